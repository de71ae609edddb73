// KEL::FileReplace, its kept copies: what a start finds of saves that
// were cut off (temporary files removed, a copy put back over a file that
// is not whole), and a copy of a file kept aside under a new name.
#include "kel/filereplace_parts.h"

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

using namespace filereplace;

namespace filereplace {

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

// A copy kept of a save written in place, as the start finds it.
struct Kept {
    int nDir;     // its folder (one of the two the start looks in)
    String sLeaf; // its name there
    String sPath;
    Bytes bytes;
    struct timespec changed;
    bool bWhole;
    bool bOlder; // marked as older than a save written after it
};

// The time in words, in the local time zone: "Sun 13 Sep 2020 12:26:40
// UTC", whatever language the process runs in.
String timeInWords(time_t nTime)
{
    static char const* const aDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static char const* const aMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    tzset();
    struct tm when;
    if (!localtime_r(&nTime, &when))
        return String::format("%lld seconds after 1970 began", (long long)nTime);
    char acZone[64];
    if (strftime(acZone, sizeof acZone, "%Z", &when) == 0)
        acZone[0] = 0;
    return String::format("%s %d %s %d %02d:%02d:%02d", aDays[when.tm_wday % 7], when.tm_mday,
                          aMonths[when.tm_mon % 12], when.tm_year + 1900, when.tm_hour, when.tm_min, when.tm_sec) +
           (acZone[0] ? String(" ") + acZone : String());
}

// Puts the bytes of the copy back into the target, a file that is not
// whole (kept aside first; left as it is where it cannot be) or missing;
// false, its line in lEvents, when they do not reach it. A copy marked as
// older is said as such, in lEvents and lSay.
bool putBack(Place const& place, Kept const& copy, FileReplace::KeepAside keepAside, List<String>& lEvents,
             List<String>& lSay)
{
    String const& sTarget = place.sTarget;
    String const& sCopy = copy.sPath;
    Bytes const& bytes = copy.bytes;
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
    String const sState = bGone ? ", which was gone" : ", which a save cut off had left part-written";
    if (!copy.bOlder) {
        lEvents.addTail(String("Put the save kept in ") + sCopy + " back into " + sTarget + sState);
        return true;
    }
    // No copy of the save that was cut off is there: what was saved after
    // the older one is lost, and the player hears of it.
    String const sOlder = String(" the older save kept in ") + sCopy + " on " + timeInWords(copy.changed.tv_sec) +
                          " back into " + sTarget + sState +
                          (bGone ? ": it is older than what was saved after it, which is lost"
                                 : ": it is older than the save that was cut off, and what was saved after it is "
                                   "lost");
    lEvents.addTail(String("WARNING: Put") + sOlder);
    lSay.addTail(String("put") + sOlder);
    return true;
}

bool isNewer(struct timespec const& a, struct timespec const& b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// A copy of the user's that cannot be read, and why.
struct Unread {
    String sPath;
    int nError;
};

// Reads the copies of the given names in the open folder that this
// process may take (its user's, read whole) into kept; one it cannot read
// is named in lEvents and in unread.
void readCopies(int nDir, String const& sFolder, std::vector<String> const& names, FileReplace::WholeCheck isWhole,
                std::vector<Kept>& kept, std::vector<Unread>& unread, List<String>& lEvents)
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
            int const nError = errno;
            // Gone since, or no regular file put in its place: no copy.
            if (nError == ENOENT || nError == EINVAL || nError == ELOOP)
                continue;
            lEvents.addTail(String("WARNING: Left ") + sCopy + " as it is: it cannot be read (" + strerror(nError) +
                            ")");
            unread.push_back(Unread{sCopy, nError});
            continue;
        }
        // The file read is the one whose owner was asked, not one put in
        // its place since.
        if (!isOwnLeftover(sCopy, copy, lEvents))
            continue;
        one.changed = copy.st_mtim;
        one.bWhole = isWhole(one.bytes.data(), (int)one.bytes.size());
        one.bOlder = (copy.st_mode & 07777) == STALE_COPY_MODE;
        kept.push_back(one);
    }
}

// Removes a copy beside a whole file; one that cannot be removed is
// marked as older than the file.
void dropLeftover(Kept const& one, List<String>& lEvents)
{
    removeLeftover(one.nDir, one.sLeaf, one.sPath, lEvents);
    struct stat info;
    if (one.bOlder || fstatat(one.nDir, one.sLeaf, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (!markOlder(one.nDir, one.sLeaf))
        lEvents.addTail(String("WARNING: Could not mark ") + one.sPath + " as older than the file it copies: " +
                        strerror(errno));
}

bool markOlder(int nDir, String const& sLeaf)
{
    int nFd = ::openat(nDir, sLeaf, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (nFd < 0)
        return false;
    struct stat info;
    bool bMarked = fstat(nFd, &info) == 0;
    if (bMarked && (!S_ISREG(info.st_mode) || info.st_uid != geteuid())) {
        bMarked = false;
        errno = EPERM;
    }
    bMarked = bMarked && fchmod(nFd, STALE_COPY_MODE) == 0;
    closeKeepingError(nFd);
    return bMarked;
}

} // namespace filereplace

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

bool FileReplace::recover(char const* psPath, WholeCheck isWhole, KeepAside keepAside, List<String>& lEvents,
                          String& sFailure, List<String>& lSay)
{
    KEL_FUNC();
    sFailure = String();
    Place place;
    String sRefused;
    if (!locate(psPath, place, sRefused) || place.nDir < 0)
        return true;
    String const sFolder = folderOf(place.sTarget);
    // Nothing is ever made beside a device a save writes into, nor beside
    // a link that is not followed.
    struct stat info;
    bool const bThere = place.look(info);
    if (bThere && !S_ISREG(info.st_mode))
        return true;
    for (String const& sLeaf : saveFilesIn(place.nDir, place.sName, TEMP_INFIX))
        removeLeftover(place.nDir, sLeaf, inFolder(sFolder, sLeaf), lEvents);
    // The copies this process may take, beside the file and, for the file
    // that is there, in the user's copy folder: its user's, read whole.
    std::vector<Kept> kept;
    std::vector<Unread> unread;
    readCopies(place.nDir, sFolder, saveFilesIn(place.nDir, place.sName, COPY_INFIX), isWhole, kept, unread,
               lEvents);
    String sCopies, sWhy;
    int const nCopies = bThere ? openCopyFolder(false, sCopies, sWhy) : -1;
    if (nCopies >= 0)
        for (String const& sKey : copyKeys(place, &info))
            readCopies(nCopies, sCopies, saveFilesIn(nCopies, sKey, COPY_INFIX), isWhole, kept, unread, lEvents);
    bool bOk = true;
    if (!kept.empty() || !unread.empty()) {
        // The file is whole when the save that wrote it in place finished
        // and only the copy's removal was cut off; a copy that is not whole
        // was cut off while it was made, before the file was touched. Of
        // whole copies the newest holds the last save; one marked as
        // older holds a save that one written after it replaced.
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
        } else if (!bWhole && !unread.empty()) {
            // The copy that cannot be read may hold the only whole save:
            // the start ends with the file and every copy as they are.
            for (Kept const& one : kept)
                lEvents.addTail(String("WARNING: Left ") + one.sPath + " as it is: " + place.sTarget +
                                ", the file it copies, is not whole, and " + unread.front().sPath +
                                " cannot be read");
            sFailure = String("could not read ") + unread.front().sPath + ", the copy of " + place.sTarget +
                       " kept by a save written in place: " + reasonOf(unread.front().nError) + "; " +
                       place.sTarget + " is not whole and the copy may hold its only whole save, so the file " +
                       "and every copy of it stay as they are";
            kept.clear();
            bOk = false;
        } else if (!bWhole) {
            Kept const* pNewest = nullptr;
            for (Kept const& one : kept)
                if (one.bWhole && (!pNewest || (pNewest->bOlder && !one.bOlder) ||
                                   (pNewest->bOlder == one.bOlder && isNewer(one.changed, pNewest->changed))))
                    pNewest = &one;
            bWhole = pNewest && putBack(place, *pNewest, keepAside, lEvents, lSay);
        }
        for (Kept const& one : kept) {
            if (bWhole)
                dropLeftover(one, lEvents);
            else
                lEvents.addTail(String("WARNING: Left ") + one.sPath + " as it is: " + place.sTarget +
                                ", the file it copies, is not whole");
        }
    }
    if (nCopies >= 0)
        close(nCopies);
    return bOk;
}

} // namespace KEL
