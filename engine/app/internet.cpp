#include "engine/app/internet.h"

#include "kel/callstack.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

char const* const DEFAULT_OPENER = "xdg-open";

bool beginsWithNoCase(char const* psText, char const* psPrefix)
{
    return strncasecmp(psText, psPrefix, strlen(psPrefix)) == 0;
}

} // namespace

KEL::String appendQuerySeparator(KEL::String sAddress)
{
    KEL_FUNC();
    if (sAddress.find('?') >= 0)
        sAddress += "&";
    else
        sAddress += "?";
    return sAddress;
}

KEL::String normalizeWebAddress(char const* psAddress)
{
    KEL_FUNC();
    KEL::String sAddress(psAddress);
    if (beginsWithNoCase(sAddress, "http://") || beginsWithNoCase(sAddress, "https://"))
        return sAddress;
    return KEL::String("http://") + sAddress;
}

bool launchWebAddress(char const* psAddress)
{
    KEL_FUNC();
    KEL::String sAddress = normalizeWebAddress(psAddress);
    char const* psOpener = getenv("TAV_URL_OPENER");
    if (!psOpener || !*psOpener)
        psOpener = DEFAULT_OPENER;

    // A child forks the opener and leaves at once, so the opener is adopted
    // by init and never has to be waited for; the game waits only for the
    // short-lived child. The exec runs in the grandchild: nothing but the
    // argument vector reaches it. A pipe closed on exec tells whether the
    // exec worked: it ends without a byte when the opener runs, and the
    // grandchild writes one byte into it when the exec failed.
    int aPipe[2];
    if (pipe2(aPipe, O_CLOEXEC) != 0)
        return false;
    pid_t nChild = fork();
    if (nChild < 0) {
        close(aPipe[0]);
        close(aPipe[1]);
        return false;
    }
    if (nChild == 0) {
        pid_t nOpener = fork();
        if (nOpener == 0) {
            char* aArgs[] = {const_cast<char*>(psOpener), sAddress.getBuffer(), nullptr};
            execvp(psOpener, aArgs);
            char cFailed = 1;
            if (write(aPipe[1], &cFailed, 1) != 1) {
            }
            _exit(127);
        }
        _exit(nOpener < 0 ? 1 : 0);
    }
    close(aPipe[1]);
    int nStatus = 0;
    while (waitpid(nChild, &nStatus, 0) < 0 && errno == EINTR) {
    }
    char cByte = 0;
    ssize_t nRead;
    while ((nRead = read(aPipe[0], &cByte, 1)) < 0 && errno == EINTR) {
    }
    close(aPipe[0]);
    return WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0 && nRead == 0;
}

void openURL(char const* psAddress)
{
    KEL_FUNC();
    launchWebAddress(psAddress);
}
