/*
 * Reads a grid of picture pieces from one definition file, then lets the player swap them until
 * neighbouring edge codes agree. processCommand builds the pieces line by line, and onInit refuses
 * an incomplete layout before checkEdges sets the first markers. A mouse release selects a piece
 * or starts a swap; each slide ends in onCallback, and the last one hides the highlights and runs
 * checkEdges again. The order of m_lTiles is the grid itself, so a swap exchanges two entries.
 * m_nState and m_nPendingMoves keep clicks out until the sprites have landed.
 */
#include "ho/puzzles/pz-picturelogic.h"

#include "engine/anim/sccomposite.h"
#include "engine/anim/scmotion.h"
#include "engine/anim/sctiming.h"
#include "engine/app/gameapp.h"
#include "ho/modes/suspendablemodemanager.h"
#include "kel/callstack.h"
#include "kel/error.h"

namespace {

// Only the first entry of the list is used, by the constructor, so the list must hold at least one
// file.
SuspendableMode* makePictureLogic(KEL::List<KEL::String> const& lFiles)
{
    return new PuzzlePictureLogic("PictureLogic", lFiles);
}

// The registration is a side effect of initialising this constant.
bool const s_bRegistered = SuspendableModeManager::registerFactory("PictureLogic", &makePictureLogic);

float const SLIDE_SECONDS = 0.5f;

} // namespace

PictureLogicTile::PictureLogicTile() : m_nColumn(0), m_nRow(0), m_nTop(0), m_nBottom(0), m_nLeft(0), m_nRight(0)
{
}

PictureLogicTile::~PictureLogicTile()
{
}

// Markers not yet read are null entries here. onInit has refused such pieces by the time moveTile
// walks the list.
KEL::List<SpritePtr> PictureLogicTile::getSprites() const
{
    KEL::List<SpritePtr> lSprites;
    lSprites.addTail(m_pSprite);
    lSprites.addTail(m_pTopMarker);
    lSprites.addTail(m_pBottomMarker);
    lSprites.addTail(m_pLeftMarker);
    lSprites.addTail(m_pRightMarker);
    lSprites.addTail(m_pActiveFrame);
    lSprites.addTail(m_pOffFrame);
    return lSprites;
}

// The two flags, not the zero sizes, tell a Piece line whether BoxWidth and GridSpecs were read.
// The sounds start as the empty sample because play() is called on them without a null test.
PuzzlePictureLogic::PuzzlePictureLogic(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles)
    : PuzzleMode(psName), m_sDefinitionFile(lDefinitionFiles.getAt(0)), m_nBoxWidth(0), m_nCellWidth(0),
      m_nCellHeight(0), m_nState(STATE_WAITING), m_nSelected(-1), m_nPendingMoves(0),
      m_pSfxSelect(SoundSample::s_pEmpty), m_pSfxSwap(SoundSample::s_pEmpty), m_pSfxCorrect(SoundSample::s_pEmpty),
      m_bHasBoxWidth(false), m_bHasGridSpecs(false)
{
    (void)s_bRegistered;
}

PuzzlePictureLogic::~PuzzlePictureLogic()
{
}

// The casts drop the fraction toward zero. With an origin x of 100.5 and a cell width of 80,
// column 2 gives 260.5 and so 260. A piece and its markers both come through here, so they land on
// the same spot.
Point PuzzlePictureLogic::cellCentre(int nColumn, int nRow) const
{
    float fX = (float)nColumn * (float)m_nCellWidth + m_ptGridOrigin.x;
    float fY = (float)nRow * (float)m_nCellHeight + m_ptGridOrigin.y;
    return Point((float)(int)fX, (float)(int)fY);
}

// The insertion point is set on a clone, so the picture held under this name keeps its own.
ImagePtr PuzzlePictureLogic::centredCopy(char const* psName)
{
    ImagePtr pCopy = MethodShortcuts::getImage(psName)->clone(false);
    pCopy->setInsPoint(ALIGN_HCENTER | ALIGN_VCENTER);
    return pCopy;
}

SpritePtr PuzzlePictureLogic::addCentred(char const* psName, Point const& position, int nZOrder)
{
    SpritePtr pSprite = new Sprite(centredCopy(psName), position, nZOrder);
    addSprite(pSprite);
    return pSprite;
}

// Lines inside a template and empty lines go to ScriptReader before any keyword is looked at. A
// Piece or PieceMarkers line that comes too early ends in a fatal exception that carries its place
// in the file.
bool PuzzlePictureLogic::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                        KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    // Token 0 is the keyword, so the cursor starts at 1; reads without an index go on from where
    // the last one stopped.
    setTokenCursor(1);
    if ((pContext && notNULL(pContext->m_pCurrentTemplate)) || lTokens.isEmpty())
        return ScriptReader::processCommand(pContext, lTokens, pReader);
    // Null for another kind of context or none. Only Piece and PieceMarkers need it, so the other
    // keywords work either way.
    PictureLogicCtx* pCtx = dynamic_cast<PictureLogicCtx*>(pContext);
    KEL::String sKeyword = lTokens.getAt(0).toLower();
    if (sKeyword == "bgoverlay") {
        requireTokens(lTokens, 3);
        int nDepth = getInt(lTokens, 2);
        Sprite* pOverlay = new Sprite((char const*)lTokens.getAt(1), m_ptOffset, nDepth + m_nNextBackgroundZ);
        addSprite(pOverlay);
    } else if (sKeyword == "boxwidth") {
        requireTokens(lTokens, 2);
        // The lower bound of 1 matters, because Piece divides by this width.
        m_nBoxWidth = getIntIn(lTokens, 1, 1, MAX_BOX_WIDTH, "BoxWidth");
        m_bHasBoxWidth = true;
    } else if (sKeyword == "gridspecs") {
        requireTokens(lTokens, 5);
        Point origin = getPoint(lTokens, 1);
        m_ptGridOrigin = Point(origin.x + m_ptOffset.x, origin.y + m_ptOffset.y);
        m_nCellWidth = getInt(lTokens);
        m_nCellHeight = getInt(lTokens);
        m_bHasGridSpecs = true;
    } else if (sKeyword == "piece") {
        requireTokens(lTokens, 6);
        KEL::String sWhere = describeLocation(pReader);
        if (!pCtx)
            KEL_THROW(FatalErrorException, KEL::String("PuzzlePictureLogic : a Piece line outside a definition file") +
                                               sWhere);
        if (!m_bHasBoxWidth || !m_bHasGridSpecs)
            KEL_THROW(FatalErrorException,
                      KEL::String("PuzzlePictureLogic : BoxWidth and GridSpecs must come before the first Piece") +
                          sWhere);
        if (m_sActiveMarker.getLength() == 0)
            KEL_THROW(FatalErrorException,
                      KEL::String("PuzzlePictureLogic : ActiveMarker must come before the first Piece") + sWhere);
        if (m_lTiles.getLength() >= MAX_TILES)
            KEL_THROW(FatalErrorException,
                      KEL::String::format("PuzzlePictureLogic : more than %d pieces%s", (int)MAX_TILES,
                                          (char const*)sWhere));
        PictureLogicTilePtr pTile = new PictureLogicTile();
        // Pieces fill the grid row by row in file order. With a box width of 4, the seventh piece
        // has index 6 and lands in column 2, row 1.
        int nIndex = m_lTiles.getLength();
        pTile->m_nColumn = nIndex % m_nBoxWidth;
        pTile->m_nRow = nIndex / m_nBoxWidth;
        Point centre = cellCentre(pTile->m_nColumn, pTile->m_nRow);
        pTile->m_nTop = getInt(lTokens, 2);
        pTile->m_nBottom = getInt(lTokens);
        pTile->m_nLeft = getInt(lTokens);
        pTile->m_nRight = getInt(lTokens);
        pTile->m_pSprite = addCentred(lTokens.getAt(1), centre, TILE_Z);
        // Both frames lie on the same spot and one is shown at a time; the off frame shows until
        // checkEdges finds four visible markers.
        pTile->m_pOffFrame = addCentred(m_sActiveMarker + KEL::String("_off"), centre, MARKER_Z);
        pTile->m_pActiveFrame = addCentred(m_sActiveMarker + KEL::String("_active"), centre, MARKER_Z);
        pTile->m_pActiveFrame->setVisible(false);
        m_lTiles.addTail(pTile);
        pCtx->m_pTile = pTile;
    } else if (sKeyword == "activemarker") {
        requireTokens(lTokens, 2);
        m_sActiveMarker = lTokens.getAt(1);
    } else if (sKeyword == "piecemarkers") {
        requireTokens(lTokens, 5);
        if (!pCtx || isNULL(pCtx->m_pTile))
            KEL_THROW(FatalErrorException,
                      KEL::String("PuzzlePictureLogic : a PieceMarkers line before any Piece line") +
                          describeLocation(pReader));
        // The stored column and row still say where the piece lies, because no swap happens while
        // the file is read.
        PictureLogicTile* pTile = pCtx->m_pTile.getObject();
        Point centre = cellCentre(pTile->m_nColumn, pTile->m_nRow);
        // Addresses of the members, so that the loop can replace each one; their order matches
        // tokens 1 to 4.
        SpritePtr* apMarkers[4] = {&pTile->m_pTopMarker, &pTile->m_pBottomMarker, &pTile->m_pLeftMarker,
                                   &pTile->m_pRightMarker};
        for (int i = 0; i < 4; ++i) {
            // A second line for the same piece takes the place of the first.
            if (notNULL(*apMarkers[i]))
                removeSprite(*apMarkers[i]);
            *apMarkers[i] = addCentred(lTokens.getAt(1 + i), centre, MARKER_Z);
            (*apMarkers[i])->setVisible(false);
        }
    } else if (sKeyword == "highlight") {
        requireTokens(lTokens, 2);
        ImagePtr pImage = centredCopy(lTokens.getAt(1));
        // A swap marks two pieces at once: entry 0 goes with the selected piece, entry 1 with the
        // one clicked second.
        for (int i = 0; i < 2; ++i) {
            SpritePtr pSprite = new Sprite(pImage, 0, 0, HIGHLIGHT_Z);
            addSprite(pSprite);
            pSprite->setVisible(false);
            m_lHighlights.addTail(pSprite);
        }
    } else if (sKeyword == "sfxselect") {
        requireTokens(lTokens, 2);
        m_pSfxSelect = new SoundSample(lTokens.getAt(1).toLower());
    } else if (sKeyword == "sfxswap") {
        requireTokens(lTokens, 2);
        m_pSfxSwap = new SoundSample(lTokens.getAt(1).toLower());
    } else if (sKeyword == "sfxcorrect") {
        requireTokens(lTokens, 2);
        m_pSfxCorrect = new SoundSample(lTokens.getAt(1).toLower());
    } else {
        return PuzzleMode::processCommand(pContext, lTokens, pReader);
    }
    return true;
}

// The layout is checked whole before play, since checkEdges and the mouse code use markers and
// highlights without null tests. checkEdges runs here so that matching edges show from the start;
// pieces that begin lit play the correct sound at once.
void PuzzlePictureLogic::onInit()
{
    KEL_FUNC();
    PuzzleMode::onInit();
    {
        PictureLogicCtx context;
        readFile(m_sDefinitionFile, &context);
    }
    KEL::String sWhere = KEL::String(" in '") + m_sDefinitionFile + KEL::String("'");
    if (m_lTiles.isEmpty())
        KEL_THROW(FatalErrorException, KEL::String("PuzzlePictureLogic : no Piece line") + sWhere);
    // Testing the top marker is enough, as one PieceMarkers line fills all four in a single pass.
    for (int i = 0; i < m_lTiles.getLength(); ++i)
        if (!m_lTiles.getAt(i)->hasMarkers())
            KEL_THROW(FatalErrorException,
                      KEL::String::format("PuzzlePictureLogic : piece %d has no PieceMarkers line%s", i + 1,
                                          (char const*)sWhere));
    if (m_lHighlights.isEmpty())
        KEL_THROW(FatalErrorException, KEL::String("PuzzlePictureLogic : no Highlight line") + sWhere);
    // A layout that already matches everywhere is not reported solved.
    checkEdges();
    m_nState = STATE_WAITING;
    m_nSelected = -1;
    m_nPendingMoves = 0;
}

// Row 1, column 2 at width 4 is list entry 6. The piece's own m_nColumn and m_nRow keep the cell
// of the first layout and must not be used for this after a swap.
PictureLogicTile* PuzzlePictureLogic::tileAt(int nRow, int nColumn) const
{
    return m_lTiles.getAt(nRow * m_nBoxWidth + nColumn).getObject();
}

// The first pass compares each inner edge once, from the piece to the right or below, and sets the
// markers on both sides. The second reads those markers back to choose the frames. Ten pieces at
// width 4 make 2 full rows, so entries 8 and 9 are not compared.
bool PuzzlePictureLogic::checkEdges()
{
    KEL_FUNC();
    bool bSolved = true;
    int nWidth = m_nBoxWidth;
    int nRows = nWidth > 0 ? m_lTiles.getLength() / nWidth : 0;
    for (int r = 0; r < nRows; ++r) {
        for (int c = 0; c < nWidth; ++c) {
            PictureLogicTile* t = tileAt(r, c);
            // Across.
            if (c == 0) {
                // The outer border has no neighbour to disagree with, so its marker shows and does
                // not count against the solution.
                t->m_pLeftMarker->setVisible(true);
            } else {
                PictureLogicTile* l = tileAt(r, c - 1);
                bool bMatch = t->m_nLeft == l->m_nRight;
                t->m_pLeftMarker->setVisible(bMatch);
                l->m_pRightMarker->setVisible(bMatch);
                if (!bMatch)
                    bSolved = false;
            }
            // The border of the last column, also when it is the first.
            if (c == nWidth - 1)
                t->m_pRightMarker->setVisible(true);
            // Down.
            if (r == 0) {
                t->m_pTopMarker->setVisible(true);
            } else {
                PictureLogicTile* u = tileAt(r - 1, c);
                bool bMatch = t->m_nTop == u->m_nBottom;
                t->m_pTopMarker->setVisible(bMatch);
                u->m_pBottomMarker->setVisible(bMatch);
                if (!bMatch)
                    bSolved = false;
            }
            if (r == nRows - 1)
                t->m_pBottomMarker->setVisible(true);
        }
    }
    bool bLit = false;
    for (int i = 0; i < m_lTiles.getLength(); ++i) {
        PictureLogicTile* t = m_lTiles.getAt(i).getObject();
        bool bAll = t->m_pTopMarker->isVisible() && t->m_pBottomMarker->isVisible() &&
                    t->m_pLeftMarker->isVisible() && t->m_pRightMarker->isVisible();
        if (bAll) {
            // Must be asked before the frame is shown below; afterwards a piece lit earlier could
            // not be told from a new one.
            if (!t->m_pActiveFrame->isVisible())
                bLit = true;
            t->m_pActiveFrame->setVisible(true);
            t->m_pOffFrame->setVisible(false);
        } else {
            t->m_pActiveFrame->setVisible(false);
            t->m_pOffFrame->setVisible(true);
        }
    }
    if (bLit)
        m_pSfxCorrect->play();
    return bSolved;
}

// A release off the pieces, or on the selected piece again, drops the selection. These paths
// return true, so the base class gets releases only once the puzzle is ending or solved.
bool PuzzlePictureLogic::onMouseButtonUp(int nButton, int nX, int nY)
{
    KEL_FUNC();
    // Once solved the releases are the frame's (the click an end waits for).
    if (isEnding() || m_nState == STATE_SOLVED || getResult() == RESULT_SOLVED)
        return PuzzleMode::onMouseButtonUp(nButton, nX, nY);
    // Releases during a slide are swallowed; a second swap would take its positions from halfway
    // along a path.
    if (m_nState != STATE_WAITING)
        return true;
    int nHit = -1;
    for (int i = 0; i < m_lTiles.getLength(); ++i) {
        if (m_lTiles.getAt(i)->m_pSprite->pointInsideImage(nX, nY)) {
            nHit = i;
            break;
        }
    }
    SpritePtr pFirst = m_lHighlights.getAt(0);
    if (nHit < 0) {
        if (m_nSelected >= 0) {
            m_nSelected = -1;
            pFirst->setVisible(false);
        }
        return true;
    }
    if (m_nSelected < 0) {
        m_pSfxSelect->play();
        m_nSelected = nHit;
        pFirst->setPosition(m_lTiles.getAt(nHit)->m_pSprite->getPosition());
        pFirst->setVisible(true);
        return true;
    }
    if (m_nSelected == nHit) {
        pFirst->setVisible(false);
        m_nSelected = -1;
        return true;
    }
    // The swap. The second highlight is the first one when Highlight came
    // once (the list always holds two).
    int s = m_nSelected;
    int i = nHit;
    SpritePtr pSecond = m_lHighlights.getAt(1);
    // Each piece's target is the other's present position, so both are read before a slide is
    // attached.
    Point selectedAt = m_lTiles.getAt(s)->m_pSprite->getPosition();
    Point hitAt = m_lTiles.getAt(i)->m_pSprite->getPosition();
    pSecond->setPosition(hitAt);
    pSecond->setVisible(true);
    m_pSfxSwap->play();
    // moveTile finds its piece by index, so both calls must come before the list is swapped. After
    // it, entry i would be the selected piece, already at selectedAt, and would go nowhere.
    moveTile(i, selectedAt, pSecond);
    moveTile(s, hitAt, pFirst);
    m_lTiles.swap(i, s);
    m_nSelected = -1;
    // Two pieces of seven sprites and two highlights make 16 slides; this state lasts until the
    // last of them reports.
    m_nState = STATE_SWAPPING;
    return true;
}

// The sprites of a piece share one centre, so the picture's position serves as the start for all
// of them and for the highlight.
void PuzzlePictureLogic::moveTile(int nIndex, Point const& target, SpritePtr pHighlight)
{
    PictureLogicTile* pTile = m_lTiles.getAt(nIndex).getObject();
    Point from = pTile->m_pSprite->getPosition();
    KEL::List<SpritePtr> lSprites = pTile->getSprites();
    for (int k = 0; k < lSprites.getLength(); ++k)
        slideSprite(lSprites.getAt(k), from, target);
    slideSprite(pHighlight, from, target);
}

// Path and callback sit in one queue, so the callback fires when the path is over. The count goes
// up before the controller is attached, so no end arrives uncounted.
void PuzzlePictureLogic::slideSprite(SpritePtr pSprite, Point const& from, Point const& to)
{
    SCQueue* pQueue = new SCQueue();
    pQueue->add(new SCLinearPath(from, to, SLIDE_SECONDS, SCLinearPath::BY_DURATION));
    pQueue->add(new SCCallback(this, CB_SLIDE_DONE, nullptr));
    ++m_nPendingMoves;
    pSprite->addController(pQueue);
}

// Turns many slide ends into the end of one swap: of 16 calls the first 15 only lower the count.
void PuzzlePictureLogic::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    if (nId != CB_SLIDE_DONE) {
        PuzzleMode::onCallback(nId, pData);
        return;
    }
    // A slide end with nothing pending is ignored, so the count cannot fall below zero.
    if (m_nPendingMoves <= 0)
        return;
    if (--m_nPendingMoves > 0)
        return;
    for (int i = 0; i < m_lHighlights.getLength(); ++i)
        m_lHighlights.getAt(i)->setVisible(false);
    if (checkEdges()) {
        // Set before the report, so that code reached from it already finds the puzzle solved.
        m_nState = STATE_SOLVED;
        onCallback(CB_SOLVED, nullptr);
    } else {
        m_nState = STATE_WAITING;
    }
}
