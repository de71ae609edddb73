/*
 * Runs a sliding-block puzzle from its definition file to the solved callback. onInit reads the
 * file through processCommand, which fills one board and a list of blocks, then checks the blocks
 * against the board and marks them on it. The board keeps two tables of equal shape: m_lCells
 * stays as read, while m_lState also carries the blocks. A drag runs from onMouseButtonDown
 * through onMouseMove, which cuts the travel into slideStep calls, to onMouseButtonUp, which snaps
 * the block and tests for the solution. A block must be lifted from m_lState before its column or
 * row changes and placed again afterwards.
 */
#include "ho/puzzles/pz-klotski.h"

#include "engine/app/gameapp.h"
#include "ho/modes/suspendablemodemanager.h"
#include "kel/callstack.h"
#include "kel/error.h"

#include <math.h>

namespace {

SuspendableMode* makeKlotski(KEL::List<KEL::String> const& lFiles)
{
    return new PuzzleKlotski("Klotski", lFiles);
}

// The registration is a side effect of initialising this constant. The constructor mentions it
// only so that it does not count as unused.
bool const s_bRegistered = SuspendableModeManager::registerFactory("Klotski", &makeKlotski);

} // namespace

PuzzleKlotskiBoard::PuzzleKlotskiBoard() : m_pGrid(new Grid())
{
}

// pImage must not be null, since it is cloned right here. The type, cell and lock state are
// starting values: the Piece line sets the type next, and a Position line may move the block from
// cell (0, 0).
PuzzleKlotskiPiece::PuzzleKlotskiPiece(ImagePtr pImage)
    : m_pSprite(new Sprite(pImage->clone(false), 0, 0, PuzzleKlotski::PIECE_Z)), m_nType(TYPE_BOTH), m_nColumn(0),
      m_nRow(0), m_bLocked(false)
{
}

// Only the first definition file is used. The four sounds start as the empty sample, because the
// input code calls play() and isPlaying() on them without a null test and a definition may leave
// them out.
PuzzleKlotski::PuzzleKlotski(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles)
    : PuzzleMode(psName), m_sDefinitionFile(lDefinitionFiles.getAt(0)), m_bLockOnGoal(false), m_bDragging(false),
      m_nAxis(-1), m_pBoard(nullptr), m_pDragged(nullptr), m_pSfxSlide(SoundSample::s_pEmpty),
      m_pSfxWrong(SoundSample::s_pEmpty), m_pSfxSelect(SoundSample::s_pEmpty), m_pSfxMatch(SoundSample::s_pEmpty),
      m_bSolvedSent(false)
{
    (void)s_bRegistered;
}

PuzzleKlotski::~PuzzleKlotski()
{
    // The blocks and the board are owned through plain pointers. m_pDragged points into the same
    // list and needs no delete of its own.
    m_lPieces.deleteAll();
    delete m_pBoard;
}

// ---------------------------------------------------------------------------
// The definition file

bool PuzzleKlotski::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                   KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    // The getters called without an index read from this cursor, so it has to stand behind the
    // keyword before a line is taken apart.
    setTokenCursor(1);
    // While a template is open in the context its lines belong to the base reader, even if they
    // begin with a keyword known here. An empty line goes there too, because token 0 is read next.
    if ((pContext && notNULL(pContext->m_pCurrentTemplate)) || lTokens.isEmpty())
        return ScriptReader::processCommand(pContext, lTokens, pReader);
    PuzzleKlotskiContext* pCtx = dynamic_cast<PuzzleKlotskiContext*>(pContext);
    KEL::String sKeyword = lTokens.getAt(0).toLower();
    bool bBlockLine = sKeyword == "position" || sKeyword == "goalsprite";
    // Both keywords write through m_pCurrentPiece, so the context and the block are checked once
    // here and the branches below use them without a test.
    if (bBlockLine && (!pCtx || !pCtx->m_pCurrentPiece)) {
        requireTokens(lTokens, sKeyword == "position" ? 3 : 4);
        KEL_THROW(FatalErrorException, KEL::String("PuzzleKlotski : a ") + lTokens.getAt(0) +
                                           KEL::String(" line before any Piece line") + describeLocation(pReader));
    }
    if (sKeyword == "board") {
        requireTokens(lTokens, 7);
        // The new board is filled completely before it replaces m_pBoard. A bad number therefore
        // throws with the former board still in place, and the catch block frees the half-read
        // one.
        PuzzleKlotskiBoard* pBoard = new PuzzleKlotskiBoard();
        try {
            Grid* pGrid = pBoard->m_pGrid.getObject();
            pGrid->columns = getInt(lTokens);
            pGrid->rows = getInt(lTokens);
            // The cells are found by dividing by their size.
            pGrid->cellWidth = getFloatIn(lTokens, -1, 1.0f, (float)KEL::DATA_NUMBER_LIMIT, "Cell width");
            pGrid->cellHeight = getFloatIn(lTokens, -1, 1.0f, (float)KEL::DATA_NUMBER_LIMIT, "Cell height");
            pGrid->origin = getPoint(lTokens);
            // The second point only when both its numbers are there.
            if (lTokens.getLength() >= 9)
                pGrid->secondPoint = getPoint(lTokens);
        } catch (...) {
            delete pBoard;
            throw;
        }
        // A board read before is replaced.
        delete m_pBoard;
        m_pBoard = pBoard;
        if (pCtx) {
            pCtx->m_pBoard = pBoard;
            // With no current block, the Row lines that follow go to the board instead of to the
            // last Piece.
            pCtx->m_pCurrentPiece = nullptr;
        }
    } else if (sKeyword == "row") {
        requireTokens(lTokens, 2);
        // Token 0 is the keyword, so a line of 257 tokens has 256 cells and still passes.
        if (lTokens.getLength() - 1 > MAX_CELLS)
            KEL_THROW(FatalErrorException, KEL::String::format("PuzzleKlotski : a row of more than %d cells%s",
                                                               (int)MAX_CELLS, (char const*)describeLocation(pReader)));
        KEL::List<int> lRow;
        for (int i = 1; i < lTokens.getLength(); ++i)
            lRow.addTail(getInt(lTokens, i));
        // An open Piece takes the row as part of its shape; otherwise the board takes it. With
        // neither, as before the first Board line, the numbers are parsed and then dropped.
        PuzzleKlotskiPiece* pPiece = pCtx ? pCtx->m_pCurrentPiece : nullptr;
        KEL::List<KEL::List<int> >* pTable =
            pPiece ? &pPiece->m_lShape : (pCtx && pCtx->m_pBoard ? &pCtx->m_pBoard->m_lCells : nullptr);
        if (pTable && pTable->getLength() >= MAX_CELLS)
            KEL_THROW(FatalErrorException, KEL::String::format("PuzzleKlotski : more than %d rows%s",
                                                               (int)MAX_CELLS, (char const*)describeLocation(pReader)));
        if (pPiece) {
            pPiece->m_lShape.addTail(lRow);
        } else if (pTable) {
            // Both tables get the same row, which lets one pair of indices serve both. They differ
            // only once blocks are placed.
            pCtx->m_pBoard->m_lCells.addTail(lRow);
            pCtx->m_pBoard->m_lState.addTail(lRow);
        }
    } else if (sKeyword == "position") {
        requireTokens(lTokens, 3);
        // Negative cells are allowed because only the non-zero cells of a shape have to be on the
        // board. A shape row "0 1" at column -1 has its one part at column 0, which onInit
        // accepts.
        pCtx->m_pCurrentPiece->m_nColumn = getIntIn(lTokens, 1, -MAX_CELLS, MAX_CELLS, "Column");
        pCtx->m_pCurrentPiece->m_nRow = getIntIn(lTokens, 2, -MAX_CELLS, MAX_CELLS, "Row");
    } else if (sKeyword == "goalsprite") {
        requireTokens(lTokens, 4);
        KEL::String sName = ScriptReader::getString(lTokens, 1, true);
        Point at = getPoint(lTokens);
        pCtx->m_pCurrentPiece->m_pGoalSprite = new Sprite((char const*)sName, m_ptOffset + at, GOAL_Z);
        if (m_rcClip.left != m_rcClip.right && m_rcClip.top != m_rcClip.bottom)
            pCtx->m_pCurrentPiece->m_pGoalSprite->setClipRect(m_rcClip);
    } else if (sKeyword == "piece") {
        requireTokens(lTokens, 3);
        if (m_lPieces.getLength() >= MAX_PIECES)
            KEL_THROW(FatalErrorException, KEL::String::format("PuzzleKlotski : more than %d blocks%s",
                                                               (int)MAX_PIECES, (char const*)describeLocation(pReader)));
        // Unlike the keyword, the type letter is compared as written: "h" is accepted and "H"
        // throws.
        KEL::String sType = lTokens.getAt(2);
        int nType;
        if (sType == "h")
            nType = PuzzleKlotskiPiece::TYPE_HORIZONTAL;
        else if (sType == "v")
            nType = PuzzleKlotskiPiece::TYPE_VERTICAL;
        else if (sType == "b")
            nType = PuzzleKlotskiPiece::TYPE_BOTH;
        else
            KEL_THROW(FatalErrorException, KEL::String::format("Unknown type: %s\n", (char const*)sType));
        // The goal mark is added to the movement value, so a two-way goal block has 4 + 8 = 12 and
        // both parts can be tested by bit. A fourth token sets it, whatever its text.
        if (lTokens.getLength() > 3)
            nType += PuzzleKlotskiPiece::TYPE_GOAL;
        PuzzleKlotskiPiece* pPiece = new PuzzleKlotskiPiece(ScriptReader::getImage(lTokens, 1));
        pPiece->m_nType = nType;
        if (m_rcClip.left != m_rcClip.right && m_rcClip.top != m_rcClip.bottom)
            pPiece->m_pSprite->setClipRect(m_rcClip);
        // From here the list owns the block; the context only borrows it for the Row, Position and
        // GoalSprite lines that follow.
        m_lPieces.addTail(pPiece);
        if (pCtx)
            pCtx->m_pCurrentPiece = pPiece;
    } else if (sKeyword == "lockongoal") {
        requireTokens(lTokens, 2);
        m_bLockOnGoal = getBool(lTokens, 1);
    } else if (sKeyword == "sfxslide") {
        requireTokens(lTokens, 2);
        m_pSfxSlide = new SoundSample(lTokens.getAt(1));
    } else if (sKeyword == "sfxselect") {
        requireTokens(lTokens, 2);
        m_pSfxSelect = new SoundSample(lTokens.getAt(1));
    } else if (sKeyword == "sfxwrong") {
        requireTokens(lTokens, 2);
        m_pSfxWrong = new SoundSample(lTokens.getAt(1));
    } else if (sKeyword == "sfxmatch") {
        requireTokens(lTokens, 2);
        m_pSfxMatch = new SoundSample(lTokens.getAt(1));
    } else {
        return PuzzleMode::processCommand(pContext, lTokens, pReader);
    }
    return true;
}

void PuzzleKlotski::onInit()
{
    KEL_FUNC();
    PuzzleMode::onInit();
    getApp()->setCursorVisible(true);
    {
        PuzzleKlotskiContext context;
        readFile(m_sDefinitionFile, &context);
    }
    KEL::String sWhere = KEL::String(" in '") + m_sDefinitionFile + KEL::String("'");
    if (!m_pBoard)
        KEL_THROW(FatalErrorException, KEL::String("PuzzleKlotski : no Board line") + sWhere);
    // Every part of every block lies on the board, so that a block is only
    // ever held by walls, the edge and the others.
    for (int i = 0; i < m_lPieces.getLength(); ++i) {
        PuzzleKlotskiPiece* pPiece = m_lPieces.getAt(i);
        for (int r = 0; r < pPiece->m_lShape.getLength(); ++r) {
            KEL::List<int> const& lRow = pPiece->m_lShape.getAtRef(r);
            for (int c = 0; c < lRow.getLength(); ++c)
                if (lRow.getAt(c) != 0 &&
                    !isInside(m_pBoard->m_lCells, pPiece->m_nRow + r, pPiece->m_nColumn + c))
                    KEL_THROW(FatalErrorException,
                              KEL::String::format("PuzzleKlotski : block %d reaches past the board%s", i + 1,
                                                  (char const*)sWhere));
        }
    }
    m_bDragging = false;
    m_nAxis = -1;
    for (int i = 0; i < m_lPieces.getLength(); ++i) {
        PuzzleKlotskiPiece* pPiece = m_lPieces.getAt(i);
        addSprite(pPiece->m_pSprite);
        pPiece->m_pSprite->setPosition(cellPosition(pPiece->m_nColumn, pPiece->m_nRow));
        // The marks must be in m_lState before the first drag, because canPlace sees other blocks
        // only through that table.
        placePiece(pPiece);
    }
}

// ---------------------------------------------------------------------------
// The board

Point PuzzleKlotski::cellPosition(int nColumn, int nRow) const
{
    // With the origin at (100, 50), cells of 40 by 40 and no offset, column 2, row 1 lies at (180,
    // 90).
    Grid const* pGrid = m_pBoard->m_pGrid.getObject();
    return m_ptOffset + pGrid->origin + Point((float)nColumn * pGrid->cellWidth, (float)nRow * pGrid->cellHeight);
}

void PuzzleKlotski::cellUnder(Point const& point, int* pColumn, int* pRow) const
{
    // Reverses cellPosition. With the same numbers the point (199, 95) is (99, 45) from the
    // origin, and 99 / 40 and 45 / 40 are cut to column 2, row 1.
    Grid const* pGrid = m_pBoard->m_pGrid.getObject();
    Point rel = point - m_ptOffset - pGrid->origin;
    *pColumn = (int)(rel.x / pGrid->cellWidth);
    *pRow = (int)(rel.y / pGrid->cellHeight);
}

bool PuzzleKlotski::isInside(KEL::List<KEL::List<int> > const& lTable, int nRow, int nColumn)
{
    // Each row is measured by its own length, since the file may give rows of different lengths.
    // The row tests have to come first, because the last test reads that row.
    return nRow >= 0 && nRow < lTable.getLength() && nColumn >= 0 && nColumn < lTable.getAtRef(nRow).getLength();
}

int PuzzleKlotski::valueAt(KEL::List<KEL::List<int> > const& lTable, int nRow, int nColumn)
{
    return isInside(lTable, nRow, nColumn) ? lTable.getAtRef(nRow).getAt(nColumn) : -1;
}

// Works from the block's current m_nColumn and m_nRow. Lifting copies the value back from
// m_lCells, so a block that leaves a goal cell gives back 2, not 0.
void PuzzleKlotski::markPiece(PuzzleKlotskiPiece* pPiece, bool bPlace)
{
    for (int r = 0; r < pPiece->m_lShape.getLength(); ++r) {
        KEL::List<int> const& lShapeRow = pPiece->m_lShape.getAtRef(r);
        int nRow = pPiece->m_nRow + r;
        for (int c = 0; c < lShapeRow.getLength(); ++c) {
            int v = lShapeRow.getAt(c);
            int nColumn = pPiece->m_nColumn + c;
            if (v == 0 || !isInside(m_pBoard->m_lState, nRow, nColumn))
                continue;
            m_pBoard->m_lState.getAtRef(nRow).setAt(nColumn, bPlace ? v : valueAt(m_pBoard->m_lCells, nRow, nColumn));
        }
    }
}

void PuzzleKlotski::placePiece(PuzzleKlotskiPiece* pPiece)
{
    markPiece(pPiece, true);
}

void PuzzleKlotski::liftPiece(PuzzleKlotskiPiece* pPiece)
{
    markPiece(pPiece, false);
}

// The block is lifted first so that its own marks do not count as obstacles, which matters when a
// block two cells wide moves over by one. The marks go back at the old cell whatever the result,
// so the table ends as it began and the caller still has to make the move.
bool PuzzleKlotski::canPlace(PuzzleKlotskiPiece* pPiece, int nColumn, int nRow)
{
    liftPiece(pPiece);
    bool bFree = true;
    for (int r = 0; r < pPiece->m_lShape.getLength() && bFree; ++r) {
        KEL::List<int> const& lShapeRow = pPiece->m_lShape.getAtRef(r);
        for (int c = 0; c < lShapeRow.getLength(); ++c) {
            // Cells that are not part of the block are not looked at; a cell
            // past the board blocks.
            if (lShapeRow.getAt(c) == 0)
                continue;
            int nRowAt = nRow + r;
            int nColumnAt = nColumn + c;
            bool bInside = isInside(m_pBoard->m_lState, nRowAt, nColumnAt);
            int w = bInside ? valueAt(m_pBoard->m_lState, nRowAt, nColumnAt) : -1;
            if (!bInside || (w != CELL_FREE && w != CELL_GOAL)) {
                bFree = false;
                break;
            }
        }
    }
    placePiece(pPiece);
    return bFree;
}

// Looks in m_lCells, because m_lState holds the block's own values where it lies. Each 4 in the
// shape needs a goal cell under it, other parts may lie anywhere, and a shape with no 4 passes.
bool PuzzleKlotski::isOnGoal(PuzzleKlotskiPiece* pPiece)
{
    for (int r = 0; r < pPiece->m_lShape.getLength(); ++r) {
        KEL::List<int> const& lShapeRow = pPiece->m_lShape.getAtRef(r);
        for (int c = 0; c < lShapeRow.getLength(); ++c)
            if (lShapeRow.getAt(c) == CELL_ON_GOAL &&
                valueAt(m_pBoard->m_lCells, pPiece->m_nRow + r, pPiece->m_nColumn + c) != CELL_GOAL)
                return false;
    }
    return true;
}

// Goes by the position of the goal blocks and not by m_bLocked, so it works the same with or
// without LockOnGoal.
bool PuzzleKlotski::isSolved()
{
    for (int i = 0; i < m_lPieces.getLength(); ++i) {
        PuzzleKlotskiPiece* pPiece = m_lPieces.getAt(i);
        if ((pPiece->m_nType & PuzzleKlotskiPiece::TYPE_GOAL) && !isOnGoal(pPiece))
            return false;
    }
    return true;
}

// When the sprite is put onto a cell, its distance from the pointer changes. Measuring it again
// lets the drag go on from where the block now stands.
void PuzzleKlotski::retakeGrabOffset(PuzzleKlotskiPiece* pPiece)
{
    m_ptGrabOffset = getApp()->getMousePosition() - pPiece->m_pSprite->getPosition();
}

// Half a cell is added before the cut to round to the nearest cell. With cells 50 wide and the
// sprite 80 from the origin, bNearest gives (80 + 25) / 50, column 2; without it 80 / 50 gives
// column 1.
void PuzzleKlotski::snapPiece(PuzzleKlotskiPiece* pPiece, bool bNearest)
{
    Grid const* pGrid = m_pBoard->m_pGrid.getObject();
    Point rel = pPiece->m_pSprite->getPosition() - m_ptOffset - pGrid->origin;
    float fH = bNearest ? pGrid->cellWidth / 2.0f : 0.0f;
    float fV = bNearest ? pGrid->cellHeight / 2.0f : 0.0f;
    int nColumn = (int)((rel.x + fH) / pGrid->cellWidth);
    int nRow = (int)((rel.y + fV) / pGrid->cellHeight);
    // The block keeps its cell when the one under it cannot take it.
    if ((nColumn != pPiece->m_nColumn || nRow != pPiece->m_nRow) && canPlace(pPiece, nColumn, nRow)) {
        liftPiece(pPiece);
        pPiece->m_nColumn = nColumn;
        pPiece->m_nRow = nRow;
        placePiece(pPiece);
    }
    pPiece->m_pSprite->setPosition(cellPosition(pPiece->m_nColumn, pPiece->m_nRow));
    retakeGrabOffset(pPiece);
}

// Moves the sprite and updates the block's cell when its top-left corner crosses into another.
// Because the corner decides the cell, the two directions differ: toward higher columns or rows
// the block covers the next cell from the first pixel, the other way it enters a new cell only
// when the corner crosses the line.
bool PuzzleKlotski::slideStep(PuzzleKlotskiPiece* pPiece, int nDirection, bool bHorizontal, Point const& target)
{
    Grid const* pGrid = m_pBoard->m_pGrid.getObject();
    int nNextColumn = pPiece->m_nColumn + (bHorizontal ? nDirection : 0);
    int nNextRow = pPiece->m_nRow + (bHorizontal ? 0 : nDirection);
    Point pos = pPiece->m_pSprite->getPosition();
    Point d = target - pos;
    // onMouseMove leaves the other axis of the target at the sprite's own position, so the cut to
    // one cell concerns the moving axis.
    if (fabsf(d.x) > pGrid->cellWidth)
        d.x = pGrid->cellWidth * (float)nDirection;
    if (fabsf(d.y) > pGrid->cellHeight)
        d.y = pGrid->cellHeight * (float)nDirection;
    Point newPos = pos + d;
    int cx, cy;
    cellUnder(newPos, &cx, &cy);
    bool bEntering = bHorizontal ? cx != pPiece->m_nColumn : cy != pPiece->m_nRow;
    // With cells 50 wide, a sprite at 60 is in column 1 and already covers part of column 2, so a
    // move to the right needs column 2 free. A move left from 60 to 55 stays in column 1; only
    // going on to 45 enters column 0 and needs the check.
    if (nDirection == 1 || bEntering) {
        if (!canPlace(pPiece, nNextColumn, nNextRow)) {
            if (!m_pSfxWrong->isPlaying())
                m_pSfxWrong->play();
            snapPiece(pPiece, false);
            m_nAxis = -1;
            return false;
        }
    }
    pPiece->m_pSprite->setPosition(newPos);
    if (cx == pPiece->m_nColumn && cy == pPiece->m_nRow) {
        Point rel = newPos - m_ptOffset - pGrid->origin;
        // The lower limit of 1 for the cell size on the Board line keeps both whole numbers above
        // zero for the remainder below.
        int nCellW = (int)pGrid->cellWidth;
        int nCellH = (int)pGrid->cellHeight;
        if ((int)rel.x % nCellW == 0 && (int)rel.y % nCellH == 0) {
            // Standing exactly on a cell: a two-way block may turn here.
            retakeGrabOffset(pPiece);
            m_nAxis = -1;
        }
        return true;
    }
    // The old marks are cleared while the block still has its old cell, then set again at the new
    // one.
    liftPiece(pPiece);
    pPiece->m_nColumn = cx;
    pPiece->m_nRow = cy;
    placePiece(pPiece);
    // Toward higher cells the sprite is put exactly on the cell it has reached, so 105 becomes 100
    // with cells 50 wide. The other way it stays where it is, partly over the cell it is leaving.
    if (nDirection == 1) {
        snapPiece(pPiece, false);
        m_nAxis = -1;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Input

bool PuzzleKlotski::onMouseButtonDown(int nButton, int nX, int nY)
{
    KEL_FUNC();
    if (isOver() || nButton != 1 || m_bDragging)
        return true;
    // The first unlocked block under the pointer wins, in the order of the definition file.
    for (int i = 0; i < m_lPieces.getLength(); ++i) {
        PuzzleKlotskiPiece* pPiece = m_lPieces.getAt(i);
        if (pPiece->m_bLocked || !pPiece->m_pSprite->pointInsideImage(nX, nY))
            continue;
        m_bDragging = true;
        m_ptPressPoint = Point((float)nX, (float)nY);
        // Keeping the pointer's distance from the sprite's corner stops the block from jumping to
        // the pointer on the first move.
        m_ptGrabOffset = m_ptPressPoint - pPiece->m_pSprite->getPosition();
        m_pDragged = pPiece;
        m_pSfxSelect->play();
        break;
    }
    return true;
}

bool PuzzleKlotski::onMouseMove(int nX, int nY)
{
    KEL_FUNC();
    if (!m_bDragging || isOver())
        return true;
    PuzzleKlotskiPiece* pPiece = m_pDragged;
    if (m_nAxis == -1) {
        // The larger distance from the press point chooses the axis, and a tie goes to horizontal.
        // Pressed at (100, 100) and moved to (110, 104), 10 against 4 gives horizontal.
        if (pPiece->m_nType & PuzzleKlotskiPiece::TYPE_BOTH)
            m_nAxis = fabsf(m_ptPressPoint.x - (float)nX) >= fabsf(m_ptPressPoint.y - (float)nY)
                          ? PuzzleKlotskiPiece::TYPE_HORIZONTAL
                          : PuzzleKlotskiPiece::TYPE_VERTICAL;
        else
            m_nAxis = pPiece->m_nType;
    }
    Grid const* pGrid = m_pBoard->m_pGrid.getObject();
    Point pos = pPiece->m_pSprite->getPosition();
    Point target = pos;
    float fDelta;
    int nSteps;
    bool bHorizontal;
    // The axis is tested by bit, because a one-way goal block brings its goal bit along: 2 + 8 =
    // 10 still counts as horizontal.
    if (m_nAxis & PuzzleKlotskiPiece::TYPE_HORIZONTAL) {
        target.x = (float)(nX - (int)m_ptGrabOffset.x);
        fDelta = target.x - pos.x;
        nSteps = (int)(fDelta / pGrid->cellWidth);
        bHorizontal = true;
    } else if (m_nAxis & PuzzleKlotskiPiece::TYPE_VERTICAL) {
        target.y = (float)(nY - (int)m_ptGrabOffset.y);
        fDelta = target.y - pos.y;
        nSteps = (int)(fDelta / pGrid->cellHeight);
        bHorizontal = false;
    } else {
        return true;
    }
    int nDirection = 0;
    // The division counts whole cells, and one more step covers the rest. With cells 50 wide a
    // travel of 120 gives 2 + 1 = 3 steps, -120 gives -3 and 10 gives 1. No travel leaves 0 and
    // the loop is skipped.
    if (fDelta < 0) {
        nDirection = -1;
        --nSteps;
    } else if (fDelta > 0) {
        nDirection = 1;
        ++nSteps;
    }
    // Going cell by cell gives each step its own check, so a fast pointer cannot carry the block
    // over an obstacle. The first blocked step ends the move.
    while (nSteps != 0) {
        Point before = pPiece->m_pSprite->getPosition();
        bool bMoved = slideStep(pPiece, nDirection, bHorizontal, target);
        // Sounds only when the sprite has moved, and does not start again while still playing,
        // since one drag brings many mouse moves.
        if (!(pPiece->m_pSprite->getPosition() == before) && !m_pSfxSlide->isPlaying())
            m_pSfxSlide->play();
        if (!bMoved)
            break;
        nSteps -= nDirection;
    }
    return true;
}

bool PuzzleKlotski::onMouseButtonUp(int nButton, int nX, int nY)
{
    KEL_FUNC();
    // Once solved the releases are the frame's (the click an end waits for).
    if (isOver())
        return PuzzleMode::onMouseButtonUp(nButton, nX, nY);
    if (nButton != 1 || !m_bDragging)
        return true;
    PuzzleKlotskiPiece* pPiece = m_pDragged;
    // The snap comes before the goal tests, because they read m_nColumn and m_nRow.
    snapPiece(pPiece, true);
    if (pPiece->m_nType & PuzzleKlotskiPiece::TYPE_GOAL) {
        if (!pPiece->m_bLocked && m_bLockOnGoal && isOnGoal(pPiece)) {
            pPiece->m_bLocked = true;
            m_pSfxMatch->play();
            if (notNULL(pPiece->m_pGoalSprite)) {
                // The goal picture replaces the block's own. The block stays in the list and keeps
                // its marks, so it still holds up the others.
                addSprite(pPiece->m_pGoalSprite);
                removeSprite(pPiece->m_pSprite);
            }
        }
        // Moving other blocks cannot change the result, so the test is made only when a goal block
        // is released. The flag is set before the callback, so isOver() is already true while it
        // runs.
        if (isSolved() && !m_bSolvedSent) {
            m_bSolvedSent = true;
            onCallback(CB_SOLVED, nullptr);
        }
    }
    m_pDragged = nullptr;
    m_bDragging = false;
    m_nAxis = -1;
    return true;
}
