/*
 * Builds the picture versions of the pause menu and the quit question. Both onInit methods take
 * the same path: addBackground places the picture and returns its position, and addButton hangs
 * the image buttons at fixed offsets from that point. Each button carries the id under which the
 * callbacks and getButton know it.
 */
#include "game/story/tavingamemenu.h"

#include "engine/anim/sccolor.h"
#include "engine/app/gameapp.h"
#include "engine/gfx/image.h"
#include "engine/gfx/sprite.h"
#include "kel/callstack.h"

namespace {

int const ALIGN_CENTRE = 36;
// The play area of a case screen starts right of the left panel.
int const PANEL_WIDTH = 140;

// The background picture centred at the point; its position as placed.
Point addBackground(GameMode* pMode, char const* psImage, int nX, int nY)
{
    ImagePtr pImage = pMode->getImage(psImage);
    pImage->setInsPoint(ALIGN_CENTRE);
    SpritePtr pSprite(new Sprite(pImage, nX, nY, 0));
    pMode->addSprite(pSprite);
    return pSprite->getPosition();
}

// An image button "btn_<name>_..." at z 1, its centre at (x, y).
KEL::SmartPtr<CustomButton> addButton(GameMode* pMode, char const* psName, char const* psDisabled, int nId, int nX,
                                      int nY)
{
    // The caller passes the whole disabled suffix: "_normal" makes a disabled button look like an
    // enabled one, "_grey" gives it a picture of its own.
    KEL::String sBase = KEL::String("btn_") + psName;
    KEL::SmartPtr<CustomButton> pButton(new CustomButton(nId, sBase + "_normal", sBase + "_pressed",
                                                         sBase + "_highlight", sBase + psDisabled));
    pButton->setZOrder(1);
    pMode->addInputSprite(pButton);
    // Turns the centre into the top left corner: a 200 x 40 button centred at (480, 320) goes to
    // (380, 300).
    pButton->setPosition(nX - pButton->getWidth() / 2, nY - pButton->getHeight() / 2);
    return pButton;
}

} // namespace

// ---- TAVInGameMenu

TAVInGameMenu::TAVInGameMenu(GameMode* pOwner, char const* psText, int nFlags)
    : InGameMenu(pOwner, psText, nFlags), m_bDimScene((nFlags & IGM_DIM_SCENE) != 0)
{
}

TAVInGameMenu::~TAVInGameMenu() {}

KEL::SmartPtr<CustomButton> TAVInGameMenu::getButton(int nId) const
{
    switch (nId) {
    case IGM_ID_CONTINUE:
        return m_pContinueButton;
    case IGM_ID_OPTIONS:
        return m_pOptionsButton;
    case IGM_ID_QUIT:
        return m_pSaveAndExitButton;
    default:
        return KEL::SmartPtr<CustomButton>();
    }
}

void TAVInGameMenu::setSaveAndExitEnabled(bool bEnabled)
{
    // Before onInit there is no button, and the call is dropped rather than remembered.
    if (m_pSaveAndExitButton)
        m_pSaveAndExitButton->setEnabled(bEnabled);
}

void TAVInGameMenu::onInit()
{
    KEL_FUNC();
    // Not the base's build: no texts, no dim overlay of the dialog.
    if (m_bDimScene) {
        // A black 700 x 600 block from x = 140, fading to half dark.
        m_pDimStrip = SpritePtr(new Sprite(createImage(10, 10, false), PANEL_WIDTH, 0, -1));
        // At z -1 the strip lies under the menu's background (0) and buttons (1).
        addSprite(m_pDimStrip);
        m_pDimStrip->setScale(70.0f, 60.0f);
        m_pDimStrip->addController(new SCLinearFade(0.0f, 0.5f, 0.5f, true));
    }
    getTable()->setFramed(false);
    Point centre = addBackground(this, "popup_menu", 480, getApp()->getScreenHeight() / 2);
    int nX = (int)centre.x, nY = (int)centre.y;
    // The rows are 50 apart: with the centre at y 300, Continue sits at 270, Options at 320 and
    // Save and exit at 370.
    m_pOptionsButton = addButton(this, "options", "_normal", IGM_ID_OPTIONS, nX, nY + 20);
    m_pSaveAndExitButton = addButton(this, "save_and_exit", "_grey", IGM_ID_QUIT, nX, nY + 70);
    m_pContinueButton = addButton(this, "continue", "_normal", IGM_ID_CONTINUE, nX, nY - 30);
}

// ---- TAVExitConfirmMode

TAVExitConfirmMode::TAVExitConfirmMode() : ExitConfirmMode(5) {}

TAVExitConfirmMode::~TAVExitConfirmMode() {}

KEL::SmartPtr<CustomButton> TAVExitConfirmMode::getButton(int nId) const
{
    // The id is also the array index, so any other value must be turned away before the lookup.
    return nId == ECD_YES || nId == ECD_NO ? m_apButtons[nId] : KEL::SmartPtr<CustomButton>();
}

void TAVExitConfirmMode::onInit()
{
    KEL_FUNC();
    addDimOverlay(0.5f);
    getTable()->setFramed(false);
    GameApp* pApp = getApp();
    Point centre = addBackground(this, "popup_quit", pApp->getScreenWidth() / 2, pApp->getScreenHeight() / 2);
    int nX = (int)centre.x, nY = (int)centre.y;
    // Side by side, 120 apart: around (400, 300) yes is centred at (340, 350) and no at (460,
    // 350).
    m_apButtons[ECD_YES] = addButton(this, "yes", "_normal", ECD_YES, nX - 60, nY + 50);
    m_apButtons[ECD_NO] = addButton(this, "no", "_normal", ECD_NO, nX + 60, nY + 50);
}
