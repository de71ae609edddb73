// KEL::FileReplace: saving a file whole without losing what it held or
// what its owner set on it, putting back a save that was cut off, and
// keeping a copy of a file aside.
//
// A save goes where the path's chain of symbolic links ends (the links
// stay). The new bytes go to a temporary "<file>.tmp.XXXXXX" beside the
// file, which is synced, read back and renamed over it, only where the
// rename keeps everything the file was: a regular file of one name, in a
// folder the process may write, whose owner, group, access list and
// permission bits the new file can be given. Anything else that may be
// written is written in place, as opening it for writing does: a
// character device (a link to /dev/null, say) takes the bytes and nothing
// beside it is made; a regular file (a second name, another owner's file
// in a group the user shares, a folder the user may not write) is
// truncated, written and synced, its old bytes first kept in a private
// copy "<file>.kept.XXXXXX" beside it until the new ones are on the disk.
// Other kinds of file (a named pipe, a socket, a block device) are never
// opened: the save fails naming what the file is.
#ifndef KEL_FILEREPLACE_H
#define KEL_FILEREPLACE_H

#include "kel/list_impl.h"
#include "kel/str.h"

namespace KEL {

class FileReplace {
public:
    // The file a save of the path deals with: the end of the chain of
    // symbolic links that starts there (a relative link read against its
    // own folder), which need not exist, or the path itself when the chain
    // has no end.
    static String target(char const* psPath);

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
    // Keeps a file that is not whole aside (the caller's own way).
    typedef void (*KeepAside)(char const* psFile);

    // Tidies up after saves of the path that were cut off; only for the
    // one process that saves the file. Temporary files of saves by rename
    // are removed. A copy kept of a save written in place puts the old
    // bytes back where the file is not whole and the copy is: keepAside
    // gets the cut file first. Then the copy goes. lEvents gets a line for
    // every file removed or put back, and a "WARNING: " line for one that
    // could not be.
    static void recover(char const* psPath, WholeCheck isWhole, KeepAside keepAside, List<String>& lEvents);
};

} // namespace KEL

#endif // KEL_FILEREPLACE_H
