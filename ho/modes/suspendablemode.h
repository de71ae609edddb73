// SuspendableMode: a screen mode with a name that can be taken off the mode
// stack without being deleted and pushed again later, unchanged. Every
// mini-puzzle is one; the suspendable-mode manager files a suspended mode
// under its name and hands the same object back when a mode of that name
// is started again.
//
// GameMode is a virtual base, so that a mode that also reaches GameMode
// through another base (a puzzle built on a scene) has one GameMode part.
#ifndef HO_SUSPENDABLEMODE_H
#define HO_SUSPENDABLEMODE_H

#include "engine/app/gamemode.h"
#include "kel/str.h"

class SuspendableMode : public virtual GameMode {
public:
    SuspendableMode();
    virtual ~SuspendableMode();

    // The mode is filed by the manager and about to leave the stack (the
    // mode stack's suspend hook); empty here.
    virtual void onSuspend();
    // Ends the mode for good; it must be the top mode.
    virtual void end();
    virtual void setName(char const* psName);
    virtual KEL::String getName();

private:
    KEL::String m_sName;
};

#endif // HO_SUSPENDABLEMODE_H
