// Framed panels on the screen: a framed panel built of piece sprites and
// the same panel flattened into one image, drawn in a real OpenGL window
// and read back: no seam, no gap, the two pixel for pixel alike, and side
// pieces whose rests continue the pattern of the whole pieces.
#include "engine/testutil/sdl_test_util.h"
#include "engine/testutil/tiles_test_util.h"

#include "engine/ui/bitmapfont.h"
#include "engine/ui/theme.h"
#include "engine/ui/uitable.h"

#include <gtest/gtest.h>

using namespace tilestest;

namespace {

class FrameWindow : public DrawFixture {
protected:
    void SetUp() override
    {
        DrawFixture::SetUp();
        m_pApp->initSystemImages();
        SimpleFont::registerFactory();
        m_pTheme = new Theme();
        m_pApp->setTheme(m_pTheme);
    }
    void TearDown() override
    {
        m_pTheme = KEL::SmartPtr<Theme>();
        if (m_pApp)
            m_pApp->setTheme(KEL::SmartPtr<Theme>());
        Theme::unregisterFontFactory("SimpleFont");
        DrawFixture::TearDown();
    }

    // An opaque piece of fn(x, y).
    template <class F>
    ImagePtr piece(int nWidth, int nHeight, F fn)
    {
        ImagePtr pImage = m_pApp->createImage(nWidth, nHeight, false);
        for (int y = 0; y < nHeight; ++y)
            for (int x = 0; x < nWidth; ++x)
                pImage->setPixel(x, y, fn(x, y));
        return pImage;
    }

    // A style of the theme (made by a theme file line) with gradients along
    // each edge, so that a repeated, missing or doubled column shows; solid
    // corners and back.
    void gradientStyle(char const* psName, bool bFixed, bool bSides)
    {
        std::string sFile = m_sFolder + "/" + psName + ".theme";
        FILE* pFile = fopen(sFile.c_str(), "w");
        ASSERT_TRUE(pFile != nullptr);
        fprintf(pFile, "framestyle %s\n", psName);
        fclose(pFile);
        m_pApp->addResourceFolder(m_sFolder.c_str(), true);
        m_pTheme->load((std::string(psName) + ".theme").c_str());
        FrameStyle* pStyle = m_pTheme->getFrameStyle(psName);
        auto set = [&](char const* psPart, ImagePtr pImage, bool bPartFixed) {
            m_pTheme->setFramePart(pStyle, psPart, pImage, bPartFixed);
        };
        ImagePtr pCorner = piece(10, 10, [](int, int) { return Color(220, 30, 30, 255); });
        for (char const* psCorner : {"ul", "ur", "ll", "lr"})
            set(psCorner, pCorner, false);
        ImagePtr pH = piece(30, 10, [](int x, int y) {
            return Color((unsigned char)(8 * x), 100, (unsigned char)(5 * y), 255);
        });
        ImagePtr pV = piece(10, 30, [](int x, int y) {
            return Color((unsigned char)(5 * x), (unsigned char)(8 * y), 150, 255);
        });
        set("top", pH, bFixed);
        set("bottom", pH, bFixed);
        set("left", pV, bFixed);
        set("right", pV, bFixed);
        if (bSides) {
            ImagePtr pHSide = piece(20, 10, [](int x, int) { return Color((unsigned char)(10 * x), 200, 0, 255); });
            ImagePtr pVSide = piece(10, 20, [](int, int y) { return Color(0, 200, (unsigned char)(10 * y), 255); });
            for (char const* psSide : {"tl", "tr", "bl", "br"})
                set(psSide, pHSide, bFixed);
            for (char const* psSide : {"lt", "lb", "rt", "rb"})
                set(psSide, pVSide, bFixed);
        }
        set("back", piece(16, 16, [](int, int) { return Color(60, 60, 60, 255); }), false);
        m_pTheme->computeFrameBorders();
    }

    KEL::SmartPtr<Theme> m_pTheme;
};

TEST_F(FrameWindow, APanelOfSpritesAndItsFlatImageMatchWithoutSeams)
{
    gradientStyle("fixedframe", true, false);
    // Asked 70 x 50, built 80 x 50 of whole pieces.
    TablePtr pPanel = m_pTheme->buildFramedTable(m_pMode, 70, 50, "fixedframe");
    pPanel->setPosition(50, 50);
    ASSERT_EQ(80, pPanel->getWidth());
    ASSERT_EQ(50, pPanel->getHeight());
    ImagePtr pImage = m_pTheme->buildFrameImage(70, 50, "fixedframe");
    ASSERT_EQ(80, pImage->getWidth());
    add(pImage, 300, 50);
    frame(RGB{0, 0, 0});

    int nDiffer = 0;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 80; ++x) {
            RGB a = pixel(50 + x, 50 + y);
            RGB b = pixel(300 + x, 50 + y);
            EXPECT_FALSE(a.r == 0 && a.g == 0 && a.b == 0) << "gap at " << x << "," << y;
            if (!near(a, b))
                ++nDiffer;
        }
    }
    EXPECT_EQ(0, nDiffer);
    // The top edge runs its gradient twice between the corners.
    for (int x = 0; x < 60; ++x)
        EXPECT_TRUE(near(RGB{8 * (x % 30), 100, 0}, pixel(60 + x, 50))) << x;
    // Nothing outside the panel.
    EXPECT_TRUE(near(RGB{0, 0, 0}, pixel(49, 49)));
    EXPECT_TRUE(near(RGB{0, 0, 0}, pixel(130, 100)));
}

TEST_F(FrameWindow, SideRestsContinueTheWholeSidePieces)
{
    gradientStyle("sides", false, true);
    // 100 wide: 80 between the corners, 30 of them the middle; each side
    // half 25 = a 5-px rest and one whole 20-px piece.
    TablePtr pPanel = m_pTheme->buildFramedTable(m_pMode, 100, 100, "sides");
    pPanel->setPosition(100, 100);
    frame(RGB{0, 0, 0});
    // Top edge after the corner: the rest is the side's last five columns,
    // so the gradient runs on without a step until the middle.
    for (int i = 0; i < 25; ++i)
        EXPECT_TRUE(near(RGB{10 * ((i + 15) % 20), 200, 0}, pixel(110 + i, 100))) << i;
    for (int i = 0; i < 30; ++i)
        EXPECT_TRUE(near(RGB{8 * i, 100, 0}, pixel(135 + i, 100))) << i;
    for (int i = 0; i < 25; ++i)
        EXPECT_TRUE(near(RGB{10 * (i % 20), 200, 0}, pixel(165 + i, 100))) << i;
    EXPECT_TRUE(near(RGB{220, 30, 30}, pixel(190, 100)));
    // The left edge likewise, downwards.
    for (int i = 0; i < 25; ++i)
        EXPECT_TRUE(near(RGB{0, 200, 10 * ((i + 15) % 20)}, pixel(100, 110 + i))) << i;
    // No gap anywhere in the panel.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            RGB c = pixel(100 + x, 100 + y);
            ASSERT_FALSE(c.r == 0 && c.g == 0 && c.b == 0) << "gap at " << x << "," << y;
        }
}

} // namespace
