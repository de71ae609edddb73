// The power over permissions that a test run as root gives up, so that
// what it does meets the permission bits as a player's program would.
#ifndef TESTS_KEL_TESTUTIL_PERMISSIONS_H
#define TESTS_KEL_TESTUTIL_PERMISSIONS_H

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testperm {

// Gives up root's power to read and write files and folders whatever
// their permission bits say (an ordinary user has none to give up); false
// where it stays.
inline bool obeyPermissions()
{
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct aData[2] = {};
    if (syscall(SYS_capget, &header, aData) != 0)
        return false;
    for (int nCap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
        aData[nCap / 32].effective &= ~(1u << (nCap % 32));
    return syscall(SYS_capset, &header, aData) == 0;
}

} // namespace testperm

#endif // TESTS_KEL_TESTUTIL_PERMISSIONS_H
