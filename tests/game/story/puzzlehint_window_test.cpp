// Puzzle hint popups in a real window: the text key and picture name made
// from the hint name, the layout about the centre the customizer gives,
// the entrance bounce and the OK button that fades in after it, the
// frozen puzzle below, and the cursor put back as it was; a case puzzle's
// hint picture on the screen in its place, inside the popup and clear of
// the words and the button.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/story_test_util.h"

#include "game/story/puzzlehint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

// The kitchen's wall tiles: their hint picture stands centred on the
// picture place as its file draws it, inside the popup's background, with
// the background's green between it and the words and the button.
TEST_F(PuzzleHintTest, ACasePuzzlesHintPictureStandsInItsPlaceClearOfTheWords)
{
    char const* const psPicture = "gridrotate_c01s02tiles_hint";
    ASSERT_TRUE(m_pApp->hasImage(psPicture)) << "the sample content is not built";
    TAVPuzzleHint* pHint = new TAVPuzzleHint("gridrotate::c01s02tiles", 470, 300);
    m_pApp->pushMode(pHint);
    steps(60);
    ASSERT_EQ(1.0f, pHint->getButton()->getAlpha());
    std::vector<SpritePtr> pictures = modesprites::spritesShowing(pHint, psPicture);
    ASSERT_EQ(1u, pictures.size());
    SpritePtr pPicture = pictures[0];
    EXPECT_EQ(Point(357, 304), centreOf(pPicture));
    Point const at = topLeft(pPicture.getObject());
    int const nLeft = (int)at.x, nTop = (int)at.y;
    int const nWidth = pPicture->getImage()->getWidth(), nHeight = pPicture->getImage()->getHeight();
    std::vector<Label*> labels = spritesOf<Label>(pHint);
    ASSERT_EQ(1u, labels.size());
    EXPECT_EQ(std::string(m_pApp->getString("tip_gridrotate::c01s02tiles")), std::string(labels[0]->getText()));
    Rect const rcText = labels[0]->getBoundingRect(), rcButton = pHint->getButton()->getBoundingRect();
    saveFrame("hint_gridrotate_tiles");

    // The picture as its file draws it: its opaque pixels on the screen,
    // the background's green where it is clear.
    SDL_Surface* pFile = IMG_Load(TAV_BINARY_DIR "/gamedata/gridrotate_c01s02tiles_hint.png");
    ASSERT_TRUE(pFile);
    ASSERT_EQ(nWidth, pFile->w);
    ASSERT_EQ(nHeight, pFile->h);
    int nOpaque = 0, nShown = 0, nClear = 0, nGreen = 0;
    SDL_LockSurface(pFile);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x) {
            std::vector<unsigned char> const drawn = surfacePixel(pFile, x, y);
            RGB screen = pixel(nLeft + x, nTop + y);
            if (drawn[3] == 255) {
                ++nOpaque;
                nShown += near(RGB{drawn[0], drawn[1], drawn[2]}, screen, 8);
            } else if (drawn[3] == 0) {
                ++nClear;
                nGreen += near(HINT_GREEN, screen);
            }
        }
    SDL_UnlockSurface(pFile);
    SDL_FreeSurface(pFile);
    EXPECT_GT(nOpaque, nWidth * nHeight / 3);
    EXPECT_GE(nShown * 100, nOpaque * 97) << nShown << " of " << nOpaque << " opaque pixels shown";
    EXPECT_GT(nClear, 0);
    EXPECT_GE(nGreen * 100, nClear * 97) << nGreen << " of " << nClear << " clear pixels on the background";

    // Inside the background (360 x 260 about the centre), with its green
    // all round the picture.
    EXPECT_GE(nLeft, 470 - 180 + 4);
    EXPECT_GE(nTop, 300 - 130 + 4);
    EXPECT_LE(nTop + nHeight, 300 + 130 - 4);
    for (int x = nLeft - 3; x <= nLeft + nWidth + 2; x += 4)
        for (int y : {nTop - 3, nTop + nHeight + 2})
            EXPECT_TRUE(near(HINT_GREEN, pixel(x, y))) << x << ", " << y;
    for (int y = nTop; y < nTop + nHeight; y += 4)
        EXPECT_TRUE(near(HINT_GREEN, pixel(nLeft - 3, y))) << nLeft - 3 << ", " << y;
    // Clear of the words and of the button: the words start right of the
    // picture, the button below it, and the green between is unbroken.
    EXPECT_GE(rcText.left, nLeft + nWidth + 8);
    EXPECT_GE(rcButton.top, nTop + nHeight + 8);
    int nInk = 0;
    for (int y = rcText.top; y < std::min(rcText.bottom, 300 + 120); ++y)
        for (int x = rcText.left; x < rcText.right; ++x)
            nInk += !near(HINT_GREEN, pixel(x, y), 30);
    EXPECT_GT(nInk, 200) << "the words are on the screen";
    int nBetween = 0, nBetweenGreen = 0;
    for (int y = nTop; y < nTop + nHeight; ++y)
        for (int x = nLeft + nWidth; x < rcText.left; ++x, ++nBetween)
            nBetweenGreen += near(HINT_GREEN, pixel(x, y));
    for (int y = nTop + nHeight; y < rcButton.top; ++y)
        for (int x = nLeft; x < nLeft + nWidth; ++x, ++nBetween)
            nBetweenGreen += near(HINT_GREEN, pixel(x, y));
    EXPECT_GT(nBetween, 0);
    EXPECT_EQ(nBetween, nBetweenGreen) << "something drawn between the picture and the words or the button";
    pHint->onCallback(0, nullptr);
    step();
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
