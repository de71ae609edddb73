// Fatal signals of the process go to the game's crash handler.
#ifndef ENGINE_SIGHANDLER_H
#define ENGINE_SIGHANDLER_H

// The crash handler, given the signal number; the game defines it (it logs
// the signal and the call stack and ends the process).
void onFatalSignal(int nSignal);

// Installs onFatalSignal for SIGSEGV, SIGABRT, SIGFPE and SIGBUS, in that
// order. A failing installation leaves that signal's default action.
void initSignals();

#endif // ENGINE_SIGHANDLER_H
