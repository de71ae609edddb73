// The host of the mini-games that a scene starts: it starts a mode by type
// and instance name and keeps the modes put aside to be resumed later. The
// scene owns its host and deletes it through the virtual destructor.
//
// Only the two operations the scene engine calls are declared so far; the
// puzzle framework's manager (its table of suspended modes and its factory
// registry) builds on this interface.
#ifndef HO_SUSPENDABLEMODEMANAGER_H
#define HO_SUSPENDABLEMODEMANAGER_H

#include "kel/list_impl.h"
#include "kel/str.h"

class GameMode;

class SuspendableModeManager {
public:
    SuspendableModeManager() {}
    virtual ~SuspendableModeManager() {}

    // Takes the suspended mode of that instance name out of the table, or
    // makes a new mode of the type, and pushes it on the mode stack.
    virtual GameMode* startMode(char const* psType, char const* psInstance, KEL::List<KEL::String>& lArgs) = 0;
    // Keeps the mode under its name, tells it that it is suspended and
    // takes it off the mode stack.
    virtual void suspendMode(GameMode* pMode) = 0;

private:
    SuspendableModeManager(SuspendableModeManager const&) = delete;
    SuspendableModeManager& operator=(SuspendableModeManager const&) = delete;
};

#endif // HO_SUSPENDABLEMODEMANAGER_H
