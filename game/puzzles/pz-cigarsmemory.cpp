/*
 * Steers a memory game through the reveal of two pieces and a final state in which one lit piece
 * waits for a click. onUpdate handles STATE_TWO_UP and STATE_LIT itself and leaves the other
 * states to the rose memory. Two flags carry facts between calls: m_bHighlightShown limits the
 * highlights to one set per reveal, and m_bWinSoundPlayed tells startEnding that lightLastPiece
 * has played the sound.
 */
#include "game/puzzles/pz-cigarsmemory.h"

#include "engine/anim/sccolor.h"
#include "engine/anim/sccomposite.h"
#include "engine/anim/sctiming.h"
#include "engine/app/methodshortcuts.h"
#include "kel/callstack.h"

char const* const PuzzleCigarsMemory::HIGHLIGHT_IMAGE = "c01_s06_puzzle_label_highlight";
char const* const PuzzleCigarsMemory::LIGHT_EMITTER = "magiclight.emitter";

PuzzleCigarsMemory::PuzzleCigarsMemory(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles)
    : PuzzleRoseMemory(psName, lDefinitionFiles), m_bHighlightShown(false), m_bWinSoundPlayed(false)
{
    // The ending closes the puzzle at once unless the definition says
    // otherwise.
    m_fTimeToEnd = 0.0f;
}

PuzzleCigarsMemory::~PuzzleCigarsMemory()
{
    m_pLightEmitter = nullptr;
}

void PuzzleCigarsMemory::showPiece(MemoryPiece* pPiece)
{
    // Without this reset only the first matching pair of the game would get its highlights.
    m_bHighlightShown = false;
    PuzzleMemory::showPiece(pPiece);
}

void PuzzleCigarsMemory::showHighlights()
{
    KEL_FUNC();
    m_bHighlightShown = true;
    float fLeft = m_pTimer->getRemaining();
    MemoryPiece* apPair[] = {m_pFirst, m_pSecond};
    for (MemoryPiece* pPiece : apPair) {
        Point at = pPiece->m_pFaceSprite->getPosition();
        SpritePtr pHighlight = new Sprite(MethodShortcuts::getImage(HIGHLIGHT_IMAGE), (int)at.x, (int)at.y, HIGHLIGHT_Z);
        addSprite(pHighlight);
        SCQueue* pQueue = new SCQueue();
        // With 1.2 seconds of the reveal left, a highlight stays full for 1.2 seconds, fades for
        // 0.5 and is taken out of the scene at about 1.7.
        pQueue->add(new SCDelayController(fLeft, new SCLinearFade(1.0f, 0.0f, 0.5f, true)));
        pQueue->add(new SCRemove());
        pHighlight->addController(pQueue);
    }
}

void PuzzleCigarsMemory::lightLastPiece()
{
    KEL_FUNC();
    m_pLast->m_pFaceSprite->setVisible(true);
    m_pLast->m_pCoverSprite->setVisible(false);
    m_nState = STATE_LIT;
    m_pLightEmitter = new ParticleEmitter(this);
    m_pLightEmitter->load(LIGHT_EMITTER);
    Point centre = m_pLast->m_pFaceSprite->getBoundingRect().getCenter();
    m_pLightEmitter->setPosition(Point(centre.x, centre.y + 10.0f));
    m_pLightEmitter->setZOrder(LIGHT_Z);
    m_pWinSound->play();
    m_bWinSoundPlayed = true;
}

void PuzzleCigarsMemory::startEnding()
{
    KEL_FUNC();
    if (!m_bWinSoundPlayed) {
        PuzzleRoseMemory::startEnding();
        return;
    }
    // The win sound was heard when the last piece lit.
    KEL::SmartPtr<SoundSample> pWinSound = m_pWinSound;
    // The base's ending meets an empty sample instead of the sound; the local pointer keeps the
    // real one so that it can be put back afterwards.
    m_pWinSound = SoundSample::s_pEmpty;
    PuzzleRoseMemory::startEnding();
    m_pWinSound = pWinSound;
}

void PuzzleCigarsMemory::onUpdate(float fSeconds)
{
    KEL_FUNC();
    if (m_nState == STATE_TWO_UP) {
        bool bSame = m_pFirst->m_sName == m_pSecond->m_sName;
        if (!revealOver(fSeconds)) {
            if (bSame && !m_bHighlightShown)
                showHighlights();
        } else if (!bSame) {
            swapPieces();
        } else {
            fadeMatchedPair();
            if (allPairsFound())
                lightLastPiece();
            else
                m_nState = STATE_IDLE;
        }
    } else if (m_nState == STATE_LIT) {
        if (notNULL(m_pLightEmitter))
            m_pLightEmitter->update(fSeconds);
    } else {
        PuzzleRoseMemory::onUpdate(fSeconds);
        return;
    }
    // The two states handled above go on to PuzzleMode directly, by-passing the rose memory's own
    // update.
    PuzzleMode::onUpdate(fSeconds);
}

bool PuzzleCigarsMemory::onMouseButtonDown(int nButton, int nX, int nY)
{
    KEL_FUNC();
    if (m_nState == STATE_LIT) {
        if (nButton != 1)
            return false;
        if (!m_pLast->m_pFaceSprite->pointInsideOpaque(Point((float)nX, (float)nY), 0))
            return false;
        onCallback(CB_SOLVED, nullptr);
        // Set after the callback, so that this state stands whatever the callback left in
        // m_nState; a further click then no longer takes the lit branch.
        m_nState = STATE_COMPLETE;
        return true;
    }
    return PuzzleMemory::onMouseButtonDown(nButton, nX, nY);
}
