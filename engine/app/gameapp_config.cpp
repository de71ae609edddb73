// GameApp: the configuration file (one compressed string table in the
// per-user folder), loading with defaults and clamped volumes, saving, the
// settings the engine derives from it, and the exit hook's saving step.
//
// The file is a zlib stream (level 9) over an object stream holding the
// table: 05 (signature), 00 (object in place), 13 (table header), the pair
// count and the pairs, each string as 12, its length and its bytes.
//
// The bytes are made in memory and handed to KEL::FileReplace, which
// saves them where a link at the path leads (the link stays): through a
// synced temporary file renamed over the old one where the rename keeps
// all that the player set on the file (its permission bits, owner, group
// and access list; a new file gets what the system gives a new file in
// its folder), and otherwise written into the file itself, as into a
// device a link to /dev/null names, a shared file or one with a second
// name. A file the user may not write is not replaced, and one that is no
// file or device (a named pipe, a socket) is never opened: the save fails
// naming it. A failure is raised with its reason and the file's name.
//
// A file that cannot be read (its Adler-32 check included), or whose
// table the application refuses, is first copied aside to "<file>.bad"
// (or, when that is taken, "<file>.bad.1", ".bad.2" and so on), so nothing
// a player had in it (profiles and saved games included) is thrown away;
// the save that follows replaces the file itself and so keeps its rights.
//
// At start the copy that guards a save written in place puts the file
// saved before back when the save was cut off, and the leftovers of saves
// are removed (beside the file a link leads to).
#include "engine/app/gameapp.h"

#include "engine/app/platform.h"
#include "engine/gfx/videodriver.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/file.h"
#include "kel/filereplace.h"
#include "kel/folders.h"
#include "kel/hash_persist.h"
#include "kel/memstream.h"
#include "kel/objectstreamer.h"
#include "kel/zstream.h"

#include <errno.h>
#include <string.h>

namespace {

// The file a save, a damaged file's keeping and the removal of leftovers
// deal with: the end of the path's chain of links, or the path itself
// when the chain has none.
KEL::String configTarget(char const* psPath)
{
    return KEL::FileReplace::target(psPath);
}

// Reads the table of a configuration file into hTable; false when the file
// cannot be read to its end (missing, damaged, cut short).
bool readTableFile(char const* psPath, KEL::Hash<KEL::String, KEL::String>& hTable)
{
    KEL_FUNC();
    KEL::File* pFile = nullptr;
    try {
        pFile = new KEL::File(psPath, KEL::File::MODE_READ);
    } catch (...) {
        return false;
    }
    bool bRead = GameApp::readConfigTable(pFile, hTable);
    delete pFile;
    return bRead;
}

// Whether the bytes are a whole configuration file.
bool isWholeConfig(void const* pData, int nSize)
{
    KEL::MemStream view(const_cast<void*>(pData), nSize);
    KEL::Hash<KEL::String, KEL::String> hTable(97);
    return GameApp::readConfigTable(&view, hTable);
}

// Keeps a copy of a damaged configuration file beside it under the first
// free name of "<file>.bad", "<file>.bad.1", "<file>.bad.2" and so on: an
// earlier kept file is never replaced. The copy is never easier to read
// than the file. The file itself stays for the save that replaces it,
// which hands on what its owner set on it; one the user may not write is
// then not replaced at all.
void keepBadConfig(char const* psPath)
{
    KEL_FUNC();
    KEL::String sBad;
    bool bKept = false;
    int nError = 0;
    for (int nNumber = 0; nNumber < 1000 && !bKept; ++nNumber) {
        sBad = KEL::String(psPath) + ".bad";
        if (nNumber > 0)
            sBad += KEL::String::format(".%d", nNumber);
        bKept = KEL::FileReplace::copyAside(psPath, sBad);
        nError = errno;
        if (!bKept && nError != EEXIST)
            break;
    }
    if (bKept)
        GameApp::log("G: Bad config kept as %s\n", (char const*)sBad);
    else
        GameApp::log("G: WARNING: Could not keep the bad config as %s: %s\n", (char const*)sBad, strerror(nError));
}

// The notes of saves already logged: each is said once while the game
// runs, not at every save.
KEL::List<KEL::String>& notedSaves()
{
    // Never destroyed: a save may come late in the program's end.
    static KEL::List<KEL::String>* s_pNoted = new KEL::List<KEL::String>;
    return *s_pNoted;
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
    // A folder that could not be made to its full depth is reported by
    // setLogFile, which the game calls with the same folder.
    KEL::String sFolder = KEL::getUserDataFolder(psFolder);
    // Joined, not formatted: a formatted text would cut a long path.
    setConfigFilePath(sFolder + psBase + ".dat");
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
    if (!KEL::File::exists(psPath)) {
        m_nConfigStatus = 3;
        return;
    }
    m_nConfigStatus = 1;

    // Merged only after a complete read: a bad file changes nothing.
    KEL::Hash<KEL::String, KEL::String> hRead(97);
    if (readTableFile(psPath, hRead)) {
        m_hConfig.updateWith(hRead);
        KEL::String sWhy;
        if (acceptConfigTable(hRead, sWhy))
            return;
        // The table stays, its damaged part for the game to keep aside; the
        // file as it was is kept too before a save replaces it.
        log("G: ** Bad config data: %s **\n", (char const*)sWhy);
        m_nConfigStatus = 2;
        keepBadConfig(configTarget(psPath));
        return;
    }
    log("G: ** Bad config, using defaults **\n");
    m_nConfigStatus = 2;
    keepBadConfig(configTarget(psPath));
}

void GameApp::removeConfigLeftovers(char const* psPath)
{
    KEL_FUNC();
    KEL::List<KEL::String> lEvents;
    KEL::FileReplace::recover(psPath, isWholeConfig, keepBadConfig, lEvents);
    for (int i = 0; i < lEvents.getLength(); ++i)
        log("G: %s\n", (char const*)lEvents.getAtRef(i));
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
    bool bSaved = KEL::FileReplace::replace(psPath, bytes.getBuffer(), bytes.getSize(), sFailure, sNote);
    if (sNote.getLength() > 0 && !notedSaves().containsValue(sNote)) {
        notedSaves().addTail(sNote);
        log("G: WARNING: %s\n", (char const*)sNote);
    }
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
