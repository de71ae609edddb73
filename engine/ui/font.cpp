/*
 * Breaks text into lines and places them in an image, using the measuring, line height and
 * single-line drawing that a concrete font supplies. drawText wraps at the rectangle's width and
 * passes each line to drawLine or drawJustifiedLine; measureTextRect uses the same wrapping, so it
 * counts the lines drawText would draw at that width. The alignment, spacing, trimming and shadow
 * settings kept here steer this layout.
 */
#include "engine/ui/font.h"

#include "kel/callstack.h"
#include "kel/error.h"

// ---------------------------------------------------------------------------
// FontFactory

FontFactory::FontFactory()
{
}

FontFactory::~FontFactory()
{
}

// These defaults suit a font class without arguments; a factory overrides the ones its class
// supports.
bool FontFactory::setIntArg(KEL::List<KEL::String>&, int, int)
{
    return false;
}

bool FontFactory::setStringArg(KEL::List<KEL::String>&, int, char const*)
{
    return false;
}

int FontFactory::getIntArg(KEL::List<KEL::String> const&, int)
{
    return -1;
}

KEL::String FontFactory::getStringArg(KEL::List<KEL::String> const&, int)
{
    return KEL::String();
}

// ---------------------------------------------------------------------------
// Font: settings

Font::Font()
    : m_bTrimLines(true), m_cTextColor(255, 255, 255, 255), m_bDrawShadow(true), m_cShadowColor(0, 0, 0, 255),
      m_nShadowOffset(1), m_nTextAlign(ALIGN_LEFT), m_nExtraLineSpacing(0)
{
}

Font::~Font()
{
}

void Font::setTrimLines(bool bTrim)
{
    m_bTrimLines = bTrim;
}

bool Font::getTrimLines()
{
    return m_bTrimLines;
}

void Font::setTextColor(Color const& color)
{
    m_cTextColor = color;
}

Color Font::getTextColor()
{
    return m_cTextColor;
}

void Font::setDrawShadow(bool bShadow)
{
    m_bDrawShadow = bShadow;
}

bool Font::getDrawShadow()
{
    return m_bDrawShadow;
}

void Font::setShadowColor(Color const& color)
{
    m_cShadowColor = color;
}

Color Font::getShadowColor()
{
    return m_cShadowColor;
}

void Font::setShadowOffset(int nOffset)
{
    m_nShadowOffset = nOffset;
}

int Font::getShadowOffset()
{
    return m_nShadowOffset;
}

void Font::setTextAlign(int nAlign)
{
    m_nTextAlign = nAlign;
}

int Font::getTextAlign()
{
    return m_nTextAlign;
}

int Font::getExtraLineSpacing()
{
    return m_nExtraLineSpacing;
}

void Font::setExtraLineSpacing(int nSpacing)
{
    m_nExtraLineSpacing = nSpacing;
}

// Goes through the virtual getters and setters, not the fields, so a font that overrides one of
// them takes part in the copy.
void Font::copySettings(Font* pOther)
{
    KEL_FUNC();
    KEL_ASSERT(pOther);
    setTrimLines(pOther->getTrimLines());
    setTextColor(pOther->getTextColor());
    setShadowColor(pOther->getShadowColor());
    setDrawShadow(pOther->getDrawShadow());
    setShadowOffset(pOther->getShadowOffset());
    setTextAlign(pOther->getTextAlign());
    setExtraLineSpacing(pOther->getExtraLineSpacing());
}

void Font::setFactory(KEL::SmartPtr<FontFactory> pFactory, KEL::List<KEL::String> const& lArgs)
{
    m_pFactory = pFactory;
    m_lFactoryArgs = lArgs;
}

KEL::List<KEL::String> Font::getFactoryArgs()
{
    return m_lFactoryArgs;
}

KEL::SmartPtr<FontFactory> Font::getFactory()
{
    return m_pFactory;
}

// ---------------------------------------------------------------------------
// Font: layout

KEL::List<KEL::String> Font::wrapText(char const* psText, int nWidth)
{
    KEL_FUNC();
    KEL::List<KEL::String> lLines;
    if (psText == nullptr || *psText == 0)
        return lLines;
    // Words, runs of blanks and single line breaks, in text order.
    KEL::List<KEL::String> lClasses;
    lClasses.addTail(" ");
    KEL::List<KEL::String> lTokens = KEL::String(psText).tokenize(lClasses, "\n");
    KEL::String sLine;
    int nCount = lTokens.getLength();
    int nIndex = 0;
    // Example at 10 pixels per character and width 70: "aaa bbb cc" grows to "aaa bbb" at exactly
    // 70, which still fits. The next blank makes 80, so that line is stored and the blank starts
    // the next one, giving " cc". drawText removes such a blank when line trimming is on.
    for (void* pPos = lTokens.seekFirst(); pPos; pPos = lTokens.seekNext(), ++nIndex) {
        KEL::String sToken = lTokens.getAt(pPos);
        bool bEmpty = sLine.getLength() == 0;
        KEL::String sCandidate = bEmpty ? sToken : sLine + sToken;
        if (getTextWidth(sCandidate) > nWidth) {
            // A word too wide for an empty line stands alone on it; no
            // empty line goes before it.
            if (!bEmpty)
                lLines.addTail(sLine);
            sLine = sToken;
        } else {
            sLine = sCandidate;
        }
        int nLength = sLine.getLength();
        // A hard break ends its line at once and stays on it as the mark drawText looks for. The
        // last token also stores the line, or text without a final break would be lost.
        if ((nLength > 0 && sLine[nLength - 1] == '\n') || nIndex == nCount - 1) {
            lLines.addTail(sLine);
            sLine = "";
        }
    }
    return lLines;
}

void Font::drawText(ImagePtr pImage, Rect const& rect, char const* psText)
{
    KEL_FUNC();
    // The copy is not const, so the call below picks the overload that does the drawing, and the
    // caller's rectangle stays untouched.
    Rect rCopy(rect);
    drawText(pImage, rCopy, psText);
}

void Font::drawText(ImagePtr pImage, Rect& rect, char const* psText)
{
    KEL_FUNC();
    int nWidth = rect.getWidth();
    KEL::List<KEL::String> lLines = wrapText(psText, nWidth);
    int nLines = lLines.getLength();
    int nAlign = getTextAlign();
    int nShadow = getDrawShadow() ? getShadowOffset() : 0;
    int nLineHeight = getLineHeight();
    int nSpacing = getExtraLineSpacing();
    // Justified is all three low bits together, so it has to be recognised before the centre and
    // right bits are tested singly.
    bool bJustify = (nAlign & 7) == 7;

    int nY = rect.top;
    // Extra spacing counts only between lines. In a rectangle 100 high, two lines of 20 with
    // spacing 4 leave 56, so the text starts 28 below the top.
    if (nAlign & ALIGN_VCENTER)
        nY = rect.top + (rect.getHeight() - nLineHeight * nLines - nSpacing * (nLines - 1)) / 2;
    int nRight = rect.left;
    for (int i = 0; i < nLines; ++i) {
        KEL::String sLine = lLines.getAt(i);
        int nLength = sLine.getLength();
        // Read before trimming, which may take the break away. A line ending in a hard break is
        // not spread when justified.
        bool bBreak = nLength > 0 && sLine[nLength - 1] == '\n';
        if (getTrimLines())
            sLine = sLine.trim();
        int nW = getTextWidth(sLine);
        int nX;
        if (bJustify)
            nX = rect.left;
        else if (nAlign & ALIGN_HCENTER)
            nX = rect.left + (nWidth - nW) / 2;
        else if (nAlign & ALIGN_RIGHT)
            nX = rect.right - nW;
        else
            nX = rect.left;
        if (bJustify && !bBreak)
            drawJustifiedLine(pImage, nX, nY, nWidth, sLine);
        else
            drawLine(pImage, nX, nY, sLine);
        if (nX + nW + nShadow > nRight)
            nRight = nX + nW + nShadow;
        nY += nLineHeight + nSpacing;
    }
    if (bJustify)
        nRight = rect.left + nWidth + nShadow;
    rect = Rect(rect.left, rect.top, nRight, nY, true);
}

void Font::drawJustifiedLine(ImagePtr pImage, int nX, int nY, int nWidth, char const* psText)
{
    KEL_FUNC();
    KEL::List<KEL::String> lWords = KEL::String(psText).split(" ");
    int nWords = lWords.getLength();
    if (nWords == 0)
        return;
    // One word has no gap, and the division below would be by zero.
    if (nWords == 1) {
        drawLine(pImage, nX, nY, psText);
        return;
    }
    int nSum = 0;
    KEL::List<int> lWidths;
    for (int i = 0; i < nWords; ++i) {
        int nW = getTextWidth(lWords.getAt(i));
        lWidths.addTail(nW);
        nSum += nW;
    }
    // At width 100, words of 30, 20 and 25 leave 25 for two gaps, so each gets 12. The words start
    // at 0, 42 and 74 and end at 99, one pixel short.
    int nGap = (nWidth - nSum) / (nWords - 1);
    for (int i = 0; i < nWords; ++i) {
        drawLine(pImage, nX, nY, lWords.getAt(i));
        nX += lWidths.getAt(i) + nGap;
    }
}

Rect Font::measureTextRect(Rect area, char const* psText)
{
    KEL_FUNC();
    int nLines = wrapText(psText, area.getWidth()).getLength();
    // Three lines of 20 with spacing 4 need 68, which an area 50 high cuts to 50. The width stays
    // the area's, however short the lines are.
    int nBottom = area.top + getLineHeight() * nLines + getExtraLineSpacing() * (nLines - 1);
    if (nBottom > area.bottom)
        nBottom = area.bottom;
    return Rect(area.left, area.top, area.right, nBottom, true);
}
