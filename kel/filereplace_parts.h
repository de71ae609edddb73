// The parts of KEL::FileReplace that its files share: the paths
// (filereplace_path.cpp), the saves (filereplace.cpp), the kept copies
// (filereplace_kept.cpp) and the locks (filereplace_lock.cpp). Not for use
// outside them.
#ifndef KEL_FILEREPLACE_PARTS_H
#define KEL_FILEREPLACE_PARTS_H

#include "kel/filereplace.h"
#include "kel/list_impl.h"
#include "kel/str.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace KEL {
namespace filereplace {

typedef std::vector<char> Bytes;

// What stands between a file's name and the six letters or digits of the
// temporary file of a save by rename, and of the copy kept while a file is
// written in place.
char const* const TEMP_INFIX = ".tmp.";
char const* const COPY_INFIX = ".kept.";
int const SUFFIX_LENGTH = 6;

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

// The words of the rule of isTrusted for a file not written.
char const* const OTHERS_FILE = "it stands in a sticky folder that others may write, and neither this user nor "
                                "the folder's owner made it, so it is not written";

// What the owner set on a file that a new file can be given.
struct Rights {
    uid_t nOwner;
    gid_t nGroup;
    mode_t nBits;
    bool bList; // it has an access list
    Bytes list;
};

// ---- A path resolved once, with the rule for shared folders (filereplace_path.cpp).

// The folder part of a path ("." when it has none).
String folderOf(String const& sPath);

// The name part of a path.
String nameOf(String const& sPath);

// The path of a name in a folder given by its path.
String inFolder(String const& sFolder, String const& sName);

// Closes the descriptor, keeping errno as it was.
void closeKeepingError(int nFd);

// Whether a link or a file (info from fstatat, not followed) in the open
// folder nDir is one the system's rule for shared folders lets this
// process trust: in a sticky folder others may write, only the process's
// user's or the folder owner's. So another user's link there never steers
// where the process reads or writes, and another user's file there is
// never written (the rules of fs.protected_symlinks and
// fs.protected_regular, whatever the machine's setting).
bool isTrusted(int nDir, struct stat const& info);

// Closes the descriptor and gives -1, keeping errno as it was.
int giveUp(int nFd);

// The words of the rule of isTrusted for a link not followed.
String linkRefused(String const& sLink);

// Whose hand a walk along a path is in: the owner of the folder it stands
// in or of the link it last followed. A thing another user who is not
// root holds (a folder, a link) may lead the walk only to what that user
// holds, so that no user steers a process of root's or of another user's
// into what the user could not reach, as systemd's safe path chasing
// checks each step it takes. A walk in the hand of root or of the
// process's own user goes where the system lets it.
struct Hand {
    bool bSet = false;  // the walk has taken its first step
    uid_t nOwner = 0;   // whose hand it is
    bool bAway = false; // passing root's folders that the hand's own led to
    bool bByLink = false; // sBy is a link
    String sBy;         // the hand's last link on the walk, or its first folder
};

// Takes the step of a walk into the thing (info from fstat, or fstatat of
// a link, sPath naming it), reached by its name in the folder the walk
// stands in, or not (the top of the file system, the level ".." climbs
// to). In the hand of a user other than root and the process's own (U),
// the step is taken into what U holds; into the process's own folder, or
// its own file or link of one name, that stands by its name in U's folder
// (which only the process itself can have put there); and, passing on the way
// back to U's own, into root's folders (the top levels an absolute link
// of U's names) and root's links among them. Any other step is not taken:
// false, with EACCES and sRefused naming the folder or link of U's and
// where it leads.
bool stepInto(Hand& hand, struct stat const& info, String const& sPath, bool bByName, String& sRefused);

// Whether the open folder (sFolder naming it), which the walk in the hand
// ended at, is one of root's that the hand only passes: nothing is done
// there. True with EACCES and sRefused in words.
bool isAwayRefused(Hand const& hand, int nDir, String const& sFolder, String& sRefused);

// Opens the folder the path names (O_PATH, nothing read of it yet), a
// relative path from the open folder nFrom (AT_FDCWD: the working
// folder), one level at a time: each level opened from the one above it,
// a link among them followed only where isTrusted allows it, each step
// one stepInto takes. -1 with errno telling why (EACCES with sRefused
// saying in words which link or step is not taken and why). Where psHeld
// is given, every folder on the way (the top of the file system included)
// must be one isHeldByOthers allows: -1 with EACCES and *psHeld saying
// why for one that is not. pHand, where given, is the hand the walk
// starts in (a relative path goes on in it) and ends in, for the caller
// to go on; without it the walk starts in the hand of the folder it
// starts from and the folder it ends at must be no folder isAwayRefused
// names.
int openFolderPath(char const* psPath, String& sRefused, int nFrom = AT_FDCWD, String* psHeld = nullptr,
                   Hand* pHand = nullptr);

// Follows the chain of symbolic links that starts at the path (a
// relative link read against its own folder) to the place of its end, every level of the way
// opened from the one above it, each step one stepInto takes (the file at
// the end, where there is one, included; where there is none, its folder
// is no folder isAwayRefused names). False (errno telling why, ELOOP for a
// chain that loops or runs too long, EACCES with sRefused saying in words
// which link or step the rule of isTrusted or stepInto keeps this process
// from following) when the chain has no end; the place's target is then
// the path. A folder on
// the way that is missing leaves the place without a folder (nDir -1),
// for what is done there to fail with its reason.
bool locate(char const* psPath, Place& place, String& sRefused);

// The file in a message: the path, and where its link leads when it is
// one.
String namedFile(char const* psPath, String const& sTarget);

// The system's reason, in words where it is a common one.
String reasonOf(int nError);

// The reason an opening of the file itself (no link followed) failed: a
// link there is one put in place of the file since it was looked at.
String openReason(int nError, String const& sFile);

// Why a chain of links has no end this process may reach (sRefused as
// locate gives it).
String chainReason(int nError, String const& sRefused);

// What a file is, in words, where it is no regular file, folder or
// character device; null for those.
char const* foreignKind(mode_t nMode);

// Opens the name in the open folder as itself (no link followed), never
// waiting on it and never as the controlling terminal; what is asked of
// the file after (its kind, rights and bytes) is asked through this one
// opening.
int openAt(int nDir, String const& sName, String const& sFile, int nFlags, mode_t nMode = 0);

// Why the folder cannot be opened, as openFolderPath told it (sRefused
// and sHeld as it gives them).
String folderReason(String const& sFolder, String const& sRefused, String const& sHeld, int nError);

// Makes the levels of an absolute folder path that are missing (0700),
// each from the one above it and each in a folder the rules of
// isHeldByOthers and stepInto allow, so that nothing is made in one they
// refuse; false, sWhy telling why, when one cannot be made or used. Where
// psAbove is given (a folder the path lies in), only the levels below it
// are made, and only a refusal of the rules fails: a level that cannot be
// made for another reason is left for the opening of the folder to name.
bool makeBaseLevels(String const& sFolder, String& sWhy, char const* psAbove = nullptr);

// Makes (0700) and opens each level of the sub-path below the folder (see
// FileReplace::makeFolders); the deepest level stays open as *pnDir where
// that is asked for (-1 where there is none).
String makeLevels(char const* psBase, char const* psSubPath, String& sFailure, int* pnDir = nullptr);

// ---- A save by rename or in place (filereplace.cpp).

// Makes a new file "<name><infix>" plus six letters or digits that no
// other file in the open folder has, open for reading and writing with the
// bits nMode as the system gives them to a new file there; sLeaf names it
// in the folder and sPath beside sFile. -1 (errno telling why) when it
// cannot be made.
int makeUniqueFile(int nDir, String const& sName, String const& sFile, char const* psInfix, mode_t nMode,
                   String& sLeaf, String& sPath);

// The test seams in force (none: the system as it is).
extern FileReplace::Seams const* g_pSeams;

// The end of a failure's message that says the old file is still there.
String stays(Place const& place);

// Writes every byte to the descriptor, again after a signal or a
// partial write; false (errno telling why) when the system refuses.
bool writeAll(int nFd, void const* pData, size_t nSize);

// Reads the whole open file (sFile names it) from its start; false (errno
// telling why) when it cannot be read.
bool readWhole(int nFd, Bytes& bytes, String const& sFile);

// Opens the regular file at the place for reading; info describes what
// was opened. -1 (errno telling why, EINVAL for another kind of file)
// when it is none or cannot be opened.
int openRegular(int nDir, String const& sName, String const& sFile, struct stat& info);

// Reads the regular file whole, through one opening; false (errno telling
// why) when it is none or cannot be read. info describes the file read.
bool readFileBytes(int nDir, String const& sName, String const& sFile, Bytes& bytes, struct stat& info);

// The rights of the open file (info from fstat); false (errno telling
// why) when its access list cannot be told.
bool readRights(int nFd, struct stat const& info, Rights& rights);

// Gives the open file the rights: its owner and group, its access list or
// none, then its permission bits (which a change of owner may clear).
// False (errno telling why) at the first step the system refuses; the
// file may then have some of them.
bool giveRights(int nFd, Rights const& rights);

// Makes the open file private to its owner: no access list (not one from
// the folder's default either) and the bits 0600.
void makePrivate(int nFd);

// Opens the file that fstatat described (info) for writing, as itself
// (not a link or another kind of file put in its place), without waiting
// on it and never as the controlling terminal; bRead asks for reading
// too. -1 with errno telling why (ESTALE for a file no longer the same,
// ELOOP for a link put in its place).
int openInPlace(Place const& place, struct stat const& info, bool bRead);

// Removes a file this process made in the open folder; false (errno
// telling why) when the folder keeps it, which is then noted for the
// saves to come.
bool removeMade(int nDir, String const& sLeaf);

// The name a new copy of the file at the place has in the user's copy
// folder: the file's name (its first 64 bytes), a dot and the file's
// whole path (the absolute path of the folder the place opened, as the
// system names it, and the file's name) escaped into one name ('%' as
// "%25", '/' as "%2F"). Where the escaped path is longer than
// COPY_KEY_BOUND, its last bytes follow the 64-bit FNV-1a hash of the
// whole of it in sixteen hex digits and a dot. So a start
// finds the copies of the file it looks at and of no other, whatever
// device number its file system has at that start.
String copyKey(Place const& place);
int const COPY_KEY_BOUND = 128;

// The names the copies of the file at the place may have in the user's
// copy folder, each once: copyKey's; the one of the path as it is written
// (made absolute), which copyKey gives where the system cannot name the
// folder opened; and, for the file that is there (info from fstat), the
// name copies had before they were named after the path: the file's name
// (its first hundred bytes), device and inode.
std::vector<String> copyKeys(Place const& place, struct stat const* pInfo);

// A copy of a file's old bytes that is known to be older than a save
// written after it (its file was found whole, or saved whole, and the
// copy could not be removed) has the mode STALE_COPY_MODE; a copy made
// for a save has 0600. markOlder (filereplace_kept.cpp) gives the
// regular file of the process's user in the open folder that mode; false
// (errno) when it cannot.
mode_t const STALE_COPY_MODE = 0400;
bool markOlder(int nDir, String const& sLeaf);

// Opens the user's copy folder (made first where bMake asks for it and it
// is missing); -1 with sWhy when there is none.
int openCopyFolder(bool bMake, String& sFolder, String& sWhy);

} // namespace filereplace
} // namespace KEL

#endif // KEL_FILEREPLACE_PARTS_H
