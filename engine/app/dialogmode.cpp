/*
 * Builds modal dialogs from sprites that are registered twice: with the mode, which draws them,
 * and with a table, which places them. CommonDialog nests a content table and a button table in
 * the layout table. Button presses and keys meet in onCallback, which picks a virtual role method;
 * that method ends the mode first and reports to the target afterwards. DlgYesNo fills its tables
 * in the constructor, DlgMessage only in onInit, and both then centre themselves.
 */
#include "engine/app/dialogmode.h"

#include "engine/gfx/image.h"
#include "engine/gfx/rect.h"
#include "engine/gfx/sprite.h"
#include "kel/callstack.h"
#include "kel/error.h"

namespace {

// Key codes of the dialog's keys (SDL's, which are ASCII here).
enum { KEY_RETURN = 13, KEY_ESCAPE = 27 };

// Alignments of the cell layers.
enum { ALIGN_CELL_LEFT = 1, ALIGN_CELL_CENTRE = 36 };

} // namespace

// ---------------------------------------------------------------------------
// DialogMode

DialogMode::DialogMode(bool bDrawBelowOnly) : m_nMaxTextWidth(500)
{
    KEL_FUNC();
    addFlags(bDrawBelowOnly ? MF_DRAW_BELOW : (MF_DRAW_BELOW | MF_UPDATE_BELOW));
    m_pTable = new Table(this);
    m_pTable->setFramed(true);
    // A requested size of 1 x 1 lets the laid-out size follow the content.
    m_pTable->setSize(1, 1);
}

DialogMode::~DialogMode()
{
    KEL_FUNC();
    m_pFont = KEL::SmartPtr<Font>();
    m_pTable = KEL::SmartPtr<Table>();
}

void DialogMode::onInit()
{
    KEL_FUNC();
    addDimOverlay(0.5f);
}

void DialogMode::onEnd()
{
    KEL_FUNC();
    // Unlike a plain mode's end, the sprites stay until the dialog is
    // deleted at the end of the frame.
    m_pTable->setVisible(false);
}

void DialogMode::onActivated()
{
    KEL_FUNC();
    getApp()->setCursorVisible(true);
    centerOnScreen(true);
}

KEL::SmartPtr<Table> DialogMode::getTable()
{
    return m_pTable;
}

void DialogMode::centerOnScreen(bool)
{
    KEL_FUNC();
    // The size is known only after a layout, so this one must come before getSize. A table 300
    // wide on a screen of 800 lands at x = 250; one wider than the screen gets a negative x and
    // sticks out equally on both sides.
    m_pTable->relayout();
    int nWidth = 0;
    int nHeight = 0;
    m_pTable->getSize(&nWidth, &nHeight);
    GameApp* pApp = getApp();
    int nX = (pApp->getScreenWidth() - nWidth) / 2;
    int nY = (pApp->getScreenHeight() - nHeight) / 2;
    m_pTable->setPosition(nX, nY);
    m_pTable->setVisible(true);
    // Once more, so that the content is placed at the new position.
    m_pTable->relayout();
}

void DialogMode::addImage(char const* psName, int nAlign)
{
    addImage(getTable(), psName, nAlign);
}

void DialogMode::addImage(ImagePtr pImage, int nAlign)
{
    addImage(getTable(), pImage, nAlign);
}

KEL::SmartPtr<Label> DialogMode::addText(char const* psText, int nAlign)
{
    return addText(getTable(), psText, nAlign);
}

KEL::SmartPtr<Label> DialogMode::addItem(char const* psName, int nAlign)
{
    return addItem(getTable(), psName, nAlign);
}

void DialogMode::addImage(KEL::SmartPtr<Table> pTable, char const* psName, int nAlign)
{
    KEL_FUNC();
    addImage(pTable, getApp()->getImage(psName), nAlign);
}

void DialogMode::addImage(KEL::SmartPtr<Table> pTable, ImagePtr pImage, int nAlign)
{
    KEL_FUNC();
    SpritePtr pSprite = new Sprite(pImage, 0, 0, 0);
    // Both calls are needed: the first makes the dialog draw the sprite, the second lets the table
    // place it.
    addSprite(pSprite);
    pTable->addObject(pSprite, nAlign);
}

KEL::SmartPtr<Label> DialogMode::addText(KEL::SmartPtr<Table> pTable, char const* psText, int nAlign)
{
    KEL_FUNC();
    KEL::SmartPtr<Label> pLabel = new Label(psText);
    // The font goes in before the width is measured, because the width depends on it. With the
    // default maximum of 500, a text 500 wide stays on its line and one of 501 is wrapped.
    if (notNULL(m_pFont))
        pLabel->setFont(m_pFont);
    // Strictly wider: a text exactly as wide as the maximum stays as it is.
    if (pLabel->getBoundingRect().getWidth() > m_nMaxTextWidth)
        pLabel->setFixedWidth(m_nMaxTextWidth, true);
    addSprite(pLabel);
    pTable->addObject(pLabel, nAlign);
    return pLabel;
}

KEL::SmartPtr<Label> DialogMode::addItem(KEL::SmartPtr<Table> pTable, char const* psName, int nAlign)
{
    KEL_FUNC();
    GameApp* pApp = getApp();
    // An image hides a string-table entry of the same name. A name found in neither place is shown
    // as it stands, so callers can also pass literal text.
    if (pApp->hasImage(psName)) {
        addImage(pTable, psName, nAlign);
        return KEL::SmartPtr<Label>();
    }
    if (pApp->hasString(psName))
        return addText(pTable, pApp->getString(psName), nAlign);
    return addText(pTable, psName, nAlign);
}

void DialogMode::setFont(KEL::SmartPtr<Font> pFont)
{
    m_pFont = pFont;
}

void DialogMode::setMaxTextWidth(int nWidth)
{
    m_nMaxTextWidth = nWidth;
}

void DialogMode::setFrameStyle(char const* psStyle)
{
    KEL_FUNC();
    m_pTable->setFrameStyle(psStyle);
}

// ---------------------------------------------------------------------------
// CommonDialog

CommonDialog::CommonDialog(ICallbackTarget* pTarget)
    : DialogMode(true), m_nYesId(-1), m_nNoId(-1), m_nOkId(-1), m_nCancelId(-1), m_pTarget(pTarget)
{
    KEL_FUNC();
    m_pContentTable = new Table(this);
    // The order of the rows is the order on the screen: content first, buttons below. Both nested
    // tables exist from here on, so subclasses can fill them in their own constructors.
    m_pTable->newRow();
    m_pTable->newCell(1);
    m_pTable->addObject(m_pContentTable, ALIGN_CELL_LEFT);
    m_pButtonTable = new Table(this);
    m_pTable->newRow();
    m_pTable->newCell(1);
    m_pTable->addObject(m_pButtonTable, ALIGN_CELL_CENTRE);
}

CommonDialog::~CommonDialog()
{
    KEL_FUNC();
    // The nested tables are let go here, before the base destructor lets go of the layout table
    // that holds them.
    m_pButtonTable = KEL::SmartPtr<Table>();
    m_pContentTable = KEL::SmartPtr<Table>();
}

void CommonDialog::onCallback(int nId, void*)
{
    KEL_FUNC();
    // Translates a button's fixed id into a role method. The methods are virtual, so a subclass
    // can change what a role does without touching buttons or keys; other ids are ignored.
    switch (nId) {
    case CD_YES:
        onYes();
        break;
    case CD_NO:
        onNo();
        break;
    case CD_OK:
        onOk();
        break;
    case CD_CANCEL:
        onCancel();
        break;
    default:
        break;
    }
}

void CommonDialog::addImage(char const* psName, int nAlign)
{
    KEL_FUNC();
    m_pContentTable->newRow();
    // The qualified call names the base's table form directly, so an override of that form in a
    // subclass is not used here.
    DialogMode::addImage(m_pContentTable, psName, nAlign);
}

KEL::SmartPtr<Label> CommonDialog::addText(char const* psText, int nAlign)
{
    KEL_FUNC();
    m_pContentTable->newRow();
    return DialogMode::addText(m_pContentTable, psText, nAlign);
}

// A role counts as present when its id is not -1. DlgYesNo has no cancel role, so Escape answers
// no; DlgMessage has only ok, so Return closes it and Escape returns false. Keys other than these
// two go to the input handler's default.
bool CommonDialog::onKeyDown(int nKey, int nModifiers)
{
    KEL_FUNC();
    // Through the virtual onCallback, so that a key and its button act
    // alike, also in a subclass.
    if (nKey == KEY_RETURN) {
        if (m_nYesId != -1) {
            onCallback(CD_YES, nullptr);
            return true;
        }
        if (m_nOkId != -1) {
            onCallback(CD_OK, nullptr);
            return true;
        }
        return false;
    }
    if (nKey == KEY_ESCAPE) {
        if (m_nCancelId != -1) {
            onCallback(CD_CANCEL, nullptr);
            return true;
        }
        if (m_nNoId != -1) {
            onCallback(CD_NO, nullptr);
            return true;
        }
        return false;
    }
    return IInputHandler::onKeyDown(nKey, nModifiers);
}

// Turns the role into the id the owner chose. For a DlgMessage made with an ok id of 7, the button
// sends 1, onOk passes 7, and the target gets 7 with null data. An id of -1 still ends the dialog
// but reports nothing.
void CommonDialog::endWithRole(int nRoleId)
{
    KEL_FUNC();
    // The target hears of the role only once the dialog has left the top,
    // so it may push another mode at once.
    ICallbackTarget* pTarget = m_pTarget;
    // The target was copied to a local beforehand, so no member of the dialog is read after this
    // call.
    endMode();
    if (nRoleId != -1 && pTarget)
        pTarget->onCallback(nRoleId, nullptr);
}

void CommonDialog::onYes()
{
    endWithRole(m_nYesId);
}

void CommonDialog::onNo()
{
    endWithRole(m_nNoId);
}

void CommonDialog::onOk()
{
    endWithRole(m_nOkId);
}

void CommonDialog::onCancel()
{
    endWithRole(m_nCancelId);
}

KEL::SmartPtr<Table> CommonDialog::getContentTable()
{
    return m_pContentTable;
}

KEL::SmartPtr<Table> CommonDialog::getButtonTable()
{
    return m_pButtonTable;
}

void CommonDialog::addButton(KEL::SmartPtr<Button> pButton)
{
    KEL_FUNC();
    // Callers may have added the button themselves, as both dialogs below do; the test keeps it
    // from being added a second time.
    if (!hasSprite(pButton))
        addInputSprite(pButton);
    // One cell for each button and no new row, so the buttons stand side by side in the order they
    // were added.
    m_pButtonTable->newCell(1);
    m_pButtonTable->addObject(pButton, ALIGN_CELL_CENTRE);
}

// ---------------------------------------------------------------------------
// DlgYesNo

DlgYesNo::DlgYesNo(ICallbackTarget* pTarget, char const* psMessage, int nYesId, int nNoId) : CommonDialog(pTarget)
{
    KEL_FUNC();
    m_nYesId = nYesId;
    m_nNoId = nNoId;
    // A null or empty message makes no label, and the content table stays empty.
    if (psMessage && *psMessage)
        DialogMode::addText(m_pContentTable, psMessage, ALIGN_CELL_LEFT);
    KEL::SmartPtr<Button> pYes = new Button("yes", CD_YES);
    addInputSprite(pYes);
    addButton(pYes);
    KEL::SmartPtr<Button> pNo = new Button("no", CD_NO);
    addInputSprite(pNo);
    addButton(pNo);
    // Comes last, so that the layout measures the message and both buttons.
    centerOnScreen(true);
}

// ---------------------------------------------------------------------------
// DlgMessage

DlgMessage::DlgMessage(ICallbackTarget* pTarget, char const* psMessage, int nOkId) : CommonDialog(pTarget)
{
    KEL_FUNC();
    m_nOkId = nOkId;
    if (psMessage && *psMessage)
        m_sMessage = psMessage;
}

DlgMessage::~DlgMessage()
{
}

void DlgMessage::onInit()
{
    KEL_FUNC();
    if (m_sMessage.getLength() > 0) {
        // addText may already have wrapped the label at the maximum text width; the fixed width
        // set afterwards replaces that, so setMaxTextWidth does not change the final width here.
        KEL::SmartPtr<Label> pLabel = DialogMode::addText(getContentTable(), m_sMessage, ALIGN_CELL_LEFT);
        // Always 600 pixels wide, also for a shorter message.
        pLabel->setFixedWidth(600, true);
    }
    KEL::SmartPtr<Button> pOk = new Button("ok", CD_OK);
    addInputSprite(pOk);
    addButton(pOk);
    centerOnScreen(true);
    // The base's onInit is called explicitly because this override hides it; without the call
    // there would be no dim overlay.
    DialogMode::onInit();
}
