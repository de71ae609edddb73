// PuzzleKlotski: sliding blocks on a board of rectangular cells. A block
// moves only horizontally ("h"), only vertically ("v") or both ways ("b",
// one axis at a time); it follows the dragging pointer cell by cell as far
// as free cells allow and drops onto the nearest cell when released. Walls,
// the board's edge and other blocks hold it. Goal blocks must cover the
// goal cells of the board; with LockOnGoal one that gets there locks and
// shows its goal picture. Registered as "Klotski".
//
// Its definition file (keywords in any case; other lines go to the common
// puzzle keywords):
//   Board <columns> <rows> <cell width> <cell height> <x> <y> [<x2> <y2>]
//   Row <value> ...        after Board: a row of the board (0 free, 2 goal,
//                          anything else blocks); after Piece: a row of
//                          the block's shape (0 not part, 4 must lie on
//                          goal cells, 2 leaves its cell passable)
//   Piece <picture> <h|v|b> [goal]
//   Position <column> <row>   the cell of the shape's top-left corner
//   GoalSprite <picture> <x> <y>
//   LockOnGoal <bool>, SfxSlide, SfxSelect, SfxWrong, SfxMatch <sound>
#ifndef HO_PZ_KLOTSKI_H
#define HO_PZ_KLOTSKI_H

#include "engine/gfx/grid.h"
#include "ho/modes/puzzlemode.h"

// The board: its own cells and the live occupancy.
class PuzzleKlotskiBoard {
public:
    PuzzleKlotskiBoard();

    KEL::List<KEL::List<int> > m_lCells;
    KEL::List<KEL::List<int> > m_lState;
    GridPtr m_pGrid;
};

class PuzzleKlotskiPiece {
public:
    enum { TYPE_VERTICAL = 1, TYPE_HORIZONTAL = 2, TYPE_BOTH = 4, TYPE_GOAL = 8 };

    explicit PuzzleKlotskiPiece(ImagePtr pImage);

    KEL::List<KEL::List<int> > m_lShape;
    SpritePtr m_pSprite;
    SpritePtr m_pGoalSprite;
    int m_nType;
    int m_nColumn;
    int m_nRow;
    bool m_bLocked;
};

class PuzzleKlotskiContext : public PuzzleModeContext {
public:
    PuzzleKlotskiContext() : m_pBoard(nullptr), m_pCurrentPiece(nullptr) {}
    PuzzleKlotskiBoard* m_pBoard;
    PuzzleKlotskiPiece* m_pCurrentPiece;
};

class PuzzleKlotski : public PuzzleMode {
public:
    enum { PIECE_Z = 14, GOAL_Z = 16 };
    // Board values.
    enum { CELL_FREE = 0, CELL_GOAL = 2, CELL_ON_GOAL = 4 };
    // Most rows and cells of a row (board and shapes), and most blocks.
    enum { MAX_CELLS = 256, MAX_PIECES = 1024 };

    PuzzleKlotski(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles);
    virtual ~PuzzleKlotski();

    virtual bool onMouseButtonDown(int nButton, int nX, int nY);
    virtual bool onMouseMove(int nX, int nY);
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);
    virtual void onInit();
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);

    // Whether the block fits with its top-left corner at (column, row):
    // every cell of its shape inside the board and free or a goal.
    virtual bool canPlace(PuzzleKlotskiPiece* pPiece, int nColumn, int nRow);
    // The block onto the cell under its sprite (the nearest with bNearest).
    virtual void snapPiece(PuzzleKlotskiPiece* pPiece, bool bNearest);
    virtual void placePiece(PuzzleKlotskiPiece* pPiece);
    virtual void liftPiece(PuzzleKlotskiPiece* pPiece);
    virtual bool isSolved();
    virtual bool isOnGoal(PuzzleKlotskiPiece* pPiece);
    // At most one cell toward the target; false when blocked.
    virtual bool slideStep(PuzzleKlotskiPiece* pPiece, int nDirection, bool bHorizontal, Point const& target);

    // ---- State, for the frame and the tests
    int getPieceCount() const { return m_lPieces.getLength(); }
    PuzzleKlotskiPiece* getPiece(int nIndex) const { return m_lPieces.getAt(nIndex); }
    PuzzleKlotskiBoard* getBoard() const { return m_pBoard; }
    bool isDragging() const { return m_bDragging; }
    int getAxis() const { return m_nAxis; }
    // The screen position of the cell and the cell under a screen point.
    Point cellPosition(int nColumn, int nRow) const;
    void cellUnder(Point const& point, int* pColumn, int* pRow) const;
    static bool isInside(KEL::List<KEL::List<int> > const& lTable, int nRow, int nColumn);
    // The value of the table at (row, column); -1 outside it.
    static int valueAt(KEL::List<KEL::List<int> > const& lTable, int nRow, int nColumn);
    void setSfxSlide(KEL::SmartPtr<SoundSample> const& pSound) { m_pSfxSlide = pSound; }
    void setSfxWrong(KEL::SmartPtr<SoundSample> const& pSound) { m_pSfxWrong = pSound; }
    void setSfxSelect(KEL::SmartPtr<SoundSample> const& pSound) { m_pSfxSelect = pSound; }
    void setSfxMatch(KEL::SmartPtr<SoundSample> const& pSound) { m_pSfxMatch = pSound; }

protected:
    // Solved or ending: the blocks take no more input.
    bool isOver() const { return isEnding() || m_bSolvedSent; }
    void retakeGrabOffset(PuzzleKlotskiPiece* pPiece);
    // Every shape cell of the block on the table set to its value (or back
    // to the board's).
    void markPiece(PuzzleKlotskiPiece* pPiece, bool bPlace);

    KEL::String m_sDefinitionFile;
    bool m_bLockOnGoal;
    bool m_bDragging;
    Point m_ptGrabOffset;
    int m_nAxis;
    Point m_ptPressPoint;
    PuzzleKlotskiBoard* m_pBoard;              // owned
    KEL::List<PuzzleKlotskiPiece*> m_lPieces; // owned
    PuzzleKlotskiPiece* m_pDragged;
    KEL::SmartPtr<SoundSample> m_pSfxSlide;
    KEL::SmartPtr<SoundSample> m_pSfxWrong;
    KEL::SmartPtr<SoundSample> m_pSfxSelect;
    KEL::SmartPtr<SoundSample> m_pSfxMatch;
    // 501 went out.
    bool m_bSolvedSent;
};

#endif // HO_PZ_KLOTSKI_H
