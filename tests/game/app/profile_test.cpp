// The game's profile in the profiles blob: a new profile byte for byte, the
// object indices running on into a second profile, the round trip, a later
// version, and the stored profiles that are refused; the game's tip
// manager shows its tips as the game's popup with its sound, once per
// player, also after the profiles were saved and read again.
#include "engine/testutil/sdl_test_util.h"
#include "engine/testutil/engine_test_util.h"
#include "engine/testutil/tiles_test_util.h"
#include "ho/testutil/bytes_util.h"
#include "kel/testutil/table_rows.h"

#include "game/app/profile.h"
#include "game/story/tavtipmode.h"
#include "kel/error.h"

#include <gtest/gtest.h>

using namespace bytestest;

namespace {

// The body of a case record without a scene, as a new profile has it.
std::string newCaseHex(bool bOpen)
{
    return std::string("02 00 00 96 44 ff ff ff ff ") + (bOpen ? "01" : "00") +
           " 00 00 ff ff ff 7f ff ff ff 7f ff ff ff ff 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
           " 00 00 00 00 00 00 00 00";
}

// The payload of a manager, unescaped.
std::string payloadOf(ProfileManager& manager)
{
    std::unique_ptr<KEL::MemStream> pData(KEL::stringToBinary(manager.encodeProfiles()));
    return bytesOf(*pData);
}

class ProfileBlob : public enginetest::AppFixture {
protected:
    void TearDown() override
    {
        delete m_pManager;
        AppFixture::TearDown();
    }
    TAVProfileManager* m_pManager = new TAVProfileManager;
};

TEST_F(ProfileBlob, ANewProfileIsWrittenByteForByteAndASecondOneContinuesTheIndices)
{
    TAVProfile* pAbc = m_pManager->createProfile("abc");
    std::string sExpected = "05 01 00 00 00 12 03 61 62 63 00"
                            " 12 03 61 62 63 01 00 00 00 01 00 00 00 00"
                            " 00 00 00 00 00 01 00 14 00"   // the tip manager, object 0
                            " 00 00 00 00"                  // the clock
                            " 00 14 05";
    for (int i = 0; i < 5; ++i) {
        char acIndex[32];
        snprintf(acIndex, sizeof acIndex, " 00 %02x 00 00 00 ", i + 1);
        sExpected += acIndex + newCaseHex(i == 0);
    }
    sExpected += " 00";
    std::string sPayload = payloadOf(*m_pManager);
    EXPECT_EQ(307u, sPayload.size());
    EXPECT_EQ(hexOf(sExpected), toHex(sPayload));
    EXPECT_EQ(pAbc, m_pManager->getProfile("ABC"));
    EXPECT_TRUE(pAbc->getTipManager());

    // The second profile's tip manager is object 6.
    m_pManager->createProfile("de");
    sPayload = payloadOf(*m_pManager);
    std::string sSecond = sPayload.substr(307);
    EXPECT_EQ(hexOf("12 02 64 65 00 12 02 64 65 01 00 00 00 01 00 00 00 00 00 06 00 00 00 01 00 14 00"),
              toHex(sSecond.substr(0, 27)));
    EXPECT_EQ(hexOf("00 14 05 00 07 00 00 00"), toHex(sSecond.substr(31, 8)));
}

TEST_F(ProfileBlob, ProfilesReadBackWithTheirProgressAndFreshRunTimeState)
{
    TAVProfile* pA = m_pManager->createProfile("Ann");
    pA->m_nSkipsLeft = 3;
    pA->m_bTimed = true;
    pA->m_fClock = 654.5f;
    pA->m_bReserved = true;
    pA->getTipManager()->setTipShown("TipFirstHO", true);
    pA->m_lCases.getAt(2)->m_bOpen = true;
    pA->m_lCases.getAt(2)->m_nKeysFound = 4;
    pA->m_lCases.getAt(2)->m_pSceneData = new TAVSceneData;
    pA->m_lCases.getAt(2)->m_pSceneData->m_nHintsUsed = 2;
    // Run-time state is not saved.
    pA->m_bQuitToMenu = pA->m_bSceneEnded = true;
    pA->m_nCurrentCase = 2;
    pA->m_pSceneData = pA->m_lCases.getAt(2)->m_pSceneData;
    m_pManager->createProfile("Bo")->getTipManager()->setTipShown("TipOther", true);
    m_pManager->save();

    TAVProfileManager back;
    back.load();
    ASSERT_EQ(2, back.getProfileCount());
    TAVProfile* pBack = back.getProfile("ann");
    EXPECT_EQ("Ann", std::string(pBack->m_sName));
    EXPECT_EQ(3, pBack->m_nSkipsLeft);
    EXPECT_TRUE(pBack->m_bTimed);
    EXPECT_EQ(654.5f, pBack->m_fClock);
    EXPECT_TRUE(pBack->m_bReserved);
    EXPECT_TRUE(pBack->getTipManager()->wasShown("tipfirstho"));
    EXPECT_FALSE(pBack->getTipManager()->wasShown("TipOther"));
    EXPECT_TRUE(back.getProfile("bo")->getTipManager()->wasShown("TipOther"));
    ASSERT_EQ(5, pBack->m_lCases.getLength());
    EXPECT_TRUE(pBack->m_lCases.getAt(0)->m_bOpen);
    EXPECT_FALSE(pBack->m_lCases.getAt(1)->m_bOpen);
    EXPECT_TRUE(pBack->m_lCases.getAt(2)->m_bOpen);
    EXPECT_EQ(4, pBack->m_lCases.getAt(2)->m_nKeysFound);
    ASSERT_TRUE(pBack->m_lCases.getAt(2)->m_pSceneData);
    EXPECT_EQ(2, pBack->m_lCases.getAt(2)->m_pSceneData->m_nHintsUsed);
    EXPECT_FALSE(pBack->m_bQuitToMenu);
    EXPECT_FALSE(pBack->m_bSceneEnded);
    EXPECT_EQ(0, pBack->m_nCurrentCase);
    EXPECT_FALSE(pBack->m_pSceneData);
    // Saved again, the same payload.
    EXPECT_EQ(toHex(payloadOf(*m_pManager)), toHex(payloadOf(back)));
}

TEST_F(ProfileBlob, ALaterVersionReadsAsThisOneAndBrokenProfilesAreRefused)
{
    m_pManager->createProfile("abc");
    m_pManager->createProfile("de");
    std::string sPayload = payloadOf(*m_pManager);
    // Offsets in the first profile: version at 16, tip manager tag at 25,
    // case count at 40; the second profile's tip manager tag at 307 + 18.
    struct Case {
        char const* psWhat;
        size_t nAt, nLength;
        std::string sBytes;
        int nLoaded; // profiles read, -1: refused
    };
    Case const aCases[] = {
        {"version 2", 16, 4, fromHex("02 00 00 00"), 2},
        {"a null tip manager keeps a new one", 25, 9, fromHex("02"), 2},
        {"the tip manager of the first profile shared", 307 + 18, 9, fromHex("01 00 00 00 00"), -1},
        {"a tip manager never read", 307 + 18, 9, fromHex("01 63 00 00 00"), -1},
        {"four cases", 40, 1, fromHex("04"), -1},
        // The times where they are read: the profile's clock at 34, the
        // first case record's at 47, its node at 51, its time spent at 74.
        {"a clock of 4.96e27", 34, 4, fromHex("87 36 80 6d"), -1},
        {"a clock that is not a number", 34, 4, fromHex("00 00 c0 7f"), -1},
        {"a case clock of 4.96e27", 47, 4, fromHex("87 36 80 6d"), -1},
        {"a case node of -5", 51, 4, fromHex("fb ff ff ff"), -1},
        {"a time spent of 4.96e27", 74, 4, fromHex("87 36 80 6d"), -1},
        {"a time spent of 2 hours", 74, 4, fromHex("00 00 e1 45"), 2},
    };
    // The first case record from its clock to its time spent.
    ASSERT_EQ(fromHex("00 00 96 44 ff ff ff ff 01 00 00 ff ff ff 7f ff ff ff 7f ff ff ff ff 00 00 00 00"),
              sPayload.substr(47, 27));
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psWhat);
        std::string sBad = sPayload.substr(0, c.nAt) + c.sBytes + sPayload.substr(c.nAt + c.nLength);
        TAVProfileManager reader;
        KEL::String sText = KEL::binaryToString(sBad.data(), (int)sBad.size());
        if (c.nLoaded < 0) {
            EXPECT_ANY_THROW(reader.decodeProfiles(sText));
            EXPECT_EQ(0, reader.getProfileCount());
        } else {
            reader.decodeProfiles(sText);
            ASSERT_EQ(c.nLoaded, reader.getProfileCount());
            EXPECT_TRUE(reader.getProfile("abc")->getTipManager());
            EXPECT_EQ(5, reader.getProfile("de")->m_lCases.getLength());
        }
    });
}

// The game's tip popup over a scene of the sample content.
class GameTips : public tilestest::DrawFixture {
protected:
    void SetUp() override
    {
        DrawFixture::SetUp();
        GameApp::setConfigFilePath((m_sFolder + "/tav.dat").c_str());
        m_pApp->addResourceFile(TAV_BINARY_DIR "/gamedata/lang_en.dat", true);
        m_pApp->loadStringTable("messages.txt");
        m_pApp->reloadTheme("tav.theme");
    }
    TAVTipMode* topTip() { return dynamic_cast<TAVTipMode*>(m_pApp->getTopMode()); }
    // Closes the popup on top with its OK button.
    void clickAway()
    {
        ASSERT_TRUE(topTip());
        topTip()->onCallback(0, nullptr);
        frame();
    }
};

TEST_F(GameTips, ATipShowsOnceForAPlayerAcrossARestartAndAgainForAnotherPlayer)
{
    TAVProfileManager* pManager = new TAVProfileManager;
    TAVProfile* pFirst = pManager->createProfile("First");
    TAVTipData* pLayout = new TAVTipData;
    KEL::SmartPtr<TAVTipData> pHold(pLayout);
    EXPECT_TRUE(pFirst->getTipManager()->showTipOnce(true, "TipFirstHO", pLayout));
    ASSERT_TRUE(topTip());
    EXPECT_EQ("Find the objects named on the list at the left.", std::string(topTip()->getText()));
    EXPECT_EQ(pLayout, topTip()->getTipData());
    // Its sound was asked for and found.
    EXPECT_TRUE(m_pApp->getSampleCache().getKeys().containsValue("pop_up_open"));
    frame();
    clickAway();
    EXPECT_EQ(m_pMode, m_pApp->getTopMode());
    EXPECT_FALSE(pFirst->getTipManager()->showTipOnce(true, "TipFirstHO", nullptr));
    EXPECT_EQ(m_pMode, m_pApp->getTopMode());
    // A name without text shows itself, in a default layout.
    EXPECT_TRUE(pFirst->getTipManager()->showTipOnce(true, "TipNoText", nullptr));
    ASSERT_TRUE(topTip());
    EXPECT_EQ("TipNoText", std::string(topTip()->getText()));
    ASSERT_NE(nullptr, topTip()->getTipData());
    EXPECT_EQ(Point(400, 300), topTip()->getTipData()->m_ptPosition);
    clickAway();

    // Saved and read back by a new manager, as at the next start.
    delete pManager;
    pManager = new TAVProfileManager;
    pManager->load();
    ASSERT_EQ(1, pManager->getProfileCount());
    EXPECT_FALSE(pManager->getProfile("first")->getTipManager()->showTipOnce(true, "TipFirstHO", nullptr));
    EXPECT_EQ(m_pMode, m_pApp->getTopMode());
    TAVProfile* pSecond = pManager->createProfile("Second");
    EXPECT_TRUE(pSecond->getTipManager()->showTipOnce(true, "TipFirstHO", nullptr));
    EXPECT_TRUE(topTip());
    clickAway();
    delete pManager;
}

} // namespace
