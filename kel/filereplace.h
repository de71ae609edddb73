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
// back. Other kinds of file (a named pipe, a socket, a block device) are
// never opened: the save fails naming what the file is. Only a file that
// cannot be written in place either fails the save.
#ifndef KEL_FILEREPLACE_H
#define KEL_FILEREPLACE_H

#include "kel/list_impl.h"
#include "kel/str.h"

#include <sys/types.h>

#include <vector>

namespace KEL {

class FileReplace {
public:
    // The file a save of the path deals with: the end of the chain of
    // symbolic links that starts there (a relative link read against its
    // own folder), which need not exist, or the path itself when the chain
    // has no end.
    static String target(char const* psPath);

    // Opens the file at the end of the path's chain of links (as above,
    // no link followed at its end) with the flags and mode of open(2), as
    // a log or a lock file is opened; -1 with errno telling why (EACCES
    // for a link not followed).
    static int openFollowing(char const* psPath, int nFlags, mode_t nMode);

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
    // set (either way) to what a user of the file should hear of once: a
    // regular file written in place without a copy of its old bytes.
    static bool replace(char const* psPath, void const* pData, int nSize, String& sFailure, String& sNote);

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
    // are removed. The copies kept of saves written in place: where the
    // file is not whole, the whole copy last written is put back,
    // keepAside getting the cut file first (a file it cannot keep stays
    // as it is); once the file is whole the copies go, and while it is
    // not they stay. A leftover that is not the process's
    // user's, or a copy that cannot be read, is neither put back nor
    // removed. lEvents gets a line for every file removed or put back, and
    // a "WARNING: " line for one left or that could not be.
    static void recover(char const* psPath, WholeCheck isWhole, KeepAside keepAside, List<String>& lEvents);
};

} // namespace KEL

#endif // KEL_FILEREPLACE_H
