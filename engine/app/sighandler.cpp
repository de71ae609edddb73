#include "engine/app/sighandler.h"

#include "kel/callstack.h"

#include <signal.h>
#include <stdlib.h>
#include <string.h>

namespace {

// The handler's own stack, so that a stack overflow can still be reported.
// Kept for the life of the process.
void installAlternateStack()
{
    static void* s_pStack = nullptr;
    if (s_pStack)
        return;
    size_t nSize = 64 * 1024;
    s_pStack = malloc(nSize);
    if (!s_pStack)
        return;
    stack_t stack;
    memset(&stack, 0, sizeof stack);
    stack.ss_sp = s_pStack;
    stack.ss_size = nSize;
    stack.ss_flags = 0;
    sigaltstack(&stack, nullptr);
}

} // namespace

void initSignals()
{
    KEL_FUNC();
    installAlternateStack();
    static int const aSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGBUS};
    for (int nSignal : aSignals) {
        struct sigaction action;
        memset(&action, 0, sizeof action);
        action.sa_handler = onFatalSignal;
        sigemptyset(&action.sa_mask);
        // The handler ends the process; a second fault inside it gets the
        // default action.
        action.sa_flags = SA_ONSTACK | SA_RESETHAND;
        sigaction(nSignal, &action, nullptr);
    }
}

// A program without a crash handler of its own (the engine's tests and
// tools) keeps the default action of the signal; the game defines the
// strong symbol.
__attribute__((weak)) void onFatalSignal(int nSignal)
{
    signal(nSignal, SIG_DFL);
    raise(nSignal);
}
