#include "game/story/talkdialog.h"

#include "engine/anim/sccolor.h"
#include "engine/anim/scscale.h"
#include "engine/anim/sctiming.h"
#include "engine/ui/custombutton.h"
#include "engine/ui/label.h"
#include "kel/callstack.h"
#include "kel/error.h"

namespace {

// The layout of the speech boxes, by side.
struct BoxSide {
    char const* psImage;
    int nX;
    char const* psPortraitSuffix;
    Point portrait; // relative to the box
    Point text;     // the text anchor, relative to the box
};

BoxSide const RIGHT_BOX = {"dialogue_box_right", 180, "_r", Point(503.0f, 21.0f), Point(24.0f, 26.0f)};
BoxSide const LEFT_BOX = {"dialogue_box_left", 150, "_l", Point(27.0f, 21.0f), Point(132.0f, 26.0f)};

int const BOX_SPACING = 145;
int const LAST_BOX_Y = 440;
int const TEXT_WIDTH = 450;
int const TEXT_HEIGHT = 95;
int const TEXT_BAND_MIDDLE = 52;
float const EFFECT_SECONDS = 0.25f;

char const* const ANSWERING_MACHINE = "c05_s14_answering_machine_popup";
char const* const ANSWERING_MACHINE_VOICE = "c05_s14_vesk_00";

// A sprite of a private copy of the named image, so that its insertion
// point can change without touching the cached image.
SpritePtr copySprite(GameMode* pMode, char const* psImage, Point const& position, int nZ)
{
    ImagePtr pImage = pMode->getImage(psImage)->clone(false);
    return pMode->addSprite(new Sprite(pImage, position, nZ));
}

// A line "speaker|text": the speaker lower-cased and both trimmed; false
// when a field is missing or blank.
bool splitLine(KEL::String const& sLine, KEL::String& sSpeaker, KEL::String& sText)
{
    KEL::List<KEL::String> lFields = sLine.split("|");
    if (lFields.getLength() < 2)
        return false;
    sSpeaker = lFields.getAt(0).toLower().trim();
    sText = lFields.getAt(1).trim();
    return sSpeaker.getLength() > 0 && sText.getLength() > 0;
}

} // namespace

bool TalkDialog::isShowable(char const* psDialogue)
{
    KEL_FUNC();
    GameApp* pApp = GameApp::getInstance();
    if (pApp && pApp->hasString(psDialogue))
        return true;
    KEL::List<KEL::String> lLines = KEL::String(psDialogue).split("%");
    KEL::String sSpeaker, sText;
    for (int i = 0; i < lLines.getLength(); ++i)
        if (!splitLine(lLines.getAt(i), sSpeaker, sText))
            return false;
    return !lLines.isEmpty();
}

TalkDialog::TalkDialog(char const* psDialogue, char const* psPopupImage, Point const& popupOffset)
    : m_sDialogue(psDialogue ? psDialogue : ""), m_sPopupImage(psPopupImage ? psPopupImage : ""),
      m_ptPopupOffset(popupOffset), m_nLinesPerPage(4), m_nNextLine(0), m_bCursorWasVisible(false),
      m_bClosing(false)
{
    KEL_FUNC();
    addFlags(MF_DRAW_BELOW | MF_UPDATE_BELOW);
    GameApp* pApp = getApp();
    m_bCursorWasVisible = pApp->isCursorVisible();
    pApp->setCursorVisible(true);
    m_pVoice = SoundSample::s_pEmpty;
}

TalkDialog::~TalkDialog()
{
}

void TalkDialog::onInit()
{
    KEL_FUNC();
    GameApp* pApp = getApp();

    // The dimming: black over the play area, the strip left of x 140 stays
    // clear.
    SpritePtr pDim = addSprite(new Sprite(createImage(10, 10, false), 140, 0, -1));
    pDim->setScale(70.0f, 60.0f);
    pDim->addController(new SCLinearFade(0.0f, 0.5f, 0.5f, true));

    if (!pApp->isCursorVisible())
        pApp->setCursorVisible(true);
    m_nLinesPerPage = m_sPopupImage.getLength() > 0 ? 2 : 4;

    if (pApp->hasString(m_sDialogue))
        m_sDialogue = getString(m_sDialogue);
    m_lLines = m_sDialogue.split("%");
    m_nNextLine = 0;
    showNextLines();

    if (m_sPopupImage.getLength() > 0) {
        if (m_sPopupImage == ANSWERING_MACHINE) {
            m_pVoice = new SoundSample(ANSWERING_MACHINE_VOICE);
            m_pVoice->play();
        }
        int nFirstPage = m_lLines.getLength() < m_nLinesPerPage ? m_lLines.getLength() : m_nLinesPerPage;
        int nTop = LAST_BOX_Y - BOX_SPACING * nFirstPage;
        ImagePtr pFrameImage = getImage("pop_up_frame")->clone(false);
        int nY = nTop - pFrameImage->getHeight() / 2;
        addSprite(new Sprite(pFrameImage, 250, nY, 0));
        copySprite(this, m_sPopupImage, Point(250.0f + m_ptPopupOffset.x, (float)nY + m_ptPopupOffset.y), 1);
    }
    SoundSample::playByName("pop_up_open", false, -1);
}

void TalkDialog::showNextLines()
{
    KEL_FUNC();
    int nLines = m_lLines.getLength();
    int nCount = nLines - m_nNextLine;
    if (nCount > m_nLinesPerPage)
        nCount = m_nLinesPerPage;
    int nY = LAST_BOX_Y - BOX_SPACING * nCount;

    for (int i = 0; i < nCount; ++i) {
        nY += BOX_SPACING;
        KEL::String const& sLine = m_lLines.getAt(m_nNextLine);
        KEL::setCallStackNote(sLine);
        KEL::String sSpeaker, sText;
        // A speaker or a text of blanks only is as malformed as a missing one.
        if (!splitLine(sLine, sSpeaker, sText))
            KEL_THROW(FatalErrorException, "Malformed dialogue line");

        BoxSide const& side = (m_nNextLine % 2) == 0 ? RIGHT_BOX : LEFT_BOX;
        Point boxAt((float)side.nX, (float)nY);
        SpritePtr pBox = copySprite(this, side.psImage, boxAt, 0);
        KEL::String sPortrait = sSpeaker + "_portrait" + side.psPortraitSuffix;
        SpritePtr pPortrait = copySprite(this, sPortrait, boxAt + side.portrait, 1);

        KEL::SmartPtr<Label> pLabel = new Label(sText, 0, 0, 1, TEXT_WIDTH, true);
        addSprite(pLabel.getObject());
        pLabel->setFont(getFittedFont("TAV::InGameDialog", TEXT_WIDTH, TEXT_HEIGHT, sText));
        pLabel->setLineCount(10);
        Point textAt = boxAt + side.text;
        pLabel->setPosition(Point(textAt.x, textAt.y + (float)(TEXT_BAND_MIDDLE - pLabel->getHeight() / 2)));

        // Box, portrait and text grow from 90 % about the box's centre while
        // they fade in.
        Rect rcBox = pBox->getBoundingRect();
        Point centre((float)(rcBox.left + rcBox.right) / 2.0f, (float)(rcBox.top + rcBox.bottom) / 2.0f);
        SpritePtr apParts[3] = {pBox, pPortrait, SpritePtr(pLabel.getObject())};
        for (SpritePtr const& pPart : apParts) {
            pPart->setPosition(centre, true);
            pPart->addController(new SCLinearFade(0.0f, 1.0f, EFFECT_SECONDS, true));
            pPart->addController(new SCScale(0.9f, 1.0f, EFFECT_SECONDS));
            m_lShownSprites.addTail(pPart);
        }
        ++m_nNextLine;
    }

    if (m_pButton)
        removeSprite(m_pButton.getObject());
    bool bLast = m_nNextLine == nLines;
    char const* psBase = bLast ? "btn_done_" : "btn_next_";
    // The button pictures come from the cache and are centred on every
    // use, so a purge of the cache in between changes nothing.
    ImagePtr apImages[3];
    char const* const apsStates[3] = {"normal", "pressed", "highlight"};
    for (int i = 0; i < 3; ++i) {
        apImages[i] = getImage(KEL::String(psBase) + apsStates[i]);
        apImages[i]->setInsPoint(ALIGN_HCENTER | ALIGN_VCENTER);
    }
    m_pButton = new CustomButton(1, apImages[0], apImages[1], apImages[2], apImages[0]);
    // Placed before it becomes an input sprite: adding it sends the mouse
    // position again, which finds it under a pointer that has not moved.
    m_pButton->setPosition(472, 577);
    m_pButton->setZOrder(1);
    addInputSprite(m_pButton.getObject());
    m_pButton->addController(new SCLinearFade(0.0f, 1.0f, EFFECT_SECONDS, true));
}

void TalkDialog::onCallback(int nId, void*)
{
    KEL_FUNC();
    if (nId == 1) {
        if (m_bClosing)
            return;
        if (m_nNextLine < m_lLines.getLength()) {
            removeSprites(m_lShownSprites);
            m_lShownSprites.removeAll();
            showNextLines();
            return;
        }
        m_bClosing = true;
        if (m_pButton)
            removeSprite(m_pButton.getObject());
        if (m_lShownSprites.isEmpty()) {
            // A dialogue without lines has nothing to fade: it closes now.
            onCallback(0, nullptr);
            return;
        }
        for (int i = 0; i < m_lShownSprites.getLength(); ++i) {
            SpritePtr pSprite = m_lShownSprites.getAt(i);
            pSprite->deleteAllControllers();
            pSprite->addController(new SCLinearFade(1.0f, 0.0f, EFFECT_SECONDS, true));
            pSprite->addController(new SCScale(1.0f, 0.9f, EFFECT_SECONDS));
        }
        m_lShownSprites.getAt(0)->addController(new SCCallbackWhenDone(this, 0, nullptr));
    } else if (nId == 0) {
        if (getState() != MS_ON_STACK)
            return;
        if (!m_bCursorWasVisible)
            getApp()->setCursorVisible(false);
        endMode();
        fireCallback();
    }
}
