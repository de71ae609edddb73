// Puzzle hint popups in a real window: the text key and picture name made
// from the hint name, the layout about the centre the customizer gives,
// the entrance bounce and the OK button that fades in after it, the
// frozen puzzle below, and the cursor put back as it was.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/story_test_util.h"

#include "game/story/puzzlehint.h"

#include <gtest/gtest.h>

using namespace tilestest;

namespace {

const RGB HINT_GREEN{60, 90, 60};
const RGB KEY_PAPER{240, 230, 200};

class PuzzleHintTest : public storytest::StoryFixture {
protected:
    // Where the sprite's picture starts on the screen (the bounce moved the
    // insertion point to the popup's centre).
    static Point topLeft(Sprite* pSprite) { return pSprite->getPosition() - pSprite->getImage()->getInsPoint(); }
    static Point centreOf(SpritePtr const& pSprite)
    {
        return topLeft(pSprite.getObject()) +
               Point((float)pSprite->getImage()->getWidth() / 2.0f, (float)pSprite->getImage()->getHeight() / 2.0f);
    }
};

TEST_F(PuzzleHintTest, TheHintNameGivesTheTextKeyAndThePictureName)
{
    struct {
        char const* psName;
        char const* psText;
        char const* psPicture;
    } const cases[] = {
        {"eng%inst::x", "tip_eng%inst::x", "eng_inst_x_hint"},
        {"a%%b::::c", "tip_a%%b::::c", "a__b__c_hint"},
        {"sample%key", "The key fits only one of the four locks. Try the lock whose colour matches the key's handle.",
         "sample_key_hint"},
    };
    for (auto const& c : cases) {
        TAVPuzzleHint hint(c.psName, 470, 300);
        EXPECT_EQ(c.psText, std::string(hint.getText())) << c.psName;
        EXPECT_EQ(c.psPicture, std::string(hint.getImageName())) << c.psName;
        EXPECT_EQ(GameMode::MF_DRAW_BELOW,
                  hint.getFlags() & (GameMode::MF_DRAW_BELOW | GameMode::MF_UPDATE_BELOW | GameMode::MF_INPUT_BELOW));
    }
}

TEST_F(PuzzleHintTest, ThePopupIsLaidOutAboutItsCentreAndClosesOnlyThroughOk)
{
    m_pApp->setCursorVisible(false);
    TAVPuzzleHint* pHint = new TAVPuzzleHint("sample%key", 470, 300);
    m_pApp->pushMode(pHint);
    EXPECT_TRUE(m_pApp->isCursorVisible());
    // During the first half second the button is invisible.
    steps(20);
    EXPECT_EQ(0.0f, pHint->getButton()->getAlpha());
    steps(12);
    EXPECT_GT(pHint->getButton()->getAlpha(), 0.0f);
    EXPECT_LT(pHint->getButton()->getAlpha(), 1.0f);
    steps(20);
    EXPECT_EQ(1.0f, pHint->getButton()->getAlpha());

    KEL::List<SpritePtr> lSprites = pHint->getSprites();
    ASSERT_EQ(4, lSprites.getLength());
    // Background centred on (470, 300), picture on (357, 304), the text box
    // from (435, 236), the button centred on x 470 from y 400.
    EXPECT_EQ(Point(470, 300), centreOf(lSprites.getAt(0)));
    Label* pText = nullptr;
    for (int i = 0; i < lSprites.getLength(); ++i) {
        SpritePtr pSprite = lSprites.getAt(i);
        if (Label* pLabel = dynamic_cast<Label*>(pSprite.getObject())) {
            pText = pLabel;
        } else if (pSprite->getImage() && pSprite->getImage()->getName() == "sample_key_hint") {
            EXPECT_EQ(Point(357, 304), centreOf(pSprite));
            EXPECT_EQ(2, pSprite->getZOrder());
        }
    }
    ASSERT_NE(nullptr, pText);
    EXPECT_EQ(Point(435, 236), topLeft(pText));
    EXPECT_EQ(20, pText->getLineCount());
    Rect rcButton = pHint->getButton()->getBoundingRect();
    EXPECT_EQ(470, (rcButton.left + rcButton.right) / 2);
    EXPECT_EQ(400, rcButton.top);
    EXPECT_TRUE(near(HINT_GREEN, pixel(470, 180)));
    EXPECT_TRUE(near(KEY_PAPER, pixel(357 - 55, 304 - 55)));

    // Keys and clicks beside the button do nothing, and nothing reaches
    // the puzzle below.
    tapKey(XK_Escape);
    tapKey(XK_Return);
    clickAt(470, 250);
    clickAt(100, 100);
    EXPECT_EQ(pHint, m_pApp->getTopMode());
    EXPECT_FALSE(m_pBase->heardInput());
    clickAt(470, rcButton.top + 10);
    EXPECT_EQ(m_pBase, m_pApp->getTopMode());
    EXPECT_FALSE(m_pApp->isCursorVisible());
    EXPECT_EQ(1, m_pBase->count("activated"));
}

TEST_F(PuzzleHintTest, WithoutAPictureTheTextStandsInTheSamePlace)
{
    m_pApp->setCursorVisible(true);
    TAVPuzzleHint* pHint = new TAVPuzzleHint("nothing%here", 470, 300);
    m_pApp->pushMode(pHint);
    steps(40);
    KEL::List<SpritePtr> lSprites = pHint->getSprites();
    EXPECT_EQ(3, lSprites.getLength());
    for (Label* pLabel : spritesOf<Label>(pHint)) {
        EXPECT_EQ("tip_nothing%here", std::string(pLabel->getText()));
        EXPECT_EQ(Point(435, 236), topLeft(pLabel));
    }
    pHint->onCallback(1, nullptr);
    EXPECT_EQ(pHint, m_pApp->getTopMode());
    pHint->onCallback(0, nullptr);
    EXPECT_EQ(m_pBase, m_pApp->getTopMode());
    EXPECT_TRUE(m_pApp->isCursorVisible());
    step();
}

} // namespace
