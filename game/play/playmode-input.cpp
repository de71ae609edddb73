// PlayMode: input. The left panel keeps its clicks from the scene; wrong
// clicks (hidden objects not on the task line yet) and misclicks play
// "wrong_click"; five quick misclicks start two seconds of penalty, during
// which clicks are ignored and the cursor turns. Escape and the loss of the
// focus open the in-game menu.
#include "game/play/playmode.h"

#include "engine/app/gameapp.h"
#include "engine/gfx/videodriver.h"
#include "engine/gfx/animsprite.h"
#include "engine/gfx/image.h"
#include "engine/sound/audiodriver.h"
#include "engine/ui/theme.h"
#include "game/app/profile.h"
#include "game/app/tavtipmanager.h"
#include "game/menus/tavgameoptions.h"
#include "game/story/tavtipmode.h"
#include "game/story/videocutscenemode.h"
#include "kel/callstack.h"

#include <math.h>

namespace {

float const PENALTY_SECONDS = 2.0f;
// The comparison in onMouseMove is strict: a pointer 18 pixels across and 24 down from an emitter
// is exactly 30 away and does not count as near.
float const NEAR_EMITTER = 30.0f;

// A name without a sample is passed over in silence, so the input handling goes on without the
// sound.
void playSound(char const* psName)
{
    GameApp* pApp = GameApp::getInstance();
    KEL::SmartPtr<Sample> pSample = pApp->getSample(psName);
    if (notNULL(pSample))
        pApp->playSample(pSample, false, -1);
}

// Brings a coordinate into 0..nMax - 1 and cuts off the fraction. With nMax 800, -3.5 gives 0,
// 412.9 gives 412 and 799.6 gives 799. nMax has to be at least 1, since 0 would yield -1.
int clampTo(float f, int nMax)
{
    if (f < 0.0f)
        return 0;
    if (f > (float)(nMax - 1))
        return nMax - 1;
    return (int)f;
}

// Shows the tip once for the current player, at the play mode's tip place.
void showTipOnce(char const* psTip)
{
    if (!g_pProfile)
        return;
    KEL::SmartPtr<TAVTipData> pTip = new TAVTipData;
    pTip->m_ptPosition = Point(476.0f, 300.0f);
    g_pProfile->getTipManager()->showTipOnce(true, psTip, pTip.getObject());
}

} // namespace

// Completion state 1 is the time in which the scene-complete popup waits for its sound to end or
// its button to be pressed; scene clicks are dropped meanwhile.
bool PlayMode::onMouseButtonUp(int nButton, int nX, int nY)
{
    KEL_FUNC();
    if (m_bPenalty || m_bPopupPending || m_nCompleteState == 1)
        return false;
    // Tested before the panel's edge, so that a click on the hint picture counts even inside the
    // panel. If onHintButton declines, the click goes on to the ordinary test below.
    if (m_pHintSprite && m_pHintSprite->pointInsideOpaque(Point((float)nX, (float)nY), 0) && onHintButton())
        return true;
    if (nX > PANEL_RIGHT)
        return HiddenObjectCore::onMouseButtonUp(nButton, nX, nY);
    return false;
}

// Applies the same barriers as the release, but hands the press straight to IInputHandler,
// bypassing HiddenObjectCore. A click on the scene takes effect on release.
bool PlayMode::onMouseButtonDown(int nButton, int nX, int nY)
{
    if (!m_bPenalty && !m_bPopupPending && m_nCompleteState != 1 && nX > PANEL_RIGHT)
        return IInputHandler::onMouseButtonDown(nButton, nX, nY);
    return false;
}

bool PlayMode::onKeyUp(int nKey, int)
{
    KEL_FUNC();
    if (nKey != 27)
        return false;
    GameApp::getInstance()->pushMode(createInGameMenu());
    return true;
}

void PlayMode::onDeactivate()
{
    KEL_FUNC();
    // By now the mode that covers this one may already be on top, and its type decides whether a
    // menu is needed.
    GameMode* pTop = GameApp::getInstance()->getTopMode();
    // The in-game menu, the options dialog and the quit question already
    // hold the game; a movie plays on.
    if (pTop && (isPauseOverlay(pTop) || dynamic_cast<VideoCutsceneMode*>(pTop)))
        return;
    onCallback(CB_MENU, nullptr);
}

void PlayMode::onItemClicked(HOItemPtr pItem)
{
    KEL_FUNC();
    // These tags mark objects that may be taken without having been activated by the task line, so
    // they skip the wrong-click branch.
    bool bKind = pItem->hTags.hasKey("ribbon") || pItem->hTags.hasKey("letter") || pItem->hTags.hasKey("unlisted");
    if (!bKind && pItem->nClass == HOItem::CLASS_HIDDENOBJECT && !pItem->bActivated) {
        // The outcome is set to the state the item already has, so the wrong click asks for no
        // change of state.
        pItem->nOutcome = pItem->nState;
        onMisclick();
        // A wrong click also drops the held item: onHeldItemMiss clears the selection.
        if (getSelectedItem())
            onHeldItemMiss();
        if (pItem != m_pProcessingItem)
            completeCommand();
        return;
    }
    if (pItem->hTags.hasKey("inventory"))
        playSound("get_interactive_item");
    HiddenObjectCore::onItemClicked(pItem);
}

// Both wrong objects, through onItemClicked, and plain misclicks pass through here, so they share
// one sound before the core handles them.
bool PlayMode::onMisclick()
{
    KEL_FUNC();
    playSound("wrong_click");
    return HiddenObjectCore::onMisclick();
}

void PlayMode::onMisclickPenalty()
{
    KEL_FUNC();
    HiddenObjectCore::onMisclickPenalty();
    GameApp* pApp = GameApp::getInstance();
    m_bPenalty = true;
    m_pPenaltyTimer = new Timer(PENALTY_SECONDS, 0);
    m_ptPenaltyOffset = Point(0.0f, 0.0f);
    // Both points start at the pointer and the offset at zero, so the spiral in updatePenalty
    // begins without a jump.
    m_ptPenaltyFrom = m_ptPenaltyTo = pApp->getMousePosition();
    IVideoDriver* pVideo = pApp->getVideoDriver();
    if (pApp->isCustomCursorEnabled() && pVideo && pVideo->getCursorSprite()) {
        SpritePtr pCursor = pVideo->getCursorSprite();
        Point mouse = pApp->getMousePosition();
        // The old insertion point must be read before the picture is replaced below; without a
        // picture it counts as 0.
        ImagePtr pOld = pCursor->getImage();
        int nInsX = pOld ? pOld->getInsPointX() : 0;
        int nInsY = pOld ? pOld->getInsPointY() : 0;
        int nW = 0;
        int nH = 0;
        pApp->getScreenSize(&nW, &nH);
        // The cursor is about to be anchored at its middle, so the pointer moves by the difference
        // to keep the picture in place. With the mouse at 200, an insertion point of 4 and a width
        // of 32, it moves to 212, and the left edge stays at 196.
        float fX = mouse.x - (float)nInsX + (float)(pCursor->getWidth() / 2);
        float fY = mouse.y - (float)nInsY + (float)(pCursor->getHeight() / 2);
        pApp->setMousePosition(clampTo(fX, nW), clampTo(fY, nH));
        ImagePtr pDefault = MethodShortcuts::getImage("cursor_default");
        if (pDefault) {
            // The insertion point is changed on a copy, which leaves the default picture's own
            // anchor for normal use.
            ImagePtr pCopy = pDefault->clone(false);
            pCopy->setInsPoint(ALIGN_HCENTER | ALIGN_VCENTER);
            pCursor->setImage(pCopy);
        }
        pCursor->setAlpha(0.5f);
    }
    playSound("click_penalty");
    showTipOnce("TipPenalty");
}

// Advances the penalty by one frame, in one of two ways: a custom cursor sprite is faded and
// rotated, while without one the system pointer itself is moved.
void PlayMode::updatePenalty(float fSeconds)
{
    KEL_FUNC();
    if (!m_bPenalty || !m_pPenaltyTimer)
        return;
    GameApp* pApp = GameApp::getInstance();
    int nW = 0;
    int nH = 0;
    pApp->getScreenSize(&nW, &nH);
    IVideoDriver* pVideo = pApp->getVideoDriver();
    SpritePtr pCursor = pVideo && pApp->isCustomCursorEnabled() ? pVideo->getCursorSprite() : SpritePtr();
    if (pCursor) {
        if (m_pPenaltyTimer->update(fSeconds)) {
            // The flag has to fall before updateSceneCursor, which resets alpha and angle only
            // outside a penalty.
            m_bPenalty = false;
            m_pPenaltyTimer = nullptr;
            updateSceneCursor(false);
            if (pApp->isCustomCursorEnabled() && pCursor->getImage()) {
                Point mouse = pApp->getMousePosition();
                ImagePtr pImage = pCursor->getImage();
                // Undoes the shift made at the start, using the insertion point of the picture
                // just restored, hence after updateSceneCursor. In the same example, 212 + 4 - 16
                // gives 200 again.
                float fX = mouse.x + (float)pImage->getInsPointX() - (float)(pCursor->getWidth() / 2);
                float fY = mouse.y + (float)pImage->getInsPointY() - (float)(pCursor->getHeight() / 2);
                pApp->setMousePosition(clampTo(fX, nW), clampTo(fY, nH));
            }
            return;
        }
        float fProgress = m_pPenaltyTimer->getProgress();
        if (pCursor->getImage()) {
            // Centred anew each frame, because a mouse move during the penalty lets
            // updateSceneCursor put back a picture with its ordinary anchor.
            ImagePtr pCopy = pCursor->getImage()->clone(false);
            pCopy->setInsPoint(ALIGN_HCENTER | ALIGN_VCENTER);
            pCursor->setImage(pCopy);
        }
        // Opacity climbs from half to full while the cursor makes six turns: at progress 0.25
        // alpha is 0.625 and the angle 540 degrees.
        pCursor->setAlpha(0.5f + 0.5f * fProgress);
        pCursor->setAngle(2160.0f * fProgress);
        return;
    }
    // The system pointer turns in a widening spiral about the place of the
    // last misclick, and still follows the player's own movement.
    float fElapsed = m_pPenaltyTimer->getElapsed();
    // The radius grows by 40 pixels a second, and the phase by 15 radians a second, which is
    // nearly five turns in the two seconds.
    float fRadius = 40.0f * fElapsed;
    float fPhase = 10000.0f + 15.0f * fElapsed;
    Point offset((float)(cos((double)fPhase) * (double)fRadius), (float)(sin((double)fPhase) * (double)fRadius));
    // Only the change of the spiral's offset since the last frame is added, as the earlier offset
    // is already contained in the point.
    m_ptPenaltyFrom = m_ptPenaltyFrom + (offset - m_ptPenaltyOffset);
    Point mouse = pApp->getMousePosition();
    Point target = m_ptPenaltyFrom + (mouse - m_ptPenaltyTo);
    pApp->setMousePosition(clampTo(target.x, nW), clampTo(target.y, nH));
    m_ptPenaltyOffset = offset;
    // Read back instead of copied from the target, since clamping and whole pixels may have
    // altered it; the next frame's difference then starts from where the pointer really is.
    m_ptPenaltyTo = pApp->getMousePosition();
    if (m_pPenaltyTimer->update(fSeconds)) {
        m_bPenalty = false;
        m_pPenaltyTimer = nullptr;
    }
}

void PlayMode::updateSceneCursor(bool bForceDefault)
{
    KEL_FUNC();
    GameApp* pApp = GameApp::getInstance();
    IVideoDriver* pVideo = pApp->getVideoDriver();
    // The system cursor has no picture of the play mode's.
    if (!pVideo || !pApp->isCustomCursorEnabled())
        return;
    SpritePtr pCursor = pVideo->getCursorSprite();
    if (!pCursor)
        return;
    KEL::SmartPtr<Theme> pTheme = pApp->getTheme();
    ImagePtr pDefault = pTheme ? pTheme->getDefaultCursor() : ImagePtr();
    // The forced form restores picture, opacity and angle whatever the penalty, popup or emitter
    // state.
    if (bForceDefault) {
        pCursor->setAlpha(1.0f);
        if (pDefault)
            pCursor->setImage(pDefault);
        pCursor->setAngle(0.0f);
        return;
    }
    // During a penalty, opacity and angle belong to updatePenalty and are left alone; the picture
    // is still chosen below.
    if (!m_bPenalty) {
        pCursor->setAlpha(1.0f);
        pCursor->setAngle(0.0f);
    }
    ImagePtr pImage;
    // A pending popup outranks a nearby emitter. If the chosen picture is null, the cursor keeps
    // the one it has.
    if (m_bPopupPending)
        pImage = getCursor("cursor_hourglass");
    else if (m_bNearEmitter)
        pImage = getCursor("cursor_magnifying_glass");
    else
        pImage = pDefault;
    if (pImage)
        pCursor->setImage(pImage);
}

bool PlayMode::onMouseMove(int nX, int nY)
{
    KEL_FUNC();
    HiddenObjectCore::onMouseMove(nX, nY);
    // While an item is held, neither the emitter flag nor the cursor is touched here.
    if (!getSelectedItem()) {
        m_bNearEmitter = false;
        KEL::List<KEL::String> lKeys = getEmitterKeys();
        for (int i = 0; i < lKeys.getLength(); ++i) {
            HOParticleEmitter* pEmitter = getEmitter(lKeys.getAt(i));
            float fDX = (float)pEmitter->m_nX - (float)nX;
            float fDY = (float)pEmitter->m_nY - (float)nY;
            if (sqrtf(fDX * fDX + fDY * fDY) < NEAR_EMITTER)
                m_bNearEmitter = true;
        }
        updateSceneCursor(false);
    }
    return true;
}
