// Inventory: a horizontal strip of draggables, the pieces that wait to be
// placed. It shows a window of a fixed number of slots over the pieces and
// scrolls it one slot at a time; the pieces in the window are shown and
// can be picked, all others are hidden and disabled.
//
// The strip only lays its pieces out; it never talks to a dragger. Its
// owner registers the same pieces with its dragger, removes a piece from
// the strip when it leaves it (the gap closes), and relays its scroll
// buttons to onCallback (0 back, 1 forward).
#ifndef HO_INVENTORY_H
#define HO_INVENTORY_H

#include "engine/core/callbacktarget.h"
#include "engine/gfx/point.h"
#include "engine/gfx/rect.h"
#include "engine/ui/control.h"
#include "ho/modes/draggable.h"

class Inventory : public ICallbackTarget {
public:
    // Callback ids of the scroll buttons.
    enum { CB_BACK = 0, CB_FORWARD = 1 };

    // nVisible slots (at least 1) across the area, in screen pixels.
    Inventory(int nVisible, Rect area);
    virtual ~Inventory();

    // 0 scrolls back, 1 forward; other ids do nothing.
    virtual void onCallback(int nId, void* pData);
    // Appended; nothing is laid out until layout or a scroll.
    virtual void add(DraggablePtr pPiece);
    // Removes the piece and closes the gap; a piece that is not in the
    // strip raises the list's index error.
    virtual void remove(DraggablePtr pPiece);
    // Stores both controls and gives them the ids 0 and 1; the strip does
    // not become their target.
    virtual void setButtons(KEL::SmartPtr<Control> pBack, KEL::SmartPtr<Control> pForward);
    // Random order; no layout.
    virtual void shuffle();
    // Shows and enables the pieces in the window, hides and disables the
    // rest, and puts each shown piece's sprite on the centre of its slot.
    virtual void layout();
    // An offset added to every slot; no layout.
    virtual void setPosition(Point const& position);
    virtual void scroll(int nStep);
    // Keeps the window inside the pieces, then layout.
    virtual void refresh();

    int getFirst() const { return m_nFirst; }
    int getVisibleCount() const { return m_nVisible; }
    DraggableList getPieces() const { return m_lPieces; }

protected:
    void clampFirst();

    DraggableList m_lPieces;
    KEL::SmartPtr<Control> m_pBackButton;
    KEL::SmartPtr<Control> m_pForwardButton;
    int32_t m_nFirst;
    int32_t m_nVisible;
    Rect m_rcArea;
    Point m_ptPosition;

private:
    Inventory(Inventory const&) = delete;
    Inventory& operator=(Inventory const&) = delete;
};

#endif // HO_INVENTORY_H
