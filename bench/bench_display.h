// What the window benchmarks share: a private Xvfb server of their own
// (stopped when the program exits) and the folder of the sample content.
#ifndef BENCH_BENCH_DISPLAY_H
#define BENCH_BENCH_DISPLAY_H

#include "tests/engine/testutil/xvfb.h"

#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace benchdisplay {

inline pid_t& xvfbPid()
{
    static pid_t s_nXvfb = -1;
    return s_nXvfb;
}

inline void stopXvfb()
{
    pid_t& nXvfb = xvfbPid();
    if (nXvfb > 0) {
        kill(nXvfb, SIGTERM);
        int nStatus = 0;
        waitpid(nXvfb, &nStatus, 0);
        nXvfb = -1;
    }
}

// Starts the server at 1280 x 1024 and points DISPLAY at it.
inline bool startPrivateDisplay()
{
    int nDisplay = 0;
    xvfbPid() = startXvfb({"1280x1024x24"}, &nDisplay);
    if (xvfbPid() < 0)
        return false;
    atexit(&stopXvfb);
    setenv("DISPLAY", (":" + std::to_string(nDisplay)).c_str(), 1);
    return true;
}

// $TAV_GAMEDATA, or gamedata/ beside the folder of the program.
inline std::string gamedataFolder()
{
    if (char const* psFolder = getenv("TAV_GAMEDATA"))
        return psFolder;
    char acExe[PATH_MAX];
    ssize_t nLength = readlink("/proc/self/exe", acExe, sizeof(acExe) - 1);
    if (nLength <= 0)
        return "gamedata";
    acExe[nLength] = 0;
    std::string sExe(acExe);
    std::string sDir = sExe.substr(0, sExe.rfind('/'));
    return sDir.substr(0, sDir.rfind('/')) + "/gamedata";
}

} // namespace benchdisplay

#endif // BENCH_BENCH_DISPLAY_H
