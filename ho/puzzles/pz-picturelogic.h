// PuzzlePictureLogic: a picture cut into pieces laid out on a grid in the
// scrambled order of the definition file. Every piece carries a code on
// each of its four edges; the player swaps two pieces at a time (a click
// selects, a click on another piece swaps, both slide in half a second).
// An edge whose code equals the facing code of its neighbour shows a
// marker, a piece with four markers lights its frame, and the puzzle is
// solved when every pair of neighbouring edges matches. Registered as
// "PictureLogic".
//
// Its definition file (keywords in any case; other lines go to the common
// puzzle keywords):
//   BoxWidth <pieces per row>
//   GridSpecs <x> <y> <cell width> <cell height>   centre of the first cell
//       (plus the Offset read before) and the steps between cell centres
//   ActiveMarker <name>       frames "<name>_off" and "<name>_active"
//   Highlight <picture>       two highlight sprites (the first two count)
//   Piece <picture> <top> <bottom> <left> <right>   the next cell's piece
//   PieceMarkers <top> <bottom> <left> <right>      its four edge markers
//   BGOverlay <picture> <depth>   a picture at the Offset, depth above the
//       backgrounds read so far
//   SfxSelect, SfxSwap, SfxCorrect <sound>
// BoxWidth, GridSpecs and ActiveMarker come before the first Piece, every
// Piece has its PieceMarkers line, and Highlight is given.
#ifndef HO_PZ_PICTURELOGIC_H
#define HO_PZ_PICTURELOGIC_H

#include "ho/modes/puzzlemode.h"

// One piece. Its column and row are those of the cell it was laid out in;
// where it is now is its index in the puzzle's list.
class PictureLogicTile : public KEL::RefCountedObject {
public:
    PictureLogicTile();
    virtual ~PictureLogicTile();

    // The picture, the markers and both frames.
    KEL::List<SpritePtr> getSprites() const;
    bool hasMarkers() const { return notNULL(m_pTopMarker); }

    SpritePtr m_pSprite;
    int m_nColumn;
    int m_nRow;
    int m_nTop;
    int m_nBottom;
    int m_nLeft;
    int m_nRight;
    SpritePtr m_pTopMarker;
    SpritePtr m_pBottomMarker;
    SpritePtr m_pLeftMarker;
    SpritePtr m_pRightMarker;
    SpritePtr m_pActiveFrame;
    SpritePtr m_pOffFrame;
};

typedef KEL::SmartPtr<PictureLogicTile> PictureLogicTilePtr;

// One reading of a definition file: the piece of the latest Piece line.
class PictureLogicCtx : public PuzzleModeContext {
public:
    PictureLogicTilePtr m_pTile;
};

class PuzzlePictureLogic : public PuzzleMode {
public:
    enum { TILE_Z = 11, MARKER_Z = 12, HIGHLIGHT_Z = 14 };
    enum { STATE_WAITING = 0, STATE_SWAPPING = 1, STATE_SOLVED = 2 };
    // The end of one slide.
    enum { CB_SLIDE_DONE = 0 };
    // Most pieces and most pieces of a row.
    enum { MAX_TILES = 4096, MAX_BOX_WIDTH = 256 };

    PuzzlePictureLogic(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles);
    virtual ~PuzzlePictureLogic();

    virtual void onInit();
    // Any button's release is a click; once solved the releases are the
    // frame's.
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);
    virtual void onCallback(int nId, void* pData);
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);

    // Shows the markers of the matching edges and the frames; plays the
    // correct sound once when a piece has just lit up; true when every
    // neighbouring pair of the full rows matches.
    virtual bool checkEdges();

    // ---- State, for the frame and the tests
    int getTileCount() const { return m_lTiles.getLength(); }
    PictureLogicTile* getTile(int nIndex) const { return m_lTiles.getAt(nIndex).getObject(); }
    int getState() const { return m_nState; }
    int getSelected() const { return m_nSelected; }
    int getPendingMoves() const { return m_nPendingMoves; }
    SpritePtr getHighlight(int nIndex) const { return m_lHighlights.getAt(nIndex); }
    int getHighlightCount() const { return m_lHighlights.getLength(); }
    void setSfxSelect(KEL::SmartPtr<SoundSample> const& pSound) { m_pSfxSelect = pSound; }
    void setSfxSwap(KEL::SmartPtr<SoundSample> const& pSound) { m_pSfxSwap = pSound; }
    void setSfxCorrect(KEL::SmartPtr<SoundSample> const& pSound) { m_pSfxCorrect = pSound; }

protected:
    // Slides the piece's sprites and the highlight to the target.
    virtual void moveTile(int nIndex, Point const& target, SpritePtr pHighlight);
    virtual void slideSprite(SpritePtr pSprite, Point const& from, Point const& to);
    // The centre of the cell (column, row).
    Point cellCentre(int nColumn, int nRow) const;
    // A private copy of the picture, its insertion point at its centre.
    ImagePtr centredCopy(char const* psName);
    SpritePtr addCentred(char const* psName, Point const& position, int nZOrder);
    // The piece at (row, column) of the grid as it is now.
    PictureLogicTile* tileAt(int nRow, int nColumn) const;

    KEL::String m_sDefinitionFile;
    int m_nBoxWidth;
    KEL::List<PictureLogicTilePtr> m_lTiles;
    int m_nCellWidth;
    int m_nCellHeight;
    Point m_ptGridOrigin;
    KEL::String m_sActiveMarker;
    int m_nState;
    int m_nSelected;
    int m_nPendingMoves;
    KEL::List<SpritePtr> m_lHighlights;
    KEL::SmartPtr<SoundSample> m_pSfxSelect;
    KEL::SmartPtr<SoundSample> m_pSfxSwap;
    KEL::SmartPtr<SoundSample> m_pSfxCorrect;
    // Which of the lines the layout needs were read.
    bool m_bHasBoxWidth;
    bool m_bHasGridSpecs;
};

#endif // HO_PZ_PICTURELOGIC_H
