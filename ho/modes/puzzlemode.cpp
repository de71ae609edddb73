/*
 * Carries a puzzle from its start to its leaving the stack, relaying input, updates and unknown
 * callbacks to the customizer on the way. CB_SOLVED and CB_SKIP set m_nResult and lead to
 * CB_FINISHED; the customizer's finished hook answers with CB_START_ENDING, startEnding starts
 * m_pEndTimer, and onUpdate calls finish once that has run out. The input and end paths use
 * m_pCustomizer unchecked, so it must be set before the mode is pushed. The random scatter of
 * sprites stands apart from this chain.
 */
#include "ho/modes/puzzlemode.h"

#include "engine/anim/sccolor.h"
#include "engine/app/gameapp.h"
#include "ho/modes/puzzlecustomizer.h"
#include "ho/modes/spritedragger.h"
#include "kel/callstack.h"
#include "kel/error.h"

// ---------------------------------------------------------------------------
// PuzzleModeContext

PuzzleModeContext::PuzzleModeContext()
{
}

PuzzleModeContext::~PuzzleModeContext()
{
}

// ---------------------------------------------------------------------------
// Construction

PuzzleMode::PuzzleMode(char const* psName)
    : m_ptOffset(0.0f, 0.0f),
      m_nNextBackgroundZ(1),
      m_nNextForegroundZ(1),
      m_bEndForegroundFadeIn(false),
      m_pCustomizer(nullptr),
      m_bEnding(false),
      m_fTimeToEnd(3.0f),
      m_fTimeToEndSkipMin(-1.0f),
      m_nResult(RESULT_RUNNING),
      m_pWinSound(SoundSample::s_pEmpty),
      m_pEndForegroundSound(SoundSample::s_pEmpty),
      m_fEndForegroundsTime(0.0f),
      m_bWaitForClick(false),
      m_pDragger(nullptr)
{
    KEL_FUNC();
    KEL::String sName = psName ? psName : "";
    // A name such as "memory%2" gives nPercent 6 and the engine name "memory"; without a "%" the
    // whole name is kept.
    int nPercent = sName.find("%");
    m_sEngineName = nPercent < 0 ? sName : sName.left(nPercent);
    addFlags(MF_DRAW_BELOW);
    m_pDragger = new SpriteDragger();
    // Drag callbacks come back through onCallback, whose default case hands them to the customizer
    // unless a derived puzzle takes them first.
    m_pDragger->setCallbackTarget(static_cast<GameMode*>(this));
}

PuzzleMode::~PuzzleMode()
{
    delete m_pDragger;
    m_pDragger = nullptr;
}

// ---------------------------------------------------------------------------
// Input

bool PuzzleMode::onKeyUp(int nKey, int nModifiers)
{
    KEL_FUNC();
    if (m_bEnding)
        return true;
    return m_pCustomizer->onKeyUp(nKey, nModifiers);
}

bool PuzzleMode::onKeyDown(int nKey, int nModifiers)
{
    KEL_FUNC();
    if (m_bEnding)
        return true;
    return m_pCustomizer->onKeyDown(nKey, nModifiers);
}

bool PuzzleMode::onMouseButtonDown(int nButton, int nX, int nY)
{
    KEL_FUNC();
    // With TimeToEnd 3 and TimeToEndSkipMin 1, a press at 0.5 s goes on to the customizer and one
    // at 1.2 s cuts the wait. The default of -1 means that no press can cut it.
    if (notNULL(m_pEndTimer) && !m_pEndTimer->isDone() && m_fTimeToEndSkipMin >= 0.0f &&
        m_pEndTimer->getElapsed() >= m_fTimeToEndSkipMin) {
        // The call of finish is left to onUpdate, so the mode does not end inside an input
        // handler.
        m_pEndTimer->setElapsed(m_pEndTimer->getDuration());
        return true;
    }
    return m_pCustomizer->onMouseButtonDown(nButton, nX, nY);
}

bool PuzzleMode::onMouseMove(int nX, int nY)
{
    KEL_FUNC();
    return m_pCustomizer->onMouseMove(nX, nY);
}

bool PuzzleMode::onMouseButtonUp(int nButton, int nX, int nY)
{
    KEL_FUNC();
    // Does the part that CB_SOLVED held back while m_bWaitForClick was set. The flag is cleared
    // first, so a further release cannot send CB_FINISHED again.
    if (m_bWaitForClick && m_nResult == RESULT_SOLVED) {
        m_bWaitForClick = false;
        showEndForegrounds();
        onCallback(CB_FINISHED, nullptr);
    }
    return m_pCustomizer->onMouseButtonUp(nButton, nX, nY);
}

// ---------------------------------------------------------------------------
// Mode hooks

void PuzzleMode::onInit()
{
    KEL_FUNC();
    // Shown before the puzzle reads its definition file, so that NonSuspendable and NonSkippable
    // lines can take them away again.
    m_pCustomizer->showSolveLaterButton(true);
    m_pCustomizer->showSkipButton(true);
    m_pCustomizer->onPuzzleInit();
}

void PuzzleMode::onActivated()
{
    KEL_FUNC();
    if (m_pCustomizer)
        m_pCustomizer->onPuzzleActivated();
}

void PuzzleMode::onUpdate(float fSeconds)
{
    KEL_FUNC();
    if (m_pCustomizer)
        m_pCustomizer->onUpdate(fSeconds);
    // Stands before the end timer: when both run out in one frame, the end foregrounds are in
    // place before finish ends the mode.
    if (notNULL(m_pEndForegroundTimer) && m_pEndForegroundTimer->update(fSeconds)) {
        m_pEndForegroundTimer = nullptr;
        showEndForegrounds();
    }
    if (notNULL(m_pEndTimer) && m_pEndTimer->update(fSeconds))
        finish();
}

void PuzzleMode::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    switch (nId) {
    case CB_SOLVED:
        // Once: puzzles that report their solution every frame until the
        // ending starts must not restart the end.
        if (m_nResult == RESULT_SOLVED || m_bEnding)
            return;
        if (!m_bWaitForClick) {
            if (m_fEndForegroundsTime != 0.0f)
                m_pEndForegroundTimer = new Timer(m_fEndForegroundsTime, 0);
            else
                showEndForegrounds();
        }
        // Must be set before CB_FINISHED is sent: with TimeToEnd 0 the nested calls can run as far
        // as finish, which would then report 500 instead of 501.
        m_nResult = RESULT_SOLVED;
        if (!m_bWaitForClick)
            onCallback(CB_FINISHED, nullptr);
        break;
    case CB_SOLVE_LATER:
        if (getApp()->getTopMode() == static_cast<GameMode*>(this))
            m_nResult = RESULT_LATER;
        m_pCustomizer->onCallback(nId, pData);
        break;
    case CB_SKIP:
        m_nResult = RESULT_SKIPPED;
        onCallback(CB_FINISHED, nullptr);
        break;
    case CB_FINISHED:
        onFinished();
        break;
    case CB_START_ENDING:
        m_bEnding = true;
        startEnding();
        break;
    default:
        m_pCustomizer->onCallback(nId, pData);
        break;
    }
}

// ---------------------------------------------------------------------------
// The end

void PuzzleMode::onFinished()
{
    KEL_FUNC();
    m_pCustomizer->onPuzzleFinished();
}

void PuzzleMode::hideFrameButtons()
{
    m_pCustomizer->showSolveLaterButton(false);
    m_pCustomizer->showSkipButton(false);
    m_pCustomizer->showHintButton(false);
}

void PuzzleMode::startEnding()
{
    KEL_FUNC();
    hideFrameButtons();
    m_pWinSound->play();
    m_pCustomizer->onEndingStarted();
    if (m_fTimeToEnd > 0.0f)
        m_pEndTimer = new Timer(m_fTimeToEnd, 0);
    else
        finish();
}

void PuzzleMode::finish()
{
    KEL_FUNC();
    hideFrameButtons();
    m_pEndTimer = nullptr;
    // The mode ends before the result is reported, so the host hears of it afterwards. The result
    // values equal the callback ids: 503 reaches the customizer as CB_SKIP and makes it call
    // useSkip.
    end();
    m_pCustomizer->onCallback(m_nResult, nullptr);
}

void PuzzleMode::showEndForegrounds()
{
    KEL_FUNC();
    for (int i = 0; i < m_lForegroundsUntilEnd.getLength(); ++i)
        removeSprite(m_lForegroundsUntilEnd.getAt(i));
    for (int i = 0; i < m_lEndForegrounds.getLength(); ++i) {
        SpritePtr pSprite = m_lEndForegrounds.getAt(i);
        if (hasSprite(pSprite))
            continue;
        addSprite(pSprite);
        if (m_bEndForegroundFadeIn)
            pSprite->addController(new SCLinearFade(0.25f, 1.0f, 1.0f, true));
    }
    m_pEndForegroundSound->play();
}

PuzzleModeCustomizer* PuzzleMode::getCustomizer()
{
    return m_pCustomizer;
}

void PuzzleMode::setCustomizer(PuzzleModeCustomizer* pCustomizer)
{
    m_pCustomizer = pCustomizer;
}

KEL::String PuzzleMode::getEngineName()
{
    return m_sEngineName;
}

SpritePtr PuzzleMode::getBackground()
{
    return m_pFirstBackground;
}

ScriptReader* PuzzleMode::getCommandTarget()
{
    if (m_pCustomizer)
        return m_pCustomizer;
    return static_cast<ScriptReader*>(this);
}

// ---------------------------------------------------------------------------
// Random places

void PuzzleMode::placeSpritesRandomly(KEL::List<SpritePtr> const& lSprites, Rect area, int nMostTries)
{
    // The inner loop looks for a place wholly inside the area; the outer one repeats this until
    // the place is free or nMostTries are used up. After that the sprite stays where it is,
    // overlap or not.
    KEL_FUNC();
    for (int i = 0; i < lSprites.getLength(); ++i) {
        SpritePtr pSprite = lSprites.getAt(i);
        int nTries = 0;
        for (;;) {
            Rect r;
            bool bInside = false;
            for (int nPlace = 0; nPlace < MAX_PLACE_TRIES && !bInside; ++nPlace) {
                pSprite->setPosition(m_Random.getInt(area.left, area.right), m_Random.getInt(area.top, area.bottom));
                r = pSprite->getBoundingRect();
                bInside = r.intersect(area) == r;
            }
            if (!bInside) {
                // Larger than the area: moved so that its left and top edges
                // (and, where it can, its right and bottom ones) lie inside.
                int nDX = r.right > area.right ? area.right - r.right : 0;
                int nDY = r.bottom > area.bottom ? area.bottom - r.bottom : 0;
                // The left edge wins over the right one. In an area from 100 to 200, a sprite from
                // 150 to 300 first gets nDX -100, which would put its left edge at 50; nDX becomes
                // -50 and the sprite lies from 100 to 250.
                if (r.left + nDX < area.left)
                    nDX = area.left - r.left;
                if (r.top + nDY < area.top)
                    nDY = area.top - r.top;
                pSprite->move(Point((float)nDX, (float)nDY));
                getApp()->addRuntimeWarning(0,
                                            "PuzzleMode::placeSpritesRandomly : a sprite of %d x %d does not fit "
                                            "into the area %s; placed at its edge",
                                            r.getWidth(), r.getHeight(), (char const*)area.toString());
                break;
            }
            bool bOverlaps = false;
            // Only sprites placed earlier count, and touching edges do not overlap: one ending at
            // x 50 leaves room for one starting at 50.
            for (int j = 0; j < i && !bOverlaps; ++j) {
                Rect other = lSprites.getAt(j)->getBoundingRect();
                bOverlaps = r.left < other.right && other.left < r.right && r.top < other.bottom &&
                            other.top < r.bottom;
            }
            ++nTries;
            if (!bOverlaps || nTries >= nMostTries)
                break;
        }
    }
}
