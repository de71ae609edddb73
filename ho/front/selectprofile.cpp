/*
 * Lets the player pick, create and delete profiles in a list dialog with two smaller dialogs
 * pushed over it. The list keeps its selection as a normalised name in m_sSelProfile, and
 * refreshList() works out the index, the scroll range and the row texts from it. The create and
 * delete dialogs change the profiles and that selection, and the list's onActivated() redraws the
 * rows. Creating and deleting do not save; Select and Cancel in the list settle the current player
 * and save the profiles.
 */
#include "ho/front/selectprofile.h"

#include "engine/app/gameapp.h"
#include "engine/gfx/color.h"
#include "engine/gfx/image.h"
#include "engine/sound/audiodriver.h"
#include "engine/ui/label.h"
#include "engine/ui/theme.h"
#include "engine/ui/uitable.h"
#include "ho/front/profilemanager.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/random.h"

#include <stdlib.h>

namespace {

int const ALIGN_BOTH = 36;
int const ALIGN_ACROSS = 4;
int const ALIGN_TOP_LEFT = 9;
int const ALIGN_RIGHT_EDGE = 2;

// MainMenuProfileManager reads the same key in updateCurrentPlayer(), so the two texts have to
// stay equal.
char const* const CURRENT_PLAYER_KEY = "CurrentPlayerName";

// Also false without a theme, so callers skip the optional style instead of failing.
bool themeHasButtonStyle(char const* psName)
{
    KEL::SmartPtr<Theme> pTheme = GameApp::getInstance()->getTheme();
    return pTheme && pTheme->hasButtonStyle(psName);
}

bool themeHasFrameStyle(char const* psName)
{
    KEL::SmartPtr<Theme> pTheme = GameApp::getInstance()->getTheme();
    return pTheme && pTheme->hasFrameStyle(psName);
}

// The theme's long separator, centred on a row of its own.
void addSeparator(DialogMode* pDialog)
{
    KEL::SmartPtr<Theme> pTheme = GameApp::getInstance()->getTheme();
    if (pTheme)
        pDialog->addImage(pTheme->getLongSeparator(), ALIGN_BOTH);
}

// A title row item in the theme's dialog-title font.
void addTitle(DialogMode* pDialog, char const* psKey)
{
    KEL::SmartPtr<Label> pTitle = pDialog->addItem(pDialog->getString(psKey), ALIGN_BOTH);
    if (pTitle)
        pTitle->setFont("Theme::DialogTitle");
}

// A button reporting to the dialog, added as an input sprite.
template <class B>
KEL::SmartPtr<B> addButton(DialogMode* pDialog, B* pNew)
{
    KEL::SmartPtr<B> pButton(pNew);
    pDialog->addInputSprite(pButton);
    pButton->setCallbackTarget(pDialog);
    return pButton;
}

// Bytes above 127 count as neither, so a name made solely of them, or one like "--", gives false.
bool hasAsciiLetterOrDigit(KEL::String const& sText)
{
    for (int i = 0; i < sText.getLength(); ++i) {
        unsigned char c = (unsigned char)sText[i];
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            return true;
    }
    return false;
}

// The names compared are normalised, so the order does not depend on upper or lower case.
bool lessThan(KEL::String a, KEL::String b, void*)
{
    return a < b;
}

} // namespace

// ---------------------------------------------------------------------------
// CleanupTempImages

CleanupTempImages::CleanupTempImages()
{
    // Remembers what the cache held at the start; the destructor drops whatever was added to it
    // since. An object of this type thus brackets the building of a dialog.
    m_lBefore = GameApp::getInstance()->getCachedImageNames();
}

CleanupTempImages::~CleanupTempImages()
{
    GameApp::getInstance()->removeCachedImagesExcept(m_lBefore);
}

// ---------------------------------------------------------------------------
// SelectProfileDialog

SelectProfileDialog::SelectProfileDialog(ProfileManager* pManager, int nFlags)
    : DialogMode(true), m_pManager(pManager), m_nVisibleRows(5), m_nLastFirstRow(0), m_nFirstRow(0), m_nSelIndex(-1),
      m_bScrollToSelection(true), m_nFlags(nFlags), m_nLastRowClick(0)
{
    KEL_FUNC();
    // Compared with normalised names later, so the setting has to hold one. An empty setting makes
    // the first refreshList() ask for a new profile.
    m_sSelProfile = getApp()->getConfig(CURRENT_PLAYER_KEY);
}

SelectProfileDialog::~SelectProfileDialog()
{
}

// m_nSelIndex and m_nFirstRow are positions in this list, sorted or not. Code that turns a row
// into a name has to take it from here, not from the manager's own order.
KEL::List<KEL::String> SelectProfileDialog::getNames()
{
    KEL::List<KEL::String> lNames = m_pManager->getProfileNames();
    if (m_nFlags & FLAG_SORTED)
        lNames.customSort(&lessThan, nullptr);
    return lNames;
}

void SelectProfileDialog::setSelectedProfile(KEL::String sName)
{
    // Normalised because refreshList() looks for it among normalised names. The rows change at the
    // next refresh, not here.
    m_sSelProfile = ProfileManager::normalizeName(sName);
    m_bScrollToSelection = true;
}

bool SelectProfileDialog::isNewNameValid(KEL::String sName)
{
    KEL::String sKey = ProfileManager::normalizeName(sName);
    // Keeps createProfile() from meeting a name it would assert on. With "anna" present, " ANNA "
    // is refused, and so are a blank name and "--".
    return sKey.getLength() > 0 && !m_pManager->hasProfile(sKey) && hasAsciiLetterOrDigit(sKey);
}

void SelectProfileDialog::refreshList()
{
    KEL_FUNC();
    for (int i = 0; i < m_lRows.getLength(); ++i)
        m_lRows.getAt(i)->setVisible(false);
    KEL::List<KEL::String> lNames = getNames();
    // The selection must be empty or name an existing profile. Empty, as after the last profile
    // was deleted, opens a create dialog without Cancel and leaves the rows hidden; a name that is
    // not in the list is a failed assertion.
    m_nSelIndex = lNames.indexOf(m_sSelProfile);
    if (m_nSelIndex < 0) {
        if (m_sSelProfile.getLength() == 0) {
            showCreateProfileDialog(m_pManager, false);
            return;
        }
        KEL_ASSERT(false);
    }
    int nCount = lNames.getLength();
    // The highest first row that still fills the view: 8 names in 5 rows give 3, and 3 names give
    // 0. The position is then clamped to it, since a deletion may have shortened the list.
    m_nLastFirstRow = nCount - m_nVisibleRows > 0 ? nCount - m_nVisibleRows : 0;
    m_nFirstRow = m_nFirstRow < 0 ? 0 : m_nFirstRow;
    m_nFirstRow = m_nFirstRow > m_nLastFirstRow ? m_nLastFirstRow : m_nFirstRow;
    // Done once per request, so later scrolling is not pulled back to the selection. The selected
    // name goes to the top row where possible: with 8 names, index 2 gives first row 2, but index
    // 6 gives 3 and appears in the fourth row.
    if (m_bScrollToSelection) {
        m_bScrollToSelection = false;
        m_nFirstRow = m_nSelIndex > m_nLastFirstRow ? m_nLastFirstRow : m_nSelIndex;
        onListChanged();
    }
    if (m_pUp)
        m_pUp->setEnabled(m_nFirstRow > 0);
    if (m_pDown)
        m_pDown->setEnabled(m_nFirstRow < m_nLastFirstRow);
    // Rows past the last name stay hidden from the loop above. The list yields keys, so the record
    // is looked up for the name as the player typed it.
    for (int i = 0; i < m_nVisibleRows && i < m_lRows.getLength() && m_nFirstRow + i < nCount; ++i) {
        KEL::SmartPtr<ToggleButton> pRow = m_lRows.getAt(i);
        pRow->setText(m_pManager->getProfile(lNames.getAt(m_nFirstRow + i))->m_sName);
        pRow->setVisible(true);
        pRow->setChecked(m_nFirstRow + i == m_nSelIndex);
    }
}

void SelectProfileDialog::scrollTo(int nFirstRow)
{
    m_nFirstRow = nFirstRow < 0 ? 0 : (nFirstRow > m_nLastFirstRow ? m_nLastFirstRow : nFirstRow);
    refreshList();
    onListChanged();
}

void SelectProfileDialog::scrollBy(int nRows)
{
    scrollTo(m_nFirstRow + nRows);
}

void SelectProfileDialog::onActivated()
{
    KEL_FUNC();
    DialogMode::onActivated();
    refreshList();
    onListChanged();
}

void SelectProfileDialog::onEnd()
{
    // Whoever ends the dialog must leave a selection that names an existing profile; ID_SELECT
    // checks this before endMode().
    KEL_ASSERT(m_pManager->hasProfile(m_sSelProfile));
}

bool SelectProfileDialog::onMouseButtonDown(int nButton, int nX, int nY)
{
    (void)nX;
    (void)nY;
    // Buttons 8 and 16 take the same path as the two scroll buttons.
    if (nButton == 8) {
        onCallback(ID_UP, nullptr);
        return true;
    }
    if (nButton == 16) {
        onCallback(ID_DOWN, nullptr);
        return true;
    }
    return false;
}

// A hook for derived dialogs. One activation may call it twice, from refreshList() and from
// onActivated(), so an override has to bear repeated calls.
void SelectProfileDialog::onListChanged()
{
}

void SelectProfileDialog::showCreateProfileDialog(ProfileManager* pManager, bool bCanCancel)
{
    CreateProfileDialog* pDialog = new CreateProfileDialog(pManager, this);
    // Must happen before the dialog's onInit(), which lays out the buttons by this setting.
    if (!bCanCancel)
        pDialog->disableCancel();
    getApp()->pushMode(pDialog);
}

void SelectProfileDialog::showDeleteProfileDialog(char const* psName)
{
    getApp()->pushMode(new DeleteProfileDialog(this, psName));
}

void SelectProfileDialog::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    (void)pData;
    GameApp* pApp = getApp();
    switch (nId) {
    case ID_SELECT:
        KEL_ASSERT(m_sSelProfile != "");
        pApp->setConfig(CURRENT_PLAYER_KEY, m_sSelProfile);
        KEL_ASSERT(m_pManager->hasProfile(m_sSelProfile));
        m_pManager->save();
        pApp->saveConfig();
        endMode();
        return;
    case ID_CANCEL: {
        // Cancel does not bring back deleted profiles; it keeps the current player if that one
        // still exists. Otherwise the selection takes over, or failing that the first profile.
        // With "anna" current and "ben" beside her, deleting "anna" moves the selection to "ben",
        // and Cancel then stores "ben".
        if (!m_pManager->hasProfile(pApp->getConfig(CURRENT_PLAYER_KEY))) {
            if (!m_pManager->hasProfile(m_sSelProfile)) {
                KEL::List<KEL::String> lProfiles = m_pManager->getProfileNames();
                KEL_ASSERT(!lProfiles.isEmpty());
                m_sSelProfile = lProfiles.getAt(0);
            }
            KEL_ASSERT(m_pManager->hasProfile(m_sSelProfile));
            pApp->setConfig(CURRENT_PLAYER_KEY, m_sSelProfile);
        }
        m_pManager->save();
        pApp->saveConfig();
        endMode();
        return;
    }
    case ID_CREATE_NEW:
        showCreateProfileDialog(m_pManager, true);
        return;
    case ID_UP:
        scrollBy(-1);
        return;
    case ID_DOWN:
        scrollBy(1);
        return;
    case ID_DELETE:
        // This name is for display; the deletion itself goes by m_sSelProfile.
        showDeleteProfileDialog(m_pManager->getProfile(m_sSelProfile)->m_sName);
        return;
    case ID_DELETE_CONFIRMED: {
        m_pManager->deleteProfile(m_sSelProfile);
        KEL::List<KEL::String> lNames = getNames();
        int nCount = lNames.getLength();
        // The selection keeps its place, so the next name moves into it. Of 4 names, deleting
        // index 1 leaves index 1 selected, and deleting index 3 selects index 2. Deleting the sole
        // name gives -1 and an empty selection, for which refreshList() opens the create dialog.
        int nIndex = m_nSelIndex < 0 ? 0 : m_nSelIndex;
        m_nSelIndex = nIndex < nCount - 1 ? nIndex : nCount - 1;
        m_sSelProfile = m_nSelIndex >= 0 ? lNames.getAt(m_nSelIndex) : KEL::String();
        return;
    }
    default:
        break;
    }
    if (nId >= ID_ROW) {
        int nRow = -1;
        for (int i = 0; i < m_lRows.getLength(); ++i)
            if (m_lRows.getAt(i)->getCallbackId() == nId)
                nRow = i;
        int nBefore = m_nSelIndex;
        KEL::List<KEL::String> lNames = getNames();
        // A row below the last name changes nothing. Otherwise the rows act as a group with one
        // checked.
        if (nRow >= 0 && m_nFirstRow + nRow < lNames.getLength()) {
            for (int i = 0; i < m_lRows.getLength(); ++i)
                m_lRows.getAt(i)->setChecked(i == nRow);
            m_nSelIndex = m_nFirstRow + nRow;
            m_sSelProfile = lNames.getAt(m_nSelIndex);
        }
        uint32_t nNow = pApp->getTicks();
        // A second press on the row already selected counts as Select if it comes soon enough; a
        // press that moves the selection does not. The unsigned difference survives a wrap of the
        // tick counter: from 0xFFFFFFF0 to 0x10 is 32.
        bool bDouble = m_nSelIndex == nBefore && nNow - m_nLastRowClick < (uint32_t)DOUBLE_CLICK_MS;
        m_nLastRowClick = nNow;
        if (bDouble)
            onCallback(ID_SELECT, nullptr);
    }
}

void SelectProfileDialog::onInit()
{
    KEL_FUNC();
    // Declared before the other locals, so it is destroyed after they have released their images.
    CleanupTempImages guard;
    DialogMode::onInit();
    KEL::SmartPtr<Table> pTable = getTable();
    pTable->newRow();
    addTitle(this, "SPD_SelectProfile");

    KEL::SmartPtr<Table> pOuter(new Table(this));
    KEL::SmartPtr<Table> pList(new Table(this));
    if (getApp()->hasString("SPD_ProfileNameSpacing"))
        pList->setRowSpacing(atoi(getString("SPD_ProfileNameSpacing")));
    if (themeHasFrameStyle("ListboxFrame"))
        pList->setFrameStyle("ListboxFrame");
    // One turn more than there are rows: turn 0 makes the create button, and turns 1 to 5 make
    // rows 0 to 4 of m_lRows.
    for (int i = 0; i <= m_nVisibleRows; ++i) {
        pList->newRow();
        if (i == 0) {
            KEL::SmartPtr<Button> pNew = addButton(this, new Button(getString("SPD_CreateNew"), ID_CREATE_NEW));
            if (getApp()->hasString("SPD_CreateNew_BtnStyle") && themeHasButtonStyle(getString("SPD_CreateNew_BtnStyle")))
                pNew->setStyle(getString("SPD_CreateNew_BtnStyle"));
            pList->addObject(pNew, ALIGN_BOTH);
        } else {
            // The text is a filler until refreshList() sets the name. onCallback() finds the row
            // again by this id, so the ids must differ and not fall below ID_ROW.
            KEL::SmartPtr<ToggleButton> pRow = addButton(this, new ToggleButton("Foo", ID_CREATE_NEW + i));
            if (themeHasButtonStyle("ListboxItem"))
                pRow->setStyle("ListboxItem");
            m_lRows.addTail(pRow);
            pList->addObject(pRow, ALIGN_BOTH);
        }
    }
    pOuter->newRow();
    pOuter->addObject(pList, ALIGN_BOTH);
    pOuter->newCell(1);
    KEL::SmartPtr<Table> pScroll(new Table(this));
    pScroll->setResizeFlags(0);
    pScroll->newRow();
    m_pUp = addButton(this, new Button(getString("SPD_Up"), ID_UP));
    if (themeHasButtonStyle("ListboxScrollBtnUp"))
        m_pUp->setStyle("ListboxScrollBtnUp");
    else if (themeHasButtonStyle("ListboxScrollBtn"))
        m_pUp->setStyle("ListboxScrollBtn");
    pScroll->addObject(m_pUp, ALIGN_RIGHT_EDGE);
    pScroll->newRow();
    m_pDown = addButton(this, new Button(getString("SPD_Down"), ID_DOWN));
    if (themeHasButtonStyle("ListboxScrollBtnDown"))
        m_pDown->setStyle("ListboxScrollBtnDown");
    else if (themeHasButtonStyle("ListboxScrollBtn"))
        m_pDown->setStyle("ListboxScrollBtn");
    pScroll->addObject(m_pDown, ALIGN_RIGHT_EDGE);
    pOuter->addObject(pScroll, ALIGN_BOTH);
    pOuter->setCellFlags(1);
    pTable->newRow();
    pTable->addObject(pOuter, ALIGN_BOTH);

    KEL::SmartPtr<Table> pButtons(new Table(this));
    pButtons->newRow();
    pButtons->addObject(addButton(this, new Button(getString("SPD_Select"), ID_SELECT)), ALIGN_TOP_LEFT);
    pButtons->newCell(1);
    pButtons->addObject(addButton(this, new Button(getString("SPD_Delete"), ID_DELETE)), ALIGN_TOP_LEFT);
    pButtons->newCell(1);
    pButtons->addObject(addButton(this, new Button(getString("SPD_Cancel"), ID_CANCEL)), ALIGN_TOP_LEFT);
    pTable->newRow();
    pTable->addObject(pButtons, ALIGN_BOTH);
}

// ---------------------------------------------------------------------------
// CreateProfileDialog

CreateProfileDialog::CreateProfileDialog(ProfileManager* pManager, SelectProfileDialog* pOwnerList)
    : DialogMode(true), m_bCanCancel(true), m_bCorruptedData(false), m_pOwnerList(pOwnerList), m_pManager(pManager)
{
}

CreateProfileDialog::~CreateProfileDialog()
{
}

void CreateProfileDialog::onActivated()
{
    DialogMode::onActivated();
    getApp()->setCursorVisible(true);
}

bool CreateProfileDialog::onKeyDown(int nKey, int nModifiers)
{
    (void)nModifiers;
    if (nKey == 13 || nKey == 271) {
        // ID_OK does not check the name itself, so the state of the button has to be asked here.
        // The key is consumed even when OK is disabled.
        if (m_pOk && m_pOk->isEnabled())
            onCallback(ID_OK, nullptr);
        return true;
    }
    if (nKey == 27) {
        onCallback(ID_CANCEL, nullptr);
        return true;
    }
    return false;
}

bool CreateProfileDialog::onMouseButtonDown(int nButton, int nX, int nY)
{
    // A click anywhere gives the edit box its focus back, with the caret where it was, before the
    // click is handled as usual.
    if (m_pEdit && m_pEdit->isEnabled() && !m_pEdit->hasFocus()) {
        int nCaret = m_pEdit->getCaretPos();
        m_pEdit->setFocus();
        m_pEdit->setCaretPos(nCaret);
    }
    return DialogMode::onMouseButtonDown(nButton, nX, nY);
}

void CreateProfileDialog::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    (void)pData;
    if (nId == ID_OK) {
        // Trimmed, but with its case kept. The profile has to exist before the list selects it,
        // since refreshList() asserts on an unknown name.
        KEL::String sName = m_pEdit->getText().trim();
        m_pManager->createProfile(sName);
        if (m_pOwnerList)
            m_pOwnerList->setSelectedProfile(sName);
        endMode();
    } else if (nId == ID_CANCEL) {
        // Escape arrives here even when there is no Cancel button, so the flag is tested again.
        if (m_bCanCancel)
            endMode();
    } else if (nId == ID_TEXT_CHANGED) {
        KEL::String sName = m_pEdit->getText().trim();
        // Without an owner list, as when the main menu asks for a first player, a name that is not
        // blank is enough.
        bool bValid = m_pOwnerList ? m_pOwnerList->isNewNameValid(sName) : sName.getLength() > 0;
        m_pOk->setEnabled(bValid);
        if (!m_lKeySounds.isEmpty()) {
            KEL::Random random;
            KEL::SmartPtr<Sample> pSound = m_lKeySounds.getAt(random.getInt(0, m_lKeySounds.getLength() - 1));
            if (getApp()->getAudioDriver())
                getApp()->playSample(pSound, false, -1);
        }
    }
}

void CreateProfileDialog::onInit()
{
    KEL_FUNC();
    CleanupTempImages guard;
    DialogMode::onInit();
    GameApp* pApp = getApp();

    // Words that name no sample are left out.
    if (pApp->hasString("CPD_KeySounds")) {
        KEL::List<KEL::String> lWords = KEL::String(getString("CPD_KeySounds")).split(nullptr);
        for (int i = 0; i < lWords.getLength(); ++i) {
            KEL::SmartPtr<Sample> pSample = getSample(lWords.getAt(i));
            if (pSample)
                m_lKeySounds.addTail(pSample);
        }
    }

    KEL::SmartPtr<Table> pTable = getTable();
    pTable->newRow();
    pTable->newCell(2);
    addTitle(this, "CPD_CreateProfile");
    pTable->newRow();
    pTable->newCell(2);
    KEL::SmartPtr<Label> pPrompt = addText(getString("CPD_EnterYourName"), ALIGN_ACROSS);
    if (pPrompt)
        pPrompt->setTextAlign(ALIGN_ACROSS);

    m_pEdit = KEL::SmartPtr<EditBox>(new EditBox(0, 0, 10, 200, true));
    addInputSprite(m_pEdit);
    m_pEdit->setMaxLength(MAX_NAME_LENGTH);
    m_pEdit->setTextColor(Color(255, 255, 255, 255));
    m_pEdit->setCallback(this, ID_TEXT_CHANGED, nullptr);
    m_pEdit->setFocus();
    if (pApp->hasString("CPD_MaxNameLength"))
        m_pEdit->setMaxLength(atoi(getString("CPD_MaxNameLength")));
    if (pApp->hasString("SPD_AllowedChars"))
        m_pEdit->setAllowedChars(getString("SPD_AllowedChars"));
    if (pApp->hasString("SPD_ForbiddenChars"))
        m_pEdit->setForbiddenChars(getString("SPD_ForbiddenChars"));
    if (pApp->hasString("SPD_EditBoxStyle")) {
        KEL::List<KEL::String> lWords = KEL::String(getString("SPD_EditBoxStyle")).split(nullptr);
        int nInsX = 0, nInsY = 0;
        // The first three words have to be there. The two insets count only when at least six
        // words are given; with five they stay 0.
        if (lWords.getLength() >= 6) {
            nInsX = atoi(lWords.getAt(3));
            nInsY = atoi(lWords.getAt(4));
        }
        m_pEdit->setFrameBackground(atoi(lWords.getAt(0)), atoi(lWords.getAt(1)), lWords.getAt(2), nInsX, nInsY);
    } else {
        // The height leaves 5 pixels above and below the text: a font of 16 gives an image of 26
        // with the text starting at 5.
        int nHeight = m_pEdit->getFont() ? m_pEdit->getFont()->getHeight() : 0;
        ImagePtr pBack = createImage(200, nHeight + 10, false);
        pBack->setInsPoint(0, 5);
        pBack->setSurfaceAlpha(128);
        m_pEdit->setBackground(pBack);
    }
    pTable->newRow();
    pTable->newCell(2);
    pTable->addObject(m_pEdit, ALIGN_BOTH);
    pTable->newRow();
    pTable->newCell(2);
    addSeparator(this);

    pTable->newRow();
    // The dialog has two columns, which the rows above span. Without Cancel, OK spans both as
    // well.
    pTable->newCell(m_bCanCancel ? 1 : 2);
    m_pOk = addButton(this, new Button(getString("CPD_OK"), ID_OK));
    pTable->addObject(m_pOk, ALIGN_BOTH);
    if (m_bCanCancel) {
        pTable->newCell(1);
        pTable->addObject(addButton(this, new Button(getString("CPD_Cancel"), ID_CANCEL)), ALIGN_BOTH);
    }
    // Sent by hand to set the state of OK for the text the box starts with. It must stay last,
    // because the handler uses m_pEdit and m_pOk without testing them.
    onCallback(ID_TEXT_CHANGED, nullptr);
}

// ---------------------------------------------------------------------------
// DeleteProfileDialog

DeleteProfileDialog::DeleteProfileDialog(SelectProfileDialog* pOwner, char const* psName)
    : DialogMode(true), m_sName(psName), m_pOwner(pOwner)
{
}

DeleteProfileDialog::~DeleteProfileDialog()
{
}

bool DeleteProfileDialog::onKeyDown(int nKey, int nModifiers)
{
    (void)nModifiers;
    // Escape cancels; no key confirms the deletion here.
    if (nKey == 27) {
        onCallback(ID_CANCEL, nullptr);
        return true;
    }
    return false;
}

void DeleteProfileDialog::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    (void)pData;
    if (nId == ID_CONFIRM) {
        // The owner deletes and moves its selection first, so when it becomes active again its
        // list is already without the profile. The owner must not be null and has to outlive this
        // dialog.
        m_pOwner->onCallback(SelectProfileDialog::ID_DELETE_CONFIRMED, nullptr);
        endMode();
    } else if (nId == ID_CANCEL) {
        endMode();
    }
}

void DeleteProfileDialog::onInit()
{
    KEL_FUNC();
    CleanupTempImages guard;
    DialogMode::onInit();
    KEL::SmartPtr<Table> pTable = getTable();
    pTable->newRow();
    addTitle(this, "SPD_DeleteProfile");
    pTable->newRow();
    addSeparator(this);
    pTable->newRow();
    addItem(getString("SPD_ConfirmDelete"), ALIGN_BOTH);
    pTable->newRow();
    KEL::SmartPtr<Label> pName = addText(m_sName, ALIGN_BOTH);
    if (pName) {
        pName->setTextColor(Color(255, 0, 0, 255));
        pName->setTextAlign(ALIGN_BOTH);
    }
    pTable->newRow();
    addSeparator(this);
    KEL::SmartPtr<Table> pButtons(new Table(this));
    pButtons->newRow();
    pButtons->addObject(addButton(this, new Button(getString("SPD_BtnConfirmDelete"), ID_CONFIRM)), ALIGN_TOP_LEFT);
    pButtons->newCell(1);
    pButtons->addObject(addButton(this, new Button(getString("SPD_BtnCancelDelete"), ID_CANCEL)), ALIGN_TOP_LEFT);
    pTable->newRow();
    pTable->addObject(pButtons, ALIGN_BOTH);
}
