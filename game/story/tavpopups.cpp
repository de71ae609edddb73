/*
 * Builds three small popups out of the same parts: a background picture, a text label and image
 * buttons. Each onInit lays out the sprites, and a pressed button comes back to the popup's own
 * onCallback with its id, where the popup ends itself and passes on an answer. Two of the popups
 * also bounce into place, and there the order of calls matters: the sprites that should bounce go
 * in first, then the bounce is started, then the buttons are added with a delayed fade of their
 * own.
 */
#include "game/story/tavpopups.h"

#include "engine/anim/sccolor.h"
#include "engine/anim/scscale.h"
#include "engine/anim/sctiming.h"
#include "engine/app/gameapp.h"
#include "engine/gfx/image.h"
#include "engine/gfx/sprite.h"
#include "kel/callstack.h"

namespace {

int const POPUP_FLAGS = GameMode::MF_ACTIVE | GameMode::MF_VISIBLE | GameMode::MF_DRAW_BELOW;
// The insertion point in the middle of the picture.
int const ALIGN_CENTRE = 36;
int const TEXT_LINES = 10;

// The background "general_popup" centred at the point, at z 0.
void addBackground(GameMode* pMode, ImagePtr pImage, int nX, int nY)
{
    // Changes the image object that was passed in. TAVGenericDialog hands over a clone, the other
    // two popups hand over what getImage gives them.
    pImage->setInsPoint(ALIGN_CENTRE);
    pMode->addSprite(SpritePtr(new Sprite(pImage, nX, nY, 0)));
}

// The text label at z 1; a centred label's position is the centre of its
// text block.
KEL::SmartPtr<Label> addText(GameMode* pMode, char const* psText, int nX, int nY, int nWidth, bool bCentred,
                             KEL::SmartPtr<Font> pFont)
{
    KEL::SmartPtr<Label> pLabel(new Label(psText, nX, nY, 1, nWidth, true));
    // A null font selects the named default; TAVConfirmSkipPuzzle is the one caller here that
    // brings its own.
    if (pFont)
        pLabel->setFont(pFont);
    else
        pLabel->setFont("TAV::DefaultLarge");
    pLabel->setLineCount(TEXT_LINES);
    if (bCentred && pLabel->getImage())
        pLabel->getImage()->setInsPoint(ALIGN_CENTRE);
    pMode->addSprite(pLabel);
    return pLabel;
}

// An image button "btn_<name>_normal" (also disabled), "_pressed" and
// "_highlight" at z 1, reporting the id to the popup.
KEL::SmartPtr<CustomButton> addButton(GameMode* pMode, char const* psName, int nId, int nX, int nY)
{
    KEL::String sBase = KEL::String("btn_") + psName;
    KEL::String sNormal = sBase + "_normal";
    KEL::SmartPtr<CustomButton> pButton(new CustomButton(nId, sNormal, sBase + "_pressed", sBase + "_highlight", sNormal));
    pMode->addInputSprite(pButton);
    pButton->setZOrder(1);
    pButton->setPosition(nX, nY);
    return pButton;
}

// Invisible for half a second, then from one opacity to another.
void fadeIn(SpritePtr pSprite, float fFrom, float fTo, float fDuration)
{
    // The fade takes over only after the delay, so without this line the sprite would stand at its
    // normal opacity for the first half second. With 0.25 to 1.0 over 0.5 seconds it appears at a
    // quarter at 0.5 seconds and is complete at 1.0.
    pSprite->setAlpha(0.0f);
    pSprite->addController(new SCDelayController(0.5f, new SCLinearFade(fFrom, fTo, fDuration, true)));
}

// Takes in the sprites the mode holds at the time of the call, so whatever is added later stays
// out of the bounce.
void growBounce(GameMode* pMode, Point const& anchor)
{
    growBounceModeSprites(pMode, anchor, 0.0f, 1.1f, 1.0f, 0.5f);
}

} // namespace

// ---- TAVContinueCase

TAVContinueCase::TAVContinueCase(ICallbackTarget* pTarget, int nContinueId, int nRestartId)
    : m_pTarget(pTarget), m_nContinueId(nContinueId), m_nRestartId(nRestartId)
{
    setFlags(POPUP_FLAGS);
}

TAVContinueCase::~TAVContinueCase() {}

KEL::SmartPtr<CustomButton> TAVContinueCase::getButton(int nId) const
{
    // An id outside 0 to 2 gives a null pointer, and so does a valid one before onInit has filled
    // the array.
    return nId >= 0 && nId < 3 ? m_apButtons[nId] : KEL::SmartPtr<CustomButton>();
}

void TAVContinueCase::onInit()
{
    KEL_FUNC();
    addBackground(this, getImage("general_popup"), 400, 300);
    // The text is centred 20 pixels above the middle of the picture, which leaves the lower part
    // to the buttons.
    m_pText = addText(this, getString("SAD_MainText"), 400, 280, 300, true, KEL::SmartPtr<Font>());
    // Each button is stored at the index equal to its id; getButton depends on that.
    m_apButtons[TAVPOPUP_YES] = addButton(this, "yes", TAVPOPUP_YES, 209, 377);
    m_apButtons[TAVPOPUP_NO] = addButton(this, "no", TAVPOPUP_NO, 346, 377);
    m_apButtons[TAVPOPUP_CANCEL] = addButton(this, "cancel", TAVPOPUP_CANCEL, 481, 377);
}

void TAVContinueCase::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    (void)pData;
    if (nId == TAVPOPUP_YES) {
        endMode();
        // The target is called without a null check, so it must exist and still be alive when an
        // answer comes.
        m_pTarget->onCallback(m_nContinueId, nullptr);
    } else if (nId == TAVPOPUP_NO) {
        endMode();
        m_pTarget->onCallback(m_nRestartId, nullptr);
    } else if (nId == TAVPOPUP_CANCEL) {
        // Cancel tells the target nothing, so a creator cannot count on hearing back from each
        // popup.
        endMode();
    }
}

// ---- TAVConfirmSkipPuzzle

TAVConfirmSkipPuzzle::TAVConfirmSkipPuzzle(ICallbackTarget* pTarget, int nYesId)
    : m_pTarget(pTarget), m_nYesId(nYesId)
{
    setFlags(POPUP_FLAGS);
}

TAVConfirmSkipPuzzle::~TAVConfirmSkipPuzzle() {}

KEL::SmartPtr<CustomButton> TAVConfirmSkipPuzzle::getButton(int nId) const
{
    return nId >= 0 && nId < 2 ? m_apButtons[nId] : KEL::SmartPtr<CustomButton>();
}

void TAVConfirmSkipPuzzle::bounceIn()
{
    // The same point as the centre of the background in onInit; if one moves, the other has to
    // follow or the popup grows from off its middle.
    growBounce(this, Point(470.0f, 300.0f));
}

void TAVConfirmSkipPuzzle::onInit()
{
    KEL_FUNC();
    addBackground(this, getImage("general_popup"), 470, 300);
    char const* psText = getString("CSP_Text");
    // The width of 350 appears twice, for the label and for fitting the font, and both must change
    // together.
    m_pText = addText(this, psText, 470, 280, 350, true, getFittedFont("TAV::DefaultLarge", 350, 160, psText));
    bounceIn();
    // Both at y 377, about 66 pixels left and right of the centre.
    m_apButtons[TAVPOPUP_YES] = addButton(this, "yes", TAVPOPUP_YES, 0, 377);
    // The width is known only once the button exists, so it is created at x 0 and then moved.
    // Taking off half the width puts its middle at 404: a button 100 wide goes to x 354.
    m_apButtons[TAVPOPUP_YES]->setPosition(404 - m_apButtons[TAVPOPUP_YES]->getWidth() / 2, 377);
    m_apButtons[TAVPOPUP_NO] = addButton(this, "no", TAVPOPUP_NO, 0, 377);
    m_apButtons[TAVPOPUP_NO]->setPosition(536 - m_apButtons[TAVPOPUP_NO]->getWidth() / 2, 377);
    for (int i = 0; i < 2; ++i)
        fadeIn(m_apButtons[i], 0.25f, 1.0f, 0.5f);
}

void TAVConfirmSkipPuzzle::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    (void)pData;
    if (nId == TAVPOPUP_YES) {
        endMode();
        m_pTarget->onCallback(m_nYesId, nullptr);
    } else if (nId == TAVPOPUP_NO) {
        endMode();
    }
}

// ---- TAVGenericDialog

TAVGenericDialog::TAVGenericDialog(char const* psTextKey, ICallbackTarget* pTarget, int nId, void* pData)
    : m_pData(pData), m_nId(nId), m_pTarget(pTarget), m_sTextKey(psTextKey ? psTextKey : ""),
      m_bCursorWasVisible(false)
{
    setFlags(POPUP_FLAGS);
    // The old visibility has to be read before the cursor is switched on. This happens in the
    // constructor, so merely creating the dialog already shows the cursor.
    GameApp* pApp = GameApp::getInstance();
    m_bCursorWasVisible = pApp->isCursorVisible();
    pApp->setCursorVisible(true);
}

TAVGenericDialog::~TAVGenericDialog() {}

void TAVGenericDialog::bounceIn()
{
    growBounce(this, Point(400.0f, 300.0f));
}

void TAVGenericDialog::onInit()
{
    KEL_FUNC();
    // The dimming is no sprite of the bounce: it is added after it.
    addBackground(this, getImage("general_popup")->clone(false), 400, 300);
    m_pText = addText(this, getString(m_sTextKey), 247, 252, 300, false, KEL::SmartPtr<Font>());
    bounceIn();
    addDimOverlay(0.5f);
    m_pOk = addButton(this, "ok", TAVPOPUP_OK, 343, 378);
    fadeIn(m_pOk, 0.0f, 1.0f, 0.25f);
}

void TAVGenericDialog::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    (void)pData;
    // TAVPOPUP_OK has the same value as TAVPOPUP_NO, 1, so an id means something only within its
    // own popup.
    if (nId != TAVPOPUP_OK)
        return;
    // Put back before the target is called, so a cursor setting the target makes itself is not
    // overwritten.
    getApp()->setCursorVisible(m_bCursorWasVisible);
    endMode();
    // The data pointer is handed on unread and is not freed here; it stays the creator's to
    // manage.
    if (m_pTarget)
        m_pTarget->onCallback(m_nId, m_pData);
}
