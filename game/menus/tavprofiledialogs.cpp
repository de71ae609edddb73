/*
 * Builds the player list, the name entry and the delete question on fixed pictures, while the base
 * dialogs keep the selection and profile handling. Each onInit calls DialogMode::onInit directly
 * and not the onInit of the class it derives from, so the rows, buttons and fields are all made
 * here. The list pushes the other two dialogs above itself, and clicks come back through
 * onCallback, where a step is added before or after the base handling. g_pProfile and g_pPM are
 * shared with the rest of the game.
 */
#include "game/menus/tavprofiledialogs.h"

#include "engine/app/gameapp.h"
#include "engine/gfx/image.h"
#include "game/app/profile.h"
#include "ho/front/profilemanager.h"
#include "kel/callstack.h"
#include "kel/error.h"

#include <math.h>
#include <stdlib.h>

namespace {

int const ALIGN_CENTRE = 36;
// Used as the rows' style and also as the font of the name field and of the name in the delete
// question, so a change here alters all three.
char const* const ROW_STYLE = "ProfileListboxItem";

// A popup's background: the picture centred on the screen.
SpritePtr addBackground(GameMode* pMode, char const* psImage)
{
    // The insertion point belongs to the picture, not to the sprite, so it is set on the image
    // before the sprite is placed at 400, 300.
    ImagePtr pImage = GameApp::getInstance()->getImage(psImage);
    pImage->setInsPoint(ALIGN_CENTRE);
    SpritePtr pSprite(new Sprite(pImage, 400, 300, 0));
    pMode->addSprite(pSprite);
    return pSprite;
}

KEL::SmartPtr<CustomButton> addButton(GameMode* pMode, int nId, char const* psNormal, char const* psPushed,
                                      char const* psHighlight, char const* psDisabled, int nX, int nY, int nZ)
{
    KEL::SmartPtr<CustomButton> pButton(new CustomButton(nId, psNormal, psPushed, psHighlight, psDisabled));
    pMode->addInputSprite(pButton);
    // Clicks arrive in the mode's onCallback with nId, so the id has to be one that the dialog or
    // its base class handles.
    pButton->setCallbackTarget(pMode);
    pButton->setPosition(nX, nY);
    pButton->setZOrder(nZ);
    return pButton;
}

// The list's buttons, their pictures centred on their places first.
KEL::SmartPtr<CustomButton> addCentredButton(GameMode* pMode, int nId, char const* psBase, char const* psDisabled,
                                             int nX, int nY)
{
    KEL::String sBase(psBase);
    // "btn_new" gives "btn_new_normal", "btn_new_pressed" and "btn_new_highlight". Without a
    // disabled picture the normal one is used again, so such a button would look the same when
    // disabled.
    KEL::String asNames[4] = {sBase + "_normal", sBase + "_pressed", sBase + "_highlight",
                              psDisabled ? KEL::String(psDisabled) : sBase + "_normal"};
    // All the states are centred alike, so the button does not shift when its picture changes.
    for (KEL::String const& sName : asNames)
        GameApp::getInstance()->getImage(sName)->setInsPoint(ALIGN_CENTRE);
    return addButton(pMode, nId, asNames[0], asNames[1], asNames[2], asNames[3], nX, nY, 2);
}

} // namespace

// ---------------------------------------------------------------------------
// TAVSelectProfileDialog

TAVSelectProfileDialog::TAVSelectProfileDialog(ProfileManager* pManager, int nFlags)
    : SelectProfileDialog(pManager, nFlags), m_bDragging(false)
{
    // onInit makes one toggle button for each visible row, so the number has to be set before it
    // runs.
    setVisibleRows(VISIBLE_ROWS);
}

TAVSelectProfileDialog::~TAVSelectProfileDialog()
{
}

KEL::SmartPtr<CustomButton> TAVSelectProfileDialog::getButton(int nIndex) const
{
    // The index is a place in m_apButtons, not a button id. Before onInit the places are still
    // null.
    return nIndex >= 0 && nIndex < 3 ? m_apButtons[nIndex] : KEL::SmartPtr<CustomButton>();
}

void TAVSelectProfileDialog::onInit()
{
    KEL_FUNC();
    DialogMode::onInit();
    addBackground(this, "popup_select_character");
    for (int i = 0; i < m_nVisibleRows; ++i) {
        // Row i answers with ID_ROW + i, which tells the rows apart in the callback. The rows
        // stand 28 pixels apart, from y 164 for the first to 332 for the seventh.
        KEL::SmartPtr<ToggleButton> pRow(new ToggleButton("Foo", ID_ROW + i));
        pRow->setHitMode(1);
        addInputSprite(pRow);
        pRow->setCallbackTarget(this);
        m_lRows.addTail(pRow);
        pRow->setStyle(ROW_STYLE);
        pRow->setPosition(246, 164 + 28 * i);
        pRow->setZOrder(2);
    }
    m_pUp = addButton(this, ID_UP, "arrow_up", "arrow_up_pressed", "arrow_up", "arrow_up", 536, 161, 2);
    m_pDown = addButton(this, ID_DOWN, "arrow_down", "arrow_down_pressed", "arrow_down", "arrow_down", 536, 352, 2);
    addSprite(SpritePtr(new Sprite("navigation_bar", 536, HANDLE_TOP, 1)));
    m_pHandle = SpritePtr(new Sprite("navigation_bar_handle", 536, HANDLE_TOP, 3));
    addSprite(m_pHandle);

    // The order in the array is the one getButton promises. ID_PLAY has the same value as
    // ID_SELECT, so the base class gets one and the same callback from Select and Play and needs
    // no case for Play.
    m_apButtons[0] = addCentredButton(this, ID_SELECT, "btn_select", nullptr, 400, 418);
    m_apButtons[1] = addCentredButton(this, ID_DELETE, "btn_delete", nullptr, 504, 418);
    m_apButtons[2] = addCentredButton(this, ID_PLAY, "btn_play", nullptr, 400, 468);
    m_pNewButton = addCentredButton(this, ID_CREATE_NEW, "btn_new", "btn_new_disabled", 296, 418);
    updateNewButton();
}

void TAVSelectProfileDialog::updateNewButton()
{
    // The button is null until onInit has made it. With 14 names it is still enabled, with 15 it
    // is not.
    if (m_pNewButton)
        m_pNewButton->setEnabled(m_pManager->getProfileNames().getLength() < MAX_PROFILES);
}

void TAVSelectProfileDialog::onActivated()
{
    KEL_FUNC();
    SelectProfileDialog::onActivated();
    // A dialog that was open above the list may have added or removed a player, so the names are
    // counted again.
    updateNewButton();
}

void TAVSelectProfileDialog::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    // This has to happen before the base class handles the deletion, because the comparison needs
    // the record while the manager still has it. hasProfile is asked first, so getProfile is
    // called only for a name the manager knows.
    if (nId == ID_DELETE_CONFIRMED && g_pProfile && m_pManager->hasProfile(m_sSelProfile) &&
        m_pManager->getProfile(m_sSelProfile) == g_pProfile)
        g_pProfile = nullptr;
    SelectProfileDialog::onCallback(nId, pData);
}

void TAVSelectProfileDialog::onListChanged()
{
    // The list can change before onInit has made the handle; then there is nothing to move.
    if (!m_pHandle)
        return;
    // When the list cannot scroll, the ratio is 0, which also avoids a division by zero. With
    // m_nFirstRow 1 and m_nLastFirstRow 3 the ratio is 0.333, and the handle goes to 186 + 46.67,
    // cut to y 232.
    float fRatio = m_nLastFirstRow >= 1 ? (float)m_nFirstRow / (float)m_nLastFirstRow : 0.0f;
    m_pHandle->setPosition(m_pHandle->getX(), (int)((float)HANDLE_TOP + fRatio * (float)HANDLE_TRAVEL));
}

bool TAVSelectProfileDialog::onMouseButtonDown(int nButton, int nX, int nY)
{
    (void)nButton;
    if (m_pHandle && m_pHandle->pointInsideImage(nX, nY))
        m_bDragging = true;
    return true;
}

bool TAVSelectProfileDialog::onMouseButtonUp(int nButton, int nX, int nY)
{
    (void)nButton;
    (void)nX;
    (void)nY;
    m_bDragging = false;
    return true;
}

bool TAVSelectProfileDialog::onMouseMove(int nX, int nY)
{
    (void)nX;
    if (!m_bDragging)
        return true;
    // A move beyond the bar still counts, and lets the handle go.
    if (nY < DRAG_MIN_Y || nY > DRAG_MAX_Y)
        m_bDragging = false;
    // The reverse of onListChanged: at y 256 the pointer is 70 of 140 pixels along, so a last
    // first row of 8 gives row 4. The pointer's own y counts, not the point where the handle was
    // gripped.
    float fAlong = (float)(nY - HANDLE_TOP) / (float)HANDLE_TRAVEL;
    float fRow = (float)m_nLastFirstRow * fAlong;
    // Adding 0.5 before floor rounds to the nearest row, also just above the top, where fRow is
    // negative. The limits are needed because the move that ends a drag may lie far outside: y 400
    // with a last first row of 8 gives 12, which becomes 8.
    int nRow = (int)floor(0.5 + (double)fRow);
    nRow = nRow < 0 ? 0 : (nRow > m_nLastFirstRow ? m_nLastFirstRow : nRow);
    scrollTo(nRow);
    return true;
}

void TAVSelectProfileDialog::showCreateProfileDialog(ProfileManager* pManager, bool bCanCancel)
{
    TAVCreateProfileDialog* pDialog = new TAVCreateProfileDialog(pManager, this);
    // Cancel has to be ruled out before the push, since onInit looks at m_bCanCancel when it
    // places the buttons.
    if (!bCanCancel)
        pDialog->disableCancel();
    getApp()->pushMode(pDialog);
}

void TAVSelectProfileDialog::showDeleteProfileDialog(char const* psName)
{
    getApp()->pushMode(new TAVDeleteProfileDialog(this, psName));
}

// ---------------------------------------------------------------------------
// TAVCreateProfileDialog

TAVCreateProfileDialog::TAVCreateProfileDialog(ProfileManager* pManager, SelectProfileDialog* pOwnerList)
    : CreateProfileDialog(pManager, pOwnerList)
{
}

TAVCreateProfileDialog::~TAVCreateProfileDialog()
{
}

void TAVCreateProfileDialog::onInit()
{
    KEL_FUNC();
    DialogMode::onInit();
    GameApp* pApp = getApp();
    m_pBackground =
        addBackground(this, m_bCorruptedData ? "popup_create_player_profile_corrupted" : "popup_create_player_profile");
    // The buttons stand a little below the name's field (the field is
    // drawn in the background, around the name's line).
    int const nButtonsY = 338;
    m_pOk = addButton(this, ID_OK, "btn_ok_normal", "btn_ok_pressed", "btn_ok_highlight", "btn_ok_disabled", 266,
                      nButtonsY, 1);
    if (m_bCanCancel) {
        m_pCancelButton = addButton(this, ID_CANCEL, "btn_cancel_normal", "btn_cancel_pressed",
                                    "btn_cancel_highlight", "btn_cancel_normal", 414, nButtonsY, 1);
    } else {
        // Alone, OK moves from x 266 to 344. On the corrupted picture it also goes 30 pixels down,
        // as far as the name field below does (303 to 333).
        m_pOk->setPosition(344, m_bCorruptedData ? nButtonsY + 30 : nButtonsY);
    }
    m_pEdit = KEL::SmartPtr<EditBox>(new EditBox(262, m_bCorruptedData ? 333 : 303, 2, 240, true));
    addInputSprite(m_pEdit);
    m_pEdit->setFont(ROW_STYLE);
    // MAX_NAME_LENGTH holds unless the string table has its own limit, which then replaces it.
    // atoi gives 0 for a text that is not a number.
    m_pEdit->setMaxLength(MAX_NAME_LENGTH);
    m_pEdit->setCallback(this, ID_TEXT_CHANGED, nullptr);
    m_pEdit->setFocus();
    if (pApp->hasString("CPD_MaxNameLength"))
        m_pEdit->setMaxLength(atoi(getString("CPD_MaxNameLength")));
    if (pApp->hasString("SPD_AllowedChars"))
        m_pEdit->setAllowedChars(getString("SPD_AllowedChars"));
    if (pApp->hasString("SPD_ForbiddenChars"))
        m_pEdit->setForbiddenChars(getString("SPD_ForbiddenChars"));
    // Nothing has been typed yet, so the change is reported by hand once to let the handler deal
    // with the empty name. It comes last because the handler uses the field made above.
    onCallback(ID_TEXT_CHANGED, nullptr);
}

void TAVCreateProfileDialog::onActivated()
{
    CreateProfileDialog::onActivated();
    getApp()->playSoundtrack("tavish_chronicles_theme", true);
}

void TAVCreateProfileDialog::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    // The name is read before the base class acts on OK, and trimmed, so that the lookup below
    // uses the name without outer blanks.
    KEL::String sName = m_pEdit ? m_pEdit->getText().trim() : KEL::String();
    CreateProfileDialog::onCallback(nId, pData);
    if (nId != ID_OK || !g_pPM)
        return;
    TAVProfile* pProfile = g_pPM->getProfile(sName);
    // The base call has to have created a profile under this trimmed name; otherwise the assertion
    // fails.
    KEL_ASSERT(pProfile);
    // A new player starts in relaxed play.
    pProfile->m_bTimed = false;
    // Saving comes after the flag is set, so the stored profile already has it.
    g_pPM->save();
}

// ---------------------------------------------------------------------------
// TAVDeleteProfileDialog

TAVDeleteProfileDialog::TAVDeleteProfileDialog(SelectProfileDialog* pOwner, char const* psName)
    : DeleteProfileDialog(pOwner, psName)
{
}

TAVDeleteProfileDialog::~TAVDeleteProfileDialog()
{
}

KEL::SmartPtr<CustomButton> TAVDeleteProfileDialog::getButton(int nId) const
{
    // The button ids serve as array indexes, so ID_CONFIRM and ID_CANCEL must stay 0 and 1.
    return nId >= 0 && nId < 2 ? m_apButtons[nId] : KEL::SmartPtr<CustomButton>();
}

void TAVDeleteProfileDialog::onInit()
{
    KEL_FUNC();
    DialogMode::onInit();
    addBackground(this, "popup_delete_character");
    m_pNameLabel = KEL::SmartPtr<Label>(new Label(m_sName, 0, 0, 1));
    addSprite(m_pNameLabel);
    m_pNameLabel->setFont(ROW_STYLE);
    // The width is known only once the font is set, so the label is made at 0, 0 and moved
    // afterwards. A name 120 pixels wide starts at x 340; a label without a picture counts as 0
    // wide.
    int nWidth = m_pNameLabel->getImage() ? m_pNameLabel->getWidth() : 0;
    m_pNameLabel->setPosition(400 - nWidth / 2, 290);
    m_apButtons[ID_CONFIRM] = addButton(this, ID_CONFIRM, "btn_delete_normal", "btn_delete_pressed",
                                        "btn_delete_highlight", "btn_delete_normal", 323, 355, 1);
    m_apButtons[ID_CANCEL] = addButton(this, ID_CANCEL, "btn_cancel_normal", "btn_cancel_pressed",
                                       "btn_cancel_highlight", "btn_cancel_normal", 412, 321, 1);
}

// ---------------------------------------------------------------------------
// TAVMainMenuProfileManager

TAVMainMenuProfileManager::TAVMainMenuProfileManager(ProfileManager* pManager) : MainMenuProfileManager(pManager)
{
}

TAVMainMenuProfileManager::~TAVMainMenuProfileManager()
{
}

CreateProfileDialog* TAVMainMenuProfileManager::createCreateProfileDialog()
{
    // There is no list to report to when the dialog is opened this way, so the owner is null.
    return new TAVCreateProfileDialog(getProfileManager(), nullptr);
}

SelectProfileDialog* TAVMainMenuProfileManager::createSelectProfileDialog()
{
    return new TAVSelectProfileDialog(getProfileManager(), 0);
}
