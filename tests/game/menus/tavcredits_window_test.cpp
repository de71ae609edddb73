// The credits popup in the game's window: opened and closed with real
// clicks from the main menu; the lines of "CreditsText" made, placed and
// scrolled frame by frame (each frame's seconds given): every pass starts
// at y 420 with the lines 5 pixels into each other, scrolls 20 pixels a
// second, shows a line once it is at y 419 and removes it at y 149, and
// starts again when the last line has gone; nothing moves while the
// application is in the background.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/game_window_util.h"
#include "kel/testutil/table_rows.h"

#include "game/menus/mainmenu.h"
#include "game/menus/tavcredits.h"
#include "kel/resource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using gamewindow::MainMenuScreen;

class Credits : public MainMenuScreen {
protected:
    // The credits text replaced by the one given.
    void creditsText(std::string const& sText)
    {
        std::string sTable = "CreditsText " + sText + "\n";
        KEL::MemoryResourceProvider* pFiles = new KEL::MemoryResourceProvider();
        unsigned char* pBytes = new unsigned char[sTable.size() + 1];
        memcpy(pBytes, sTable.data(), sTable.size());
        pBytes[sTable.size()] = 0;
        pFiles->addResource("credits_test.txt", new KEL::Resource((int)sTable.size(), pBytes, true));
        m_pApp->addResourceProvider(pFiles, true);
        m_pApp->loadStringTable("credits_test.txt");
    }
    // Pushed without a frame, so only the updates given move it.
    TAVCredits* push()
    {
        TAVCredits* pCredits = new TAVCredits();
        m_pApp->pushMode(pCredits);
        return pCredits;
    }
    std::vector<std::string> texts(TAVCredits* pCredits)
    {
        std::vector<std::string> out;
        for (int i = 0; i < pCredits->getLabels().getLength(); ++i)
            out.push_back(std::string(pCredits->getLabels().getAt(i)->getText()));
        return out;
    }
};

TEST_F(Credits, TheMenusButtonOpensThemOverTheDimmedMenuAndOnlyOkClosesThem)
{
    startWithPlayer();
    clickOn(menu()->getButton(MainMenu::ID_CREDITS));
    TAVCredits* pCredits = nullptr;
    ASSERT_TRUE(framesUntil([&] { return (pCredits = dynamic_cast<TAVCredits*>(m_pApp->getTopMode())); }));
    EXPECT_TRUE(pCredits->isScrolling());
    EXPECT_EQ(Point(344.0f, 455.0f), pCredits->getOkButton()->getPosition());
    EXPECT_EQ(4, pCredits->getOkButton()->getZOrder());
    frame();
    EXPECT_FALSE(pCredits->getLabels().isEmpty());
    m_pInput->tap(XK_Escape);
    m_pInput->tap(XK_Return);
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(pCredits, m_pApp->getTopMode());
    clickOn(pCredits->getOkButton());
    ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));
}

TEST_F(Credits, APassStartsAt420ScrollsAt20PixelsASecondAndStartsAgain)
{
    startWithPlayer();
    creditsText("*Title|**Sub|plain one| |plain two");
    TAVCredits* pCredits = push();
    EXPECT_TRUE(pCredits->getLabels().isEmpty());
    pCredits->onUpdate(0.0f);
    ASSERT_EQ((std::vector<std::string>{"Title", "Sub", "plain one", "", "plain two"}), texts(pCredits));
    KEL::List<KEL::SmartPtr<Label> > lLabels = pCredits->getLabels();
    EXPECT_EQ(420, lLabels.getAt(0)->getY());
    for (int i = 0; i < lLabels.getLength(); ++i) {
        SCOPED_TRACE(i);
        KEL::SmartPtr<Label> pLabel = lLabels.getAt(i);
        EXPECT_EQ(400 - pLabel->getImage()->getWidth() / 2, pLabel->getX());
        EXPECT_EQ(1, pLabel->getZOrder());
        if (i > 0) {
            EXPECT_EQ(lLabels.getAt(i - 1)->getY() + lLabels.getAt(i - 1)->getImage()->getHeight() - 5,
                      pLabel->getY());
        }
        EXPECT_FALSE(pLabel->isVisible());
    }
    // The blank item is an empty line as high as a line of the text font.
    EXPECT_EQ(lLabels.getAt(4)->getImage()->getHeight(), lLabels.getAt(3)->getImage()->getHeight());
    EXPECT_GT(lLabels.getAt(3)->getImage()->getHeight(), 0);

    // 0.05 s later the first line is at 419 and shown; the others not yet.
    pCredits->onUpdate(0.05f);
    EXPECT_FLOAT_EQ(419.0f, lLabels.getAt(0)->getPosition().y);
    EXPECT_TRUE(lLabels.getAt(0)->isVisible());
    EXPECT_FALSE(lLabels.getAt(1)->isVisible());
    // Two seconds: 40 pixels.
    float fSecond = lLabels.getAt(1)->getPosition().y;
    for (int i = 0; i < 40; ++i)
        pCredits->onUpdate(0.05f);
    EXPECT_NEAR(fSecond - 40.0f, lLabels.getAt(1)->getPosition().y, 0.01f);

    // In the background (the keyboard focus taken away) nothing moves;
    // back in front it goes on.
    m_pInput->focusRoot();
    ASSERT_TRUE(framesUntil([&] { return !pCredits->isScrolling(); }));
    float fStill = lLabels.getAt(1)->getPosition().y;
    pCredits->onUpdate(1.0f);
    frame();
    EXPECT_EQ(fStill, lLabels.getAt(1)->getPosition().y);
    m_pInput->focusSdlWindow();
    ASSERT_TRUE(framesUntil([&] { return pCredits->isScrolling(); }));
    pCredits->onUpdate(0.5f);
    EXPECT_LE(lLabels.getAt(1)->getPosition().y, fStill - 10.0f);

    // The first line goes once it is at 149; when the last one has gone,
    // the next update builds the next pass at 420.
    int nUpdates = 0;
    while (pCredits->getLabels().getLength() == 5 && nUpdates < 10000) {
        pCredits->onUpdate(0.05f);
        ++nUpdates;
    }
    EXPECT_EQ((std::vector<std::string>{"Sub", "plain one", "", "plain two"}), texts(pCredits));
    EXPECT_EQ(149, lLabels.getAt(0)->getY());
    EXPECT_FALSE(lLabels.getAt(0)->getMode());
    while (!pCredits->getLabels().isEmpty() && nUpdates < 10000) {
        pCredits->onUpdate(0.05f);
        ++nUpdates;
    }
    EXPECT_EQ(149, lLabels.getAt(4)->getY());
    pCredits->onUpdate(0.0f);
    ASSERT_EQ(5, pCredits->getLabels().getLength());
    EXPECT_EQ(420, pCredits->getLabels().getAt(0)->getY());
}

TEST_F(Credits, LeadingStarsChooseTheFontAndAreNotShown)
{
    startWithPlayer();
    creditsText("|||");
    TAVCredits* pCredits = push();
    pCredits->onUpdate(0.05f);
    pCredits->onUpdate(0.05f);
    EXPECT_TRUE(pCredits->getLabels().isEmpty());

    struct Item {
        char const* psItem;
        char const* psText;
        char const* psFont;
    } const items[] = {
        {"**Sub", "Sub", "Credits::Subtitle"}, {"***Star", "*Star", "Credits::Subtitle"},
        {"* Lead", " Lead", "Credits::Title"}, {"*T", "T", "Credits::Title"},
        {"plain *", "plain *", "Credits::Text"},
    };
    testrows::eachRow(items, [&](Item const& item) {
        SCOPED_TRACE(item.psItem);
        pCredits->addLine(item.psItem);
        KEL::SmartPtr<Label> pLabel = pCredits->getLabels().getTail();
        EXPECT_EQ(item.psText, std::string(pLabel->getText()));
        KEL::SmartPtr<Font> pExpected = MethodShortcuts::getFont(item.psFont);
        ASSERT_TRUE(pExpected);
        EXPECT_EQ(pExpected->getHeight(), pLabel->getFont()->getHeight());
        EXPECT_EQ(pExpected->getTextColor().r, pLabel->getFont()->getTextColor().r);
    });
}

} // namespace
