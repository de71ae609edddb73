/*
 * Finds a fitting font size by building the font anew at each size, wrapping the text with it and
 * measuring the result.
 */
#include "game/app/textfit.h"

#include "engine/ui/theme.h"
#include "kel/callstack.h"
#include "kel/list_impl.h"

KEL::SmartPtr<Font> fitTextFont(char const* psFont, int nStartSize, char const* psText, Rect const& box,
                                KEL::String* psWrapped)
{
    KEL_FUNC();
    KEL::List<KEL::String> lArgs;
    lArgs.addTail(psFont);
    lArgs.addTail(KEL::String::format("%d", nStartSize));
    KEL::SmartPtr<Font> pFont;
    KEL::List<KEL::String> lLines;
    // The start size is tried even when it lies below the smallest one.
    int nSize = nStartSize + 1;
    // The body runs at least once: a start of 8 tries 8, 7 and 6, a start of 4 tries only 4.
    do {
        --nSize;
        lArgs.setAt(1, KEL::String::format("%d", nSize));
        pFont = Theme::createFont("TrueType", lArgs);
        lLines = pFont->wrapText(psText, box.getWidth());
        int nLines = lLines.getLength();
        // The extra spacing lies between lines only: three lines of height 20 with 2 extra need 20
        // * 3 + 2 * 2 = 64 pixels.
        int nHeight = pFont->getLineHeight() * nLines + pFont->getExtraLineSpacing() * (nLines - 1);
        int nWidth = 0;
        for (int i = 0; i < nLines; ++i) {
            int nLineWidth = pFont->getTextWidth(lLines.getAtRef(i));
            if (nLineWidth > nWidth)
                nWidth = nLineWidth;
        }
        if (nHeight <= box.getHeight() && nWidth <= box.getWidth())
            break;
    } while (nSize > FIT_TEXT_MIN_SIZE);
    if (psWrapped != nullptr)
        *psWrapped = lLines.join("\n");
    pFont->setDrawShadow(false);
    return pFont;
}
