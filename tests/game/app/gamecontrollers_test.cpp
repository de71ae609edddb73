// The game's sprite controllers and text fitting: the sideways parabola's
// path, the typing label's steps and key sounds, and the fitted font size
// down to its smallest, with sizes measured by a font double.
#include "engine/testutil/text_test_util.h"

#include "engine/ui/label.h"
#include "engine/ui/theme.h"
#include "game/app/gamecontrollers.h"
#include "game/app/textfit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace texttest;

namespace {

TEST(HorizontalParabola, BendsTowardsTheBulgeAndEndsOnTheTarget)
{
    SpritePtr pSprite = new Sprite();
    SCHorizontalParabola controller(Point(100, 300), Point(100, 200), 50.0f, 1.0f);
    controller.start(pSprite);
    controller.update(0.5f, pSprite);
    EXPECT_NEAR(62.5f, pSprite->getPosition().x, 0.001f);
    EXPECT_NEAR(250.0f, pSprite->getPosition().y, 0.001f);
    EXPECT_TRUE(controller.update(0.5f, pSprite));
    EXPECT_NEAR(100.0f, pSprite->getPosition().x, 0.001f);
    EXPECT_NEAR(200.0f, pSprite->getPosition().y, 0.001f);

    // With the bulge at the start x the path is x = from + (to - from) t^2.
    SCHorizontalParabola plain(Point(0, 0), Point(80, 40), 0.0f, 2.0f);
    plain.start(pSprite);
    EXPECT_FALSE(plain.update(1.0f, pSprite));
    EXPECT_NEAR(20.0f, pSprite->getPosition().x, 0.001f);
    EXPECT_NEAR(20.0f, pSprite->getPosition().y, 0.001f);
}

// The silent driver that counts the samples it is asked to play.
class CountingAudio : public DummyAudioDriver {
public:
    int m_nPlayed = 0;
    int playSample(KEL::SmartPtr<Sample>, bool, int) override
    {
        ++m_nPlayed;
        return -1;
    }
};

// Fonts of the size given as the second argument: each byte is size
// pixels wide, each line size pixels high.
class SizeFactory : public FontFactory {
public:
    std::vector<int> m_sizes;
    KEL::SmartPtr<Font> createFont(KEL::List<KEL::String>& lArgs) override
    {
        int nSize = KEL::String::toInt(lArgs.getAt(1));
        m_sizes.push_back(nSize);
        FakeFont* pFont = new FakeFont();
        pFont->m_nCharWidth = nSize;
        pFont->m_nLineHeight = nSize;
        pFont->setDrawShadow(true);
        return pFont;
    }
};

class GameText : public TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        enableSound();
        m_pApp->m_pAudioDriver = &m_counter;
        m_pTheme = makeTheme();
        m_pTheme->setFont("Theme::Default", new FakeFont());
        m_pFactory = new SizeFactory();
        Theme::unregisterFontFactory("TrueType");
        Theme::registerFontFactory("TrueType", m_pFactory.getObject());
    }
    void TearDown() override
    {
        m_pTheme = KEL::SmartPtr<Theme>();
        m_pApp->m_pAudioDriver = &m_audio;
        TextFixture::TearDown();
    }

    CountingAudio m_counter;
    KEL::SmartPtr<Theme> m_pTheme;
    KEL::SmartPtr<SizeFactory> m_pFactory;
};

TEST_F(GameText, TheTypingLabelShowsOneCharacterMoreEachStep)
{
    struct Case {
        char const* psText;
        std::vector<std::string> shown;
        int nSounds;
    };
    Case const cases[] = {
        {"ABC", {"", "A", "AB", "ABC"}, 2},
        {"", {""}, 1},
        {"\xc3\xa9t\xc3\xa9", {"", "\xc3\xa9", "\xc3\xa9t", "\xc3\xa9t\xc3\xa9"}, 2},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.psText);
        KEL::SmartPtr<Label> pLabel = new Label("old text");
        SCTypingLabel typing(c.psText, 0.05f);
        typing.start(pLabel.getObject());
        EXPECT_EQ("", std::string(pLabel->getText()));
        m_counter.m_nPlayed = 0;
        std::vector<std::string> shown;
        int nFrames = 0;
        bool bDone = false;
        while (!bDone && nFrames < 100) {
            bDone = typing.update(0.05f, pLabel.getObject());
            ++nFrames;
            if (!bDone)
                shown.push_back((char const*)pLabel->getText());
        }
        EXPECT_EQ(c.shown, shown);
        EXPECT_EQ((int)c.shown.size() + 1, nFrames) << "one step per character and one to finish";
        EXPECT_EQ(c.nSounds, m_counter.m_nPlayed);
    }
}

TEST_F(GameText, TheFittedFontIsTheLargestSizeThatFits)
{
    // "aaaa bbbb" at size 10: one line 90 wide and 10 high.
    KEL::String sWrapped;
    KEL::SmartPtr<Font> pFont = fitTextFont("Sans.ttf", 10, "aaaa bbbb", Rect(0, 0, 90, 10), &sWrapped);
    EXPECT_EQ(10, pFont->getSize());
    EXPECT_EQ("aaaa bbbb", std::string(sWrapped));
    EXPECT_FALSE(pFont->getDrawShadow());
    EXPECT_EQ((std::vector<int>{10}), m_pFactory->m_sizes);

    // Wrapped at 60 the text needs two lines, 24 high at size 12, 22 at 11
    // and 20 at 10, which fits.
    m_pFactory->m_sizes.clear();
    pFont = fitTextFont("Sans.ttf", 12, "aaaa bbbb", Rect(0, 0, 60, 20), &sWrapped);
    EXPECT_EQ(10, pFont->getSize());
    EXPECT_EQ(2, pFont->wrapText("aaaa bbbb", 60).getLength());
    EXPECT_EQ(std::string(pFont->wrapText("aaaa bbbb", 60).join("\n")), std::string(sWrapped));
    EXPECT_EQ((std::vector<int>{12, 11, 10}), m_pFactory->m_sizes);

    // A word that fits at no size: the smallest size, 6.
    m_pFactory->m_sizes.clear();
    pFont = fitTextFont("Sans.ttf", 20, "wwwwwwwwwwwwwwwwwwww", Rect(0, 0, 30, 10), nullptr);
    EXPECT_EQ(6, pFont->getSize());
    EXPECT_EQ(6, m_pFactory->m_sizes.back());
    EXPECT_EQ(15u, m_pFactory->m_sizes.size());
}

} // namespace
