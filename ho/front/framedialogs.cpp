/*
 * Fills the table of DialogMode for three dialogs: a question before quitting, a choice between
 * continuing and starting again, and a pause notice. Each onInit runs the base version first and
 * then adds its rows from top to bottom, so the order of the calls is the order on the screen.
 * Buttons report to the dialog's own onCallback, and the keys that stand for a button call the
 * same method. The first dialog acts on the application, the second answers a target, and the
 * third just closes.
 */
#include "ho/front/framedialogs.h"

#include "engine/app/gameapp.h"
#include "engine/ui/theme.h"
#include "kel/callstack.h"

#include <stdlib.h>

namespace {

// Centred both ways, in a table cell and in a label.
int const ALIGN_CENTRE = 36;
// Text width of the start-again and paused dialogs.
int const NARROW_TEXT_WIDTH = 300;

// A button of the dialog with its caption (a string key or a text) and id.
KEL::SmartPtr<Button> addDialogButton(DialogMode* pDialog, char const* psCaption, int nId)
{
    KEL_FUNC();
    KEL::SmartPtr<Button> pButton(new Button(psCaption, nId));
    // Input and callback are arranged here; the caller still has to put the button into a cell of
    // the table.
    pDialog->addInputSprite(pButton);
    pButton->setCallbackTarget(pDialog);
    return pButton;
}

} // namespace

// ---------------------------------------------------------------------------
// ExitConfirmMode

ExitConfirmMode::ExitConfirmMode(int nQuestionCount)
    : DialogMode(true), m_nQuestionCount(nQuestionCount < 1 ? 1 : nQuestionCount)
{
    KEL_FUNC();
}

ExitConfirmMode::~ExitConfirmMode()
{
    KEL_FUNC();
}

// Picks one of several questions at random. With a count of 3 the key is one of ECD_QueryExit0 to
// ECD_QueryExit2. The constructor raises a count below 1 to 1, since a count of 0 would make the
// remainder divide by zero.
void ExitConfirmMode::onInit()
{
    KEL_FUNC();
    DialogMode::onInit();
    KEL::SmartPtr<Table> pTable = getTable();

    // The C library's generator, seeded from the clock at start-up.
    m_sQuestionKey = KEL::String::format("ECD_QueryExit%d", rand() % m_nQuestionCount);
    pTable->newRow();
    // The question takes both columns, because the row below it has one cell for yes and one for
    // no.
    pTable->newCell(2);
    addText(getString(m_sQuestionKey), ALIGN_CENTRE);

    pTable->newRow();
    pTable->newCell(1);
    pTable->addObject(addDialogButton(this, "yes", ECD_YES), ALIGN_CENTRE);
    pTable->newCell(1);
    pTable->addObject(addDialogButton(this, "no", ECD_NO), ALIGN_CENTRE);

    getApp()->setCursorVisible(true);
    // Comes last, when all the rows that make up the dialog's size are in the table.
    centerOnScreen(true);
}

void ExitConfirmMode::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    (void)pData;
    if (nId == ECD_YES)
        onYes();
    else if (nId == ECD_NO)
        onNo();
}

bool ExitConfirmMode::onKeyDown(int nKey, int nModifiers)
{
    KEL_FUNC();
    (void)nModifiers;
    // Return, Space and the keypad's Enter answer yes; Escape does nothing.
    if (nKey == 13 || nKey == 32 || nKey == 271) {
        // Goes through onCallback, so a key and the yes button cannot drift apart in what they do.
        onCallback(ECD_YES, nullptr);
        return true;
    }
    return false;
}

void ExitConfirmMode::onYes()
{
    KEL_FUNC();
    getApp()->quit(0);
}

void ExitConfirmMode::onNo()
{
    KEL_FUNC();
    // Closing the dialog alone would leave the quit request pending after the player has said no.
    getApp()->clearQuitPending();
    endMode();
}

// ---------------------------------------------------------------------------
// StartAgainDlg

StartAgainDlg::StartAgainDlg(ICallbackTarget* pTarget, int nCancelId, int nStartNewId, int nContinueId,
                             char const* psNote)
    : DialogMode(true), m_nCancelId(nCancelId), m_nStartNewId(nStartNewId), m_nContinueId(nContinueId),
      m_pTarget(pTarget), m_psNote(psNote)
{
    KEL_FUNC();
}

StartAgainDlg::~StartAgainDlg()
{
    KEL_FUNC();
}

// Adds nothing here. onInit calls it after the main text and before the buttons, so rows put into
// the table at this point appear between them.
void StartAgainDlg::addExtraContent(KEL::SmartPtr<Table> pTable)
{
    (void)pTable;
}

void StartAgainDlg::onInit()
{
    KEL_FUNC();
    DialogMode::onInit();
    // Set before the first text is added, as it is meant to limit all of them.
    setMaxTextWidth(NARROW_TEXT_WIDTH);
    KEL::SmartPtr<Table> pTable = getTable();

    pTable->newRow();
    KEL::SmartPtr<Label> pTitle = addItem(getString("SAD_Title"), ALIGN_CENTRE);
    if (pTitle)
        pTitle->setFont("Theme::DialogTitle");

    pTable->newRow();
    // Without a theme the row just begun stays empty and the dialog does without its separator.
    KEL::SmartPtr<Theme> pTheme = getApp()->getTheme();
    if (pTheme)
        addImage(pTheme->getLongSeparator(), ALIGN_CENTRE);

    pTable->newRow();
    addText(getString("SAD_MainText"), ALIGN_CENTRE);

    addExtraContent(pTable);

    GameApp* pApp = getApp();
    // The style is optional: if the string table has this entry, its text is the style for all
    // three buttons, otherwise they keep their default look.
    bool bStyled = pApp->hasString("SAD_ButtonStyle");
    // The order here is the order on the screen, one button to a row. A further button needs an
    // entry here and a case in onCallback, which ignores ids it does not know.
    struct {
        char const* psKey;
        int nId;
    } const buttons[] = {{"SAD_Continue", SAD_CONTINUE}, {"SAD_StartNew", SAD_START_NEW}, {"SAD_Cancel", SAD_CANCEL}};
    for (auto const& b : buttons) {
        KEL::SmartPtr<Button> pButton = addDialogButton(this, getString(b.psKey), b.nId);
        if (bStyled)
            pButton->setStyle(getString("SAD_ButtonStyle"));
        pTable->newRow();
        pTable->addObject(pButton, ALIGN_CENTRE);
    }

    // A null note adds no row at all.
    if (m_psNote) {
        pTable->newRow();
        addText(m_psNote, ALIGN_CENTRE);
    }
}

void StartAgainDlg::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    (void)pData;
    int nResult;
    switch (nId) {
    case SAD_CANCEL:
        nResult = m_nCancelId;
        break;
    case SAD_START_NEW:
        nResult = m_nStartNewId;
        break;
    case SAD_CONTINUE:
        nResult = m_nContinueId;
        break;
    // An unknown id leaves the dialog open and the target uninformed.
    default:
        return;
    }
    // Ended first, so the target may push its next mode at once.
    ICallbackTarget* pTarget = m_pTarget;
    // The target and the answer are both in locals by now, so no member of the dialog is read
    // after it has ended. A null target is allowed and simply hears nothing.
    endMode();
    if (pTarget)
        pTarget->onCallback(nResult, nullptr);
}

bool StartAgainDlg::onKeyDown(int nKey, int nModifiers)
{
    KEL_FUNC();
    (void)nModifiers;
    // Escape counts as the cancel button, so the target is told the cancel id and the dialog does
    // not close silently.
    if (nKey == 27)
        onCallback(SAD_CANCEL, nullptr);
    return false;
}

// ---------------------------------------------------------------------------
// GamePausedDlg

GamePausedDlg::GamePausedDlg(char const* psText, bool bCloseOnKey, bool bCloseOnClick)
    : DialogMode(true), m_bCloseOnKey(bCloseOnKey), m_bCloseOnClick(bCloseOnClick), m_sText(psText ? psText : "")
{
    KEL_FUNC();
}

GamePausedDlg::~GamePausedDlg()
{
    KEL_FUNC();
}

void GamePausedDlg::onInit()
{
    KEL_FUNC();
    DialogMode::onInit();
    setMaxTextWidth(NARROW_TEXT_WIDTH);
    KEL::SmartPtr<Table> pTable = getTable();

    pTable->newRow();
    KEL::SmartPtr<Label> pTitle = addItem("GPD_Title", ALIGN_CENTRE);
    if (pTitle)
        pTitle->setFont("Theme::DialogTitle");

    // A text made up only of blanks counts as empty and gets no row. A null text has become an
    // empty one in the constructor and ends up here too.
    if (m_sText.trim().getLength() > 0) {
        pTable->newRow();
        KEL::SmartPtr<Label> pText = addText(m_sText, ALIGN_CENTRE);
        pText->setTextAlign(ALIGN_CENTRE);
    }

    pTable->newRow();
    addImage("separator", ALIGN_CENTRE);

    pTable->newRow();
    addText(getString("GPD_Text"), ALIGN_CENTRE);
}

void GamePausedDlg::onEnd()
{
}

bool GamePausedDlg::onKeyDown(int nKey, int nModifiers)
{
    KEL_FUNC();
    (void)nKey;
    (void)nModifiers;
    // When closing is allowed, the key itself does not matter. With both this flag and
    // m_bCloseOnClick off, neither handler ends the dialog, and its creator has to do so.
    if (!m_bCloseOnKey)
        return false;
    endMode();
    return true;
}

bool GamePausedDlg::onMouseButtonDown(int nButton, int nX, int nY)
{
    KEL_FUNC();
    (void)nButton;
    (void)nX;
    (void)nY;
    // Neither the button nor the position is looked at, so a press outside the dialog's frame
    // closes it just as well.
    if (!m_bCloseOnClick)
        return false;
    endMode();
    return true;
}
