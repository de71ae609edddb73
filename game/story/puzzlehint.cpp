/*
 * Builds a hint popup around one centre point and takes it down from its button. The constructor
 * only resolves the text and the picture name; onInit creates the sprites and the button, and
 * saves the cursor state that onEnd later needs. The button reports id 0 to onCallback, which ends
 * the mode.
 */
#include "game/story/puzzlehint.h"

#include "engine/anim/sccolor.h"
#include "engine/anim/scscale.h"
#include "engine/anim/sctiming.h"
#include "engine/sound/soundsample.h"
#include "engine/ui/custombutton.h"
#include "engine/ui/label.h"
#include "kel/callstack.h"

TAVPuzzleHint::TAVPuzzleHint(char const* psName, int nX, int nY)
    : m_nX(nX), m_nY(nY), m_bCursorWasVisible(false)
{
    KEL_FUNC();
    KEL::String sName(psName ? psName : "");
    m_sText = getString(KEL::String("tip_") + sName);
    m_sImageName = sName.replace("%", "_").replace("::", "_") + "_hint";
    addFlags(MF_DRAW_BELOW);
}

TAVPuzzleHint::~TAVPuzzleHint()
{
}

void TAVPuzzleHint::onInit()
{
    KEL_FUNC();
    GameApp* pApp = getApp();
    // Read before the cursor is forced on; afterwards the earlier state would be lost to onEnd.
    m_bCursorWasVisible = pApp->isCursorVisible();
    pApp->setCursorVisible(true);

    // Private copies: the insertion points set here and by the bounce stay
    // off the cached pictures.
    ImagePtr pBackground = getImage("ui_hint_bg")->clone(false);
    pBackground->setInsPoint(ALIGN_HCENTER | ALIGN_VCENTER);
    addSprite(new Sprite(pBackground, m_nX, m_nY, 0));
    if (pApp->hasImage(m_sImageName)) {
        ImagePtr pPicture = getImage(m_sImageName)->clone(false);
        pPicture->setInsPoint(ALIGN_HCENTER | ALIGN_VCENTER);
        addSprite(new Sprite(pPicture, m_nX - 113, m_nY + 4, 2));
    }
    KEL::SmartPtr<Label> pText = new Label(m_sText, m_nX - 35, m_nY - 64, 2, 200, true);
    addSprite(pText.getObject());
    pText->setFont(getFittedFont("TAV::HintDialog", 200, 150, m_sText));
    pText->setLineCount(20);

    // The button is created after this call, so it takes no part in the bounce: it stays at alpha
    // 0 for 0.5 s, then fades in over 0.25 s.
    growBounceModeSprites(this, Point((float)m_nX, (float)m_nY), 0.0f, 1.1f, 1.0f, 0.5f);

    m_pButton = new CustomButton(0, "btn_ok_normal", "btn_ok_pressed", "btn_ok_highlight", "btn_ok_normal");
    m_pButton->setPosition(m_nX - m_pButton->getWidth() / 2, m_nY + 100);
    m_pButton->setZOrder(1);
    m_pButton->setAlpha(0.0f);
    m_pButton->addController(new SCDelayController(0.5f, new SCLinearFade(0.0f, 1.0f, 0.25f, true)));
    addInputSprite(m_pButton.getObject());
}

void TAVPuzzleHint::onCallback(int nId, void*)
{
    KEL_FUNC();
    // A callback that arrives once the mode has left the stack is dropped, so the popup does not
    // end twice.
    if (nId != 0 || getState() != MS_ON_STACK)
        return;
    SoundSample::playByName("pop_up_close", false, -1);
    endMode();
}

void TAVPuzzleHint::onEnd()
{
    KEL_FUNC();
    if (!m_bCursorWasVisible)
        getApp()->setCursorVisible(false);
}
