// GameMode: the base of every screen, dialog, cutscene, scene and puzzle,
// that is of everything on the application's mode stack. A mode is an input
// handler, an update target, a global event listener and a callback target,
// keeps further handlers, targets and listeners of its own, and carries
// flags that say how it relates to the modes below it, a lifecycle state
// and empty hooks for subclasses.
//
// Modes are not reference counted in use: the stack owns them and deletes
// them (an ended mode at the end of the outer frame).
#ifndef ENGINE_GAMEMODE_H
#define ENGINE_GAMEMODE_H

#include "engine/callbacktarget.h"
#include "engine/gameapp.h"

class GameMode : public ICallbackTarget,
                 public IInputHandler,
                 public InputHandlerHolder,
                 public IUpdateTarget,
                 public UpdateTargetHolder,
                 public IGlobalEventListener,
                 public GlobalEventListenerHolder {
public:
    // Mode flags.
    enum {
        MF_ACTIVE = 1,       // receives updates and input
        MF_VISIBLE = 2,      // drawn (when also active)
        MF_DRAW_BELOW = 4,   // the modes below are drawn too
        MF_UPDATE_BELOW = 8, // the modes below are updated too
        MF_INPUT_BELOW = 16, // unconsumed input passes to the modes below
        MF_CLEAR_SCREEN = 32, // the screen is cleared to black before drawing
        MF_DEFAULT = MF_ACTIVE | MF_VISIBLE
    };

    // Lifecycle states.
    enum {
        MS_NEW = 0,       // never pushed
        MS_ON_STACK = 1,
        MS_SUSPENDED = 2, // off the stack, kept alive to be pushed again
        MS_ENDED = 3      // off the stack, deleted at the end of the frame
    };

    GameMode();
    virtual ~GameMode();

    // Ends every mode above this one, top first.
    virtual void closeModesAbove();

    // Hooks; empty here.
    // Once, at the first push.
    virtual void onInit();
    // When the mode ends, before it leaves the stack.
    virtual void onEnd();
    // After the mode left the stack and the new top was activated.
    virtual void onEnded();
    virtual void onSuspend();
    // The mode became the top.
    virtual void onActivated();
    // pMode was pushed over this mode.
    virtual void onCovered(GameMode* pMode);

    void setFlags(int nFlags);
    int getFlags() const;
    void addFlags(int nFlags);
    void removeFlags(int nFlags);
    bool isActive() const;
    bool isVisible() const;
    void setState(int nState);
    int getState() const;

    // Only the top mode may end or suspend itself. An ended mode stays a
    // valid object until the end of the outer frame.
    void endMode();
    void suspendMode();

    // Called by the stack and the run loop.
    void notifyActivated();
    void notifyCovered(GameMode* pMode);
    // The per-frame update of an active mode that the update walk reaches.
    void update(float fSeconds);

private:
    void checkTopMode(char const* psOperation) const;

    int32_t m_nFlags;
    int32_t m_nState;
};

#endif // ENGINE_GAMEMODE_H
