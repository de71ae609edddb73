#include "kel/filereplace.h"

#include "kel/callstack.h"
#include "kel/file.h"

#include <ctype.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <vector>

namespace KEL {

namespace {

typedef std::vector<char> Bytes;

// The links of a chain followed at most, as many as the system's own
// lookup of a path follows.
int const MAX_LINK_HOPS = 40;

// The name of the access list that stands beside a file's permission bits.
char const* const ACCESS_LIST = "system.posix_acl_access";

// What stands between a file's name and the six letters or digits of the
// temporary file of a save by rename, and of the copy kept while a file is
// written in place.
char const* const TEMP_INFIX = ".tmp.";
char const* const COPY_INFIX = ".kept.";
int const SUFFIX_LENGTH = 6;

// The folder part of a path ("." when it has none).
String folderOf(String const& sPath)
{
    int nSlash = sPath.findLast('/');
    if (nSlash < 0)
        return String(".");
    if (nSlash == 0)
        return String("/");
    return sPath.left(nSlash);
}

// The name part of a path.
String nameOf(String const& sPath)
{
    int nSlash = sPath.findLast('/');
    return nSlash >= 0 ? sPath.substring(nSlash + 1) : sPath;
}

// Writes to the disk what the system holds of the folder of the path (the
// names in it); false when it cannot be opened or synced.
bool syncFolder(String const& sPath)
{
    int nFd = ::open(folderOf(sPath), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nFd < 0)
        return false;
    bool bOk = fsync(nFd) == 0;
    close(nFd);
    return bOk;
}

// Whether the system's rule for links in shared folders lets this
// process follow the link (info from lstat): a link that stands in a
// sticky folder that others may write is followed only where it is the
// process's user's, or the folder's owner's, so another user's link there
// never steers where the process reads or writes.
bool mayFollow(String const& sLink, struct stat const& info)
{
    struct stat folder;
    if (::stat(folderOf(sLink), &folder) != 0)
        return false;
    bool const bShared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !bShared || info.st_uid == geteuid() || info.st_uid == folder.st_uid;
}

// The end of the chain of symbolic links that starts at the path (see
// FileReplace::target). False (errno telling why, ELOOP for a chain that
// loops or runs too long, EACCES with sRefused naming the link for one
// the rule of mayFollow keeps this process from following) when the
// chain has no end; sTarget is then the path.
bool followLinks(char const* psPath, String& sTarget, String& sRefused)
{
    sTarget = psPath;
    sRefused = String();
    for (int nHops = 0;; ++nHops) {
        struct stat info;
        if (::lstat(sTarget, &info) != 0 || !S_ISLNK(info.st_mode))
            return true;
        if (nHops == MAX_LINK_HOPS) {
            errno = ELOOP;
            break;
        }
        if (!mayFollow(sTarget, info)) {
            sRefused = sTarget;
            errno = EACCES;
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
        String sLink(acLink, (int)nLength);
        int nSlash = sTarget.findLast('/');
        sTarget = (nLength > 0 && acLink[0] == '/') || nSlash < 0 ? sLink : sTarget.left(nSlash + 1) + sLink;
    }
    sTarget = psPath;
    return false;
}

// The file in a message: the path, and where its link leads when it is
// one.
String namedFile(char const* psPath, String const& sTarget)
{
    if (sTarget == psPath)
        return String(psPath);
    return String(psPath) + " (a link to " + sTarget + ")";
}

// The system's reason, in words where it is a common one.
String reasonOf(int nError)
{
    String sReason = strerror(nError);
    if (nError == ENOSPC || nError == EDQUOT)
        return String("the disk is full (") + sReason + ")";
    if (nError == ENAMETOOLONG)
        return String("the path is too long (") + sReason + ")";
    if (nError == ELOOP)
        return String("its links lead round in a loop or further than ") + String::format("%d", MAX_LINK_HOPS) +
               " links (" + sReason + ")";
    return sReason;
}

// Which file could not be saved and why, and what was being done to which
// file (psDoing null: nothing yet). Joined, not formatted: a path may be
// longer than a formatted text.
String failure(char const* psPath, String const& sTarget, String const& sReason, char const* psDoing,
               String const& sFile)
{
    String sMessage = String("could not save ") + namedFile(psPath, sTarget) + ": " + sReason;
    if (psDoing)
        sMessage += String(", ") + psDoing + " " + sFile;
    return sMessage;
}

// The end of a failure's message that says the old file is still there.
String stays(String const& sTarget)
{
    return File::exists(sTarget) ? String("; the file saved before stays") : String();
}

// Why a chain of links has no end this process may reach.
String chainReason(int nError, String const& sRefused)
{
    if (sRefused.getLength() == 0)
        return reasonOf(nError);
    return String("the link ") + sRefused +
           " stands in a sticky folder that others may write, and neither this user nor the folder's owner made "
           "it, so it is not followed";
}

// What a file that a save neither replaces nor writes into is, in words;
// null for a regular file, a folder (which opening it for writing
// refuses) and a character device.
char const* foreignKind(mode_t nMode)
{
    if (S_ISREG(nMode) || S_ISDIR(nMode) || S_ISCHR(nMode))
        return nullptr;
    if (S_ISFIFO(nMode))
        return "it is a named pipe";
    if (S_ISSOCK(nMode))
        return "it is a socket";
    if (S_ISBLK(nMode))
        return "it is a block device";
    return "it is not a file";
}

// The reason given for a file of a foreign kind.
String foreignReason(char const* psKind)
{
    return String(psKind) + "; a save writes only to a regular file or a character device";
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

// Reads the whole open file from its start; false (errno telling why)
// when it cannot be read.
bool readWhole(int nFd, Bytes& bytes)
{
    bytes.clear();
    char acBuffer[16384];
    for (off_t nAt = 0;;) {
        ssize_t nRead = ::pread(nFd, acBuffer, sizeof acBuffer, nAt);
        if (nRead < 0 && errno == EINTR)
            continue;
        if (nRead < 0)
            return false;
        if (nRead == 0)
            return true;
        bytes.insert(bytes.end(), acBuffer, acBuffer + nRead);
        nAt += nRead;
    }
}

// True when the open file holds exactly the bytes.
bool readsBack(int nFd, void const* pData, int nSize)
{
    Bytes bytes;
    return readWhole(nFd, bytes) && bytes.size() == (size_t)nSize &&
           (nSize == 0 || memcmp(bytes.data(), pData, (size_t)nSize) == 0);
}

// Opens the regular file at the path (not a link: none is followed at
// the end of the path) for reading, without waiting on a named pipe put
// in its place; info describes what was opened. -1 (errno telling why,
// EINVAL for another kind of file) when it is none or cannot be opened.
int openRegular(String const& sPath, struct stat& info)
{
    int nFd = ::open(sPath, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (nFd < 0)
        return -1;
    if (fstat(nFd, &info) != 0 || !S_ISREG(info.st_mode)) {
        int nError = S_ISREG(info.st_mode) ? errno : EINVAL;
        close(nFd);
        errno = nError;
        return -1;
    }
    return nFd;
}

// Reads the regular file at the path (not a link) whole, through one
// opening; false (errno telling why) when it is none or cannot be read.
// info describes the file read.
bool readFileBytes(String const& sPath, Bytes& bytes, struct stat& info)
{
    int nFd = openRegular(sPath, info);
    if (nFd < 0)
        return false;
    bool bRead = readWhole(nFd, bytes);
    int nError = errno;
    close(nFd);
    errno = nError;
    return bRead;
}

bool readFileBytes(String const& sPath, Bytes& bytes)
{
    struct stat info;
    return readFileBytes(sPath, bytes, info);
}

// Makes a new file "<file><infix>" plus six letters or digits that no
// other file has, open for reading and writing with the bits nMode as the
// system gives them to a new file in that folder (less the umask, or as
// the folder's default access list says); sName names it. -1 (errno
// telling why) when it cannot be made, sName then being "<file>" and the
// infix without its dot.
int makeUniqueFile(String const& sFile, char const* psInfix, mode_t nMode, String& sName)
{
    static char const acDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static unsigned long s_nCount = 0;
    int nError = EEXIST;
    for (int nTry = 0; nTry < 100 && nError == EEXIST; ++nTry) {
        unsigned char acRandom[SUFFIX_LENGTH];
        if (getrandom(acRandom, sizeof acRandom, GRND_NONBLOCK) != (ssize_t)sizeof acRandom) {
            // No random bytes yet: the time, the process and a count tell
            // one name from the next.
            struct timespec now;
            clock_gettime(CLOCK_REALTIME, &now);
            unsigned long nMix = (unsigned long)now.tv_nsec ^ ((unsigned long)getpid() << 20) ^ (++s_nCount << 40);
            for (unsigned char& c : acRandom) {
                nMix = nMix * 6364136223846793005ul + 1442695040888963407ul;
                c = (unsigned char)(nMix >> 56);
            }
        }
        char acSuffix[SUFFIX_LENGTH + 1];
        for (int i = 0; i < SUFFIX_LENGTH; ++i)
            acSuffix[i] = acDigits[acRandom[i] % (sizeof acDigits - 1)];
        acSuffix[SUFFIX_LENGTH] = 0;
        sName = sFile + psInfix + acSuffix;
        int nFd = ::open(sName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, nMode);
        if (nFd >= 0)
            return nFd;
        nError = errno;
    }
    String const sInfix(psInfix);
    sName = sFile + sInfix.left(sInfix.getLength() - 1);
    errno = nError;
    return -1;
}

// What the owner set on a file that a new file can be given.
struct Rights {
    uid_t nOwner;
    gid_t nGroup;
    mode_t nBits;
    bool bList; // it has an access list
    Bytes list;
};

// The rights of the open file (info from fstat); false (errno telling
// why) when its access list cannot be told.
bool readRights(int nFd, struct stat const& info, Rights& rights)
{
    rights.nOwner = info.st_uid;
    rights.nGroup = info.st_gid;
    rights.nBits = info.st_mode & 07777;
    rights.bList = false;
    rights.list.clear();
    ssize_t nList = ::fgetxattr(nFd, ACCESS_LIST, nullptr, 0);
    if (nList < 0)
        return errno == ENODATA || errno == ENOTSUP;
    if (nList == 0)
        return true;
    rights.list.resize((size_t)nList);
    nList = ::fgetxattr(nFd, ACCESS_LIST, rights.list.data(), rights.list.size());
    if (nList <= 0)
        return false;
    rights.list.resize((size_t)nList);
    rights.bList = true;
    return true;
}

// Whether the open file has extended attributes besides its access list
// (a user's note, say) that a new file would not get; true also when they
// cannot be told. The label a security module gives every new file
// itself is none of them.
bool hasOtherAttributes(int nFd)
{
    ssize_t nSize = ::flistxattr(nFd, nullptr, 0);
    if (nSize < 0)
        return errno != ENOTSUP;
    Bytes names((size_t)nSize + 1);
    nSize = ::flistxattr(nFd, names.data(), (size_t)nSize);
    if (nSize < 0)
        return true;
    for (ssize_t nAt = 0; nAt < nSize;) {
        char const* psName = names.data() + nAt;
        if (strcmp(psName, ACCESS_LIST) != 0 && strcmp(psName, "security.selinux") != 0)
            return true;
        nAt += (ssize_t)strlen(psName) + 1;
    }
    return false;
}

// The flags of the open file its owner may set (chattr's: no dump,
// append only, no atime updates and the like); 0 where the file system
// keeps none.
unsigned fileFlags(int nFd)
{
    int nFlags = 0;
    if (ioctl(nFd, FS_IOC_GETFLAGS, &nFlags) != 0)
        return 0;
    return (unsigned)nFlags & FS_FL_USER_MODIFIABLE;
}

// Gives the open file the rights: its owner and group, its access list or
// none, then its permission bits (which a change of owner may clear).
// False (errno telling why) at the first step the system refuses; the
// file may then have some of them.
bool giveRights(int nFd, Rights const& rights)
{
    struct stat info;
    if (fstat(nFd, &info) != 0)
        return false;
    if ((info.st_uid != rights.nOwner || info.st_gid != rights.nGroup) &&
        fchown(nFd, rights.nOwner, rights.nGroup) != 0)
        return false;
    if (rights.bList) {
        if (fsetxattr(nFd, ACCESS_LIST, rights.list.data(), rights.list.size(), 0) != 0)
            return false;
    } else if (fremovexattr(nFd, ACCESS_LIST) != 0 && errno != ENODATA && errno != ENOTSUP) {
        return false;
    }
    return fchmod(nFd, rights.nBits) == 0;
}

// Makes the open file private to its owner: no access list (not one from
// the folder's default either) and the bits 0600.
void makePrivate(int nFd)
{
    if (fremovexattr(nFd, ACCESS_LIST) != 0) {
        // None there, or none the file system keeps.
    }
    if (fchmod(nFd, 0600) != 0) {
        // Made 0600 already.
    }
}

// True when the file at the path (which exists) may be opened for
// writing, as the system decides it for this process; false with errno
// telling why not. Nothing is written: the file is opened and closed.
bool mayWrite(String const& sPath)
{
    int nFd = ::open(sPath, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (nFd < 0)
        return errno == ENOENT;
    close(nFd);
    return true;
}

// Opens the file that lstat described for writing, as itself (not a link
// or another kind of file put in its place), without waiting on it and
// never as the controlling terminal; bRead asks for reading too. -1 with
// errno telling why (ESTALE for a file no longer the same).
int openInPlace(String const& sPath, struct stat const& info, bool bRead)
{
    int nFd = ::open(sPath, (bRead ? O_RDWR : O_WRONLY) | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (nFd < 0)
        return -1;
    struct stat now;
    if (fstat(nFd, &now) != 0 || (now.st_mode & S_IFMT) != (info.st_mode & S_IFMT) ||
        (S_ISREG(info.st_mode) && (now.st_dev != info.st_dev || now.st_ino != info.st_ino))) {
        close(nFd);
        errno = ESTALE;
        return -1;
    }
    int nFlags = fcntl(nFd, F_GETFL);
    if (nFlags >= 0)
        fcntl(nFd, F_SETFL, nFlags & ~O_NONBLOCK);
    return nFd;
}

// Whether the system's reason for refusing a temporary file beside the
// file, or its rename over the file, says the folder takes no new name
// there (a folder the user may not write, a read-only one, a name too
// long) or the name may not be replaced (a file mounted in its place, a
// file on another file system): the file itself may still be written.
bool isRefusal(int nError)
{
    return nError == EACCES || nError == EPERM || nError == EROFS || nError == ENAMETOOLONG || nError == EBUSY ||
           nError == EXDEV;
}

// What a save by rename came to.
enum Renamed { SAVED, FAILED, REFUSED };

// Writes the bytes to the open new file sTemp, syncs and reads them back,
// then renames it over the target and syncs the folder. FAILED with
// sFailure when a step fails; REFUSED when the system refuses the rename
// itself for a reason isRefusal names (a file mounted in its place, say),
// for the file to be written in place. No temporary file is left either
// way.
Renamed renameOver(char const* psPath, String const& sTarget, int nFd, String const& sTemp, void const* pData,
                   int nSize, String& sFailure)
{
    bool bWritten = writeAll(nFd, pData, (size_t)nSize);
    // A full disk may show only when the data reaches it.
    bWritten = bWritten && fsync(nFd) == 0;
    int nError = errno;
    // Read back through the file's own opening: its permissions may let
    // nobody read it by name.
    bool bReadBack = bWritten && readsBack(nFd, pData, nSize);
    if (close(nFd) != 0 && bWritten) {
        bWritten = false;
        nError = errno;
    }
    if (!bWritten) {
        ::unlink(sTemp);
        sFailure = failure(psPath, sTarget, reasonOf(nError), "writing", sTemp) + stays(sTarget);
        return FAILED;
    }
    if (!bReadBack) {
        ::unlink(sTemp);
        sFailure = String("'") + sTemp + "' did not read back whole; '" + sTarget + "' stays as it was";
        return FAILED;
    }
    if (::rename(sTemp, sTarget) != 0) {
        nError = errno;
        ::unlink(sTemp);
        String sLinked = sTarget == psPath ? String() : ", where the link " + String(psPath) + " leads";
        sFailure = String("cannot replace '") + sTarget + "'" + sLinked + " (" + strerror(nError) + ")";
        return isRefusal(nError) ? REFUSED : FAILED;
    }
    // The rename itself reaches the disk with the folder.
    syncFolder(sTarget);
    return SAVED;
}

// The note of a file saved in place with no copy of its old bytes beside
// it, and why there is none.
String noCopyNote(String const& sTarget, String const& sWhy)
{
    return sTarget + " is saved in place with no copy of the file saved before kept beside it (" + sWhy +
           "): a save cut off there loses it";
}

// Keeps the old bytes of a file about to be written in place in a private
// copy beside it, synced with its name. False (sNote telling why) when no
// copy can be made; sCopy names the copy.
bool keepCopy(String const& sTarget, Bytes const& old, String& sCopy, String& sNote)
{
    int nCopy = makeUniqueFile(sTarget, COPY_INFIX, 0600, sCopy);
    char const* psDoing = "making";
    bool bCopied = nCopy >= 0;
    int nError = errno;
    if (bCopied) {
        makePrivate(nCopy);
        psDoing = "writing";
        bCopied = writeAll(nCopy, old.data(), old.size()) && fsync(nCopy) == 0;
        nError = errno;
        if (close(nCopy) != 0 && bCopied) {
            bCopied = false;
            nError = errno;
        }
        if (!bCopied)
            ::unlink(sCopy);
    }
    if (bCopied) {
        syncFolder(sCopy);
        return true;
    }
    // The copy's pattern, not the random name it was to have: the same
    // words at every save of the file.
    String const sInfix(COPY_INFIX);
    String const sPattern = sTarget + sInfix.left(sInfix.getLength() - 1);
    sNote = noCopyNote(sTarget, reasonOf(nError) + ", " + psDoing + " " + sPattern);
    return false;
}

// Writes the bytes into the file itself, which stays the same file. A
// character device takes them as they are. A regular file is opened once,
// its old bytes read through that opening into a private copy beside it
// kept until the new ones are on the disk (sNote says why where there is
// none), then truncated, written, synced and read back; when the new bytes
// do not reach it the old ones are put back.
bool writeInPlace(char const* psPath, String const& sTarget, struct stat const& old, void const* pData, int nSize,
                  String& sFailure, String& sNote)
{
    bool const bFile = S_ISREG(old.st_mode);
    // Read back where it may be read (a device is not).
    int nFd = bFile ? openInPlace(sTarget, old, true) : -1;
    int nReadError = errno;
    bool const bReadable = nFd >= 0;
    if (nFd < 0)
        nFd = openInPlace(sTarget, old, false);
    if (nFd < 0) {
        int nError = errno;
        String sReason = nError == ESTALE ? String("it changed while it was saved") : reasonOf(nError);
        sFailure = failure(psPath, sTarget, sReason, "opening", sTarget) + stays(sTarget);
        return false;
    }
    Bytes oldBytes;
    bool bHaveOld = false;
    String sCopy;
    if (bFile) {
        bHaveOld = bReadable && readWhole(nFd, oldBytes);
        if (bReadable)
            nReadError = errno;
        if (!bHaveOld) {
            sNote = noCopyNote(sTarget, reasonOf(nReadError) + ", reading it");
        } else if (!keepCopy(sTarget, oldBytes, sCopy, sNote)) {
            sCopy = String();
        }
    }
    bool bWritten = (!bFile || ftruncate(nFd, 0) == 0) && writeAll(nFd, pData, (size_t)nSize);
    int nError = errno;
    // A device has no disk to sync (the system says so for /dev/null).
    if (bWritten && bFile && fsync(nFd) != 0) {
        bWritten = false;
        nError = errno;
    }
    bool const bReadBack = bWritten && (!bFile || !bReadable || readsBack(nFd, pData, nSize));
    if (bReadBack) {
        close(nFd);
        if (sCopy.getLength() > 0)
            ::unlink(sCopy);
        return true;
    }
    String sTail;
    if (bFile && bHaveOld && ftruncate(nFd, 0) == 0 && lseek(nFd, 0, SEEK_SET) == 0 &&
        writeAll(nFd, oldBytes.data(), oldBytes.size()) && fsync(nFd) == 0) {
        if (sCopy.getLength() > 0)
            ::unlink(sCopy);
        sTail = "; the file saved before stays";
    } else if (sCopy.getLength() > 0) {
        sTail = String("; the file saved before is kept as ") + sCopy;
    }
    close(nFd);
    if (bWritten)
        sFailure = String("'") + sTarget + "' did not read back whole" + sTail;
    else
        sFailure = failure(psPath, sTarget, reasonOf(nError), "writing", sTarget) + sTail;
    return false;
}

// Makes the temporary file of a save by rename of the regular file of one
// name that lstat described, where a rename keeps all its owner set on
// it: the file is opened once (no link followed) and its rights read
// through that opening; none of its other extended attributes or file
// flags would be lost. -1 when it cannot be made: errno 0 where the file
// is better written in place (it cannot be read, or the temporary file
// cannot be given its rights), else the reason the temporary file could
// not be made, sTemp naming it.
int makeRenamable(String const& sTarget, struct stat const& old, String& sTemp)
{
    struct stat info;
    int nOld = openRegular(sTarget, info);
    errno = 0;
    if (nOld < 0)
        return -1;
    Rights rights;
    bool bKeeps = info.st_dev == old.st_dev && info.st_ino == old.st_ino && readRights(nOld, info, rights) &&
                  !hasOtherAttributes(nOld);
    unsigned const nFlags = bKeeps ? fileFlags(nOld) : 0;
    close(nOld);
    errno = 0;
    int nFd = bKeeps ? makeUniqueFile(sTarget, TEMP_INFIX, 0600, sTemp) : -1;
    if (nFd < 0)
        return -1;
    // Flags the folder hands every new file count as given.
    if ((nFlags & ~fileFlags(nFd)) == 0 && giveRights(nFd, rights))
        return nFd;
    close(nFd);
    ::unlink(sTemp);
    errno = 0;
    return -1;
}

// True when the name is "<file><infix>" and six letters or digits.
bool isSaveFileName(char const* psName, String const& sFile, char const* psInfix)
{
    String const sStart = sFile + psInfix;
    size_t const nStart = (size_t)sStart.getLength();
    if (strlen(psName) != nStart + SUFFIX_LENGTH || strncmp(psName, sStart, nStart) != 0)
        return false;
    for (char const* p = psName + nStart; *p; ++p)
        if (!isalnum((unsigned char)*p))
            return false;
    return true;
}

// Whether a leftover of a save (info from lstat) is one this process may
// take as its own: a regular file of the process's user. Another user's
// is named in lEvents and left as it is.
bool isOwnLeftover(String const& sPath, struct stat const& info, List<String>& lEvents)
{
    if (!S_ISREG(info.st_mode))
        return false;
    if (info.st_uid == geteuid())
        return true;
    lEvents.addTail(String("WARNING: Left ") + sPath + " as it is: it is not this user's file (its owner is user " +
                    String::format("%u", (unsigned)info.st_uid) + ")");
    return false;
}

// Removes a file a cut-off save left, a regular file of the process's
// user only; its line goes to lEvents.
void removeLeftover(String const& sPath, List<String>& lEvents)
{
    struct stat info;
    if (::lstat(sPath, &info) != 0 || !isOwnLeftover(sPath, info, lEvents))
        return;
    if (::unlink(sPath) == 0)
        lEvents.addTail(String("Removed ") + sPath + ", left by a save that was cut off");
    else
        lEvents.addTail(String("WARNING: Could not remove ") + sPath + ": " + strerror(errno));
}

// Puts the bytes of the copy back into the target, a file that is not
// whole (kept aside first; left as it is where it cannot be) or missing;
// false, its line in lEvents, when they do not reach it.
bool putBack(String const& sTarget, String const& sCopy, Bytes const& bytes, FileReplace::KeepAside keepAside,
             List<String>& lEvents)
{
    String sFailure;
    struct stat info;
    bool const bGone = ::lstat(sTarget, &info) != 0;
    if (bGone) {
        // Gone since: a new file, as a save makes one.
        String sNote;
        FileReplace::replace(sTarget, bytes.data(), (int)bytes.size(), sFailure, sNote);
    } else if (!S_ISREG(info.st_mode)) {
        sFailure = "it is no longer a regular file";
    } else if (!keepAside(sTarget)) {
        sFailure = "the file there could not be kept aside first";
    } else {
        int nFd = openInPlace(sTarget, info, false);
        bool bWritten = nFd >= 0 && ftruncate(nFd, 0) == 0 && writeAll(nFd, bytes.data(), bytes.size()) &&
                        fsync(nFd) == 0;
        if (!bWritten)
            sFailure = strerror(errno);
        if (nFd >= 0)
            close(nFd);
    }
    if (sFailure.getLength() > 0) {
        lEvents.addTail(String("WARNING: Could not put the save kept in ") + sCopy + " back into " + sTarget + ": " +
                        sFailure);
        return false;
    }
    lEvents.addTail(String("Put the save kept in ") + sCopy + " back into " + sTarget +
                    (bGone ? ", which was gone" : ", which a save cut off had left part-written"));
    return true;
}

// A copy kept of a save written in place, as the start finds it.
struct Kept {
    String sPath;
    Bytes bytes;
    struct timespec changed;
    bool bWhole;
};

bool isNewer(struct timespec const& a, struct timespec const& b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

} // namespace

String FileReplace::target(char const* psPath)
{
    KEL_FUNC();
    String sTarget, sRefused;
    followLinks(psPath, sTarget, sRefused);
    return sTarget;
}

int FileReplace::openFollowing(char const* psPath, int nFlags, mode_t nMode)
{
    KEL_FUNC();
    String sTarget, sRefused;
    if (!followLinks(psPath, sTarget, sRefused))
        return -1;
    return ::open(sTarget, nFlags | O_NOFOLLOW | O_CLOEXEC, nMode);
}

FileReplace::Found FileReplace::read(char const* psPath, std::vector<char>& bytes, String& sTarget,
                                     String& sFailure)
{
    KEL_FUNC();
    bytes.clear();
    sFailure = String();
    String sRefused;
    if (!followLinks(psPath, sTarget, sRefused)) {
        if (sRefused.getLength() == 0)
            return NO_FILE; // a chain with no end: the save names it
        sFailure = String("could not read ") + psPath + ": " + chainReason(errno, sRefused);
        return UNREADABLE;
    }
    struct stat info;
    if (::lstat(sTarget, &info) != 0) {
        int const nError = errno;
        if (nError == ENOENT || nError == ENOTDIR || nError == ENAMETOOLONG || nError == ELOOP)
            return NO_FILE;
        sFailure = String("could not read ") + namedFile(psPath, sTarget) + ": " + reasonOf(nError) +
                   "; it stays as it was";
        return UNREADABLE;
    }
    // A device or another kind of file holds no saved bytes.
    if (!S_ISREG(info.st_mode))
        return NO_FILE;
    int const nFd = openRegular(sTarget, info);
    bool const bRead = nFd >= 0 && readWhole(nFd, bytes);
    int const nError = errno;
    if (nFd >= 0)
        close(nFd);
    if (bRead)
        return FOUND;
    if (nError == ENOENT || nError == EINVAL)
        return NO_FILE; // gone, or another kind of file put in its place
    sFailure = String("could not read ") + namedFile(psPath, sTarget) + ": " + reasonOf(nError) +
               (nFd < 0 ? ", opening " : ", reading ") + sTarget + "; it stays as it was";
    return UNREADABLE;
}

bool FileReplace::replace(char const* psPath, void const* pData, int nSize, String& sFailure, String& sNote)
{
    KEL_FUNC();
    sFailure = String();
    sNote = String();
    String sTarget, sRefused;
    if (!followLinks(psPath, sTarget, sRefused)) {
        int nError = errno;
        // Nothing of a link not followed is looked at, where it leads
        // included.
        sFailure = failure(psPath, sTarget, chainReason(nError, sRefused), nullptr, String()) +
                   (sRefused.getLength() > 0 ? String() : stays(sTarget));
        return false;
    }
    struct stat old;
    if (::lstat(sTarget, &old) != 0) {
        // No file yet: a new one, made as the system makes a file in that
        // folder.
        String sTemp;
        int nFd = makeUniqueFile(sTarget, TEMP_INFIX, 0666, sTemp);
        if (nFd < 0) {
            int nError = errno;
            sFailure = failure(psPath, sTarget, reasonOf(nError), "opening", sTemp) + stays(sTarget);
            return false;
        }
        return renameOver(psPath, sTarget, nFd, sTemp, pData, nSize, sFailure) == SAVED;
    }
    // Never opened: a pipe would block or feed its reader, and neither
    // kind is a place to keep a file.
    if (char const* psKind = foreignKind(old.st_mode)) {
        sFailure = failure(psPath, sTarget, foreignReason(psKind), nullptr, String());
        return false;
    }
    // A file the user may not write is not replaced either.
    if (!mayWrite(sTarget)) {
        int nError = errno;
        sFailure = failure(psPath, sTarget, reasonOf(nError), "opening", sTarget) + stays(sTarget);
        return false;
    }
    // A rename keeps the file only where the new one is the old one in all
    // but its bytes: one name, the owner's rights given while the new file
    // is still private, and nothing else set on it. Where the system
    // refuses the temporary file or the rename (a read-only folder, a file
    // mounted in its place) the file is written in place as well; another
    // reason (a full disk) fails the save with the file as it was.
    if (S_ISREG(old.st_mode) && old.st_nlink == 1) {
        String sTemp;
        int nFd = makeRenamable(sTarget, old, sTemp);
        int const nError = errno;
        if (nFd < 0 && nError != 0 && !isRefusal(nError)) {
            sFailure = failure(psPath, sTarget, reasonOf(nError), "opening", sTemp) + stays(sTarget);
            return false;
        }
        if (nFd >= 0) {
            Renamed const renamed = renameOver(psPath, sTarget, nFd, sTemp, pData, nSize, sFailure);
            if (renamed != REFUSED)
                return renamed == SAVED;
            sFailure = String();
        }
    }
    return writeInPlace(psPath, sTarget, old, pData, nSize, sFailure, sNote);
}

bool FileReplace::copyAside(char const* psFrom, char const* psTo)
{
    KEL_FUNC();
    // The bytes and the rights come through one opening of the file
    // itself: a file swapped in for it meanwhile hands over neither.
    struct stat info;
    int nFrom = openRegular(psFrom, info);
    if (nFrom < 0)
        return false;
    Bytes bytes;
    Rights rights;
    bool bOk = readWhole(nFrom, bytes);
    int nError = errno;
    bool const bRights = bOk && readRights(nFrom, info, rights);
    close(nFrom);
    if (!bOk) {
        errno = nError;
        return false;
    }
    int nTo = ::open(psTo, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (nTo < 0)
        return false;
    makePrivate(nTo);
    bOk = writeAll(nTo, bytes.data(), bytes.size()) && fsync(nTo) == 0;
    nError = errno;
    if (bOk && !(bRights && giveRights(nTo, rights)))
        makePrivate(nTo);
    if (close(nTo) != 0 && bOk) {
        bOk = false;
        nError = errno;
    }
    if (!bOk)
        ::unlink(psTo);
    errno = nError;
    return bOk;
}

void FileReplace::recover(char const* psPath, WholeCheck isWhole, KeepAside keepAside, List<String>& lEvents)
{
    KEL_FUNC();
    String const sTarget = target(psPath);
    String const sFolder = folderOf(sTarget);
    String const sName = nameOf(sTarget);
    // Nothing is ever made beside a device a save writes into, nor beside
    // a link that is not followed.
    struct stat info;
    if (::lstat(sTarget, &info) == 0 && !S_ISREG(info.st_mode))
        return;
    DIR* pFolder = opendir(sFolder);
    if (!pFolder)
        return;
    List<String> lTemps, lCopies;
    while (struct dirent* pEntry = readdir(pFolder)) {
        if (isSaveFileName(pEntry->d_name, sName, TEMP_INFIX))
            lTemps.addTail(sFolder + "/" + pEntry->d_name);
        else if (isSaveFileName(pEntry->d_name, sName, COPY_INFIX))
            lCopies.addTail(sFolder + "/" + pEntry->d_name);
    }
    closedir(pFolder);
    for (int i = 0; i < lTemps.getLength(); ++i)
        removeLeftover(lTemps.getAtRef(i), lEvents);
    // The copies this process may take: its user's, read whole. One it
    // cannot read is left.
    std::vector<Kept> kept;
    for (int i = 0; i < lCopies.getLength(); ++i) {
        String const& sCopy = lCopies.getAtRef(i);
        struct stat copy;
        if (::lstat(sCopy, &copy) != 0 || !isOwnLeftover(sCopy, copy, lEvents))
            continue;
        Kept one;
        one.sPath = sCopy;
        if (!readFileBytes(sCopy, one.bytes, copy)) {
            lEvents.addTail(String("WARNING: Left ") + sCopy + " as it is: it cannot be read (" + strerror(errno) +
                            ")");
            continue;
        }
        // The file read is the one whose owner was asked, not one put in
        // its place since.
        if (!isOwnLeftover(sCopy, copy, lEvents))
            continue;
        one.changed = copy.st_mtim;
        one.bWhole = isWhole(one.bytes.data(), (int)one.bytes.size());
        kept.push_back(one);
    }
    if (kept.empty())
        return;
    // The file is whole when the save that wrote it in place finished and
    // only the copy's removal was cut off; a copy that is not whole was
    // cut off while it was made, before the file was touched. Of whole
    // copies the newest holds the last save.
    Bytes bytes;
    bool bWhole = readFileBytes(sTarget, bytes) && isWhole(bytes.data(), (int)bytes.size());
    if (!bWhole) {
        Kept const* pNewest = nullptr;
        for (Kept const& one : kept)
            if (one.bWhole && (!pNewest || isNewer(one.changed, pNewest->changed)))
                pNewest = &one;
        bWhole = pNewest && putBack(sTarget, pNewest->sPath, pNewest->bytes, keepAside, lEvents);
    }
    for (Kept const& one : kept) {
        if (bWhole)
            removeLeftover(one.sPath, lEvents);
        else
            lEvents.addTail(String("WARNING: Left ") + one.sPath + " as it is: " + sTarget +
                            ", the file it copies, is not whole");
    }
}

} // namespace KEL
