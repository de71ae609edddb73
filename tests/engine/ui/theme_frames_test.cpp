// Framed panels: fitting edges to whole pieces, the assertions of broken
// styles, cutting pieces to a thickness, strips with side pieces and their
// rests, the tiled centre, decorations from the theme's generator, pieces
// of zero length, and the flattened frame image with its cache.
#include "engine/testutil/text_test_util.h"

#include "engine/app/gameapp.h"
#include "engine/app/gamemode.h"
#include "engine/ui/uitable.h"
#include "kel/error.h"
#include "kel/random.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

using namespace texttest;

namespace {

class FrameTest : public TextFixture {
public:
    void SetUp() override
    {
        TextFixture::SetUp();
        m_pTheme = makeTheme();
        m_pMode = new GameMode;
        m_pStyle = newStyle("test");
    }
    void TearDown() override
    {
        delete m_pMode;
        m_pTheme = KEL::SmartPtr<Theme>();
        KEL::Random::clearFixedSeed();
        TextFixture::TearDown();
    }

    // A frame style of the theme, filled by the tests through setFramePart.
    FrameStyle* newStyle(char const* psName)
    {
        // A theme file line makes the style; its parts come from the tests.
        // One word: the names of the test cases have blanks.
        std::string sName = psName;
        for (char& c : sName)
            if (c == ' ')
                c = '_';
        std::string sFile = "s" + std::to_string(++m_nFiles) + ".theme";
        addFiles({{sFile, "framestyle " + sName + "\n"}});
        m_pTheme->load(sFile.c_str());
        return m_pTheme->getFrameStyle(sName.c_str());
    }

    // An opaque piece whose pixel (x, y) is (x, y, tag).
    ImagePtr piece(int nWidth, int nHeight, int nTag, bool bAlpha = false)
    {
        ImagePtr pImage = m_pApp->createImage(nWidth, nHeight, bAlpha);
        for (int y = 0; y < nHeight; ++y)
            for (int x = 0; x < nWidth; ++x)
                pImage->setPixel(x, y, Color((unsigned char)x, (unsigned char)y, (unsigned char)nTag, 255));
        return pImage;
    }
    void part(char const* psPart, int nWidth, int nHeight, bool bFixed = false, int nTag = 0)
    {
        m_pTheme->setFramePart(m_pStyle, psPart, piece(nWidth, nHeight, nTag), bFixed);
    }

    struct Fit {
        int nFitted, nSides, nMids;
    };
    Fit fitTop(int nLength)
    {
        Fit f{0, 0, 0};
        m_pTheme->fitFrameEdge(m_pStyle, false, FP_UL, FP_TL, FP_TOP, FP_TR, FP_UR, nLength, f.nFitted, f.nSides,
                               f.nMids);
        return f;
    }

    // The sprites of a one-row or one-column strip, in order.
    static std::vector<ImagePtr> pieces(TablePtr pStrip)
    {
        std::vector<ImagePtr> result;
        KEL::List<SpritePtr> lSprites = pStrip->getSprites(false);
        for (int i = 0; i < lSprites.getLength(); ++i)
            result.push_back(lSprites.getAt(i)->getImage());
        return result;
    }

    // Corners 10, edges 30 long and 10 thick, a 16-px back; nothing fixed.
    void fillPlainStyle()
    {
        for (char const* psCorner : {"ul", "ur", "ll", "lr"})
            part(psCorner, 10, 10);
        part("top", 30, 10);
        part("bottom", 30, 10);
        part("left", 10, 30);
        part("right", 10, 30);
        part("back", 16, 16, false, 9);
    }
    void decorate(int nPart, ImagePtr pImage, bool bIgnoreSize = false)
    {
        Decoration* pDecoration = new Decoration();
        pDecoration->pImage = pImage;
        pDecoration->bIgnoreSize = bIgnoreSize;
        m_pStyle->lDecorations[nPart].addTail(pDecoration);
    }

    std::string log() const { return enginetest::readFile(m_temp.file("test.log")); }

    KEL::SmartPtr<Theme> m_pTheme;
    GameMode* m_pMode = nullptr;
    FrameStyle* m_pStyle = nullptr;
    int m_nFiles = 0;
};

TEST_F(FrameTest, EdgesFitToWholePiecesOnlyWhenAPieceIsFixed)
{
    struct Case {
        char const* psName;
        int nMid;      // 0: none
        bool bMidFixed;
        int nSide;     // 0: none
        bool bSideFixed;
        int nAsked;
        Fit expected;
    } const aCases[] = {
        // Corners 20, then a middle, then pairs of sides: 50, 90, 130.
        {"fixed middle and sides", 30, true, 20, true, 100, {130, 4, 1}},
        // (100 - 20) / 30 + 1 middles, the last one cut by the far corner.
        {"stretchable middle", 30, false, 0, false, 100, {100, 0, 3}},
        {"fixed middle only", 30, true, 0, false, 100, {110, 0, 3}},
        {"fixed sides only", 0, false, 20, true, 100, {100, 4, 0}},
        {"already long enough", 30, true, 20, true, 20, {20, 0, 0}},
    };
    for (Case const& c : aCases) {
        m_pStyle = newStyle(c.psName);
        part("ul", 10, 10);
        part("ur", 10, 10);
        if (c.nMid)
            part("top", c.nMid, 10, c.bMidFixed);
        if (c.nSide) {
            part("tl", c.nSide, 10, c.bSideFixed);
            part("tr", c.nSide, 10, c.bSideFixed);
        }
        Fit f = fitTop(c.nAsked);
        EXPECT_EQ(c.expected.nFitted, f.nFitted) << c.psName;
        EXPECT_EQ(c.expected.nSides, f.nSides) << c.psName;
        EXPECT_EQ(c.expected.nMids, f.nMids) << c.psName;
    }
}

TEST_F(FrameTest, BrokenStylesAreRefusedWithTheFailedCondition)
{
    struct Case {
        char const* psName;
        std::function<void(FrameTest&)> fill;
        char const* psMessage;
    } const aCases[] = {
        {"no first corner", [](FrameTest& t) { t.part("ur", 10, 10); t.part("top", 30, 10, true); },
         "Assertion failed : notNULL(pStyle->lFramePart[nLCorner])"},
        {"no last corner", [](FrameTest& t) { t.part("ul", 10, 10); t.part("top", 30, 10, true); },
         "Assertion failed : notNULL(pStyle->lFramePart[nRCorner])"},
        {"one side",
         [](FrameTest& t) {
             t.part("ul", 10, 10);
             t.part("ur", 10, 10);
             t.part("tl", 20, 10, true);
         },
         "Assertion failed : isNULL(pStyle->lFramePart[nLSide]) == isNULL(pStyle->lFramePart[nRSide])"},
        {"sides fixed unlike",
         [](FrameTest& t) {
             t.part("ul", 10, 10);
             t.part("ur", 10, 10);
             t.part("tl", 20, 10, true);
             t.part("tr", 20, 10, false);
         },
         "Assertion failed : pStyle->bFrameFixed[nLSide] == pStyle->bFrameFixed[nRSide]"},
        {"fixed sides, stretchable middle",
         [](FrameTest& t) {
             t.part("ul", 10, 10);
             t.part("ur", 10, 10);
             t.part("top", 30, 10, false);
             t.part("tl", 20, 10, true);
             t.part("tr", 20, 10, true);
         },
         "Assertion failed : pStyle->bFrameFixed[nMid] || isNULL(pStyle->lFramePart[nMid])"},
        {"sides of two lengths",
         [](FrameTest& t) {
             t.part("ul", 10, 10);
             t.part("ur", 10, 10);
             t.part("tl", 20, 10, true);
             t.part("tr", 25, 10, true);
         },
         "Assertion failed : lSide1Size[bIsY] == lSide2Size[bIsY]"},
    };
    for (Case const& c : aCases) {
        m_pStyle = newStyle(c.psName);
        c.fill(*this);
        EXPECT_EQ(c.psMessage, messageOf<KEL::AssertFailException>([&] { fitTop(100); })) << c.psName;
    }

    // Edges that cannot agree.
    m_pStyle = newStyle("uneven");
    for (char const* psCorner : {"ul", "ur", "ll", "lr"})
        part(psCorner, 10, 10);
    part("top", 30, 10, true);
    part("bottom", 30, 10, false);
    part("left", 10, 30);
    part("right", 10, 30);
    part("back", 8, 8);
    int nW = 100, nH = 100;
    EXPECT_EQ("Assertion failed : nTopW == nBotW",
              messageOf<KEL::AssertFailException>([&] { m_pTheme->fitFrameSize(nW, nH, "uneven"); }));
    EXPECT_EQ("Assertion failed : m_hFrmStyle.hasKey(sKey)",
              messageOf<KEL::AssertFailException>([&] { m_pTheme->fitFrameSize(nW, nH, "nothing such"); }));
}

TEST_F(FrameTest, StyleQueriesAndPartNames)
{
    // "down" and capitals name the bottom middle.
    m_pTheme->setFramePart(m_pStyle, "DOWN", piece(4, 4, 0), false);
    EXPECT_TRUE(notNULL(m_pStyle->lFramePart[FP_BOTTOM]));
    EXPECT_EQ("Hash key not found : \"middle\"",
              messageOf<KEL::FatalErrorException>([&] { m_pTheme->setFramePart(m_pStyle, "Middle", piece(4, 4, 0), false); }));

    FrameStyle* pBack = newStyle("Back_Only");
    m_pTheme->setFramePart(pBack, "back", piece(16, 16, 0), false);
    EXPECT_TRUE(m_pTheme->isFrameBackgroundOnly("BACK_ONLY"));
    EXPECT_FALSE(m_pTheme->hasFrameBorderParts("back_only"));
    EXPECT_FALSE(m_pTheme->isFrameBackgroundOnly("test"));
    EXPECT_TRUE(m_pTheme->hasFrameBorderParts("test"));
    // Without border parts any size can be built.
    int nW = 33, nH = 7;
    m_pTheme->fitFrameSize(nW, nH, "back_only");
    EXPECT_EQ(33, nW);
    EXPECT_EQ(7, nH);
    // A tiled background, cut by the image's edge.
    ImagePtr pPanel = m_pTheme->buildFrameBackground(40, 20, "back_only");
    ASSERT_EQ(40, pPanel->getWidth());
    EXPECT_EQ(Color(8, 3, 0, 255), pPanel->getPixel(16 + 8, 16 + 3));
    EXPECT_EQ(m_pTheme->getFrameBackground("back_only"), pBack->lFramePart[FP_BACK]);
    // As a panel: only the tiled centre, two whole tiles and a rest in
    // each of a whole row and a 4-px rest row.
    TablePtr pPlain = m_pTheme->buildFramedTable(m_pMode, 40, 20, "back_only");
    pPlain->setPosition(0, 0);
    EXPECT_EQ(40, pPlain->getWidth());
    EXPECT_EQ(20, pPlain->getHeight());
    EXPECT_EQ(6, pPlain->getSprites(true).getLength());
}

TEST_F(FrameTest, SqueezedEdgesAreCutOnTheirInnerSide)
{
    // Top pieces 20 high, bottom pieces 15: in a frame 25 high the excess of
    // 10 takes 5 from each.
    for (char const* psCorner : {"ul", "ur"})
        part(psCorner, 10, 20, false, 1);
    for (char const* psCorner : {"ll", "lr"})
        part(psCorner, 10, 15, false, 2);
    part("top", 30, 20, false, 3);
    part("bottom", 30, 15, false, 4);
    part("left", 10, 30, false, 5);
    part("right", 10, 30, false, 6);
    part("back", 16, 16, false, 7);
    TablePtr pPanel = m_pTheme->buildFramedTable(m_pMode, 100, 25, "test");
    pPanel->setPosition(0, 0);
    TablePtr pTop = KEL::dynamicCast<TablePtr>(pPanel->getLayerObject(0, 0, 0));
    TablePtr pBottom = KEL::dynamicCast<TablePtr>(pPanel->getLayerObject(2, 0, 0));
    ASSERT_TRUE(notNULL(pTop) && notNULL(pBottom));
    EXPECT_EQ(15, pTop->getHeight());
    EXPECT_EQ(10, pBottom->getHeight());
    EXPECT_EQ(100, pTop->getWidth());
    // The top edge keeps its top rows, the bottom edge its bottom rows.
    for (ImagePtr pImage : pieces(pTop)) {
        EXPECT_EQ(15, pImage->getHeight());
        EXPECT_EQ(14, pImage->getPixel(0, 14).g);
    }
    for (ImagePtr pImage : pieces(pBottom)) {
        EXPECT_EQ(10, pImage->getHeight());
        EXPECT_EQ(5, pImage->getPixel(0, 0).g);
        EXPECT_EQ(14, pImage->getPixel(0, 9).g);
    }
    // Corner, two whole middles, 20 px of the third, corner.
    std::vector<ImagePtr> top = pieces(pTop);
    ASSERT_EQ(5u, top.size());
    EXPECT_EQ(1, top[0]->getPixel(0, 0).b);
    EXPECT_EQ(30, top[1]->getWidth());
    EXPECT_EQ(20, top[3]->getWidth());
    EXPECT_EQ(1, top.back()->getPixel(0, 0).b);
    // The whole panel is the asked size; the centre has no height left.
    EXPECT_EQ(100, pPanel->getWidth());
    EXPECT_EQ(25, pPanel->getHeight());
}

TEST_F(FrameTest, SideRestsAreTheEndOfTheFirstSideAndTheStartOfTheLast)
{
    // Nothing fixed: 20-px side pieces around a 6-px middle.
    part("ul", 10, 10, false, 1);
    part("ur", 10, 10, false, 2);
    part("tl", 20, 10, false, 3);
    part("tr", 20, 10, false, 4);
    part("top", 6, 10, false, 5);
    TablePtr pStrip =
        m_pTheme->buildFrameStrip(m_pMode, false, 10 + 50 + 6 + 10, 10, FP_UL, FP_TL, FP_TOP, FP_TR, FP_UR, "test");
    // Space 56, less the middle: 50; first half 25 = a 5-px rest and one
    // whole piece; second half 25 = one whole piece and a 5-px rest.
    std::vector<ImagePtr> v = pieces(pStrip);
    ASSERT_EQ(7u, v.size());
    EXPECT_EQ(1, v[0]->getPixel(0, 0).b);
    ASSERT_EQ(5, v[1]->getWidth());
    EXPECT_EQ(3, v[1]->getPixel(0, 0).b);
    // The last five columns of the first side piece meet the whole piece
    // after it without a seam.
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(15 + x, v[1]->getPixel(x, 0).r);
    EXPECT_EQ(20, v[2]->getWidth());
    EXPECT_EQ(5, v[3]->getPixel(0, 0).b);
    EXPECT_EQ(4, v[4]->getPixel(0, 0).b);
    ASSERT_EQ(5, v[5]->getWidth());
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(x, v[5]->getPixel(x, 0).r);
    EXPECT_EQ(2, v[6]->getPixel(0, 0).b);
    EXPECT_EQ(76, pStrip->getWidth());

    // A vertical strip leaves its corners out.
    part("lt", 10, 20, false, 6);
    part("lb", 10, 20, false, 7);
    part("ll", 10, 10, false, 8);
    part("left", 10, 6, false, 9);
    TablePtr pLeft =
        m_pTheme->buildFrameStrip(m_pMode, true, 76, 10, FP_UL, FP_LT, FP_LEFT, FP_LB, FP_LL, "test");
    EXPECT_EQ(56, pLeft->getHeight());
    EXPECT_EQ(10, pLeft->getWidth());
}

TEST_F(FrameTest, EdgesOfSidePiecesOnlyTakeTheSidesThickness)
{
    for (char const* psCorner : {"ul", "ur", "ll", "lr"})
        part(psCorner, 10, 10);
    for (char const* psSide : {"tl", "tr", "bl", "br"})
        part(psSide, 20, 8, true);
    for (char const* psSide : {"lt", "lb", "rt", "rb"})
        part(psSide, 6, 20, true);
    part("back", 16, 16);
    // 20, 60, 100: two pairs of sides on every edge.
    TablePtr pPanel = m_pTheme->buildFramedTable(m_pMode, 70, 70, "test");
    pPanel->setPosition(0, 0);
    EXPECT_EQ(100, pPanel->getWidth());
    EXPECT_EQ(100, pPanel->getHeight());
    TablePtr pTop = KEL::dynamicCast<TablePtr>(pPanel->getLayerObject(0, 0, 0));
    TablePtr pLeft = KEL::dynamicCast<TablePtr>(pPanel->getLayerObject(1, 0, 0));
    EXPECT_EQ(8, pTop->getHeight());
    EXPECT_EQ(6, pLeft->getWidth());
    // Between the 8-px top and bottom strips, although the corners are 10 high.
    EXPECT_EQ(84, pLeft->getHeight());
    EXPECT_EQ(84, KEL::dynamicCast<TablePtr>(pPanel->getLayerObject(1, 1, 0))->getHeight());
}

TEST_F(FrameTest, ZeroLengthPiecesAreLeftOutWithAWarning)
{
    part("ul", 10, 10);
    part("ur", 10, 10);
    ImagePtr pEmpty = piece(30, 10, 0)->createSubImage(0, 0, 0, 10, false);
    m_pTheme->setFramePart(m_pStyle, "top", pEmpty, false);
    Fit f = fitTop(100);
    EXPECT_EQ(100, f.nFitted);
    EXPECT_EQ(0, f.nMids);
    // Fixed, it would otherwise never grow.
    m_pTheme->setFramePart(m_pStyle, "top", pEmpty, true);
    EXPECT_EQ("Assertion failed : bHaveSides", messageOf<KEL::AssertFailException>([&] { fitTop(100); }));
    TablePtr pStrip = m_pTheme->buildFrameStrip(m_pMode, false, 100, 10, FP_UL, FP_TL, FP_TOP, FP_TR, FP_UR, "test");
    EXPECT_EQ(2u, pieces(pStrip).size());
    EXPECT_NE(std::string::npos, log().find("G: WARNING: Theme::fitFrameEdge : frame piece 'top' has no length"));
    EXPECT_NE(std::string::npos, log().find("G: WARNING: Theme::buildFrameStrip : frame piece 'top' has no length"));
}

TEST_F(FrameTest, TheCentreTilesTheBackAndAlwaysEndsWithARestRow)
{
    fillPlainStyle();
    // Inner 50 x 32: three whole tiles and a 2-px rest per row, two whole
    // rows, then a row of zero height.
    TablePtr pPanel = m_pTheme->buildFramedTable(m_pMode, 70, 52, "test");
    pPanel->setPosition(100, 200);
    TablePtr pCentre = KEL::dynamicCast<TablePtr>(pPanel->getLayerObject(1, 1, 0));
    ASSERT_TRUE(notNULL(pCentre));
    EXPECT_EQ(50, pCentre->getWidth());
    EXPECT_EQ(32, pCentre->getHeight());
    ASSERT_EQ(4, pCentre->getRowCount());
    EXPECT_EQ(4, pCentre->getCellCount(0));
    EXPECT_EQ(2, pCentre->getLayerObject(0, 3, 0)->getWidth());
    SpritePtr pRest = KEL::dynamicCast<SpritePtr>(pCentre->getLayerObject(2, 0, 0));
    ASSERT_TRUE(notNULL(pRest));
    EXPECT_EQ(0, pRest->getImage()->getHeight());
    EXPECT_EQ(0, pCentre->getCellCount(3));
    // Placed inside the frame: the centre's first tile at the inner corner.
    SpritePtr pFirst = KEL::dynamicCast<SpritePtr>(pCentre->getLayerObject(0, 0, 0));
    EXPECT_EQ(110, pFirst->getX());
    EXPECT_EQ(210, pFirst->getY());
    EXPECT_EQ(126, KEL::dynamicCast<SpritePtr>(pCentre->getLayerObject(0, 1, 0))->getX());
    EXPECT_EQ(226, KEL::dynamicCast<SpritePtr>(pCentre->getLayerObject(1, 0, 0))->getY());
}

TEST_F(FrameTest, DecorationsComeFromTheThemesSeededGenerator)
{
    // Of three, only the second fits a 60 x 60 panel, whatever the start.
    fillPlainStyle();
    decorate(FP_UL, piece(80, 8, 1));
    decorate(FP_UL, piece(8, 8, 2));
    decorate(FP_UL, piece(8, 90, 3));
    for (int i = 0; i < 20; ++i) {
        TablePtr pPanel = m_pTheme->buildFramedTable(m_pMode, 60, 60, "test");
        KEL::List<SpritePtr> lAttached = pPanel->getAttachedSprites();
        ASSERT_EQ(1, lAttached.getLength());
        EXPECT_EQ(2, lAttached.getAt(0)->getImage()->getPixel(0, 0).b);
    }

    // Several that fit: panels differ, and a theme built under the same
    // fixed seed makes the same choices.
    auto choices = [&]() {
        m_pTheme = makeTheme();
        m_pStyle = newStyle("test");
        fillPlainStyle();
        for (int i = 4; i < 8; ++i)
            decorate(FP_LR, piece(8, 8, i));
        std::string s;
        for (int i = 0; i < 24; ++i) {
            TablePtr pPanel = m_pTheme->buildFramedTable(m_pMode, 60, 60, "test");
            s += (char)('0' + pPanel->getAttachedSprites().getAt(0)->getImage()->getPixel(0, 0).b);
        }
        return s;
    };
    KEL::Random::setFixedSeed(1234);
    std::string sFirst = choices();
    std::set<char> seen(sFirst.begin(), sFirst.end());
    EXPECT_GT(seen.size(), 1u) << sFirst;
    EXPECT_EQ(sFirst, choices());
}

TEST_F(FrameTest, TheDefaultFrameImageAtItsRequestedSizeAndFromTheCache)
{
    // No piece is fixed: exactly 200 x 100; grey everywhere.
    ImagePtr pPanel = m_pTheme->buildFrameImage(200, 100, "System::DefaultFrame");
    ASSERT_EQ(200, pPanel->getWidth());
    ASSERT_EQ(100, pPanel->getHeight());
    for (int y = 0; y < 100; y += 3)
        for (int x = 0; x < 200; x += 7)
            ASSERT_EQ(Color(128, 128, 128, 255), pPanel->getPixel(x, y)) << x << "," << y;
    EXPECT_TRUE(m_pApp->isImageCached("Frm::System::DefaultFrame::200x100"));
    // Another spelling of the style finds the same image.
    EXPECT_EQ(pPanel, m_pTheme->buildFrameImage(200, 100, "system::defaultframe"));
    EXPECT_NE(pPanel, m_pTheme->buildFrameImage(201, 100, "System::DefaultFrame"));
}

TEST_F(FrameTest, FrameImagesDrawEdgesCornersAndCornerDecorations)
{
    // Corners tagged 1..4, edges 5..8, back 9; fixed top and bottom.
    part("ul", 10, 10, false, 1);
    part("ur", 12, 10, false, 2);
    part("ll", 10, 11, false, 3);
    part("lr", 12, 14, false, 4);
    part("top", 20, 10, true, 5);
    part("bottom", 20, 11, true, 6);
    part("left", 10, 30, false, 7);
    part("right", 12, 30, false, 8);
    part("back", 16, 16, false, 9);
    decorate(FP_LR, piece(100, 6, 10), true);
    m_pTheme->setCacheFrames(false);
    // Asked 50 wide: corners 22 + 2 middles = 62.
    ImagePtr pPanel = m_pTheme->buildFrameImage(50, 40, "test");
    ASSERT_EQ(62, pPanel->getWidth());
    ASSERT_EQ(40, pPanel->getHeight());
    EXPECT_FALSE(m_pApp->isImageCached("Frm::test::62x40"));
    EXPECT_EQ(Color(0, 0, 1, 255), pPanel->getPixel(0, 0));
    EXPECT_EQ(Color(0, 0, 2, 255), pPanel->getPixel(50, 0));
    EXPECT_EQ(Color(0, 0, 5, 255), pPanel->getPixel(10, 0));
    EXPECT_EQ(Color(0, 0, 5, 255), pPanel->getPixel(30, 0));
    EXPECT_EQ(Color(19, 9, 5, 255), pPanel->getPixel(49, 9));
    // The bottom edge sits by the height of "ll"; the lower-right corner by
    // its neighbours' sizes.
    EXPECT_EQ(Color(0, 0, 6, 255), pPanel->getPixel(10, 29));
    EXPECT_EQ(Color(0, 0, 7, 255), pPanel->getPixel(0, 10));
    EXPECT_EQ(Color(0, 0, 8, 255), pPanel->getPixel(50, 10));
    EXPECT_EQ(Color(0, 0, 4, 255), pPanel->getPixel(50, 29));
    EXPECT_EQ(Color(4, 6, 9, 255), pPanel->getPixel(20, 22));
    // The decoration ignores size: drawn at the right, cut at the left edge.
    EXPECT_EQ(Color(99, 5, 10, 255), pPanel->getPixel(61, 39));
    EXPECT_EQ(Color(38, 0, 10, 255), pPanel->getPixel(0, 34));
}

} // namespace

namespace {

TEST_F(FrameTest, EveryShippedFrameStyleBuildsPanelsAndImagesOfOneSize)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    enableSound();
    m_pTheme->load("tav.theme");
    for (char const* psStyle : {"", "TAV::Panel", "TAV::Journal", "TAV::Studded", "System::DefaultFrame"}) {
        for (int nSize : {40, 100, 237}) {
            ImagePtr pImage = m_pTheme->buildFrameImage(nSize, nSize / 2 + 3, psStyle);
            EXPECT_GE(pImage->getWidth(), nSize) << psStyle;
            EXPECT_GE(pImage->getHeight(), nSize / 2 + 3) << psStyle;
            TablePtr pPanel = m_pTheme->buildFramedTable(m_pMode, nSize, nSize / 2 + 3, psStyle);
            pPanel->setPosition(0, 0);
            EXPECT_EQ(pImage->getWidth(), pPanel->getWidth()) << psStyle << " " << nSize;
            EXPECT_EQ(pImage->getHeight(), pPanel->getHeight()) << psStyle << " " << nSize;
            pPanel->releaseAll();
        }
    }
    // The studded style: corners 24, then one 32-px middle, then pairs of
    // 16-px studs.
    int nW = 100, nH = 57;
    m_pTheme->fitFrameSize(nW, nH, "TAV::Studded");
    EXPECT_EQ(24 + 32 + 2 * 16 * 2, nW);
    EXPECT_EQ(24 + 32 + 2 * 16, nH);
}

} // namespace
