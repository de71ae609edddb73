// The application's log and runtime warnings as the engine's lower folders
// see them (the application implements IEngineLog and installs it, see
// engine/core/service.h).
#ifndef ENGINE_LOG_H
#define ENGINE_LOG_H

class IEngineLog {
public:
    virtual ~IEngineLog() {}
    // Appends the text (no line end added); nothing while no log is open.
    virtual void writeLog(char const* psText) = 0;
    // A runtime warning of that level (logged, and queued for the warning
    // dialog at or above the threshold).
    virtual void addRuntimeWarningText(int nLevel, char const* psText) = 0;
};

// The formatted text to the installed log; nothing without one.
void engineLog(char const* psFormat, ...) __attribute__((format(printf, 1, 2)));
// The formatted text as a runtime warning of that level; nothing without
// an installed log.
void engineWarning(int nLevel, char const* psFormat, ...) __attribute__((format(printf, 2, 3)));

#endif // ENGINE_LOG_H
