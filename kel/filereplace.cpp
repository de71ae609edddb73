// KEL::FileReplace, its saves: a file replaced by a synced temporary file
// renamed over it where that keeps all its owner set on it, and otherwise
// written in place with a private copy of its old bytes kept beside it or
// in the user's copy folder; reading a saved file back.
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

// The name of the access list that stands beside a file's permission bits.
char const* const ACCESS_LIST = "system.posix_acl_access";

FileReplace::Seams const* g_pSeams = nullptr;

// Writes to the disk what the system holds of the open folder (the names
// in it; sFolder names it for the test seam); false (errno) when it cannot
// be synced.
bool syncFolder(int nDir, String const& sFolder = String())
{
    int nFd = ::openat(nDir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nFd < 0)
        return false;
    bool bOk = fsync(nFd) == 0;
    if (bOk && g_pSeams && g_pSeams->pSyncError) {
        if (int nError = g_pSeams->pSyncError(sFolder)) {
            errno = nError;
            bOk = false;
        }
    }
    closeKeepingError(nFd);
    return bOk;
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

String stays(Place const& place)
{
    struct stat info;
    return place.look(info) && !S_ISDIR(info.st_mode) ? String("; the file saved before stays") : String();
}

// The reason given for a file of a foreign kind.
String foreignReason(char const* psKind)
{
    return String(psKind) + "; a save writes only to a regular file or a character device";
}

// ---- Reading and writing.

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

bool readWhole(int nFd, Bytes& bytes, String const& sFile)
{
    bytes.clear();
    if (g_pSeams && g_pSeams->pReadError) {
        if (int nError = g_pSeams->pReadError(sFile)) {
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

// The path escaped into one name: '%' as "%25" and '/' as "%2F", so no
// two paths give one name.
std::string escapedPath(std::string const& sPath)
{
    std::string sEscaped;
    for (char c : sPath) {
        if (c == '%')
            sEscaped += "%25";
        else if (c == '/')
            sEscaped += "%2F";
        else
            sEscaped += c;
    }
    return sEscaped;
}

// The escaped path bounded to COPY_KEY_BOUND bytes: where longer, the
// 64-bit FNV-1a hash of the whole in sixteen hex digits, a dot and the
// path's last bytes.
String boundedKey(std::string const& sEscaped)
{
    if ((int)sEscaped.size() <= COPY_KEY_BOUND)
        return String(sEscaped.c_str());
    unsigned long long nHash = 14695981039346656037ull;
    for (char c : sEscaped) {
        nHash ^= (unsigned char)c;
        nHash *= 1099511628211ull;
    }
    size_t const nTail = (size_t)COPY_KEY_BOUND - 17;
    return String::format("%016llx.", nHash) + String(sEscaped.substr(sEscaped.size() - nTail).c_str());
}

// The path as it is written out, made absolute against the working
// folder, with no empty or "." level ("" when the working folder cannot
// be told).
std::string writtenPath(String const& sTarget)
{
    std::string sPath((char const*)sTarget);
    if (sPath.empty() || sPath[0] != '/') {
        char acWorking[PATH_MAX];
        if (!getcwd(acWorking, sizeof acWorking))
            return std::string();
        sPath = std::string(acWorking) + "/" + sPath;
    }
    std::string sClean;
    for (size_t nAt = 0; nAt < sPath.size();) {
        size_t nEnd = sPath.find('/', nAt);
        if (nEnd == std::string::npos)
            nEnd = sPath.size();
        std::string const sPart = sPath.substr(nAt, nEnd - nAt);
        if (!sPart.empty() && sPart != ".")
            sClean += "/" + sPart;
        nAt = nEnd + 1;
    }
    return sClean.empty() ? std::string("/") : sClean;
}

// The path of the file at the place as the system names the folder it
// opened ("" where it cannot: no /proc, a folder removed since).
std::string openedPath(Place const& place)
{
    if (place.nDir < 0)
        return std::string();
    char acLink[PATH_MAX];
    ssize_t const nLength = readlink(String::format("/proc/self/fd/%d", place.nDir), acLink, sizeof acLink);
    if (nLength <= 0 || nLength == (ssize_t)sizeof acLink || acLink[0] != '/')
        return std::string();
    std::string sFolder(acLink, (size_t)nLength);
    std::string const sRemoved = " (deleted)";
    if (sFolder.size() >= sRemoved.size() &&
        sFolder.compare(sFolder.size() - sRemoved.size(), sRemoved.size(), sRemoved) == 0)
        return std::string();
    return (sFolder == "/" ? std::string() : sFolder) + "/" + std::string((char const*)place.sName);
}

// The name an older copy of the file (info from fstat) had: its name (its
// first hundred bytes), device and inode.
String deviceKey(Place const& place, struct stat const& info)
{
    dev_t nDevice = info.st_dev;
    if (g_pSeams && g_pSeams->pDevice)
        nDevice = g_pSeams->pDevice(place.sTarget, nDevice);
    String const& sName = place.sName;
    int const nKept = sName.getLength() < 100 ? sName.getLength() : 100;
    return sName.left(nKept) +
           String::format(".%llx.%llx", (unsigned long long)nDevice, (unsigned long long)info.st_ino);
}

// The key of the file's path: its name (its first 64 bytes), a dot and
// the escaped path, bounded.
String pathKey(String const& sName, std::string const& sPath)
{
    return sName.left(sName.getLength() < 64 ? sName.getLength() : 64) + "." + boundedKey(escapedPath(sPath));
}

String copyKey(Place const& place)
{
    std::string sPath = openedPath(place);
    if (sPath.empty())
        sPath = writtenPath(place.sTarget);
    return pathKey(place.sName, sPath);
}

std::vector<String> copyKeys(Place const& place, struct stat const* pInfo)
{
    std::vector<String> keys;
    auto add = [&](String const& sKey) {
        if (sKey.getLength() > 0 && std::find(keys.begin(), keys.end(), sKey) == keys.end())
            keys.push_back(sKey);
    };
    add(copyKey(place));
    std::string const sWritten = writtenPath(place.sTarget);
    if (!sWritten.empty())
        add(pathKey(place.sName, sWritten));
    if (pInfo)
        add(deviceKey(place, *pInfo));
    return keys;
}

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

// Keeps the old bytes of a regular file about to be written in place in a
// private copy: beside it where the folder allows one, else in the user's
// copy folder. False (sNote telling why) when no copy can be kept
// anywhere.
bool keepCopy(Place const& place, Bytes const& old, Copy& copy, String& sNote, FileReplace::NoteNow pNow)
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
        String const sKey = copyKey(place);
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
    if (!removeMade(copy.nDir, copy.sLeaf)) {
        int const nError = errno;
        // The file is whole and newer: a start that finds the copy after a
        // later save was cut off knows it for an older save.
        markOlder(copy.nDir, copy.sLeaf);
        addNote(sNote, copy.bInCopyFolder ? folderKeepsNote(copy.sPath, nError) : notRemovedNote(copy.sPath, nError));
    }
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
        keepCopy(place, oldBytes, copy, sNote, pNow);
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

} // namespace filereplace

void FileReplace::setCopyFolder(char const* psBase, char const* psSubPath)
{
    KEL_FUNC();
    copyBase() = psBase ? psBase : "";
    copySubPath() = psSubPath ? psSubPath : "";
}

void FileReplace::setSeams(Seams const* pSeams)
{
    g_pSeams = pSeams;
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

} // namespace KEL
