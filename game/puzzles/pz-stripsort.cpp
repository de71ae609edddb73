/*
 * Runs a puzzle in which shuffled picture strips are put in order by swapping two at a time.
 * onInit() reads the definition through processCommand(), then shuffleAndLayOut() deals the strips
 * out. Clicks arrive in onMouseButtonUp(), which picks a strip or hands a second one to
 * swapWith(); that starts the glides and updates both lists at once. Each strip's glide ends in a
 * CB_ARRIVED callback, and the second of these either accepts clicks again or reports the puzzle
 * solved. m_nState keeps clicks out in between.
 */
#include "game/puzzles/pz-stripsort.h"

#include "engine/anim/sccomposite.h"
#include "engine/anim/scmotion.h"
#include "engine/anim/sctiming.h"
#include "engine/app/gameapp.h"
#include "kel/callstack.h"
#include "kel/error.h"

namespace {

float const SWAP_TIME = 0.6f;

} // namespace

PuzzleStrip::PuzzleStrip() {}

PuzzleStrip::~PuzzleStrip() {}

// Both sounds start as the shared empty sample, so play() has an object to work on when the
// definition names no sound.
PuzzleStripSort::PuzzleStripSort(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles)
    : PuzzleMode(psName),
      m_sDefinitionFile(lDefinitionFiles.getAt(0)),
      m_pPickedStrip(nullptr),
      m_nSeparation(0),
      m_nState(STATE_IDLE),
      m_nMoving(0),
      m_pSfxPickUp(SoundSample::s_pEmpty),
      m_pSfxSwap(SoundSample::s_pEmpty)
{
}

PuzzleStripSort::~PuzzleStripSort()
{
    // The list holds plain pointers, so the strips have to be deleted explicitly.
    m_lStrips.deleteAll();
}

bool PuzzleStripSort::isSolved()
{
    for (int i = 0; i < m_lArrangement.getLength(); ++i)
        if (m_lArrangement.getAt(i) != i)
            return false;
    return true;
}

bool PuzzleStripSort::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                     KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    if (pContext && notNULL(pContext->m_pCurrentTemplate))
        return ScriptReader::processCommand(pContext, lTokens, pReader);
    if (lTokens.isEmpty())
        return PuzzleMode::processCommand(pContext, lTokens, pReader);
    setTokenCursor(1);
    KEL::String sKeyword = lTokens.getAt(0).toLower();
    if (sKeyword == "strip") {
        requireTokens(lTokens, 2);
        if (m_lStrips.getLength() >= MAX_STRIPS)
            KEL_THROW(FatalErrorException,
                      KEL::String::format("PuzzleStripSort : more than %d strips", (int)MAX_STRIPS) +
                          describeLocation(pReader));
        PuzzleStrip* pStrip = new PuzzleStrip();
        pStrip->m_sImage = lTokens.getAt(1);
        pStrip->m_sSolvedImage = lTokens.getLength() > 2 ? lTokens.getAt(2) : lTokens.getAt(1);
        // The strip joins m_lStrips only after this block. Until then nothing else owns it, so a
        // picture that fails to load must delete it here before the error travels on.
        try {
            // A copy sharing the pixels: the strip's picture keeps its own
            // insertion point.
            pStrip->m_pSprite = new Sprite(getApp()->getImage(pStrip->m_sImage)->clone(false), 0, 0, STRIP_Z);
        } catch (...) {
            delete pStrip;
            throw;
        }
        m_lStrips.addTail(pStrip);
        addSprite(pStrip->m_pSprite);
    } else if (sKeyword == "stripoffset") {
        requireTokens(lTokens, 3);
        m_ptStripOffset = Point((float)getInt(lTokens, 1), (float)getInt(lTokens, 2));
    } else if (sKeyword == "stripseparation") {
        requireTokens(lTokens, 2);
        m_nSeparation = getInt(lTokens, 1);
    } else if (sKeyword == "striphighlight") {
        requireTokens(lTokens, 2);
        m_sHighlightImage = lTokens.getAt(1);
    } else if (sKeyword == "sfxpickup") {
        requireTokens(lTokens, 2);
        m_pSfxPickUp = new SoundSample(ScriptReader::getString(lTokens, -1, true));
    } else if (sKeyword == "sfxswap") {
        requireTokens(lTokens, 2);
        m_pSfxSwap = new SoundSample(ScriptReader::getString(lTokens, -1, true));
    } else {
        return PuzzleMode::processCommand(pContext, lTokens, pReader);
    }
    return true;
}

void PuzzleStripSort::onInit()
{
    KEL_FUNC();
    PuzzleMode::onInit();
    m_nSeparation = 0;
    readFile(m_sDefinitionFile, nullptr);
    // One strip (or none) could never be put in order by a swap.
    if (m_lStrips.getLength() < 2)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("PuzzleStripSort : '%s' needs at least two 'Strip' lines",
                                      (char const*)m_sDefinitionFile));
    shuffleAndLayOut();
}

void PuzzleStripSort::shuffleAndLayOut()
{
    KEL_FUNC();
    int nCount = m_lStrips.getLength();
    // Whole pixels from the start of the row; the sums stay far inside an
    // int (positions, widths and the gap are bounded where read).
    double x = (double)(int)m_ptStripOffset.x;
    m_lArrangement.removeAll();
    for (int i = 0; i < nCount; ++i) {
        int r;
        // Draws again until the number is not in use yet. Fewer than nCount numbers are taken
        // while a place is being filled, so one is left to find, though the last places can need
        // many draws.
        do {
            r = m_Random.getInt(0, nCount - 1);
        } while (m_lArrangement.indexOf(r) >= 0);
        m_lArrangement.addTail(r);
        SpritePtr pSprite = m_lStrips.getAt(r)->m_pSprite;
        pSprite->setPosition(Point((float)(m_ptOffset.x + x), m_ptOffset.y + m_ptStripOffset.y));
        // With a start of 10, a gap of 5 and widths of 100 and 80, the first two strips stand at
        // 10 and 115, and a third at 200, each plus the puzzle's offset.
        x += (double)pSprite->getWidth() + (double)m_nSeparation;
    }
    m_pPickedStrip = nullptr;
    m_nState = STATE_IDLE;
}

SpritePtr PuzzleStripSort::makeMarker(Point const& at, int nZOrder)
{
    // A sprite is made even without a marker picture, so callers can move and remove the marker in
    // the same way in both cases.
    if (m_sHighlightImage.getLength() == 0)
        return new Sprite(at, nZOrder);
    return new Sprite((char const*)m_sHighlightImage, at, nZOrder);
}

void PuzzleStripSort::removeHighlight()
{
    if (notNULL(m_pHighlight))
        removeSprite(m_pHighlight);
    m_pHighlight = SpritePtr();
}

bool PuzzleStripSort::onMouseButtonUp(int nButton, int nX, int nY)
{
    KEL_FUNC();
    if (PuzzleMode::onMouseButtonUp(nButton, nX, nY))
        return true;
    // Clicks are swallowed, not passed on, while strips glide and after the puzzle is solved.
    if (nButton != 1 || m_nState != STATE_IDLE)
        return true;
    Point at((float)nX, (float)nY);
    PuzzleStrip* pClicked = nullptr;
    // The first strip in list order that is opaque at the point wins; transparent parts do not
    // catch the click.
    for (int i = 0; i < m_lStrips.getLength(); ++i) {
        if (m_lStrips.getAt(i)->m_pSprite->pointInsideOpaque(at, 0)) {
            pClicked = m_lStrips.getAt(i);
            break;
        }
    }
    if (!pClicked)
        return true;
    if (!m_pPickedStrip) {
        m_pSfxPickUp->play();
        m_pPickedStrip = pClicked;
        if (isNULL(m_pHighlight))
            m_pHighlight = addSprite(makeMarker(pClicked->m_pSprite->getPosition(), HIGHLIGHT_Z));
    } else if (pClicked == m_pPickedStrip) {
        // Put down: the marker goes, and a later pick makes a new one.
        removeHighlight();
        m_pPickedStrip = nullptr;
    } else {
        swapWith(pClicked);
    }
    return true;
}

void PuzzleStripSort::swapWith(PuzzleStrip* pClicked)
{
    KEL_FUNC();
    PuzzleStrip* pPicked = m_pPickedStrip;
    Point a = pPicked->m_pSprite->getPosition();
    Point b = pClicked->m_pSprite->getPosition();
    ICallbackTarget* pSelf = static_cast<GameMode*>(this);
    m_pSfxSwap->play();
    m_nState = STATE_SWAPPING;

    pPicked->m_pSprite->setZOrder(MOVING_Z);
    SCQueue* pQueue = new SCQueue();
    // The time is fixed whatever the distance, so both strips and both markers travel for the same
    // 0.6 s.
    pQueue->add(new SCLinearPath(a, b, SWAP_TIME, SCLinearPath::BY_DURATION));
    pQueue->add(new SCCallback(pSelf, CB_ARRIVED, pPicked));
    pPicked->m_pSprite->addController(pQueue);

    if (notNULL(m_pHighlight)) {
        m_pHighlight->addController(new SCLinearPath(a, b, SWAP_TIME, SCLinearPath::BY_DURATION));
        m_pHighlight->setZOrder(MOVING_Z);
    }

    pClicked->m_pSprite->setZOrder(MOVING_Z);
    pQueue = new SCQueue();
    pQueue->add(new SCLinearPath(b, a, SWAP_TIME, SCLinearPath::BY_DURATION));
    pQueue->add(new SCCallback(pSelf, CB_ARRIVED, pClicked));
    pClicked->m_pSprite->addController(pQueue);

    // The clicked strip gets a marker for the ride as well. No member keeps it, so it removes
    // itself when its path ends, while m_pHighlight is taken away by onCallback().
    SpritePtr pSecond = addSprite(makeMarker(b, MOVING_Z));
    pSecond->addController(new SCLinearPath(b, a, SWAP_TIME, SCLinearPath::BY_DURATION));
    pSecond->addController(new SCRemoveWhenDone());

    int p = m_lStrips.indexOf(pPicked);
    int c = m_lStrips.indexOf(pClicked);
    // Entry j is the list index of the strip standing where list strip j belongs, and swapping
    // both lists keeps that true. Strips A, B, C with entries 1, 2, 0 stand as B, C, A. Swapping B
    // and A gives the list B, A, C and entries 2, 1, 0, standing as A, C, B. Swapping C and B then
    // gives 0, 1, 2: solved. Changing just one list would break isSolved().
    m_lArrangement.swap(p, c);
    m_lStrips.swap(p, c);
    m_pPickedStrip = nullptr;
    // One for each strip's queue; the markers send no callback.
    m_nMoving = 2;
}

void PuzzleStripSort::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    if (nId == CB_ARRIVED) {
        removeHighlight();
        PuzzleStrip* pStrip = static_cast<PuzzleStrip*>(pData);
        if (pStrip && m_lStrips.indexOf(pStrip) >= 0)
            pStrip->m_pSprite->setZOrder(STRIP_Z);
        // The first arrival leaves 1 and the puzzle stays locked; the second gives 0, and then the
        // order is checked. The test for more than 0 stops a stray arrival from taking the count
        // negative.
        if (m_nMoving > 0 && --m_nMoving == 0) {
            m_nState = STATE_IDLE;
            if (isSolved()) {
                for (int i = 0; i < m_lStrips.getLength(); ++i)
                    m_lStrips.getAt(i)->m_pSprite->setImage((char const*)m_lStrips.getAt(i)->m_sSolvedImage);
                // Set before the report, so that clicks are already refused. CB_SOLVED passes
                // through this same method and has to lie outside 0 to 4, or the test further down
                // would drop it.
                m_nState = STATE_SOLVED;
                onCallback(CB_SOLVED, nullptr);
            }
        }
        return;
    }
    // The game's puzzles keep the ids below 5 to themselves: one that
    // reached the frame would count as a skip.
    if (nId >= 0 && nId < 5)
        return;
    PuzzleMode::onCallback(nId, pData);
}
