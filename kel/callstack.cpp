// Call-stack recorder: the table, the notes and the snapshots.
#include "kel/callstack.h"

#include <new>
#include <stdlib.h>
#include <string.h>

namespace KEL {

// Static storage starts zeroed, so even the scratch level holds a terminated, empty note before
// anything is written to it.
CallStackLevel g_aCallStack[CALLSTACK_LEVELS + 1];
int32_t g_nCallStackDepth = 0;

namespace {

// The innermost level in use, or the scratch level when there is none in
// the table (depth 0, or deeper than the table).
CallStackLevel& innermostLevel()
{
    // At depth 0 the argument is -1, which becomes a huge unsigned number and so selects slot
    // 2048, the scratch level. Depth 2048 selects slot 2047, the last real frame; depth 2049 is
    // scratch again.
    return g_aCallStack[callStackSlot(g_nCallStackDepth - 1)];
}

// Number of frames a snapshot holds for the given depth.
int32_t framesFor(int32_t nDepth)
{
    if (nDepth < 0)
        return 0;
    // Depth 3000 gives 2048 frames: the outermost ones are kept, the innermost 952 were never
    // stored.
    return nDepth < CALLSTACK_LEVELS ? nDepth : CALLSTACK_LEVELS;
}

char* copyNote(char const* szNote)
{
    // A null note becomes an allocated empty text, so a filled snapshot has no null notes.
    char* szCopy = strdup(szNote ? szNote : "");
    if (!szCopy)
        throw std::bad_alloc();
    return szCopy;
}

} // namespace

// Not recorded with KEL_FUNC: that would take a level of its own, and the note would land there
// instead of on the caller's level.
void setCallStackNote(char const* szNote)
{
    CallStackLevel& level = innermostLevel();
    if (!szNote)
        szNote = "";
    // The scan stops after 255 bytes, leaving index 255 for the terminator; a 300-character note
    // keeps its first 255.
    size_t nLength = strnlen(szNote, CALLSTACK_NOTE_SIZE - 1);
    memcpy(level.m_szNote, szNote, nLength);
    level.m_szNote[nLength] = 0;
}

void appendCallStackNote(char const* szNote)
{
    CallStackLevel& level = innermostLevel();
    // Null leaves the existing note as it is, whereas setCallStackNote clears it.
    if (!szNote)
        return;
    size_t nHave = strnlen(level.m_szNote, CALLSTACK_NOTE_SIZE - 1);
    // With 250 characters held there is room for 5 more; with 255 the room is 0 and only the
    // terminator is rewritten.
    size_t nRoom = CALLSTACK_NOTE_SIZE - 1 - nHave;
    size_t nLength = strnlen(szNote, nRoom);
    memcpy(level.m_szNote + nHave, szNote, nLength);
    level.m_szNote[nHave + nLength] = 0;
}

CallStackSnapshot::CallStackSnapshot()
    : m_pFunctionNames(nullptr), m_pSourceFiles(nullptr), m_pNotes(nullptr),
      m_pFlags(nullptr), m_pLines(nullptr), m_nDepth(0)
{
    // The destructor does not run for an object whose constructor throws, so a half-filled
    // snapshot has to be released here.
    try {
        allocate(framesFor(g_nCallStackDepth));
        for (int32_t i = 0; i < m_nDepth; ++i) {
            CallStackLevel const& level = g_aCallStack[i];
            m_pFunctionNames[i] = level.m_szFunction;
            m_pSourceFiles[i] = level.m_szFile;
            m_pFlags[i] = level.m_bEncoded;
            m_pLines[i] = level.m_nLine;
            // The note needs a copy because the next function to enter this level overwrites the
            // buffer in the table.
            m_pNotes[i] = copyNote(level.m_szNote);
        }
    } catch (...) {
        release();
        throw;
    }
}

CallStackSnapshot::CallStackSnapshot(CallStackSnapshot const& other)
    : m_pFunctionNames(nullptr), m_pSourceFiles(nullptr), m_pNotes(nullptr),
      m_pFlags(nullptr), m_pLines(nullptr), m_nDepth(0)
{
    copyFrom(other);
}

CallStackSnapshot& CallStackSnapshot::operator=(CallStackSnapshot const& other)
{
    // On self-assignment, release() would destroy the very arrays about to be copied.
    if (this != &other) {
        // The old frames go first, so if the copy then runs out of memory this snapshot ends up
        // empty.
        release();
        copyFrom(other);
    }
    return *this;
}

CallStackSnapshot::~CallStackSnapshot()
{
    release();
}

void CallStackSnapshot::copyFrom(CallStackSnapshot const& other)
{
    try {
        allocate(framesFor(other.m_nDepth));
        for (int32_t i = 0; i < m_nDepth; ++i) {
            m_pFunctionNames[i] = other.m_pFunctionNames[i];
            m_pSourceFiles[i] = other.m_pSourceFiles[i];
            m_pFlags[i] = other.m_pFlags[i];
            m_pLines[i] = other.m_pLines[i];
            m_pNotes[i] = copyNote(other.m_pNotes[i]);
        }
    } catch (...) {
        release();
        throw;
    }
}

// Allocates the five arrays for nDepth frames; the notes start null so that
// release() can run at any point of filling them.
void CallStackSnapshot::allocate(int32_t nDepth)
{
    m_pFunctionNames = new char const*[nDepth];
    m_pSourceFiles = new char const*[nDepth];
    m_pNotes = new char*[nDepth]();
    // Set only once the notes array exists: if a later allocation throws, release() walks nDepth
    // null notes, which free() ignores.
    m_nDepth = nDepth;
    m_pFlags = new bool[nDepth];
    m_pLines = new int32_t[nDepth];
}

void CallStackSnapshot::release()
{
    delete[] m_pFunctionNames;
    delete[] m_pSourceFiles;
    delete[] m_pLines;
    delete[] m_pFlags;
    // Needs m_nDepth, so the count is reset only after this loop.
    if (m_pNotes) {
        for (int32_t i = 0; i < m_nDepth; ++i)
            free(m_pNotes[i]);
        delete[] m_pNotes;
    }
    m_pFunctionNames = nullptr;
    m_pSourceFiles = nullptr;
    m_pNotes = nullptr;
    m_pFlags = nullptr;
    m_pLines = nullptr;
    m_nDepth = 0;
}

char const* CallStackSnapshot::getFunctionName(int nFrame) const
{
    static char s_szBuffer[1024];
    s_szBuffer[0] = 0;
    if (nFrame < 0 || nFrame >= m_nDepth)
        return s_szBuffer;
    char const* szName = m_pFunctionNames[nFrame] ? m_pFunctionNames[nFrame] : "";
    size_t nPos = 0;
    if (m_pFlags[nFrame])
        s_szBuffer[nPos++] = '$';
    // The prefix uses one byte of the buffer: an encoded name keeps up to 1022 characters, a plain
    // one 1023.
    size_t nLength = strnlen(szName, sizeof(s_szBuffer) - 1 - nPos);
    memcpy(s_szBuffer + nPos, szName, nLength);
    s_szBuffer[nPos + nLength] = 0;
    return s_szBuffer;
}

} // namespace KEL
