/*
 * Stands between a puzzle and its host and supplies default behaviour for the puzzle's events. Ids
 * arriving at onCallback are passed up to the host, some after a step of their own, or open the
 * in-game menu; unknown ids are dropped. The show methods create or remove buttons in the puzzle,
 * and a null button pointer means that the button is not there. Misclicks are kept as a short list
 * of tick times, from which registerMisclick detects a burst.
 */
#include "ho/modes/puzzlecustomizer.h"

#include "engine/app/gameapp.h"
#include "engine/app/gamemode.h"
#include "ho/front/ingamemenu.h"
#include "ho/modes/puzzlemode.h"
#include "kel/callstack.h"

PuzzleModeCustomizer::PuzzleModeCustomizer(ICallbackTarget* pHost, PuzzleMode* pPuzzle)
    : m_pPuzzle(pPuzzle), m_pTipManager(nullptr), m_pHost(pHost), m_ptUIOffset(0.0f, 0.0f)
{
}

PuzzleModeCustomizer::~PuzzleModeCustomizer()
{
}

bool PuzzleModeCustomizer::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                          KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    return m_pPuzzle->processCommand(pContext, lTokens, pReader);
}

void PuzzleModeCustomizer::onPuzzleInit()
{
    KEL_FUNC();
    GameMode* pMode = m_pPuzzle;
    // The 80 by 60 image scaled by 10 covers 800 by 600 pixels, and the alpha of 0.5 lets what
    // lies beneath show through.
    SpritePtr pDim = new Sprite(GameApp::getInstance()->createImage(80, 60, false), 0, 0, 0);
    pMode->addSprite(pDim);
    pDim->setScale(10.0f);
    pDim->setAlpha(0.5f);
}

void PuzzleModeCustomizer::onPuzzleLoaded()
{
}

void PuzzleModeCustomizer::onPuzzleActivated()
{
}

void PuzzleModeCustomizer::onCallback(int nId, void*)
{
    KEL_FUNC();
    // Converted to GameMode* before it becomes void*, because a base class pointer may differ in
    // value from the derived one. A host must therefore cast the data back to GameMode*, not to
    // PuzzleMode*.
    void* pPuzzle = static_cast<GameMode*>(m_pPuzzle);
    switch (nId) {
    case PuzzleMode::CB_SOLVED:
    case PuzzleMode::CB_SOLVE_LATER:
    case PuzzleMode::CB_HINT:
    case PuzzleMode::CB_MENU:
    case PuzzleMode::CB_FINISHED:
        m_pHost->onCallback(nId, pPuzzle);
        break;
    case PuzzleMode::CB_SKIP:
        // The skip is used up before the host is told, so a count the host reads in its handler
        // already reflects it.
        useSkip();
        m_pHost->onCallback(nId, pPuzzle);
        break;
    case InGameMenu::IGM_ID_OPTIONS:
        // Options and quit reach the host with null data, unlike the puzzle ids above, so the host
        // must tell them apart by id before it uses the pointer.
        m_pHost->onCallback(nId, nullptr);
        break;
    case InGameMenu::IGM_ID_QUIT:
        static_cast<GameMode*>(m_pPuzzle)->endMode();
        m_pHost->onCallback(nId, nullptr);
        break;
    case PuzzleMode::CB_OPEN_MENU:
        GameApp::getInstance()->pushMode(new InGameMenu(m_pPuzzle, nullptr, InGameMenu::IGM_NO_INSTRUCTIONS));
        break;
    default:
        break;
    }
}

void PuzzleModeCustomizer::onUpdate(float)
{
}

bool PuzzleModeCustomizer::onKeyUp(int, int)
{
    return false;
}

bool PuzzleModeCustomizer::onKeyDown(int nKey, int)
{
    KEL_FUNC();
    if (nKey != 27)
        return false;
    // Goes through onCallback so that the key and a menu request sent by id take the same path.
    onCallback(PuzzleMode::CB_OPEN_MENU, nullptr);
    return true;
}

bool PuzzleModeCustomizer::onMouseButtonDown(int, int, int)
{
    return false;
}

bool PuzzleModeCustomizer::onMouseMove(int, int)
{
    return false;
}

bool PuzzleModeCustomizer::onMouseButtonUp(int, int, int)
{
    return false;
}

void PuzzleModeCustomizer::onPuzzleFinished()
{
    KEL_FUNC();
    m_pPuzzle->onCallback(PuzzleMode::CB_START_ENDING, nullptr);
}

void PuzzleModeCustomizer::onEndingStarted()
{
}

KEL::SmartPtr<Button> PuzzleModeCustomizer::addButton(char const* psCaption, int nId)
{
    KEL_FUNC();
    KEL::SmartPtr<Button> pButton = new Button(psCaption, nId);
    pButton->setZOrder(BUTTON_Z);
    static_cast<GameMode*>(m_pPuzzle)->addInputSprite(pButton.getObject());
    return pButton;
}

void PuzzleModeCustomizer::removeButton(KEL::SmartPtr<Button>& pButton)
{
    KEL_FUNC();
    // Lets a button be hidden repeatedly, or before it was ever shown.
    if (isNULL(pButton))
        return;
    static_cast<GameMode*>(m_pPuzzle)->removeSprite(pButton.getObject());
    // The pointer is passed by reference, so this clears the caller's member and the next show
    // call builds a new button.
    pButton = nullptr;
}

void PuzzleModeCustomizer::showHintButton(bool bShow)
{
    KEL_FUNC();
    if (!bShow) {
        removeButton(m_pHintButton);
    } else if (isNULL(m_pHintButton)) {
        m_pHintButton = addButton(GameApp::getInstance()->getString("PZHint"), PuzzleMode::CB_HINT);
        // The width is known only once the caption is set, so the position comes after creation; a
        // button 120 wide goes to x 230.
        m_pHintButton->setPosition(350 - m_pHintButton->getWidth(), (int)BUTTON_Y);
    }
}

void PuzzleModeCustomizer::showSkipButton(bool bShow)
{
    KEL_FUNC();
    if (!bShow) {
        removeButton(m_pSkipButton);
    } else if (isNULL(m_pSkipButton)) {
        // The count is read when the button is created. A later change does not reach the caption
        // until the button is hidden and shown again. A negative count is displayed as 0.
        int nSkips = getSkipsLeft();
        // The localised caption takes the count; it is never a format.
        KEL::String sCaption = GameApp::fillNumber(GameApp::getInstance()->getString("PZSkip"), nSkips < 0 ? 0 : nSkips);
        m_pSkipButton = addButton(sCaption, PuzzleMode::CB_SKIP);
        m_pSkipButton->setPosition(400, (int)BUTTON_Y);
    }
}

void PuzzleModeCustomizer::showSolveLaterButton(bool bShow)
{
    KEL_FUNC();
    if (!bShow) {
        removeButton(m_pSolveLaterButton);
    } else if (isNULL(m_pSolveLaterButton)) {
        m_pSolveLaterButton = addButton(GameApp::getInstance()->getString("PZSolveLater"), PuzzleMode::CB_SOLVE_LATER);
        m_pSolveLaterButton->setPosition(450 + m_pSolveLaterButton->getWidth(), (int)BUTTON_Y);
    }
}

void PuzzleModeCustomizer::setSkipEnabled(bool bEnabled)
{
    // Without a button the request is dropped, not remembered for a button created later.
    if (notNULL(m_pSkipButton))
        m_pSkipButton->setEnabled(bEnabled);
}

void PuzzleModeCustomizer::setLabelText(char const* psText)
{
    KEL_FUNC();
    // Requires m_pLabel to be set already.
    m_pLabel->setTextAlign(36);
    m_pLabel->setText(psText);
    m_pLabel->getImage()->setInsPoint(36);
}

void PuzzleModeCustomizer::setTipManager(TipManager* pTipManager)
{
    m_pTipManager = pTipManager;
}

ICallbackTarget* PuzzleModeCustomizer::getHost()
{
    return m_pHost;
}

int PuzzleModeCustomizer::getSkipsLeft()
{
    return 0;
}

void PuzzleModeCustomizer::useSkip()
{
}

void PuzzleModeCustomizer::addSkip()
{
}

void PuzzleModeCustomizer::setUIOffset(Point const& offset)
{
    (void)offset;
}

bool PuzzleModeCustomizer::registerMisclick()
{
    KEL_FUNC();
    m_lMisclicks.addTail((int)GameApp::getInstance()->getTicks());
    // Dropping the oldest time keeps the list at the limit, so head and tail span exactly the
    // latest clicks.
    if (m_lMisclicks.getLength() > getMisclickLimit())
        m_lMisclicks.remove(0);
    // With limit 5 and window 5000, clicks at ticks 0, 1500, 3000, 4500 and 6000 span 6000 and
    // pass. A sixth at 6400 pushes out the 0, and 6400 - 1500 = 4900 triggers. A span of exactly
    // 5000 does not.
    if (m_lMisclicks.getLength() == getMisclickLimit() &&
        m_lMisclicks.getTail() - m_lMisclicks.getHead() < getMisclickWindow()) {
        onTooManyMisclicks();
        return true;
    }
    return false;
}

void PuzzleModeCustomizer::clearMisclicks()
{
    m_lMisclicks.removeAll();
}

void PuzzleModeCustomizer::onTooManyMisclicks()
{
    // Starting from an empty list means a full set of new misclicks is needed before the next
    // trigger; otherwise the very next click could set it off again.
    clearMisclicks();
}

int PuzzleModeCustomizer::getMisclickLimit()
{
    return 5;
}

int PuzzleModeCustomizer::getMisclickWindow()
{
    return 5000;
}

int PuzzleModeCustomizer::getReserved()
{
    return 0;
}
