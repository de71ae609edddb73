// Draggable: a sprite that the sprite dragger can pick up, carry under the
// pointer inside a drag area and drop. While carried (and while it flies
// back) the sprite sits at the drag z order; dropped, it takes its normal z
// order again and, with fly-back set, glides back at a fixed speed to its
// home, the place where it was picked up.
//
// LinkedDraggable bundles several draggables (its members) into one: the
// group is hit, carried and dropped as a block, and each member keeps its
// own home, its own grab offset and its own fly-back flag.
//
// Draggables are shared (reference counted) between the puzzle that made
// them, its dragger and an inventory strip. A subclass keeps the order of
// the virtual operations and appends its own after dragTo (respectively
// after getLinks).
#ifndef HO_DRAGGABLE_H
#define HO_DRAGGABLE_H

#include "engine/anim/sccomposite.h"
#include "engine/core/callbacktarget.h"
#include "engine/gfx/point.h"
#include "engine/gfx/rect.h"
#include "engine/gfx/sprite.h"
#include "kel/list_impl.h"
#include "kel/refcount.h"

// The controller that flies a dropped draggable's sprite home: a queue of
// the path, the normal z order and the callback 2004 to the dragger. The
// dragger recognises a flight by this class.
class FlyBackFlight : public SCQueue {
public:
    FlyBackFlight() {}
};

class Draggable : public ICallbackTarget, public virtual KEL::RefCountedObject {
public:
    // The fly-back speed a draggable starts with, in pixels per second.
    enum { DEFAULT_FLY_BACK_SPEED = 500 };

    // Enabled; the z order is the sprite's (0 without a sprite). The sprite
    // itself is not touched.
    Draggable(SpritePtr pSprite, int nDragZOrder, bool bFlyBack);
    // No sprite, drag z order 0, no fly-back (the base of a group).
    Draggable();
    virtual ~Draggable();

    // The dragger's callbacks (data: the dragger): 2000 picked up, 2002
    // dropped (with fly-back the flight starts and the dragger hears 2003
    // at once and 2004 when the sprite is home).
    virtual void onCallback(int nId, void* pData);
    // Enabled and the sprite's own hit test holds at the point.
    virtual bool hitTest(Point const& point);
    // Exact: the sprite goes to (x, y); else the grab offset is subtracted
    // so the sprite keeps its place under the pointer.
    virtual void setPosition(int nX, int nY, bool bExact);
    virtual void moveBy(Point const& delta);
    virtual int getZOrder();
    // The normal z order, given to the sprite at once as well.
    virtual void setZOrder(int nZOrder);
    // The grab offset becomes the point minus the position.
    virtual void setGrabPoint(Point const& point);
    virtual void setEnabled(bool bEnabled);
    virtual Point getPosition();
    virtual Point getGrabOffset();
    virtual void setGrabOffset(Point const& offset);
    virtual SpritePtr getSprite();
    virtual void setSprite(SpritePtr pSprite);
    // The screen rectangle of the sprite's stored pixels; all zero when the
    // sprite is hidden or has no picture.
    virtual Rect getRect();
    virtual bool isFlyBack();
    virtual void setFlyBack(bool bFlyBack);
    virtual void setFlyBackSpeed(int nSpeed);
    virtual int getFlyBackSpeed();
    virtual void setHomePosition(Point const& home);
    // Follows the pointer; a move that would take any part of the sprite
    // out of the area is refused (the sprite snaps back to where it stood,
    // on whole pixels) and false is returned.
    virtual bool dragTo(int nX, int nY, Rect area);

    bool isEnabled() const { return m_bEnabled; }
    Point getHomePosition() const { return m_ptHome; }
    int getDragZOrder() const { return m_nDragZOrder; }

protected:
    // The body both constructors share.
    void init(SpritePtr pSprite, int nDragZOrder, bool bFlyBack);
    // The intersection of two rectangles as dragTo compares them: all zero
    // unless they overlap.
    static Rect overlap(Rect const& r, Rect const& area);

    int32_t m_nDragZOrder;
    int32_t m_nZOrder;
    bool m_bFlyBack;
    int32_t m_nFlyBackSpeed;
    SpritePtr m_pSprite;
    Point m_ptGrabOffset;
    bool m_bEnabled;
    Point m_ptHome;

private:
    Draggable(Draggable const&) = delete;
    Draggable& operator=(Draggable const&) = delete;
};

typedef KEL::SmartPtr<Draggable> DraggablePtr;
typedef KEL::List<DraggablePtr> DraggableList;

class LinkedDraggable : public Draggable {
public:
    // The members in order; every member takes the first member's z order.
    // An empty list raises the list's index error.
    explicit LinkedDraggable(DraggableList const& lLinks);
    virtual ~LinkedDraggable();

    // Passed on to every member in order. A pick-up gives each member its
    // own home: where it stands at that moment.
    virtual void onCallback(int nId, void* pData);
    // False while the group is disabled; else the first member in order
    // that is hit becomes the hit member.
    virtual bool hitTest(Point const& point);
    virtual void setPosition(int nX, int nY, bool bExact);
    virtual void moveBy(Point const& delta);
    // The first member's.
    virtual int getZOrder();
    // Every member's; the group's own field stays.
    virtual void setZOrder(int nZOrder);
    virtual void setGrabPoint(Point const& point);
    // The hit member's position, (0, 0) without one.
    virtual Point getPosition();
    virtual SpritePtr getSprite();
    // The union of the members' rectangles (all zero without members).
    virtual Rect getRect();
    // Follows the pointer and pushes the group back inside the area; never
    // refused.
    virtual bool dragTo(int nX, int nY, Rect area);

    // d takes the group's z order and joins at the end.
    virtual void addLink(DraggablePtr pLink);
    // A draggable that is not a member raises the list's index error.
    virtual void removeLink(DraggablePtr pLink);
    virtual bool hasLink(DraggablePtr pLink);
    virtual DraggablePtr getHitLink();
    virtual DraggableList getLinks();

protected:
    DraggableList m_lLinks;
    DraggablePtr m_pHitLink;
};

#endif // HO_DRAGGABLE_H
