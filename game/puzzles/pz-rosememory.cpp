#include "game/puzzles/pz-rosememory.h"

#include "engine/anim/sccolor.h"
#include "engine/anim/sccomposite.h"
#include "engine/anim/scmotion.h"
#include "engine/anim/sctiming.h"
#include "game/app/gamecontrollers.h"
#include "kel/callstack.h"
#include "kel/error.h"

#include <algorithm>

namespace {

// How far the arcs of a swap swing out beyond the two places.
float const ARC_OVERSHOOT = 50.0f;

} // namespace

PuzzleRoseMemory::PuzzleRoseMemory(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles)
    : PuzzleMemory(psName, lDefinitionFiles), m_fSwapTime(1.0f), m_pSfxSwap(SoundSample::s_pEmpty)
{
}

PuzzleRoseMemory::~PuzzleRoseMemory()
{
}

bool PuzzleRoseMemory::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                      KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    if (pContext && notNULL(pContext->m_pCurrentTemplate))
        return ScriptReader::processCommand(pContext, lTokens, pReader);
    if (!lTokens.isEmpty() && lTokens.getAt(0).toLower() == "sfxswap") {
        requireTokens(lTokens, 2);
        m_pSfxSwap = new SoundSample(lTokens.getAt(1).toLower());
        return true;
    }
    return PuzzleMemory::processCommand(pContext, lTokens, pReader);
}

bool PuzzleRoseMemory::revealOver(float fSeconds)
{
    return notNULL(m_pTimer) && m_pTimer->update(fSeconds);
}

void PuzzleRoseMemory::fadeMatchedPair()
{
    MemoryPiece* apPair[] = {m_pFirst, m_pSecond};
    for (MemoryPiece* pPiece : apPair) {
        pPiece->m_bMatched = true;
        pPiece->m_pFaceSprite->addController(new SCLinearFade(1.0f, 0.0f, 0.5f, true));
    }
    ++m_nPairsFound;
}

void PuzzleRoseMemory::onUpdate(float fSeconds)
{
    KEL_FUNC();
    if (m_nState == STATE_TWO_UP && revealOver(fSeconds)) {
        if (m_pFirst->m_sName == m_pSecond->m_sName) {
            fadeMatchedPair();
            if (allPairsFound()) {
                // The last piece uncovered without a sound, and solved now.
                m_nState = STATE_COMPLETE;
                m_pLast->m_pFaceSprite->setVisible(true);
                m_pLast->m_pCoverSprite->setVisible(false);
                onCallback(CB_SOLVED, nullptr);
            } else {
                m_nState = STATE_IDLE;
            }
        } else {
            swapPieces();
        }
    }
    // The memory's own update (its closing delay) is not used.
    PuzzleMode::onUpdate(fSeconds);
}

void PuzzleRoseMemory::swapPieces()
{
    KEL_FUNC();
    m_nState = STATE_SWAPPING;
    Point p1 = m_pFirst->m_pFaceSprite->getPosition();
    Point p2 = m_pSecond->m_pFaceSprite->getPosition();
    bool bColumn = p1.x == p2.x;
    // The first piece swings out to the left or over the top, the second
    // to the right or underneath.
    SpriteController* pFirstFlight =
        bColumn ? static_cast<SpriteController*>(
                      new SCHorizontalParabola(p1, p2, std::min(p1.x, p2.x) - ARC_OVERSHOOT, m_fSwapTime))
                : new SCVerticalParabola(p1, p2, std::min(p1.y, p2.y) - ARC_OVERSHOOT, m_fSwapTime);
    SpriteController* pSecondFlight =
        bColumn ? static_cast<SpriteController*>(
                      new SCHorizontalParabola(p2, p1, std::max(p1.x, p2.x) + ARC_OVERSHOOT, m_fSwapTime))
                : new SCVerticalParabola(p2, p1, std::max(p1.y, p2.y) + ARC_OVERSHOOT, m_fSwapTime);

    SCQueue* pFirstQueue = new SCQueue();
    pFirstQueue->add(pFirstFlight);
    pFirstQueue->add(new SCCallback(this, CB_PIECE_LANDED, m_pFirst));
    m_pFirst->m_pFaceSprite->addController(pFirstQueue);
    m_pFirst->m_pFaceSprite->setZOrder(FIRST_FLIGHT_Z);

    SCQueue* pSecondQueue = new SCQueue();
    pSecondQueue->add(pSecondFlight);
    pSecondQueue->add(new SCCallback(this, CB_PIECE_LANDED, m_pSecond));
    pSecondQueue->add(new SCCallback(this, CB_SWAP_DONE, nullptr));
    m_pSecond->m_pFaceSprite->addController(pSecondQueue);
    m_pSecond->m_pFaceSprite->setZOrder(SECOND_FLIGHT_Z);

    // The list keeps grid order.
    int nFirst = m_lPieces.indexOf(m_pFirst);
    int nSecond = m_lPieces.indexOf(m_pSecond);
    if (nFirst >= 0 && nSecond >= 0)
        m_lPieces.swap(nFirst, nSecond);
    m_pSfxSwap->play();
}

void PuzzleRoseMemory::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    if (nId == CB_PIECE_LANDED) {
        // Face down where it landed; the cover keeps the picture it has.
        MemoryPiece* pPiece = static_cast<MemoryPiece*>(pData);
        if (pPiece) {
            pPiece->m_pCoverSprite->setPosition(pPiece->m_pFaceSprite->getPosition());
            pPiece->m_pCoverSprite->setVisible(true);
            pPiece->m_pFaceSprite->setVisible(false);
            pPiece->m_pFaceSprite->setZOrder(LANDED_Z);
        }
        return;
    }
    if (nId == CB_SWAP_DONE) {
        m_nState = STATE_IDLE;
        return;
    }
    // The game's puzzles keep the ids below 5 to themselves: one that
    // reached the frame would count as a skip.
    if (nId >= 0 && nId < 5)
        return;
    PuzzleMode::onCallback(nId, pData);
}
