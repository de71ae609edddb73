/*
 * Runs the panel to the left of a puzzle: its buttons, typed tip, clock, cooldowns and the way
 * from a finished puzzle to its ending. onPuzzleInit builds the panel, onUpdate advances the skip
 * and hint timers through runCooldown, and onCallback routes the button events. A skip passes
 * through onPuzzleFinished twice: first to open the confirm dialog, then, with m_bSkipConfirmed
 * set, to end the puzzle. Derived frames put an effect of their own between beginEnd and
 * startEnding.
 */
#include "game/launch/tavpzcustomizer.h"

#include "engine/anim/sccolor.h"
#include "engine/anim/sccomposite.h"
#include "engine/anim/scimage.h"
#include "engine/anim/sctiming.h"
#include "engine/app/gameapp.h"
#include "engine/app/gamemode.h"
#include "engine/app/methodshortcuts.h"
#include "engine/gfx/animsprite.h"
#include "engine/sound/soundsample.h"
#include "engine/ui/custombutton.h"
#include "game/app/gamecontrollers.h"
#include "game/app/profile.h"
#include "game/app/structs.h"
#include "game/play/playmode.h"
#include "game/puzzles/pz-tav-ho.h"
#include "game/story/puzzlehint.h"
#include "game/story/tavingamemenu.h"
#include "game/story/tavpopups.h"
#include "ho/modes/puzzlemode.h"
#include "ho/scene/ho-core.h"
#include "kel/callstack.h"

// Counted in the seconds that onUpdate receives; the skip button stays disabled for this long
// after the puzzle starts.
float const TAVPuzzleModeCustomizer::SKIP_COOLDOWN = 60.0f;
float const TAVPuzzleModeCustomizer::HINT_RECHARGE = 60.0f;
// Added to the case's m_fTimeSpent when a skip is confirmed.
float const TAVPuzzleModeCustomizer::SKIP_PENALTY = 1800.0f;

namespace {

// The engines whose hint is the puzzle's own and recharges, in this order.
KEL::List<KEL::String> const& hintRechargeEngines()
{
    // Built on the first call rather than at program start, so it does not depend on the order in
    // which other files' statics are constructed.
    static KEL::List<KEL::String> const s_lEngines = [] {
        KEL::List<KEL::String> l;
        l.addTail("rect_differences");
        l.addTail("hiddenobject");
        l.addTail("magglass");
        return l;
    }();
    return s_lEngines;
}

// Where the hint popup stands.
int const HINT_X = 470;
int const HINT_Y = 300;

} // namespace

IHintPointSource::~IHintPointSource()
{
}

IRadarHintSource::~IRadarHintSource()
{
}

IHeadlineHintSource::~IHeadlineHintSource()
{
}

bool TAVPuzzleModeCustomizer::isHintRechargeEngine(KEL::String const& sEngine)
{
    return hintRechargeEngines().indexOf(sEngine) >= 0;
}

TAVPuzzleModeCustomizer::TAVPuzzleModeCustomizer(ICallbackTarget* pHost, PuzzleMode* pPuzzle)
    : PuzzleModeCustomizer(pHost, pPuzzle), m_bSkipConfirmed(false), m_bRechargingHint(false),
      m_bOutOfTimeSent(false)
{
}

TAVPuzzleModeCustomizer::~TAVPuzzleModeCustomizer()
{
}

KEL::String TAVPuzzleModeCustomizer::getPuzzleName() const
{
    return m_pPuzzle->getName();
}

TAVCaseSaveData* TAVPuzzleModeCustomizer::currentCase() const
{
    // Callers must test the result: it is null when no profile is loaded, and also when the
    // profile's case pointer is empty.
    if (!g_pProfile)
        return nullptr;
    return g_pProfile->getCurrentCase().getObject();
}

// ---------------------------------------------------------------------------
// Start

void TAVPuzzleModeCustomizer::onPuzzleInit()
{
    KEL_FUNC();
    PuzzleModeCustomizer::onPuzzleInit();
    GameMode* pMode = m_pPuzzle;
    // Must come before showHintButton below, which creates the recharge overlay only when this
    // flag is set.
    if (isHintRechargeEngine(m_pPuzzle->getEngineName()))
        m_bRechargingHint = true;

    m_pPanelBackground = new Sprite("gui_left_bg", 0, 0, (int)PANEL_Z);
    pMode->addSprite(m_pPanelBackground);

    Rect box = tipBox(m_pPuzzle->getEngineName());
    m_pLeftTipLabel = new Label("", box.left, box.top, (int)TIP_Z, TIP_WIDTH, true);
    pMode->addSprite(m_pLeftTipLabel.getObject());
    m_pLeftTipLabel->setLineCount(20);
    m_pLeftTipLabel->setFont("TAV::LeftUITip");
    // A puzzle named "x" looks up "x_ui_text". A result equal to the key counts as no text, and
    // the label then stays empty.
    KEL::String sKey = getPuzzleName() + "_ui_text";
    KEL::String sText = pMode->getString(sKey);
    if (sText != sKey)
        showLeftTip(sText);

    m_pMenuButton = makePanelButton(PuzzleMode::CB_MENU, "btn_menu_", "btn_menu_normal", 22, 562, (int)MENU_Z);
    showHintButton(true);
    m_pClock = new ClockManager(pMode, true);
    // This and pressedImage below accept a null button, so a puzzle without a skip button gets
    // through here. Its cooldown timer then does not advance, because runCooldown returns first.
    disableButton(m_pSkipButton);
    SoundSample::playByName("pop_up_open", false, -1);
    m_pSkipCooldown = new Timer(SKIP_COOLDOWN, Timer::TF_CLAMP);
    m_pSkipPressed = pressedImage(m_pSkipButton);
}

Rect TAVPuzzleModeCustomizer::tipBox(KEL::String const& sEngine)
{
    // Two rows below the paper's top edge, so that no letter's top (an
    // accent's neither) comes near it.
    int nTop = PAPER_TOP + 2;
    // This engine's tip ends where the cells begin, so a change of CELL_TOP also changes the room
    // for the text.
    if (sEngine == "hiddenobject")
        return Rect(TIP_LEFT, nTop, TIP_LEFT + TIP_WIDTH, TAVPzHo::CELL_TOP);
    // The other puzzles': lower down, clear of the paper's bottom edge.
    return Rect(TIP_LEFT, 179, TIP_LEFT + TIP_WIDTH, 429);
}

KEL::SmartPtr<Font> TAVPuzzleModeCustomizer::tipFont(KEL::String const& sEngine, char const* psText)
{
    KEL_FUNC();
    // The label's picture adds a margin of a sixth of a line above and
    // below the lines: the lines fit into the box less those.
    int nMargins = 2 * (MethodShortcuts::getFont("TAV::LeftUITip")->getLineHeight() / 6);
    // The margins come from the theme font's line height, with whole-number division: a height of
    // 20 gives 2 * 3 = 6, which leaves 244 of a box 250 high.
    return MethodShortcuts::getFittedFont("TAV::LeftUITip", TIP_WIDTH, tipBox(sEngine).getHeight() - nMargins, psText);
}

void TAVPuzzleModeCustomizer::showLeftTip(char const* psText)
{
    KEL_FUNC();
    Rect box = tipBox(m_pPuzzle->getEngineName());
    m_pLeftTipLabel->setPosition(box.left, box.top);
    // Fitted to the whole text before typing begins, so the letters keep one size while they
    // appear.
    m_pLeftTipLabel->setFont(tipFont(m_pPuzzle->getEngineName(), psText));
    // Removes a typing still in progress, so that two do not write to the same label. It also puts
    // the new controller at index 0, where setLeftTipText looks for it.
    m_pLeftTipLabel->deleteAllControllers();
    m_pLeftTipLabel->addController(new SCTypingLabel(psText, 0.05f));
    m_pLeftTipLabel->setTextAlign(1);
}

void TAVPuzzleModeCustomizer::setLeftTipText(char const* psText)
{
    KEL_FUNC();
    if (isNULL(m_pLeftTipLabel))
        return;
    // While the tip is being typed, the controller supplies the label's text, so the new text must
    // go to it. The count test guards getController(0). Font and position stay as showLeftTip set
    // them.
    SCTypingLabel* pTyping = m_pLeftTipLabel->getControllerCount() > 0
                                 ? dynamic_cast<SCTypingLabel*>(m_pLeftTipLabel->getController(0))
                                 : nullptr;
    if (pTyping)
        pTyping->setText(psText);
    else
        m_pLeftTipLabel->setText(psText);
}

// ---------------------------------------------------------------------------
// Buttons

KEL::SmartPtr<Button> TAVPuzzleModeCustomizer::makePanelButton(int nId, char const* psBase, char const* psDisabled,
                                                               int nX, int nY, int nZ)
{
    KEL_FUNC();
    KEL::String sBase = psBase;
    // The base "btn_hint_" yields "btn_hint_normal", "btn_hint_pressed" and "btn_hint_highlight".
    // The disabled image is passed as a full name because it differs from button to button.
    KEL::SmartPtr<Button> pButton = new CustomButton(nId, sBase + "normal", sBase + "pressed", sBase + "highlight",
                                                     psDisabled);
    pButton->setPosition(nX, nY);
    pButton->setZOrder(nZ);
    static_cast<GameMode*>(m_pPuzzle)->addInputSprite(pButton.getObject());
    return pButton;
}

SpritePtr TAVPuzzleModeCustomizer::makeOverlay(SpritePtr pOld, KEL::SmartPtr<Button> pButton)
{
    KEL_FUNC();
    GameMode* pMode = m_pPuzzle;
    if (notNULL(pOld))
        pMode->removeSprite(pOld);
    Point at = pButton->getPosition();
    // One step above the button so that it covers it. It has no picture until showButtonProgress
    // sets one.
    SpritePtr pOverlay = new Sprite((int)at.x, (int)at.y, pButton->getZOrder() + 1);
    pMode->addSprite(pOverlay);
    pOverlay->setVisible(true);
    return pOverlay;
}

void TAVPuzzleModeCustomizer::removeOverlay(SpritePtr& pOverlay)
{
    if (isNULL(pOverlay))
        return;
    static_cast<GameMode*>(m_pPuzzle)->removeSprite(pOverlay);
    // The parameter is a reference, so the caller's field is cleared and a second call returns at
    // once.
    pOverlay = nullptr;
}

void TAVPuzzleModeCustomizer::showHintButton(bool bShow)
{
    KEL_FUNC();
    if (!bShow) {
        removeButton(m_pHintButton);
        removeOverlay(m_pHintOverlay);
        return;
    }
    // An existing button is kept when it is shown again, while a recharge overlay is replaced by a
    // fresh one.
    if (isNULL(m_pHintButton))
        m_pHintButton = makePanelButton(PuzzleMode::CB_HINT, "btn_hint_", "btn_hint_disabled", 16, 466,
                                        (int)PANEL_BUTTON_Z);
    if (m_bRechargingHint)
        m_pHintOverlay = makeOverlay(m_pHintOverlay, m_pHintButton);
}

void TAVPuzzleModeCustomizer::showSkipButton(bool bShow)
{
    KEL_FUNC();
    if (!bShow) {
        removeButton(m_pSkipButton);
        removeOverlay(m_pSkipOverlay);
        return;
    }
    if (isNULL(m_pSkipButton))
        m_pSkipButton = makePanelButton(PuzzleMode::CB_SKIP, "btn_skip_minigame_", "btn_skip_minigame_grey", 16, 507,
                                        (int)PANEL_BUTTON_Z);
    // Made for every puzzle, unlike the hint's overlay, since the skip cooldown does not depend on
    // the engine.
    m_pSkipOverlay = makeOverlay(m_pSkipOverlay, m_pSkipButton);
}

void TAVPuzzleModeCustomizer::showSolveLaterButton(bool bShow)
{
    KEL_FUNC();
    if (!bShow)
        removeButton(m_pSolveLaterButton);
    else if (isNULL(m_pSolveLaterButton))
        m_pSolveLaterButton = makePanelButton(PuzzleMode::CB_SOLVE_LATER, "btn_solve_later_", "btn_solve_later_normal",
                                              16, 544, (int)PANEL_BUTTON_Z);
}

void TAVPuzzleModeCustomizer::fadeOutOverlay(SpritePtr pOverlay)
{
    if (isNULL(pOverlay))
        return;
    // Drops an earlier fade so that two do not set the alpha against each other. The sprite itself
    // remains, and showButtonProgress can bring it back.
    pOverlay->deleteAllControllers();
    pOverlay->addController(new SCLinearFade(1.0f, 0.0f, 0.5f, true));
}

void TAVPuzzleModeCustomizer::setSkipEnabled(bool bEnabled)
{
    KEL_FUNC();
    if (isNULL(m_pSkipButton))
        return;
    m_pSkipButton->setEnabled(bEnabled);
    if (bEnabled)
        return;
    // Without this, the running cooldown would enable the button again in the middle of the
    // ending.
    m_pSkipCooldown = nullptr;
    m_pSkipButton->setAlpha(1.0f);
    // The fade starts at alpha 1, so an overlay that has already faded out would flash up again
    // without this test.
    if (notNULL(m_pSkipOverlay) && m_pSkipOverlay->getAlpha() > 0.0f)
        fadeOutOverlay(m_pSkipOverlay);
}

void TAVPuzzleModeCustomizer::disableButton(KEL::SmartPtr<Button> pButton)
{
    KEL_FUNC();
    // A button that is already disabled is left alone; another fade would jump it back to full
    // alpha before dimming it.
    if (isNULL(pButton) || !pButton->isEnabled())
        return;
    pButton->setEnabled(false);
    pButton->addController(new SCLinearFade(1.0f, 0.5f, 1.0f, true));
}

void TAVPuzzleModeCustomizer::enableButton(KEL::SmartPtr<Button> pButton)
{
    KEL_FUNC();
    if (isNULL(pButton) || pButton->isEnabled())
        return;
    pButton->setEnabled(true);
    // Starts at 0.5, the alpha at which disableButton's fade ends.
    pButton->addController(new SCLinearFade(0.5f, 1.0f, 1.0f, true));
}

ImagePtr TAVPuzzleModeCustomizer::pressedImage(KEL::SmartPtr<Button> pButton)
{
    KEL_FUNC();
    if (isNULL(pButton))
        return ImagePtr();
    if (CustomButton* pCustom = dynamic_cast<CustomButton*>(pButton.getObject()))
        return pCustom->getStateImage(1);
    // Other buttons have to draw the picture: the state is switched to pressed just for buildImage
    // and then restored.
    int nState = pButton->getState();
    pButton->setState(1);
    ImagePtr pPressed = pButton->buildImage();
    pButton->setState(nState);
    return pPressed;
}

void TAVPuzzleModeCustomizer::showButtonProgress(SpritePtr pOverlay, ImagePtr pPressed, float fFraction)
{
    KEL_FUNC();
    if (isNULL(pOverlay))
        return;
    pOverlay->setAlpha(1.0f);
    if (isNULL(pPressed))
        return;
    // The picture is uncovered from the left: a width of 120 at 0.25 shows 30 columns. The two
    // tests below keep the width between 0 and that of the whole picture.
    int nWidth = (int)((float)pPressed->getWidth() * fFraction);
    if (nWidth < 0)
        nWidth = 0;
    if (nWidth > pPressed->getWidth())
        nWidth = pPressed->getWidth();
    pOverlay->setImage(pPressed->createSubImage(0, 0, nWidth, pPressed->getHeight(), false));
}

// ---------------------------------------------------------------------------
// Per frame

bool TAVPuzzleModeCustomizer::runCooldown(KEL::SmartPtr<Timer>& pTimer, KEL::SmartPtr<Button> pButton,
                                          SpritePtr pOverlay, ImagePtr pPressed, float fSeconds)
{
    // A null timer means that no cooldown is running. Without a button the timer stands still.
    if (isNULL(pTimer) || isNULL(pButton))
        return false;
    if (pTimer->update(fSeconds)) {
        // Clears the caller's field through the reference, so the end of the cooldown is handled
        // once.
        pTimer = nullptr;
        pButton->setEnabled(true);
        // The fade from disableButton must go before the alpha is set, or it could dim the button
        // again.
        pButton->deleteAllControllers();
        pButton->setAlpha(1.0f);
        fadeOutOverlay(pOverlay);
        return true;
    }
    showButtonProgress(pOverlay, pPressed, pTimer->getProgress());
    return false;
}

void TAVPuzzleModeCustomizer::onUpdate(float fSeconds)
{
    KEL_FUNC();
    if (PlayMode* pPlay = dynamic_cast<PlayMode*>(m_pHost))
        pPlay->updateAmbientSound(fSeconds);
    // The clock's own update raises a value below 0 to 0, so the run-out
    // test reads the clock as it stood when the frame began.
    bool bRunOut = g_pProfile && g_pProfile->m_fClock < 0.0f && g_pProfile->m_bTimed;
    if (notNULL(m_pClock))
        m_pClock->update(0.0f);
    runCooldown(m_pSkipCooldown, m_pSkipButton, m_pSkipOverlay, m_pSkipPressed, fSeconds);
    if (m_bRechargingHint)
        runCooldown(m_pHintRecharge, m_pHintButton, m_pHintOverlay, m_pHintPressed, fSeconds);
    // Once: a second solve later would reach a scene that has already put
    // the puzzle aside.
    if (bRunOut && !m_bOutOfTimeSent) {
        // Set before the callback, so that an update reached from within it cannot send the event
        // again.
        m_bOutOfTimeSent = true;
        onCallback(PuzzleMode::CB_SOLVE_LATER, nullptr);
    }
}

// ---------------------------------------------------------------------------
// Callbacks and keys

void TAVPuzzleModeCustomizer::openMenu()
{
    KEL_FUNC();
    GameApp::getInstance()->pushMode(new TAVInGameMenu(m_pPuzzle, nullptr, InGameMenu::IGM_NO_INSTRUCTIONS));
}

void TAVPuzzleModeCustomizer::giveHint()
{
    KEL_FUNC();
    // Counted before the kind of hint is known, so a request that finds no hint point counts too.
    // Without a case the hint is still given.
    if (TAVCaseSaveData* pCase = currentCase())
        pCase->m_nHintCount += 1;
    KEL::String sEngine = m_pPuzzle->getEngineName();
    // These engines show a text popup; their button stays enabled and no recharge starts.
    if (!isHintRechargeEngine(sEngine)) {
        SoundSample::playByName("pop_up_open", false, -1);
        GameApp::getInstance()->pushMode(new TAVPuzzleHint(getHintKey(), HINT_X, HINT_Y));
        return;
    }
    m_bRechargingHint = true;
    // The recharge begins before the hint is shown. runCooldown enables the button again after
    // HINT_RECHARGE seconds.
    disableButton(m_pHintButton);
    m_pHintRecharge = new Timer(HINT_RECHARGE, Timer::TF_CLAMP);
    m_pHintPressed = pressedImage(m_pHintButton);
    if (sEngine == "hiddenobject" || sEngine == "magglass") {
        SoundSample::playByName("use_hint", false, -1);
        if (HiddenObjectCore* pScene = dynamic_cast<HiddenObjectCore*>(m_pPuzzle))
            pScene->pickHintItem();
        return;
    }
    // "rect_differences": the brush stroke at the puzzle's hint point.
    if (IHintPointSource* pSource = dynamic_cast<IHintPointSource*>(m_pPuzzle)) {
        Point at;
        // No point means no brush stroke, though the recharge started above keeps running.
        if (!pSource->getHintPoint(at))
            return;
        KEL::SmartPtr<AnimSprite> pStroke = new AnimSprite(GameApp::getInstance()->getAnimation("pz_brushstroke.anim"),
                                                           Point((float)(int)at.x, (float)(int)at.y), (int)TIP_Z);
        static_cast<GameMode*>(m_pPuzzle)->addSprite(pStroke.getObject());
        // The queue runs its steps in order: play the stroke, fade it, then remove the sprite. The
        // removal must stay last, or the fade would not be seen.
        SCQueue* pQueue = new SCQueue();
        pQueue->add(new SCPlayAnimation(false, false));
        pQueue->add(new SCLinearFade(1.0f, 0.0f, 1.0f, true));
        pQueue->add(new SCRemove());
        pStroke->addController(pQueue);
    }
}

KEL::String TAVPuzzleModeCustomizer::getHintKey()
{
    KEL_FUNC();
    KEL::String sEngine = m_pPuzzle->getEngineName();
    KEL::String sInstance;
    int nHeadline = 0;
    if (IRadarHintSource* pRadar = dynamic_cast<IRadarHintSource*>(m_pPuzzle))
        sInstance = pRadar->getInstanceName();
    else if (IHeadlineHintSource* pHeadline = dynamic_cast<IHeadlineHintSource*>(m_pPuzzle))
        nHeadline = pHeadline->getHeadlineIndex();
    else
        return getPuzzleName();
    // The interface only supplies the value; hintKeyOf still decides by engine name whether the
    // value enters the key.
    return hintKeyOf(getPuzzleName(), sEngine, sInstance, nHeadline);
}

KEL::String TAVPuzzleModeCustomizer::hintKeyOf(KEL::String const& sName, KEL::String const& sEngine,
                                               KEL::String const& sInstance, int nHeadline)
{
    if (sEngine == "radar")
        return sName + "_" + sInstance;
    // The index counts from 0 and the keys from 1: name "x" with index 0 gives "x_1".
    if (sEngine == "headline")
        return sName + KEL::String::format("_%d", nHeadline + 1);
    return sName;
}

void TAVPuzzleModeCustomizer::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    switch (nId) {
    case CB_SKIP_CONFIRMED:
        // Must be set before onPuzzleFinished is called below, or that call would open the confirm
        // dialog again.
        m_bSkipConfirmed = true;
        if (TAVCaseSaveData* pCase = currentCase()) {
            pCase->m_nSkipCount += 1;
            pCase->m_fTimeSpent += SKIP_PENALTY;
        }
        // A virtual call, so a derived frame's own ending also runs after a confirmed skip.
        onPuzzleFinished();
        break;
    case PuzzleMode::CB_HINT:
        giveHint();
        break;
    case PuzzleMode::CB_MENU:
        openMenu();
        break;
    default:
        PuzzleModeCustomizer::onCallback(nId, pData);
        break;
    }
}

bool TAVPuzzleModeCustomizer::onKeyDown(int nKey, int)
{
    KEL_FUNC();
    if (nKey == 27)
        openMenu();
    // True is returned for every key, not just for the one that opens the menu.
    return true;
}

void TAVPuzzleModeCustomizer::onPuzzleFinished()
{
    KEL_FUNC();
    // The first pass of a skip stops at the dialog; CB_SKIP_CONFIRMED brings control back here. A
    // solved puzzle goes straight on to its ending.
    if (!m_bSkipConfirmed && m_pPuzzle->getResult() == PuzzleMode::RESULT_SKIPPED) {
        GameApp::getInstance()->pushMode(new TAVConfirmSkipPuzzle(this, CB_SKIP_CONFIRMED));
        return;
    }
    m_pPuzzle->onCallback(PuzzleMode::CB_START_ENDING, nullptr);
}

bool TAVPuzzleModeCustomizer::beginEnd()
{
    if (!m_bSkipConfirmed && m_pPuzzle->getResult() == PuzzleMode::RESULT_SKIPPED) {
        // The class name is needed: a virtual call would reach the derived override, which calls
        // beginEnd again, and the two would recurse without end.
        TAVPuzzleModeCustomizer::onPuzzleFinished();
        return false;
    }
    setSkipEnabled(false);
    return true;
}

void TAVPuzzleModeCustomizer::startEnding()
{
    // Does not test whether the ending already runs; callers that can arrive twice check isEnding
    // first.
    m_pPuzzle->onCallback(PuzzleMode::CB_START_ENDING, nullptr);
}

// ---------------------------------------------------------------------------
// Skips

int TAVPuzzleModeCustomizer::getSkipsLeft()
{
    // Without a profile there are no skips, so callers need no null test of their own.
    return g_pProfile ? g_pProfile->m_nSkipsLeft : 0;
}

void TAVPuzzleModeCustomizer::useSkip()
{
    KEL_FUNC();
    if (!g_pProfile)
        return;
    g_pProfile->m_nSkipsLeft -= 1;
    // Saved at once when a profile manager exists; otherwise the new count is held only in memory.
    if (g_pPM)
        g_pPM->save();
}

void TAVPuzzleModeCustomizer::addSkip()
{
    KEL_FUNC();
    if (!g_pProfile)
        return;
    g_pProfile->m_nSkipsLeft += 1;
    if (g_pPM)
        g_pPM->save();
}
