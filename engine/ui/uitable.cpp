// The layout table: its model, building operations, visual-object
// operations, frame settings, attached and named objects and release. The
// measuring and placing passes are in uitable_reflow.cpp.
#include "engine/ui/uiservices.h"
#include "engine/ui/uitable.h"

#include "engine/anim/scimage.h"
#include "engine/gfx/spritemode.h"
#include "engine/ui/theme.h"
#include "kel/callstack.h"
#include "kel/error.h"

// The mode is kept as a plain pointer, not owned, and may be null, since addObject checks it
// before use. Resize flags start at 3, so setSize may change both dimensions, and the table starts
// not laid out, so the first getSize runs a reflow.
Table::Table(ISpriteMode* pMode)
    : m_bVisible(true), m_nWidth(0), m_nHeight(0), m_bLaidOut(false), m_nMinWidth(0), m_nMinHeight(0),
      m_nColSpacing(0), m_nRowSpacing(0), m_bFramed(false), m_nZOrder(0), m_bReleaseOnDestroy(false), m_pMode(pMode),
      m_nResizeFlags(3), m_bDebugDraw(false), m_rFrameInset(0, 0, 0, 0), m_hNamedObjects(97), m_nLayerZOffset(3),
      m_nLayerZStep(10)
{
}

Table::~Table()
{
    KEL_FUNC();
    m_lAttachedSprites.deleteAll();
    // Without this flag the layers only drop their references, and the sprites in them stay in
    // their mode.
    if (m_bReleaseOnDestroy)
        releaseAll();
}

// ---------------------------------------------------------------------------
// IVisualObject

void Table::getSize(int* pWidth, int* pHeight)
{
    if (!m_bLaidOut)
        reflow();
    *pWidth = m_nWidth;
    *pHeight = m_nHeight;
}

// Each dimension changes only if its flag bit is set: with flags 1, setSize(200, 50) sets the
// width and minimum width to 200 and leaves the height alone. The stored size is provisional,
// because the cleared flag makes the next getSize reflow before it answers.
void Table::setSize(int nWidth, int nHeight)
{
    if (m_nResizeFlags & 1) {
        m_nWidth = nWidth;
        m_nMinWidth = nWidth;
    }
    if (m_nResizeFlags & 2) {
        m_nHeight = nHeight;
        m_nMinHeight = nHeight;
    }
    m_bLaidOut = false;
}

Point Table::getSize()
{
    int nWidth = 0, nHeight = 0;
    getSize(&nWidth, &nHeight);
    return Point((float)nWidth, (float)nHeight);
}

// Fractions are cut off, not rounded: a width of 99.9 becomes 99.
void Table::setSize(Point const& size)
{
    setSize((int)size.x, (int)size.y);
}

// Truncates towards zero, so 10.7 reads as 10. The float and Point forms return the stored value
// uncut.
void Table::getPosition(int* pX, int* pY)
{
    *pX = (int)m_ptPosition.x;
    *pY = (int)m_ptPosition.y;
}

void Table::setPosition(int nX, int nY)
{
    setPosition(Point((float)nX, (float)nY));
}

void Table::getPosition(float* pX, float* pY)
{
    *pX = m_ptPosition.x;
    *pY = m_ptPosition.y;
}

void Table::setPosition(float fX, float fY)
{
    setPosition(Point(fX, fY));
}

Point Table::getPosition()
{
    return m_ptPosition;
}

// The other setPosition overloads and move end here. The position is stored before placing because
// placeAttachedSprites reads it back through getPosition.
void Table::setPosition(Point const& position)
{
    m_ptPosition = position;
    placeChildren();
}

// Works on the Point form rather than the int one, so that repeated small moves do not lose their
// fractions.
void Table::move(Point const& delta)
{
    Point p = getPosition();
    setPosition(Point(p.x + delta.x, p.y + delta.y));
}

int Table::getZOrder()
{
    return m_nZOrder;
}

// Children hold z-orders derived from the table's, as in placeAttachedSprites, so a new value has
// no effect on them until they are placed again.
void Table::setZOrder(int nZOrder)
{
    m_nZOrder = nZOrder;
    placeChildren();
}

bool Table::isVisible()
{
    return m_bVisible;
}

// The state is pushed to the objects held now, and reaches nested tables through the virtual call.
// addObject does not apply it to objects added later. Layers emptied by a release hold null and
// are skipped.
void Table::setVisible(bool bVisible)
{
    KEL_FUNC();
    m_bVisible = bVisible;
    for (int r = 0; r < m_lRows.getLength(); ++r) {
        Row& row = *m_lRows.getAt(r);
        for (int c = 0; c < row.getLength(); ++c) {
            KEL::List<KEL::SmartPtr<CellLayer> >& lLayers = row.getAt(c)->lLayers;
            for (int l = 0; l < lLayers.getLength(); ++l)
                if (notNULL(lLayers.getAt(l)->pObject))
                    lLayers.getAt(l)->pObject->setVisible(bVisible);
        }
    }
    if (notNULL(m_pFrameTable))
        m_pFrameTable->setVisible(bVisible);
    for (int i = 0; i < m_lAttachedSprites.getLength(); ++i)
        m_lAttachedSprites.getAt(i)->pSprite->setVisible(bVisible);
}

// The rectangle is passed on unchanged and not stored, so an object added afterwards is not
// clipped until the next call.
void Table::setClipRect(Rect const& rect)
{
    KEL_FUNC();
    for (int r = 0; r < m_lRows.getLength(); ++r) {
        Row& row = *m_lRows.getAt(r);
        for (int c = 0; c < row.getLength(); ++c) {
            KEL::List<KEL::SmartPtr<CellLayer> >& lLayers = row.getAt(c)->lLayers;
            for (int l = 0; l < lLayers.getLength(); ++l)
                if (notNULL(lLayers.getAt(l)->pObject))
                    lLayers.getAt(l)->pObject->setClipRect(rect);
        }
    }
    if (notNULL(m_pFrameTable))
        m_pFrameTable->setClipRect(rect);
}

// Must visit the same objects as setClipRect, or some would stay clipped.
void Table::clearClipRect()
{
    KEL_FUNC();
    for (int r = 0; r < m_lRows.getLength(); ++r) {
        Row& row = *m_lRows.getAt(r);
        for (int c = 0; c < row.getLength(); ++c) {
            KEL::List<KEL::SmartPtr<CellLayer> >& lLayers = row.getAt(c)->lLayers;
            for (int l = 0; l < lLayers.getLength(); ++l)
                if (notNULL(lLayers.getAt(l)->pObject))
                    lLayers.getAt(l)->pObject->clearClipRect();
        }
    }
    if (notNULL(m_pFrameTable))
        m_pFrameTable->clearClipRect();
}

// ---------------------------------------------------------------------------
// Building

void Table::newRow()
{
    m_lRows.addTail(KEL::SmartPtr<Row>(new Row()));
}

void Table::newCell(int nSpan)
{
    if (m_lRows.isEmpty())
        newRow();
    KEL::SmartPtr<Cell> pCell(new Cell());
    pCell->nSpan = nSpan;
    m_lRows.getTail()->addTail(pCell);
}

// Creates what is missing, so even setCellFlags on an empty table leaves it with one row and one
// cell.
KEL::SmartPtr<Cell> Table::currentCell()
{
    if (m_lRows.isEmpty())
        newRow();
    if (m_lRows.getTail()->isEmpty())
        newCell(1);
    return m_lRows.getTail()->getTail();
}

// Replaces the whole flag word: setting CF_FIXED and then CF_INS_POINT leaves only 2. Pass both
// bits together to keep both, and call this before the next newCell, which changes the current
// cell.
void Table::setCellFlags(int nFlags)
{
    currentCell()->nFlags = nFlags;
}

void Table::addObject(KEL::SmartPtr<IVisualObject> pObject, int nFlags)
{
    KEL_FUNC();
    KEL_ASSERT(notNULL(pObject));
    KEL::SmartPtr<CellLayer> pLayer(new CellLayer());
    pLayer->pObject = pObject;
    pLayer->nFlags = nFlags;
    currentCell()->lLayers.addTail(pLayer);
    if (Sprite* pSprite = dynamic_cast<Sprite*>(pObject.getObject())) {
        // A sprite that already has a mode stays there, and releaseLayers later removes it from
        // that mode, not from the table's.
        if (pSprite->getMode() == nullptr && m_pMode != nullptr)
            m_pMode->addSprite(pSprite);
    } else if (Table* pTable = dynamic_cast<Table*>(pObject.getObject())) {
        // This second reference to the nested table is what findObject searches.
        m_lSubTables.addTail(pTable);
    }
    // Only marks the layout stale and places nothing, so a series of additions can share one
    // reflow at the next getSize.
    m_bLaidOut = false;
}

// ---------------------------------------------------------------------------
// Settings

void Table::setColumnSpacing(int nSpacing)
{
    m_nColSpacing = nSpacing;
    // Cleared before placing, so that a getSize made during the pass measures with the new gap.
    m_bLaidOut = false;
    placeChildren();
}

void Table::setRowSpacing(int nSpacing)
{
    m_nRowSpacing = nSpacing;
    m_bLaidOut = false;
    placeChildren();
}

// Sets both gaps before a single placing pass; calling the two separate setters would place
// everything twice.
void Table::setSpacing(int nSpacing)
{
    m_nColSpacing = nSpacing;
    m_nRowSpacing = nSpacing;
    m_bLaidOut = false;
    placeChildren();
}

// Forces a fresh measure and placement after changes that trigger neither, such as setCellFlags.
void Table::relayout()
{
    m_bLaidOut = false;
    placeChildren();
}

// With the defaults 3 and 10, the layers of a table at z 100 go to 103, 113, 123 and so on.
// Nothing moves here; call relayout to apply new values at once.
void Table::setLayerZOrder(int nOffset, int nStep)
{
    m_nLayerZOffset = nOffset;
    m_nLayerZStep = nStep;
}

// Also switches the frame on, so a setFramed(false) meant to last must come after this call.
void Table::setFrameStyle(char const* psStyle)
{
    m_bFramed = true;
    m_sFrameStyle = psStyle;
}

// ---------------------------------------------------------------------------
// Outer box

void Table::getOuterSize(int* pWidth, int* pHeight, bool bWithFrame)
{
    getSize(pWidth, pHeight);
    // Tests the setting, not m_pFrameTable, so the border counts even before the frame is built.
    // It needs a theme to be set. With a border of 8 left, 20 top, 8 right and 8 bottom, content
    // of 200 by 100 gives 216 by 128.
    if (bWithFrame && m_bFramed) {
        Rect rBorder = uiServices()->getTheme()->getFrameBorder(m_sFrameStyle);
        *pWidth += rBorder.left + rBorder.right;
        *pHeight += rBorder.top + rBorder.bottom;
    }
}

void Table::setOuterPosition(int nX, int nY, bool bWithFrame)
{
    // The position passed in is the frame's corner, while setPosition takes the content's: with a
    // border of 8 left and 20 top, (50, 50) puts the content at (58, 70).
    if (bWithFrame && m_bFramed) {
        Rect rBorder = uiServices()->getTheme()->getFrameBorder(m_sFrameStyle);
        nX += rBorder.left;
        nY += rBorder.top;
    }
    setPosition(nX, nY);
}

void Table::setOuterSize(int nWidth, int nHeight, bool bWithFrame)
{
    // The inverse of getOuterSize: 216 by 128 with the same 8, 20, 8, 8 border asks for content of
    // 200 by 100. The resize flags still apply, since setSize does the storing.
    if (bWithFrame && m_bFramed) {
        Rect rBorder = uiServices()->getTheme()->getFrameBorder(m_sFrameStyle);
        nWidth -= rBorder.left + rBorder.right;
        nHeight -= rBorder.top + rBorder.bottom;
    }
    setSize(nWidth, nHeight);
}

// ---------------------------------------------------------------------------
// Queries

int Table::getCellCount(int nRow) const
{
    return m_lRows.getAt(nRow)->getLength();
}

int Table::getLayerCount(int nRow, int nCell) const
{
    return getCell(nRow, nCell)->lLayers.getLength();
}

// Null for a layer emptied by a release; such a layer still counts in getLayerCount.
KEL::SmartPtr<IVisualObject> Table::getLayerObject(int nRow, int nCell, int nLayer) const
{
    return getCell(nRow, nCell)->lLayers.getAt(nLayer)->pObject;
}

KEL::SmartPtr<Cell> Table::getCell(int nRow, int nCell) const
{
    return m_lRows.getAt(nRow)->getAt(nCell);
}

// Attached sprites are not included, neither this table's nor those of nested tables;
// getAttachedSprites returns them for one table at a time.
KEL::List<SpritePtr> Table::getSprites(bool bDeep)
{
    KEL_FUNC();
    KEL::List<SpritePtr> lSprites;
    if (bDeep && m_bFramed && notNULL(m_pFrameTable))
        lSprites.append(m_pFrameTable->getSprites(true));
    for (int r = 0; r < m_lRows.getLength(); ++r) {
        Row& row = *m_lRows.getAt(r);
        for (int c = 0; c < row.getLength(); ++c) {
            KEL::List<KEL::SmartPtr<CellLayer> >& lLayers = row.getAt(c)->lLayers;
            for (int l = 0; l < lLayers.getLength(); ++l) {
                IVisualObject* pObject = lLayers.getAt(l)->pObject.getObject();
                // A released layer holds null, which fails both casts and adds nothing.
                if (Sprite* pSprite = dynamic_cast<Sprite*>(pObject))
                    lSprites.addTail(pSprite);
                else if (Table* pTable = dynamic_cast<Table*>(pObject))
                    if (bDeep)
                        lSprites.append(pTable->getSprites(true));
            }
        }
    }
    return lSprites;
}

KEL::List<SpritePtr> Table::getAttachedSprites() const
{
    KEL::List<SpritePtr> lSprites;
    for (int i = 0; i < m_lAttachedSprites.getLength(); ++i)
        lSprites.addTail(m_lAttachedSprites.getAt(i)->pSprite);
    return lSprites;
}

// ---------------------------------------------------------------------------
// Attached sprites

void Table::attachSprite(SpritePtr pSprite, int nFlags, int nZOffset)
{
    KEL_FUNC();
    KEL_ASSERT(notNULL(pSprite));
    // Owned by m_lAttachedSprites from the addTail below until deleteAll frees it.
    AttachedSprite* pRecord = new AttachedSprite();
    pRecord->pSprite = pSprite;
    pRecord->nFlags = nFlags;
    pRecord->nZOffset = nZOffset;
    // An animated sprite plays its current sequence where it is attached:
    // neither removed at its end nor restarted from frame 0.
    if (AnimSprite* pAnimSprite = dynamic_cast<AnimSprite*>(pSprite.getObject())) {
        pRecord->pAnimSprite = pAnimSprite;
        pSprite->addController(new SCPlayAnimation(false, false));
    }
    m_lAttachedSprites.addTail(pRecord);
    placeAttachedSprites();
}

void Table::placeAttachedSprites()
{
    KEL_FUNC();
    // Leaves before getSize, which could otherwise start a reflow for a table with nothing
    // attached.
    if (m_lAttachedSprites.isEmpty())
        return;
    int nLeft = 0, nTop = 0, nWidth = 0, nHeight = 0;
    getPosition(&nLeft, &nTop);
    getSize(&nWidth, &nHeight);
    for (int i = 0; i < m_lAttachedSprites.getLength(); ++i) {
        AttachedSprite* pRecord = m_lAttachedSprites.getAt(i);
        // With left 100 and width 50, x is 100 by default, 125 for centre and 150 for right; right
        // wins if both bits are set. The sprite's own size is not subtracted, so its position
        // point lands on the edge itself. The vertical axis works the same way.
        int x = nLeft;
        if (pRecord->nFlags & ALIGN_RIGHT)
            x += nWidth;
        else if (pRecord->nFlags & ALIGN_HCENTER)
            x += nWidth / 2;
        int y = nTop;
        if (pRecord->nFlags & ALIGN_BOTTOM)
            y += nHeight;
        else if (pRecord->nFlags & ALIGN_VCENTER)
            y += nHeight / 2;
        pRecord->pSprite->setPosition(x, y);
        pRecord->pSprite->setZOrder(getZOrder() + pRecord->nZOffset);
    }
}

// ---------------------------------------------------------------------------
// Named objects

void Table::nameLastObject(char const* psName)
{
    KEL_FUNC();
    KEL::SmartPtr<Cell> pCell = currentCell();
    if (pCell->lLayers.isEmpty())
        KEL_THROW(FatalErrorException,
                  KEL::String::format("Table::nameLastObject : the current cell holds no object to name '%s'",
                                      psName ? psName : ""));
    // The name is bound to the object on top at this moment, so call this straight after
    // addObject; layers added later do not take the name over.
    m_hNamedObjects.setAt(KEL::String(psName), pCell->lLayers.getTail()->pObject);
}

KEL::SmartPtr<IVisualObject> Table::findObject(char const* psName)
{
    KEL::String sName(psName);
    // A name in this table hides the same name in a nested one.
    if (m_hNamedObjects.hasKey(sName))
        return m_hNamedObjects.getAt(sName);
    // Sub-tables are searched in the order they were added, each with its whole nest before the
    // next. The frame table is not among them, so its names are not found.
    for (int i = 0; i < m_lSubTables.getLength(); ++i) {
        KEL::SmartPtr<IVisualObject> pFound = m_lSubTables.getAt(i)->findObject(psName);
        if (notNULL(pFound))
            return pFound;
    }
    return KEL::SmartPtr<IVisualObject>();
}

// ---------------------------------------------------------------------------
// Release

namespace {

// Shared walk of releaseContents and releaseAll; bAll decides whether nested tables lose their
// frames as well.
void releaseLayers(KEL::List<KEL::SmartPtr<Table::Row> >& lRows, bool bAll)
{
    for (int r = 0; r < lRows.getLength(); ++r) {
        Table::Row& row = *lRows.getAt(r);
        for (int c = 0; c < row.getLength(); ++c) {
            KEL::List<KEL::SmartPtr<CellLayer> >& lLayers = row.getAt(c)->lLayers;
            for (int l = 0; l < lLayers.getLength(); ++l) {
                CellLayer* pLayer = lLayers.getAt(l).getObject();
                IVisualObject* pObject = pLayer->pObject.getObject();
                if (Sprite* pSprite = dynamic_cast<Sprite*>(pObject)) {
                    // Out of the mode that holds it (the table's, unless it
                    // had one before it was added).
                    if (pSprite->getMode() != nullptr)
                        pSprite->getMode()->removeSprite(pSprite);
                } else if (Table* pTable = dynamic_cast<Table*>(pObject)) {
                    if (bAll)
                        pTable->releaseAll();
                    else
                        pTable->releaseContents();
                }
                // Dropped last, because the raw pointers used above rely on this reference to keep
                // the object alive. The layer itself stays, and a repeated release finds null and
                // does nothing with it.
                pLayer->pObject = KEL::SmartPtr<IVisualObject>();
            }
        }
    }
}

} // namespace

void Table::releaseContents()
{
    KEL_FUNC();
    releaseLayers(m_lRows, false);
    releaseAttachedSprites();
}

void Table::releaseAttachedSprites()
{
    KEL_FUNC();
    for (int i = 0; i < m_lAttachedSprites.getLength(); ++i) {
        // This local reference holds the sprite while its mode lets go of it. The records are
        // deleted only after the loop, since they are the way to reach the sprites.
        SpritePtr pSprite = m_lAttachedSprites.getAt(i)->pSprite;
        if (pSprite->getMode() != nullptr)
            pSprite->getMode()->removeSprite(pSprite);
    }
    m_lAttachedSprites.deleteAll();
}

void Table::releaseAll()
{
    KEL_FUNC();
    releaseLayers(m_lRows, true);
    releaseAttachedSprites();
    if (notNULL(m_pFrameTable)) {
        // Once a built frame is released, the outer size and position methods stop adding its
        // border.
        m_bFramed = false;
        // Must precede dropping the pointer: destroying a table does not by itself take its layer
        // sprites out of their mode unless release on destroy is set.
        m_pFrameTable->releaseAll();
        m_pFrameTable = KEL::SmartPtr<Table>();
    }
}

void Table::clear()
{
    KEL_FUNC();
    // Must come before the rows go, because the layers are the path to the sprites that have to
    // leave their mode. The next newCell or addObject then starts a new first row.
    releaseContents();
    m_lRows.removeAll();
}
