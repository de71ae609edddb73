// The profile dialogs in a real window under the sample theme and English
// texts, driven by real X events: a first player asked for without Cancel
// (with the corrupted-data mark once a run), a name typed and taken
// trimmed, the select list scrolled by its arrows and the wheel, rows
// chosen by single and double clicks, a player deleted after the question,
// Cancel keeping a valid current player, and the image cache left as the
// screens found it.
#include "engine/testutil/sdl_test_util.h"
#include "engine/testutil/tiles_test_util.h"

#include "ho/front/mmprofilemanager.h"
#include "ho/front/profilemanager.h"
#include "ho/front/selectprofile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace {

typedef ProfileManagerImpl<ProfileData> PlainManager;

class ProfileDialogs : public tilestest::DrawFixture {
protected:
    void SetUp() override
    {
        DrawFixture::SetUp();
        GameApp::setConfigFilePath((m_sFolder + "/tav.dat").c_str());
        m_pApp->addResourceFile(TAV_BINARY_DIR "/gamedata/lang_en.dat", true);
        m_pApp->loadStringTable("messages.txt");
        m_pApp->reloadTheme("tav.theme");
        MainMenuProfileManager::resetCorruptedMarkForTests();
        m_pInput.reset(new sdltest::XInput);
        m_pInput->focusSdlWindow();
    }
    void TearDown() override
    {
        m_pInput.reset();
        // The dialogs go before the manager they refer to.
        delete m_pApp;
        m_pApp = nullptr;
        delete m_pManager;
        DrawFixture::TearDown();
    }

    // Frames 5 ms apart until the condition holds (a busy machine gets no
    // fewer of them); a failure says what the application saw last.
    ::testing::AssertionResult framesUntil(std::function<bool()> const& condition, int nMilliseconds = 10000)
    {
        return sdltest::pumpUntil([this] { frame(); }, condition, nMilliseconds,
                                  [this] { return sdltest::lastSeen(m_pApp, m_pInput.get()); });
    }
    // A few frames for events that should change nothing.
    void settle()
    {
        for (int i = 0; i < 10; ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Where the pointer is once SDL has seen it move there.
    void moveTo(int nX, int nY)
    {
        m_pInput->moveInWindow(nX, nY);
        ASSERT_TRUE(framesUntil([&] { return m_pApp->getMousePosition() == Point((float)nX, (float)nY); }));
    }
    void clickOn(SpritePtr pSprite)
    {
        Rect r = pSprite->getBoundingRect();
        moveTo((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        m_pInput->click(1);
    }
    // One key a frame: SDL takes two X events of one key at one time for
    // the key's repeat.
    void type(std::string const& sText)
    {
        for (char c : sText) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (c >= 'A' && c <= 'Z')
                m_pInput->chord(XK_Shift_L, XK_a + (c - 'A'));
            else if (c == ' ')
                m_pInput->tap(XK_space);
            else if (c == '-')
                m_pInput->tap(XK_minus);
            else if (c >= '0' && c <= '9')
                m_pInput->tap(XK_0 + (c - '0'));
            else
                m_pInput->tap(XK_a + (c - 'a'));
        }
    }
    // The button of that caption among the mode's sprites, or null.
    static KEL::SmartPtr<Button> button(GameMode* pMode, char const* psText)
    {
        KEL::List<SpritePtr> lSprites = pMode->getSprites();
        for (int i = 0; i < lSprites.getLength(); ++i)
            if (Button* pButton = dynamic_cast<Button*>(lSprites.getAt(i).getObject()))
                if (pButton->getText() == psText && pButton->isVisible())
                    return KEL::SmartPtr<Button>(pButton);
        return KEL::SmartPtr<Button>();
    }
    template <class T>
    T* top()
    {
        return dynamic_cast<T*>(m_pApp->getTopMode());
    }
    std::string current() { return std::string(m_pApp->getConfig("CurrentPlayerName")); }
    std::vector<std::string> rowTexts(SelectProfileDialog* pDialog)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < pDialog->getRows().getLength(); ++i)
            if (pDialog->getRows().getAt(i)->isVisible())
                texts.push_back(std::string(pDialog->getRows().getAt(i)->getText()) +
                                (pDialog->getRows().getAt(i)->isChecked() ? "*" : ""));
        return texts;
    }

    PlainManager* m_pManager = new PlainManager;
    std::unique_ptr<sdltest::XInput> m_pInput;
};

TEST_F(ProfileDialogs, AFirstPlayerIsAskedForWithoutCancelAndTheNameIsTakenTrimmed)
{
    MainMenuProfileManager menu(m_pManager);
    EXPECT_EQ(MainMenuProfileManager::RESULT_ASKED, menu.updateCurrentPlayer());
    CreateProfileDialog* pCreate = top<CreateProfileDialog>();
    ASSERT_TRUE(pCreate);
    EXPECT_FALSE(pCreate->canCancel());
    EXPECT_FALSE(pCreate->hasCorruptedDataMark());
    // The key sounds of the string table, "click" and "step".
    EXPECT_EQ(2, pCreate->getKeySoundCount());
    EXPECT_TRUE(button(pCreate, "OK"));
    EXPECT_FALSE(button(pCreate, "Cancel"));
    EXPECT_FALSE(pCreate->getOkButton()->isEnabled());
    frame();
    // Escape and Return do nothing yet; blanks keep OK off.
    m_pInput->tap(XK_Escape);
    m_pInput->tap(XK_Return);
    type("  ");
    settle();
    EXPECT_EQ(pCreate, top<CreateProfileDialog>());
    EXPECT_FALSE(pCreate->getOkButton()->isEnabled());
    type("Ada L ");
    ASSERT_TRUE(framesUntil([&] { return pCreate->getEditBox()->getText() == "  Ada L "; }));
    EXPECT_TRUE(pCreate->getOkButton()->isEnabled());
    m_pInput->tap(XK_Return);
    ASSERT_TRUE(framesUntil([&] { return m_pManager->getProfileCount() == 1; }));
    EXPECT_EQ("Ada L", std::string(m_pManager->getProfile("ada l")->m_sName));
    settle();
    EXPECT_EQ(m_pMode, m_pApp->getTopMode());
    // Back in the menu: the new player becomes current and is saved.
    EXPECT_EQ(MainMenuProfileManager::RESULT_CHANGED, menu.updateCurrentPlayer());
    EXPECT_EQ("ada l", current());
    EXPECT_EQ(MainMenuProfileManager::RESULT_SAME, menu.updateCurrentPlayer());
    m_pApp->clearConfig();
    m_pApp->loadConfig();
    EXPECT_EQ("ada l", current());
    EXPECT_NE("", std::string(m_pApp->getConfig(ProfileManager::PROFILES_KEY)));
}

TEST_F(ProfileDialogs, ADamagedConfigurationMarksOnlyTheFirstCreateDialogOfTheRun)
{
    {
        std::ofstream out(m_sFolder + "/tav.dat", std::ios::binary | std::ios::trunc);
        out << "not a configuration";
    }
    m_pApp->loadConfig();
    ASSERT_EQ(2, m_pApp->getConfigStatus());
    MainMenuProfileManager menu(m_pManager);
    EXPECT_EQ(MainMenuProfileManager::RESULT_ASKED, menu.updateCurrentPlayer());
    ASSERT_TRUE(top<CreateProfileDialog>());
    EXPECT_TRUE(top<CreateProfileDialog>()->hasCorruptedDataMark());
    top<CreateProfileDialog>()->endMode();
    frame();
    EXPECT_EQ(MainMenuProfileManager::RESULT_ASKED, menu.updateCurrentPlayer());
    ASSERT_TRUE(top<CreateProfileDialog>());
    EXPECT_FALSE(top<CreateProfileDialog>()->hasCorruptedDataMark());
    top<CreateProfileDialog>()->endMode();
    frame();

    // A setting that names a deleted player falls back to the oldest.
    m_pManager->createProfile("Old");
    m_pManager->createProfile("New");
    m_pApp->setConfig("CurrentPlayerName", "gone");
    EXPECT_EQ(MainMenuProfileManager::RESULT_CHANGED, menu.updateCurrentPlayer());
    EXPECT_EQ("old", current());
}

TEST_F(ProfileDialogs, TheListScrollsByArrowsAndWheelAndSelectsByDoubleClick)
{
    for (int i = 1; i <= 8; ++i)
        m_pManager->createProfile(("Player " + std::to_string(i)).c_str());
    m_pApp->setConfig("CurrentPlayerName", "player 7");
    MainMenuProfileManager menu(m_pManager);
    menu.showSelectProfileDialog();
    SelectProfileDialog* pSelect = top<SelectProfileDialog>();
    ASSERT_TRUE(pSelect);
    frame();
    // The current player as far up as the list allows.
    EXPECT_EQ(3, pSelect->getFirstRow());
    EXPECT_EQ((std::vector<std::string>{"Player 4", "Player 5", "Player 6", "Player 7*", "Player 8"}),
              rowTexts(pSelect));
    EXPECT_TRUE(pSelect->getUpButton()->isEnabled());
    EXPECT_FALSE(pSelect->getDownButton()->isEnabled());
    // The wheel up over the list, then the up arrow to the top.
    moveTo(400, 300);
    m_pInput->click(4);
    ASSERT_TRUE(framesUntil([&] { return pSelect->getFirstRow() == 2; }));
    for (int nWant = 1; nWant >= 0; --nWant) {
        clickOn(pSelect->getUpButton());
        ASSERT_TRUE(framesUntil([&] { return pSelect->getFirstRow() == nWant; })) << nWant;
    }
    EXPECT_FALSE(pSelect->getUpButton()->isEnabled());
    moveTo(400, 300);
    m_pInput->click(4);
    settle();
    EXPECT_EQ(0, pSelect->getFirstRow());
    m_pInput->click(5);
    ASSERT_TRUE(framesUntil([&] { return pSelect->getFirstRow() == 1; }));
    clickOn(pSelect->getDownButton());
    ASSERT_TRUE(framesUntil([&] { return pSelect->getFirstRow() == 2; }));
    EXPECT_EQ((std::vector<std::string>{"Player 3", "Player 4", "Player 5", "Player 6", "Player 7*"}),
              rowTexts(pSelect));

    // One click selects; a second one 300 ms or more later only keeps it.
    KEL::SmartPtr<ToggleButton> pRow = pSelect->getRows().getAt(1);
    clickOn(pRow);
    ASSERT_TRUE(framesUntil([&] { return pSelect->getSelectedProfile() == "player 4"; }));
    EXPECT_EQ((std::vector<std::string>{"Player 3", "Player 4*", "Player 5", "Player 6", "Player 7"}),
              rowTexts(pSelect));
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    m_pInput->click(1);
    settle();
    EXPECT_EQ(pSelect, top<SelectProfileDialog>());
    EXPECT_TRUE(pRow->isChecked());
    // Two clicks in a row: selected and closed, saved.
    m_pInput->click(1);
    m_pInput->click(1);
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pMode; }));
    EXPECT_EQ("player 4", current());
    m_pApp->clearConfig();
    m_pApp->loadConfig();
    EXPECT_EQ("player 4", current());
}

TEST_F(ProfileDialogs, DeletingAsksFirstMovesTheSelectionAndTheLastOneLeadsToANewPlayer)
{
    m_pManager->createProfile("Ann");
    m_pManager->createProfile("  BoB");
    m_pApp->setConfig("CurrentPlayerName", "bob");
    MainMenuProfileManager menu(m_pManager);
    menu.showSelectProfileDialog();
    SelectProfileDialog* pSelect = top<SelectProfileDialog>();
    ASSERT_TRUE(pSelect);
    frame();
    EXPECT_EQ((std::vector<std::string>{"Ann", "  BoB*"}), rowTexts(pSelect));

    clickOn(button(pSelect, "Delete"));
    ASSERT_TRUE(framesUntil([&] { return top<DeleteProfileDialog>() != nullptr; }));
    // The name as it was typed; Return does nothing, Escape keeps it.
    EXPECT_EQ("  BoB", std::string(top<DeleteProfileDialog>()->getName()));
    m_pInput->tap(XK_Return);
    settle();
    ASSERT_TRUE(top<DeleteProfileDialog>());
    m_pInput->tap(XK_Escape);
    ASSERT_TRUE(framesUntil([&] { return top<SelectProfileDialog>() == pSelect; }));
    EXPECT_EQ(2, m_pManager->getProfileCount());

    clickOn(button(pSelect, "Delete"));
    ASSERT_TRUE(framesUntil([&] { return top<DeleteProfileDialog>() != nullptr; }));
    settle();
    clickOn(button(top<DeleteProfileDialog>(), "Delete"));
    ASSERT_TRUE(framesUntil([&] { return top<SelectProfileDialog>() == pSelect; }));
    EXPECT_FALSE(m_pManager->hasProfile("bob"));
    EXPECT_EQ((std::vector<std::string>{"Ann*"}), rowTexts(pSelect));
    EXPECT_EQ("ann", std::string(pSelect->getSelectedProfile()));
    // The setting still names the deleted player: Cancel takes the
    // selected one.
    EXPECT_EQ("bob", current());

    // The last player deleted: a new one is asked for, without Cancel.
    clickOn(button(pSelect, "Delete"));
    ASSERT_TRUE(framesUntil([&] { return top<DeleteProfileDialog>() != nullptr; }));
    settle();
    clickOn(button(top<DeleteProfileDialog>(), "Delete"));
    ASSERT_TRUE(framesUntil([&] { return top<CreateProfileDialog>() != nullptr; }));
    CreateProfileDialog* pCreate = top<CreateProfileDialog>();
    EXPECT_FALSE(pCreate->canCancel());
    frame();
    // With the list as owner a name of punctuation only is refused.
    type("---");
    settle();
    EXPECT_FALSE(pCreate->getOkButton()->isEnabled());
    type("Cy");
    ASSERT_TRUE(framesUntil([&] { return pCreate->getOkButton()->isEnabled(); }));
    clickOn(pCreate->getOkButton());
    ASSERT_TRUE(framesUntil([&] { return top<SelectProfileDialog>() == pSelect; }));
    EXPECT_EQ((std::vector<std::string>{"---Cy*"}), rowTexts(pSelect));
    clickOn(button(pSelect, "Cancel"));
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pMode; }));
    EXPECT_EQ("---cy", current());
}

TEST_F(ProfileDialogs, TheCreateNewRowOffersCancelAndANameTakenIsRefused)
{
    m_pManager->createProfile("Zed");
    m_pApp->setConfig("CurrentPlayerName", "zed");
    MainMenuProfileManager menu(m_pManager);
    menu.showSelectProfileDialog();
    SelectProfileDialog* pSelect = top<SelectProfileDialog>();
    ASSERT_TRUE(pSelect);
    frame();
    clickOn(button(pSelect, "Create a new player"));
    ASSERT_TRUE(framesUntil([&] { return top<CreateProfileDialog>() != nullptr; }));
    CreateProfileDialog* pCreate = top<CreateProfileDialog>();
    EXPECT_TRUE(pCreate->canCancel());
    EXPECT_TRUE(button(pCreate, "Cancel"));
    frame();
    type(" ZED");
    ASSERT_TRUE(framesUntil([&] { return pCreate->getEditBox()->getText() == " ZED"; }));
    EXPECT_FALSE(pCreate->getOkButton()->isEnabled());
    m_pInput->tap(XK_Escape);
    ASSERT_TRUE(framesUntil([&] { return top<SelectProfileDialog>() == pSelect; }));
    EXPECT_EQ(1, m_pManager->getProfileCount());
    clickOn(button(pSelect, "Select"));
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pMode; }));
    EXPECT_EQ("zed", current());
}

TEST_F(ProfileDialogs, TheSortedListIsInTheByteOrderOfTheNormalisedNames)
{
    for (char const* psName : {"Zed", "amy", "Bob", " Al"})
        m_pManager->createProfile(psName);
    m_pApp->setConfig("CurrentPlayerName", "zed");
    for (int nFlags : {0, (int)SelectProfileDialog::FLAG_SORTED}) {
        SelectProfileDialog* pSelect = new SelectProfileDialog(m_pManager, nFlags);
        m_pApp->pushMode(pSelect);
        frame();
        if (nFlags == 0)
            EXPECT_EQ((std::vector<std::string>{"Zed*", "amy", "Bob", " Al"}), rowTexts(pSelect));
        else
            EXPECT_EQ((std::vector<std::string>{" Al", "amy", "Bob", "Zed*"}), rowTexts(pSelect));
        pSelect->onCallback(SelectProfileDialog::ID_CANCEL, nullptr);
        frame();
        EXPECT_EQ(m_pMode, m_pApp->getTopMode());
    }
}

TEST_F(ProfileDialogs, TheImageGuardDropsTheImagesABuildAddedThatNothingHolds)
{
    KEL::List<KEL::String> lBefore = m_pApp->getCachedImageNames();
    ImagePtr pHeld;
    {
        CleanupTempImages guard;
        m_pApp->getImage("star");
        pHeld = m_pApp->getImage("glow");
    }
    KEL::List<KEL::String> lAfter = m_pApp->getCachedImageNames();
    EXPECT_FALSE(lAfter.containsValue("star"));
    // The cache keeps what is in use; it goes once it is let go.
    EXPECT_TRUE(lAfter.containsValue("glow"));
    EXPECT_EQ(lBefore.getLength() + 1, lAfter.getLength());
    pHeld = ImagePtr();
    m_pApp->removeCachedImagesExcept(lBefore);
    EXPECT_EQ(lBefore.getLength(), m_pApp->getCachedImageNames().getLength());
}

} // namespace
