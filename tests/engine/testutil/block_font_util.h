// A font for tests that measure where text goes: every byte is a filled box
// of the text colour, 10 wide and 20 high, drawn pixel by pixel.
#ifndef TESTS_ENGINE_BLOCK_FONT_UTIL_H
#define TESTS_ENGINE_BLOCK_FONT_UTIL_H

#include "engine/gfx/image.h"
#include "engine/ui/font.h"

#include <string.h>

namespace controlstest {

class BlockFont : public Font {
public:
    KEL::SmartPtr<Font> clone() override
    {
        BlockFont* pFont = new BlockFont();
        pFont->copySettings(this);
        return pFont;
    }
    void drawLine(ImagePtr pImage, int nX, int nY, char const* psText) override
    {
        for (int i = 0; psText[i]; ++i)
            for (int y = nY; y < nY + 20; ++y)
                for (int x = nX + 10 * i; x < nX + 10 * (i + 1); ++x)
                    if (x >= 0 && y >= 0 && x < pImage->getWidth() && y < pImage->getHeight())
                        pImage->setPixel(x, y, getTextColor());
    }
    bool hasGlyph(unsigned char) override { return true; }
    int getTextWidth(char const* psText) override { return 10 * (int)strlen(psText); }
    int getLineHeight() override { return 20; }
    int getSize() override { return 20; }
    KEL::String getSourceName() override { return "blocks"; }
};

} // namespace controlstest

#endif // TESTS_ENGINE_BLOCK_FONT_UTIL_H
