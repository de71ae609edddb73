/*
 * Fills a picture the size of the screen at init, lays a centred label over it and lets the mouse
 * and key handlers end the mode under one shared condition.
 */
#include "game/menus/standinscreen.h"

#include "engine/app/gameapp.h"
#include "engine/gfx/color.h"
#include "engine/gfx/image.h"
#include "engine/gfx/sprite.h"
#include "engine/ui/label.h"
#include "kel/callstack.h"

StandInScreen::StandInScreen(char const* psName) : m_sName(psName) {}

StandInScreen::~StandInScreen() {}

void StandInScreen::onInit()
{
    KEL_FUNC();
    GameApp* pApp = getApp();
    ImagePtr pGround = createImage(pApp->getScreenWidth(), pApp->getScreenHeight(), false);
    pGround->fill(Color(30, 30, 40, 255));
    addSprite(SpritePtr(new Sprite(pGround, 0, 0, 0)));
    // The box starts half of its 400 left of the middle: at x 200 on a screen 800 wide.
    KEL::SmartPtr<Label> pName(new Label(m_sName, pApp->getScreenWidth() / 2 - 200, pApp->getScreenHeight() / 2, 1, 400, true));
    pName->setTextAlign(36);
    addSprite(pName);
}

void StandInScreen::onActivated()
{
    getApp()->setCursorVisible(true);
}

bool StandInScreen::onMouseButtonUp(int nButton, int nX, int nY)
{
    (void)nButton;
    (void)nX;
    (void)nY;
    // With another mode on top the release still returns true but ends nothing here.
    if (getApp()->getTopMode() == this)
        endMode();
    return true;
}

bool StandInScreen::onKeyDown(int nKey, int nModifiers)
{
    (void)nKey;
    (void)nModifiers;
    if (getApp()->getTopMode() == this)
        endMode();
    return true;
}
