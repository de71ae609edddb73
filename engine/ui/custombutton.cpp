/*
 * Shows a button as one of four stored pictures, chosen by the button's state. A base name is
 * turned into four names by findStateImageNames, loadImages fetches the images through
 * fetchImages, and setImages stores them and redraws; images given directly enter at setImages.
 * From then on buildImage picks from the stored array. Suffix rows, names and images are all
 * indexed by state from BS_NORMAL to BS_DISABLED and must keep that order.
 */
#include "engine/ui/custombutton.h"

#include "engine/gfx/pictures.h"
#include "kel/callstack.h"

namespace {

// Suffix spellings of each state, in search order; null ends a row.
char const* const s_aapsSuffixes[4][5] = {
    {"normal", "up", "", nullptr, nullptr},
    {"pushed", "pressed", "down", "dn", nullptr},
    {"highlight", "highlighted", "high", "o", nullptr},
    {"disabled", "gray", "grey", nullptr, nullptr},
};
char const* const s_apsSeparators[2] = {"", "_"};
char const* const s_apsToggleSuffixes[4] = {"normal", "pushed", "highlight", "disabled"};

// The four images fetched disabled first, as the state images are loaded.
void fetchImages(KEL::String const asNames[4], ImagePtr apImages[4])
{
    KEL_FUNC();
    IPictures* pPictures = pictures();
    for (int nState = BS_DISABLED; nState >= BS_NORMAL; --nState)
        apImages[nState] = pPictures->getImage(asNames[nState]);
}

// Maps a state to a valid index of the four images. A state of 4 or -1 becomes BS_NORMAL, so
// neither getStateImage nor buildImage reads outside m_aImages.
int shownState(int nState)
{
    return nState >= BS_NORMAL && nState <= BS_DISABLED ? nState : BS_NORMAL;
}

} // namespace

// ---------------------------------------------------------------------------
// StateImageButton

template <class ButtonBase>
StateImageButton<ButtonBase>::StateImageButton(int nCallbackId) : ButtonBase("", nCallbackId)
{
}

template <class ButtonBase>
StateImageButton<ButtonBase>::StateImageButton(int nCallbackId, char const* psNormal, char const* psPushed,
                                               char const* psHighlight, char const* psDisabled)
    : ButtonBase("", nCallbackId)
{
    KEL_FUNC();
    KEL::String const asNames[4] = {psNormal, psPushed, psHighlight, psDisabled};
    loadImages(asNames);
}

template <class ButtonBase>
StateImageButton<ButtonBase>::StateImageButton(int nCallbackId, ImagePtr pNormal, ImagePtr pPushed,
                                               ImagePtr pHighlight, ImagePtr pDisabled)
    : ButtonBase("", nCallbackId)
{
    KEL_FUNC();
    setImages(pNormal, pPushed, pHighlight, pDisabled);
}

template <class ButtonBase>
StateImageButton<ButtonBase>::~StateImageButton()
{
    for (int nState = BS_DISABLED; nState >= BS_NORMAL; --nState)
        m_aImages[nState] = ImagePtr();
}

template <class ButtonBase>
void StateImageButton<ButtonBase>::loadImages(KEL::String const asNames[4])
{
    KEL_FUNC();
    ImagePtr apImages[4];
    fetchImages(asNames, apImages);
    setImages(apImages[BS_NORMAL], apImages[BS_PUSHED], apImages[BS_HIGHLIGHT], apImages[BS_DISABLED]);
}

template <class ButtonBase>
void StateImageButton<ButtonBase>::setImages(ImagePtr pNormal, ImagePtr pPushed, ImagePtr pHighlight,
                                             ImagePtr pDisabled)
{
    KEL_FUNC();
    m_aImages[BS_NORMAL] = pNormal;
    m_aImages[BS_PUSHED] = pPushed;
    m_aImages[BS_HIGHLIGHT] = pHighlight;
    m_aImages[BS_DISABLED] = pDisabled;
    // The redraw comes after all four slots are filled, whichever state is shown. The this-> is
    // required: updateImage comes from a base that depends on the template parameter, where an
    // unqualified name is not looked up.
    this->updateImage();
}

template <class ButtonBase>
ImagePtr StateImageButton<ButtonBase>::getStateImage(int nState) const
{
    return m_aImages[shownState(nState)];
}

template <class ButtonBase>
ImagePtr StateImageButton<ButtonBase>::buildImage()
{
    return m_aImages[shownState(this->getState())];
}

// The member bodies stand in this source file, so other sources can link only to the
// instantiations listed here. A third button base would need its own line.
template class StateImageButton<Button>;
template class StateImageButton<ToggleButton>;

// ---------------------------------------------------------------------------
// CustomButton

CustomButton::CustomButton(int nCallbackId, char const* psBaseName) : StateImageButton<Button>(nCallbackId)
{
    KEL_FUNC();
    KEL::String asNames[4];
    findStateImageNames(psBaseName, asNames);
    loadImages(asNames);
}

// Works through the states with normal first, because the later ones fall back on its name. With
// base "ok" and images "ok_up" and "ok_down", normal misses "oknormal", "ok_normal" and "okup" and
// finds "ok_up"; pushed ends at "ok_down"; highlight and disabled find nothing and take "ok_up".
void CustomButton::findStateImageNames(char const* psBaseName, KEL::String asNames[4])
{
    KEL_FUNC();
    IPictures* pPictures = pictures();
    KEL::String sBase(psBaseName);
    for (int nState = BS_NORMAL; nState <= BS_DISABLED; ++nState) {
        KEL::String sFound;
        KEL::String sLastTried;
        bool bFound = false;
        for (int i = 0; s_aapsSuffixes[nState][i] != nullptr && !bFound; ++i) {
            // The separator is the inner loop, so "ok_normal" is tried before "okup": an earlier
            // suffix counts for more than a missing underscore.
            for (int j = 0; j < 2 && !bFound; ++j) {
                sLastTried = sBase + s_apsSeparators[j] + s_aapsSuffixes[nState][i];
                if (pPictures->hasImage(sLastTried)) {
                    sFound = sLastTried;
                    bFound = true;
                }
            }
        }
        // A normal state without an image hands its last tried name on to the other states that
        // find none. For "ok" that is "ok_", from the empty suffix.
        if (bFound)
            asNames[nState] = sFound;
        else if (nState == BS_NORMAL)
            asNames[nState] = sLastTried;
        else
            asNames[nState] = asNames[BS_NORMAL];
    }
}

// ---------------------------------------------------------------------------
// CustomToggleButton

CustomToggleButton::CustomToggleButton(int nCallbackId, char const* psBaseName)
    : StateImageButton<ToggleButton>(nCallbackId)
{
    KEL_FUNC();
    KEL::String asNames[4];
    findStateImageNames(psBaseName, asNames);
    loadImages(asNames);
}

void CustomToggleButton::findStateImageNames(char const* psBaseName, KEL::String asNames[4])
{
    KEL_FUNC();
    IPictures* pPictures = pictures();
    KEL::String sBase(psBaseName);
    // This is the fallback whether or not an image of that name exists, so with no matching image
    // all four names are the same.
    KEL::String sNormal = sBase + s_apsToggleSuffixes[BS_NORMAL];
    for (int nState = BS_NORMAL; nState <= BS_DISABLED; ++nState) {
        KEL::String sName = sBase + s_apsToggleSuffixes[nState];
        asNames[nState] = pPictures->hasImage(sName) ? sName : sNormal;
    }
}
