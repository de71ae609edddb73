#include "engine/app/sighandler.h"

#include "kel/callstack.h"

#include <signal.h>

void initSignals()
{
    KEL_FUNC();
    static int const aSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGBUS};
    for (int nSignal : aSignals)
        signal(nSignal, onFatalSignal);
}

// A program without a crash handler of its own (the engine's tests and
// tools) keeps the default action of the signal; the game defines the
// strong symbol.
__attribute__((weak)) void onFatalSignal(int nSignal)
{
    signal(nSignal, SIG_DFL);
    raise(nSignal);
}
