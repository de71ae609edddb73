/*
 * Shows a case's chapters as an open book, two pages at a time. The chapter's text is wrapped into
 * lines and m_nPage counts its pages from 0, always naming the left one of the open pair, so a
 * turn moves it by two and switches m_pChapter when it runs past either end. Opening, turning and
 * closing are animations that report back through onCallback; the page buttons are disabled when a
 * turn or the closing starts, and the callbacks for opened and turned enable them again. The case
 * record's m_nJournalMark and m_nJournalChapter bound the chapters that can be reached.
 */
#include "game/menus/journalmode.h"

#include "engine/anim/sccolor.h"
#include "engine/anim/sccomposite.h"
#include "engine/anim/scimage.h"
#include "engine/anim/scscale.h"
#include "engine/anim/sctiming.h"
#include "engine/app/gameapp.h"
#include "engine/gfx/color.h"
#include "engine/gfx/image.h"
#include "engine/ui/custombutton.h"
#include "engine/sound/audiodriver.h"
#include "engine/ui/font.h"
#include "game/app/profile.h"
#include "game/menus/tavgameoptions.h"
#include "game/story/tavingamemenu.h"
#include "kel/callstack.h"
#include "kel/error.h"

namespace {

int const ALIGN_CENTRE = 36;
char const* const TEXT_FONT = "TAV::Journal";

// psDisabled is a suffix to the base name, not a full picture name; the close button passes
// "_normal" and so looks the same when disabled. The button starts fully transparent and is faded
// in at CB_OPENED.
KEL::SmartPtr<Button> addPageButton(JournalMode* pMode, int nId, char const* psBase, char const* psDisabled, int nX,
                                    int nY)
{
    KEL::String sBase(psBase);
    KEL::SmartPtr<Button> pButton(new CustomButton(nId, sBase + "_normal", sBase + "_pressed",
                                                   sBase + "_highlighted", sBase + psDisabled));
    pButton->setZOrder(2);
    pButton->setPosition(nX, nY);
    pMode->addInputSprite(pButton);
    pButton->setAlpha(0.0f);
    return pButton;
}

// Only text labels get their font here. A title's font depends on the words it has to fit and is
// chosen in fillPage.
KEL::SmartPtr<Label> addLabel(JournalMode* pMode, int nX, int nY, int nWidth, int nLines, bool bText)
{
    KEL::SmartPtr<Label> pLabel(new Label("", nX, nY, 1, nWidth, true));
    if (bText)
        pLabel->setFont(TEXT_FONT);
    pLabel->setLineCount(nLines);
    pMode->addSprite(pLabel);
    return pLabel;
}

} // namespace

int JournalMode::pageCountFor(int nLines)
{
    // Rounds up: were there 20 lines to a page, 41 lines would give 60 / 20 = 3 pages. An empty
    // text still counts as one page.
    int nPages = (nLines + LINES_PER_PAGE - 1) / LINES_PER_PAGE;
    return nPages < 1 ? 1 : nPages;
}

JournalMode::JournalMode(Case* pCase)
    : m_bClosing(false), m_pCase(pCase), m_pChapter(nullptr), m_nPageCount(0), m_nPage(0)
{
    KEL_FUNC();
    addFlags(MF_DRAW_BELOW);
    KEL_ASSERT(m_pCase);
    KEL::SmartPtr<TAVCaseSaveData> pRecord = caseRecord();
    KEL_ASSERT(pRecord);
    int nCount = m_pCase->m_lChapters.getLength();
    int nNewest = pRecord->m_nJournalChapter;
    int nOldest = pRecord->m_nJournalMark;
    // Both ends are included: with mark 1 and newest 3 of 5 chapters, 1, 2 and 3 can be read and
    // the journal opens at 3. A case without chapters always fails here, as no index is below a
    // count of 0.
    if (nNewest < 0 || nNewest >= nCount || nOldest < 0 || nOldest > nNewest)
        KEL_THROW(BadStateException,
                  KEL::String::format("JournalMode : the readable chapters %d to %d are not among the case's %d",
                                      nOldest, nNewest, nCount));
    m_pChapter = m_pCase->m_lChapters.getAt(nNewest);
}

JournalMode::~JournalMode()
{
}

KEL::SmartPtr<TAVCaseSaveData> JournalMode::caseRecord() const
{
    // Without a player or a valid current case the result is null; the constructor asserts on it,
    // while the page tests treat it as no further chapter.
    if (!g_pProfile || g_pProfile->m_nCurrentCase < 0 || g_pProfile->m_nCurrentCase >= g_pProfile->m_lCases.getLength())
        return KEL::SmartPtr<TAVCaseSaveData>();
    return g_pProfile->getCurrentCase();
}

int JournalMode::getChapterIndex() const
{
    // The position is not stored but searched from the pointer, so m_pChapter alone says which
    // chapter is open.
    return m_pCase->m_lChapters.indexOf(m_pChapter);
}

void JournalMode::onInit()
{
    KEL_FUNC();
    GameApp* pApp = getApp();
    int nWidth = 0, nHeight = 0;
    pApp->getScreenSize(&nWidth, &nHeight);
    ImagePtr pBook = getImage("journal_bg");
    pBook->setInsPoint(ALIGN_CENTRE);
    // The book sits 70 pixels right of the screen's middle, at x 470 on an 800 wide screen. The
    // labels below are all placed from this line between the pages.
    int nSpine = nWidth / 2 + 70;
    m_pBackground = SpritePtr(new Sprite(pBook, nSpine, nHeight / 2, 0));
    addSprite(m_pBackground);
    m_pBackground->setScale(0.75f);
    m_pBackground->addController(new SCScale(0.75f, 1.0f, 0.25f));
    // Runs beside the zoom as a controller of its own, so CB_OPENED comes after this delay and
    // does not wait for the zoom to end.
    m_pBackground->addController(new SCDelayController(0.15f, new SCCallback(this, CB_OPENED, nullptr)));

    m_pBackButton = addPageButton(this, CB_BACK, "btn_jn_back", "_gray", 250, 517);
    m_pNextButton = addPageButton(this, CB_NEXT, "btn_jn_next", "_gray", 675, 517);
    m_pCloseButton = addPageButton(this, CB_CLOSE, "btn_jn_close", "_normal", 730, 13);

    // The titles are centred on their pages, the texts start a margin in.
    m_pLeftTitle = addLabel(this, nSpine - PAGE_WIDTH / 2, 50, TITLE_WIDTH, 2, false);
    m_pRightTitle = addLabel(this, nSpine + PAGE_WIDTH / 2, 50, TITLE_WIDTH, 2, false);
    m_pLeftText = addLabel(this, nSpine - PAGE_WIDTH + PAGE_MARGIN, 80, TEXT_WIDTH, LINES_PER_PAGE, true);
    m_pRightText = addLabel(this, nSpine + PAGE_MARGIN, 80, TEXT_WIDTH, LINES_PER_PAGE, true);

    // From here the order counts: the buttons must exist to be disabled, the left text label must
    // exist to lend layoutChapter its font, and fillPage needs the wrapped lines.
    updatePageButtons(false);
    layoutChapter();
    fillPage(true);
    fillPage(false);
    m_pLeftTitle->setAlpha(0.0f);
    m_pRightTitle->setAlpha(0.0f);
    m_pLeftText->setAlpha(0.0f);
    m_pRightText->setAlpha(0.0f);
}

bool JournalMode::hasNextPage()
{
    // Rounds the page count up to whole pairs: 3 pages become 4, so from page 0 there is a next
    // pair (2 < 4) and from page 2 there is none (4 < 4 fails). After that only a newer readable
    // chapter allows a turn.
    int nRounded = (m_nPageCount + 1) / 2 * 2;
    if (m_nPage + 2 < nRounded)
        return true;
    KEL::SmartPtr<TAVCaseSaveData> pRecord = caseRecord();
    return pRecord && getChapterIndex() < pRecord->m_nJournalChapter;
}

bool JournalMode::hasPreviousPage()
{
    if (m_nPage > 0)
        return true;
    KEL::SmartPtr<TAVCaseSaveData> pRecord = caseRecord();
    // Testing for inequality is enough because the journal opens at or after the mark and this
    // test stops it from going below.
    return pRecord && getChapterIndex() != pRecord->m_nJournalMark;
}

void JournalMode::updatePageButtons(bool bEnable)
{
    if (!bEnable) {
        m_pNextButton->setEnabled(false);
        m_pBackButton->setEnabled(false);
        return;
    }
    // Enabling never disables: a button with nowhere to go is simply left alone. It is therefore
    // grey only if a call with false came before, as in onInit and turn.
    if (hasNextPage())
        m_pNextButton->setEnabled(true);
    if (hasPreviousPage())
        m_pBackButton->setEnabled(true);
}

void JournalMode::layoutChapter()
{
    KEL_FUNC();
    KEL::SmartPtr<Font> pFont = m_pLeftText->getFont();
    // Without a font there are no lines, and the chapter shows as one empty page. The page goes
    // back to 0, so a chapter opens at its start whichever way it was entered.
    m_lLines = pFont ? pFont->wrapText(m_pChapter->m_sText, TEXT_WIDTH) : KEL::List<KEL::String>();
    m_nPageCount = pageCountFor(m_lLines.getLength());
    m_nPage = 0;
}

void JournalMode::fillPage(bool bLeft)
{
    KEL_FUNC();
    KEL::SmartPtr<Label> pTitle = bLeft ? m_pLeftTitle : m_pRightTitle;
    KEL::SmartPtr<Label> pText = bLeft ? m_pLeftText : m_pRightText;
    KEL::String sTitle = bLeft ? m_pChapter->m_sLeftTitle : m_pChapter->m_sRightTitle;
    int nCount = m_lLines.getLength();
    int nFirst = LINES_PER_PAGE * m_nPage + (bLeft ? 0 : LINES_PER_PAGE);
    nFirst = nFirst > nCount ? nCount : nFirst;

    // The fitted font is coloured and aligned before the label takes it. If none is found, the
    // title keeps the font it has.
    KEL::SmartPtr<Font> pFont = getFittedFont(TEXT_FONT, TITLE_WIDTH, TITLE_HEIGHT, sTitle);
    if (pFont) {
        pFont->setTextColor(Color(41, 30, 20, 255));
        pFont->setTextAlign(ALIGN_CENTRE);
        pTitle->setFont(pFont);
    }
    pTitle->setText(sTitle);
    // Set after the text, on the image the label has by then; a label without an image is skipped.
    if (pTitle->getImage())
        pTitle->getImage()->setInsPoint(ALIGN_CENTRE);

    KEL::String sText;
    for (int i = nFirst; i < nCount && i < nFirst + LINES_PER_PAGE; ++i)
        sText = sText + m_lLines.getAt(i);
    pText->setText(sText);
}

void JournalMode::fadeInPageText(bool bLeft)
{
    KEL::SmartPtr<Label> pText = bLeft ? m_pLeftText : m_pRightText;
    pText->setAlpha(0.0f);
    pText->addController(new SCLinearFade(0.25f, 1.0f, 0.25f, true));
}

// Does nothing here. It is called last in a turn, when the page, the chapter and the newly
// uncovered side are already up to date.
void JournalMode::onPageTurn(bool bForward)
{
    (void)bForward;
}

void JournalMode::playPageTurn(bool bForward)
{
    KEL_FUNC();
    m_pPageTurnSprite = KEL::SmartPtr<AnimSprite>(
        new AnimSprite(getApp()->getAnimation(bForward ? "journal.anim" : "journal_bw.anim"), 14, -127, 3));
    m_pPageTurnSprite->setScale(1.39f);
    addSprite(m_pPageTurnSprite);
    // The queue runs its steps in order: the animation plays out, then the callback fills the page
    // the leaf lands on, and only then is the sprite removed.
    KEL::List<SpriteController*> lSteps(new SCPlayAnimation(false, false),
                                        new SCCallback(this, bForward ? CB_TURNED_FORWARD : CB_TURNED_BACK, nullptr),
                                        new SCRemove());
    m_pPageTurnSprite->addController(new SCQueue(lSteps));
}

// Changes the book in two halves. The side the leaf uncovers is filled now, right when going
// forward and left when going back; the other keeps its old text until the animation's callback.
// It does not check the readable range itself but relies on the page buttons being enabled only
// where a turn is allowed.
void JournalMode::turn(bool bForward)
{
    KEL_FUNC();
    updatePageButtons(false);
    playPageTurn(bForward);
    GameApp* pApp = getApp();
    KEL::SmartPtr<Sample> pSound = pApp->getSample("page_turn");
    // The turn goes on silently if the sample or the audio driver is absent.
    if (pSound && pApp->getAudioDriver())
        pApp->playSample(pSound, false, -1);
    int nIndex = getChapterIndex();
    if (bForward) {
        m_nPage += 2;
        // In a chapter of 3 pages the first turn reaches page 2 and stays in it; the next reaches
        // 4 and moves to page 0 of the following chapter.
        if (m_nPage >= m_nPageCount && nIndex + 1 < m_pCase->m_lChapters.getLength()) {
            m_pChapter = m_pCase->m_lChapters.getAt(nIndex + 1);
            layoutChapter();
        }
        fillPage(false);
    } else {
        m_nPage -= 2;
        // Going back from page 0 gives -2, which marks the step into the chapter before.
        if (m_nPage < 0 && nIndex > 0) {
            m_pChapter = m_pCase->m_lChapters.getAt(nIndex - 1);
            layoutChapter();
        }
        fillPage(true);
    }
    onPageTurn(bForward);
}

void JournalMode::startClosing()
{
    KEL_FUNC();
    // Escape, the close button and a click beside the book can all ask for this; a second request
    // would start the animation and its CB_CLOSED again.
    if (m_bClosing)
        return;
    m_bClosing = true;
    // The mode ends only at CB_CLOSED, after the shrinking, so the closing can be seen.
    KEL::List<SpriteController*> lShrink(new SCScale(1.0f, 0.75f, 0.15f), new SCCallback(this, CB_CLOSED, nullptr));
    m_pBackground->addController(new SCDelayController(0.15f, new SCQueue(lShrink)));
    updatePageButtons(false);
    SpritePtr apFaded[] = {m_pLeftTitle, m_pRightTitle, m_pLeftText,  m_pRightText,
                           m_pCloseButton, m_pNextButton, m_pBackButton};
    for (SpritePtr const& pSprite : apFaded)
        pSprite->addController(new SCLinearFade(0.75f, 0.0f, 0.15f, true));
}

void JournalMode::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    (void)pData;
    switch (nId) {
    case CB_BACK:
        turn(false);
        break;
    case CB_NEXT:
        turn(true);
        break;
    case CB_CLOSE:
        startClosing();
        break;
    case CB_FOCUS_LOST:
        getApp()->pushMode(new TAVInGameMenu(this, nullptr, 2));
        break;
    case CB_OPENED: {
        fadeInPageText(true);
        fadeInPageText(false);
        m_pLeftTitle->addController(new SCLinearFade(0.25f, 1.0f, 0.25f, true));
        m_pRightTitle->addController(new SCLinearFade(0.25f, 1.0f, 0.25f, true));
        SpritePtr apButtons[] = {m_pCloseButton, m_pNextButton, m_pBackButton};
        for (SpritePtr const& pButton : apButtons)
            pButton->addController(new SCLinearFade(0.25f, 1.0f, 0.5f, true));
        // The page buttons were disabled in onInit; this is the first moment a turn is possible.
        updatePageButtons(true);
        break;
    }
    case CB_CLOSED:
        endMode();
        break;
    case CB_TURNED_BACK:
        // turn has already moved m_nPage and the chapter, so the buttons are judged by the new
        // position.
        updatePageButtons(true);
        fillPage(false);
        fadeInPageText(false);
        break;
    case CB_TURNED_FORWARD:
        updatePageButtons(true);
        // The leaf now lies on the left, so that side gets its new text here; turn has already
        // filled the right one.
        fillPage(true);
        fadeInPageText(true);
        break;
    case InGameMenu::IGM_ID_OPTIONS:
        getApp()->pushMode(new TAVGameOptionsDialog());
        break;
    case InGameMenu::IGM_ID_QUIT:
        // The flag is set before any mode ends, so that a screen below finds it when it becomes
        // active. The modes above go first, as the menu that sent this choice may still lie over
        // the journal.
        if (g_pProfile)
            g_pProfile->m_bQuitToMenu = true;
        closeModesAbove();
        endMode();
        break;
    default:
        break;
    }
}

bool JournalMode::onKeyDown(int nKey, int nModifiers)
{
    (void)nModifiers;
    // While the journal is closing, Escape is left unconsumed.
    if (nKey != 27 || m_bClosing)
        return false;
    onCallback(CB_CLOSE, nullptr);
    return true;
}

bool JournalMode::onMouseButtonUp(int nButton, int nX, int nY)
{
    (void)nButton;
    // Only a click beside the book closes it, but every click is consumed.
    if (!m_pBackground->pointInsideContents(Point((float)nX, (float)nY)))
        onCallback(CB_CLOSE, nullptr);
    return true;
}

void JournalMode::onDeactivate()
{
    GameMode* pTop = getApp()->getTopMode();
    // A pause overlay on top already gives what CB_FOCUS_LOST asks for, so no second menu is
    // pushed over it.
    if (isPauseOverlay(pTop))
        return;
    onCallback(CB_FOCUS_LOST, nullptr);
}
