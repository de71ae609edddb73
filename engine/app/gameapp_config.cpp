// GameApp: the configuration file (one compressed string table in the
// per-user folder), loading with defaults and clamped volumes, saving, the
// settings the engine derives from it, and the exit hook's saving step.
//
// The file is a zlib stream (level 9) over an object stream holding the
// table: 05 (signature), 00 (object in place), 13 (table header), the pair
// count and the pairs, each string as 12, its length and its bytes.
//
// The bytes are made in memory and handed to KEL::FileReplace, which
// saves them where a link at the path leads (the link stays; another
// user's link in a sticky shared folder is not followed, and the start
// ends naming it): through a synced temporary file renamed over the old
// one where the rename keeps all that the player set on the file (its
// permission bits, owner, group and access list, with no other extended
// attribute or file flag; a new file gets what the system gives a new
// file in its folder), and otherwise written into the file itself, as
// into a device a link to /dev/null names, a shared file, one with a
// second name, one mounted in its place or one in a read-only folder. A
// file the user may not write is not replaced, and one that is no file or
// device (a named pipe, a socket) is never opened: the save fails naming
// it. A failure is raised with its reason and the file's name; each line
// of a save's note (a file saved in place with no copy kept anywhere, a
// file the save made that could not be removed) is logged and said on
// standard error once a run, the risk of a save with no copy before the
// save writes to the file.
//
// A file that is there but cannot be read is no first start: reading it
// raises, naming the file and why, and nothing is written. A file whose
// bytes are not a whole table (its Adler-32 check included), or whose
// table the application refuses, is first copied aside to "<file>.bad"
// (or, when that is taken, "<file>.bad.1", ".bad.2" and so on; a copy of
// the same bytes already there is kept once), so nothing a player had in
// it (profiles and saved games included) is thrown away; the save that
// follows replaces the file itself and so keeps its rights. Where no copy
// can be made, reading raises, and the file stays as it was.
//
// At start the newest whole copy that guards a save written in place puts
// the file saved before back when the save was cut off, and the leftovers
// of saves are removed once the file is whole (beside the file a link
// leads to, and in the user's state folder, where a file's copies are
// named after its path); another user's leftovers stay and are named in
// the log, and so do the copies of a file the start cannot read, which
// then ends the start naming it. A copy the start cannot read beside a
// file that is not whole may hold the only whole save: the start ends
// naming it and why (the reading of the configuration raises), the file
// and every copy as they were. A leftover that could not be removed
// beside a whole file is an older save: where it is the only copy of a
// file found cut, it is put back all the same, and the start says in the
// log and on standard error that it is older and when it was kept.
#include "engine/app/gameapp.h"

#include "engine/app/platform.h"
#include "engine/gfx/videodriver.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/filereplace.h"
#include "kel/folders.h"
#include "kel/hash_persist.h"
#include "kel/memstream.h"
#include "kel/objectstreamer.h"
#include "kel/zstream.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <vector>

namespace {

// Whether the bytes are a whole configuration file; its table goes to
// *pTable where one is given.
bool isWholeConfig(void const* pData, int nSize, KEL::Hash<KEL::String, KEL::String>* pTable)
{
    KEL::MemStream view(const_cast<void*>(pData), nSize);
    KEL::Hash<KEL::String, KEL::String> hTable(97);
    return GameApp::readConfigTable(&view, pTable ? *pTable : hTable);
}

bool isWholeConfig(void const* pData, int nSize)
{
    return isWholeConfig(pData, nSize, nullptr);
}

// Keeps a copy of a damaged configuration file beside it under the first
// free name of "<file>.bad", "<file>.bad.1", "<file>.bad.2" and so on: an
// earlier kept file is never replaced, and one that holds the same bytes
// already keeps them. The copy is never easier to read than the file. The
// file itself stays for the save that replaces it, which hands on what
// its owner set on it; one the user may not write is then not replaced at
// all. False, with sWhy, when no copy can be made.
bool keepBadConfig(char const* psPath, KEL::String& sWhy)
{
    KEL_FUNC();
    // The file's bytes, read once a name is found taken, to tell a copy
    // of them there.
    std::vector<char> bytes;
    bool bRead = false, bTried = false;
    KEL::String sBad;
    bool bKept = false;
    int nError = 0;
    for (int nNumber = 0; nNumber < 1000 && !bKept; ++nNumber) {
        sBad = KEL::String(psPath) + ".bad";
        if (nNumber > 0)
            sBad += KEL::String::format(".%d", nNumber);
        bKept = KEL::FileReplace::copyAside(psPath, sBad);
        nError = errno;
        if (bKept || nError != EEXIST)
            break;
        KEL::String sTarget, sFailure;
        if (!bTried) {
            bTried = true;
            bRead = KEL::FileReplace::read(psPath, bytes, sTarget, sFailure) == KEL::FileReplace::FOUND;
        }
        // Only the user's own copy keeps the bytes: another user's may go.
        if (bRead && KEL::FileReplace::isOwnCopy(sBad, bytes)) {
            GameApp::log("G: Bad config already kept as %s\n", (char const*)sBad);
            return true;
        }
    }
    if (bKept) {
        GameApp::log("G: Bad config kept as %s\n", (char const*)sBad);
        return true;
    }
    GameApp::log("G: WARNING: Could not keep the bad config as %s: %s\n", (char const*)sBad, strerror(nError));
    sWhy = KEL::String("could not keep the damaged ") + psPath + " aside as " + sBad + " (" + strerror(nError) +
           "); " + psPath + " stays as it was";
    return false;
}

// The start's way of keeping a cut file aside.
bool keepCutConfig(char const* psPath)
{
    KEL::String sWhy;
    return keepBadConfig(psPath, sWhy);
}

// The last tidying up after cut saves: the file, and the failure that
// the reading of that file then raises ("" for none): a copy that may
// hold the only whole save cannot be read.
struct LeftoverFailure {
    KEL::String sPath, sFailure;
};
LeftoverFailure& leftoverFailure()
{
    // Never destroyed: a save may come late in the program's end.
    static LeftoverFailure* s_pFailure = new LeftoverFailure;
    return *s_pFailure;
}

// The failure the last tidying up of the file left ("" for none).
KEL::String leftoverFailureOf(char const* psPath)
{
    return leftoverFailure().sPath == psPath ? leftoverFailure().sFailure : KEL::String();
}

// The files whose note of a save was logged: it is said once while the
// game runs, not at every save.
KEL::List<KEL::String>& notedSaves()
{
    // Never destroyed: a save may come late in the program's end.
    static KEL::List<KEL::String>* s_pNoted = new KEL::List<KEL::String>;
    return *s_pNoted;
}

// A line of a save's note, in the log and on standard error, where the
// player hears of it, once while the game runs.
void sayNoteOnce(char const* psLine)
{
    KEL::String const sLine(psLine ? psLine : "");
    if (sLine.getLength() == 0 || notedSaves().containsValue(sLine))
        return;
    notedSaves().addTail(sLine);
    GameApp::log("G: WARNING: %s\n", (char const*)sLine);
    fprintf(stderr, "%s: warning: %s\n", program_invocation_short_name, (char const*)sLine);
    fflush(stderr);
}

int clampVolume(KEL::String const& sValue)
{
    int nValue = KEL::String::toInt(sValue);
    if (nValue < 0)
        return 0;
    if (nValue > 255)
        return 255;
    return nValue;
}

} // namespace

bool GameApp::readConfigTable(KEL::Stream* pStream, KEL::Hash<KEL::String, KEL::String>& hTable)
{
    KEL_FUNC();
    KEL::ZStream* pZip = nullptr;
    KEL::ObjectStreamer* pStreamer = nullptr;
    bool bRead = true;
    try {
        pZip = new KEL::ZStream(pStream, -1);
        pStreamer = new KEL::ObjectStreamer(pZip, false);
        *pStreamer >> hTable;
        // A changed byte may still inflate, to other data: only the
        // stream's end with its Adler-32 check vouches for the table.
        bRead = pZip->finishRead();
    } catch (...) {
        bRead = false;
    }
    delete pStreamer;
    delete pZip;
    return bRead;
}

void GameApp::setConfigFile(char const* psBase, char const* psFolder)
{
    KEL_FUNC();
    // A folder that cannot be made ends the start (getUserFolderFailure):
    // no file is saved above it.
    KEL::String sFolder = KEL::getUserDataFolder(psFolder, &s_sUserFolderFailure);
    // Joined, not formatted: a formatted text would cut a long path.
    setConfigFilePath(sFolder.getLength() > 0 ? sFolder + psBase + ".dat" : KEL::String());
    // Where no copy of a file written in place can be kept beside it, one
    // is kept in the user's own state folder.
    KEL::FileReplace::setCopyFolder(KEL::getUserStateFolder(), psFolder);
}

void GameApp::loadConfig()
{
    KEL_FUNC();
    clearConfig();
    setDefaultConfig();
    readConfigFile(s_sConfigFile);
    setConfig("MusicVolume", KEL::String::format("%d", clampVolume(getConfig("MusicVolume"))));
    setConfig("SoundVolume", KEL::String::format("%d", clampVolume(getConfig("SoundVolume"))));
    saveConfig();
}

bool GameApp::acceptConfigTable(KEL::Hash<KEL::String, KEL::String> const&, KEL::String&)
{
    return true;
}

void GameApp::readConfigFile(char const* psPath)
{
    KEL_FUNC();
    std::vector<char> bytes;
    KEL::String sTarget, sFailure;
    KEL::FileReplace::Found found = KEL::FileReplace::read(psPath, bytes, sTarget, sFailure);
    if (found == KEL::FileReplace::NO_FILE) {
        m_nConfigStatus = 3;
        return;
    }
    m_nConfigStatus = 1;
    // Not a first start: the bytes there are the player's, and no default
    // may replace them; nor may they where a copy that may hold the only
    // whole save could not be read.
    KEL::String const sLeftover = leftoverFailureOf(psPath);
    if (sLeftover.getLength() > 0)
        KEL_THROW(FileAccessException, KEL::String("GameApp::readConfigFile : ") + sLeftover);
    if (found == KEL::FileReplace::UNREADABLE)
        KEL_THROW(FileAccessException, KEL::String("GameApp::readConfigFile : ") + sFailure);

    // Merged only after a complete read: a bad file changes nothing.
    KEL::Hash<KEL::String, KEL::String> hRead(97);
    KEL::String sWhy;
    if (isWholeConfig(bytes.data(), (int)bytes.size(), &hRead)) {
        m_hConfig.updateWith(hRead);
        if (acceptConfigTable(hRead, sWhy))
            return;
        // The table stays, its damaged part for the game to keep aside; the
        // file as it was is kept too before a save replaces it.
        log("G: ** Bad config data: %s **\n", (char const*)sWhy);
    } else {
        log("G: ** Bad config, using defaults **\n");
    }
    m_nConfigStatus = 2;
    if (!keepBadConfig(sTarget, sWhy))
        KEL_THROW(FileAccessException, KEL::String("GameApp::readConfigFile : ") + sWhy);
}

void GameApp::removeConfigLeftovers(char const* psPath)
{
    KEL_FUNC();
    KEL::List<KEL::String> lEvents, lSay;
    KEL::String sFailure;
    bool const bOk = KEL::FileReplace::recover(psPath, isWholeConfig, keepCutConfig, lEvents, sFailure, lSay);
    for (int i = 0; i < lEvents.getLength(); ++i)
        log("G: %s\n", (char const*)lEvents.getAtRef(i));
    // An older save put back: the player hears of it where the game runs.
    for (int i = 0; i < lSay.getLength(); ++i)
        fprintf(stderr, "%s: warning: %s\n", program_invocation_short_name, (char const*)lSay.getAtRef(i));
    fflush(stderr);
    leftoverFailure().sPath = psPath;
    leftoverFailure().sFailure = bOk ? KEL::String() : sFailure;
}

void GameApp::removeConfigLeftovers()
{
    removeConfigLeftovers(s_sConfigFile);
}

void GameApp::saveConfig()
{
    KEL_FUNC();
    writeConfigFile(s_sConfigFile);
}

void GameApp::writeConfigFile(char const* psPath)
{
    KEL_FUNC();
    // The file is made in memory, so that every write to the disk is
    // checked and a failure names the system's reason.
    KEL::MemStream bytes;
    {
        KEL::ZStream zip(&bytes, 9);
        KEL::ObjectStreamer streamer(&zip, false);
        streamer << m_hConfig;
    }
    KEL::String sFailure, sNote;
    // A risk the save is about to run is said before it runs it; the rest
    // of the note once the save is done.
    bool bSaved =
        KEL::FileReplace::replace(psPath, bytes.getBuffer(), bytes.getSize(), sFailure, sNote, sayNoteOnce);
    KEL::List<KEL::String> lNotes = sNote.getLength() > 0 ? sNote.split("\n") : KEL::List<KEL::String>();
    for (int i = 0; i < lNotes.getLength(); ++i)
        sayNoteOnce(lNotes.getAtRef(i));
    if (!bSaved)
        KEL_THROW(FileAccessException, KEL::String("GameApp::writeConfigFile : ") + sFailure);
}

void GameApp::setDefaultConfig()
{
    KEL_FUNC();
    setConfig("Fullscreen", "TRUE");
    setConfig("SoundVolume", "255");
    setConfig("MusicVolume", "255");
    setConfig("CustomCursor", "YES");
}

bool GameApp::isCustomCursorEnabled() const
{
    KEL_FUNC();
    return getConfig("CustomCursor") != "NO";
}

int GameApp::getConfigVideoFlags() const
{
    KEL_FUNC();
    int nFlags = isFullscreenConfigured() ? IVideoDriver::VMF_FULLSCREEN : 0;
    return nFlags | IVideoDriver::bppToFlags(KEL::String::toInt(getConfig("BPP")));
}

void GameApp::setCustomCursor(bool bOn)
{
    KEL_FUNC();
    IVideoDriver* pDriver = getVideoDriver();
    KEL_ASSERT(pDriver != NULL);
    pDriver->setCustomCursor(bOn);
    // What the driver accepted, not what was asked for.
    setConfig("CustomCursor", pDriver->isCustomCursor() ? "YES" : "NO");
}

void GameApp::applyCustomCursorSetting()
{
    KEL_FUNC();
    setCustomCursor(isCustomCursorEnabled());
}
