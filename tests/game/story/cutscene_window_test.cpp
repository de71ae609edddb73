// Cutscenes in a real window: the speaker's name, plate and text placed by
// each Speak line, character pictures with their numbered variants, their
// facing and the same skin in every emotion, the timing of unvoiced lines
// counted in frames, clicks with real X events, the skip button, the fades,
// an end inside the first push, the faults of bad scripts, and every
// shipped cutscene played to its end.
// Voiced lines are timed with a real mixer on SDL's disk audio device.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/story_test_util.h"
#include "game/testutil/frame_shot_util.h"

#include "engine/testutil/scoped_env.h"
#include "kel/testutil/table_rows.h"

#include "engine/anim/sccolor.h"
#include "engine/sdl/sdl_audio.h"
#include "engine/sound/audiodriver.h"
#include "game/story/cutscenemode.h"
#include "game/story/tavingamemenu.h"
#include "ho/front/ingamemenu.h"
#include "kel/error.h"
#include "kel/random.h"
#include "kel/resource.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <map>
#include <set>

using namespace tilestest;

namespace {

const RGB WHITE{255, 255, 255};
const RGB HARBOUR_SKY{70, 110, 150};

class CutsceneTest : public storytest::StoryFixture {
protected:
    void SetUp() override
    {
        StoryFixture::SetUp();
        m_pFiles = new KEL::MemoryResourceProvider();
        m_pApp->addResourceProvider(m_pFiles, true);
    }
    // A script of the test, served from memory.
    void script(char const* psName, std::string const& sText)
    {
        unsigned char* pBytes = new unsigned char[sText.size() + 1];
        memcpy(pBytes, sText.c_str(), sText.size() + 1);
        m_pFiles->addResource(psName, new KEL::Resource((int)sText.size(), pBytes, true));
    }
    CutsceneMode* play(char const* psScript)
    {
        CutsceneMode* pCutscene = new CutsceneMode(m_pBase, psScript);
        pCutscene->setCallback(m_pBase, 3008, nullptr);
        m_pBase->m_pSender = pCutscene;
        m_pApp->pushMode(pCutscene);
        return pCutscene;
    }
    std::string text(CutsceneMode* pCutscene) { return std::string(pCutscene->getTextLabel()->getText()); }
    // Frames until the text label shows another text; how many it took.
    int framesUntilTextChanges(CutsceneMode* pCutscene, float fFrame = 1.0f / 60.0f, int nLimit = 400)
    {
        std::string sText(pCutscene->getTextLabel()->getText());
        for (int n = 1; n <= nLimit; ++n) {
            step(fFrame);
            if (m_pApp->getTopMode() != pCutscene || sText != text(pCutscene))
                return n;
        }
        return -1;
    }

    KEL::MemoryResourceProvider* m_pFiles = nullptr; // owned by the application
};

TEST_F(CutsceneTest, ASpeakLinePlacesTheNameThePlateAndTheCentredText)
{
    script("t.cutscene", "Background cs_harbour\nSpeak 300 | Anna | cs_harbour_2\nSpeak 10 |Ed|cs_office_1\n");
    CutsceneMode* pCutscene = play("t.cutscene");
    step();
    EXPECT_EQ(GameMode::MF_DRAW_BELOW, pCutscene->getFlags() & (GameMode::MF_DRAW_BELOW | GameMode::MF_UPDATE_BELOW |
                                                                GameMode::MF_INPUT_BELOW));
    EXPECT_EQ(Point(325, 427), pCutscene->getNameLabel()->getPosition());
    EXPECT_EQ(Point(300, 416), pCutscene->getNamePlate()->getPosition());
    EXPECT_EQ("Anna", std::string(pCutscene->getNameLabel()->getText()));
    EXPECT_EQ(m_pApp->getString("cs_harbour_2"), text(pCutscene));
    // The long line wraps into three or more lines of the 580-pixel label,
    // whose block is centred on y 517.
    KEL::SmartPtr<Label> pText = pCutscene->getTextLabel();
    EXPECT_GE(pText->getLineCount(), 3);
    EXPECT_EQ(2.5f, pCutscene->getHoldTime());
    Rect rc = pText->getBoundingRect();
    EXPECT_EQ(180, rc.left);
    EXPECT_EQ(580, pText->getFixedWidth());
    EXPECT_NEAR(517, (rc.top + rc.bottom) / 2, 1);
    // The background is centred on (470, 300): x 140 to 800.
    Rect rcBack = pCutscene->getBackground()->getBoundingRect();
    EXPECT_EQ(140, rcBack.left);
    EXPECT_EQ(0, rcBack.top);
    EXPECT_TRUE(near(HARBOUR_SKY, pixel(145, 100)));

    clickAt(600, 200);
    EXPECT_EQ(Point(35, 427), pCutscene->getNameLabel()->getPosition());
    EXPECT_EQ(Point(10, 416), pCutscene->getNamePlate()->getPosition());
    EXPECT_EQ("Ed", std::string(pCutscene->getNameLabel()->getText()));
    EXPECT_EQ(1.5f, pCutscene->getHoldTime());
    rc = pText->getBoundingRect();
    EXPECT_NEAR(517, (rc.top + rc.bottom) / 2, 1);
}

TEST_F(CutsceneTest, VariantNamesChainOntoThePreviousCandidate)
{
    script("t.cutscene", "Background cs_harbour\nSpeak 0 | x | y\n");
    CutsceneMode* pCutscene = play("t.cutscene");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(std::string(pCutscene->getCharacterImage("anna", "normal")->getName()));
    EXPECT_EQ((std::set<std::string>{"anna_normal", "anna_normal_2", "anna_normal_2_3"}), seen);
    seen.clear();
    for (int i = 0; i < 50; ++i)
        seen.insert(std::string(pCutscene->getCharacterImage("anna", "angry")->getName()));
    EXPECT_EQ(std::set<std::string>{"anna_angry"}, seen);
    // Copies: each sprite gets its own insertion point.
    EXPECT_NE(pCutscene->getCharacterImage("anna", "angry").getObject(), m_pApp->getImage("anna_angry").getObject());
    EXPECT_EQ("tavish_normal_flip", std::string(pCutscene->getFlippedCharacterImage("tavish", "normal")->getName()));
    EXPECT_FALSE(pCutscene->getFlippedCharacterImage("anna", "normal"));
}

TEST_F(CutsceneTest, CharactersRightOfTheMiddleFaceLeft)
{
    // The white marker sits on a figure's left side (x 10 to 50 of 200),
    // on its right in a "_flip" picture; the insertion point is the middle
    // of the figure at its top.
    struct {
        char const* psLines;
        float fScaleX;
        char const* psImage;
        int nMarkerX; // a screen x inside the marker, y 200
    } const cases[] = {
        {"AddCharacter anna 401", -1.0f, "anna_normal", 401 + 70},
        {"AddCharacter anna 400", 1.0f, "anna_normal", 400 - 70},
        {"AddCharacter tavish 401", 1.0f, "tavish_normal_flip", 401 + 70},
        {"AutoFlip no\nAddCharacter anna 600", 1.0f, "anna_normal", 600 - 70},
    };
    testrows::eachRow(cases, [&](auto const& c) {
        KEL::Random::setFixedSeed(3);
        script("t.cutscene", std::string("Background cs_harbour\n") + c.psLines + "\nSpeak 0 | x | y\n");
        CutsceneMode* pCutscene = play("t.cutscene");
        KEL::Random::clearFixedSeed();
        step();
        CSCharacter* pCharacter = pCutscene->getCharacter(strstr(c.psLines, "tavish") ? "tavish" : "anna");
        ASSERT_NE(nullptr, pCharacter) << c.psLines;
        EXPECT_EQ(c.fScaleX, pCharacter->m_pSprite->getScaleX()) << c.psLines;
        EXPECT_EQ(1.0f, pCharacter->m_pSprite->getScaleY()) << c.psLines;
        EXPECT_EQ(0, std::string(pCharacter->m_pSprite->getImage()->getName()).find(c.psImage)) << c.psLines;
        EXPECT_EQ(2, pCharacter->m_pSprite->getZOrder()) << c.psLines;
        EXPECT_TRUE(near(WHITE, pixel(c.nMarkerX, 200))) << c.psLines;
        pCutscene->onCallback(CutsceneMode::CB_SKIP, nullptr);
        step();
    });
}

// The characters are drawn as people: a face with two eyes over a body
// that stands on two shoes, whatever their emotion.
TEST_F(CutsceneTest, TheCharactersArePeopleWithTwoEyesAndTwoShoes)
{
    testrows::eachRow({"anna", "tavish", "maid"}, [&](char const* psCharacter) {
        SCOPED_TRACE(psCharacter);
        script("t.cutscene", std::string("Background cs_harbour\nAutoFlip no\nAddCharacter ") + psCharacter +
                                 " 400\nSpeak 0 | x | y\n");
        CutsceneMode* pCutscene = play("t.cutscene");
        step();
        ASSERT_NE(nullptr, pCutscene->getCharacter(psCharacter));
        frameshot::save(m_pDriver, m_pPlatform->getImageFactory(), (std::string("cutscene_") + psCharacter).c_str());
        // The figure stands from (300, 0) to (500, 400): its eyes across
        // the face at y 59, its shoes at y 390.
        EXPECT_EQ(2, runsAcross(59, 370, 430, isEye)) << "eyes";
        EXPECT_EQ(2, runsAcross(390, 350, 450, isDark)) << "shoes";
        pCutscene->onCallback(CutsceneMode::CB_SKIP, nullptr);
        step();
    });
}

// Every emotion of every figure, facing right or left, keeps the skin of
// the figure's neutral face: an emotion changes the features, and the
// cheeks (the figure's picture's (80, 72) and (120, 72), beside the nose
// under the eyes) stay the skin's.
TEST_F(CutsceneTest, EveryEmotionOfAFigureKeepsTheSkinOfItsNeutralFace)
{
    // The emotions each figure has pictures of: "<figure>_<emotion>" with
    // its variants and facings.
    std::map<std::string, std::set<std::string>> emotions;
    DIR* pDir = opendir((std::string(TAV_BINARY_DIR) + "/gamedata").c_str());
    ASSERT_NE(nullptr, pDir);
    while (dirent* pEntry = readdir(pDir)) {
        std::string sName = pEntry->d_name;
        for (char const* psFigure : {"anna", "tavish", "maid"}) {
            std::string sPrefix = std::string(psFigure) + "_";
            if (sName.compare(0, sPrefix.size(), sPrefix) != 0 || sName.find("_portrait") != std::string::npos ||
                sName.size() < 4 || sName.compare(sName.size() - 4, 4, ".png") != 0)
                continue;
            emotions[psFigure].insert(sName.substr(sPrefix.size(), sName.find_first_of("_.", sPrefix.size()) -
                                                                       sPrefix.size()));
        }
    }
    closedir(pDir);
    ASSERT_EQ(3u, emotions.size());
    testrows::eachRow(emotions, [&](auto const& figure) {
        char const* psFigure = figure.first.c_str();
        EXPECT_GE(figure.second.size(), 2u) << psFigure << " has pictures of another emotion than the neutral one";
        script("t.cutscene", std::string("Background cs_harbour\nAutoFlip no\nAddCharacter ") + psFigure +
                                 " 400\nSpeak 0 | x | y\n");
        CutsceneMode* pCutscene = play("t.cutscene");
        step();
        RGB const neutral = pixel(380, 72);
        EXPECT_TRUE(near(neutral, pixel(420, 72))) << psFigure;
        pCutscene->onCallback(CutsceneMode::CB_SKIP, nullptr);
        step();
        for (std::string const& sEmotion : figure.second)
            testrows::eachRow({400, 600}, [&](int nX) {
                SCOPED_TRACE(figure.first + " " + sEmotion + " at " + std::to_string(nX));
                // Right of the middle a figure faces left: its "_flip"
                // picture, or its picture mirrored.
                script("t.cutscene", "Background cs_harbour\nFadeTransitions no\nAddCharacter " + figure.first + " " +
                                         std::to_string(nX) + "\nChangeEmotion " + figure.first + " " + sEmotion +
                                         "\nSpeak 0 | x | y\n");
                pCutscene = play("t.cutscene");
                step();
                ASSERT_EQ(sEmotion, std::string(pCutscene->getCharacter(psFigure)->m_pSprite->getImage()->getName())
                                        .substr(figure.first.size() + 1, sEmotion.size()));
                EXPECT_TRUE(near(neutral, pixel(nX - 20, 72), 6)) << "left cheek";
                EXPECT_TRUE(near(neutral, pixel(nX + 20, 72), 6)) << "right cheek";
                pCutscene->onCallback(CutsceneMode::CB_SKIP, nullptr);
                step();
            });
    });
}

TEST_F(CutsceneTest, AnUnvoicedLineStaysTwoSecondsPerTextLine)
{
    script("t.cutscene",
           "Background cs_harbour\nSpeak 0 | a | cs_office_1\nSpeak 0 | b | cs_office_2\nSpeak 0 | c | "
           "cs_harbour_3\nSpeak 0 | d | done\n");
    CutsceneMode* pCutscene = play("t.cutscene");
    int nLines = pCutscene->getTextLabel()->getLineCount();
    ASSERT_EQ(1, nLines);
    // Counted from the frame after the Speak: 120 frames of 1/60 s (the
    // timer's float sum may need one more).
    EXPECT_NEAR(120, framesUntilTextChanges(pCutscene), 1);
    EXPECT_NEAR(120, framesUntilTextChanges(pCutscene), 1);
    // The same at 30 frames a second.
    EXPECT_NEAR(60, framesUntilTextChanges(pCutscene, 1.0f / 30.0f), 1);
}

TEST_F(CutsceneTest, ClicksAdvanceTheSkipButtonEndsAndTheCallbackComesOnce)
{
    script("t.cutscene", "Background cs_harbour\nSpeak 0 | a | one\nSpeak 0 | b | two\nSpeak 0 | c | three\n");
    CutsceneMode* pCutscene = play("t.cutscene");
    // No click counts before the first update.
    EXPECT_TRUE(pCutscene->onMouseButtonUp(1, 600, 200));
    EXPECT_EQ("one", text(pCutscene));
    step();
    clickAt(600, 200);
    EXPECT_EQ("two", text(pCutscene));
    // The right button does not advance; keys neither advance nor skip.
    clickAt(600, 200, 3);
    tapKey(XK_Escape);
    tapKey(XK_space);
    EXPECT_EQ("two", text(pCutscene));
    EXPECT_FALSE(m_pBase->heardInput());

    // The skip button (133, 542) ends the cutscene in the same frame;
    // pressing skip again, or the end of the script, does nothing more.
    Rect rcSkip = pCutscene->getSkipButton()->getBoundingRect();
    EXPECT_EQ(133, rcSkip.left);
    EXPECT_EQ(542, rcSkip.top);
    pCutscene->onCallback(CutsceneMode::CB_SKIP, nullptr);
    EXPECT_EQ(m_pBase, m_pApp->getTopMode());
    EXPECT_EQ(std::vector<int>{3008}, m_pBase->m_callbacks);
    EXPECT_EQ(std::vector<bool>{false}, m_pBase->m_senderOnTop);
    pCutscene->onCallback(CutsceneMode::CB_SKIP, nullptr);
    pCutscene->onScriptFinished();
    EXPECT_EQ(1u, m_pBase->m_callbacks.size());
    step();
}

TEST_F(CutsceneTest, WithFadeEndTheSceneFadesOutAndTheModeEndsHalfASecondLater)
{
    script("t.cutscene",
           "Background cs_harbour\nFadeEnd\nAddCharacter anna 500\nAddCharacter tavish 300\nHideCharacter tavish "
           "0.1\nSpeak 0 | a | one\n");
    CutsceneMode* pCutscene = play("t.cutscene");
    steps(10);
    CSCharacter* pTavish = pCutscene->getCharacter("tavish");
    EXPECT_EQ(0.0f, pTavish->m_pSprite->getAlpha());
    // A real click on the skip button.
    clickAt(133 + 20, 542 + 12);
    EXPECT_TRUE(pCutscene->isEnding());
    EXPECT_FALSE(pCutscene->getSkipButton()->isEnabled());
    steps(15);
    EXPECT_NEAR(0.5f, pCutscene->getBackground()->getAlpha(), 0.05f);
    EXPECT_NEAR(0.5f, pCutscene->getCharacter("anna")->m_pSprite->getAlpha(), 0.05f);
    // A hidden character stays hidden; the menu button is not faded.
    EXPECT_EQ(0.0f, pTavish->m_pSprite->getAlpha());
    EXPECT_EQ(1.0f, pCutscene->getMenuButton()->getAlpha());
    // Clicks are ignored while it ends.
    clickAt(600, 200);
    EXPECT_EQ("one", text(pCutscene));
    int nFrames = 15;
    while (m_pApp->getTopMode() == pCutscene && nFrames < 60) {
        step();
        ++nFrames;
    }
    EXPECT_NEAR(31, nFrames, 2);
    EXPECT_EQ(std::vector<int>{3008}, m_pBase->m_callbacks);
}

TEST_F(CutsceneTest, FadeStartHoldsTheLineUntilTheSceneHasFadedIn)
{
    for (bool bBackground : {true, false}) {
        script("t.cutscene", std::string(bBackground ? "Background cs_harbour\n" : "") +
                                 "FadeStart\nSpeak 0 | a | one\nSpeak 0 | b | two\n");
        CutsceneMode* pCutscene = play("t.cutscene");
        EXPECT_TRUE(pCutscene->isFadingIn());
        EXPECT_EQ(0.0f, pCutscene->getDialogueBox()->getAlpha());
        steps(10);
        clickAt(600, 200);
        EXPECT_EQ("one", text(pCutscene)) << bBackground;
        // Without a background the fade reports through a timer of its own.
        steps(25);
        EXPECT_FALSE(pCutscene->isFadingIn()) << bBackground;
        steps(30);
        EXPECT_EQ(1.0f, pCutscene->getDialogueBox()->getAlpha()) << bBackground;
        clickAt(600, 200);
        EXPECT_EQ("two", text(pCutscene)) << bBackground;
        pCutscene->onCallback(CutsceneMode::CB_SKIP, nullptr);
        step();
    }
}

TEST_F(CutsceneTest, AScriptWithoutSpeakEndsAfterItsPushWithOneCallback)
{
    script("t.cutscene", "Background cs_harbour\nAddCharacter anna 500\n");
    CutsceneMode* pCutscene = play("t.cutscene");
    EXPECT_EQ(pCutscene, m_pApp->getTopMode());
    EXPECT_TRUE(m_pBase->m_callbacks.empty());
    step();
    EXPECT_EQ(m_pBase, m_pApp->getTopMode());
    EXPECT_ANY_THROW(m_pApp->getModeAt(1));
    EXPECT_EQ(std::vector<int>{3008}, m_pBase->m_callbacks);
    steps(3);
    EXPECT_EQ(1u, m_pBase->m_callbacks.size());
    EXPECT_EQ(1, m_pBase->count("activated"));
}

TEST_F(CutsceneTest, EmotionChangesCrossFadeFromTheSecondOn)
{
    for (bool bFade : {true, false}) {
        KEL::Random::setFixedSeed(5);
        script("t.cutscene", std::string("Background cs_harbour\nFadeTransitions ") + (bFade ? "yes" : "no") +
                                 "\nAddCharacter anna 300\nChangeEmotion anna angry\nSpeak 0 | a | one\n"
                                 "ChangeEmotion anna normal\nSpeak 0 | b | two\n");
        CutsceneMode* pCutscene = play("t.cutscene");
        KEL::Random::clearFixedSeed();
        int nSprites = pCutscene->getSprites().getLength();
        CSCharacter* pAnna = pCutscene->getCharacter("anna");
        EXPECT_EQ("angry", std::string(pAnna->m_sEmotion));
        EXPECT_EQ(1.0f, pAnna->m_pSprite->getAlpha());
        step();
        clickAt(600, 200);
        // The old picture over the new one, one z above, while the new one
        // fades in; without transitions it leaves at once.
        KEL::List<SpritePtr> lSprites = pCutscene->getSprites();
        EXPECT_EQ(nSprites + 1, lSprites.getLength()) << bFade;
        SpritePtr pOld = lSprites.getAt(lSprites.getLength() - 1);
        for (int i = 0; i < lSprites.getLength(); ++i)
            if (lSprites.getAt(i)->getImage() && lSprites.getAt(i)->getImage()->getName() == "anna_angry")
                pOld = lSprites.getAt(i);
        EXPECT_EQ(3, pOld->getZOrder());
        EXPECT_EQ(bFade ? 0.0f : 1.0f, pAnna->m_pSprite->getAlpha()) << bFade;
        steps(20);
        EXPECT_EQ(nSprites, pCutscene->getSprites().getLength()) << bFade;
        EXPECT_EQ(1.0f, pAnna->m_pSprite->getAlpha());
        pCutscene->onCallback(CutsceneMode::CB_SKIP, nullptr);
        step();
    }
}

TEST_F(CutsceneTest, ABadScriptFailsWithAClearError)
{
    struct {
        char const* psScript;
        char const* psError;
    } const cases[] = {
        {"Background", "Assertion failed : lTokens.size() >= 2"},
        {"AutoFlip", "Assertion failed : lTokens.size() >= 2"},
        {"Speak x", "Assertion failed : lTokens.size() >= 3"},
        {"AddCharacter anna", "Assertion failed : lTokens.size() >= 3"},
        {"AddCharacter anna 400 2147483647",
         "Number '2147483647' out of range (-1048576 to 1048576) in 'bad.cutscene' at line 1"},
        {"AddCharacter anna 400 -2147483648", "Number '-2147483648' out of range (-1048576 to 1048576)"},
        {"AddCharacter anna 2147483647", "Number '2147483647' out of range (-1048576 to 1048576) in 'bad.cutscene' at line 1"},
        {"AddCharacter anna 400 1 -2147483648", "Number '-2147483648' out of range (-1048576 to 1048576)"},
        {"AddCharacter anna 400\nSlideCharacter anna 2147483647 1", "Number '2147483647' out of range"},
        {"Speak 2147483647 | anna | Hello", "Speaker's place '2147483647' out of range"},
        {"SlideCharacter anna 3", "Assertion failed : lTokens.size() >= 4"},
        {"Speak 1 | two", "Assertion failed : lSpec.size() >= 3"},
        {"SlideCharacter nobody 10 1", "Assertion failed : m_hCharacters.hasKey(sCharacter)"},
        {"ShowCharacter nobody 1", "Hash key not found : \"nobody\""},
        {"AddCharacter Anna 1\nChangeEmotion anna happy", "Hash key not found : \"anna\""},
        {"FadeTransitions maybe", "Invalid boolean value 'maybe'"},
        {"Dance now", "Unknown command 'Dance'"},
    };
    for (auto const& c : cases) {
        script("bad.cutscene", c.psScript);
        CutsceneMode* pCutscene = new CutsceneMode(m_pBase, "bad.cutscene");
        try {
            m_pApp->pushMode(pCutscene);
            ADD_FAILURE() << c.psScript;
        } catch (KEL::Exception const& e) {
            EXPECT_NE(nullptr, strstr(e.getMessage(), c.psError)) << c.psScript << ": " << e.getMessage();
        }
        if (m_pApp->getTopMode() == pCutscene)
            pCutscene->endMode();
        frame();
    }
    // A script name that would leave the data folder is refused.
    for (char const* psName : {"/etc/passwd", "../data/harbour.cutscene", "a/../../harbour.cutscene"}) {
        CutsceneMode* pCutscene = new CutsceneMode(m_pBase, psName);
        EXPECT_THROW(m_pApp->pushMode(pCutscene), KEL::Exception) << psName;
        if (m_pApp->getTopMode() == pCutscene)
            pCutscene->endMode();
        frame();
    }
}

TEST_F(CutsceneTest, TheMenuButtonOpensTheInGameMenuForTheParent)
{
    script("t.cutscene", "Background cs_harbour\nSpeak 0 | a | one\n");
    CutsceneMode* pCutscene = play("t.cutscene");
    step();
    Rect rc = pCutscene->getMenuButton()->getBoundingRect();
    EXPECT_EQ(22, rc.left);
    EXPECT_EQ(562, rc.top);
    clickAt(rc.left + 10, rc.top + 10);
    // The game's own menu, without the Instructions button.
    TAVInGameMenu* pMenu = dynamic_cast<TAVInGameMenu*>(m_pApp->getTopMode());
    ASSERT_NE(nullptr, pMenu);
    EXPECT_EQ(2, pMenu->getOptionFlags());
    EXPECT_EQ(static_cast<GameMode*>(m_pBase), pMenu->getOwner());
    step();
    EXPECT_TRUE(pMenu->getButton(50003));
    // Its answers go to the parent.
    pMenu->onCallback(50003, nullptr);
    EXPECT_EQ(std::vector<int>{50003}, m_pBase->m_callbacks);
    EXPECT_EQ(pCutscene, m_pApp->getTopMode());
    pCutscene->onCallback(CutsceneMode::CB_SKIP, nullptr);
    step();
}

TEST_F(CutsceneTest, EveryShippedCutscenePlaysToItsEnd)
{
    std::string sFolder = std::string(TAV_BINARY_DIR) + "/gamedata";
    DIR* pDir = opendir(sFolder.c_str());
    ASSERT_NE(nullptr, pDir);
    std::vector<std::string> scripts;
    while (dirent* pEntry = readdir(pDir)) {
        std::string sName = pEntry->d_name;
        if (sName.size() > 9 && sName.compare(sName.size() - 9, 9, ".cutscene") == 0)
            scripts.push_back(sName);
    }
    closedir(pDir);
    ASSERT_GE(scripts.size(), 2u);
    testrows::eachRow(scripts, [&](std::string const& sName) {
        m_pBase->m_callbacks.clear();
        CutsceneMode* pCutscene = nullptr;
        ASSERT_NO_THROW(pCutscene = play(sName.c_str())) << sName;
        EXPECT_TRUE(pCutscene->getBackground()) << sName;
        EXPECT_GT(pCutscene->getCharacterCount(), 0) << sName;
        int nFrames = 0;
        while (m_pApp->getTopMode() == pCutscene && nFrames < 3000) {
            step();
            if (++nFrames % 20 == 0)
                pCutscene->onMouseButtonUp(1, 600, 200);
        }
        EXPECT_EQ(m_pBase, m_pApp->getTopMode()) << sName;
        EXPECT_EQ(std::vector<int>{3008}, m_pBase->m_callbacks) << sName;
        step();
    });
}

// The voiced lines with a real mixer writing to SDL's disk device.
class VoicedCutsceneTest : public CutsceneTest {
protected:
    int startFlags() const override { return 12 | 32; }
    void beforeStart() override { m_pPlatform->setAudioDriver(new SDLAudioDriver); }
    void SetUp() override
    {
        m_pDriverEnv.reset(new enginetest::ScopedEnv("SDL_AUDIODRIVER", "disk"));
        std::string sFile = std::string("/tmp/tav_cutscene_audio_") + std::to_string(getpid());
        m_pFileEnv.reset(new enginetest::ScopedEnv("SDL_DISKAUDIOFILE", sFile.c_str()));
        m_pDelayEnv.reset(new enginetest::ScopedEnv("SDL_DISKAUDIODELAY", "5"));
        m_sAudioFile = sFile;
        CutsceneTest::SetUp();
    }
    void TearDown() override
    {
        CutsceneTest::TearDown();
        unlink(m_sAudioFile.c_str());
    }
    // Frames (with a little wall time each, for the mixer) until the
    // voice's channel no longer plays.
    bool waitForVoiceEnd(CutsceneMode* pCutscene)
    {
        for (int i = 0; i < 1000; ++i) {
            int nChannel = pCutscene->getVoiceChannel();
            if (nChannel != -1 && !m_pApp->getAudioDriver()->isChannelPlaying(nChannel))
                return true;
            step();
            SDL_Delay(5);
        }
        return false;
    }

    std::unique_ptr<enginetest::ScopedEnv> m_pDriverEnv, m_pFileEnv, m_pDelayEnv;
    std::string m_sAudioFile;
};

TEST_F(VoicedCutsceneTest, AVoicedLineStaysOneAndAHalfSecondsAfterItsVoiceOrTwoAndAHalfForLongText)
{
    script("t.cutscene",
           "Background cs_harbour\nSpeak 0 | a | cs_harbour_1\nSpeak 0 | b | cs_harbour_2\nSpeak 0 | c | end\n");
    CutsceneMode* pCutscene = play("t.cutscene");
    ASSERT_TRUE(m_pApp->isAudioEnabled());
    // The first update starts the voice; a click in that frame's wake is
    // ignored only before it.
    step();
    int nChannel = pCutscene->getVoiceChannel();
    ASSERT_NE(-1, nChannel);
    ASSERT_TRUE(waitForVoiceEnd(pCutscene));
    // 1.5 s of frames from the first frame without the voice.
    EXPECT_NEAR(90, framesUntilTextChanges(pCutscene), 1);
    EXPECT_EQ(m_pApp->getString("cs_harbour_2"), text(pCutscene));
    EXPECT_GE(pCutscene->getTextLabel()->getLineCount(), 3);
    step();
    ASSERT_TRUE(waitForVoiceEnd(pCutscene));
    EXPECT_NEAR(150, framesUntilTextChanges(pCutscene), 1);
    EXPECT_EQ("end", text(pCutscene));
}

TEST_F(VoicedCutsceneTest, AClickCutsAVoiceShortAndTheNextVoiceTakesItsChannel)
{
    script("t.cutscene", "Background cs_harbour\nSpeak 0 | a | cs_harbour_1\nSpeak 0 | b | cs_harbour_2\n");
    CutsceneMode* pCutscene = play("t.cutscene");
    step();
    int nChannel = pCutscene->getVoiceChannel();
    ASSERT_NE(-1, nChannel);
    clickAt(600, 200);
    EXPECT_EQ(m_pApp->getString("cs_harbour_2"), text(pCutscene));
    step();
    EXPECT_EQ(nChannel, pCutscene->getVoiceChannel());
    // Covering the cutscene pauses its voice; ending it stops the voice.
    m_pApp->pushMode(new storytest::BaseMode);
    m_pApp->getTopMode()->endMode();
    pCutscene->onCallback(CutsceneMode::CB_SKIP, nullptr);
    EXPECT_FALSE(m_pApp->getAudioDriver()->isChannelPlaying(nChannel));
    step();
}

} // namespace
