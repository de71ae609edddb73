// A small disk of a test's own: a tmpfs of a given size mounted at a
// folder in a mount namespace private to the calling process, so that
// writes there fail as on a full disk, with the system's own ENOSPC (or a
// folder made read-only there). Call it in a child process (fork) that
// does the writing: the mount and the namespace go with it. Without root
// a user namespace is tried first.
#ifndef TESTS_ENGINE_TESTUTIL_SMALL_DISK_H
#define TESTS_ENGINE_TESTUTIL_SMALL_DISK_H

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <string>

namespace smalldisk {

inline bool writeText(char const* psPath, std::string const& sText)
{
    int nFd = open(psPath, O_WRONLY);
    if (nFd < 0)
        return false;
    bool bOk = write(nFd, sText.data(), sText.size()) == (ssize_t)sText.size();
    close(nFd);
    return bOk;
}

// A mount namespace of the calling process's own, whose mounts leak out
// to the rest of the system nowhere; false when the system allows none
// here (no privilege, no user namespaces).
inline bool ownMounts()
{
    if (geteuid() == 0) {
        if (unshare(CLONE_NEWNS) != 0)
            return false;
    } else {
        std::string const sUid = std::to_string(geteuid()), sGid = std::to_string(getegid());
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !writeText("/proc/self/setgroups", "deny") ||
            !writeText("/proc/self/uid_map", sUid + " " + sUid + " 1\n") ||
            !writeText("/proc/self/gid_map", sGid + " " + sGid + " 1\n"))
            return false;
    }
    return mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// False when the system allows no such mount here (no privilege, no user
// namespaces): the caller then skips what needs it.
inline bool mountAt(std::string const& sFolder, int nKiB)
{
    if (!ownMounts())
        return false;
    std::string const sSize = "size=" + std::to_string(nKiB) + "k";
    return mount("tmpfs", sFolder.c_str(), "tmpfs", 0, sSize.c_str()) == 0;
}

// The folder as it is, made read-only for the calling process: every
// change in it fails with the system's EROFS, for root too. False where
// the system allows no such mount here.
inline bool readOnlyAt(std::string const& sFolder)
{
    return ownMounts() && mount(sFolder.c_str(), sFolder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           mount(nullptr, sFolder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// Fills the file system of the folder with one file of the name until the
// system refuses more: what is left is a full disk.
inline void fill(std::string const& sFile)
{
    int nFd = open(sFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (nFd < 0)
        return;
    char acBlock[1024] = {1};
    while (write(nFd, acBlock, sizeof acBlock) > 0) {
    }
    // What the last partial write left may still go: nothing more fits.
    while (write(nFd, acBlock, 1) > 0) {
    }
    fsync(nFd);
    close(nFd);
}

} // namespace smalldisk

#endif // TESTS_ENGINE_TESTUTIL_SMALL_DISK_H
