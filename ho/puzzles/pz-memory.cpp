/*
 * Runs a game of finding pairs under covers, with one extra piece that is revealed at the end. The
 * definition file creates the pieces, then readDefinition shuffles them and lays them out in a
 * grid. Clicks lead from STATE_IDLE through STATE_ONE_UP to STATE_TWO_UP; from there onUpdate
 * takes over, waits for the timer and returns to idle or, with the pairs found, goes on to
 * STATE_COMPLETE. In that state the timer runs once more while the last piece is shown, and then
 * the puzzle is reported solved.
 */
#include "ho/puzzles/pz-memory.h"

#include "engine/app/gameapp.h"
#include "engine/app/methodshortcuts.h"
#include "ho/modes/suspendablemodemanager.h"
#include "kel/callstack.h"
#include "kel/error.h"

namespace {

SuspendableMode* makeMemory(KEL::List<KEL::String> const& lDefinitionFiles)
{
    return new PuzzleMemory("Memory", lDefinitionFiles);
}

[[maybe_unused]] bool const s_bRegistered = SuspendableModeManager::registerFactory("Memory", &makeMemory);

} // namespace

MemoryPiece::MemoryPiece() : m_bMatched(false)
{
}

PuzzleMemory::PuzzleMemory(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles)
    : PuzzleMode(psName),
      m_sDefinitionFile(lDefinitionFiles.getAt(0)),
      m_bClickInsideContents(true),
      m_bRemoveCovers(false),
      m_nState(STATE_IDLE),
      m_nPairsFound(0),
      m_pFirst(nullptr),
      m_pSecond(nullptr),
      m_nPieceCount(0),
      m_nPairCount(0),
      m_nGridWidth(0),
      m_nPiecesOffsetX(0),
      m_nPiecesOffsetY(0),
      m_nPiecesSeparationX(0),
      m_nPiecesSeparationY(0),
      m_fRevealTime(1.0f),
      m_pLast(nullptr),
      m_pSfxSelect(SoundSample::s_pEmpty),
      m_pSfxCorrect(SoundSample::s_pEmpty),
      m_pSfxWrong(SoundSample::s_pEmpty),
      m_nLastLines(0)
{
}

PuzzleMemory::~PuzzleMemory()
{
    // The list owns the pieces; m_pFirst, m_pSecond and m_pLast only point at them and are not
    // deleted.
    m_lPieces.deleteAll();
}

// Both limits are themselves allowed. A number outside them throws with the keyword and the
// position in the file, so callers can store the result without a further test.
int PuzzleMemory::readNumber(KEL::List<KEL::String>& lTokens, int nIndex, int nLow, int nHigh,
                             KEL::TokenFileReader* pReader)
{
    int nValue = KEL::String::toInt(lTokens.getAt(nIndex));
    if (nValue < nLow || nValue > nHigh)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("PuzzleMemory : '%s' needs numbers from %d to %d", (char const*)lTokens.getAt(0),
                                      nLow, nHigh) +
                      describeLocation(pReader));
    return nValue;
}

bool PuzzleMemory::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                  KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    if (pContext && notNULL(pContext->m_pCurrentTemplate))
        return ScriptReader::processCommand(pContext, lTokens, pReader);
    if (lTokens.isEmpty())
        return PuzzleMode::processCommand(pContext, lTokens, pReader);
    // Reads with index -1 take their token from this cursor and move it on, which is how two such
    // calls in a row get the second and third token of a line.
    setTokenCursor(1);
    KEL::String sKeyword = lTokens.getAt(0).toLower();
    if (sKeyword == "clickinsidecontents") {
        requireTokens(lTokens, 2);
        m_bClickInsideContents = ScriptReader::getBool(lTokens, -1);
    } else if (sKeyword == "removecovers") {
        requireTokens(lTokens, 2);
        m_bRemoveCovers = ScriptReader::getBool(lTokens, -1);
    } else if (sKeyword == "gridwidth") {
        requireTokens(lTokens, 2);
        // The layout divides by it.
        m_nGridWidth = readNumber(lTokens, 1, 1, MAX_GRID_WIDTH, pReader);
    } else if (sKeyword == "piecesoffset") {
        requireTokens(lTokens, 3);
        m_nPiecesOffsetX = readNumber(lTokens, 1, -MAX_COORDINATE, MAX_COORDINATE, pReader);
        m_nPiecesOffsetY = readNumber(lTokens, 2, -MAX_COORDINATE, MAX_COORDINATE, pReader);
    } else if (sKeyword == "piecesseparation") {
        requireTokens(lTokens, 3);
        m_nPiecesSeparationX = readNumber(lTokens, 1, -MAX_COORDINATE, MAX_COORDINATE, pReader);
        m_nPiecesSeparationY = readNumber(lTokens, 2, -MAX_COORDINATE, MAX_COORDINATE, pReader);
    } else if (sKeyword == "cover") {
        requireTokens(lTokens, 2);
        m_sCover = ScriptReader::getString(lTokens, -1, true);
        if (lTokens.getLength() > 2)
            m_sCoverOpen = ScriptReader::getString(lTokens, -1, true);
    } else if (sKeyword == "pair" || sKeyword == "last") {
        requireTokens(lTokens, 2);
        bool bLast = sKeyword == "last";
        // addPiece makes the cover sprite at once, so the cover's name must be known before the
        // first piece.
        if ((m_sCover.getLength() == 0))
            KEL_THROW(FatalErrorException,
                      KEL::String::format("PuzzleMemory : '%s' before the 'Cover' line", (char const*)lTokens.getAt(0)) +
                          describeLocation(pReader));
        if (bLast && m_nLastLines > 0)
            KEL_THROW(FatalErrorException, KEL::String("PuzzleMemory : a second 'Last' line") + describeLocation(pReader));
        if (m_nPieceCount + (bLast ? 1 : 2) > MAX_PIECES)
            KEL_THROW(FatalErrorException,
                      KEL::String::format("PuzzleMemory : more than %d pieces", (int)MAX_PIECES) +
                          describeLocation(pReader));
        KEL::String sFace = ScriptReader::getString(lTokens, -1, true);
        KEL::String sMatched = lTokens.getLength() > 2 ? ScriptReader::getString(lTokens, -1, true) : KEL::String();
        if (bLast) {
            // The last piece has no partner but still counts as one in the pair count: seven Pair
            // lines and the Last line give 15 pieces and a pair count of 8.
            m_nPieceCount += 1;
            m_nPairCount += 1;
            ++m_nLastLines;
            addPiece(sFace, sMatched);
            m_pLast = m_lPieces.getAt(m_lPieces.getLength() - 1);
        } else {
            m_nPieceCount += 2;
            m_nPairCount += 1;
            addPiece(sFace, sMatched);
            addPiece(sFace, sMatched);
        }
    } else if (sKeyword == "sfxselect") {
        requireTokens(lTokens, 2);
        m_pSfxSelect = new SoundSample(ScriptReader::getString(lTokens, -1, true));
    } else if (sKeyword == "sfxcorrect") {
        requireTokens(lTokens, 2);
        m_pSfxCorrect = new SoundSample(ScriptReader::getString(lTokens, -1, true));
    } else if (sKeyword == "sfxwrong") {
        requireTokens(lTokens, 2);
        m_pSfxWrong = new SoundSample(ScriptReader::getString(lTokens, -1, true));
    } else {
        return PuzzleMode::processCommand(pContext, lTokens, pReader);
    }
    return true;
}

void PuzzleMemory::addPiece(char const* psImage, char const* psMatchedImage)
{
    KEL_FUNC();
    MemoryPiece* pPiece = new MemoryPiece();
    m_lPieces.addTail(pPiece);
    // This lower-case picture name is what decides a match, not the Pair line a piece came from.
    // Two Pair lines with the same picture give four pieces that all match each other.
    pPiece->m_sName = KEL::String(psImage).toLower();
    pPiece->m_pImage = MethodShortcuts::getImage(psImage);
    // Without a matched picture the normal one stands in, so the click handler can set it without
    // a test.
    pPiece->m_pMatchedImage =
        (psMatchedImage && *psMatchedImage) ? MethodShortcuts::getImage(psMatchedImage) : pPiece->m_pImage;
    pPiece->m_pFaceSprite = new Sprite(pPiece->m_pImage, 0, 0, FACE_Z);
    pPiece->m_pFaceSprite->setVisible(false);
    addSprite(pPiece->m_pFaceSprite);
    pPiece->m_pCoverSprite = new Sprite(MethodShortcuts::getImage(m_sCover), 0, 0, COVER_Z);
    addSprite(pPiece->m_pCoverSprite);
}

void PuzzleMemory::onInit()
{
    KEL_FUNC();
    PuzzleMode::onInit();
    readDefinition();
}

void PuzzleMemory::readDefinition()
{
    KEL_FUNC();
    readFile(m_sDefinitionFile, nullptr);
    // Both lines can be missed only once the whole file is read, so the checks wait until here.
    if (m_nLastLines != 1)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("PuzzleMemory : no 'Last' line in '%s'", (char const*)m_sDefinitionFile));
    if (m_nGridWidth < 1)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("PuzzleMemory : no 'GridWidth' line in '%s'", (char const*)m_sDefinitionFile));

    int nLength = m_lPieces.getLength();
    // Shuffles with as many random swaps as there are pieces; a draw of two equal indices changes
    // nothing. Only the pointers in the list trade places, so m_pLast still names the right piece
    // afterwards.
    for (int i = 0; i < m_nPieceCount; ++i) {
        int a = m_Random.getInt(0, nLength - 1);
        int b = m_Random.getInt(0, nLength - 1);
        if (a != b)
            m_lPieces.swap(a, b);
    }
    int nOffsetX = (int)m_ptOffset.x;
    int nOffsetY = (int)m_ptOffset.y;
    // Fills the grid row by row in the shuffled order. With a width of 5, piece 7 lands in column
    // 2, row 1; separations of 80 and 90 put it 160 right of and 90 below the first piece.
    // m_ptOffset is added only now, so its line may follow the pieces.
    for (int i = 0; i < m_nPieceCount; ++i) {
        int nColumn = i % m_nGridWidth;
        int nRow = i / m_nGridWidth;
        int nX = nColumn * m_nPiecesSeparationX + m_nPiecesOffsetX + nOffsetX;
        int nY = nRow * m_nPiecesSeparationY + m_nPiecesOffsetY + nOffsetY;
        MemoryPiece* pPiece = m_lPieces.getAt(i);
        pPiece->m_pFaceSprite->setPosition(nX, nY);
        pPiece->m_pCoverSprite->setPosition(nX, nY);
    }
    m_nPairsFound = 0;
    m_nState = STATE_IDLE;
    // Created here because the second click sets the duration on an existing timer; it is not
    // updated while the state is idle.
    m_pTimer = new Timer(0.0f, 0);
}

// Tests the cover sprites in list order and returns the first hit, or null. Matched pieces are
// skipped, so their spots no longer react, but the last piece can be turned up like the others.
MemoryPiece* PuzzleMemory::pieceAt(int nX, int nY)
{
    Point p((float)nX, (float)nY);
    for (int i = 0; i < m_lPieces.getLength(); ++i) {
        MemoryPiece* pPiece = m_lPieces.getAt(i);
        if (pPiece->m_bMatched)
            continue;
        bool bHit = m_bClickInsideContents ? pPiece->m_pCoverSprite->pointInsideImage(p)
                                           : pPiece->m_pCoverSprite->pointInsideOpaque(p, 0);
        if (bHit)
            return pPiece;
    }
    return nullptr;
}

bool PuzzleMemory::onMouseButtonDown(int nButton, int nX, int nY)
{
    KEL_FUNC();
    // Returns false for other buttons and also while two pieces are up or the puzzle is complete,
    // so the pieces onUpdate is about to compare cannot change under it.
    if (nButton != 1)
        return false;
    if (m_nState == STATE_IDLE) {
        MemoryPiece* pPiece = pieceAt(nX, nY);
        if (pPiece) {
            showPiece(pPiece);
            m_pFirst = pPiece;
            m_nState = STATE_ONE_UP;
        }
        return true;
    }
    if (m_nState == STATE_ONE_UP) {
        MemoryPiece* pPiece = pieceAt(nX, nY);
        // A miss and a second click on the open piece have the same effect: the piece is covered
        // again and the turn starts over.
        if (!pPiece || pPiece == m_pFirst) {
            hidePiece(m_pFirst);
            m_nState = STATE_IDLE;
            return true;
        }
        showPiece(pPiece);
        m_pSecond = pPiece;
        m_nState = STATE_TWO_UP;
        // The verdict is heard and seen at once, but the state changes only when this time has run
        // out in onUpdate.
        m_pTimer->setDuration(m_fRevealTime, true);
        if (m_pFirst->m_sName == m_pSecond->m_sName) {
            m_pFirst->m_pFaceSprite->setImage(m_pFirst->m_pMatchedImage);
            m_pSecond->m_pFaceSprite->setImage(m_pSecond->m_pMatchedImage);
            m_pSfxCorrect->play();
        } else {
            m_pSfxWrong->play();
        }
        return true;
    }
    return false;
}

void PuzzleMemory::onUpdate(float fSeconds)
{
    KEL_FUNC();
    if (!isEnding() && m_nState == STATE_COMPLETE) {
        if (notNULL(m_pTimer) && m_pTimer->update(fSeconds)) {
            // Dropping the timer before the callback makes the report happen once, since later
            // updates find no timer.
            m_pTimer = nullptr;
            onCallback(CB_SOLVED, nullptr);
        }
    } else if (m_nState == STATE_TWO_UP) {
        if (m_pTimer->update(fSeconds)) {
            // The names are compared again because the click handler keeps no result, only the two
            // pieces.
            if (m_pFirst->m_sName == m_pSecond->m_sName) {
                onPairMatched(m_pFirst, m_pSecond);
                ++m_nPairsFound;
                if (allPairsFound()) {
                    m_nState = STATE_COMPLETE;
                    showPiece(m_pLast);
                    // A fresh timer gives the last piece its full time on show; it first counts in
                    // the next update.
                    m_pTimer = new Timer(m_fRevealTime, 0);
                } else {
                    m_nState = STATE_IDLE;
                }
            } else {
                hidePiece(m_pFirst);
                hidePiece(m_pSecond);
                m_nState = STATE_IDLE;
            }
        }
    }
    PuzzleMode::onUpdate(fSeconds);
}

// Takes the faces off the board and shuts the pieces out of pieceAt. An open cover picture stays
// visible unless RemoveCovers is set; without such a picture showPiece has already hidden the
// cover.
void PuzzleMemory::onPairMatched(MemoryPiece* pFirst, MemoryPiece* pSecond)
{
    MemoryPiece* apPair[] = {pFirst, pSecond};
    for (MemoryPiece* pPiece : apPair) {
        pPiece->m_bMatched = true;
        pPiece->m_pFaceSprite->setVisible(false);
        if (m_bRemoveCovers)
            pPiece->m_pCoverSprite->setVisible(false);
    }
}

// Without an open-cover picture the cover disappears; with one it stays, changes its picture and
// moves to another depth. hidePiece must undo the same branch. The select sound also plays when
// the last piece is revealed.
void PuzzleMemory::showPiece(MemoryPiece* pPiece)
{
    if ((m_sCoverOpen.getLength() == 0)) {
        pPiece->m_pCoverSprite->setVisible(false);
    } else {
        pPiece->m_pCoverSprite->setImage(MethodShortcuts::getImage(m_sCoverOpen));
        pPiece->m_pCoverSprite->setZOrder(COVER_OPEN_Z);
    }
    pPiece->m_pFaceSprite->setVisible(true);
    m_pSfxSelect->play();
}

void PuzzleMemory::hidePiece(MemoryPiece* pPiece)
{
    if ((m_sCoverOpen.getLength() == 0)) {
        pPiece->m_pCoverSprite->setVisible(true);
    } else {
        pPiece->m_pCoverSprite->setImage(MethodShortcuts::getImage(m_sCover));
        pPiece->m_pCoverSprite->setZOrder(COVER_Z);
    }
    pPiece->m_pFaceSprite->setVisible(false);
}

MemoryPiece* PuzzleMemory::getLastPiece()
{
    return m_pLast;
}

// Ends the game from whichever state it is in: open pieces are covered, the last one is shown and
// onUpdate reports the puzzle solved after the reveal time. Pairs are not marked as found. It
// needs readDefinition to have run, as m_pLast is null before. A repeated call returns early and
// does not restart the timer.
void PuzzleMemory::forceComplete()
{
    KEL_FUNC();
    if (m_nState == STATE_COMPLETE)
        return;
    if (m_nState == STATE_ONE_UP) {
        hidePiece(m_pFirst);
    } else if (m_nState == STATE_TWO_UP) {
        hidePiece(m_pFirst);
        hidePiece(m_pSecond);
    }
    m_nState = STATE_COMPLETE;
    showPiece(m_pLast);
    m_pTimer = new Timer(m_fRevealTime, 0);
}
