// KEL::FileReplace, its paths: every path followed one level at a time,
// each level opened from the one above it, with the rule for links and
// files in shared folders, the rule for one owner's hand and another's,
// and the rule for the folders a process keeps its own files in; the
// words for why a path leads nowhere.
#include "kel/filereplace_parts.h"

#include "kel/callstack.h"

#include <ctype.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <pwd.h>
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

using namespace filereplace;

namespace filereplace {

// The links of a chain followed at most, as many as the system's own
// lookup of a path follows.
int const MAX_LINK_HOPS = 40;

String folderOf(String const& sPath)
{
    int nSlash = sPath.findLast('/');
    if (nSlash < 0)
        return String(".");
    if (nSlash == 0)
        return String("/");
    return sPath.left(nSlash);
}

String nameOf(String const& sPath)
{
    int nSlash = sPath.findLast('/');
    return nSlash >= 0 ? sPath.substring(nSlash + 1) : sPath;
}

String inFolder(String const& sFolder, String const& sName)
{
    if (sFolder.getLength() > 0 && sFolder[sFolder.getLength() - 1] == '/')
        return sFolder + sName;
    return sFolder + "/" + sName;
}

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

int giveUp(int nFd)
{
    closeKeepingError(nFd);
    return -1;
}

// ---- The rule for one owner's hand and another's.

// The words of the rule of isTrusted for a link not followed.
String linkRefused(String const& sLink)
{
    return String("the link ") + sLink +
           " stands in a sticky folder that others may write, and neither this user nor the folder's owner made "
           "it, so it is not followed";
}

// Whose thing the owner is, in words.
String whose(uid_t nOwner)
{
    return nOwner == 0 ? String("root's") : String("user ") + String::format("%u", (unsigned)nOwner) + "'s";
}

bool isSteered(Hand const& hand)
{
    return hand.bSet && hand.nOwner != 0 && hand.nOwner != geteuid();
}

// The words of a step the rule refuses: the folder or link that put the
// walk in its owner's hand, and where it leads.
String handRefused(Hand const& hand, String const& sTo, uid_t nOwner)
{
    return String(hand.bByLink ? "the link " : "the folder ") + hand.sBy + " is " + whose(hand.nOwner) +
           " and leads to " + sTo + ", which is " + whose(nOwner) + ", so it is not followed";
}

bool stepInto(Hand& hand, struct stat const& info, String const& sPath, bool bByName, String& sRefused)
{
    bool const bLink = S_ISLNK(info.st_mode);
    if (!isSteered(hand) || info.st_uid == hand.nOwner ||
        // The process's own folder, or its own file or link of one name,
        // that stands by its name in a folder of the hand's: the process
        // made it there, for the hand can bring none of its in (it may
        // rename only within its own folders, and a file with a second
        // name may be one linked in from elsewhere).
        (info.st_uid == geteuid() && bByName && !hand.bAway &&
         (S_ISDIR(info.st_mode) || info.st_nlink == 1))) {
        // The words name the hand's last link, or its first folder.
        if (!hand.bSet || info.st_uid != hand.nOwner || bLink) {
            hand.bByLink = bLink;
            hand.sBy = sPath;
        }
        hand.nOwner = info.st_uid;
        hand.bSet = true;
        hand.bAway = false;
        return true;
    }
    // Root's folders on the way (the top levels an absolute link names,
    // those ".." climbs to), and root's links among them, are passed in
    // the hand they were reached in: the walk must come back into the
    // hand's own before anything is done there.
    if (info.st_uid == 0 && (S_ISDIR(info.st_mode) || (bLink && hand.bAway))) {
        hand.bAway = true;
        return true;
    }
    sRefused = handRefused(hand, sPath, info.st_uid);
    errno = EACCES;
    return false;
}

bool isAwayRefused(Hand const& hand, int nDir, String const& sFolder, String& sRefused)
{
    if (!isSteered(hand) || !hand.bAway)
        return false;
    struct stat folder;
    sRefused = handRefused(hand, sFolder, fstat(nDir, &folder) == 0 ? folder.st_uid : 0);
    errno = EACCES;
    return true;
}

// ---- The rule for the folders a process keeps its own files in.

// Whether the group is the process's user's own private group: the user
// is its one member (none other has it as the primary group, none other
// is listed in it), as Debian's OpenSSH asks of a group-writable folder.
// False where the group or the user cannot be looked up.
bool isOwnPrivateGroup(gid_t nGroup)
{
    struct passwd const* pUser = getpwuid(geteuid());
    if (!pUser)
        return false;
    std::string const sUser = pUser->pw_name;
    uid_t const nUser = pUser->pw_uid;
    bool bMember = pUser->pw_gid == nGroup;
    struct group const* pGroup = getgrgid(nGroup);
    if (!pGroup)
        return false;
    for (char* const* p = pGroup->gr_mem; p && *p; ++p) {
        if (sUser != *p)
            return false;
        bMember = true;
    }
    if (!bMember)
        return false;
    bool bOthers = false;
    setpwent();
    while (struct passwd const* pEntry = getpwent())
        if (pEntry->pw_gid == nGroup && pEntry->pw_uid != nUser)
            bOthers = true;
    endpwent();
    return !bOthers;
}

// The rule for the folders a process keeps its own files in: for an
// ordinary user's process, a folder that belongs to another user who is
// not root, or that others may write without the sticky bit (all others,
// or a group with another member than the user), is held by others (they
// may put what they like in it, or move it away); the words of why go to
// sWhy. A process running as root takes any folder (a user's home mounted
// for it, say), as the system lets it. False, with errno, when the open
// folder cannot be looked at.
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
    if ((folder.st_mode & S_IWGRP) && !(folder.st_mode & S_ISVTX) && !isOwnPrivateGroup(folder.st_gid)) {
        struct group const* pGroup = getgrgid(folder.st_gid);
        String const sGroup = pGroup ? String(pGroup->gr_name) : String::format("%u", (unsigned)folder.st_gid);
        sWhy = String("the group ") + sGroup +
               ", which is not this user's own private group, may write the folder " + sFolder +
               " and it is not sticky, so nothing of this user's is kept below it";
        return true;
    }
    return false;
}

int openFolderPath(char const* psPath, String& sRefused, int nFrom, String* psHeld, Hand* pHand)
{
    sRefused = String();
    Hand own;
    Hand& hand = pHand ? *pHand : own;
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
    // The step into the folder open now, by its name or not (the top, a
    // level ".." climbs to): false where the rule of the hand refuses it.
    auto step = [&](std::string sFolder, bool bByName) {
        if (sFolder.size() > 1 && sFolder.back() == '/')
            sFolder.pop_back();
        struct stat folder;
        if (fstat(nFd, &folder) != 0)
            return false;
        return stepInto(hand, folder, String(sFolder.empty() ? "." : sFolder.c_str()), bByName, sRefused);
    };
    // A relative path goes on in the hand of the folder it starts from.
    if ((psPath[0] == '/' || !hand.bSet) && !step(psPath[0] == '/' ? "/" : "", false))
        return giveUp(nFd);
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
            String const sLinkPath((sAt + sPart).c_str());
            if (!isTrusted(nFd, info)) {
                sRefused = linkRefused(sLinkPath);
                errno = EACCES;
                return giveUp(nFd);
            }
            if (!stepInto(hand, info, sLinkPath, true, sRefused))
                return giveUp(nFd);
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
                if (!step("/", false) || held("/"))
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
        if (!step(sAt, sPart != "..") || held(sAt))
            return giveUp(nFd);
    }
    // A folder asked for on its own is one where something is done.
    if (!pHand && isAwayRefused(hand, nFd, String(psPath), sRefused))
        return giveUp(nFd);
    return nFd;
}

bool locate(char const* psPath, Place& place, String& sRefused)
{
    place.reset();
    place.sTarget = psPath;
    sRefused = String();
    // The walk goes on from the folder of each link in the chain, in the
    // hand of the link's owner.
    Hand hand;
    int nFrom = AT_FDCWD;
    String sFolder = folderOf(place.sTarget);
    for (int nHops = 0;; ++nHops) {
        place.reset();
        place.sName = nameOf(place.sTarget);
        String sFolderRefused;
        place.nDir = openFolderPath(sFolder, sFolderRefused, nFrom, nullptr, &hand);
        if (nFrom != AT_FDCWD)
            closeKeepingError(nFrom);
        nFrom = AT_FDCWD;
        if (place.nDir < 0) {
            place.nDirError = errno;
            if (sFolderRefused.getLength() == 0)
                return true;
            sRefused = sFolderRefused;
            errno = EACCES;
            break;
        }
        struct stat info;
        if (!place.look(info)) {
            // A file made there is made in that folder.
            if (errno == ENOENT && isAwayRefused(hand, place.nDir, folderOf(place.sTarget), sRefused))
                break;
            return true;
        }
        if (!S_ISLNK(info.st_mode)) {
            if (!stepInto(hand, info, place.sTarget, true, sRefused))
                break;
            return true;
        }
        if (nHops == MAX_LINK_HOPS) {
            errno = ELOOP;
            break;
        }
        if (!isTrusted(place.nDir, info)) {
            sRefused = linkRefused(place.sTarget);
            errno = EACCES;
            break;
        }
        if (!stepInto(hand, info, place.sTarget, true, sRefused))
            break;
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
        bool const bAbsolute = nLength > 0 && acLink[0] == '/';
        place.sTarget = bAbsolute || nSlash < 0 ? sLink : place.sTarget.left(nSlash + 1) + sLink;
        // A relative link is read against its own folder, open now.
        sFolder = folderOf(sLink);
        if (!bAbsolute) {
            nFrom = ::dup(place.nDir);
            if (nFrom < 0)
                break;
        }
    }
    int const nError = errno;
    if (nFrom != AT_FDCWD)
        close(nFrom);
    place.reset();
    place.nDirError = nError;
    place.sTarget = psPath;
    place.sName = nameOf(place.sTarget);
    errno = nError;
    return false;
}

// ---- Words.

String namedFile(char const* psPath, String const& sTarget)
{
    if (sTarget == psPath)
        return String(psPath);
    return String(psPath) + " (a link to " + sTarget + ")";
}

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

String openReason(int nError, String const& sFile)
{
    if (nError == ELOOP)
        return sFile + " is a symbolic link put in place of the file";
    return reasonOf(nError);
}

String chainReason(int nError, String const& sRefused)
{
    if (sRefused.getLength() == 0)
        return reasonOf(nError);
    return sRefused;
}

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

int openAt(int nDir, String const& sName, String const& sFile, int nFlags, mode_t nMode)
{
    if (nDir < 0) {
        errno = EBADF;
        return -1;
    }
    int nFd = ::openat(nDir, sName, nFlags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, nMode);
    if (nFd >= 0 && g_pSeams && g_pSeams->pAfterOpen)
        g_pSeams->pAfterOpen(sFile);
    return nFd;
}

String folderReason(String const& sFolder, String const& sRefused, String const& sHeld, int nError)
{
    if (sRefused.getLength() > 0)
        return sRefused;
    if (sHeld.getLength() > 0)
        return sHeld;
    return String("could not open the folder ") + sFolder + ": " + reasonOf(nError);
}

bool makeBaseLevels(String const& sFolder, String& sWhy, char const* psAbove)
{
    if (sFolder.getLength() >= PATH_MAX) {
        if (psAbove)
            return true; // named by the folder's opening
        sWhy = String("could not make the folder ") + sFolder + ": " + reasonOf(ENAMETOOLONG);
        return false;
    }
    std::vector<std::string> const parts = partsOf(sFolder);
    size_t const nKept = psAbove ? partsOf(psAbove).size() : 0;
    String sAt(sFolder.getLength() > 0 && sFolder[0] == '/' ? "/" : ".");
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string const& sPart = parts[i];
        String const sLevel = inFolder(sAt, String(sPart.c_str()));
        if (i < nKept) {
            sAt = sLevel;
            continue;
        }
        // The folder it is made in is opened first, each level of the way
        // under the rules: nothing is made where they refuse one.
        String sRefused, sHeld;
        int nDir = openFolderPath(sAt, sRefused, AT_FDCWD, &sHeld);
        bool const bMade = nDir >= 0 && (::mkdirat(nDir, sPart.c_str(), 0700) == 0 || errno == EEXIST);
        closeKeepingError(nDir);
        bool const bRefused = sRefused.getLength() > 0 || sHeld.getLength() > 0;
        if (!bMade && (bRefused || !psAbove)) {
            sWhy = bRefused ? folderReason(sAt, sRefused, sHeld, errno)
                            : String("could not make the folder ") + sFolder + ": " + reasonOf(errno);
            return false;
        }
        if (!bMade)
            return true; // named by the folder's opening
        sAt = sLevel;
    }
    return true;
}

String makeLevels(char const* psBase, char const* psSubPath, String& sFailure, int* pnDir)
{
    if (pnDir)
        *pnDir = -1;
    sFailure = String();
    String sRefused, sHeld;
    Hand hand;
    // The system takes no longer path: what is kept there could not be
    // named to it.
    int nDir = strlen(psBase) >= PATH_MAX ? -1 : openFolderPath(psBase, sRefused, AT_FDCWD, &sHeld, &hand);
    if (nDir >= 0 && isAwayRefused(hand, nDir, String(psBase), sRefused))
        nDir = giveUp(nDir);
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
        } else if (S_ISLNK(info.st_mode) && !stepInto(hand, info, sLevel, true, sFailure)) {
            // Named by the rule of the hand.
        } else if (S_ISLNK(info.st_mode)) {
            char acLink[PATH_MAX];
            ssize_t const nLength = readlinkat(nDir, sPart.c_str(), acLink, sizeof acLink - 1);
            if (nLength > 0) {
                acLink[nLength] = 0;
                nNext = openFolderPath(acLink, sRefused, nDir, &sHeld, &hand);
            }
            // Where the link leads is where the next level is made.
            if (nNext >= 0 && isAwayRefused(hand, nNext, acLink[0] == '/' ? String(acLink) : sAt + acLink, sRefused))
                nNext = giveUp(nNext);
            if (nNext < 0)
                sFailure = sRefused.getLength() > 0 ? sRefused
                           : sHeld.getLength() > 0  ? sHeld
                                                    : sLevel + " is a link that leads to no folder (" +
                                                          reasonOf(nLength > 0 ? errno : ENOENT) + ")";
        } else if (!S_ISDIR(info.st_mode)) {
            sFailure = sLevel + " is not a folder";
        } else {
            nNext = ::openat(nDir, sPart.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            struct stat folder;
            if (nNext < 0) {
                sFailure = String("could not open the folder ") + sLevel + ": " + openReason(errno, sLevel);
            } else if (fstat(nNext, &folder) != 0) {
                sFailure = String("could not look at the folder ") + sLevel + ": " + strerror(errno);
                nNext = giveUp(nNext);
            } else if (!stepInto(hand, folder, sLevel, true, sFailure) || isHeldByOthers(nNext, sLevel, sFailure)) {
                nNext = giveUp(nNext);
            }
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

} // namespace filereplace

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

String FileReplace::makeFolders(char const* psBase, char const* psSubPath, String& sFailure, char const* psAbove)
{
    KEL_FUNC();
    if (psAbove && !makeBaseLevels(psBase, sFailure, psAbove))
        return String();
    return makeLevels(psBase, psSubPath, sFailure);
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

} // namespace KEL
