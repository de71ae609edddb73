// Opening web addresses in the user's browser, and the crash-signal hook.
//
// The address goes to the system's opener program ("xdg-open", or the
// program named by the environment variable TAV_URL_OPENER) as its one and
// only argument, started directly with fork and exec, never through a
// shell, so no character of the address is interpreted. The game does not
// wait for the browser: the opener runs detached from the frame loop.
#ifndef ENGINE_INTERNET_H
#define ENGINE_INTERNET_H

#include "kel/str.h"

// A copy of the address with "&" appended when it already holds a "?",
// otherwise with "?" appended, ready for one more query parameter.
KEL::String appendQuerySeparator(KEL::String sAddress);

// The address as it is handed over: unchanged when it begins (in any case)
// with "http://" or "https://", otherwise with "http://" put in front, so a
// data file cannot hand the opener a local file or another scheme.
KEL::String normalizeWebAddress(char const* psAddress);

// Starts the opener with the address as its only argument and returns as
// soon as it runs. False when the opener could not be started (no such
// program, or no process for it).
bool launchWebAddress(char const* psAddress);

// The engine's own route for opening an address (the log report uses it):
// the same hand-over as the platform's.
void openURL(char const* psAddress);

#endif // ENGINE_INTERNET_H
