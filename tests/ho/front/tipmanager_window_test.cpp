// The tip manager: each tip once per name in any letter case, the
// recording rules, the message dialog of the base display and the
// persisted form byte for byte.
#include "engine/testutil/sdl_test_util.h"
#include "engine/testutil/tiles_test_util.h"
#include "ho/testutil/bytes_util.h"

#include "engine/app/dialogmode.h"
#include "ho/front/tipmanager.h"

#include <gtest/gtest.h>

using namespace bytestest;

namespace {

class TipManagerTest : public tilestest::DrawFixture {
protected:
    void SetUp() override
    {
        DrawFixture::SetUp();
        m_pApp->addResourceFile(TAV_BINARY_DIR "/gamedata/lang_en.dat", true);
        m_pApp->loadStringTable("messages.txt");
        m_pApp->reloadTheme("tav.theme");
    }
    DlgMessage* topMessage() { return dynamic_cast<DlgMessage*>(m_pApp->getTopMode()); }
};

TEST_F(TipManagerTest, ATipShowsOnceInAnyLetterCaseAsItsLocalisedTextOrItsName)
{
    TipManager tips;
    EXPECT_TRUE(tips.showTipOnce(true, "TipFirstHO", nullptr));
    ASSERT_TRUE(topMessage());
    EXPECT_EQ("Find the objects named on the list at the left.", std::string(topMessage()->getMessage()));
    GameMode* pFirst = m_pApp->getTopMode();
    EXPECT_FALSE(tips.showTipOnce(true, "TipFirstHO", nullptr));
    EXPECT_FALSE(tips.showTipOnce(true, "TIPFIRSTHO", nullptr));
    EXPECT_TRUE(tips.wasShown("tipfirstho"));
    EXPECT_EQ(pFirst, m_pApp->getTopMode());

    // Not enabled: nothing shown, nothing recorded.
    EXPECT_FALSE(tips.showTipOnce(false, "TipNoKey", nullptr));
    EXPECT_FALSE(tips.wasShown("TipNoKey"));
    EXPECT_TRUE(tips.showTipOnce(true, "TipNoKey", nullptr));
    ASSERT_TRUE(topMessage());
    EXPECT_EQ("TipNoKey", std::string(topMessage()->getMessage()));

    // Recorded without showing, and forgotten.
    GameMode* pTop = m_pApp->getTopMode();
    tips.setTipShown("TipQuiet", true);
    tips.setTipShown("TIPQUIET", true);
    EXPECT_FALSE(tips.showTipOnce(true, "tipquiet", nullptr));
    EXPECT_EQ(pTop, m_pApp->getTopMode());
    tips.setTipShown("TipNever", false);
    EXPECT_EQ(3, tips.getShownTips().getLength());
    tips.setTipShown("TipFirstHO", false);
    EXPECT_FALSE(tips.wasShown("TipFirstHO"));
    tips.clear();
    EXPECT_EQ(0, tips.getShownTips().getLength());
}

TEST(TipManagerRecord, TheShownTipsPersistAsTheirLowerCasedNames)
{
    TipManager tips;
    Writer w;
    tips.persistTo(*w);
    EXPECT_EQ(hexOf("01 00 14 00"), toHex(w.body()));

    tips.setTipShown("TipFirstHO", true);
    Writer w1;
    tips.persistTo(*w1);
    EXPECT_EQ(hexOf("01 00 14 01 12 0a") + " " + toHex("tipfirstho"), toHex(w1.body()));

    TipManager back;
    back.setTipShown("Other", true);
    Reader r(w1.body());
    back.persistFrom(*r);
    EXPECT_TRUE(back.wasShown("TIPFIRSTHO"));
    EXPECT_FALSE(back.wasShown("Other"));

    // The version and marker bytes are not checked; the old long list
    // header is read; a bad list header is refused.
    Reader rOld(fromHex("07 09 01 74 73 4c 01 00 00 00 12 01 78"));
    back.persistFrom(*rOld);
    EXPECT_TRUE(back.wasShown("x"));
    Reader rBad(fromHex("01 00 15 00"));
    EXPECT_THROW(back.persistFrom(*rBad), KEL::BadStreamFormatException);
}

} // namespace
