/*
 * Builds an option from two linked toggle buttons, a check image and a text or picture, that agree
 * on one checked state and one callback id. build makes the check button first, then the text
 * button with the first as its partner, and last links the first back. The option's state is set
 * and read through the check button, which passes a change on to its partner. RadioGroup::select
 * gives each entry its state by comparing ids.
 */
#include "engine/ui/radiobutton.h"

#include "engine/gfx/spritemode.h"
#include "engine/gfx/pictures.h"
#include "engine/ui/label.h"
#include "engine/ui/theme.h"
#include "engine/ui/uiservices.h"
#include "kel/callstack.h"
#include "kel/error.h"

// ---------------------------------------------------------------------------
// RadioCustomButton

RadioCustomButton::RadioCustomButton(ToggleButton* pOther, int nCallbackId, ImagePtr pNormal, ImagePtr pPushed,
                                     ImagePtr pHighlight, ImagePtr pDisabled)
    : CustomToggleButton(nCallbackId, pNormal, pPushed, pHighlight, pDisabled), m_pOtherButton(nullptr)
{
    KEL_FUNC();
    setOtherButton(pOther);
}

RadioCustomButton::~RadioCustomButton()
{
}

// Links one way only, so a pair needs a call on each button. Null cuts the link and leaves the
// checked state alone.
void RadioCustomButton::setOtherButton(ToggleButton* pOther)
{
    KEL_FUNC();
    m_pOtherButton = pOther;
    if (pOther != nullptr)
        setChecked(pOther->isChecked());
}

void RadioCustomButton::setChecked(bool bChecked)
{
    KEL_FUNC();
    // The own state has to change before the partner is asked. With both off, setChecked(true)
    // turns this button on, then the partner, which finds this one on already and stops; in the
    // other order the two would call each other without end.
    ToggleButton::setChecked(bChecked);
    // The partner calls back only while the two still differ, so the
    // chain stops after one call there and back.
    if (m_pOtherButton != nullptr && m_pOtherButton->isChecked() != bChecked)
        m_pOtherButton->setChecked(bChecked);
}

// ---------------------------------------------------------------------------
// RadioButton

namespace {

// Presses count on the stored pixels' rectangle: on a transparent part of
// the check image or between letters too.
int const RADIO_HIT_MODE = Sprite::HIT_CONTENTS;
// Neither button sounds when the pointer enters it.
int const RADIO_BUTTON_FLAGS = Button::BF_NO_HOVER_SOUND;

KEL::SmartPtr<Font> defaultFont()
{
    KEL_FUNC();
    KEL::SmartPtr<Theme> pTheme = uiServices()->getTheme();
    return notNULL(pTheme) ? pTheme->getFont("Theme::Default") : KEL::SmartPtr<Font>();
}

} // namespace

RadioButton::RadioButton(ISpriteMode* pMode, ImagePtr pUnchecked, ImagePtr pChecked, char const* psText,
                         int nCallbackId)
    : Table(pMode)
{
    KEL_FUNC();
    build(pUnchecked, pChecked, psText, nCallbackId);
}

RadioButton::RadioButton(ISpriteMode* pMode, char const* psText, int nCallbackId) : Table(pMode)
{
    KEL_FUNC();
    ImagePtr pUnchecked;
    ImagePtr pChecked;
    KEL::SmartPtr<Theme> pTheme = uiServices()->getTheme();
    KEL_ASSERT(notNULL(pTheme));
    pTheme->getRadioButtonImages(pUnchecked, pChecked);
    build(pUnchecked, pChecked, psText, nCallbackId);
}

RadioButton::~RadioButton()
{
    // Each button has a bare pointer to the other, so both links are cut here; a button that lives
    // on could otherwise call a partner already gone. The casts hold because build stores only
    // RadioCustomButton objects in these members.
    if (notNULL(m_pCheckButton))
        static_cast<RadioCustomButton*>(m_pCheckButton.getObject())->setOtherButton(nullptr);
    if (notNULL(m_pTextButton))
        static_cast<RadioCustomButton*>(m_pTextButton.getObject())->setOtherButton(nullptr);
}

void RadioButton::build(ImagePtr pUnchecked, ImagePtr pChecked, char const* psText, int nCallbackId)
{
    KEL_FUNC();
    ISpriteMode* pMode = getMode();
    KEL_ASSERT(pMode);
    IPictures* pPictures = pictures();
    KEL::String sText(psText);
    setName(KEL::String("Radio::") + sText);

    // An image of that name wins over the string table; m_sText is then not set, so getText does
    // not give the picture's name.
    bool bPicture = pPictures->hasImage(sText);
    if (!bPicture)
        m_sText = uiServices()->hasString(sText) ? KEL::String(uiServices()->getString(sText)) : sText;

    newCell(1);
    // Its partner does not exist yet, so it starts with none.
    RadioCustomButton* pCheck = new RadioCustomButton(nullptr, nCallbackId, pUnchecked, pChecked, pUnchecked,
                                                      ImagePtr());
    m_pCheckButton = pCheck;
    pCheck->setFlags(RADIO_BUTTON_FLAGS);
    pMode->addInputSprite(pCheck);
    addObject(KEL::SmartPtr<IVisualObject>(pCheck), ALIGN_VCENTER);

    ImagePtr pPicture;
    if (bPicture) {
        pPicture = pPictures->getImage(sText);
    } else {
        // A stand-in until the text is drawn below.
        KEL::SmartPtr<Font> pFont = defaultFont();
        int nWidth = notNULL(pFont) ? pFont->getTextWidth("") : 0;
        int nHeight = notNULL(pFont) ? pFont->getLineHeight() : 0;
        pPicture = pPictures->createImage(nWidth > 0 ? nWidth : 1, nHeight > 0 ? nHeight : 1, true);
    }

    newCell(1);
    // One picture serves all four states, so only the check image shows whether the option is on.
    // Passing pCheck also copies its checked state.
    RadioCustomButton* pTextButton = new RadioCustomButton(pCheck, nCallbackId, pPicture, pPicture, pPicture,
                                                           pPicture);
    m_pTextButton = pTextButton;
    pTextButton->setFlags(RADIO_BUTTON_FLAGS);
    pMode->addInputSprite(pTextButton);
    addObject(KEL::SmartPtr<IVisualObject>(pTextButton), ALIGN_VCENTER);

    pCheck->setOtherButton(pTextButton);
    if (!bPicture)
        setText(m_sText);

    pCheck->setHitMode(RADIO_HIT_MODE);
    pTextButton->setHitMode(RADIO_HIT_MODE);
}

// build and setId give both buttons the same id, so asking one is enough.
int RadioButton::getId() const
{
    return m_pCheckButton->getCallbackId();
}

void RadioButton::setId(int nId)
{
    KEL_FUNC();
    m_pCheckButton->setCallbackId(nId);
    m_pTextButton->setCallbackId(nId);
}

bool RadioButton::isChecked() const
{
    return m_pCheckButton->isChecked();
}

void RadioButton::setChecked(bool bChecked)
{
    KEL_FUNC();
    m_pCheckButton->setChecked(bChecked);
}

void RadioButton::setText(char const* psText)
{
    KEL_FUNC();
    m_sText = psText;
    // The label is only a drawing tool for this call; its finished image is what the button gets.
    LabelPtr pLabel(new Label(m_sText));
    if (notNULL(m_pFont))
        pLabel->setFont(m_pFont);
    ImagePtr pPicture = pLabel->getImage();
    m_pTextButton->setImages(pPicture, pPicture, pPicture, pPicture);
}

void RadioButton::setFont(KEL::SmartPtr<Font> pFont)
{
    KEL_FUNC();
    m_pFont = pFont;
    // The copy keeps the characters alive while setText assigns to m_sText, the string they come
    // from.
    setText(KEL::String(m_sText));
}

// ---------------------------------------------------------------------------
// RadioGroup

bool RadioGroup::select(int nId)
{
    KEL_FUNC();
    bool bFound = false;
    // Runs on after a match, because later entries still have to be unchecked and several may
    // share the id: with ids 1, 2, 2, 3, select(2) leaves the second and third on.
    for (int i = 0; i < getLength(); ++i) {
        KEL::SmartPtr<RadioButton> pRadio = getAt(i);
        bool bMatch = pRadio->getId() == nId;
        pRadio->setChecked(bMatch);
        bFound = bFound || bMatch;
    }
    return bFound;
}
