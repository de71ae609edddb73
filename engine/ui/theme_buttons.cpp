// Theme: button faces built from button styles, and the styles' sounds.
//
// A face is the state's background, widened or centred, with the caption
// drawn on its centre. Faces and their captions live in the application's
// image cache under keys that describe the request, so a button that shows
// a state again gets the face already built.
#include "engine/gfx/pictures.h"
#include "engine/sound/sounds.h"
#include "engine/ui/theme.h"
#include "engine/ui/uiservices.h"

#include "engine/sound/audiodriver.h"
#include "kel/callstack.h"
#include "kel/error.h"

// Returns the finished face from the image cache, or builds it on a miss: buttonCaption supplies
// the caption, the background is copied at the width the style allows, and the caption goes on top
// before the face is cached. An unknown style, a state outside BS_NORMAL to BS_DISABLED or a state
// with no background throws FatalErrorException. For styles that resize, an nWidth of -1 means as
// wide as the caption and its two margins.
ImagePtr Theme::buildButtonImage(char const* psCaption, int nState, int nWidth, char const* psStyle)
{
    KEL_FUNC();
    KEL::String sStyleName(psStyle);
    KEL::String sCaption(psCaption);
    if (!hasButtonStyle(sStyleName))
        KEL_THROW(FatalErrorException, KEL::String::format("Unknown button style '%s'", (char const*)sStyleName));
    // The state indexes the style's arrays of images, offsets, fonts and colours here and in
    // buttonCaption, which does not check it again.
    if (nState < BS_NORMAL || nState > BS_DISABLED)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("Theme::buildButtonImage : bad button state %d", nState));
    ButtonStyle* pStyle = getButtonStyle(sStyleName);
    IPictures* pPictures = pictures();

    // The caption as the key shows it: lower-cased, or its localised text.
    KEL::String sCaptionKey = sCaption.toLower();
    if (uiServices()->hasString(sCaptionKey))
        sCaptionKey = uiServices()->getString(sCaptionKey);

    // A style that does not resize ignores nWidth, so requests for 80 and 120 pixels both use -1
    // here and share one cached face.
    int nKeyWidth = pStyle->bResize ? nWidth : -1;
    KEL::String sKey = KEL::String::format("%s::Btn::%s::%s_%d_%d", (char const*)m_sFileName, (char const*)sStyleName,
                                           (char const*)sCaption, nKeyWidth, nState);
    if (pPictures->isImageCached(sKey))
        return pPictures->getImage(sKey);

    ImagePtr pBack = pStyle->pImage[nState];
    if (isNULL(pBack))
        KEL_THROW(FatalErrorException,
                  KEL::String::format("Theme::buildButtonImage : button style '%s' has no image for state %d",
                                      (char const*)sStyleName, nState));

    ImagePtr pCached = buttonCaption(sKey, sCaption, nState, pStyle);
    ImagePtr pCaption;
    if (nState == BS_DISABLED) {
        // Half opacity on pixels of its own: the cached caption, and the
        // picture it may share its pixels with, stay as they are.
        pCaption = pCached->clone(true);
        if (pCaption->hasAlphaChannel())
            pCaption->multiplyAlpha(128);
        else
            pCaption->setSurfaceAlpha(128);
    } else {
        pCaption = pCached->clone(false);
    }

    int nBackWidth = pBack->getWidth();
    int nBackHeight = pBack->getHeight();
    int nCaptionWidth = pCaption->getWidth();
    ImagePtr pFace;
    if (pStyle->bResize) {
        int nCapLeft = pStyle->nCapLeft;
        int nCapRight = pStyle->nCapRight;
        int nMiddle = nBackWidth - nCapLeft - nCapRight;
        // The copy loop below steps by this middle width and the tile count divides by it, so it
        // has to be at least 1.
        if (nMiddle < 1)
            KEL_THROW(FatalErrorException,
                      KEL::String::format("Theme::buildButtonImage : the caps of button style '%s' leave no middle",
                                          (char const*)sStyleName));
        int nFaceWidth = nWidth != -1 ? nWidth : nCaptionWidth + 2 * pStyle->nTextMargin;
        if (pStyle->bTileCenter) {
            int nInner = nFaceWidth - nCapLeft - nCapRight;
            // Rounds up to whole middles, then drops one if the rest still hold the caption. With
            // caps of 8 and 8, a middle of 20 and a width of 100, 84 inner pixels give 5 tiles; a
            // caption of 80 fits on 4, so the face becomes 96 wide.
            int nTiles = nInner > 0 ? (nInner + nMiddle - 1) / nMiddle : 0;
            if (nTiles > 0 && (nTiles - 1) * nMiddle >= nCaptionWidth)
                --nTiles;
            nFaceWidth = nCapLeft + nCapRight + nTiles * nMiddle;
        }
        if (nFaceWidth < 1)
            nFaceWidth = 1;
        pFace = pPictures->createImage(nFaceWidth, nBackHeight, pBack->hasAlphaChannel());
        Rect rMiddle(nCapLeft, 0, nBackWidth - nCapRight, nBackHeight);
        // The last copy may run past the start of the right cap, so the caps are copied afterwards
        // and cover the surplus. At width 100 with caps of 8 and a middle of 20, copies start at
        // 8, 28, 48, 68 and 88, and the right cap begins at 92.
        for (int x = nCapLeft; x < nFaceWidth - nCapRight; x += nMiddle)
            pFace->copy(pBack.getObject(), rMiddle, x, 0);
        if (nCapLeft > 0)
            pFace->copy(pBack.getObject(), Rect(0, 0, nCapLeft, nBackHeight), 0, 0);
        if (nCapRight > 0)
            pFace->copy(pBack.getObject(), Rect(nBackWidth - nCapRight, 0, nBackWidth, nBackHeight),
                        nFaceWidth - nCapRight, 0);
    } else {
        // A caption wider than the background widens the face, not the background: 60 pixels under
        // a caption of 100 are copied from x 20.
        int nFaceWidth = nBackWidth > nCaptionWidth ? nBackWidth : nCaptionWidth;
        pFace = pPictures->createImage(nFaceWidth, nBackHeight, pBack->hasAlphaChannel());
        pFace->copy(pBack.getObject(), (nFaceWidth - nBackWidth) / 2, 0);
    }

    // The position given is the centre of the face, because buttonCaption puts the caption's
    // insertion point at its middle; the state's offsets then shift it.
    pFace->draw(pCaption.getObject(), pFace->getWidth() / 2 + pStyle->nTextOffsetX[nState],
                pFace->getHeight() / 2 + pStyle->nTextOffsetY[nState]);
    pPictures->addImage(sKey, pFace, false);
    return pPictures->getImage(sKey);
}

// Looks for a picture under the theme's prefix plus the localised or lower-cased caption, then for
// one named by the caption as given, and otherwise draws text in the state's font. The result is
// cached under the face's own key with "Txt::" in front, so captions are kept per style, width and
// state.
ImagePtr Theme::buttonCaption(KEL::String const& sKey, KEL::String const& sCaption, int nState, ButtonStyle* pStyle)
{
    KEL_FUNC();
    IPictures* pPictures = pictures();
    KEL::String sTextKey = "Txt::" + sKey;
    if (pPictures->isImageCached(sTextKey))
        return pPictures->getImage(sTextKey);

    KEL::String sCaptionKey = sCaption.toLower();
    if (uiServices()->hasString(sCaptionKey))
        sCaptionKey = uiServices()->getString(sCaptionKey);
    KEL::String sPrefixed = m_sTextPrefix + sCaptionKey;

    ImagePtr pFound;
    if (sCaptionKey.getLength() > 0 && pPictures->hasImage(sPrefixed))
        pFound = pPictures->getImage(sPrefixed);
    else if (sCaption.getLength() > 0 && pPictures->hasImage(sCaption))
        pFound = pPictures->getImage(sCaption);
    else {
        KEL::String sFontName = pStyle->sFontName[nState];
        KEL::SmartPtr<Font> pFont = getFont(sFontName.getLength() > 0 ? sFontName : KEL::String("Theme::Button"));
        KEL::String sText = uiServices()->hasString(sCaption) ? KEL::String(uiServices()->getString(sCaption)) : sCaption;
        int nTextWidth = pFont->getTextWidth(sText);
        // An empty caption still gets a one-pixel-wide (transparent) image.
        pFound = pPictures->createImage(nTextWidth > 0 ? nTextWidth : 1, 2 * pFont->getHeight(), true);
        if (pStyle->bUseTextColor[nState])
            pFont->setTextColor(pStyle->cTextColor[nState]);
        pFont->drawText(pFound, Rect(0, 0, pFound->getWidth(), pFound->getHeight()), sText);
    }

    // The insertion point is set on a clone so that the picture found above keeps its own for its
    // other users.
    ImagePtr pCaption = pFound->clone(false);
    pCaption->setInsPoint(pCaption->getWidth() / 2, pCaption->getHeight() / 2);
    pPictures->addImage(sTextKey, pCaption, false);
    return pCaption;
}

void Theme::playButtonHoverSound(char const* psStyle)
{
    playButtonSound(psStyle, "highlighted");
}

void Theme::playButtonClickSound(char const* psStyle)
{
    playButtonSound(psStyle, "clicked");
}

// Both maps of a style are keyed by the event name, and the sample is picked at random from the
// event's list.
void Theme::playButtonSound(char const* psStyle, char const* psEvent)
{
    KEL_FUNC();
    ButtonStyle* pStyle = getButtonStyle(psStyle);
    // The flag decides on the fallback to the default style, not the list's length: a style whose
    // flag is set but whose list is empty stays silent.
    if (!pStyle->hSoundSet.getAt(psEvent))
        pStyle = getButtonStyle(nullptr);
    KEL::List<KEL::SmartPtr<Sample> > const& lSounds = pStyle->hSounds.getAt(psEvent);
    if (lSounds.isEmpty())
        return;
    sounds()->playSample(KEL::Random::pick(lSounds), false, -1);
}
