// PuzzleGridRotate: picture tiles on a square or a hexagonal grid, each
// turned to a random angle at the start; a click turns a tile by one step
// (90 degrees on the square grid, 60 on the hexagonal one; the right
// button and the wheel up turn back). With locking on (the default) every
// row or column (rows only on the hexagonal grid) that stands fully upright
// locks: its tiles show their locked picture and turn no more, and the
// puzzle is solved when every tile has locked; with locking off, when every
// tile stands upright at once. Registered as "GridRotate".
//
// Its definition file (keywords in any case; other lines go to the common
// puzzle keywords):
//   Item <locked picture> <picture> [half|fake]   the tiles in order; "half":
//       upright at every half turn; "fake": a decoration that never turns
//       and never counts
//   Grid <columns> <rows> <cell width> <cell height> <x> <y> [<x2> <y2>]
//   HexGrid <even-row count> <odd-row count> <rows> <cell width> <row height>
//       <x> <y> <even-row x offset> <odd-row x offset> [<x2> <y2>]
//   SfxSelect <sound>, SfxCorrect <sound>, LockItems <bool>
// Square tiles are numbered row by row; hexagonal rows take their counts of
// tiles one after the other.
#ifndef HO_PZ_GRIDROTATE_H
#define HO_PZ_GRIDROTATE_H

#include "engine/gfx/grid.h"
#include "ho/modes/puzzlemode.h"

// One tile.
class PuzzleGridItem {
public:
    PuzzleGridItem();

    SpritePtr m_pSprite;
    ImagePtr m_pLockedImage;
    ImagePtr m_pImage;
    bool m_bUnlocked;
    bool m_bHalf;
    bool m_bFake;
    // Placed by the layout (tiles beyond it are neither shown nor turned).
    bool m_bPlaced;
};

class PuzzleGridRotate : public PuzzleMode {
public:
    enum { TILE_Z = 10 };
    // Most tiles a layout may hold.
    enum { MAX_TILES = 10000 };

    PuzzleGridRotate(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles);
    virtual ~PuzzleGridRotate();

    virtual void onInit();
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);
    // The win test.
    virtual bool isSolved();
    // Locks the upright lines (SfxCorrect once when any tile is new among
    // them), then reports 501 when the win test holds.
    virtual void lockSolvedLines();

    // ---- State, for the frame and the tests
    int getItemCount() const { return m_lItems.getLength(); }
    PuzzleGridItem* getItem(int nIndex) const { return m_lItems.getAt(nIndex); }
    GridPtr getSquareGrid() const { return m_pGrid; }
    HexGrid* getHexGrid() const { return m_pHexGrid; }
    bool isLockingItems() const { return m_bLockItems; }
    void setSfxSelect(KEL::SmartPtr<SoundSample> const& pSound) { m_pSfxSelect = pSound; }
    void setSfxCorrect(KEL::SmartPtr<SoundSample> const& pSound) { m_pSfxCorrect = pSound; }
    // Whether the tile stands upright (a fake tile always does).
    static bool isUpright(PuzzleGridItem const* pItem);

protected:
    // Tiles a layout holds.
    int squareTileCount() const;
    int hexTileCount() const;
    // Locks the tiles of one line when its tiles stand upright; true when
    // one of them was not locked before.
    bool lockLine(KEL::List<int> const& lTiles);

    bool m_bLockItems;
    KEL::String m_sFile;
    GridPtr m_pGrid;
    HexGrid* m_pHexGrid; // owned
    KEL::List<PuzzleGridItem*> m_lItems; // owned
    KEL::SmartPtr<SoundSample> m_pSfxSelect;
    KEL::SmartPtr<SoundSample> m_pSfxCorrect;
};

#endif // HO_PZ_GRIDROTATE_H
