// Talk dialogs in a real window: pages of speech boxes alternating right
// and left from the first line on, the Next and Done buttons pressed with
// real X clicks, the picture in its frame, the closing effect and the
// notification after the dialog has left the stack, and the faults of a
// malformed line.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/story_test_util.h"
#include "game/testutil/frame_shot_util.h"

#include "engine/testutil/scoped_env.h"
#include "kel/testutil/table_rows.h"

#include "engine/sdl/sdl_audio.h"
#include "engine/sound/audiodriver.h"
#include "engine/ui/custombutton.h"
#include "game/story/talkdialog.h"
#include "kel/error.h"
#include "kel/resource.h"

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

using namespace tilestest;

namespace {

const RGB PARCHMENT{232, 216, 176};
const RGB ANNA{170, 50, 60};
const RGB TAVISH{40, 70, 160};

class TalkDialogTest : public storytest::StoryFixture {
protected:
    TalkDialog* open(char const* psDialogue, char const* psPicture = nullptr, Point offset = Point(0, 0))
    {
        TalkDialog* pDialog = new TalkDialog(psDialogue, psPicture, offset);
        pDialog->setCallback(m_pBase, 3000, nullptr);
        m_pBase->m_pSender = pDialog;
        m_pApp->pushMode(pDialog);
        return pDialog;
    }
    // The boxes of the page on the screen, top-left corners, after the
    // appear effect.
    static std::vector<std::pair<int, int> > boxes(TalkDialog* pDialog)
    {
        std::vector<std::pair<int, int> > result;
        KEL::List<SpritePtr> const& lShown = pDialog->getShownSprites();
        for (int i = 0; i < lShown.getLength(); i += 3) {
            Rect rc = lShown.getAt(i)->getBoundingRect();
            result.push_back({rc.left, rc.top});
        }
        return result;
    }
    static std::string buttonImage(TalkDialog* pDialog)
    {
        CustomButton* pButton = dynamic_cast<CustomButton*>(pDialog->getButton().getObject());
        return pButton ? std::string(pButton->getStateImage(0)->getName()) : std::string();
    }
};

char const* const FIVE_LINES =
    "anna|One.%tavish|Two.%anna|Three.%tavish|Four.%anna|Five.";

TEST_F(TalkDialogTest, FiveLinesShowFourThenOneWithNextThenDone)
{
    TalkDialog* pDialog = open(FIVE_LINES);
    steps(20);
    EXPECT_EQ(4, pDialog->getLinesPerPage());
    EXPECT_EQ((std::vector<std::pair<int, int> >{{180, 5}, {150, 150}, {180, 295}, {150, 440}}), boxes(pDialog));
    // Right boxes start at 180, left ones at 150: x 165 is box on the left
    // side only.
    EXPECT_TRUE(near(PARCHMENT, pixel(165, 80)) == false);
    EXPECT_TRUE(near(PARCHMENT, pixel(165, 225)));
    EXPECT_TRUE(near(PARCHMENT, pixel(200, 80)));
    // Portraits: right ones at box + (503, 21), left ones at box + (27, 21).
    EXPECT_TRUE(near(ANNA, pixel(180 + 503 + 40, 5 + 21 + 90)));
    EXPECT_TRUE(near(TAVISH, pixel(150 + 27 + 40, 150 + 21 + 90)));
    // Each portrait is a face with two eyes (at y 35 of its 80 x 100).
    frameshot::save(m_pDriver, m_pPlatform->getImageFactory(), "talk_portraits");
    EXPECT_EQ(2, runsAcross(5 + 21 + 35, 180 + 503 + 18, 180 + 503 + 62, isEye)) << "anna's eyes";
    EXPECT_EQ(2, runsAcross(150 + 21 + 35, 150 + 27 + 18, 150 + 27 + 62, isEye)) << "tavish's eyes";
    // The text labels: vertically centred 52 pixels below the text anchor.
    Label* pFirst = dynamic_cast<Label*>(pDialog->getShownSprites().getAt(2).getObject());
    ASSERT_NE(nullptr, pFirst);
    EXPECT_EQ("One.", std::string(pFirst->getText()));
    Rect rcText = pFirst->getBoundingRect();
    EXPECT_EQ(180 + 24, rcText.left);
    EXPECT_NEAR(5 + 26 + 52, (rcText.top + rcText.bottom) / 2, 1);
    // The Next button centred on (472, 577).
    EXPECT_EQ("btn_next_normal", buttonImage(pDialog));
    Rect rcButton = pDialog->getButton()->getBoundingRect();
    EXPECT_EQ(472, (rcButton.left + rcButton.right) / 2);
    EXPECT_EQ(577, (rcButton.top + rcButton.bottom) / 2);
    // The strip left of x 140 stays undimmed, the rest is half dark.
    EXPECT_TRUE(near(RGB{0, 0, 0}, pixel(100, 100)));

    clickAt(472, 577);
    steps(20);
    EXPECT_EQ((std::vector<std::pair<int, int> >{{180, 440}}), boxes(pDialog));
    EXPECT_EQ("btn_done_normal", buttonImage(pDialog));
    EXPECT_TRUE(near(ANNA, pixel(180 + 503 + 40, 440 + 21 + 90)));
    EXPECT_FALSE(near(PARCHMENT, pixel(200, 80)));
    EXPECT_TRUE(m_pBase->m_callbacks.empty());

    // Done: the button goes at once, the boxes shrink and fade in 0.25 s,
    // then the dialog ends and the opener hears of it from the top.
    clickAt(472, 577);
    EXPECT_FALSE(pDialog->hasSprite(pDialog->getButton().getObject()));
    steps(5);
    EXPECT_TRUE(m_pBase->m_callbacks.empty());
    EXPECT_LT(pDialog->getShownSprites().getAt(0)->getScaleX(), 1.0f);
    steps(15);
    EXPECT_EQ(std::vector<int>{3000}, m_pBase->m_callbacks);
    EXPECT_EQ(std::vector<bool>{false}, m_pBase->m_senderOnTop);
    EXPECT_EQ(m_pBase, m_pApp->getTopMode());
    // No input reached the opener while the dialog was up.
    EXPECT_FALSE(m_pBase->heardInput());
}

TEST_F(TalkDialogTest, APictureMakesTwoLinesAPageAndPlacesItsFrameByTheFirstPage)
{
    // Two lines on the first page: y0 = 150; one line: y0 = 295. The frame
    // is 220 high.
    struct {
        char const* psDialogue;
        int nFrameY;
        std::vector<std::pair<int, int> > firstPage;
    } const cases[] = {
        {"DLG_HARBOUR", 150 - 110, {{180, 295}, {150, 440}}},
        {"maid|Only this.", 295 - 110, {{180, 440}}},
    };
    testrows::eachRow(cases, [&](auto const& c) {
        TalkDialog* pDialog = open(c.psDialogue, "letter_popup", Point(20, 20));
        steps(20);
        EXPECT_EQ(2, pDialog->getLinesPerPage());
        EXPECT_EQ(c.firstPage, boxes(pDialog)) << c.psDialogue;
        bool bFrame = false, bPicture = false;
        for (Sprite* pSprite : spritesOf<Sprite>(pDialog)) {
            ImagePtr pImage = pSprite->getImage();
            if (!pImage)
                continue;
            if (pImage->getName() == "pop_up_frame") {
                bFrame = true;
                EXPECT_EQ(Point(250, (float)c.nFrameY), pSprite->getPosition()) << c.psDialogue;
            } else if (pImage->getName() == "letter_popup") {
                bPicture = true;
                EXPECT_EQ(Point(270, (float)c.nFrameY + 20), pSprite->getPosition()) << c.psDialogue;
                EXPECT_EQ(1, pSprite->getZOrder());
            }
        }
        EXPECT_TRUE(bFrame && bPicture) << c.psDialogue;
        // A string-table key is looked up: the harbour talk has three lines.
        if (std::string(c.psDialogue) == "DLG_HARBOUR") {
            ASSERT_EQ(3, pDialog->getLines().getLength());
            EXPECT_EQ("Next", std::string(buttonImage(pDialog) == "btn_next_normal" ? "Next" : "Done"));
        }
        while (m_pApp->getTopMode() == pDialog) {
            pDialog->onCallback(1, nullptr);
            steps(20);
        }
        frame();
    });
}

TEST_F(TalkDialogTest, LinesAreSplitLikeThePlayerWroteThem)
{
    // Empty runs give no line, a third field is ignored, speakers are
    // matched without case and blanks, and the text is shown trimmed.
    TalkDialog* pDialog = open("%% ANNA |  Hello there.  | ignored %%Tavish|Hi.%");
    steps(20);
    ASSERT_EQ(2, pDialog->getLines().getLength());
    KEL::List<SpritePtr> const& lShown = pDialog->getShownSprites();
    ASSERT_EQ(6, lShown.getLength());
    EXPECT_EQ("anna_portrait_r", std::string(lShown.getAt(1)->getImage()->getName()));
    EXPECT_EQ("tavish_portrait_l", std::string(lShown.getAt(4)->getImage()->getName()));
    EXPECT_EQ("Hello there.", std::string(dynamic_cast<Label*>(lShown.getAt(2).getObject())->getText()));
    EXPECT_EQ("btn_done_normal", buttonImage(pDialog));
}

TEST_F(TalkDialogTest, AMalformedLineRaisesWhileItsPageIsBuilt)
{
    for (char const* psDialogue : {"anna says hello", "anna|", " |Who said that?", "anna|  "}) {
        TalkDialog* pDialog = new TalkDialog(psDialogue, nullptr, Point(0, 0));
        try {
            m_pApp->pushMode(pDialog);
            ADD_FAILURE() << psDialogue;
        } catch (KEL::FatalErrorException const& e) {
            EXPECT_STREQ("Malformed dialogue line", e.getMessage()) << psDialogue;
        }
        if (m_pApp->getTopMode() == pDialog)
            pDialog->endMode();
        frame();
    }
    // A later page fails when Next builds it.
    TalkDialog* pDialog = open("anna|1%anna|2%anna|3%anna|4%broken");
    steps(2);
    EXPECT_THROW(pDialog->onCallback(1, nullptr), KEL::FatalErrorException);
    pDialog->endMode();
    frame();
}

TEST_F(TalkDialogTest, AHiddenCursorIsShownWhileTheDialogIsUpAndHiddenAfter)
{
    for (bool bVisible : {false, true}) {
        m_pApp->setCursorVisible(bVisible);
        TalkDialog* pDialog = open("anna|Look.");
        EXPECT_TRUE(m_pApp->isCursorVisible());
        steps(20);
        pDialog->onCallback(1, nullptr);
        steps(20);
        EXPECT_EQ(m_pBase, m_pApp->getTopMode());
        EXPECT_EQ(bVisible, m_pApp->isCursorVisible());
    }
    // A dialogue without lines has only Done, which closes it at once.
    m_pBase->m_callbacks.clear();
    TalkDialog* pEmpty = open("%%");
    steps(2);
    EXPECT_EQ("btn_done_normal", buttonImage(pEmpty));
    pEmpty->onCallback(1, nullptr);
    EXPECT_EQ(std::vector<int>{3000}, m_pBase->m_callbacks);
    EXPECT_EQ(m_pBase, m_pApp->getTopMode());
    frame();
}

// The answering machine's picture plays its voice with a real mixer on
// SDL's disk device; deleting the dialog stops it.
class VoicedTalkDialogTest : public TalkDialogTest {
protected:
    int startFlags() const override { return 12 | 32; }
    void beforeStart() override { m_pPlatform->setAudioDriver(new SDLAudioDriver); }
    void SetUp() override
    {
        m_sAudioFile = std::string("/tmp/tav_talk_audio_") + std::to_string(getpid());
        m_pDriverEnv.reset(new enginetest::ScopedEnv("SDL_AUDIODRIVER", "disk"));
        m_pFileEnv.reset(new enginetest::ScopedEnv("SDL_DISKAUDIOFILE", m_sAudioFile.c_str()));
        m_pDelayEnv.reset(new enginetest::ScopedEnv("SDL_DISKAUDIODELAY", "5"));
        TalkDialogTest::SetUp();
        // The picture and the voice under the names the dialog knows: a
        // sample letter and a sample voice of one second.
        m_pApp->addImage("c05_s14_answering_machine_popup", m_pApp->getImage("letter_popup")->clone(false), false);
        std::ifstream in(std::string(TAV_BINARY_DIR) + "/gamedata/cs_harbour_1.ogg", std::ios::binary);
        std::string sBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        unsigned char* pBytes = new unsigned char[sBytes.size() + 1];
        memcpy(pBytes, sBytes.data(), sBytes.size());
        KEL::MemoryResourceProvider* pFiles = new KEL::MemoryResourceProvider();
        pFiles->addResource("c05_s14_vesk_00.ogg", new KEL::Resource((int)sBytes.size(), pBytes, true));
        m_pApp->addResourceProvider(pFiles, true);
    }
    void TearDown() override
    {
        TalkDialogTest::TearDown();
        unlink(m_sAudioFile.c_str());
    }

    std::unique_ptr<enginetest::ScopedEnv> m_pDriverEnv, m_pFileEnv, m_pDelayEnv;
    std::string m_sAudioFile;
};

TEST_F(VoicedTalkDialogTest, TheAnsweringMachineVoiceStopsWhenTheDialogIsDeleted)
{
    ASSERT_TRUE(m_pApp->isAudioEnabled());
    TalkDialog* pDialog = open("maid|Nobody is at home.", "c05_s14_answering_machine_popup");
    ASSERT_TRUE(pDialog->getVoice());
    EXPECT_EQ("c05_s14_vesk_00", std::string(pDialog->getVoice()->getName()));
    int nChannel = pDialog->getVoice()->getChannel();
    ASSERT_NE(-1, nChannel);
    // Done at once; the dialog ends after its closing effect and is deleted
    // at the end of that frame.
    pDialog->onCallback(1, nullptr);
    while (m_pApp->getTopMode() == pDialog)
        step();
    EXPECT_FALSE(m_pApp->getAudioDriver()->isChannelPlaying(nChannel));
    // Any other picture has no voice.
    TalkDialog* pOther = open("maid|Hello.", "letter_popup");
    EXPECT_EQ(SoundSample::s_pEmpty.getObject(), pOther->getVoice().getObject());
    pOther->onCallback(1, nullptr);
    while (m_pApp->getTopMode() == pOther)
        step();
}

} // namespace
