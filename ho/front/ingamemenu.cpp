/*
 * Builds a column of buttons chosen by the option flags and turns their presses into calls on the
 * owner. The buttons report to the menu itself, whose onCallback() decides whether to close first
 * and whether to pass the id on. Escape takes a shorter way and just closes.
 */
#include "ho/front/ingamemenu.h"

#include "engine/app/gameapp.h"
#include "kel/callstack.h"

namespace {

// Centred both ways, in a table cell and in a label.
int const ALIGN_CENTRE = 36;

} // namespace

InGameMenu::InGameMenu(GameMode* pOwner, char const* psText, int nFlags)
    : DialogMode(true), m_pOwner(pOwner), m_nOptionFlags(nFlags), m_sText(psText ? psText : "")
{
    KEL_FUNC();
}

InGameMenu::~InGameMenu()
{
    KEL_FUNC();
}

void InGameMenu::onInit()
{
    KEL_FUNC();
    DialogMode::onInit();
    KEL::SmartPtr<Table> pTable = getTable();

    pTable->newRow();
    KEL::SmartPtr<Label> pTitle = addItem("IGM_Title", ALIGN_CENTRE);
    if (pTitle)
        pTitle->setFont("Theme::DialogTitle");

    if (m_sText.getLength() > 0) {
        pTable->newRow();
        KEL::SmartPtr<Label> pText = addText(m_sText, ALIGN_CENTRE);
        pText->setTextAlign(ALIGN_CENTRE);
    }

    // The order here is the order on screen. IGM_RESTART adds a button while the IGM_NO_ flags
    // remove one: flags 0 give Options, Instructions, Quit, Continue, and flags 5 (4 + 1) give
    // Restart, Instructions, Quit, Continue.
    struct {
        char const* psKey;
        int nId;
        bool bShown;
    } const buttons[] = {
        {"IGM_Restart", IGM_ID_RESTART, (m_nOptionFlags & IGM_RESTART) != 0},
        {"IGM_Options", IGM_ID_OPTIONS, (m_nOptionFlags & IGM_NO_OPTIONS) == 0},
        {"IGM_Instructions", IGM_ID_INSTRUCTIONS, (m_nOptionFlags & IGM_NO_INSTRUCTIONS) == 0},
        {"IGM_Quit", IGM_ID_QUIT, true},
        {"IGM_Continue", IGM_ID_CONTINUE, true},
    };
    for (auto const& b : buttons) {
        if (!b.bShown)
            continue;
        KEL::SmartPtr<Button> pButton(new Button(b.psKey, b.nId));
        addInputSprite(pButton);
        pButton->setCallbackTarget(this);
        pTable->newRow();
        pTable->addObject(pButton, ALIGN_CENTRE);
    }
}

void InGameMenu::onActivated()
{
    KEL_FUNC();
    DialogMode::onActivated();
    getApp()->setCursorVisible(true);
}

void InGameMenu::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    (void)pData;
    switch (nId) {
    // These leave the menu open. No button made here sends the two EXTRA ids, but they are
    // forwarded alike.
    case IGM_ID_OPTIONS:
    case IGM_ID_INSTRUCTIONS:
    case IGM_ID_EXTRA1:
    case IGM_ID_EXTRA2:
        if (m_pOwner)
            m_pOwner->onCallback(nId, nullptr);
        break;
    case IGM_ID_RESTART:
    case IGM_ID_QUIT: {
        // The owner hears of it after the menu has ended, so it may end or
        // replace itself at once.
        GameMode* pOwner = m_pOwner;
        // The local copy of m_pOwner lets the call below do without any member once the menu has
        // ended.
        endMode();
        if (pOwner)
            pOwner->onCallback(nId, nullptr);
        break;
    }
    case IGM_ID_CONTINUE:
        endMode();
        break;
    default:
        break;
    }
}

bool InGameMenu::onKeyUp(int nKey, int nModifiers)
{
    KEL_FUNC();
    (void)nModifiers;
    if (nKey == 27) {
        endMode();
        return true;
    }
    return false;
}
