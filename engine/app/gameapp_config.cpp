// GameApp: the configuration file (one compressed string table in the
// per-user folder), loading with defaults and clamped volumes, saving, the
// settings the engine derives from it, and the exit hook's saving step.
//
// The file is a zlib stream (level 9) over an object stream holding the
// table: 05 (signature), 00 (object in place), 13 (table header), the pair
// count and the pairs, each string as 12, its length and its bytes.
//
// Saving never leaves a half-written file behind: the bytes go to a
// temporary "<path>.tmp.XXXXXX" in the same folder, which is synced to the
// disk, read back and then renamed over the old file; a write the system
// refuses (a full disk) is reported with its reason. A file that cannot be
// read (its Adler-32 check included) is moved aside to "<path>.bad" (or,
// when that is taken, "<path>.bad.1", ".bad.2" and so on) before the
// defaults replace it, and one whose table the application refuses is
// kept there as it was before the next save, so nothing a player had in
// it (profiles and saved games included) is thrown away.
//
// A path that is a symbolic link (a player keeping the file in a synced
// folder, say) is saved through it: the temporary file is made beside the
// file where the chain of links ends and renamed over that one, so the
// link stays and shows the new file. A damaged file is kept aside beside
// that file too, and the leftovers of saves are looked for there.
//
// The new file is the old one's as its owner set it: it takes the old
// file's permission bits (and access list), and its owner and group where
// the process may give them, while it is still the private temporary
// file. A file the user may not write (as the system's own opening for
// writing decides, a read-only or immutable file say) is not replaced:
// the save fails and the file stays as it was.
#include "engine/app/gameapp.h"

#include "engine/app/platform.h"
#include "engine/gfx/videodriver.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/file.h"
#include "kel/folders.h"
#include "kel/hash_persist.h"
#include "kel/memstream.h"
#include "kel/objectstreamer.h"
#include "kel/zstream.h"

#include <ctype.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <vector>

namespace {

// Writes to the disk what the system holds of the file (or folder) at the
// path; false when it cannot be opened or synced.
bool syncPath(char const* psPath, bool bFolder)
{
    KEL_FUNC();
    int nFd = open(psPath, bFolder ? (O_RDONLY | O_DIRECTORY) : O_RDWR);
    if (nFd < 0)
        return false;
    bool bOk = fsync(nFd) == 0;
    close(nFd);
    return bOk;
}

// The folder part of a path ("." when it has none).
KEL::String folderOf(KEL::String const& sPath)
{
    KEL_FUNC();
    int nSlash = -1;
    for (int i = sPath.find('/', 0); i >= 0; i = sPath.find('/', i + 1))
        nSlash = i;
    if (nSlash < 0)
        return KEL::String(".");
    if (nSlash == 0)
        return KEL::String("/");
    return sPath.left(nSlash);
}

// The links of a chain followed at most, as many as the system's own
// lookup of a path follows.
int const MAX_LINK_HOPS = 40;

// The file that a save of the path replaces: the path itself, or the end
// of the chain of symbolic links that starts there (a relative link read
// against its own folder), which need not exist yet. False (errno telling
// why, ELOOP for a chain that loops or runs too long) when the chain has
// no end to save to; sTarget is then the path.
bool followLinks(char const* psPath, KEL::String& sTarget)
{
    KEL_FUNC();
    sTarget = psPath;
    for (int nHops = 0;; ++nHops) {
        struct stat info;
        if (::lstat(sTarget, &info) != 0 || !S_ISLNK(info.st_mode))
            return true;
        if (nHops == MAX_LINK_HOPS) {
            errno = ELOOP;
            break;
        }
        char acLink[PATH_MAX];
        ssize_t nLength = ::readlink(sTarget, acLink, sizeof acLink);
        if (nLength < 0)
            break;
        if (nLength == (ssize_t)sizeof acLink) {
            errno = ENAMETOOLONG;
            break;
        }
        KEL::String sLink(acLink, (int)nLength);
        int nSlash = sTarget.findLast('/');
        sTarget = (nLength > 0 && acLink[0] == '/') || nSlash < 0 ? sLink : sTarget.left(nSlash + 1) + sLink;
    }
    sTarget = psPath;
    return false;
}

// The file a save, a damaged file's keeping and the removal of leftovers
// deal with: the end of the path's chain of links, or the path itself
// when the chain has none.
KEL::String configTarget(char const* psPath)
{
    KEL::String sTarget;
    followLinks(psPath, sTarget);
    return sTarget;
}

// The file in a message: the path, and where its link leads when it is
// one.
KEL::String namedFile(char const* psPath, KEL::String const& sTarget)
{
    if (sTarget == psPath)
        return KEL::String(psPath);
    return KEL::String(psPath) + " (a link to " + sTarget + ")";
}

// A new empty file "<path>.tmp" plus a unique suffix beside the path,
// open for reading and writing and private to its owner (two writers
// never share it); sTemp names it. -1 (errno telling why) when it cannot
// be made, sTemp then being "<path>.tmp".
int makeTempFile(char const* psPath, KEL::String& sTemp)
{
    KEL_FUNC();
    KEL::String sTemplate = KEL::String(psPath) + ".tmp.XXXXXX";
    char* psBuffer = new char[sTemplate.getLength() + 1];
    memcpy(psBuffer, (char const*)sTemplate, (size_t)sTemplate.getLength() + 1);
    int nFd = mkostemp(psBuffer, O_CLOEXEC);
    int nError = errno;
    sTemp = nFd >= 0 ? KEL::String(psBuffer) : KEL::String(psPath) + ".tmp";
    delete[] psBuffer;
    errno = nError;
    return nFd;
}

// The name of the access list that stands beside a file's permission bits.
char const* const ACCESS_LIST = "system.posix_acl_access";

// Gives the open new file what the file it replaces had (old, from lstat):
// its owner and group as far as the process may set them (its own group
// at least when the owner cannot be given), its access list or none, then
// its permission bits. Each step keeps the file at most as open as the old
// one; a step the file system refuses leaves the file as private as it
// was made and is logged.
void takePermissions(int nFd, char const* psTemp, char const* psOld, struct stat const& old)
{
    KEL_FUNC();
    if (fchown(nFd, old.st_uid, old.st_gid) != 0 && fchown(nFd, (uid_t)-1, old.st_gid) != 0) {
        // Owned by the user saving, in the group a new file of theirs gets.
    }
    std::vector<char> list;
    ssize_t nList = ::getxattr(psOld, ACCESS_LIST, nullptr, 0);
    if (nList > 0) {
        list.resize((size_t)nList);
        nList = ::getxattr(psOld, ACCESS_LIST, list.data(), list.size());
    }
    if (nList >= 0) {
        if (fsetxattr(nFd, ACCESS_LIST, list.data(), (size_t)nList, 0) != 0)
            GameApp::log("G: WARNING: Could not give %s the access list of %s: %s\n", psTemp, psOld, strerror(errno));
    } else if (fremovexattr(nFd, ACCESS_LIST) != 0 && errno != ENODATA && errno != ENOTSUP) {
        GameApp::log("G: WARNING: Could not clear the access list of %s: %s\n", psTemp, strerror(errno));
    }
    if (fchmod(nFd, old.st_mode & 07777) != 0)
        GameApp::log("G: WARNING: Could not give %s the permissions of %s: %s\n", psTemp, psOld, strerror(errno));
}

// Gives the open new file the permissions a newly created file of the
// user's gets.
void takeNewFilePermissions(int nFd)
{
    mode_t nMask = umask(0);
    umask(nMask);
    if (fchmod(nFd, 0666 & ~nMask) != 0) {
        // The private 0600 of mkstemp is kept.
    }
}

// True when the file at the path (which exists) may be opened for
// writing, as the system decides it for this process; false with errno
// telling why not. Nothing is written: the file is opened and closed.
bool mayWrite(char const* psPath)
{
    KEL_FUNC();
    int nFd = open(psPath, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (nFd < 0)
        return errno == ENOENT;
    close(nFd);
    return true;
}

// Reads the whole open file from its start into a buffer of its own;
// false (errno telling why) when it cannot be read.
bool readBack(int nFd, KEL::MemStream& rInto)
{
    if (lseek(nFd, 0, SEEK_SET) != 0)
        return false;
    char acBuffer[16384];
    for (;;) {
        ssize_t nRead = ::read(nFd, acBuffer, sizeof acBuffer);
        if (nRead < 0 && errno == EINTR)
            continue;
        if (nRead < 0)
            return false;
        if (nRead == 0)
            return true;
        if (rInto.write((int)nRead, acBuffer) != (int)nRead)
            return false;
    }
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

// Writes every byte to the descriptor, again after a signal or a
// partial write; false (errno telling why) when the system refuses.
bool writeAll(int nFd, void const* pData, size_t nSize)
{
    char const* p = static_cast<char const*>(pData);
    while (nSize > 0) {
        ssize_t nWritten = ::write(nFd, p, nSize);
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0) {
            if (nWritten == 0)
                errno = EIO;
            return false;
        }
        p += nWritten;
        nSize -= (size_t)nWritten;
    }
    return true;
}

// The message of a save that failed before the rename (doing psDoing to
// psFile, the temporary file or the file to be replaced, or neither when
// psDoing is null): which file could not be saved and why, in words where
// the reason is a common one. Joined, not formatted: a path may be longer
// than a formatted text.
KEL::String saveFailure(char const* psPath, KEL::String const& sTarget, char const* psDoing, char const* psFile,
                        int nError)
{
    KEL::String sReason = strerror(nError);
    if (nError == ENOSPC || nError == EDQUOT)
        sReason = KEL::String("the disk is full (") + sReason + ")";
    else if (nError == ENAMETOOLONG)
        sReason = KEL::String("the path is too long (") + sReason + ")";
    else if (nError == ELOOP)
        sReason = KEL::String("its links lead round in a loop or further than ") +
                  KEL::String::format("%d", MAX_LINK_HOPS) + " links (" + sReason + ")";
    KEL::String sMessage =
        KEL::String("GameApp::writeConfigFile : could not save ") + namedFile(psPath, sTarget) + ": " + sReason;
    if (psDoing)
        sMessage += KEL::String(", ") + psDoing + " " + psFile;
    if (KEL::File::exists(sTarget))
        sMessage += "; the file saved before stays";
    return sMessage;
}

// Copies the file's bytes to a new file of the target name; false (errno
// telling why) when it cannot be read, or the target made or written.
bool copyFile(char const* psFrom, char const* psTo)
{
    KEL_FUNC();
    int nFrom = open(psFrom, O_RDONLY);
    if (nFrom < 0)
        return false;
    int nTo = open(psTo, O_WRONLY | O_CREAT | O_EXCL, 0666);
    bool bOk = nTo >= 0;
    char acBuffer[16384];
    while (bOk) {
        ssize_t nRead = ::read(nFrom, acBuffer, sizeof acBuffer);
        if (nRead == 0)
            break;
        bOk = nRead > 0 && writeAll(nTo, acBuffer, (size_t)nRead);
    }
    int nError = errno;
    if (nTo >= 0 && close(nTo) != 0 && bOk) {
        bOk = false;
        nError = errno;
    }
    close(nFrom);
    if (!bOk && nTo >= 0)
        ::unlink(psTo);
    errno = nError;
    return bOk;
}

// Keeps a damaged configuration file beside the path under the first
// free name of "<path>.bad", "<path>.bad.1", "<path>.bad.2" and so on: an
// earlier kept file is never replaced. A hard link claims a name only
// when it is free; where the file system has none, the name is checked
// first. bMove takes the file away from the path; otherwise the path
// keeps it too (a copy where no link can be made).
void keepBadConfig(char const* psPath, bool bMove)
{
    KEL_FUNC();
    KEL::String sBad;
    bool bKept = false;
    int nError = 0;
    for (int nNumber = 0; nNumber < 1000 && !bKept; ++nNumber) {
        sBad = KEL::String(psPath) + ".bad";
        if (nNumber > 0)
            sBad += KEL::String::format(".%d", nNumber);
        if (::link(psPath, sBad) == 0) {
            bKept = !bMove || ::unlink(psPath) == 0 || errno == ENOENT;
            nError = errno;
            if (!bKept)
                ::unlink(sBad);
            break;
        }
        nError = errno;
        if (nError == EEXIST)
            continue;
        struct stat info;
        if (::lstat(sBad, &info) == 0)
            continue;
        bKept = bMove ? ::rename(psPath, sBad) == 0 : copyFile(psPath, sBad);
        nError = errno;
        break;
    }
    if (bKept)
        GameApp::log("G: Bad config kept as %s\n", (char const*)sBad);
    else
        GameApp::log("G: WARNING: Could not keep the bad config as %s: %s\n", (char const*)sBad, strerror(nError));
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
        keepBadConfig(configTarget(psPath), false);
        return;
    }
    log("G: ** Bad config, using defaults **\n");
    m_nConfigStatus = 2;
    keepBadConfig(configTarget(psPath), true);
}

void GameApp::removeConfigLeftovers(char const* psPath)
{
    KEL_FUNC();
    KEL::String sPath = configTarget(psPath);
    KEL::String sFolder = folderOf(sPath);
    int nSlash = sPath.findLast('/');
    // The name makeTempFile gives: the file's name, ".tmp." and the six
    // characters mkstemp puts in place of its XXXXXX.
    KEL::String sStart = (nSlash >= 0 ? sPath.substring(nSlash + 1) : sPath) + ".tmp.";
    size_t const nLength = (size_t)sStart.getLength() + 6;
    DIR* pFolder = opendir(sFolder);
    if (!pFolder)
        return;
    KEL::List<KEL::String> lLeftovers;
    while (struct dirent* pEntry = readdir(pFolder)) {
        char const* psName = pEntry->d_name;
        if (strlen(psName) != nLength || strncmp(psName, sStart, (size_t)sStart.getLength()) != 0)
            continue;
        bool bSuffix = true;
        for (char const* p = psName + sStart.getLength(); *p && bSuffix; ++p)
            bSuffix = isalnum((unsigned char)*p) != 0;
        if (bSuffix)
            lLeftovers.addTail(sFolder + "/" + psName);
    }
    closedir(pFolder);
    for (int i = 0; i < lLeftovers.getLength(); ++i) {
        KEL::String const& sLeftover = lLeftovers.getAtRef(i);
        struct stat info;
        if (::lstat(sLeftover, &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (::unlink(sLeftover) == 0)
            log("G: Removed %s, left by a save that was cut off\n", (char const*)sLeftover);
        else
            log("G: WARNING: Could not remove %s: %s\n", (char const*)sLeftover, strerror(errno));
    }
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

    KEL::String sTarget;
    if (!followLinks(psPath, sTarget)) {
        int nError = errno;
        KEL_THROW(FileAccessException, saveFailure(psPath, sTarget, nullptr, nullptr, nError));
    }
    // A file the user may not write is not replaced either.
    struct stat old;
    bool bReplacing = ::lstat(sTarget, &old) == 0;
    if (bReplacing && !mayWrite(sTarget)) {
        int nError = errno;
        KEL_THROW(FileAccessException, saveFailure(psPath, sTarget, "opening", sTarget, nError));
    }
    KEL::String sTemp;
    int nFd = makeTempFile(sTarget, sTemp);
    if (nFd < 0) {
        int nError = errno;
        KEL_THROW(FileAccessException, saveFailure(psPath, sTarget, "opening", sTemp, nError));
    }
    if (bReplacing)
        takePermissions(nFd, sTemp, sTarget, old);
    else
        takeNewFilePermissions(nFd);
    bool bWritten = writeAll(nFd, bytes.getBuffer(), (size_t)bytes.getSize());
    // A full disk may show only when the data reaches it.
    bWritten = bWritten && fsync(nFd) == 0;
    int nError = errno;
    // What the disk holds is read back before it replaces the old file,
    // through the file's own opening: its permissions may let nobody read
    // it by name.
    KEL::MemStream written;
    bool bReadBack = bWritten && readBack(nFd, written);
    if (close(nFd) != 0 && bWritten) {
        bWritten = false;
        nError = errno;
    }
    if (!bWritten) {
        ::remove(sTemp);
        KEL_THROW(FileAccessException, saveFailure(psPath, sTarget, "writing", sTemp, nError));
    }
    KEL::Hash<KEL::String, KEL::String> hWritten(97);
    if (bReadBack) {
        KEL::MemStream view(written.getBuffer(), written.getSize());
        bReadBack = readConfigTable(&view, hWritten) &&
                    hWritten.getKeys().getLength() == m_hConfig.getKeys().getLength();
    }
    if (!bReadBack) {
        ::remove(sTemp);
        KEL_THROW(FileAccessException, KEL::String("GameApp::writeConfigFile : '") + sTemp +
                                           "' did not read back whole; '" + sTarget + "' stays as it was");
    }
    if (::rename(sTemp, sTarget) != 0) {
        nError = errno;
        ::remove(sTemp);
        KEL::String sLinked = sTarget == psPath ? KEL::String() : ", where the link " + KEL::String(psPath) + " leads";
        KEL_THROW(FileAccessException, KEL::String("GameApp::writeConfigFile : cannot replace '") + sTarget + "'" +
                                           sLinked + " (" + strerror(nError) + ")");
    }
    // The rename itself reaches the disk with the folder.
    syncPath(folderOf(sTarget), true);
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
