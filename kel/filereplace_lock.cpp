// KEL::FileReplace, its locks: an advisory lock on an open file, counted
// as another copy's only where a process of this user holds it, and a
// lock file of this user's alone that no other user may open, made fresh
// where the one at its name is not.
#include "kel/filereplace_parts.h"

#include "kel/callstack.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace KEL {

using namespace filereplace;

namespace {

// Who the system says holds the lock on a file.
enum Holder {
    THIS_USER, // a process of this user that has the file open
    OTHER,     // a process of another user (nOther)
    UNTOLD     // the system tells of no holder it lets this process see
};

// The whole of a file of the system's (/proc), through one opening;
// empty when it cannot be read.
std::string readSystemFile(String const& sPath)
{
    int const nFd = FileReplace::openFollowing(sPath, O_RDONLY, 0);
    if (nFd < 0)
        return std::string();
    Bytes bytes;
    bool const bRead = readWhole(nFd, bytes, sPath);
    close(nFd);
    return bRead ? std::string(bytes.begin(), bytes.end()) : std::string();
}

// The effective user of the process, as its status tells it; false where
// it cannot be read.
bool processUser(long nPid, uid_t& nUser)
{
    std::string const sStatus = readSystemFile(String::format("/proc/%ld/status", nPid));
    size_t const nAt = sStatus.find("\nUid:");
    if (nAt == std::string::npos)
        return false;
    // "Uid:" then the real, effective, saved and file system users.
    char const* psReal = sStatus.c_str() + nAt + 5;
    char* psEffective = nullptr;
    (void)strtoul(psReal, &psEffective, 10);
    char* psEnd = nullptr;
    unsigned long const nEffective = strtoul(psEffective, &psEnd, 10);
    if (psEffective == psReal || psEnd == psEffective)
        return false;
    nUser = (uid_t)nEffective;
    return true;
}

// Whether the process has the file (info) open, as its table of
// descriptors shows it (only a process of this user's lets it be read).
bool hasOpen(long nPid, struct stat const& info)
{
    int const nFolder = FileReplace::openFolder(String::format("/proc/%ld/fd", nPid));
    if (nFolder < 0)
        return false;
    DIR* pDir = fdopendir(nFolder);
    if (!pDir) {
        close(nFolder);
        return false;
    }
    bool bOpen = false;
    while (dirent* pEntry = readdir(pDir)) {
        struct stat opened;
        if (pEntry->d_name[0] != '.' && fstatat(dirfd(pDir), pEntry->d_name, &opened, 0) == 0 &&
            opened.st_dev == info.st_dev && opened.st_ino == info.st_ino) {
            bOpen = true;
            break;
        }
    }
    closedir(pDir);
    return bOpen;
}

// Who holds the advisory lock on the open file, from the system's table
// of locks: the holder of a lock on the file's inode counts as this
// user's only where that process runs as this user and has the file open
// (so no lock on another file of the same number is taken for it), and as
// another user's where the device is the file's too.
Holder holderOf(int nFd, uid_t& nOther)
{
    struct stat info;
    if (fstat(nFd, &info) != 0)
        return UNTOLD;
    std::string const sLocks = readSystemFile("/proc/locks");
    Holder holder = UNTOLD;
    size_t nStart = 0;
    while (nStart < sLocks.size()) {
        size_t nEnd = sLocks.find('\n', nStart);
        if (nEnd == std::string::npos)
            nEnd = sLocks.size();
        // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; a waiter's
        // line has "->" after the number.
        std::vector<std::string> words;
        std::string sWord;
        for (size_t i = nStart; i <= nEnd; ++i) {
            if (i == nEnd || sLocks[i] == ' ' || sLocks[i] == '\t') {
                if (!sWord.empty())
                    words.push_back(sWord);
                sWord.clear();
            } else {
                sWord += sLocks[i];
            }
        }
        nStart = nEnd + 1;
        if (words.size() < 6 || words[1] != "FLOCK")
            continue;
        long const nPid = strtol(words[4].c_str(), nullptr, 10);
        std::string const& sFile = words[5];
        size_t const nFirst = sFile.find(':');
        size_t const nLast = sFile.rfind(':');
        if (nPid <= 0 || nFirst == std::string::npos || nFirst == nLast ||
            strtoull(sFile.c_str() + nLast + 1, nullptr, 10) != (unsigned long long)info.st_ino)
            continue;
        unsigned const nMajor = (unsigned)strtoul(sFile.substr(0, nFirst).c_str(), nullptr, 16);
        unsigned const nMinor = (unsigned)strtoul(sFile.substr(nFirst + 1, nLast - nFirst - 1).c_str(), nullptr, 16);
        uid_t nUser = 0;
        if (!processUser(nPid, nUser))
            continue;
        if (nUser == geteuid()) {
            if (hasOpen(nPid, info))
                return THIS_USER;
        } else if (makedev(nMajor, nMinor) == info.st_dev) {
            holder = OTHER;
            nOther = nUser;
        }
    }
    return holder;
}

// The folder's flags (chattr's): a folder that keeps what is made in it
// (append-only) or takes nothing new (immutable) gets no temporary file.
bool takesNewFiles(int nDir)
{
    int const nFd = ::openat(nDir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nFd < 0)
        return false;
    int nFlags = 0;
    bool const bKnown = ioctl(nFd, FS_IOC_GETFLAGS, &nFlags) == 0;
    close(nFd);
    return !bKnown || !(nFlags & (FS_APPEND_FL | FS_IMMUTABLE_FL));
}

// Puts a new file of this user's, private, in the place of the lock file
// (one that others may open, info): made beside it under a name no other
// file has and swapped with it, so that only the file looked at is put
// aside (and removed); where another copy of the game has put its own new
// file there first, that one is put back. False, with nothing left, where
// the folder does not allow it.
bool putFreshFile(Place const& place, struct stat const& old)
{
    if (!takesNewFiles(place.nDir))
        return false;
    String sLeaf, sPath;
    int const nFd = makeUniqueFile(place.nDir, place.sName, place.sTarget, TEMP_INFIX, 0600, sLeaf, sPath);
    if (nFd < 0)
        return false;
    makePrivate(nFd);
    close(nFd);
    bool bPut = false;
    if (::renameat2(place.nDir, sLeaf, place.nDir, place.sName, RENAME_EXCHANGE) == 0) {
        struct stat aside;
        bPut = true;
        if (fstatat(place.nDir, sLeaf, &aside, AT_SYMLINK_NOFOLLOW) != 0 || aside.st_dev != old.st_dev ||
            aside.st_ino != old.st_ino)
            (void)::renameat2(place.nDir, sLeaf, place.nDir, place.sName, RENAME_EXCHANGE);
    } else if (errno == EINVAL || errno == ENOSYS) {
        // A file system that swaps no names: the new file goes over
        // whatever is there.
        bPut = ::renameat(place.nDir, sLeaf, place.nDir, place.sName) == 0;
    }
    (void)::unlinkat(place.nDir, sLeaf, 0);
    return bPut;
}

// The words for what stands at the lock file's name where it is no
// regular file.
String kindOf(mode_t nMode)
{
    if (S_ISDIR(nMode))
        return "it is a folder";
    if (S_ISCHR(nMode))
        return "it is a character device";
    if (S_ISLNK(nMode))
        return "it is a symbolic link";
    return foreignKind(nMode);
}

} // namespace

FileReplace::Lock FileReplace::lockOpened(int nFd, bool bPrivate, String* psWhy)
{
    KEL_FUNC();
    while (flock(nFd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK) {
            if (psWhy)
                *psWhy = strerror(errno);
            return LOCK_NONE;
        }
        uid_t nOther = 0;
        Holder const holder = holderOf(nFd, nOther);
        if (holder == THIS_USER || (holder == UNTOLD && bPrivate))
            return LOCK_THIS_USERS;
        if (psWhy)
            *psWhy = holder == OTHER ? String::format("another user's process holds a lock on it (user %u)",
                                                      (unsigned)nOther)
                                     : String("a process whose user the system does not tell holds a lock on it");
        return LOCK_NONE;
    }
    return LOCK_TAKEN;
}

FileReplace::Lock FileReplace::lockPrivately(char const* psPath, bool bMake, String* psWhy)
{
    KEL_FUNC();
    String sWhy = "its name keeps leading to another file";
    Lock lock = LOCK_NONE;
    for (int nTry = 0; nTry < 10; ++nTry) {
        Place place;
        String sRefused;
        struct stat info;
        if (!locate(psPath, place, sRefused)) {
            sWhy = chainReason(errno, sRefused);
            break;
        }
        if (place.nDir < 0) {
            sWhy = reasonOf(place.nDirError);
            break;
        }
        if (!place.look(info)) {
            if (errno != ENOENT || !bMake) {
                sWhy = errno == ENOENT ? String("there is none") : reasonOf(errno);
                break;
            }
            // Made as this user's alone; another copy's making it first
            // is looked at again.
            int const nMade = openAt(place.nDir, place.sName, place.sTarget, O_RDWR | O_CREAT | O_EXCL, 0600);
            if (nMade < 0 && errno == EEXIST)
                continue;
            if (nMade < 0) {
                sWhy = String("it cannot be made (") + reasonOf(errno) + ")";
                break;
            }
            makePrivate(nMade);
            close(nMade);
            continue;
        }
        if (S_ISLNK(info.st_mode))
            continue; // a link put there since the chain was followed
        if (!S_ISREG(info.st_mode)) {
            sWhy = kindOf(info.st_mode);
            break;
        }
        if (info.st_uid != geteuid()) {
            sWhy = String::format("it is another user's (user %u)", (unsigned)info.st_uid);
            break;
        }
        // Open for writing where it may be (a lock over a network takes
        // only such a file), else for reading.
        int nFd = openAt(place.nDir, place.sName, place.sTarget, O_RDWR);
        if (nFd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
            nFd = openAt(place.nDir, place.sName, place.sTarget, O_RDONLY);
        struct stat opened;
        if (nFd < 0) {
            sWhy = String("this user may not open it (") + reasonOf(errno) + ")";
            break;
        }
        if (fstat(nFd, &opened) != 0 || opened.st_dev != info.st_dev || opened.st_ino != info.st_ino) {
            close(nFd);
            continue;
        }
        bool const bPrivate = (opened.st_mode & 077) == 0;
        lock = lockOpened(nFd, bPrivate, &sWhy);
        if (lock == LOCK_THIS_USERS) {
            close(nFd);
            break;
        }
        if (!bPrivate && bMake) {
            // Others may open it, so another user may hold a lock on it
            // now or later: a new file of this user's alone takes its
            // place. The old one stays locked where this process holds
            // it, so a copy that opened it before the change stays out.
            if (putFreshFile(place, opened)) {
                if (lock != LOCK_TAKEN)
                    close(nFd); // else kept open (and locked) for the life of the process
                lock = LOCK_NONE;
                continue;
            }
            // A folder that takes no new file: the file itself is made
            // private, and where this process holds its lock already no
            // opening made before can take it.
            // Where it cannot be, it is left as it was: the lock held
            // counts all the same.
            (void)fchmod(nFd, opened.st_mode & 0700);
        }
        if (lock != LOCK_TAKEN) {
            close(nFd);
            break;
        }
        // The name must still lead to the file locked, else another copy
        // may lock the file now there.
        struct stat now;
        place.reset();
        if (!locate(psPath, place, sRefused) || !place.look(now) || now.st_dev != opened.st_dev ||
            now.st_ino != opened.st_ino) {
            close(nFd);
            lock = LOCK_NONE;
            continue;
        }
        return LOCK_TAKEN; // kept open (and locked) for the life of the process
    }
    if (psWhy)
        *psWhy = lock == LOCK_THIS_USERS ? String() : sWhy;
    return lock == LOCK_THIS_USERS ? LOCK_THIS_USERS : LOCK_NONE;
}

String FileReplace::linkEnd(char const* psPath, bool* pbFileOrNone)
{
    KEL_FUNC();
    Place place;
    String sRefused;
    struct stat info;
    bool const bFound = locate(psPath, place, sRefused);
    if (pbFileOrNone)
        *pbFileOrNone = bFound && (place.look(info) ? S_ISREG(info.st_mode) : errno == ENOENT);
    return bFound ? place.sTarget : String(psPath);
}

} // namespace KEL
