/*
 * Shows a help text from a layout object and closes it on the OK button or on a click into a
 * pass-through rectangle. The constructor settles the mode flags from the layout, while onInit
 * reads the position and arrows and builds the sprites. The background goes in first because its
 * bounds decide whether the popup must move off the first arrow, and all that follows is placed
 * around the resulting centre. Both ways of closing meet in close().
 */
#include "game/story/tavtipmode.h"

#include "engine/anim/sccolor.h"
#include "engine/anim/scimage.h"
#include "engine/anim/scscale.h"
#include "engine/anim/sctiming.h"
#include "engine/gfx/animsprite.h"
#include "engine/sound/soundsample.h"
#include "engine/ui/custombutton.h"
#include "engine/ui/label.h"
#include "kel/callstack.h"

#include <math.h>

Arrow::Arrow() : m_ptTarget(0.0f, 0.0f), m_fAngle(0.0f)
{
}

Arrow::~Arrow()
{
}

TAVTipData::TAVTipData() : m_ptPosition(400.0f, 300.0f), m_bShowOkButton(true), m_bShowCursor(true)
{
}

TAVTipData::~TAVTipData()
{
}

TAVTipMode::TAVTipMode(char const* psText, TAVTipData* pData) : m_sText(psText ? psText : ""), m_pTipData(pData)
{
    // From here on the layout is never null, which is why the other methods use it unchecked.
    if (!m_pTipData)
        m_pTipData = new TAVTipData;
    addFlags(MF_DRAW_BELOW | MF_UPDATE_BELOW);
    // Decided once, at construction. A rectangle added to an empty list afterwards would still
    // close the tip, but the flag that lets input through would be missing.
    if (!m_pTipData->m_lPassRects.isEmpty())
        addFlags(MF_INPUT_BELOW);
}

TAVTipMode::~TAVTipMode()
{
}

void TAVTipMode::onInit()
{
    KEL_FUNC();
    GameApp* pApp = getApp();
    TAVTipData* pData = m_pTipData.getObject();
    pApp->setCursorVisible(pData->m_bShowCursor);

    // A private copy, centred on each use: a purge of the image cache in
    // between changes nothing.
    bool bSecondCase = m_sText == getString("TIP_SECOND_CASE");
    // The special picture is chosen by comparing the finished text with the string table, so the
    // caller must pass exactly that string to get it.
    ImagePtr pImage = getImage(bSecondCase ? "ui_congrats_bg" : "popup_tip")->clone(false);
    pImage->setInsPoint(ALIGN_HCENTER | ALIGN_VCENTER);
    SpritePtr pBackground = addSprite(new Sprite(pImage, pData->m_ptPosition, 0));

    // Only the first arrow is looked at: one inside the popup pushes the
    // popup 100 pixels away from it.
    if (!pData->m_lArrows.isEmpty()) {
        Point arrow = pData->m_lArrows.getAt(0)->m_ptTarget;
        if (pBackground->getBoundingRect().pointInside(arrow)) {
            // The shift runs along the line from the arrow's target through the centre and is
            // always 100 pixels long. With the centre at (400, 300) and a target at (400, 340),
            // away is (0, -40), its length 40, and the popup moves to (400, 200).
            Point away = pData->m_ptPosition - arrow;
            float fLength = sqrtf(away.x * away.x + away.y * away.y);
            // A target exactly on the centre gives no direction and would divide by zero; the
            // popup then stays where it is.
            if (fLength > 0.0f) {
                // The layout object keeps the moved centre, so another tip built from the same
                // object starts from there.
                pData->m_ptPosition =
                    Point(pData->m_ptPosition.x + 100.0f * away.x / fLength, pData->m_ptPosition.y + 100.0f * away.y / fLength);
                pBackground->setPosition(pData->m_ptPosition);
            }
        }
    }
    Point centre = pData->m_ptPosition;

    // For a centre of (400, 300) the label goes to (288, 220). Its width of 220 is also the width
    // the font is fitted to below.
    KEL::SmartPtr<Label> pText = new Label(m_sText, (int)(centre.x - 112.0f), (int)(centre.y - 80.0f), 2, 220, true);
    addSprite(pText.getObject());
    pText->setLineCount(10);
    pText->setFont(getFittedFont("TAV::TipDialog", 220, 160, m_sText));

    // Called while only the background and the text are in the mode, so the button and the arrows
    // do not grow with them.
    growBounceModeSprites(this, centre, 0.0f, 1.1f, 1.0f, 0.5f);

    if (pData->m_bShowOkButton) {
        m_pButton = new CustomButton(0, "btn_ok_normal", "btn_ok_pressed", "btn_ok_highlight", "btn_ok_normal");
        m_pButton->setZOrder(2);
        m_pButton->setPosition(centre.x - 55.0f, centre.y + 122.0f);
        m_pButton->setAlpha(0.0f);
        m_pButton->addController(new SCDelayController(0.5f, new SCLinearFade(0.0f, 1.0f, 0.25f, true)));
        // Placed first: adding it finds it under a pointer that has not moved.
        addInputSprite(m_pButton.getObject());
    }

    for (int i = 0; i < pData->m_lArrows.getLength(); ++i) {
        SpritePtr pSprite = newArrowSprite(*pData->m_lArrows.getAt(i));
        addSprite(pSprite);
        pSprite->addController(new SCPlayAnimation(false, false));
    }
}

// Serves both onInit and isArrowOnScreen, so the check measures a sprite with the same offset and
// angle as the drawn one. A target at (200, 150) puts the sprite at (200, 125).
SpritePtr TAVTipMode::newArrowSprite(Arrow const& arrow)
{
    KEL_FUNC();
    // The arrow's picture has its tip at its insertion point, which stands
    // 25 pixels above the point; the picture turns about it.
    SpritePtr pSprite = new AnimSprite(GameApp::getInstance()->getAnimation("help_arrow.anim"),
                                       arrow.m_ptTarget + Point(0.0f, -25.0f), 1);
    pSprite->setAngle(arrow.m_fAngle);
    return pSprite;
}

bool TAVTipMode::isArrowOnScreen(Arrow const& arrow)
{
    KEL_FUNC();
    GameApp* pApp = GameApp::getInstance();
    Rect screen(0, 0, pApp->getScreenWidth(), pApp->getScreenHeight());
    Rect drawn = newArrowSprite(arrow)->getBoundingRect();
    // Touching an edge still counts as on the screen: on a width of 800, a right edge of 800
    // passes.
    return drawn.left >= screen.left && drawn.top >= screen.top && drawn.right <= screen.right &&
           drawn.bottom <= screen.bottom;
}

void TAVTipMode::onCallback(int nId, void*)
{
    KEL_FUNC();
    if (nId == 0)
        close();
}

void TAVTipMode::close()
{
    KEL_FUNC();
    // A tip that is not on the stack cannot be reached by the loop below, which would go on ending
    // other modes in search of it.
    if (getState() != MS_ON_STACK)
        return;
    GameApp* pApp = getApp();
    // Ends the covering modes from the top down; the loop relies on endMode changing the top mode
    // at once.
    while (pApp->getTopMode() != this)
        pApp->getTopMode()->endMode();
    SoundSample::playByName("pop_up_close", false, -1);
    endMode();
}

bool TAVTipMode::onMouseButtonUp(int, int nX, int nY)
{
    KEL_FUNC();
    KEL::List<Rect> const& lRects = m_pTipData->m_lPassRects;
    for (int i = 0; i < lRects.getLength(); ++i) {
        // The first hit returns straight away, so overlapping rectangles close the tip only once.
        if (lRects.getAt(i).pointInside(nX, nY)) {
            close();
            return false;
        }
    }
    return true;
}

void TAVTipMode::onUpdate(float)
{
    GameApp* pApp = getApp();
    if (!pApp->isCursorVisible())
        pApp->setCursorVisible(true);
}
