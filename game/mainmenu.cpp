/*
 * Draws the whole screen once in onInit, sized to the actual screen, and afterwards only reacts to
 * the mouse. The quit button is just a picture: m_rcQuit, set while drawing, is what
 * onMouseButtonUp tests, so onInit must run before a click can hit it. A player name changed later
 * does not alter the greeting already drawn.
 */
#include "game/mainmenu.h"

#include "engine/app/gameapp.h"
#include "engine/gfx/color.h"
#include "engine/gfx/image.h"
#include "engine/gfx/sprite.h"
#include "engine/ui/font.h"
#include "kel/callstack.h"

namespace {

// The menu's colours: a dark blue ground and a red quit button.
Color const BACKGROUND_COLOR(40, 60, 90, 255);
Color const BUTTON_COLOR(150, 40, 40, 255);

int const BUTTON_WIDTH = 160;
int const BUTTON_HEIGHT = 48;

// A filled picture with the text centred on it in the font.
KEL::SmartPtr<Image> makeTextPanel(MethodShortcuts* pShortcuts, int nWidth, int nHeight, Color const& ground,
                                   char const* psText, char const* psFont)
{
    KEL_FUNC();
    KEL::SmartPtr<Image> pImage = pShortcuts->createImage(nWidth, nHeight, true);
    pImage->fill(ground);
    KEL::SmartPtr<Font> pFont = MethodShortcuts::getFont(psFont);
    // Without the font the panel is still returned, filled but blank.
    if (pFont) {
        int nTextWidth = pFont->getTextWidth(psText);
        int nX = (nWidth - nTextWidth) / 2;
        int nY = (nHeight - pFont->getLineHeight()) / 2;
        // A text 60 wide on a panel 160 wide starts at 50. One 200 wide would start at -20 and is
        // moved to 0, so its beginning stays visible.
        pFont->drawLine(pImage, nX < 0 ? 0 : nX, nY < 0 ? 0 : nY, psText);
    }
    return pImage;
}

} // namespace

MainMenu::MainMenu()
{
    KEL_FUNC();
}

MainMenu::~MainMenu()
{
    KEL_FUNC();
}

KEL::String MainMenu::getPlayerName()
{
    KEL_FUNC();
    KEL::String sName = getApp()->getConfig("PlayerName");
    if (sName.getLength() == 0)
        sName = getString("MM_NoPlayer");
    return sName;
}

void MainMenu::onInit()
{
    KEL_FUNC();
    GameApp* pApp = getApp();
    int nWidth = pApp->getScreenWidth();
    int nHeight = pApp->getScreenHeight();

    KEL::SmartPtr<Image> pGround = createImage(nWidth, nHeight, false);
    pGround->fill(BACKGROUND_COLOR);
    addSprite(KEL::SmartPtr<Sprite>(new Sprite(pGround, 0, 0, 0)));

    KEL::String sGreeting = KEL::String(getString("MM_Player")) + " " + getPlayerName();
    KEL::SmartPtr<Image> pName = makeTextPanel(this, 400, 48, BACKGROUND_COLOR, sGreeting, "Theme::Default");
    // The 400 here must match the panel width above, or the greeting is off centre.
    addSprite(KEL::SmartPtr<Sprite>(new Sprite(pName, (nWidth - 400) / 2, nHeight / 2 - 120, 1)));

    int nX = (nWidth - BUTTON_WIDTH) / 2;
    int nY = nHeight / 2 + 100;
    // On an 800 by 600 screen this is (320, 400, 480, 448). The picture below is placed at the
    // same nX and nY, which keeps the clickable area under the visible button.
    m_rcQuit = Rect(nX, nY, nX + BUTTON_WIDTH, nY + BUTTON_HEIGHT);
    KEL::SmartPtr<Image> pQuit =
        makeTextPanel(this, BUTTON_WIDTH, BUTTON_HEIGHT, BUTTON_COLOR, getString("MENU_QUIT"), "Theme::Button");
    addSprite(KEL::SmartPtr<Sprite>(new Sprite(pQuit, nX, nY, 1)));
}

void MainMenu::onActivated()
{
    KEL_FUNC();
    getApp()->setCursorVisible(true);
}

bool MainMenu::onMouseButtonUp(int nButton, int nX, int nY)
{
    KEL_FUNC();
    // Acts on release, wherever the press began; other releases return false as not handled.
    if (nButton == 1 && m_rcQuit.pointInside(nX, nY)) {
        getApp()->quit(0);
        return true;
    }
    return false;
}
