// GameMode: the base of every screen, dialog, cutscene, scene and puzzle,
// that is of everything on the application's mode stack. A mode is an input
// handler, an update target, a global event listener and a callback target,
// keeps further handlers, targets and listeners of its own, and carries
// flags that say how it relates to the modes below it, a lifecycle state
// and empty hooks for subclasses.
//
// Modes are not reference counted in use: the stack owns them and deletes
// them (an ended mode at the end of the outer frame).
//
// A mode owns the sprites it shows. It keeps them in three layer lists of
// the same shape: the drawn layers (read by the renderer), the input layers
// (the mouse-sensitive sprites) and the controlled layers (the sprites
// whose controllers it drives each frame). Each is a list of layers in
// ascending z, a layer holding the sprites of one z, the one added last at
// its head; no layer is empty. Beside them the mode keeps its hover sprite
// (the input sprite under the mouse), its focus sprite (the keyboard focus,
// which also captures the mouse), its particles and its tooltips.
#ifndef ENGINE_GAMEMODE_H
#define ENGINE_GAMEMODE_H

#include "engine/app/methodshortcuts.h"
#include "engine/core/callbacktarget.h"
#include "engine/app/gameapp.h"
#include "engine/anim/particle.h"
#include "engine/anim/spriteholder.h"
#include "engine/gfx/point.h"
#include "engine/gfx/rect.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/spritemode.h"
#include "kel/list_impl.h"
#include "kel/str.h"

#include <vector>

// One layer: sprites of one z, the most recently added first.
typedef KEL::List<SpritePtr> SpriteLayer;
// The layers of one structure, ascending z; the layers are owned.
typedef KEL::List<SpriteLayer*> SpriteLayers;
typedef KEL::List<KEL::SmartPtr<Particle> > ParticleList;

class ModeTransition;

// A tooltip of a mode: a hot area in screen pixels and the sprite that
// shows the text there. Its handle is its node in the mode's list.
struct Tooltip {
    Tooltip() : m_bEnabled(false), m_bFixedPosition(false) {}

    KEL::String m_sText;
    Rect m_rcArea;
    SpritePtr m_pSprite;
    bool m_bEnabled;
    bool m_bFixedPosition;
    Point m_ptPosition; // used when the position is fixed
    KEL::String m_sStyle; // empty: the mode's default style
};

class GameMode : public ISpriteMode,
                 public ISpriteHolder,
                 public IInputHandler,
                 public InputHandlerHolder,
                 public IUpdateTarget,
                 public UpdateTargetHolder,
                 public IGlobalEventListener,
                 public GlobalEventListenerHolder,
                 public MethodShortcuts {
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
    // Drops the particles, then removes every tooltip and every sprite.
    virtual ~GameMode();

    // Ends every mode above this one, top first.
    virtual void closeModesAbove();

    // ---- Sprites
    // Whether the sprite is in the drawn layers (a null sprite is not).
    virtual bool hasSprite(SpritePtr pSprite);
    // Into the drawn layers by z (at the head of its layer); the sprite
    // gets this mode, and is registered for controller updates when it has
    // controllers. A sprite already in a mode must be removed first.
    virtual SpritePtr addSprite(SpritePtr pSprite);
    // Out of every structure it is in, then Sprite::onRemovedFromMode
    // (which removes its tooltip). Null does nothing.
    virtual void removeSprite(SpritePtr pSprite);
    // Empties the three structures and forgets hover and focus without
    // running any hook; the sprites lose their mode and tooltip handles.
    virtual void removeAllSprites();
    // Into the drawn layers first when needed, then into the input layers;
    // the mouse position is sent again.
    virtual SpritePtr addInputSprite(SpritePtr pSprite);
    // Out of the input layers; a hover sprite gets its leave hook and a
    // focus sprite its focus-lost hook; the mouse position is sent again.
    virtual void removeInputSprite(SpritePtr pSprite);
    virtual bool isInputSprite(SpritePtr pSprite);
    // Every drawn sprite, lowest z first, each layer in its own order.
    virtual KEL::List<SpritePtr> getSprites();

    virtual SpritePtr addControlledSprite(SpritePtr pSprite);
    void removeControlledSprite(SpritePtr pSprite);
    KEL::List<SpritePtr> getControlledSprites();
    SpriteLayers const& getSpriteLayers() const { return m_lDrawnLayers; }
    SpriteLayers const& getInputSpriteLayers() const { return m_lInputLayers; }
    // After a change of the sprite's z: out of and back into the drawn and
    // input layers it is in; the controlled layers stay as they are.
    virtual void updateSpriteZOrder(SpritePtr pSprite);
    // The input sprite that hit-tests the point, highest z first and, in
    // one z, the one added last; null when none does.
    SpritePtr findInputSpriteAt(int nX, int nY);
    SpritePtr getHoverSprite() const { return m_pHoverSprite; }
    // Plain set, no hooks (the input walk runs them).
    void setHoverSprite(SpritePtr pSprite) { m_pHoverSprite = pSprite; }
    virtual SpritePtr getFocusedSprite() const { return m_pFocusSprite; }
    // The new focus gets its focus-gained hook, then the old one its
    // focus-lost hook; nothing when the sprite has the focus already.
    virtual void setFocusedSprite(SpritePtr pSprite);
    // The mouse buttons (flags) whose presses and releases the mode takes.
    int getMouseButtonMask() const { return m_nMouseButtonMask; }
    void setMouseButtonMask(int nMask) { m_nMouseButtonMask = nMask; }
    // A blank 10 x 10 image at z -1000 with that alpha, scaled to cover the
    // screen: dialogs darken what lies below them with it.
    SpritePtr addDimOverlay(float fAlpha);
    // One frame of the controllers of the controlled sprites (over a
    // snapshot kept by the mode from frame to frame, so a frame allocates
    // nothing); sprites left without controllers are unregistered.
    void updateControlledSprites(float fSeconds);

    // ---- Particles that no emitter owns any more
    virtual void addParticle(KEL::SmartPtr<Particle> pParticle);
    virtual void addParticles(ParticleList const& lParticles);
    ParticleList& getParticles() { return m_lParticles; }
    // Advances them and drops the dead ones (updateParticleList).
    void updateParticles(float fSeconds);

    // ---- Tooltips; a handle is what addTooltip returned
    // A hidden tooltip sprite above every other sprite; the position is
    // fixed unless it is Sprite::noPosition().
    virtual void* addTooltip(Rect const& area, char const* psText, Point const& position);
    virtual void setTooltipText(void* hTooltip, char const* psText);
    virtual void setTooltipStyle(void* hTooltip, char const* psStyle);
    virtual void setTooltipArea(void* hTooltip, Rect const& area);
    virtual void setTooltipEnabled(void* hTooltip, bool bEnabled);
    virtual void setTooltipPositionFixed(void* hTooltip, bool bFixed);
    // Stores the point; any point but Sprite::noPosition() also fixes it.
    virtual void setTooltipPosition(void* hTooltip, Point const& position);
    virtual void removeTooltip(void* hTooltip);
    void removeAllTooltips();
    // Hides every tooltip's sprite.
    void hideTooltips();
    void setDefaultTooltipStyle(char const* psStyle);
    KEL::String getDefaultTooltipStyle() const { return m_sDefaultTooltipStyle; }
    // The tooltip's place relative to the mouse.
    void setTooltipOffset(Point const& offset);
    Point getTooltipOffset() const { return m_ptTooltipOffset; }
    // The rest of the mouse before a tooltip shows; also restarts the count.
    void setTooltipDelay(float fSeconds);
    float getTooltipDelay() const { return m_fTooltipDelay; }
    // The shown tooltip's handle, null when none is shown.
    void* getShownTooltip() const;
    // The record behind a handle.
    Tooltip* getTooltipRecord(void* hTooltip) const;
    // A real mouse move that reaches the mode: the tooltip count restarts,
    // a shown tooltip follows (or hides), then IInputHandler::onMouseMove.
    bool handleMouseMove(int nX, int nY);
    // Once per frame: shows the tooltip under the mouse once it rested for
    // the delay.
    void updateTooltipTimer(float fSeconds);
    // Shows the tooltip under the mouse (the shown one while the mouse is
    // still in its area, else the first enabled one), kept on the screen.
    void showTooltipAtMouse();

    virtual IInputHandler* asInputHandler() { return this; }

    // ---- The mode's part of the input walk
    // The sprite step, then a copy of the mode's own input handlers, then
    // the mode itself; true when one of them consumed the event. The walk
    // over the stack (which decides whether the mode qualifies) is the
    // application's.
    bool routeKeyDown(int nKey, int nModifiers);
    bool routeKeyUp(int nKey, int nModifiers);
    bool routeChar(int nChar);
    // Updates the hover sprite; the handlers and the mode only see a real
    // move. A re-sent position is never consumed.
    bool routeMouseMove(int nX, int nY, bool bReal);
    bool routeMouseButtonDown(int nButton, int nX, int nY);
    bool routeMouseButtonUp(int nButton, int nX, int nY);

    // Hooks; empty here.
    // Once, at the first push.
    virtual void onInit();
    // When the mode ends, before it leaves the stack; removes all sprites.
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
    // valid object until the end of the outer frame. With an exit
    // transition held, endMode hands the mode to it instead: the mode stays
    // on the stack under the transition, which ends it at its swap.
    void endMode();
    void suspendMode();
    // The mode owns the transition; a second one replaces (deletes) the
    // first, null drops it.
    void setExitTransition(ModeTransition* pTransition);
    ModeTransition* getExitTransition() const { return m_pExitTransition; }
    // Pushes the transition (set up to end this mode at its swap) over
    // this mode; the stack owns it from then on.
    void endModeWithTransition(ModeTransition* pTransition);

    // Called by the stack and the run loop. Both hide the tooltips first.
    void notifyActivated();
    void notifyCovered(GameMode* pMode);
    // The per-frame update of an active mode that the update walk reaches:
    // IUpdateTarget::onUpdate, the sprite controllers, the particles, the
    // tooltip delay.
    void update(float fSeconds);

private:
    void checkTopMode(char const* psOperation) const;
    static void insertSprite(SpriteLayers& lLayers, SpritePtr pSprite, void*& hLayer, void*& hNode);
    static void removeFromLayers(SpriteLayers& lLayers, void*& hLayer, void*& hNode);
    static void collectSprites(SpriteLayers const& lLayers, KEL::List<SpritePtr>& lResult);
    // Read-ahead of the controller pass; no effect on what it does.
    static void prefetchSprite(Sprite const* pSprite);
    static void prefetchControllerArray(Sprite const* pSprite);
    static void prefetchControllers(Sprite const* pSprite);
    static void prefetchTimers(Sprite const* pSprite);
    // One controller step of each sprite given, in order.
    void runControllerPass(Sprite* const* apSprites, size_t nCount, float fSeconds);
    // Holds every controlled sprite until the running pass ends.
    void keepControlledForPass();
    // Forgets the handle in every drawn sprite that holds it (null: any).
    void clearTooltipHandles(void* hTooltip);
    void dropLayers(SpriteLayers& lLayers, int nStructure);
    void rebuildTooltipImage(Tooltip* pTooltip);

    int32_t m_nFlags;
    int32_t m_nState;
    SpriteLayers m_lDrawnLayers;
    SpriteLayers m_lInputLayers;
    SpriteLayers m_lControlledLayers;
    SpritePtr m_pHoverSprite;
    SpritePtr m_pFocusSprite;
    ParticleList m_lParticles;
    int32_t m_nMouseButtonMask;
    ModeTransition* m_pExitTransition; // owned
    KEL::List<Tooltip*> m_lTooltips; // owned
    Tooltip* m_pShownTooltip;
    float m_fTooltipTimer;           // negative: waiting for the next move
    float m_fTooltipDelay;
    KEL::String m_sDefaultTooltipStyle;
    Point m_ptTooltipOffset;
    // The controlled sprites in the order of the controlled layers, made
    // again only after those changed (the layers hold the references). A
    // pass walks it as its snapshot; a sprite that leaves the controlled
    // layers during a pass is held in m_vLeftDuringPass until the pass
    // ends, so every sprite of the snapshot stays alive. A pass started
    // from inside a pass takes a snapshot of its own.
    std::vector<Sprite*> m_vControlledOrder;
    std::vector<SpritePtr> m_vLeftDuringPass;
    bool m_bControlledChanged;
    bool m_bInControllerPass;

    GameMode(GameMode const&) = delete;
    GameMode& operator=(GameMode const&) = delete;
};

#endif // ENGINE_GAMEMODE_H
