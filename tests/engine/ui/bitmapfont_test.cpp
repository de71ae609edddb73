// Glyph-image fonts: cutting generated font images into glyphs and
// metrics, measuring, drawing into images read back pixel by pixel (tinted
// SimpleFont text with its shadow, BitmapFont's own colours), clones and
// the tint cache, the factories and the built-in system font.
#include "engine/testutil/text_test_util.h"

#include "engine/app/gameapp.h"
#include "kel/error.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace texttest;

namespace {

// Strips of 12 rows; every glyph is a solid block below 3 clear rows (the
// cap), so a glyph's insertion point is (0, 3) and the line height 17.
int const STRIP = 12;
int const CAP = 3;

struct Glyph {
    int nGap;   // clear columns before it (the first glyph of a line starts at column 2)
    int nWidth;
};
typedef std::vector<std::vector<Glyph>> FontLayoutSpec;

// The layout of the full character lists, glyph k of line l being
// fnWidth(l, k) wide, with nGap clear columns between glyphs.
FontLayoutSpec fullLayout(std::function<int(int, int)> fnWidth, int nGap)
{
    FontLayoutSpec spec;
    for (int l = 0; l < FONT_IMAGE_LINE_COUNT; ++l) {
        std::vector<Glyph> line;
        int nCount = (int)strlen(FONT_IMAGE_LINES[l]);
        for (int k = 0; k < nCount; ++k)
            line.push_back({k == 0 ? 2 : nGap, fnWidth(l, k)});
        spec.push_back(line);
    }
    return spec;
}

// The font image of a layout: markers in column 0 (unless bMarkers is
// false), glyph pixels of fnColour; nWidth 0 makes the image one column
// wider than its widest line.
std::string fontImagePng(FontLayoutSpec const& spec, int nWidth = 0, bool bMarkers = true,
                         Color colour = Color(255, 255, 255, 255))
{
    int nNeeded = 0;
    for (auto const& line : spec) {
        int x = 0;
        for (Glyph const& g : line)
            x += g.nGap + g.nWidth;
        nNeeded = std::max(nNeeded, x + 1);
    }
    if (nWidth == 0)
        nWidth = nNeeded;
    int nHeight = (int)spec.size() * (STRIP + 2);
    std::vector<Color> pixels(nWidth * nHeight, Color(0, 0, 0, 0));
    for (size_t l = 0; l < spec.size(); ++l) {
        int nTop = (int)l * (STRIP + 2);
        if (bMarkers) {
            pixels[nTop * nWidth] = Color(255, 0, 0, 255);
            pixels[(nTop + STRIP + 1) * nWidth] = Color(255, 0, 0, 255);
        }
        int x = 0;
        for (Glyph const& g : spec[l]) {
            x += g.nGap;
            for (int gx = x; gx < x + g.nWidth && gx < nWidth; ++gx)
                for (int y = nTop + 1 + CAP; y <= nTop + STRIP; ++y)
                    pixels[y * nWidth + gx] = colour;
            x += g.nWidth;
        }
    }
    return surfacetest::rgbaPng(nWidth, nHeight, [&](int x, int y) { return pixels[y * nWidth + x]; });
}

class BitmapFontTest : public TextFixture {
protected:
    // Widths 3 to 6 by position, gaps of 2.
    static int widthOf(int nLine, int nIndex) { return 3 + (nIndex + nLine) % 4; }

    KEL::SmartPtr<SimpleFont> loadSimple(std::string const& sPng, char const* psName = "fontimg")
    {
        addFiles({{std::string(psName) + ".png", sPng}});
        KEL::SmartPtr<SimpleFont> pFont = new SimpleFont();
        pFont->load(m_pApp->getImage(psName));
        return pFont;
    }

    // The width of the glyph of a character in the full layout.
    static int glyphWidth(unsigned char c)
    {
        int nFound = -1;
        for (int l = 0; l < FONT_IMAGE_LINE_COUNT; ++l) {
            char const* psLine = FONT_IMAGE_LINES[l];
            for (int k = 0; psLine[k]; ++k) {
                if ((unsigned char)psLine[k] == c && !(l == 0 && k == 0))
                    nFound = widthOf(l, k);
            }
        }
        return nFound;
    }
};

TEST_F(BitmapFontTest, CutsEveryGlyphWithItsMetrics)
{
    KEL::SmartPtr<SimpleFont> pFont = loadSimple(fontImagePng(fullLayout(widthOf, 2)));
    EXPECT_EQ(1, pFont->getCharSpacing());
    EXPECT_EQ(2, pFont->getSpaceWidth());
    EXPECT_EQ(STRIP + 5, pFont->getLineHeight());
    EXPECT_EQ(STRIP + 5, pFont->getSize());
    EXPECT_EQ("fontimg", std::string(pFont->getSourceName()));
    ImagePtr* pGlyphs = pFont->getGlyphs();
    int nGlyphs = 0;
    for (int c = 0; c < 256; ++c) {
        if (isNULL(pGlyphs[c]))
            continue;
        ++nGlyphs;
        EXPECT_EQ(glyphWidth((unsigned char)c), pGlyphs[c]->getWidth()) << c;
        EXPECT_EQ(STRIP, pGlyphs[c]->getHeight()) << c;
        EXPECT_EQ(0, pGlyphs[c]->getInsPointX()) << c;
        EXPECT_EQ(CAP, pGlyphs[c]->getInsPointY()) << c;
    }
    // Every character of the lists once (136 with seven "A"s); "A" is the
    // one of the last line.
    EXPECT_EQ(136 - 7 + 1, nGlyphs);
    EXPECT_EQ(widthOf(6, 0), pGlyphs['A']->getWidth());
    EXPECT_TRUE(pFont->hasGlyph(209)); // the N with tilde
    EXPECT_TRUE(pFont->hasGlyph('"'));
    EXPECT_FALSE(pFont->hasGlyph(' '));
    EXPECT_FALSE(pFont->hasGlyph(200 + 55)); // no list holds it

    int nA = glyphWidth('A'), nV = glyphWidth('V'), nB = glyphWidth('B');
    EXPECT_EQ(nA + nV + 2, pFont->getTextWidth("AV"));
    // A blank without glyph adds the space width and no spacing.
    EXPECT_EQ(nA + 1 + 2 + nB + 1, pFont->getTextWidth("A B"));
    // Lines: the widest counts; a short line after a long one adds nothing.
    int nCdef = glyphWidth('c') + glyphWidth('d') + glyphWidth('e') + glyphWidth('f') + 4;
    EXPECT_EQ(nCdef, pFont->getTextWidth("ab\ncdef\ng"));
    EXPECT_EQ(nCdef, pFont->getTextWidth("cdef\r\nab"));
    EXPECT_EQ(0, pFont->getTextWidth(""));
}

TEST_F(BitmapFontTest, TakesTheSpaceWidthFromTheGaps)
{
    // Gaps of 2, 3 and 5 columns in the whole image: 10 / 3.
    FontLayoutSpec spec(7, std::vector<Glyph>{{2, 4}});
    spec[0] = {{2, 4}, {2, 4}, {3, 4}, {5, 4}};
    KEL::SmartPtr<SimpleFont> pFont = loadSimple(fontImagePng(spec), "gaps");
    EXPECT_EQ(3, pFont->getSpaceWidth());
    EXPECT_TRUE(pFont->hasGlyph('D'));
    EXPECT_FALSE(pFont->hasGlyph('E')); // the line ran out of glyphs

    // One glyph per line: no gap at all.
    KEL::SmartPtr<SimpleFont> pSingle = loadSimple(fontImagePng(FontLayoutSpec(7, {{2, 4}})), "single");
    EXPECT_EQ(6, pSingle->getSpaceWidth());
}

TEST_F(BitmapFontTest, KeepsAGlyphThatEndsAtTheImagesLastColumn)
{
    FontLayoutSpec spec(7, std::vector<Glyph>{{2, 4}});
    spec[0] = {{2, 4}, {2, 4}, {2, 4}, {2, 6}};
    // The image ends with the last column of "D".
    KEL::SmartPtr<SimpleFont> pFont = loadSimple(fontImagePng(spec, 2 + 4 + 2 + 4 + 2 + 4 + 2 + 6), "edge");
    ASSERT_TRUE(pFont->hasGlyph('D'));
    EXPECT_EQ(6, pFont->getGlyphs()['D']->getWidth());
}

TEST_F(BitmapFontTest, RefusesAnImageWithoutAnAGlyph)
{
    addFiles({{"blank.png", fontImagePng(fullLayout(widthOf, 2), 0, false)}});
    ImagePtr pImage = m_pApp->getImage("blank");
    KEL::SmartPtr<SimpleFont> pFont = new SimpleFont();
    EXPECT_EQ("Font image 'blank' has no 'A' glyph",
              messageOf<KEL::FatalErrorException>([&] { pFont->load(pImage); }));
    KEL::SmartPtr<BitmapFont> pBitmap = new BitmapFont();
    EXPECT_EQ("Font image 'blank' has no 'A' glyph",
              messageOf<KEL::FatalErrorException>([&] { pBitmap->load(pImage); }));
}

TEST_F(BitmapFontTest, DrawsTintedTextWithEachShadowBeforeItsGlyph)
{
    KEL::SmartPtr<SimpleFont> pFont = loadSimple(fontImagePng(fullLayout(widthOf, 2)));
    pFont->setTextColor(Color(255, 0, 0, 255));
    pFont->setShadowColor(Color(0, 0, 255, 255));
    pFont->setShadowOffset(1);
    int nH = glyphWidth('H');
    int nI = glyphWidth('i');
    ImagePtr pCanvas = canvas(60, 40);
    pFont->drawLine(pCanvas, 10, 20, "Hi");
    // The glyph's cap lands on y: H covers rows 20 .. 28.
    EXPECT_EQ(Color(255, 0, 0, 255), pCanvas->getPixel(10, 20));
    EXPECT_EQ(Color(255, 0, 0, 255), pCanvas->getPixel(10 + nH - 1, 28));
    EXPECT_EQ(0, pCanvas->getPixel(10, 19).a);
    // H's shadow one pixel right and down, where neither glyph lies.
    EXPECT_EQ(Color(0, 0, 255, 255), pCanvas->getPixel(10 + nH, 21));
    EXPECT_EQ(Color(0, 0, 255, 255), pCanvas->getPixel(11, 29));
    EXPECT_EQ(0, pCanvas->getPixel(10, 29).a);
    // i starts after H and the char spacing.
    EXPECT_EQ(Color(255, 0, 0, 255), pCanvas->getPixel(10 + nH + 1, 20));
    EXPECT_EQ(0, pCanvas->getPixel(10 + nH + 1 + nI + 1, 20).a);

    // Without spacing i is drawn over H's shadow: each glyph's shadow goes
    // just before the glyph, not all shadows first.
    KEL::SmartPtr<Font> pTight = pFont->clone();
    KEL::dynamicCast<KEL::SmartPtr<SimpleFont>>(pTight)->setCharSpacing(0);
    ImagePtr pCanvas2 = canvas(60, 40);
    pTight->drawLine(pCanvas2, 10, 20, "Hi");
    EXPECT_EQ(Color(255, 0, 0, 255), pCanvas2->getPixel(10 + nH, 21));
    // The clone's spacing is its own.
    EXPECT_EQ(1, pFont->getCharSpacing());

    // Without shadow only the text colour.
    pFont->setDrawShadow(false);
    ImagePtr pCanvas3 = canvas(60, 40);
    pFont->drawLine(pCanvas3, 10, 20, "H");
    EXPECT_EQ(0, pCanvas3->getPixel(10 + nH, 21).a);
}

TEST_F(BitmapFontTest, ClonesShareTheCoreAndItsTintCache)
{
    KEL::SmartPtr<SimpleFont> pFont = loadSimple(fontImagePng(fullLayout(widthOf, 2)));
    pFont->setDrawShadow(false);
    KEL::SmartPtr<SimpleFont> pRed = KEL::dynamicCast<KEL::SmartPtr<SimpleFont>>(pFont->clone());
    KEL::SmartPtr<SimpleFont> pGreen = KEL::dynamicCast<KEL::SmartPtr<SimpleFont>>(pFont->clone());
    ASSERT_TRUE(pRed);
    ASSERT_TRUE(pGreen);
    EXPECT_EQ(pFont->getCore().getObject(), pRed->getCore().getObject());
    pRed->setTextColor(Color(255, 0, 0, 255));
    pGreen->setTextColor(Color(0, 255, 0, 255));
    ImagePtr pCanvas = canvas(40, 40);
    EXPECT_EQ(0, pFont->getCore()->getTintCount());
    pRed->drawLine(pCanvas, 0, 10, "A");
    EXPECT_EQ(1, pFont->getCore()->getTintCount());
    pGreen->drawLine(pCanvas, 10, 10, "A");
    EXPECT_EQ(2, pFont->getCore()->getTintCount());
    pRed->drawLine(pCanvas, 20, 10, "A");
    EXPECT_EQ(2, pFont->getCore()->getTintCount());
    EXPECT_EQ(Color(255, 0, 0, 255), pCanvas->getPixel(0, 10));
    EXPECT_EQ(Color(0, 255, 0, 255), pCanvas->getPixel(10, 10));
    EXPECT_EQ(Color(255, 255, 255, 255), pFont->getTextColor());
}

TEST_F(BitmapFontTest, BitmapFontDrawsThePaintedColours)
{
    addFiles({{"painted.png", fontImagePng(fullLayout(widthOf, 2), 0, true, Color(10, 200, 30, 255))}});
    KEL::List<KEL::String> lArgs;
    lArgs.addTail("painted");
    KEL::SmartPtr<Font> pFont = Theme::createFont("BitmapFont", lArgs);
    ASSERT_TRUE(pFont);
    // The glyph-image factories do not store themselves in their fonts.
    EXPECT_TRUE(isNULL(pFont->getFactory()));
    pFont->setTextColor(Color(255, 0, 0, 255));
    ImagePtr pCanvas = canvas(40, 40);
    pFont->drawLine(pCanvas, 5, 10, "AB");
    EXPECT_EQ(Color(10, 200, 30, 255), pCanvas->getPixel(5, 10));
    // No shadow, whatever the setting.
    EXPECT_EQ(0, pCanvas->getPixel(5 + glyphWidth('A') + 1 + glyphWidth('B'), 11).a);
    KEL::SmartPtr<Font> pCopy = pFont->clone();
    EXPECT_EQ(pFont->getLineHeight(), pCopy->getLineHeight());
    EXPECT_EQ(pFont->getTextWidth("AB"), pCopy->getTextWidth("AB"));

    KEL::List<KEL::String> lNone;
    EXPECT_EQ("List index out of range : 0 (have 0)",
              messageOf<KEL::FatalErrorException>([&] { Theme::createFont("SimpleFont", lNone); }));
}

TEST_F(BitmapFontTest, TheBuiltInSystemFontHasEveryGlyph)
{
    KEL::SmartPtr<Theme> pTheme = makeTheme();
    KEL::SmartPtr<Font> pFont = pTheme->getFont("System::DefaultFont");
    KEL::SmartPtr<SimpleFont> pSimple = KEL::dynamicCast<KEL::SmartPtr<SimpleFont>>(pFont);
    ASSERT_TRUE(pSimple);
    EXPECT_EQ("corvane::systemfont", std::string(pSimple->getSourceName().toLower()));
    for (int l = 0; l < FONT_IMAGE_LINE_COUNT; ++l)
        for (unsigned char const* p = (unsigned char const*)FONT_IMAGE_LINES[l]; *p; ++p)
            EXPECT_TRUE(pSimple->hasGlyph(*p)) << "line " << l << " code " << (int)*p;
    EXPECT_GE(pSimple->getLineHeight(), 15);
    EXPECT_GE(pSimple->getSpaceWidth(), 3);
    // Text drawn in it shows.
    ImagePtr pCanvas = canvas(200, 40);
    pSimple->setDrawShadow(false);
    pSimple->drawLine(pCanvas, 2, 10, "Tavish");
    int nLit = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            nLit += pCanvas->getPixel(x, y).a > 128;
    EXPECT_GT(nLit, 40);
}

} // namespace
