// Work done in a forked child of a test (a power given up, a mount or a
// limit of its own) and the waits for the processes a test starts.
//
// A child ends with its own status whatever its work throws: an exception
// that escaped into the test framework there would go on to run the rest
// of the suite in the child. A wait ends too: a process that does not end
// within its limit is killed and the wait says so, so that a hang fails
// its own test rather than holding up the run.
#ifndef TESTS_KEL_TESTUTIL_CHILD_PROCESS_H
#define TESTS_KEL_TESTUTIL_CHILD_PROCESS_H

#include "kel/error.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <exception>
#include <functional>
#include <string>

namespace testchild {

// The status a child ends with when its work threw.
int const THREW = 120;

// How long a wait lasts by default: far longer than any process a test
// starts takes, even under the sanitizers on a loaded machine.
int const WAIT_SECONDS = 300;

// Seconds since some fixed point, for the limits of the waits.
inline double secondsNow()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

// Runs the work in the forked child and ends the child with the status
// the work returns, or THREW (with the exception's words on standard
// error) when it throws. Never returns in the child.
[[noreturn]] inline void endChildWith(std::function<int()> const& work)
{
    int nStatus = THREW;
    try {
        nStatus = work();
    } catch (KEL::Exception const& e) {
        fprintf(stderr, "the test's child threw: %s\n", e.getMessage());
    } catch (std::exception const& e) {
        fprintf(stderr, "the test's child threw: %s\n", e.what());
    } catch (...) {
        fprintf(stderr, "the test's child threw\n");
    }
    fflush(stderr);
    _exit(nStatus);
}

// Forks a child that runs the work (see endChildWith); the child's
// process id, or -1 where no child could be made.
inline pid_t forkChild(std::function<int()> const& work)
{
    fflush(stdout);
    fflush(stderr);
    pid_t const nChild = fork();
    if (nChild == 0)
        endChildWith(work);
    return nChild;
}

// Waits for the process to end, at most nSeconds: true with its status
// in *pStatus when it ended; false when it did not, after killing it (and
// reaping it), or when it is not a child of this process.
inline bool waitForChild(pid_t nPid, int* pStatus, int nSeconds = WAIT_SECONDS)
{
    double const fEnd = secondsNow() + nSeconds;
    for (;;) {
        pid_t const n = waitpid(nPid, pStatus, WNOHANG);
        if (n == nPid)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
        if (secondsNow() >= fEnd) {
            kill(nPid, SIGKILL);
            while (waitpid(nPid, pStatus, 0) < 0 && errno == EINTR) {
            }
            return false;
        }
        usleep(10000);
    }
}

// Appends what the pipe's reading end gives to *pText until its writers
// have closed it, for at most nSeconds: false when time ran out first.
inline bool readUntilClosed(int nFd, std::string* pText, int nSeconds = WAIT_SECONDS)
{
    double const fEnd = secondsNow() + nSeconds;
    for (;;) {
        double const fLeft = fEnd - secondsNow();
        if (fLeft <= 0)
            return false;
        pollfd pfd = {nFd, POLLIN, 0};
        int const nReady = poll(&pfd, 1, (int)(fLeft * 1000) + 1);
        if (nReady < 0 && errno == EINTR)
            continue;
        if (nReady == 0)
            return false;
        // A pipe that cannot be polled gives nothing more.
        if (nReady < 0)
            return true;
        char acBuffer[4096];
        ssize_t const n = read(nFd, acBuffer, sizeof acBuffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return true;
        pText->append(acBuffer, (size_t)n);
    }
}

// Runs the work in a forked child and waits for it: the child's status
// as waitpid gives it, or -1 where it could not be made or did not end
// in time.
inline int statusOfChild(std::function<int()> const& work, int nSeconds = WAIT_SECONDS)
{
    pid_t const nChild = forkChild(work);
    int nStatus = 0;
    if (nChild < 0 || !waitForChild(nChild, &nStatus, nSeconds))
        return -1;
    return nStatus;
}


// Runs the work in a child process, which a mount of its own or a power
// given up goes with, and returns the text the work gave.
inline std::string reportOfChild(std::function<std::string()> const& work)
{
    int aPipe[2];
    if (pipe(aPipe) != 0) {
        ADD_FAILURE() << "no pipe";
        return std::string();
    }
    pid_t const nChild = forkChild([&] {
        close(aPipe[0]);
        std::string const sReport = work();
        return write(aPipe[1], sReport.data(), sReport.size()) == (ssize_t)sReport.size() ? 0 : 1;
    });
    close(aPipe[1]);
    std::string sReport;
    bool const bClosed = nChild > 0 && readUntilClosed(aPipe[0], &sReport);
    close(aPipe[0]);
    int nStatus = 0;
    EXPECT_TRUE(nChild > 0 && waitForChild(nChild, &nStatus, bClosed ? WAIT_SECONDS : 0) &&
                WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0)
        << "the child's status " << nStatus << " (" << THREW << ": it threw); its report: " << sReport;
    return sReport;
}
} // namespace testchild

#endif // TESTS_KEL_TESTUTIL_CHILD_PROCESS_H
