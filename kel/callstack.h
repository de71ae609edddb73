// Call-stack recorder: every function of the system records itself on entry
// in one process-wide table, so that a failure can show the chain of calls
// that led to it (with the file, line and note of each frame).
#ifndef KEL_CALLSTACK_H
#define KEL_CALLSTACK_H

#include <stdint.h>

namespace KEL {

enum {
    CALLSTACK_LEVELS = 2048,  // levels of the table that hold real frames
    CALLSTACK_NOTE_SIZE = 256 // bytes of a note, terminator included
};

// One level of the call-stack table.
struct CallStackLevel {
    char const* m_szFunction;  // caller's static text, not copied
    char const* m_szFile;      // caller's static text, not copied
    int32_t m_nLine;
    bool m_bEncoded;           // true: m_szFunction is in encoded form
    char m_szNote[CALLSTACK_NOTE_SIZE];
};

// The table. Levels 0 .. CALLSTACK_LEVELS - 1 hold the frames; the one extra
// level behind them is a scratch level that takes every write that would
// otherwise land outside the table (nesting deeper than CALLSTACK_LEVELS,
// notes or leaving at depth 0). It never appears in a snapshot.
extern CallStackLevel g_aCallStack[CALLSTACK_LEVELS + 1];
// Number of recorded functions currently running. It may exceed
// CALLSTACK_LEVELS during very deep recursion; those frames are counted
// but not stored.
extern int32_t g_nCallStackDepth;

// Index of the level that level number nLevel is written to: nLevel itself
// inside the table, the scratch level for anything negative or too deep.
// Compiles to a compare and a conditional move.
inline uint32_t callStackSlot(int32_t nLevel)
{
    uint32_t nSlot = (uint32_t)nLevel;
    return nSlot < (uint32_t)CALLSTACK_LEVELS ? nSlot : (uint32_t)CALLSTACK_LEVELS;
}

// Current depth of the recorder.
inline int32_t getCallStackDepth()
{
    return g_nCallStackDepth;
}

// Scope object: takes the next level of the table when built and frees it
// again when destroyed (also while an exception unwinds through it).
class CallStackHelper {
public:
    CallStackHelper(char const* szFunction, char const* szFile, int nLine, bool bEncoded)
    {
        CallStackLevel& level = g_aCallStack[callStackSlot(g_nCallStackDepth)];
        level.m_szFunction = szFunction;
        level.m_szFile = szFile;
        level.m_nLine = nLine;
        level.m_bEncoded = bEncoded;
        level.m_szNote[0] = 0;
        ++g_nCallStackDepth;
    }
    ~CallStackHelper()
    {
        // Never goes below 0, even when the recorder is misused.
        g_nCallStackDepth -= (g_nCallStackDepth > 0);
    }

private:
    CallStackHelper(CallStackHelper const&) = delete;
    CallStackHelper& operator=(CallStackHelper const&) = delete;
};

// Set the note of the innermost level (at most 255 characters are kept).
void setCallStackNote(char const* szNote);
// Append to the note of the innermost level; whatever does not fit in the
// 255 characters is dropped.
void appendCallStackNote(char const* szNote);

// A copy of the levels of the table in use when it was made. Frame 0 is the
// outermost call, frame m_nDepth - 1 the innermost. The fields are read
// directly by the printers of stack traces.
class CallStackSnapshot {
public:
    char const** m_pFunctionNames; // same pointers as in the table, not owned
    char const** m_pSourceFiles;   // same pointers as in the table, not owned
    char** m_pNotes;               // strdup copies, owned (released with free)
    bool* m_pFlags;                // encoded flags
    int32_t* m_pLines;
    int32_t m_nDepth;              // number of frames

    CallStackSnapshot();
    CallStackSnapshot(CallStackSnapshot const& other);
    CallStackSnapshot& operator=(CallStackSnapshot const& other);
    ~CallStackSnapshot();

    // Release the arrays and the note copies; a second call does nothing.
    void release();

    // Display text of a frame's function name: '$' followed by the name for
    // an encoded name, the name alone for a plain one, the empty text for a
    // frame number at or above the depth. The text lives in one static
    // buffer of 1024 bytes that the next call overwrites.
    char const* getFunctionName(int nFrame) const;

private:
    void allocate(int32_t nDepth);
    void copyFrom(CallStackSnapshot const& other);
};

} // namespace KEL

// Source-file name as recorded: the name alone where the compiler offers it.
#ifdef __FILE_NAME__
#define KEL_SOURCE_FILE __FILE_NAME__
#else
#define KEL_SOURCE_FILE __FILE__
#endif

// First statement of every recorded function.
#define KEL_FUNC() \
    KEL::CallStackHelper kel_callStackHelper_(__PRETTY_FUNCTION__, KEL_SOURCE_FILE, __LINE__, false)

#endif // KEL_CALLSTACK_H
