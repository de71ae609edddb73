// Table: the layout container of the user interface. A table is a grid of
// rows; each row is a list of cells; a cell spans one or more columns and
// holds a stack of visual objects (layers), each aligned inside the cell by
// AlignFlags. Reflow measures the objects and computes column widths, row
// heights, cell boxes and the table size; the placing pass moves every
// object into its cell, orders the layers in z, builds or moves the theme
// frame and places the attached sprites.
//
// A table draws nothing itself: the sprites it lays out belong to the mode
// given at construction, and the table only moves, orders, shows and hides
// them. Tables are visual objects, so a cell may hold another table.
#ifndef ENGINE_UITABLE_H
#define ENGINE_UITABLE_H

#include "engine/gfx/animsprite.h"
#include "engine/gfx/point.h"
#include "engine/gfx/rect.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/visualobject.h"
#include "kel/hash_impl.h"
#include "kel/list_impl.h"
#include "kel/refcount.h"
#include "kel/str.h"

class ISpriteMode;

// One object stacked in a cell. Only the bits 2 (right), 4 (centre x),
// 16 (bottom) and 32 (centre y) of the flags move it.
struct CellLayer : public KEL::RefCountedObject {
    CellLayer() : nFlags(0) {}
    virtual ~CellLayer() {}

    KEL::SmartPtr<IVisualObject> pObject;
    int nFlags;
};

struct Cell : public KEL::RefCountedObject {
    // Cell flags.
    enum {
        CF_FIXED = 1,      // the cell does not make its columns stretchable
        CF_INS_POINT = 2   // sprites sit with their image's top-left where the alignment puts them
    };
    Cell() : nSpan(1), nWidth(0), nHeight(0), nFlags(0) {}
    virtual ~Cell() {}

    KEL::List<KEL::SmartPtr<CellLayer> > lLayers; // bottom layer first
    int nSpan;
    int nWidth;  // the cell box of the last reflow
    int nHeight;
    int nFlags;
};

// The width that the columns nFirst to nLast must reach together.
struct Constraint : public KEL::RefCountedObject {
    Constraint() : nFirst(0), nLast(0), nMin(0) {}
    virtual ~Constraint() {}

    int nFirst;
    int nLast;
    int nMin;
};

// A sprite placed against the table's content box rather than in a cell.
struct AttachedSprite {
    SpritePtr pSprite;
    // The same sprite when it is animated (it plays while attached), else null.
    KEL::SmartPtr<AnimSprite> pAnimSprite;
    int nFlags;   // AlignFlags against the content box
    int nZOffset; // z-order above the table's
};

class Table : public IVisualObject {
public:
    typedef KEL::List<KEL::SmartPtr<Cell> > Row;

    explicit Table(ISpriteMode* pMode);
    // Deletes the attached-sprite records; the sprites stay with their mode
    // unless the table was asked to release everything on destruction.
    virtual ~Table();

    // ---- IVisualObject
    // Reflows first when the table is not laid out.
    virtual void getSize(int* pWidth, int* pHeight);
    // Within the resize flags: the size and the minimum that reflow fills;
    // the table is no longer laid out in any case.
    virtual void setSize(int nWidth, int nHeight);
    virtual Point getSize();
    virtual void setSize(Point const& size);
    virtual void getPosition(int* pX, int* pY);
    virtual void setPosition(int nX, int nY);
    virtual void getPosition(float* pX, float* pY);
    virtual void setPosition(float fX, float fY);
    virtual Point getPosition();
    // Stores the content's top-left corner, then places everything.
    virtual void setPosition(Point const& position);
    virtual void move(Point const& delta);
    virtual int getZOrder();
    virtual void setZOrder(int nZOrder);
    virtual bool isVisible();
    // Every layer object, the frame and the attached sprites; no re-layout.
    virtual void setVisible(bool bVisible);
    // Layer objects and the frame; attached sprites are not clipped.
    virtual void setClipRect(Rect const& rect);
    virtual void clearClipRect();

    // ---- Building (the current cell is the last cell of the last row)
    void newRow();
    // Appends a cell to the last row, making the first row when needed.
    void newCell(int nSpan);
    // Makes a row and a cell of span 1 when they are missing.
    KEL::SmartPtr<Cell> currentCell();
    void setCellFlags(int nFlags);
    // A new layer of the current cell. A sprite of no mode is added to the
    // table's mode; a table is also kept as a sub-table.
    void addObject(KEL::SmartPtr<IVisualObject> pObject, int nFlags);

    // ---- Layout settings
    void setColumnSpacing(int nSpacing);
    void setRowSpacing(int nSpacing);
    void setSpacing(int nSpacing);
    void relayout();
    // 1 width, 2 height: which dimensions setSize may change.
    void setResizeFlags(int nFlags) { m_nResizeFlags = nFlags; }
    int getResizeFlags() const { return m_nResizeFlags; }
    // The z of a cell's first layer above the table's, and the step between
    // its layers; read at the next placement.
    void setLayerZOrder(int nOffset, int nStep);
    void setName(char const* psName) { m_sName = psName; }
    KEL::String getName() const { return m_sName; }

    // ---- The theme frame (built, replaced and moved by the placing pass)
    void setFramed(bool bFramed) { m_bFramed = bFramed; }
    bool isFramed() const { return m_bFramed; }
    void setFrameStyle(char const* psStyle);
    KEL::String getFrameStyle() const { return m_sFrameStyle; }
    void setFrameInset(Rect const& rInset) { m_rFrameInset = rInset; }
    KEL::SmartPtr<Table> getFrameTable() const { return m_pFrameTable; }

    // ---- Sizes and positions with the frame's border (nested tables)
    void getOuterSize(int* pWidth, int* pHeight, bool bWithFrame);
    void setOuterPosition(int nX, int nY, bool bWithFrame);
    void setOuterSize(int nWidth, int nHeight, bool bWithFrame);

    // ---- Queries (a bad index raises the list's error)
    ISpriteMode* getMode() const { return m_pMode; }
    int getRowCount() const { return m_lRows.getLength(); }
    int getCellCount(int nRow) const;
    int getLayerCount(int nRow, int nCell) const;
    KEL::SmartPtr<IVisualObject> getLayerObject(int nRow, int nCell, int nLayer) const;
    KEL::SmartPtr<Cell> getCell(int nRow, int nCell) const;
    // The sprites of the layers in row, cell and layer order; with bDeep
    // the frame's sprites first and each nested table's in its place.
    KEL::List<SpritePtr> getSprites(bool bDeep);
    KEL::List<SpritePtr> getAttachedSprites() const;
    bool isLaidOut() const { return m_bLaidOut; }

    // ---- Attached sprites
    // Placed at once and at every placing pass; the caller adds the sprite
    // to its mode.
    void attachSprite(SpritePtr pSprite, int nFlags, int nZOffset);
    void placeAttachedSprites();

    // ---- Named objects
    // The object of the last layer of the current cell.
    void nameLastObject(char const* psName);
    // Here, else depth first in the nested tables; null when none.
    KEL::SmartPtr<IVisualObject> findObject(char const* psName);

    // ---- Release
    // Sprites out of the mode, nested tables released, layers emptied (the
    // rows and cells stay); then the attached sprites. The frame stays.
    void releaseContents();
    void releaseAttachedSprites();
    // As releaseContents, deep, and the frame too.
    void releaseAll();
    // releaseContents, then every row removed.
    void clear();
    void setReleaseOnDestroy(bool bRelease) { m_bReleaseOnDestroy = bRelease; }

    // ---- Layout (the measuring and the placing pass)
    void reflow();
    void placeChildren();
    void updateFrame();

private:
    Table(Table const&) = delete;
    Table& operator=(Table const&) = delete;

    KEL::List<KEL::SmartPtr<Row> > m_lRows;
    Point m_ptPosition;
    bool m_bVisible;
    int m_nWidth;
    int m_nHeight;
    bool m_bLaidOut;
    int m_nMinWidth;
    int m_nMinHeight;
    int m_nColSpacing;
    int m_nRowSpacing;
    bool m_bFramed;
    int m_nZOrder;
    bool m_bReleaseOnDestroy;
    KEL::SmartPtr<Table> m_pFrameTable;
    KEL::String m_sFrameStyle;
    KEL::String m_sOldFrameSpec;
    KEL::List<AttachedSprite*> m_lAttachedSprites; // owned
    ISpriteMode* m_pMode;                             // not owned
    int m_nResizeFlags;
    KEL::List<SpritePtr> m_lDebugSprites;
    bool m_bDebugDraw;
    Rect m_rFrameInset;
    KEL::Hash<KEL::String, KEL::SmartPtr<IVisualObject> > m_hNamedObjects;
    KEL::List<KEL::SmartPtr<Table> > m_lSubTables;
    int m_nLayerZOffset;
    int m_nLayerZStep;
    KEL::String m_sName;
};

typedef KEL::SmartPtr<Table> TablePtr;

#endif // ENGINE_UITABLE_H
