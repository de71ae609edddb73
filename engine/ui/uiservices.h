// IUiServices: what the controls need of the application: its string
// tables and language, its theme and the mouse. The application implements
// it and installs it (Service<IUiServices>, engine/core/service.h).
#ifndef ENGINE_UISERVICES_H
#define ENGINE_UISERVICES_H

#include "engine/core/service.h"
#include "kel/refcount.h"
#include "kel/str.h"

class Point;
class Theme;

class IUiServices {
public:
    virtual ~IUiServices() {}
    // The text of the upper-cased key, else the key exactly as passed.
    virtual char const* getString(char const* psKey) const = 0;
    virtual bool hasString(char const* psKey) const = 0;
    virtual KEL::String getLanguage() const = 0;
    // A copy of the current theme (null until one is set).
    virtual KEL::SmartPtr<Theme> getTheme() const = 0;
    virtual Point getMousePosition() = 0;
    // SDL's button numbering (1 left, 2 middle, 3 right).
    virtual bool isMouseButtonDown(int nButton) = 0;
    // The mouse position again to the modes' hover sprites.
    virtual void resendMousePosition() = 0;
};

inline IUiServices* uiServices()
{
    return Service<IUiServices>::get();
}

#endif // ENGINE_UISERVICES_H
