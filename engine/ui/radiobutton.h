// Radio buttons: one choice of a set of exclusive options, such as windowed
// or full screen. A RadioButton is a one-row table of two cells: a check
// image on the left and the option's text (or a picture named by it) on the
// right. Both are toggle buttons that are partners of each other
// (RadioCustomButton), so a press on either checks or unchecks both, and
// both report the radio button's id to the mode. The buttons keep no
// exclusivity: the owner answers the callback with RadioGroup::select,
// which checks the radio button of that id and unchecks the others.
#ifndef ENGINE_RADIOBUTTON_H
#define ENGINE_RADIOBUTTON_H

#include "engine/ui/custombutton.h"
#include "engine/ui/font.h"
#include "engine/ui/uitable.h"
#include "kel/list_impl.h"

// A custom toggle button that keeps a partner toggle button in its checked
// state. The partner is not owned.
class RadioCustomButton : public CustomToggleButton {
public:
    RadioCustomButton(ToggleButton* pOther, int nCallbackId, ImagePtr pNormal, ImagePtr pPushed,
                      ImagePtr pHighlight, ImagePtr pDisabled);
    virtual ~RadioCustomButton();

    // Stores the partner; a partner given takes this button to its state.
    void setOtherButton(ToggleButton* pOther);
    ToggleButton* getOtherButton() const { return m_pOtherButton; }

    // Then the partner, when its state differs.
    void setChecked(bool bChecked) override;

protected:
    ToggleButton* m_pOtherButton; // not owned, may be null
};

class RadioButton : public Table {
public:
    // The unchecked and checked images of the check button; the text is a
    // string-table key, a text, or the name of a picture that shows the
    // option. Both buttons join the mode at once, so it must not be null.
    RadioButton(ISpriteMode* pMode, ImagePtr pUnchecked, ImagePtr pChecked, char const* psText, int nCallbackId);
    // The theme's radio-button images.
    RadioButton(ISpriteMode* pMode, char const* psText, int nCallbackId);
    // The buttons forget each other: they may stay in the mode longer.
    virtual ~RadioButton();

    int getId() const;
    // The id both buttons report.
    void setId(int nId);
    bool isChecked() const;
    // Both buttons; fires nothing.
    void setChecked(bool bChecked);
    // The text as given (not localised), drawn by a label in the radio
    // button's font (the theme's "Theme::Default" without one) as all four
    // pictures of the text button.
    void setText(char const* psText);
    KEL::String getText() const { return m_sText; }
    void setFont(KEL::SmartPtr<Font> pFont);

    KEL::SmartPtr<ToggleButton> getCheckButton() const { return m_pCheckButton; }
    KEL::SmartPtr<CustomToggleButton> getTextButton() const { return m_pTextButton; }

    // A radio button keeps the size its cells give it.
    void setSize(int, int) override {}
    using Table::setSize;

private:
    void build(ImagePtr pUnchecked, ImagePtr pChecked, char const* psText, int nCallbackId);

    KEL::SmartPtr<ToggleButton> m_pCheckButton;
    KEL::SmartPtr<CustomToggleButton> m_pTextButton;
    KEL::SmartPtr<Font> m_pFont;
    KEL::String m_sText;
};

typedef KEL::SmartPtr<RadioButton> RadioButtonPtr;

class RadioGroup : public KEL::List<KEL::SmartPtr<RadioButton> > {
public:
    RadioGroup() {}

    // Checks the radio buttons of the id and unchecks the others, in list
    // order; false when none has the id (all end unchecked).
    bool select(int nId);
};

#endif // ENGINE_RADIOBUTTON_H
