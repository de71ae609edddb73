// SpriteDragger: moves draggables with the left mouse button, in two
// styles: drag and drop (a press picks up, the release drops) and pick and
// drop (a click picks up, the next click drops). With both, a press starts
// a drag and drop that turns into a pick and drop when the button comes up
// again quickly without the draggable having moved.
//
// The dragger keeps its draggables ordered by z order (highest first),
// picks the topmost one under the pointer, keeps the carried one inside a
// drag area, re-deals the z orders so that the last dropped one lies on
// top, and tells its owner what happens:
//   2000 picked up (data: the draggable), 2001 moved (the draggable),
//   2002 dropped (the draggable), 2003 fly-back started and 2004 fly-back
//   ended (both: the draggable's Sprite*).
//
// It receives no input by itself: its owner forwards the left-button
// presses and releases and the mouse moves, and takes a true answer as
// consumed. It reads the live button state and the clock of the
// application.
#ifndef HO_SPRITEDRAGGER_H
#define HO_SPRITEDRAGGER_H

#include "engine/core/callbacktarget.h"
#include "engine/gfx/point.h"
#include "engine/gfx/rect.h"
#include "engine/sound/soundsample.h"
#include "ho/modes/draggable.h"
#include "kel/list_impl.h"

class SpriteDragger : public ICallbackTarget {
public:
    // The drag callbacks.
    enum {
        CB_DRAG_STARTED = 2000,
        CB_DRAG_MOVED = 2001,
        CB_DRAG_RELEASED = 2002,
        CB_FLY_BACK_STARTED = 2003,
        CB_FLY_BACK_ENDED = 2004
    };
    // Style bits.
    enum { STYLE_DRAG_DROP = 1, STYLE_PICK_DROP = 2 };
    // States.
    enum { STATE_IDLE = 0, STATE_DRAGGING = 1, STATE_CARRYING = 2, STATE_FLYING_BACK = 3 };
    // A release this soon after the pick-up (milliseconds) and this close
    // to the start (squared pixels) turns a drag into a pick and drop.
    enum { CLICK_TICKS = 200, CLICK_DISTANCE_SQUARED = 25 };

    // Style 3, idle, the drag area the screen, silent sounds, no owner.
    SpriteDragger();
    virtual ~SpriteDragger();

    // 2003: flying back, relayed to the owner; 2004: idle, relayed.
    virtual void onCallback(int nId, void* pData);
    // Append, then re-sort the whole list by z order.
    virtual void add(DraggablePtr pDraggable);
    virtual void add(DraggableList const& lDraggables);
    // The first occurrence; one that is not in the list raises the list's
    // index error.
    virtual void remove(DraggablePtr pDraggable);
    virtual void removeAll();
    virtual bool contains(DraggablePtr pDraggable);
    // Null: no owner.
    virtual void setCallbackTarget(ICallbackTarget* pTarget);
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);
    virtual bool onMouseMove(int nX, int nY);
    virtual bool onMouseButtonDown(int nButton, int nX, int nY);
    virtual void setDragArea(Rect const& area);
    virtual Rect getDragArea();
    virtual void setDropOnLeave(bool bDrop);
    virtual bool getDropOnLeave();
    // The current draggable to the top of the z orders.
    virtual void bringToFront();
    // The z orders dealt at random (the carried draggable keeps the top).
    virtual void shuffleZOrders();
    // The draggable to the bottom of the z orders.
    virtual void sendToBack(DraggablePtr pDraggable);
    // Dragging or carrying.
    virtual bool isDragging();
    virtual bool isFlyingBack();
    virtual DraggablePtr getDraggable();
    virtual Point getStartPosition();
    // Exchanges the carried draggable; with bSnapToPointer the new one is
    // first put under the pointer (keeping its grab offset). The state and
    // the callbacks are untouched.
    virtual void setDraggable(DraggablePtr pDraggable, bool bSnapToPointer);
    virtual void setPickSound(KEL::SmartPtr<SoundSample> pSound);
    virtual void setDropSound(KEL::SmartPtr<SoundSample> pSound);
    virtual void setMoveSound(KEL::SmartPtr<SoundSample> pSound);

    void setDragStyle(int nStyle);
    int getDragStyle() const { return m_nDragStyle; }
    int getState() const { return m_nState; }
    // Drops the current draggable (there must be one, being dragged): the
    // owner hears 2002 first, then the draggable that is current after the
    // owner's answer (none: skipped).
    void stopDragging();
    // Makes the draggable current (the state must be dragging or carrying).
    void beginDrag(DraggablePtr pDraggable, Point const& point);
    // The topmost enabled draggable hit at the point; z orders below 0 are
    // never picked; null when none qualifies.
    DraggablePtr draggableAt(Point const& point);
    DraggableList getDraggables();
    // Re-sorts the list and returns the z orders in the new order.
    KEL::List<int> getSortedZOrders();

protected:
    // Puts a before b when its z order is greater.
    static bool compareZOrder(DraggablePtr a, DraggablePtr b, void* pData);
    void sortDraggables();
    // At each input while flying back: when no sprite that flies still
    // carries its flight (its controllers were dropped before 2004 came),
    // the state goes back to idle.
    void checkFlights();

    DraggableList m_lDraggables;
    ICallbackTarget* m_pTarget; // not owned
    DraggablePtr m_pDraggable;
    DraggablePtr m_pPressed;
    int32_t m_nDragStyle;
    int32_t m_nState;
    bool m_bDropOnLeave;
    Point m_ptStart;
    uint32_t m_nStartTicks;
    Rect m_rcDragArea;
    Point m_ptGrab;
    KEL::SmartPtr<SoundSample> m_pPickSound;
    KEL::SmartPtr<SoundSample> m_pDropSound;
    KEL::SmartPtr<SoundSample> m_pMoveSound;
    // The sprites whose fly-back started and has not ended.
    KEL::List<SpritePtr> m_lFlyingSprites;

private:
    SpriteDragger(SpriteDragger const&) = delete;
    SpriteDragger& operator=(SpriteDragger const&) = delete;
};

#endif // HO_SPRITEDRAGGER_H
