// CustomButton and CustomToggleButton: a push button and a toggle button
// drawn from artwork. The sprite image is one of four stored images, one
// per ButtonState (normal, pushed, highlight, disabled), in place of the
// theme's caption face; the state machine, sounds, callback, enabling and
// visibility are those of Button and ToggleButton. The button style still
// chooses the hover and click sounds.
//
// The images are given directly, by four names, or by one base name. The
// push button's base-name form searches several spellings of each state
// (with and without an underscore before the suffix); the toggle form knows
// only base + "normal", "pushed", "highlight" and "disabled".
#ifndef ENGINE_CUSTOMBUTTON_H
#define ENGINE_CUSTOMBUTTON_H

#include "engine/ui/button.h"

class CustomButton : public Button {
public:
    // The four state images by name, fetched disabled first.
    CustomButton(int nCallbackId, char const* psNormal, char const* psPushed, char const* psHighlight,
                 char const* psDisabled);
    CustomButton(int nCallbackId, ImagePtr pNormal, ImagePtr pPushed, ImagePtr pHighlight, ImagePtr pDisabled);
    // The state images found from a base name (see findStateImageNames).
    CustomButton(int nCallbackId, char const* psBaseName);
    virtual ~CustomButton();

    // Stores the four images in state order and rebuilds the image.
    void setImages(ImagePtr pNormal, ImagePtr pPushed, ImagePtr pHighlight, ImagePtr pDisabled);
    ImagePtr getStateImage(int nState) const;

    // The image of the current state; a state outside 0 to 3 shows the
    // normal image.
    ImagePtr buildImage() override;

    // The names of the four states for a base name B, in state order. Each
    // state tries its suffixes in order, each first right after B, then
    // after "_":
    //   normal    "normal", "up", "" (B itself)
    //   pushed    "pushed", "pressed", "down", "dn"
    //   highlight "highlight", "highlighted", "high", "o"
    //   disabled  "disabled", "gray", "grey"
    // The first name the application has an image for wins. A state with
    // none takes the normal state's name; a normal state with none is the
    // last name it tried, B + "_" (which the image look-up reports).
    static void findStateImageNames(char const* psBaseName, KEL::String asNames[4]);

protected:
    void loadImages(KEL::String const asNames[4]);

    ImagePtr m_aImages[4];
};

class CustomToggleButton : public ToggleButton {
public:
    CustomToggleButton(int nCallbackId, ImagePtr pNormal, ImagePtr pPushed, ImagePtr pHighlight,
                       ImagePtr pDisabled);
    CustomToggleButton(int nCallbackId, char const* psNormal, char const* psPushed, char const* psHighlight,
                       char const* psDisabled);
    // B + "normal", "pushed", "highlight", "disabled"; a name the
    // application has no image for becomes B + "normal".
    CustomToggleButton(int nCallbackId, char const* psBaseName);
    virtual ~CustomToggleButton();

    void setImages(ImagePtr pNormal, ImagePtr pPushed, ImagePtr pHighlight, ImagePtr pDisabled);
    ImagePtr getStateImage(int nState) const;

    // The image of the current state; a state outside 0 to 3 shows the
    // normal image.
    ImagePtr buildImage() override;

    static void findStateImageNames(char const* psBaseName, KEL::String asNames[4]);

protected:
    void loadImages(KEL::String const asNames[4]);

    ImagePtr m_aImages[4];
};

#endif // ENGINE_CUSTOMBUTTON_H
