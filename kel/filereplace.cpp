#include "kel/filereplace.h"

#include "kel/callstack.h"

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

#include <algorithm>
#include <string>
#include <utility>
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

// The test seams in force (none: the system as it is).
FileReplace::Seams const* s_pSeams = nullptr;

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

// The path of a name in a folder given by its path.
String inFolder(String const& sFolder, String const& sName)
{
    if (sFolder.getLength() > 0 && sFolder[sFolder.getLength() - 1] == '/')
        return sFolder + sName;
    return sFolder + "/" + sName;
}

// Closes the descriptor, keeping errno as it was.
void closeKeepingError(int nFd)
{
    int const nError = errno;
    if (nFd >= 0)
        close(nFd);
    errno = nError;
}

// ---- The rule for links and files in shared folders.

// Whether the folder (info from fstat) is sticky and others may write
// into it, as /tmp is.
bool isSharedSticky(struct stat const& folder)
{
    return (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
}

// Whether a link or a file (info from fstatat, not followed) in the open
// folder nDir is one the system's rule for shared folders lets this
// process trust: in a sticky folder others may write, only the process's
// user's or the folder owner's. So another user's link there never steers
// where the process reads or writes, and another user's file there is
// never written (the rules of fs.protected_symlinks and
// fs.protected_regular, whatever the machine's setting).
bool isTrusted(int nDir, struct stat const& info)
{
    struct stat folder;
    if (fstat(nDir, &folder) != 0)
        return false;
    return !isSharedSticky(folder) || info.st_uid == geteuid() || info.st_uid == folder.st_uid;
}

// The parts of a path between its slashes, the empty ones left out.
std::vector<std::string> partsOf(char const* psPath)
{
    std::vector<std::string> parts;
    std::string sPart;
    for (char const* p = psPath;; ++p) {
        if (*p == '/' || *p == 0) {
            if (!sPart.empty())
                parts.push_back(sPart);
            sPart.clear();
            if (*p == 0)
                break;
        } else {
            sPart += *p;
        }
    }
    return parts;
}

// Closes the descriptor and gives -1, keeping errno as it was.
int giveUp(int nFd)
{
    closeKeepingError(nFd);
    return -1;
}

// The rule for the folders a process keeps its own files in: for an
// ordinary user's process, a folder that belongs to another user who is
// not root, or that others may write without the sticky bit, is held by
// others (they may put what they like in it, or move it away); the words
// of why go to sWhy. A process running as root takes any folder (a
// user's home mounted for it, say), as the system lets it. False, with
// errno, when the open folder cannot be looked at.
bool isHeldByOthers(int nDir, String const& sFolder, String& sWhy)
{
    if (geteuid() == 0)
        return false;
    struct stat folder;
    if (fstat(nDir, &folder) != 0) {
        sWhy = String("could not look at the folder ") + sFolder + ": " + strerror(errno);
        return true;
    }
    if (folder.st_uid != geteuid() && folder.st_uid != 0) {
        sWhy = String("the folder ") + sFolder + " belongs to another user (user " +
               String::format("%u", (unsigned)folder.st_uid) + "), so nothing of this user's is kept below it";
        return true;
    }
    if ((folder.st_mode & S_IWOTH) && !(folder.st_mode & S_ISVTX)) {
        sWhy = String("others may write the folder ") + sFolder +
               " and it is not sticky, so nothing of this user's is kept below it";
        return true;
    }
    return false;
}

// Opens the folder the path names (O_PATH, nothing read of it yet), a
// relative path from the open folder nFrom (AT_FDCWD: the working
// folder), one level at a time: each level opened from the one above it,
// a link among them followed only where isTrusted allows it. -1 with
// errno telling why (EACCES with sRefused naming a link not followed).
// Where psHeld is given, every folder on the way (the top of the file
// system included) must be one isHeldByOthers allows: -1 with EACCES and
// *psHeld saying why for one that is not.
int openFolderPath(char const* psPath, String& sRefused, int nFrom = AT_FDCWD, String* psHeld = nullptr)
{
    sRefused = String();
    int nFd = ::openat(nFrom, psPath[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (nFd < 0)
        return -1;
    auto held = [&](std::string sFolder) {
        if (sFolder.size() > 1 && sFolder.back() == '/')
            sFolder.pop_back();
        if (!psHeld || !isHeldByOthers(nFd, String(sFolder.c_str()), *psHeld))
            return false;
        errno = EACCES;
        return true;
    };
    if (psPath[0] == '/' && held("/"))
        return giveUp(nFd);
    // The parts still to walk, the next one last.
    std::vector<std::string> todo = partsOf(psPath);
    std::reverse(todo.begin(), todo.end());
    // The path of the level open, as the links walked name it.
    std::string sAt = psPath[0] == '/' ? "/" : "";
    int nHops = 0;
    while (!todo.empty()) {
        std::string const sPart = todo.back();
        todo.pop_back();
        if (sPart == ".")
            continue;
        struct stat info;
        if (sPart != ".." && fstatat(nFd, sPart.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            return giveUp(nFd);
        if (sPart != ".." && S_ISLNK(info.st_mode)) {
            if (++nHops > MAX_LINK_HOPS) {
                errno = ELOOP;
                return giveUp(nFd);
            }
            if (!isTrusted(nFd, info)) {
                sRefused = String((sAt + sPart).c_str());
                errno = EACCES;
                return giveUp(nFd);
            }
            char acLink[PATH_MAX];
            ssize_t const nLength = readlinkat(nFd, sPart.c_str(), acLink, sizeof acLink);
            if (nLength < 0)
                return giveUp(nFd);
            if (nLength == (ssize_t)sizeof acLink || nLength == 0) {
                errno = nLength == 0 ? ENOENT : ENAMETOOLONG;
                return giveUp(nFd);
            }
            std::string const sLink(acLink, (size_t)nLength);
            if (sLink[0] == '/') {
                int nRoot = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (nRoot < 0)
                    return giveUp(nFd);
                close(nFd);
                nFd = nRoot;
                sAt = "/";
                if (held("/"))
                    return giveUp(nFd);
            }
            std::vector<std::string> linked = partsOf(sLink.c_str());
            todo.insert(todo.end(), linked.rbegin(), linked.rend());
            continue;
        }
        int const nNext = ::openat(nFd, sPart.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (nNext < 0)
            return giveUp(nFd);
        close(nFd);
        nFd = nNext;
        sAt += sPart + "/";
        if (held(sAt))
            return giveUp(nFd);
    }
    return nFd;
}

// Where a path's chain of links ends: the folder the file stands in, open
// (O_PATH), and the file's name there.
struct Place {
    int nDir = -1;      // -1: the folder could not be opened, nDirError telling why
    int nDirError = 0;
    String sTarget;     // the end of the chain, as its links' texts give it
    String sName;       // the last part of sTarget
    Place() = default;
    Place(Place const&) = delete;
    Place& operator=(Place const&) = delete;
    ~Place() { reset(); }
    void reset()
    {
        if (nDir >= 0)
            close(nDir);
        nDir = -1;
    }
    // fstatat of the file itself (no link followed); false with errno.
    bool look(struct stat& info) const
    {
        if (nDir < 0) {
            errno = nDirError;
            return false;
        }
        return fstatat(nDir, sName, &info, AT_SYMLINK_NOFOLLOW) == 0;
    }
};

// Follows the chain of symbolic links that starts at the path (a
// relative link read against its own folder) to the place of its end, every level of the way
// opened from the one above it. False (errno telling why, ELOOP for a
// chain that loops or runs too long, EACCES with sRefused naming the link
// for one the rule of isTrusted keeps this process from following) when
// the chain has no end; the place's target is then the path. A folder on
// the way that is missing leaves the place without a folder (nDir -1),
// for what is done there to fail with its reason.
bool locate(char const* psPath, Place& place, String& sRefused)
{
    place.reset();
    place.sTarget = psPath;
    sRefused = String();
    for (int nHops = 0;; ++nHops) {
        place.reset();
        place.sName = nameOf(place.sTarget);
        String sFolderRefused;
        place.nDir = openFolderPath(folderOf(place.sTarget), sFolderRefused);
        if (place.nDir < 0) {
            place.nDirError = errno;
            if (sFolderRefused.getLength() == 0)
                return true;
            sRefused = sFolderRefused;
            errno = EACCES;
            break;
        }
        struct stat info;
        if (!place.look(info) || !S_ISLNK(info.st_mode))
            return true;
        if (nHops == MAX_LINK_HOPS) {
            errno = ELOOP;
            break;
        }
        if (!isTrusted(place.nDir, info)) {
            sRefused = place.sTarget;
            errno = EACCES;
            break;
        }
        char acLink[PATH_MAX];
        ssize_t nLength = readlinkat(place.nDir, place.sName, acLink, sizeof acLink);
        if (nLength < 0)
            break;
        if (nLength == (ssize_t)sizeof acLink) {
            errno = ENAMETOOLONG;
            break;
        }
        String sLink(acLink, (int)nLength);
        int nSlash = place.sTarget.findLast('/');
        place.sTarget = (nLength > 0 && acLink[0] == '/') || nSlash < 0 ? sLink : place.sTarget.left(nSlash + 1) + sLink;
    }
    int const nError = errno;
    place.reset();
    place.nDirError = nError;
    place.sTarget = psPath;
    place.sName = nameOf(place.sTarget);
    errno = nError;
    return false;
}

// Writes to the disk what the system holds of the open folder (the names
// in it; sFolder names it for the test seam); false (errno) when it cannot
// be synced.
bool syncFolder(int nDir, String const& sFolder = String())
{
    int nFd = ::openat(nDir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nFd < 0)
        return false;
    bool bOk = fsync(nFd) == 0;
    if (bOk && s_pSeams && s_pSeams->pSyncError) {
        if (int nError = s_pSeams->pSyncError(sFolder)) {
            errno = nError;
            bOk = false;
        }
    }
    closeKeepingError(nFd);
    return bOk;
}

// ---- Words.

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

// The reason an opening of the file itself (no link followed) failed: a
// link there is one put in place of the file since it was looked at.
String openReason(int nError, String const& sFile)
{
    if (nError == ELOOP)
        return sFile + " is a symbolic link put in place of the file";
    return reasonOf(nError);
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
String stays(Place const& place)
{
    struct stat info;
    return place.look(info) && !S_ISDIR(info.st_mode) ? String("; the file saved before stays") : String();
}

// The words of the rule of isTrusted for a link not followed.
String linkRefused(String const& sLink)
{
    return String("the link ") + sLink +
           " stands in a sticky folder that others may write, and neither this user nor the folder's owner made "
           "it, so it is not followed";
}

// Why a chain of links has no end this process may reach.
String chainReason(int nError, String const& sRefused)
{
    if (sRefused.getLength() == 0)
        return reasonOf(nError);
    return linkRefused(sRefused);
}

// The words of the rule of isTrusted for a file not written.
char const* const OTHERS_FILE = "it stands in a sticky folder that others may write, and neither this user nor "
                                "the folder's owner made it, so it is not written";

// What a file is, in words, where it is no regular file, folder or
// character device; null for those.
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

// ---- Reading and writing.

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

// Reads the whole open file (sFile names it) from its start; false (errno
// telling why) when it cannot be read.
bool readWhole(int nFd, Bytes& bytes, String const& sFile)
{
    bytes.clear();
    if (s_pSeams && s_pSeams->pReadError) {
        if (int nError = s_pSeams->pReadError(sFile)) {
            errno = nError;
            return false;
        }
    }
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
bool readsBack(int nFd, void const* pData, int nSize, String const& sFile)
{
    Bytes bytes;
    return readWhole(nFd, bytes, sFile) && bytes.size() == (size_t)nSize &&
           (nSize == 0 || memcmp(bytes.data(), pData, (size_t)nSize) == 0);
}

// Opens the name in the open folder as itself (no link followed), never
// waiting on it and never as the controlling terminal; what is asked of
// the file after (its kind, rights and bytes) is asked through this one
// opening.
int openAt(int nDir, String const& sName, String const& sFile, int nFlags, mode_t nMode = 0)
{
    if (nDir < 0) {
        errno = EBADF;
        return -1;
    }
    int nFd = ::openat(nDir, sName, nFlags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, nMode);
    if (nFd >= 0 && s_pSeams && s_pSeams->pAfterOpen)
        s_pSeams->pAfterOpen(sFile);
    return nFd;
}

// Opens the regular file at the place for reading; info describes what
// was opened. -1 (errno telling why, EINVAL for another kind of file)
// when it is none or cannot be opened.
int openRegular(int nDir, String const& sName, String const& sFile, struct stat& info)
{
    int nFd = openAt(nDir, sName, sFile, O_RDONLY);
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

// Reads the regular file whole, through one opening; false (errno telling
// why) when it is none or cannot be read. info describes the file read.
bool readFileBytes(int nDir, String const& sName, String const& sFile, Bytes& bytes, struct stat& info)
{
    int nFd = openRegular(nDir, sName, sFile, info);
    if (nFd < 0)
        return false;
    bool bRead = readWhole(nFd, bytes, sFile);
    closeKeepingError(nFd);
    return bRead;
}

// Makes a new file "<name><infix>" plus six letters or digits that no
// other file in the open folder has, open for reading and writing with the
// bits nMode as the system gives them to a new file in that folder (less
// the umask, or as the folder's default access list says); sLeaf names it
// in the folder and sPath beside sFile. -1 (errno telling why) when it
// cannot be made, sPath then being "<file>" and the infix without its dot.
int makeUniqueFile(int nDir, String const& sName, String const& sFile, char const* psInfix, mode_t nMode,
                   String& sLeaf, String& sPath)
{
    static char const acDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static unsigned long s_nCount = 0;
    int nError = EEXIST;
    String const sFolder = folderOf(sFile);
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
        sLeaf = sName + psInfix + acSuffix;
        sPath = inFolder(sFolder, sLeaf);
        int nFd = nDir < 0 ? -1 : ::openat(nDir, sLeaf, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, nMode);
        if (nFd >= 0)
            return nFd;
        nError = nDir < 0 ? ENOENT : errno;
    }
    String const sInfix(psInfix);
    sPath = sFile + sInfix.left(sInfix.getLength() - 1);
    errno = nError;
    return -1;
}

// ---- What the owner set on a file.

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

// ---- Writing a file itself.

// True when the file at the place (which exists) may be opened for
// writing, as the system decides it for this process and as the rule of
// isTrusted allows; false with errno telling why not (EPERM with
// *pbOthers set for another user's file in a shared sticky folder).
// Nothing is written: the file is opened and closed.
bool mayWrite(Place const& place, bool* pbOthers)
{
    *pbOthers = false;
    int nFd = openAt(place.nDir, place.sName, place.sTarget, O_WRONLY);
    if (nFd < 0)
        return errno == ENOENT;
    struct stat info;
    bool const bTrusted = fstat(nFd, &info) == 0 && (!S_ISREG(info.st_mode) || isTrusted(place.nDir, info));
    close(nFd);
    if (!bTrusted) {
        *pbOthers = true;
        errno = EPERM;
    }
    return bTrusted;
}

// Opens the file that fstatat described (info) for writing, as itself
// (not a link or another kind of file put in its place), without waiting
// on it and never as the controlling terminal; bRead asks for reading
// too. -1 with errno telling why (ESTALE for a file no longer the same,
// ELOOP for a link put in its place).
int openInPlace(Place const& place, struct stat const& info, bool bRead)
{
    int nFd = openAt(place.nDir, place.sName, place.sTarget, bRead ? O_RDWR : O_WRONLY);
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

// ---- Folders that keep what is made in them.

// The folders (device and inode) where a file a save made could not be
// removed (a folder set append-only, say): no more temporary files or
// copies are made there while the process runs.
std::vector<std::pair<dev_t, ino_t>>& keepingFolders()
{
    // Never destroyed: a save may come late in the program's end.
    static auto* s_pFolders = new std::vector<std::pair<dev_t, ino_t>>;
    return *s_pFolders;
}

bool keepsWhatIsMade(int nDir)
{
    struct stat folder;
    if (nDir < 0 || fstat(nDir, &folder) != 0)
        return false;
    auto const& folders = keepingFolders();
    return std::find(folders.begin(), folders.end(), std::make_pair(folder.st_dev, folder.st_ino)) != folders.end();
}

// Removes a file this process made in the open folder; false (errno
// telling why) when the folder keeps it, which is then noted for the
// saves to come.
bool removeMade(int nDir, String const& sLeaf)
{
    if (::unlinkat(nDir, sLeaf, 0) == 0)
        return true;
    int const nError = errno;
    struct stat folder;
    if (nError != ENOENT && fstat(nDir, &folder) == 0 && !keepsWhatIsMade(nDir))
        keepingFolders().push_back(std::make_pair(folder.st_dev, folder.st_ino));
    errno = nError;
    return nError == ENOENT;
}

// The note of a file a save made that could not be removed.
String notRemovedNote(String const& sFile, int nError)
{
    return sFile + " could not be removed (" + strerror(nError) +
           "): no more such files are made beside it while the game runs";
}

// The note of a copy in the user's copy folder that could not be removed:
// the folder is named, as no more copies are made in it.
String folderKeepsNote(String const& sCopy, int nError)
{
    return String("the folder ") + folderOf(sCopy) + " keeps the files made in it (" + strerror(nError) +
           ", removing " + nameOf(sCopy) + "): no more copies are made there while the game runs";
}

// Adds a line to a note.
void addNote(String& sNote, String const& sLine)
{
    if (sNote.getLength() > 0)
        sNote += "\n";
    sNote += sLine;
}

// ---- The user's own folder for copies.

// The folder where copies go that cannot be kept beside their file: the
// base, made where missing, and the sub-path below it, made level by
// level (FileReplace::makeFolders) when a copy first needs it.
String& copyBase()
{
    static String* s_pBase = new String;
    return *s_pBase;
}

String& copySubPath()
{
    static String* s_pSub = new String;
    return *s_pSub;
}

// Why the folder cannot be opened, as openFolderPath told it.
String folderReason(String const& sFolder, String const& sRefused, String const& sHeld, int nError)
{
    if (sRefused.getLength() > 0)
        return linkRefused(sRefused);
    if (sHeld.getLength() > 0)
        return sHeld;
    return String("could not open the folder ") + sFolder + ": " + reasonOf(nError);
}

// Makes the levels of an absolute folder path that are missing (0700),
// each from the one above it and each one that the rule of isHeldByOthers
// allows; false, sWhy telling why, when one cannot be made or used.
bool makeBaseLevels(String const& sFolder, String& sWhy)
{
    if (sFolder.getLength() >= PATH_MAX) {
        sWhy = String("could not make the folder ") + sFolder + ": " + reasonOf(ENAMETOOLONG);
        return false;
    }
    std::vector<std::string> const parts = partsOf(sFolder);
    String sAt("/");
    for (std::string const& sPart : parts) {
        String sRefused, sHeld;
        int nDir = openFolderPath(sAt, sRefused, AT_FDCWD, &sHeld);
        bool const bMade = nDir >= 0 && (::mkdirat(nDir, sPart.c_str(), 0700) == 0 || errno == EEXIST);
        closeKeepingError(nDir);
        if (!bMade) {
            sWhy = sRefused.getLength() > 0 || sHeld.getLength() > 0
                       ? folderReason(sAt, sRefused, sHeld, errno)
                       : String("could not make the folder ") + sFolder + ": " + reasonOf(errno);
            return false;
        }
        sAt = inFolder(sAt, String(sPart.c_str()));
    }
    return true;
}

// The name a copy of the file (info from fstat) has in the user's copy
// folder: its name (its first hundred bytes: room is left for the rest
// whatever the name), device and inode, so that a start finds the copies
// of the file it looks at and of no other.
String copyKey(String const& sName, struct stat const& info)
{
    int const nKept = sName.getLength() < 100 ? sName.getLength() : 100;
    return sName.left(nKept) +
           String::format(".%llx.%llx", (unsigned long long)info.st_dev, (unsigned long long)info.st_ino);
}

// Makes (0700) and opens each level of the sub-path below the folder (see
// FileReplace::makeFolders); the deepest level stays open as *pnDir where
// that is asked for (-1 where there is none).
String makeLevels(char const* psBase, char const* psSubPath, String& sFailure, int* pnDir = nullptr)
{
    if (pnDir)
        *pnDir = -1;
    sFailure = String();
    String sRefused, sHeld;
    // The system takes no longer path: what is kept there could not be
    // named to it.
    int nDir = strlen(psBase) >= PATH_MAX ? -1 : openFolderPath(psBase, sRefused, AT_FDCWD, &sHeld);
    if (nDir < 0) {
        sFailure = folderReason(psBase, sRefused, sHeld, strlen(psBase) >= PATH_MAX ? ENAMETOOLONG : errno);
        return String();
    }
    String sAt(psBase);
    if (sAt.getLength() == 0 || sAt[sAt.getLength() - 1] != '/')
        sAt += "/";
    String const sSubPath = String(psSubPath ? psSubPath : "").replace("\\", "/");
    for (std::string const& sPart : partsOf(sSubPath)) {
        String const sLevel = sAt + sPart.c_str();
        int nNext = -1;
        struct stat info;
        int nMakeError = 0;
        if (sPart == "." || sPart == "..") {
            sFailure = sLevel + " names no folder of its own";
        } else if (sLevel.getLength() >= PATH_MAX) {
            sFailure = String("could not make the folder ") + sLevel + ": " + reasonOf(ENAMETOOLONG);
        } else if (::mkdirat(nDir, sPart.c_str(), 0700) != 0 && errno != EEXIST) {
            nMakeError = errno;
        }
        if (sFailure.getLength() > 0) {
            // Named above.
        } else if (fstatat(nDir, sPart.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            sFailure = String("could not make the folder ") + sLevel + ": " + reasonOf(nMakeError ? nMakeError : errno);
        } else if (!isTrusted(nDir, info)) {
            sFailure = S_ISLNK(info.st_mode)
                           ? linkRefused(sLevel)
                           : sLevel + String(" is another user's, and ") + OTHERS_FILE + " into";
        } else if (S_ISLNK(info.st_mode)) {
            char acLink[PATH_MAX];
            ssize_t const nLength = readlinkat(nDir, sPart.c_str(), acLink, sizeof acLink - 1);
            if (nLength > 0) {
                acLink[nLength] = 0;
                nNext = openFolderPath(acLink, sRefused, nDir, &sHeld);
            }
            if (nNext < 0)
                sFailure = sRefused.getLength() > 0 ? linkRefused(sRefused)
                           : sHeld.getLength() > 0  ? sHeld
                                                    : sLevel + " is a link that leads to no folder (" +
                                                          reasonOf(nLength > 0 ? errno : ENOENT) + ")";
        } else if (!S_ISDIR(info.st_mode)) {
            sFailure = sLevel + " is not a folder";
        } else {
            nNext = ::openat(nDir, sPart.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (nNext < 0)
                sFailure = String("could not open the folder ") + sLevel + ": " + openReason(errno, sLevel);
            else if (isHeldByOthers(nNext, sLevel, sFailure))
                nNext = giveUp(nNext);
        }
        close(nDir);
        if (nNext < 0)
            return String();
        nDir = nNext;
        sAt = sLevel + "/";
    }
    if (pnDir)
        *pnDir = nDir;
    else
        close(nDir);
    return sAt;
}

// Opens the user's copy folder (made first where bMake asks for it and it
// is missing); -1 with sWhy when there is none.
int openCopyFolder(bool bMake, String& sFolder, String& sWhy)
{
    if (copyBase().getLength() == 0) {
        sWhy = "no folder of the user's own is set for copies";
        return -1;
    }
    if (bMake) {
        if (!makeBaseLevels(copyBase(), sWhy))
            return -1;
        int nDir = -1;
        sFolder = makeLevels(copyBase(), copySubPath(), sWhy, &nDir);
        return nDir;
    }
    sFolder = inFolder(copyBase(), copySubPath().replace("\\", "/"));
    String sRefused, sHeld;
    int nDir = openFolderPath(sFolder, sRefused, AT_FDCWD, &sHeld);
    if (nDir < 0)
        sWhy = folderReason(sFolder, sRefused, sHeld, errno);
    return nDir;
}

// A copy of a file's old bytes kept on the disk while it is written in
// place.
struct Copy {
    int nDir = -1; // the folder it stands in
    String sLeaf;  // its name there
    String sPath;  // its path
    bool bInCopyFolder = false; // it stands in the user's copy folder
    Copy() = default;
    Copy(Copy const&) = delete;
    Copy& operator=(Copy const&) = delete;
    ~Copy()
    {
        if (nDir >= 0)
            close(nDir);
    }
    bool isKept() const { return nDir >= 0; }
};

// Writes the bytes into the new file made for them (nFd), private to the
// user, synced with its name; false (errno) when they do not reach it, and
// the file is removed. A folder that cannot be synced after (its name may
// not be on the disk) is said in sNote, sFolder naming it and sPath the
// copy.
bool fillCopy(int nDir, int nFd, String const& sLeaf, String const& sFolder, String const& sPath, Bytes const& bytes,
              String& sNote)
{
    makePrivate(nFd);
    bool bCopied = writeAll(nFd, bytes.data(), bytes.size()) && fsync(nFd) == 0;
    int nError = errno;
    if (close(nFd) != 0 && bCopied) {
        bCopied = false;
        nError = errno;
    }
    if (!bCopied) {
        ::unlinkat(nDir, sLeaf, 0);
    } else if (!syncFolder(nDir, sFolder)) {
        addNote(sNote, String("the folder ") + sFolder + " could not be synced after the copy " + sPath +
                           " was written (" + strerror(errno) + "): a save cut off may find no copy there");
    }
    errno = nError;
    return bCopied;
}

// Keeps the old bytes of a regular file (info from fstat) about to be
// written in place in a private copy: beside it where the folder allows
// one, else in the user's copy folder. False (sNote telling why) when no
// copy can be kept anywhere.
bool keepCopy(Place const& place, struct stat const& info, Bytes const& old, Copy& copy, String& sNote,
              FileReplace::NoteNow pNow)
{
    String const sInfix(COPY_INFIX);
    String const sPattern = place.sTarget + sInfix.left(sInfix.getLength() - 1);
    String sWhy;
    if (keepsWhatIsMade(place.nDir)) {
        sWhy = String("its folder keeps the files made in it, making ") + sPattern;
    } else {
        int nFd = makeUniqueFile(place.nDir, place.sName, place.sTarget, COPY_INFIX, 0600, copy.sLeaf, copy.sPath);
        char const* psDoing = nFd >= 0 ? "writing" : "making";
        if (nFd >= 0 && fillCopy(place.nDir, nFd, copy.sLeaf, folderOf(place.sTarget), copy.sPath, old, sNote)) {
            copy.nDir = ::dup(place.nDir);
            if (copy.nDir >= 0)
                return true;
            ::unlinkat(place.nDir, copy.sLeaf, 0);
        }
        // The copy's pattern, not the random name it was to have: the same
        // words at every save of the file.
        sWhy = reasonOf(errno) + ", " + psDoing + " " + sPattern;
    }
    String sFolder, sFolderWhy;
    int nDir = openCopyFolder(true, sFolder, sFolderWhy);
    if (nDir >= 0 && keepsWhatIsMade(nDir)) {
        sFolderWhy = String("it keeps the files made in it, making a copy in ") + sFolder;
        nDir = giveUp(nDir);
    } else if (nDir >= 0) {
        String const sKey = copyKey(place.sName, info);
        int nFd = makeUniqueFile(nDir, sKey, inFolder(sFolder, sKey), COPY_INFIX, 0600, copy.sLeaf, copy.sPath);
        String const sFolderPath = sFolder.getLength() > 1 && sFolder[sFolder.getLength() - 1] == '/'
                                       ? sFolder.left(sFolder.getLength() - 1)
                                       : sFolder;
        if (nFd >= 0 && fillCopy(nDir, nFd, copy.sLeaf, sFolderPath, copy.sPath, old, sNote)) {
            copy.nDir = nDir;
            copy.bInCopyFolder = true;
            return true;
        }
        sFolderWhy = reasonOf(errno) + ", making a copy in " + sFolder;
        close(nDir);
    }
    String sNotKept = place.sTarget + " is saved in place with no copy of the file saved before kept beside it (" +
                      sWhy + ")";
    if (copyBase().getLength() > 0)
        sNotKept += String(" nor in the user's own folder (") + sFolderWhy + ")";
    sNotKept += ": a save cut off there loses it";
    addNote(sNote, sNotKept);
    // Said before the file is touched: the save may not come back.
    if (pNow)
        pNow(sNotKept);
    return false;
}

// Removes the copy once it is no longer needed; a note says so where it
// cannot be.
void dropCopy(Copy& copy, String& sNote)
{
    if (!copy.isKept())
        return;
    if (!removeMade(copy.nDir, copy.sLeaf))
        addNote(sNote, copy.bInCopyFolder ? folderKeepsNote(copy.sPath, errno) : notRemovedNote(copy.sPath, errno));
    close(copy.nDir);
    copy.nDir = -1;
}

// Writes the bytes into the file itself, which stays the same file. A
// character device takes them as they are. A regular file is opened once
// and its old bytes read whole through that opening: where they cannot
// be, nothing is written. They are kept in a private copy (keepCopy) until
// the new ones are on the disk, then the file is truncated, written,
// synced and read back; when the new bytes do not reach it the old ones
// are put back.
bool writeInPlace(char const* psPath, Place const& place, struct stat const& old, void const* pData, int nSize,
                  String& sFailure, String& sNote, FileReplace::NoteNow pNow)
{
    String const& sTarget = place.sTarget;
    bool const bFile = S_ISREG(old.st_mode);
    int nFd = openInPlace(place, old, bFile);
    if (nFd < 0) {
        int nError = errno;
        String sReason = nError == ESTALE ? String("it changed while it was saved") : openReason(nError, sTarget);
        sFailure = failure(psPath, sTarget, sReason, "opening", sTarget) + stays(place);
        return false;
    }
    Bytes oldBytes;
    Copy copy;
    if (bFile) {
        if (!readWhole(nFd, oldBytes, sTarget)) {
            int const nError = errno;
            close(nFd);
            sFailure = failure(psPath, sTarget, reasonOf(nError), "reading", sTarget) +
                       "; it is not written without its old bytes to put back, and the file saved before stays";
            return false;
        }
        keepCopy(place, old, oldBytes, copy, sNote, pNow);
    }
    bool bWritten = (!bFile || ftruncate(nFd, 0) == 0) && writeAll(nFd, pData, (size_t)nSize);
    int nError = errno;
    // A device has no disk to sync (the system says so for /dev/null).
    if (bWritten && bFile && fsync(nFd) != 0) {
        bWritten = false;
        nError = errno;
    }
    bool const bReadBack = bWritten && (!bFile || readsBack(nFd, pData, nSize, sTarget));
    if (bReadBack) {
        close(nFd);
        dropCopy(copy, sNote);
        return true;
    }
    String sTail;
    if (bFile && ftruncate(nFd, 0) == 0 && lseek(nFd, 0, SEEK_SET) == 0 &&
        writeAll(nFd, oldBytes.data(), oldBytes.size()) && fsync(nFd) == 0) {
        dropCopy(copy, sNote);
        sTail = "; the file saved before stays";
    } else if (copy.isKept()) {
        sTail = String("; the file saved before is kept as ") + copy.sPath;
    }
    close(nFd);
    if (bWritten)
        sFailure = String("'") + sTarget + "' did not read back whole" + sTail;
    else
        sFailure = failure(psPath, sTarget, reasonOf(nError), "writing", sTarget) + sTail;
    return false;
}

// What a save by rename came to.
enum Renamed { SAVED, FAILED, REFUSED };

// Writes the bytes to the open new file sTemp (sLeaf in the place's
// folder), syncs and reads them back, then renames it over the target and
// syncs the folder. FAILED with sFailure when a step fails; REFUSED when
// the system refuses the rename itself for a reason isRefusal names (a
// file mounted in its place, say), for the file to be written in place.
// The temporary file is removed either way; where it cannot be, sNote
// says so.
Renamed renameOver(char const* psPath, Place const& place, int nFd, String const& sLeaf, String const& sTemp,
                   void const* pData, int nSize, String& sFailure, String& sNote)
{
    String const& sTarget = place.sTarget;
    auto dropTemp = [&] {
        if (!removeMade(place.nDir, sLeaf))
            addNote(sNote, notRemovedNote(sTemp, errno));
    };
    bool bWritten = writeAll(nFd, pData, (size_t)nSize);
    // A full disk may show only when the data reaches it.
    bWritten = bWritten && fsync(nFd) == 0;
    int nError = errno;
    // Read back through the file's own opening: its permissions may let
    // nobody read it by name.
    bool bReadBack = bWritten && readsBack(nFd, pData, nSize, sTemp);
    if (close(nFd) != 0 && bWritten) {
        bWritten = false;
        nError = errno;
    }
    if (!bWritten) {
        dropTemp();
        sFailure = failure(psPath, sTarget, reasonOf(nError), "writing", sTemp) + stays(place);
        return FAILED;
    }
    if (!bReadBack) {
        dropTemp();
        sFailure = String("'") + sTemp + "' did not read back whole; '" + sTarget + "' stays as it was";
        return FAILED;
    }
    if (::renameat(place.nDir, sLeaf, place.nDir, place.sName) != 0) {
        nError = errno;
        dropTemp();
        String sLinked = sTarget == psPath ? String() : ", where the link " + String(psPath) + " leads";
        sFailure = String("cannot replace '") + sTarget + "'" + sLinked + " (" + strerror(nError) + ")";
        return isRefusal(nError) ? REFUSED : FAILED;
    }
    // The rename itself reaches the disk with the folder.
    syncFolder(place.nDir);
    return SAVED;
}

// Makes the temporary file of a save by rename of the regular file of one
// name that fstatat described, where a rename keeps all its owner set on
// it: the file is opened once (no link followed) and its rights read
// through that opening; none of its other extended attributes or file
// flags would be lost. -1 when it cannot be made: errno 0 where the file
// is better written in place (it cannot be read, or the temporary file
// cannot be given its rights), else the reason the temporary file could
// not be made, sTemp naming it.
int makeRenamable(Place const& place, struct stat const& old, String& sLeaf, String& sTemp)
{
    struct stat info;
    int nOld = openRegular(place.nDir, place.sName, place.sTarget, info);
    errno = 0;
    if (nOld < 0)
        return -1;
    Rights rights;
    bool bKeeps = info.st_dev == old.st_dev && info.st_ino == old.st_ino && readRights(nOld, info, rights) &&
                  !hasOtherAttributes(nOld);
    unsigned const nFlags = bKeeps ? fileFlags(nOld) : 0;
    close(nOld);
    errno = 0;
    int nFd = bKeeps ? makeUniqueFile(place.nDir, place.sName, place.sTarget, TEMP_INFIX, 0600, sLeaf, sTemp) : -1;
    if (nFd < 0)
        return -1;
    // Flags the folder hands every new file count as given.
    if ((nFlags & ~fileFlags(nFd)) == 0 && giveRights(nFd, rights))
        return nFd;
    close(nFd);
    ::unlinkat(place.nDir, sLeaf, 0);
    errno = 0;
    return -1;
}

// ---- What a start finds of saves that were cut off.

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

// The names in the open folder that are "<file><infix>" and six letters
// or digits, in the order of their names.
std::vector<String> saveFilesIn(int nDir, String const& sFile, char const* psInfix)
{
    std::vector<String> names;
    int nList = nDir < 0 ? -1 : ::openat(nDir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* pFolder = nList >= 0 ? fdopendir(nList) : nullptr;
    if (!pFolder) {
        closeKeepingError(nList);
        return names;
    }
    while (struct dirent* pEntry = readdir(pFolder))
        if (isSaveFileName(pEntry->d_name, sFile, psInfix))
            names.push_back(String(pEntry->d_name));
    closedir(pFolder);
    std::sort(names.begin(), names.end(), [](String const& a, String const& b) { return strcmp(a, b) < 0; });
    return names;
}

// Whether a leftover of a save (info from fstatat or fstat) is one this
// process may take as its own: a regular file of the process's user.
// Another user's is named in lEvents and left as it is.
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

// Removes a file a cut-off save left in the open folder, a regular file
// of the process's user only; its line goes to lEvents.
void removeLeftover(int nDir, String const& sLeaf, String const& sPath, List<String>& lEvents)
{
    struct stat info;
    if (fstatat(nDir, sLeaf, &info, AT_SYMLINK_NOFOLLOW) != 0 || !isOwnLeftover(sPath, info, lEvents))
        return;
    if (removeMade(nDir, sLeaf))
        lEvents.addTail(String("Removed ") + sPath + ", left by a save that was cut off");
    else
        lEvents.addTail(String("WARNING: Could not remove ") + sPath + ": " + strerror(errno));
}

// Puts the bytes of the copy back into the target, a file that is not
// whole (kept aside first; left as it is where it cannot be) or missing;
// false, its line in lEvents, when they do not reach it.
bool putBack(Place const& place, String const& sCopy, Bytes const& bytes, FileReplace::KeepAside keepAside,
             List<String>& lEvents)
{
    String const& sTarget = place.sTarget;
    String sFailure;
    struct stat info;
    bool const bGone = !place.look(info);
    if (bGone) {
        // Gone since: a new file, as a save makes one.
        String sNote;
        FileReplace::replace(sTarget, bytes.data(), (int)bytes.size(), sFailure, sNote);
    } else if (!S_ISREG(info.st_mode)) {
        sFailure = "it is no longer a regular file";
    } else {
        // A cut file that cannot be kept (in a folder that takes no new
        // file) holds nothing whole the copy does not: the copy goes back
        // all the same.
        if (!keepAside(sTarget))
            lEvents.addTail(String("WARNING: Could not keep ") + sTarget + ", which a save cut off had left " +
                            "part-written, aside before the save kept in " + sCopy + " went back into it");
        int nFd = openInPlace(place, info, false);
        bool bWritten = nFd >= 0 && ftruncate(nFd, 0) == 0 && writeAll(nFd, bytes.data(), bytes.size()) &&
                        fsync(nFd) == 0;
        if (!bWritten)
            sFailure = openReason(errno, sTarget);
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
    int nDir;     // its folder (one of the two the start looks in)
    String sLeaf; // its name there
    String sPath;
    Bytes bytes;
    struct timespec changed;
    bool bWhole;
};

bool isNewer(struct timespec const& a, struct timespec const& b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Reads the copies of the given names in the open folder that this
// process may take (its user's, read whole) into kept; one it cannot read
// is named in lEvents and left.
void readCopies(int nDir, String const& sFolder, std::vector<String> const& names, FileReplace::WholeCheck isWhole,
                std::vector<Kept>& kept, List<String>& lEvents)
{
    for (String const& sLeaf : names) {
        String const sCopy = inFolder(sFolder, sLeaf);
        struct stat copy;
        if (fstatat(nDir, sLeaf, &copy, AT_SYMLINK_NOFOLLOW) != 0 || !isOwnLeftover(sCopy, copy, lEvents))
            continue;
        Kept one;
        one.nDir = nDir;
        one.sLeaf = sLeaf;
        one.sPath = sCopy;
        if (!readFileBytes(nDir, sLeaf, sCopy, one.bytes, copy)) {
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
}

} // namespace

int FileReplace::openFollowing(char const* psPath, int nFlags, mode_t nMode, String* psWhy)
{
    KEL_FUNC();
    String sWhy;
    int nFd = -1;
    Place place;
    String sRefused;
    bool const bWriting = (nFlags & O_ACCMODE) != O_RDONLY;
    if (!locate(psPath, place, sRefused)) {
        sWhy = chainReason(errno, sRefused);
    } else if (place.nDir < 0) {
        errno = place.nDirError;
        sWhy = reasonOf(errno);
    } else {
        // A truncation waits until the file is known to be one to write.
        nFd = openAt(place.nDir, place.sName, place.sTarget, nFlags & ~(O_TRUNC | O_NONBLOCK), nMode);
        struct stat info;
        char const* psKind = nullptr;
        if (nFd < 0) {
            int const nError = errno;
            // A named pipe, a socket or a folder is not opened, whatever
            // the system's reason; a file that is there but may not be
            // opened is told from a name the folder takes no file at.
            bool const bThere = nError != ELOOP && place.look(info);
            if (bThere)
                psKind = S_ISDIR(info.st_mode) ? "it is a folder" : foreignKind(info.st_mode);
            if (psKind)
                sWhy = psKind;
            else if (bThere && (nError == EACCES || nError == EPERM))
                sWhy = String(bWriting ? "this user may not write it (" : "this user may not read it (") +
                       strerror(nError) + ")";
            else
                sWhy = openReason(nError, place.sTarget);
            errno = psKind ? EINVAL : nError;
        } else if (fstat(nFd, &info) != 0) {
            sWhy = reasonOf(errno);
            nFd = giveUp(nFd);
        } else if (!S_ISREG(info.st_mode) && !S_ISCHR(info.st_mode)) {
            psKind = S_ISDIR(info.st_mode) ? "it is a folder" : foreignKind(info.st_mode);
            sWhy = psKind;
            close(nFd);
            nFd = -1;
            errno = EINVAL;
        } else if (bWriting && S_ISREG(info.st_mode) && !isTrusted(place.nDir, info)) {
            sWhy = OTHERS_FILE;
            close(nFd);
            nFd = -1;
            errno = EACCES;
        } else if ((nFlags & O_TRUNC) && S_ISREG(info.st_mode) && ftruncate(nFd, 0) != 0) {
            sWhy = reasonOf(errno);
            nFd = giveUp(nFd);
        } else if (!(nFlags & O_NONBLOCK)) {
            int const nNow = fcntl(nFd, F_GETFL);
            if (nNow >= 0)
                fcntl(nFd, F_SETFL, nNow & ~O_NONBLOCK);
        }
    }
    if (psWhy)
        *psWhy = nFd >= 0 ? String() : sWhy;
    return nFd;
}

int FileReplace::openFolder(char const* psPath, String* psWhy)
{
    KEL_FUNC();
    String sRefused;
    int nError = 0;
    int nFd = -1;
    int const nPath = openFolderPath(psPath, sRefused);
    if (nPath >= 0) {
        nFd = ::openat(nPath, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        nError = errno;
        close(nPath);
    } else {
        nError = errno;
    }
    if (psWhy)
        *psWhy = nFd >= 0 ? String() : chainReason(nError, sRefused);
    errno = nError;
    return nFd;
}

String FileReplace::makeFolders(char const* psBase, char const* psSubPath, String& sFailure)
{
    KEL_FUNC();
    return makeLevels(psBase, psSubPath, sFailure);
}

void FileReplace::setCopyFolder(char const* psBase, char const* psSubPath)
{
    KEL_FUNC();
    copyBase() = psBase ? psBase : "";
    copySubPath() = psSubPath ? psSubPath : "";
}

bool FileReplace::removeOpened(char const* psPath, int nFd)
{
    KEL_FUNC();
    Place place;
    String sRefused;
    struct stat opened, now;
    if (!locate(psPath, place, sRefused) || fstat(nFd, &opened) != 0 || !place.look(now))
        return false;
    if (!S_ISREG(now.st_mode) || now.st_dev != opened.st_dev || now.st_ino != opened.st_ino ||
        now.st_uid != geteuid()) {
        errno = EPERM;
        return false;
    }
    return ::unlinkat(place.nDir, place.sName, 0) == 0;
}

bool FileReplace::isOwnCopy(char const* psPath, std::vector<char> const& bytes)
{
    KEL_FUNC();
    Place place;
    String sRefused;
    if (!locate(psPath, place, sRefused))
        return false;
    struct stat info;
    Bytes kept;
    return readFileBytes(place.nDir, place.sName, place.sTarget, kept, info) && info.st_uid == geteuid() &&
           kept == bytes;
}

void FileReplace::setSeams(Seams const* pSeams)
{
    s_pSeams = pSeams;
}

FileReplace::Found FileReplace::read(char const* psPath, std::vector<char>& bytes, String& sTarget,
                                     String& sFailure)
{
    KEL_FUNC();
    bytes.clear();
    sFailure = String();
    Place place;
    String sRefused;
    bool const bChain = locate(psPath, place, sRefused);
    sTarget = place.sTarget;
    if (!bChain) {
        if (sRefused.getLength() == 0)
            return NO_FILE; // a chain with no end: the save names it
        sFailure = String("could not read ") + psPath + ": " + chainReason(errno, sRefused);
        return UNREADABLE;
    }
    struct stat info;
    if (!place.look(info)) {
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
    int const nFd = openRegular(place.nDir, place.sName, sTarget, info);
    bool const bRead = nFd >= 0 && readWhole(nFd, bytes, sTarget);
    int const nError = errno;
    if (nFd >= 0)
        close(nFd);
    if (bRead)
        return FOUND;
    if (nError == ENOENT || nError == EINVAL)
        return NO_FILE; // gone, or another kind of file put in its place
    sFailure = String("could not read ") + namedFile(psPath, sTarget) + ": " + openReason(nError, sTarget) +
               (nFd < 0 ? ", opening " : ", reading ") + sTarget + "; it stays as it was";
    return UNREADABLE;
}

bool FileReplace::replace(char const* psPath, void const* pData, int nSize, String& sFailure, String& sNote,
                          NoteNow pNow)
{
    KEL_FUNC();
    sFailure = String();
    sNote = String();
    Place place;
    String sRefused;
    if (!locate(psPath, place, sRefused)) {
        int nError = errno;
        // Nothing of a link not followed is looked at, where it leads
        // included.
        sFailure = failure(psPath, place.sTarget, chainReason(nError, sRefused), nullptr, String()) +
                   (sRefused.getLength() > 0 ? String() : stays(place));
        return false;
    }
    String const& sTarget = place.sTarget;
    struct stat old;
    if (!place.look(old)) {
        // No file yet: a new one, made as the system makes a file in that
        // folder.
        String sLeaf, sTemp;
        int nFd = -1;
        if (place.nDir < 0) {
            errno = place.nDirError;
            sTemp = sTarget + ".tmp";
        } else if (keepsWhatIsMade(place.nDir)) {
            // No temporary file where none could be removed: the new file
            // itself, made only where there is none.
            nFd = openAt(place.nDir, place.sName, sTarget, O_RDWR | O_CREAT | O_EXCL, 0666);
            sTemp = sTarget;
            if (nFd >= 0 && fstat(nFd, &old) == 0) {
                close(nFd);
                return writeInPlace(psPath, place, old, pData, nSize, sFailure, sNote, pNow);
            }
            nFd = giveUp(nFd);
        } else {
            nFd = makeUniqueFile(place.nDir, place.sName, sTarget, TEMP_INFIX, 0666, sLeaf, sTemp);
        }
        if (nFd < 0) {
            int nError = errno;
            sFailure = failure(psPath, sTarget, reasonOf(nError), "opening", sTemp) + stays(place);
            return false;
        }
        Renamed const renamed = renameOver(psPath, place, nFd, sLeaf, sTemp, pData, nSize, sFailure, sNote);
        if (renamed != REFUSED || !keepsWhatIsMade(place.nDir))
            return renamed == SAVED;
        // The folder takes new names but keeps them: the file is made
        // itself.
        return replace(psPath, pData, nSize, sFailure, sNote, pNow);
    }
    // Never opened: a pipe would block or feed its reader, and neither
    // kind is a place to keep a file.
    if (char const* psKind = foreignKind(old.st_mode)) {
        sFailure = failure(psPath, sTarget, foreignReason(psKind), nullptr, String());
        return false;
    }
    // A file the user may not write is not replaced either, nor another
    // user's in a shared sticky folder.
    bool bOthers = false;
    if (!mayWrite(place, &bOthers)) {
        int nError = errno;
        sFailure = failure(psPath, sTarget, bOthers ? String(OTHERS_FILE) : openReason(nError, sTarget), "opening",
                           sTarget) +
                   stays(place);
        return false;
    }
    // A rename keeps the file only where the new one is the old one in all
    // but its bytes: one name, the owner's rights given while the new file
    // is still private, and nothing else set on it. Where the system
    // refuses the temporary file or the rename (a read-only folder, a file
    // mounted in its place), or the folder keeps the files made in it, the
    // file is written in place as well; another reason (a full disk) fails
    // the save with the file as it was.
    if (S_ISREG(old.st_mode) && old.st_nlink == 1 && !keepsWhatIsMade(place.nDir)) {
        String sLeaf, sTemp;
        int nFd = makeRenamable(place, old, sLeaf, sTemp);
        int const nError = errno;
        if (nFd < 0 && nError != 0 && !isRefusal(nError)) {
            sFailure = failure(psPath, sTarget, reasonOf(nError), "opening", sTemp) + stays(place);
            return false;
        }
        if (nFd >= 0) {
            Renamed const renamed = renameOver(psPath, place, nFd, sLeaf, sTemp, pData, nSize, sFailure, sNote);
            if (renamed != REFUSED)
                return renamed == SAVED;
            sFailure = String();
        }
    }
    return writeInPlace(psPath, place, old, pData, nSize, sFailure, sNote, pNow);
}

bool FileReplace::copyAside(char const* psFrom, char const* psTo)
{
    KEL_FUNC();
    Place from, to;
    String sRefused;
    if (!locate(psFrom, from, sRefused))
        return false;
    // The new name's folder, the name itself not followed.
    to.sTarget = psTo;
    to.sName = nameOf(to.sTarget);
    to.nDir = openFolderPath(folderOf(to.sTarget), sRefused);
    to.nDirError = errno;
    // The bytes and the rights come through one opening of the file
    // itself: a file swapped in for it meanwhile hands over neither.
    struct stat info;
    int nFrom = openRegular(from.nDir, from.sName, from.sTarget, info);
    if (nFrom < 0)
        return false;
    Bytes bytes;
    Rights rights;
    bool bOk = readWhole(nFrom, bytes, from.sTarget);
    int nError = errno;
    bool const bRights = bOk && readRights(nFrom, info, rights);
    close(nFrom);
    if (!bOk) {
        errno = nError;
        return false;
    }
    // The name asked for itself: a link there, whoever made it and
    // wherever it leads, is a name taken.
    struct stat taken;
    if (to.nDir >= 0 && fstatat(to.nDir, to.sName, &taken, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    int nTo = to.nDir < 0 ? -1 : ::openat(to.nDir, to.sName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (nTo < 0) {
        if (to.nDir < 0)
            errno = to.nDirError;
        return false;
    }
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
        ::unlinkat(to.nDir, to.sName, 0);
    errno = nError;
    return bOk;
}

void FileReplace::recover(char const* psPath, WholeCheck isWhole, KeepAside keepAside, List<String>& lEvents)
{
    KEL_FUNC();
    Place place;
    String sRefused;
    if (!locate(psPath, place, sRefused) || place.nDir < 0)
        return;
    String const sFolder = folderOf(place.sTarget);
    // Nothing is ever made beside a device a save writes into, nor beside
    // a link that is not followed.
    struct stat info;
    bool const bThere = place.look(info);
    if (bThere && !S_ISREG(info.st_mode))
        return;
    for (String const& sLeaf : saveFilesIn(place.nDir, place.sName, TEMP_INFIX))
        removeLeftover(place.nDir, sLeaf, inFolder(sFolder, sLeaf), lEvents);
    // The copies this process may take, beside the file and, for the file
    // that is there, in the user's copy folder: its user's, read whole.
    // One it cannot read is left.
    std::vector<Kept> kept;
    readCopies(place.nDir, sFolder, saveFilesIn(place.nDir, place.sName, COPY_INFIX), isWhole, kept, lEvents);
    String sCopies, sWhy;
    int const nCopies = bThere ? openCopyFolder(false, sCopies, sWhy) : -1;
    if (nCopies >= 0)
        readCopies(nCopies, sCopies, saveFilesIn(nCopies, copyKey(place.sName, info), COPY_INFIX), isWhole, kept,
                   lEvents);
    if (!kept.empty()) {
        // The file is whole when the save that wrote it in place finished
        // and only the copy's removal was cut off; a copy that is not whole
        // was cut off while it was made, before the file was touched. Of
        // whole copies the newest holds the last save.
        Bytes bytes;
        struct stat now;
        bool const bRead = readFileBytes(place.nDir, place.sName, place.sTarget, bytes, now);
        int const nReadError = errno;
        bool bWhole = bRead && isWhole(bytes.data(), (int)bytes.size());
        if (!bRead && nReadError != ENOENT) {
            // A file that cannot be read may well be whole: nothing is put
            // over it, and its copies stay for a start that can read it.
            for (Kept const& one : kept)
                lEvents.addTail(String("WARNING: Left ") + one.sPath + " as it is: " + place.sTarget +
                                ", the file it copies, cannot be read (" + strerror(nReadError) + ")");
            kept.clear();
        } else if (!bWhole) {
            Kept const* pNewest = nullptr;
            for (Kept const& one : kept)
                if (one.bWhole && (!pNewest || isNewer(one.changed, pNewest->changed)))
                    pNewest = &one;
            bWhole = pNewest && putBack(place, pNewest->sPath, pNewest->bytes, keepAside, lEvents);
        }
        for (Kept const& one : kept) {
            if (bWhole)
                removeLeftover(one.nDir, one.sLeaf, one.sPath, lEvents);
            else
                lEvents.addTail(String("WARNING: Left ") + one.sPath + " as it is: " + place.sTarget +
                                ", the file it copies, is not whole");
        }
    }
    if (nCopies >= 0)
        close(nCopies);
}

} // namespace KEL
