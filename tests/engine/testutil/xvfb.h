// A private X server for programs that open windows without a display of
// their own (the window tests and the drawing benchmarks).
//
// Include in exactly one source file of a program: it also gives LeakSanitizer
// the libraries (Mesa, X11, SDL) that keep a few allocations for the life of
// the process.
#ifndef TESTS_ENGINE_XVFB_H
#define TESTS_ENGINE_XVFB_H

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <vector>

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libX11.so\n"
           "leak:libxcb.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libGLX.so\n"
           "leak:libGLdispatch.so\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libSDL-1.2.so\n"
           "leak:libdbus\n";
}

// Mesa unloads its OpenGL driver with the last context and loads it again
// for the next; kept loaded, what it keeps for good stays reachable or
// attributable (and suppressed above) instead of lying in a module that is
// gone. Called before the first window of a program.
inline void keepMesaLoaded()
{
    dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_NODELETE);
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
}

// Starts Xvfb on a free display with one screen of each given size (such as
// "1280x1024x24"), accepting any local client. The server ends with the
// process that started it, however that ends (a crash, or ctest killing it
// on a time-out). Returns the server's process id and sets *pDisplay to its
// display number, or returns -1 when it did not start. With bReset the
// server resets whenever its last client leaves, as Xvfb does by default
// (and as xvfb-run starts it); otherwise it never resets.
inline pid_t startXvfb(std::vector<std::string> const& screens, int* pDisplay, bool bReset = false)
{
    int anPipe[2];
    if (pipe(anPipe) != 0)
        return -1;
    pid_t nParent = getpid();
    pid_t nPid = fork();
    if (nPid < 0) {
        close(anPipe[0]);
        close(anPipe[1]);
        return -1;
    }
    if (nPid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != nParent)
            _exit(1);
        close(anPipe[0]);
        int nNull = open("/dev/null", O_RDWR);
        if (nNull >= 0) {
            dup2(nNull, 0);
            dup2(nNull, 1);
            dup2(nNull, 2);
        }
        std::string sFd = std::to_string(anPipe[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd", sFd};
        for (size_t i = 0; i < screens.size(); ++i) {
            args.push_back("-screen");
            args.push_back(std::to_string(i));
            args.push_back(screens[i]);
        }
        for (char const* psOption : {"-nolisten", "tcp", "-ac"})
            args.push_back(psOption);
        if (!bReset)
            args.push_back("-noreset");
        std::vector<char*> argv;
        for (std::string& sArg : args)
            argv.push_back(&sArg[0]);
        argv.push_back(nullptr);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    close(anPipe[1]);
    // The server writes its display number once it accepts clients.
    std::string sNumber;
    for (;;) {
        pollfd pfd = {anPipe[0], POLLIN, 0};
        if (poll(&pfd, 1, 30000) <= 0)
            break;
        char c;
        if (read(anPipe[0], &c, 1) <= 0 || c == '\n')
            break;
        sNumber += c;
    }
    close(anPipe[0]);
    if (sNumber.empty()) {
        kill(nPid, SIGTERM);
        return -1;
    }
    *pDisplay = atoi(sNumber.c_str());
    return nPid;
}

#endif // TESTS_ENGINE_XVFB_H
