/*
 * Shows the player's cases as books and leads from a picked book through its popup to the map. The
 * profile's case records decide which books can be clicked, which marks show and whether the popup
 * offers play or continue. Button presses arrive in onCallback, and a start runs through
 * startSelectedCase and startMap. Books, marks, records and case definitions share one index
 * counted from 0, and m_nSelectedCase holds the one in use. Most popup parts are built once in
 * onInit and then only added and removed, so showBookPopup and closeBookPopup must stay a matched
 * pair.
 */
#include "game/menus/caseselection.h"

#include "engine/anim/scimage.h"
#include "engine/app/gameapp.h"
#include "engine/gfx/animsprite.h"
#include "engine/gfx/sprite.h"
#include "game/app/profile.h"
#include "game/menus/mapmode.h"
#include "game/menus/tavgameoptions.h"
#include "game/story/tavingamemenu.h"
#include "game/story/tavpopups.h"
#include "kel/callstack.h"

namespace {

int const CASES = 5;

// Derives the picture names from the base: "btn_menu" gives "btn_menu_normal", "btn_menu_pressed"
// and "btn_menu_highlight". With a null psDisabled the disabled button looks like the normal one.
KEL::SmartPtr<CustomButton> imageButton(int nId, char const* psBase, char const* psDisabled)
{
    KEL::String sBase(psBase);
    KEL::String sNormal = sBase + "_normal";
    return KEL::SmartPtr<CustomButton>(new CustomButton(nId, sNormal, sBase + "_pressed", sBase + "_highlight",
                                                        psDisabled ? KEL::String(psDisabled) : sNormal));
}

// The record of the case in the current player's progress.
KEL::SmartPtr<TAVCaseSaveData> recordOf(int nCase)
{
    return g_pProfile->m_lCases.getAt(nCase);
}

// True for a completed case and for one whose map node is -1. The popup's choice of button and the
// start itself both ask this, so the button shown matches what a press does.
bool startsAfresh(TAVCaseSaveData const* pRecord)
{
    return pRecord->m_bCompleted || pRecord->m_nMapNode == -1;
}

} // namespace

CaseSelectionMode::CaseSelectionMode()
    : m_bPopupOpen(false), m_pClickSound(new SoundSample("button_click")), m_nSelectedCase(-1)
{
}

CaseSelectionMode::~CaseSelectionMode() {}

KEL::SmartPtr<Button> CaseSelectionMode::getBook(int nCase) const
{
    // An index off the shelf, or a call before onInit has filled it, gives a null pointer.
    return nCase >= 0 && nCase < m_lShelfButtons.size() ? m_lShelfButtons.getAt(nCase) : KEL::SmartPtr<Button>();
}

SpritePtr CaseSelectionMode::getSolvedMark(int nCase) const
{
    return nCase >= 0 && nCase < m_lSolvedMarks.size() ? m_lSolvedMarks.getAt(nCase) : SpritePtr();
}

void CaseSelectionMode::onInit()
{
    KEL_FUNC();
    // A flag left set by an earlier quit would make onActivated end this screen as soon as it came
    // up.
    g_pProfile->m_bQuitToMenu = false;

    addSprite(SpritePtr(new Sprite("case_selection_bg", 0, 0, 0)));
    addSprite(SpritePtr(new Sprite("case_selection_shelf_overlay", 0, 0, 12)));
    for (int i = 0; i < CASES; ++i) {
        KEL::String sBase = KEL::String::format("case%02d_shelf_active", i + 1);
        // Book 0 keeps its normal picture when disabled; the other four switch to their gray one.
        KEL::String sGrey = i == 0 ? sBase + "_normal" : KEL::String::format("case%02d_shelf_gray", i + 1);
        KEL::SmartPtr<CustomButton> pBook = imageButton(ID_FIRST_BOOK + i, sBase, sGrey);
        addInputSprite(pBook);
        // The books take the orders 7 down to 3, between the background at 0 and the shelf overlay
        // at 12. The solved marks follow at 13, and the popup and its parts at 15 and 16.
        pBook->setZOrder(7 - i);
        m_lShelfButtons.addTail(pBook);
    }
    // Made here but not yet added to the screen; showBookPopup adds both texts and closeBookPopup
    // takes them off again.
    m_pRelaxedText = SpritePtr(new Sprite("book_popup_relax", 0, 0, 16));
    m_pTimedText = SpritePtr(new Sprite("book_popup_time", 0, 0, 16));

    // The radio buttons at the left edge and the middle height of their
    // words, moved by (-25, -28).
    SpritePtr apTexts[2] = {m_pRelaxedText, m_pTimedText};
    int const anIds[2] = {ID_RELAXED, ID_TIMED};
    for (int i = 0; i < 2; ++i) {
        RadioButtonPtr pRadio(new RadioButton(this, GameMode::getImage("btn_book_popup_square_unselected"),
                                              GameMode::getImage("btn_book_popup_square_selected"), "", anIds[i]));
        // For words with left edge 600, top 300 and bottom 340 the button goes to (575, 292).
        Rect r = apTexts[i]->getContentsBoundingRect();
        pRadio->setPosition(Point((float)r.left - 25.0f, (float)(r.top + r.bottom) / 2.0f - 28.0f));
        pRadio->setZOrder(16);
        // Exactly one of the two comes out checked: in relaxed play m_bTimed is false, which
        // equals the comparison for ID_RELAXED and not the one for ID_TIMED.
        pRadio->setChecked(g_pProfile->m_bTimed == (anIds[i] == ID_TIMED));
        pRadio->setVisible(false);
        m_rgPlayMode.addTail(pRadio);
    }

    SpritePtr pSteam(new AnimSprite(getApp()->getAnimation("coffeesteam.anim"), 0, 0, 14));
    addSprite(pSteam);
    pSteam->addController(new SCPlayAnimation(false, false));
    KEL::SmartPtr<CustomButton> pMenu = imageButton(ID_MENU, "btn_menu", nullptr);
    pMenu->setPosition(0, 562);
    pMenu->setZOrder(15);
    addInputSprite(pMenu);
    m_pMenuButton = pMenu;
    m_bPopupOpen = false;

    // Continue and play share one id and one position, because only one of them is on the screen
    // at a time. The record, not the button, decides what ID_PLAY does.
    m_pContinueButton = imageButton(ID_PLAY, "btn_book_popup_continue", nullptr);
    m_pContinueButton->setPosition(686, 409);
    m_pContinueButton->setZOrder(16);
    m_pPlayButton = imageButton(ID_PLAY, "btn_book_popup_play", nullptr);
    m_pPlayButton->setPosition(686, 409);
    m_pPlayButton->setZOrder(16);
    m_pCloseButton = imageButton(ID_CLOSE, "btn_book_popup_close", nullptr);
    m_pCloseButton->setPosition(756, 86);
    m_pCloseButton->setZOrder(16);
    m_pBestTimeLabel = KEL::SmartPtr<Label>(new Label("", 583, 76, 16, 300, true));
    m_pBestTimeLabel->setFont("TAV::CaseSelect");

    readCases();
    m_nSelectedCase = -1;
    // Needs the books in m_lShelfButtons, since it enables them by index.
    updateShelf();
    g_pProfile->getTipManager()->showTipOnce(true, "TipCaseSelection", nullptr);
}

void CaseSelectionMode::onActivated()
{
    KEL_FUNC();
    GameApp* pApp = getApp();
    pApp->setCursorVisible(true);
    pApp->playSoundtrack("tavish_chronicles_theme", true);
    // The records may have changed while another screen was on top. The marks are rebuilt first,
    // so closing the popup below works on the new ones.
    updateShelf();
    // A popup never outlives a visit to another screen.
    if (m_bPopupOpen)
        onCallback(ID_CLOSE, nullptr);
    // A quit chosen further up, such as in the journal, travels down through this flag: each
    // screen that reads it on return ends in its turn.
    if (g_pProfile->m_bQuitToMenu)
        endMode();
}

void CaseSelectionMode::updateShelf()
{
    KEL_FUNC();
    for (int i = 0; i < m_lSolvedMarks.size(); ++i)
        removeSprite(m_lSolvedMarks.getAt(i));
    m_lSolvedMarks.removeAll();
    // Every record gets a mark, hidden when the case is unsolved, so that a mark's place in the
    // list equals its case index. Skipping unsolved cases would break the lookups in showBookPopup
    // and closeBookPopup.
    for (int i = 0; i < CASES && i < g_pProfile->m_lCases.size(); ++i) {
        KEL::SmartPtr<TAVCaseSaveData> pRecord = recordOf(i);
        m_lShelfButtons.getAt(i)->setEnabled(pRecord->m_bOpen);
        SpritePtr pMark(new Sprite(KEL::String::format("case%02d_solved", i + 1), 0, 0, 13));
        addSprite(pMark);
        pMark->setVisible(pRecord->m_bSolved);
        m_lSolvedMarks.addTail(pMark);
    }
}

// The caller sets m_nSelectedCase to the same case first and closes a popup that is still open;
// closeBookPopup relies on that index to put the book back.
void CaseSelectionMode::showBookPopup(int nCase)
{
    KEL_FUNC();
    m_bPopupOpen = true;
    m_lShelfButtons.getAt(nCase)->setVisible(false);
    m_lSolvedMarks.getAt(nCase)->setVisible(false);
    m_pBookPopup = SpritePtr(new Sprite(KEL::String::format("case%02d_book_popup", nCase + 1), 0, 0, 15));
    addSprite(m_pBookPopup);
    addSprite(m_pRelaxedText);
    addSprite(m_pTimedText);
    for (int i = 0; i < m_rgPlayMode.size(); ++i)
        m_rgPlayMode.getAt(i)->setVisible(true);
    // Selected anew at each opening, from the player's current choice.
    m_rgPlayMode.select(g_pProfile->m_bTimed ? ID_TIMED : ID_RELAXED);

    KEL::SmartPtr<TAVCaseSaveData> pRecord = recordOf(nCase);
    if (startsAfresh(pRecord.getObject()))
        addInputSprite(m_pPlayButton);
    else
        addInputSprite(m_pContinueButton);
    // A solved case may still have no time stored, so both conditions are needed. 2 hours and 5
    // minutes are shown as " 02:05" after the words.
    if (pRecord->m_bSolved && pRecord->m_nBestHours != TAVCaseSaveData::NO_BEST_TIME) {
        // The localised words, then the time alone.
        KEL::String sTime = KEL::String::format(" %02d:%02d", pRecord->m_nBestHours, pRecord->m_nBestMinutes);
        m_pBestTimeLabel->setText(KEL::String(GameMode::getString("CaseBestTime")) + sTime);
        addSprite(m_pBestTimeLabel);
    }
    addInputSprite(m_pCloseButton);
}

void CaseSelectionMode::closeBookPopup()
{
    KEL_FUNC();
    m_bPopupOpen = false;
    // The label and either start button are there only if showBookPopup added them, hence the
    // tests before removal.
    if (hasSprite(m_pBestTimeLabel))
        removeSprite(m_pBestTimeLabel);
    removeSprite(m_pCloseButton);
    if (hasSprite(m_pPlayButton))
        removeSprite(m_pPlayButton);
    if (hasSprite(m_pContinueButton))
        removeSprite(m_pContinueButton);
    removeSprite(m_pBookPopup);
    m_pBookPopup = SpritePtr();
    removeSprite(m_pRelaxedText);
    removeSprite(m_pTimedText);
    for (int i = 0; i < m_rgPlayMode.size(); ++i)
        m_rgPlayMode.getAt(i)->setVisible(false);
    // The selection is kept after closing, because the answer to the continue question still reads
    // it in startMap.
    if (m_nSelectedCase >= 0 && m_nSelectedCase < m_lShelfButtons.size()) {
        m_lShelfButtons.getAt(m_nSelectedCase)->setVisible(true);
        if (recordOf(m_nSelectedCase)->m_bSolved)
            m_lSolvedMarks.getAt(m_nSelectedCase)->setVisible(true);
    }
}

void CaseSelectionMode::startMap(bool bReset)
{
    g_pProfile->m_nCurrentCase = m_nSelectedCase;
    // The record is reset before the map mode is constructed, so the new map starts from the
    // cleared progress.
    if (bReset)
        recordOf(m_nSelectedCase)->reset();
    getApp()->pushMode(new MapMode(m_lCaseDefs.getAt(m_nSelectedCase)));
}

void CaseSelectionMode::startSelectedCase()
{
    KEL_FUNC();
    // A case list shorter than the shelf is possible: with three cases read, playing the book of
    // index 3 does nothing.
    if (m_nSelectedCase < 0 || m_nSelectedCase >= m_lCaseDefs.size())
        return;
    g_pProfile->m_nCurrentCase = m_nSelectedCase;
    // A fresh or completed case is reset without a question. For one in progress the dialog is
    // handed this mode and two ids, and the answer comes back through onCallback as ID_CONTINUE or
    // ID_RESTART.
    if (startsAfresh(recordOf(m_nSelectedCase).getObject()))
        startMap(true);
    else
        getApp()->pushMode(new TAVContinueCase(this, ID_CONTINUE, ID_RESTART));
}

void CaseSelectionMode::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    (void)pData;
    GameApp* pApp = getApp();
    if (nId >= ID_FIRST_BOOK && nId < ID_FIRST_BOOK + CASES) {
        // The old popup must close while m_nSelectedCase still names its book; after the
        // assignment below, the wrong book would be made visible and the old one would stay
        // hidden. Id 10 selects case index 2.
        if (m_bPopupOpen)
            closeBookPopup();
        SoundSample::playByName("case_select", false, -1);
        m_nSelectedCase = nId - ID_FIRST_BOOK;
        showBookPopup(m_nSelectedCase);
        return;
    }
    switch (nId) {
    case ID_BACK:
        endMode();
        break;
    case ID_MENU:
        pApp->pushMode(new TAVInGameMenu(this, nullptr, 2));
        break;
    case ID_RELAXED:
    case ID_TIMED:
        g_pProfile->m_bTimed = nId == ID_TIMED;
        m_rgPlayMode.select(nId);
        m_pClickSound->play();
        break;
    case ID_RESTART:
        startMap(true);
        break;
    case ID_CONTINUE:
        startMap(false);
        break;
    case ID_CLOSE:
        closeBookPopup();
        break;
    case ID_PLAY:
        startSelectedCase();
        break;
    // The in-game menu opened by ID_MENU was given this mode as its target, so its choices arrive
    // here too. Their ids must stay clear of this screen's own 0 to 12.
    case InGameMenu::IGM_ID_OPTIONS:
        pApp->pushMode(new TAVGameOptionsDialog());
        break;
    case InGameMenu::IGM_ID_QUIT:
        endMode();
        break;
    default:
        break;
    }
}

bool CaseSelectionMode::onKeyDown(int nKey, int nModifiers)
{
    (void)nModifiers;
    // 27 is Escape. It leaves the whole screen even while a popup is open.
    if (nKey != 27)
        return false;
    onCallback(ID_BACK, nullptr);
    return true;
}
