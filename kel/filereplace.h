// KEL::FileReplace: saving a file whole without losing what it held or
// what its owner set on it, reading it back, putting back a save that was
// cut off, and keeping a copy of a file aside.
//
// A save goes where the path's chain of symbolic links ends (the links
// stay). A link that stands in a sticky folder others may write (/tmp,
// say) is followed only where it is the process's user's or the folder's
// owner's, as a careful system's own lookup does; another user's link
// there ends the save, and the read, naming it. The file at the end of the
// chain is opened as itself (no link followed there), and what is read of
// it (its bytes, its owner, group and access list, its other extended
// attributes and flags) is read through that one opening.
//
// The new bytes go to a temporary "<file>.tmp.XXXXXX" beside the file,
// which is synced, read back and renamed over it, only where the rename
// keeps everything the file was: a regular file of one name, whose owner,
// group, access list and permission bits the new file can be given, with
// no other extended attribute (a user's note) and no flag (no dump, say)
// that the new file would not have. Anything else that may be written is
// written in place, as opening it for writing does, and so is a file
// whose folder refuses the temporary file or whose rename the system
// refuses (a read-only folder, a file mounted in its place): a character
// device (a link to /dev/null, say) takes the bytes and nothing beside it
// is made; a regular file is opened once, its old bytes kept in a private
// copy "<file>.kept.XXXXXX" beside it (where the folder allows one) until
// the new ones are on the disk, then truncated, written, synced and read
// back. Where that copy cannot be made beside the file (a folder the user
// may not write, or one that keeps what is made in it), it goes to the
// user's own copy folder (setCopyFolder). Where the old bytes cannot be
// read, the file is not touched; where no copy can be kept anywhere, the
// save says so before its first write to the file. Other kinds of file (a named pipe, a
// socket, a block device) are never opened: the save fails naming what
// the file is. Only a file that cannot be written in place either fails
// the save.
//
// Every path is followed one level at a time, each level opened from the
// one above it, so the rule for links holds at every level and what is
// done to a file is done in the folder opened, not at a name looked up
// again. For every process, root's included, no path leads from one
// owner's hand into another's: where a folder or a link that a user
// other than root and the process's own holds is reached, the path goes
// on only into what that user holds (root's folders on the way to it,
// the top levels an absolute link names, are passed), or into the
// process's own folders, files and links that stand by name in that
// user's folder (made there by the process itself; a file of the
// process's own with a second name is not one). Another step ends the save, the read,
// or the making of a folder, naming the folder or link and where it
// leads; so a folder that one user holds whole (a mounted home) stays of
// use to root. In a sticky folder others may write, a regular file that is
// neither the process's user's nor the folder owner's is never written
// and never counts as a copy of the user's. Where a file a save made
// cannot be removed (a folder set append-only, beside the file or the
// user's copy folder), the saves of the process make no more files there.
#ifndef KEL_FILEREPLACE_H
#define KEL_FILEREPLACE_H

#include "kel/list_impl.h"
#include "kel/str.h"

#include <sys/types.h>

#include <vector>

namespace KEL {

class FileReplace {
public:
    // Opens the file at the end of the path's chain of links as open(2)
    // does with the flags and mode (no link followed at its end),
    // as the game's log and lock are opened: never as the controlling
    // terminal, never waiting on the file (the descriptor returned blocks
    // as an ordinary one does unless O_NONBLOCK is asked for), and only a
    // regular file or a character device. In a sticky folder others may
    // write, a regular file that is neither the process's user's nor the
    // folder owner's is not opened for writing; O_TRUNC cuts the file
    // only once it is known to be one to write. -1 when nothing is
    // opened, errno telling why (EACCES for a link not followed or a file
    // not written, EINVAL for another kind of file) and *psWhy, where
    // given, in words ("it is a named pipe"; "this user may not write it
    // (...)" for a file that is there but may not be opened).
    static int openFollowing(char const* psPath, int nFlags, mode_t nMode, String* psWhy = nullptr);

    // Opens the folder at the path for reading (O_RDONLY | O_DIRECTORY),
    // each level from the one above it, a link on the way followed as
    // above: a descriptor no other user's file can stand in for (a lock
    // may be held on it). -1 with errno, and *psWhy in words, when it
    // cannot be opened.
    static int openFolder(char const* psPath, String* psWhy = nullptr);

    // Makes (0700, where missing) and opens each level of the sub-path
    // (parts separated by '/' or '\\') below the folder psBase, each level
    // from the one above it: a link is followed as above, and in a sticky
    // folder others may write a level that is another user's is not used.
    // For a process that does not run as root, no folder on the way from
    // the top of the file system down (psBase's and the levels' own) may
    // belong to another user who is not root, or be one others may write
    // without the sticky bit (all others, or a group that has another
    // member than the user: a group the user alone is in is the user's
    // own): such a folder is not used. The same rule holds for the user's
    // copy folder (setCopyFolder). A path longer than the system takes is
    // named as too long. Where psAbove is given (a folder psBase lies in,
    // psBase itself for none), the missing levels of psBase below it are
    // made first (0700), each only once the folders above it are known to
    // be ones these rules allow: nothing is made in a folder they refuse.
    // The path of the deepest level, ending in '/'; the empty string, with
    // sFailure naming the level and why ("<level> is not a folder"), when
    // one cannot be made or opened: nothing is made below it.
    static String makeFolders(char const* psBase, char const* psSubPath, String& sFailure,
                              char const* psAbove = nullptr);

    // The user's own folder where a regular file written in place keeps
    // the copy of its old bytes when none can be made beside it, and where
    // the start looks for such copies: psSubPath below psBase (both made,
    // private to the user, when a copy first needs them). None while
    // psBase is empty.
    static void setCopyFolder(char const* psBase, char const* psSubPath);

    // Removes the file at the path where it is still the regular file
    // opened as nFd, and the process's user's; false (errno telling why)
    // when it is not removed.
    static bool removeOpened(char const* psPath, int nFd);

    // Whether the file at the path is the process's user's own regular
    // file and holds exactly the bytes (read through one opening).
    static bool isOwnCopy(char const* psPath, std::vector<char> const& bytes);

    // What taking an advisory lock (flock, exclusive, without waiting)
    // found.
    enum Lock {
        LOCK_TAKEN,      // this process holds it
        LOCK_THIS_USERS, // a process of this user holds it
        LOCK_NONE        // none is held here: *psWhy tells why
    };
    // Takes the advisory lock on the open file. Another process's lock
    // counts as this user's only where the system's table of locks names
    // a process that runs as this user and has the file open, or, for a
    // file only this user may open (bPrivate), where it names no holder
    // this process may see; a lock another user's process holds gives
    // LOCK_NONE ("another user's process holds a lock on it (user N)"),
    // since taking one needs no right to write.
    static Lock lockOpened(int nFd, bool bPrivate, String* psWhy = nullptr);

    // Takes the advisory lock on the lock file at the end of the path's
    // chain of links, only where that is this user's own regular file,
    // and keeps it (and the file open) for the life of the process. With
    // bMake, a missing one is made (0600), and one others may open (which
    // another user may hold a lock on) is replaced by a new one of this
    // user's alone, while its own lock is held where this process may take
    // it; in a folder that takes no new file it loses the bits of others
    // instead. The name is looked at again once the lock is held, and the
    // file that it then leads to is taken, so two copies that start
    // together lock one file. Anything else at the name (a pipe, a
    // folder, a device, another user's file) is neither locked nor
    // changed: LOCK_NONE, with *psWhy in words ("it is a character
    // device", "it is another user's (user N)").
    static Lock lockPrivately(char const* psPath, bool bMake, String* psWhy = nullptr);

    // Where the path's chain of links ends (the path where it is none);
    // the path itself where the chain has no end this process may reach.
    // *pbFileOrNone, where given, tells whether a regular file stands
    // there, or nothing.
    static String linkEnd(char const* psPath, bool* pbFileOrNone = nullptr);

    // For tests: what the system is made to do at two points it may not be
    // steered to otherwise. pAfterOpen is called with a file's path just
    // after the file is opened, before anything is read through the
    // opening; pReadError, where it gives an error number for a file's
    // path, makes the reading of its bytes fail with it. Null: none.
    // pSyncError, where it gives an error number for a folder's path,
    // makes the sync of that folder after a copy is written in it fail.
    // pDevice gives the device number a file at the path is seen to stand
    // on (given the one it stands on), as a file system mounted again may
    // have another.
    struct Seams {
        void (*pAfterOpen)(char const* psPath);
        int (*pReadError)(char const* psPath);
        int (*pSyncError)(char const* psFolder);
        dev_t (*pDevice)(char const* psPath, dev_t nDevice);
    };
    static void setSeams(Seams const* pSeams);

    // What reading a saved file found.
    enum Found {
        NO_FILE,   // none there, or no regular file (a device, a pipe)
        FOUND,     // bytes holds the file whole
        UNREADABLE // a file that is there, or a link, cannot be read: sFailure names it and why
    };
    // Reads the regular file at the end of the path's chain of links,
    // through one opening; sTarget is that end.
    static Found read(char const* psPath, std::vector<char>& bytes, String& sTarget, String& sFailure);

    // Replaces the bytes of the file at the path (where its links lead)
    // with nSize bytes of pData, as the file's own kind allows (above).
    // True once they are on the disk. False, with sFailure telling which
    // file could not be saved and why ("could not save <path>: <reason>,
    // <what was done> <file>", and whether the file saved before stays),
    // when they are not: the old file then holds its old bytes. sNote is
    // set (either way) to what a user of the file should hear of once, a
    // line each: a regular file written in place without a copy of its old
    // bytes kept anywhere, a file the save made that could not be removed.
    // pNow, where given, gets each line of the note that tells of a risk
    // (no copy kept anywhere) at once, before anything is written to the
    // file.
    typedef void (*NoteNow)(char const* psLine);
    static bool replace(char const* psPath, void const* pData, int nSize, String& sFailure, String& sNote,
                        NoteNow pNow = nullptr);

    // Copies the regular file psFrom to the new file psTo, which must not
    // exist (a link of that name counts). The copy takes the file's owner,
    // group, access list and permission bits where all of them can be
    // given, and is private to the process's user otherwise: it is never
    // easier to read than the file. False (errno telling why, EEXIST for a
    // name that is taken) when it cannot be made whole; nothing is left.
    static bool copyAside(char const* psFrom, char const* psTo);

    // Whether a file's bytes are whole, as the file's format tells it.
    typedef bool (*WholeCheck)(void const* pData, int nSize);
    // Keeps a file that is not whole aside (the caller's own way); false
    // when it could not be kept, and the file is then left as it is.
    typedef bool (*KeepAside)(char const* psFile);

    // Tidies up after saves of the path that were cut off; only for the
    // one process that saves the file. Temporary files of saves by rename
    // are removed. The copies kept of saves written in place (beside the
    // file, and the file's own in the user's copy folder, found by the
    // file's path whatever device its file system has now, and by the
    // name older copies had): where the file is not whole, the whole copy
    // last written is put back, keepAside getting the cut file first (one
    // it cannot keep, in a folder that takes no new file, is named in a
    // warning and written over all the same: the copy holds the whole save
    // before it); once the file is whole the copies go, and while it is
    // not they stay. A copy that cannot be removed beside a whole file is
    // marked as older than the file (so is one a save could not remove):
    // it is put back only where no other whole copy is there, and then
    // said as an older save, with the time it was kept, in a "WARNING: "
    // line of lEvents and a line of lSay (what the player should hear). A
    // file that is there but cannot be read may be whole: nothing is put
    // over it, and its copies stay (the read that follows names it). A
    // copy of the user's that cannot be read, beside a file that is not
    // whole (or gone), may hold the only whole save: nothing is put back,
    // kept aside or removed, and false is given with sFailure naming the
    // copy and why. A leftover that is not the process's user's is neither
    // put back nor removed. lEvents gets a line for every file removed or
    // put back, and a "WARNING: " line for one left or that could not be.
    static bool recover(char const* psPath, WholeCheck isWhole, KeepAside keepAside, List<String>& lEvents,
                        String& sFailure, List<String>& lSay);
};

} // namespace KEL

#endif // KEL_FILEREPLACE_H
