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

// The four state images and their use, shared by both buttons: the images
// are stored in state order, and the sprite shows the one of the current
// state (the normal image for a state outside 0 to 3). Built for Button
// and ToggleButton only (custombutton.cpp instantiates those two).
template <class ButtonBase>
class StateImageButton : public ButtonBase {
public:
    // The four state images by name, fetched disabled first.
    StateImageButton(int nCallbackId, char const* psNormal, char const* psPushed, char const* psHighlight,
                     char const* psDisabled);
    StateImageButton(int nCallbackId, ImagePtr pNormal, ImagePtr pPushed, ImagePtr pHighlight, ImagePtr pDisabled);
    // Lets go of the images disabled first.
    virtual ~StateImageButton();

    // Stores the four images in state order and rebuilds the image.
    void setImages(ImagePtr pNormal, ImagePtr pPushed, ImagePtr pHighlight, ImagePtr pDisabled);
    ImagePtr getStateImage(int nState) const;

    // The image of the current state.
    ImagePtr buildImage() override;

protected:
    // Without images; the constructor loads them.
    explicit StateImageButton(int nCallbackId);

    // Fetches the four images by name, disabled first, and stores them.
    void loadImages(KEL::String const asNames[4]);

    ImagePtr m_aImages[4];
};

class CustomButton : public StateImageButton<Button> {
public:
    // The four state images by name or given directly.
    using StateImageButton<Button>::StateImageButton;
    // The state images found from a base name (see findStateImageNames).
    CustomButton(int nCallbackId, char const* psBaseName);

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
};

class CustomToggleButton : public StateImageButton<ToggleButton> {
public:
    using StateImageButton<ToggleButton>::StateImageButton;
    // B + "normal", "pushed", "highlight", "disabled"; a name the
    // application has no image for becomes B + "normal".
    CustomToggleButton(int nCallbackId, char const* psBaseName);

    static void findStateImageNames(char const* psBaseName, KEL::String asNames[4]);
};

#endif // ENGINE_CUSTOMBUTTON_H
