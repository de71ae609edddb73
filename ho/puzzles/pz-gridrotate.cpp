/*
 * Runs a puzzle of tiles that are turned by clicks until they stand upright, on a square or a
 * hexagonal grid. onInit reads the definition file, whose lines reach processCommand, then places
 * the items at random angles in the order of their Item lines. Each click that hits a free tile
 * turns it one step and calls lockSolvedLines, which locks complete lines and reports the solution
 * to PuzzleMode. Set-up and line check share one numbering of m_lItems, row after row, so a change
 * to one must be made in the other.
 */
#include "ho/puzzles/pz-gridrotate.h"

#include "engine/app/gameapp.h"
#include "ho/modes/suspendablemodemanager.h"
#include "kel/callstack.h"
#include "kel/error.h"

#include <memory>

namespace {

SuspendableMode* makeGridRotate(KEL::List<KEL::String> const& lFiles)
{
    return new PuzzleGridRotate("GridRotate", lFiles);
}

// Initialising this constant registers the type while the program starts, which lets createMode
// build the puzzle by name.
bool const s_bRegistered = SuspendableModeManager::registerFactory("GridRotate", &makeGridRotate);

// The centre of a private copy of the picture is where it turns.
ImagePtr centredCopy(ImagePtr const& pImage)
{
    // Setting the insertion point on a clone leaves the picture that was passed in, and whoever
    // else uses it, unchanged.
    ImagePtr pCopy = pImage->clone(false);
    pCopy->setInsPoint(ALIGN_HCENTER | ALIGN_VCENTER);
    return pCopy;
}

} // namespace

PuzzleGridItem::PuzzleGridItem() : m_bUnlocked(true), m_bHalf(false), m_bFake(false), m_bPlaced(false)
{
}

// Only the first definition file is used. The sounds start as the shared empty sample, so they can
// be played without a null test when the file names none.
PuzzleGridRotate::PuzzleGridRotate(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles)
    : PuzzleMode(psName), m_bLockItems(true), m_pHexGrid(nullptr), m_pSfxSelect(SoundSample::s_pEmpty),
      m_pSfxCorrect(SoundSample::s_pEmpty)
{
    (void)s_bRegistered;
    if (!lDefinitionFiles.isEmpty())
        m_sFile = lDefinitionFiles.getAt(0);
}

PuzzleGridRotate::~PuzzleGridRotate()
{
    // The items and the hexagonal grid are held by raw pointers and belong to the puzzle; m_pGrid
    // is a GridPtr and is not deleted here.
    m_lItems.deleteAll();
    delete m_pHexGrid;
}

bool PuzzleGridRotate::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                      KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    // Token 0 is the keyword, so the get calls below start reading at token 1.
    setTokenCursor(1);
    // While a template is being read its lines belong to the base reader, even when they begin
    // with one of the keywords below.
    if ((pContext && notNULL(pContext->m_pCurrentTemplate)) || lTokens.isEmpty())
        return ScriptReader::processCommand(pContext, lTokens, pReader);
    KEL::String sKeyword = lTokens.getAt(0).toLower();
    if (sKeyword == "item") {
        requireTokens(lTokens, 3);
        PuzzleGridItem* pItem = new PuzzleGridItem();
        // Listed before its pictures are fetched, so the destructor still frees the item if one of
        // the getImage calls throws.
        m_lItems.addTail(pItem);
        // The locked picture comes first on the line, the one shown while the tile can be turned
        // second.
        pItem->m_pLockedImage = centredCopy(ScriptReader::getImage(lTokens));
        pItem->m_pImage = centredCopy(ScriptReader::getImage(lTokens));
        pItem->m_pSprite = new Sprite(pItem->m_pImage, 0, 0, TILE_Z);
        if (lTokens.getLength() > 3) {
            // The marker is not lower-cased, unlike the keyword; a word other than these two is
            // ignored.
            KEL::String sMarker = lTokens.getAt(3);
            if (sMarker == "half")
                pItem->m_bHalf = true;
            else if (sMarker == "fake")
                pItem->m_bFake = true;
        }
    } else if (sKeyword == "grid") {
        // Seven tokens are the keyword, columns, rows, cell width, cell height and the two numbers
        // of the origin.
        requireTokens(lTokens, 7);
        GridPtr pGrid = new Grid();
        pGrid->columns = getInt(lTokens);
        pGrid->rows = getInt(lTokens);
        pGrid->cellWidth = getFloat(lTokens);
        pGrid->cellHeight = getFloat(lTokens);
        pGrid->origin = getPoint(lTokens);
        // The second point only when both its numbers are there.
        if (lTokens.getLength() >= 9)
            pGrid->secondPoint = getPoint(lTokens);
        // The product is taken in 64 bits: 100000 x 100000 would overflow an int and could slip
        // under the limit. Zero passes here and is refused by onInit.
        if (pGrid->columns < 0 || pGrid->rows < 0 || (long long)pGrid->columns * pGrid->rows > MAX_TILES)
            KEL_THROW(FatalErrorException,
                      KEL::String::format("PuzzleGridRotate : a grid of %d x %d tiles%s", (int)pGrid->columns,
                                          (int)pGrid->rows, (char const*)describeLocation(pReader)));
        m_pGrid = pGrid;
    } else if (sKeyword == "hexgrid") {
        requireTokens(lTokens, 10);
        // Held until it is checked: a number out of range ends the line.
        std::unique_ptr<HexGrid> pGrid(new HexGrid());
        pGrid->m_nInt1 = getInt(lTokens);
        pGrid->m_nInt2 = getInt(lTokens);
        pGrid->m_nInt3 = getInt(lTokens);
        pGrid->m_fFloat1 = getFloat(lTokens);
        pGrid->m_fFloat2 = getFloat(lTokens);
        pGrid->m_ptFirst = getPoint(lTokens);
        pGrid->m_nInt4 = getInt(lTokens);
        pGrid->m_nInt5 = getInt(lTokens);
        if (lTokens.getLength() >= 12)
            pGrid->m_ptSecond = getPoint(lTokens);
        // Rows alternate between m_nInt1 and m_nInt2 tiles, starting with m_nInt1, so an odd row
        // count gives the first kind one row more. Five rows of 4 and 3 make 3 * 4 + 2 * 3 = 18.
        long long nTiles = ((long long)pGrid->m_nInt3 + 1) / 2 * pGrid->m_nInt1 +
                           (long long)pGrid->m_nInt3 / 2 * pGrid->m_nInt2;
        if (pGrid->m_nInt1 < 0 || pGrid->m_nInt2 < 0 || pGrid->m_nInt3 < 0 || pGrid->m_nInt1 > MAX_TILES ||
            pGrid->m_nInt2 > MAX_TILES || pGrid->m_nInt3 > MAX_TILES || nTiles > MAX_TILES) {
            KEL::String sError = KEL::String::format(
                "PuzzleGridRotate : a hexagonal grid of %d rows of %d and %d tiles%s", (int)pGrid->m_nInt3,
                (int)pGrid->m_nInt1, (int)pGrid->m_nInt2, (char const*)describeLocation(pReader));
            KEL_THROW(FatalErrorException, sError);
        }
        // A later HexGrid line replaces the earlier one, which is freed only after the new line
        // has passed its checks.
        delete m_pHexGrid;
        m_pHexGrid = pGrid.release();
    } else if (sKeyword == "sfxselect") {
        requireTokens(lTokens, 2);
        m_pSfxSelect = new SoundSample(lTokens.getAt(1).toLower());
    } else if (sKeyword == "sfxcorrect") {
        requireTokens(lTokens, 2);
        m_pSfxCorrect = new SoundSample(lTokens.getAt(1).toLower());
    } else if (sKeyword == "lockitems") {
        requireTokens(lTokens, 2);
        m_bLockItems = getBool(lTokens);
    } else {
        return PuzzleMode::processCommand(pContext, lTokens, pReader);
    }
    return true;
}

int PuzzleGridRotate::squareTileCount() const
{
    // The product fits an int because the Grid line was held to MAX_TILES.
    return isNULL(m_pGrid) ? 0 : m_pGrid->columns * m_pGrid->rows;
}

int PuzzleGridRotate::hexTileCount() const
{
    if (!m_pHexGrid)
        return 0;
    // Counts row by row with the same parity rule as the check of the HexGrid line.
    int nTiles = 0;
    for (int r = 0; r < m_pHexGrid->m_nInt3; ++r)
        nTiles += r % 2 == 0 ? m_pHexGrid->m_nInt1 : m_pHexGrid->m_nInt2;
    return nTiles;
}

void PuzzleGridRotate::onInit()
{
    KEL_FUNC();
    PuzzleMode::onInit();
    // Both grids are cleared before reading, so the test for a missing grid line sees only what
    // this file gives.
    m_pGrid = nullptr;
    delete m_pHexGrid;
    m_pHexGrid = nullptr;
    readFile(m_sFile, nullptr);
    KEL::String sWhere = KEL::String(" in '") + m_sFile + KEL::String("'");
    if (isNULL(m_pGrid) && !m_pHexGrid)
        KEL_THROW(FatalErrorException, KEL::String("PuzzleGridRotate : no Grid or HexGrid line") + sWhere);
    // The layout and the line check (which follows the hexagonal rules
    // when both grids are given) must find their tiles.
    int nNeeded = notNULL(m_pGrid) ? squareTileCount() : hexTileCount();
    if (m_pHexGrid && hexTileCount() > nNeeded)
        nNeeded = hexTileCount();
    // Without this test a grid such as 0 x 5 would pass the item count below with nothing to
    // place.
    if (nNeeded == 0)
        KEL_THROW(FatalErrorException, KEL::String("PuzzleGridRotate : the grid holds no tile") + sWhere);
    if (m_lItems.getLength() < nNeeded)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("PuzzleGridRotate : the grid holds %d tiles, the file gives %d Item lines%s",
                                      nNeeded, m_lItems.getLength(), (char const*)sWhere));

    KEL::Random random;
    int k = 0;
    if (notNULL(m_pGrid)) {
        // k runs row by row, so the tile at row r and column c is item r * columns + c, the index
        // lockSolvedLines works out again.
        for (int r = 0; r < m_pGrid->rows; ++r) {
            for (int c = 0; c < m_pGrid->columns; ++c) {
                PuzzleGridItem* pItem = m_lItems.getAt(k++);
                addSprite(pItem->m_pSprite);
                pItem->m_bPlaced = true;
                // A whole number of quarter turns, so that steps of 90 degrees can bring the tile
                // back to upright.
                pItem->m_pSprite->setAngle(90.0f * (float)random.getInt(0, 3));
                pItem->m_pSprite->setPosition(m_ptOffset + m_pGrid->origin +
                                              Point((float)c * m_pGrid->cellWidth, (float)r * m_pGrid->cellHeight));
            }
        }
    } else {
        for (int r = 0; r < m_pHexGrid->m_nInt3; ++r) {
            bool bEven = r % 2 == 0;
            int nCount = bEven ? m_pHexGrid->m_nInt1 : m_pHexGrid->m_nInt2;
            // The shift moves a whole row sideways and depends on its parity. With a spacing of 50
            // and a shift of 25, tile 2 lies 2 * 50 + 25 = 125 right of the first point.
            int nShift = bEven ? m_pHexGrid->m_nInt4 : m_pHexGrid->m_nInt5;
            for (int c = 0; c < nCount; ++c) {
                PuzzleGridItem* pItem = m_lItems.getAt(k++);
                addSprite(pItem->m_pSprite);
                pItem->m_bPlaced = true;
                // The factor starts at 1 and ends at 5, so the angle lies from 60 to 300 degrees
                // and no tile starts at 0; a half tile at 180 still counts as upright.
                pItem->m_pSprite->setAngle(60.0f * (float)random.getInt(1, 5));
                pItem->m_pSprite->setPosition(m_ptOffset + m_pHexGrid->m_ptFirst +
                                              Point((float)c * m_pHexGrid->m_fFloat1 + (float)nShift,
                                                    (float)r * m_pHexGrid->m_fFloat2));
            }
        }
    }
}

bool PuzzleGridRotate::onMouseButtonUp(int nButton, int nX, int nY)
{
    KEL_FUNC();
    // Once solved the releases are the frame's (the click an end waits for).
    if (isEnding() || getResult() == RESULT_SOLVED)
        return PuzzleMode::onMouseButtonUp(nButton, nX, nY);
    Point point((float)nX, (float)nY);
    // The first item in list order that is hit takes the click, and the break keeps an overlapping
    // one from turning too. Fake, unplaced and locked tiles are passed over, so a tile beneath
    // them can still be hit.
    for (int i = 0; i < m_lItems.getLength(); ++i) {
        PuzzleGridItem* pItem = m_lItems.getAt(i);
        if (pItem->m_bFake || !pItem->m_bPlaced || (m_bLockItems && !pItem->m_bUnlocked))
            continue;
        if (!pItem->m_pSprite->hitTest(point))
            continue;
        // Six steps on a hexagonal grid, or four on a square one, make a full turn.
        float fStep = m_pHexGrid ? 60.0f : 90.0f;
        if (nButton == 4 || nButton == 8)
            fStep = -fStep;
        pItem->m_pSprite->setAngle(pItem->m_pSprite->getAngle() + fStep);
        m_pSfxSelect->play();
        // Called after the turn, since the line check reads the new angle.
        lockSolvedLines();
        break;
    }
    // The release counts as consumed even when no tile was hit.
    return true;
}

bool PuzzleGridRotate::isUpright(PuzzleGridItem const* pItem)
{
    if (pItem->m_bFake)
        return true;
    // A half tile looks right at two angles: at 540 degrees 540 % 180 is 0, while a normal tile
    // has 540 % 360 = 180 left. Negative angles work too, as -360 % 360 is 0.
    int nPeriod = pItem->m_bHalf ? 180 : 360;
    return (int)pItem->m_pSprite->getAngle() % nPeriod == 0;
}

// Works in two passes, so that nothing is locked unless the whole line is upright. Fake tiles
// never hold a line back and are never locked. The answer is true only when at least one tile was
// locked for the first time, so a line that was complete before gives false.
bool PuzzleGridRotate::lockLine(KEL::List<int> const& lTiles)
{
    for (int i = 0; i < lTiles.getLength(); ++i)
        if (!isUpright(m_lItems.getAt(lTiles.getAt(i))))
            return false;
    bool bNew = false;
    for (int i = 0; i < lTiles.getLength(); ++i) {
        PuzzleGridItem* pItem = m_lItems.getAt(lTiles.getAt(i));
        if (pItem->m_bFake)
            continue;
        if (pItem->m_bUnlocked)
            bNew = true;
        pItem->m_bUnlocked = false;
        pItem->m_pSprite->setImage(pItem->m_pLockedImage);
    }
    return bNew;
}

void PuzzleGridRotate::lockSolvedLines()
{
    KEL_FUNC();
    bool bNew = false;
    if (!m_pHexGrid && notNULL(m_pGrid)) {
        int nColumns = m_pGrid->columns;
        for (int r = 0; r < m_pGrid->rows; ++r) {
            KEL::List<int> lTiles;
            for (int c = 0; c < nColumns; ++c)
                lTiles.addTail(r * nColumns + c);
            // lockLine stands left of the "or" so that it runs for each line; the other way round,
            // the first new line would stop the rest from being locked.
            bNew = lockLine(lTiles) || bNew;
        }
        // Columns take every nColumns-th item: with 4 columns, column 1 holds items 1, 5, 9 and so
        // on.
        for (int c = 0; c < nColumns; ++c) {
            KEL::List<int> lTiles;
            for (int r = 0; r < m_pGrid->rows; ++r)
                lTiles.addTail(r * nColumns + c);
            bNew = lockLine(lTiles) || bNew;
        }
    } else if (m_pHexGrid) {
        // Each row starts where set-up began to place it.
        int nFirst = 0;
        // Hexagonal grids are checked by rows only. Rows differ in length, so the start is summed
        // up: rows of 4 and 3 begin at items 0, 4, 7 and 11.
        for (int r = 0; r < m_pHexGrid->m_nInt3; ++r) {
            int nCount = r % 2 == 0 ? m_pHexGrid->m_nInt1 : m_pHexGrid->m_nInt2;
            KEL::List<int> lTiles;
            for (int c = 0; c < nCount; ++c)
                lTiles.addTail(nFirst + c);
            nFirst += nCount;
            bNew = lockLine(lTiles) || bNew;
        }
    }
    // Played once per click, even when the turn completes a row and a column together.
    if (bNew)
        m_pSfxCorrect->play();
    // Comes after the locking, because isSolved reads the lock flags when items lock.
    if (isSolved())
        PuzzleMode::onCallback(CB_SOLVED, nullptr);
}

bool PuzzleGridRotate::isSolved()
{
    for (int i = 0; i < m_lItems.getLength(); ++i) {
        PuzzleGridItem* pItem = m_lItems.getAt(i);
        if (pItem->m_bFake)
            continue;
        // With locking, a tile counts once one of its lines was completed; a square grid is solved
        // when its rows are locked, without a separate column test. Without locking, the present
        // angle decides.
        if (m_bLockItems ? pItem->m_bUnlocked : !isUpright(pItem))
            return false;
    }
    return true;
}
