/*
 * Draws a text, plain or masked, into an image of its own, on a background if there is one. Most
 * setters change a value and end in updateImage, which measures through getMargin and the virtual
 * getContentWidth, lays the text out with the font and gives the sprite the finished image. The
 * font comes from the theme and may be shared, so colour and alignment are set on a clone. setText
 * does not recount lines; a wrapping label needs updateLineCount after it.
 */
#include "engine/ui/label.h"

#include "engine/gfx/pictures.h"
#include "engine/ui/theme.h"
#include "engine/ui/uiservices.h"
#include "kel/callstack.h"

Label::Label(char const* psText, int nX, int nY, int nZOrder, int nFixedWidth, bool bEnabled)
    : Control(nX, nY, nZOrder, bEnabled), m_sText(psText), m_nFixedWidth(nFixedWidth)
{
    KEL_FUNC();
    init();
}

Label::Label(char const* psText, int nX, int nY, int nZOrder, ImagePtr pBackground, bool bEnabled)
    : Control(nX, nY, nZOrder, bEnabled), m_sText(psText), m_pBackground(pBackground), m_nFixedWidth(0)
{
    KEL_FUNC();
    init();
}

Label::Label(char const* psText, Point const& position, int nZOrder)
    : Control((int)position.x, (int)position.y, nZOrder, false), m_sText(psText), m_nFixedWidth(0)
{
    KEL_FUNC();
    init();
}

Label::Label(char const* psText, int nX, int nY, int nZOrder)
    : Control(nX, nY, nZOrder, false), m_sText(psText), m_nFixedWidth(0)
{
    KEL_FUNC();
    init();
}

Label::Label(char const* psText) : Control(0, 0, 0, false), m_sText(psText), m_nFixedWidth(0)
{
    KEL_FUNC();
    init();
}

Label::~Label()
{
}

void Label::init()
{
    KEL_FUNC();
    setHitMode(HIT_CONTENTS);
    IUiServices* pUi = uiServices();
    if (pUi != nullptr && notNULL(pUi->getTheme()))
        m_pFont = pUi->getTheme()->getFont("Theme::Default");
    m_nLineCount = 1;
    m_nMargin = -1;
    m_sMaskText = "";
    setFocusable(false);
    // The members above must be set before this first drawing. Called during Label's construction,
    // it runs Label's version even for a subclass, whose override is not yet in effect.
    updateImage();
}

void Label::setText(char const* psText)
{
    KEL_FUNC();
    if (m_sText == psText)
        return;
    m_sText = psText;
    updateImage();
}

KEL::String Label::getDisplayText() const
{
    if (m_sMaskText.getLength() == 0)
        return m_sText;
    KEL::String sShown;
    int nCount = m_sText.utf8Length();
    // One mask per character, not per byte: "abc" with the mask "*" shows "***".
    for (int i = 0; i < nCount; ++i)
        sShown = sShown + m_sMaskText;
    return sShown;
}

int Label::getMargin()
{
    if (m_nMargin >= 0)
        return m_nMargin;
    int nLine = isNULL(m_pFont) ? 0 : m_pFont->getLineHeight();
    // Centres one line in the background: height 40 with a line of 20 gives 10, and a background
    // lower than the line gives 0. Without a background, a line of 20 gives 3.
    if (notNULL(m_pBackground)) {
        int nHeight = m_pBackground->getHeight();
        return nHeight >= nLine ? (nHeight - nLine) / 2 : 0;
    }
    return nLine / 6;
}

void Label::setMargin(int nMargin)
{
    KEL_FUNC();
    if (m_nMargin == nMargin)
        return;
    m_nMargin = nMargin;
    updateImage();
}

int Label::getContentWidth()
{
    if (m_nFixedWidth != 0)
        return m_nFixedWidth;
    // While updateImage runs, m_sText holds the masked text, so a masked label is sized for what
    // it shows.
    return isNULL(m_pFont) ? 0 : m_pFont->getTextWidth(m_sText);
}

void Label::setFont(KEL::SmartPtr<Font> pFont)
{
    KEL_FUNC();
    m_pFont = pFont;
    updateImage();
}

void Label::setFont(char const* psName)
{
    KEL_FUNC();
    IUiServices* pUi = uiServices();
    if (pUi != nullptr && notNULL(pUi->getTheme()))
        m_pFont = pUi->getTheme()->getFont(psName);
    updateImage();
}

void Label::setTextAlign(int nAlign)
{
    KEL_FUNC();
    if (isNULL(m_pFont))
        return;
    KEL::SmartPtr<Font> pFont = m_pFont->clone();
    pFont->setTextAlign(nAlign);
    // The comparison still sees the old font, because arguments are evaluated before adoptFont
    // replaces it.
    adoptFont(pFont, m_pFont->getTextAlign() == nAlign);
}

void Label::setTextColor(Color const& color)
{
    KEL_FUNC();
    if (isNULL(m_pFont))
        return;
    KEL::SmartPtr<Font> pFont = m_pFont->clone();
    pFont->setTextColor(color);
    adoptFont(pFont, m_pFont->getTextColor() == color);
}

void Label::setShadowColor(Color const& color)
{
    KEL_FUNC();
    if (isNULL(m_pFont))
        return;
    KEL::SmartPtr<Font> pFont = m_pFont->clone();
    pFont->setDrawShadow(true);
    pFont->setShadowColor(color);
    // Alike only if the shadow was already on: the same colour with the shadow off still needs a
    // redraw.
    adoptFont(pFont, m_pFont->getDrawShadow() && m_pFont->getShadowColor() == color);
}

void Label::adoptFont(KEL::SmartPtr<Font> pCopy, bool bDrawsAlike)
{
    KEL_FUNC();
    // A copy that draws as the font it replaces leaves the picture as it is.
    if (bDrawsAlike) {
        m_pFont = pCopy;
        return;
    }
    setFont(pCopy);
}

void Label::setBackground(ImagePtr pBackground)
{
    KEL_FUNC();
    m_pBackground = pBackground;
    updateImage();
}

void Label::setFrameBackground(int nWidth, int nHeight, char const* psStyle, int nX, int nY)
{
    KEL_FUNC();
    IUiServices* pUi = uiServices();
    if (pUi == nullptr || isNULL(pUi->getTheme()))
        return;
    // The insertion point is set on a clone, so that the panel the theme returned keeps its own.
    ImagePtr pPanel = pUi->getTheme()->buildFrameImage(nWidth, nHeight, psStyle)->clone(false);
    pPanel->setInsPoint(nX, nY);
    setBackground(pPanel);
}

void Label::setLineCount(int nLines)
{
    KEL_FUNC();
    if (m_nLineCount == nLines)
        return;
    m_nLineCount = nLines;
    updateImage();
}

void Label::updateLineCount()
{
    KEL_FUNC();
    if (m_nFixedWidth == 0 || isNULL(m_pFont)) {
        setLineCount(1);
        return;
    }
    int nLines = m_pFont->wrapText(getText(), m_nFixedWidth).getLength();
    // An empty text wraps into no lines but still counts as one.
    setLineCount(nLines > 0 ? nLines : 1);
}

void Label::setFixedWidth(int nWidth, bool bRecount)
{
    KEL_FUNC();
    m_nFixedWidth = nWidth;
    if (bRecount)
        updateLineCount();
    // Needed even after updateLineCount, which redraws only when the count changed; a new width
    // with the same count would leave the old picture.
    updateImage();
}

void Label::updateImage()
{
    KEL_FUNC();
    if (isNULL(m_pFont)) {
        // No theme, no font: nothing to draw with.
        setImage(ImagePtr());
        return;
    }
    // Every measurement below (a subclass's too) sees the shown text.
    KEL::String sKept = m_sText;
    m_sText = getDisplayText();

    int nMargin = getMargin();
    int nWidth = getContentWidth();
    int nLine = m_pFont->getLineHeight();
    // The upper limit for the text rectangle: a count of 2 with lines of 20 and margin 3 gives 46,
    // lowered to the background's height if that is less.
    int nHeight = m_nLineCount * nLine + 2 * nMargin;
    if (notNULL(m_pBackground) && m_pBackground->getHeight() < nHeight)
        nHeight = m_pBackground->getHeight();

    Rect rText = m_pFont->measureTextRect(Rect(0, 0, nWidth, nHeight), m_sText);
    rText.move(nMargin, nMargin);
    int nTextHeight = rText.getHeight();
    // An empty text can measure 0; the image still gets the height of one line.
    if (nTextHeight == 0)
        nTextHeight = nLine;

    ImagePtr pImage;
    // A private copy of the background's pixels: a clone alone shares them
    // with the picture (or the cached frame panel) it was given, which
    // would then show this label's text wherever else it is used.
    if (notNULL(m_pBackground))
        pImage = m_pBackground->clone(true);
    else
        pImage = pictures()->createImage(nWidth + 2 * nMargin, nTextHeight + 2 * nMargin, true);
    m_pFont->drawText(pImage, rText, m_sText);
    setImage(pImage);

    // Without this the mask would replace the real text for good. The early return above comes
    // before the swap and has nothing to restore.
    m_sText = sKept;
}
