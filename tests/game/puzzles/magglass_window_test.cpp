// The magnifying-glass search in a real window over the sample desk: the
// count from FindTotal or from the find list and its text in the game
// frame's panel, finds that pop the item and lower the count (never below
// 0), the win, a count that cannot be reached, the glass switched with the
// puzzle's activation and end, another frame without the count, the talk
// dialog commands and the definition errors.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/frame_test_util.h"

#include "engine/anim/sccomposite.h"
#include "game/story/talkdialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class Glass : public PuzzleMagGlass {
public:
    using HiddenObjectCore::m_bScopeEffectsEnabled;
    using HiddenObjectCore::m_hAllItems;
    using HiddenObjectCore::m_pProcessingItem;
    using HiddenObjectCore::m_pScopeRefreshTimer;
    Glass(char const* psName, KEL::List<KEL::String> const& lFiles) : PuzzleMagGlass(psName, lFiles) {}
    HOItemPtr item(char const* psId) { return m_hAllItems.getAt(psId); }
};

// The desk scene of the sample with the lines given in place of its
// FindTotal line.
std::string desk(std::string const& sLines, std::string const& sQuillLines = "")
{
    return "MagGlass lensframe 70 70 2.0 60 70 0 900\n"
           "CenteredBackground c01_s03\n"
           "TimeToEnd 0.5\n" +
           sLines +
           "Group desk\n"
           "Item quill\n" +
           sQuillLines +
           "Item inkpot\n"
           "Item stamp\n"
           "EndGroup\n";
}

class MagGlass : public frametest::FrameFixture {
protected:
    // The puzzle in the game frame (or the framework's), named
    // "magglass::<instance>" and pushed.
    Glass* startGlass(std::string const& sScript, bool bGameFrame = true, char const* psInstance = "diamonds")
    {
        script("glass.pzl", sScript);
        KEL::List<KEL::String> lFiles;
        lFiles.addTail("glass.pzl");
        Glass* pGlass = new Glass("magglass", lFiles);
        pGlass->setName((std::string("magglass::") + psInstance).c_str());
        if (bGameFrame)
            m_pFrame.reset(new TAVPuzzleModeCustomizer(m_pHost, pGlass));
        else
            m_pFrame.reset(new PuzzleModeCustomizer(m_pHost, pGlass));
        pGlass->setCustomizer(m_pFrame.get());
        m_pPuzzle = pGlass;
        m_pApp->pushMode(pGlass);
        frame(0);
        return pGlass;
    }
    // A find as a click on the item gives it, run to its end.
    void find(Glass* pGlass, char const* psId)
    {
        pGlass->onItemClicked(pGlass->item(psId));
        ASSERT_TRUE(framesUntil([&] { return isNULL(pGlass->m_pProcessingItem); }, 100));
    }
    std::string panelText() { return std::string(gameFrame()->getLeftTipLabel()->getText()); }
    std::string startError(std::string const& sScript) { return setUpError<Glass>("magglass", sScript); }

    std::unique_ptr<PuzzleModeCustomizer> m_pFrame;
};

TEST_F(MagGlass, FindsLowerTheCountShownInThePanelUntilTheWin)
{
    Glass* pGlass = startGlass(desk("FindTotal 2\n"));
    EXPECT_EQ(2, pGlass->getRemaining());
    run(3.0f);
    EXPECT_EQ("Things still to find: 2", panelText()) << "typed from the puzzle's own text";
    EXPECT_TRUE(pGlass->m_bScopeEffectsEnabled) << "the glass is on";

    find(pGlass, "quill");
    EXPECT_EQ(1, pGlass->getRemaining());
    EXPECT_TRUE(m_samples.asked("puzzle_found_item"));
    SpritePtr pSprite = pGlass->item("quill")->pSprite;
    EXPECT_EQ(111, pSprite->getZOrder());
    ASSERT_EQ(1, pSprite->getControllerCount()) << "the pop and the fade";
    EXPECT_EQ(3, dynamic_cast<SCQueue*>(pSprite->getController(0))->getCount());
    EXPECT_FALSE(pGlass->m_pScopeRefreshTimer->isDone()) << "the glass refreshes for 5 s";
    run(3.0f);
    EXPECT_EQ("Things still to find: 1", panelText());
    EXPECT_FLOAT_EQ(0.0f, pSprite->getAlpha()) << "faded out";

    find(pGlass, "stamp");
    EXPECT_EQ(0, pGlass->getRemaining());
    frame();
    EXPECT_EQ(PuzzleMode::RESULT_SOLVED, pGlass->getResult());
    ASSERT_TRUE(framesUntil([&] { return heard(PuzzleMode::CB_SOLVED) == 1; }, 100));
}

TEST_F(MagGlass, TheCountComesFromTheFindListWithoutFindTotal)
{
    struct Case {
        char const* psLines;
        int nCount;
    };
    Case const cases[] = {{"", 3}, {"FindTotal 0\n", 3}, {"FindTotal 5\n", 5}, {"findtotal 1\n", 1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.psLines);
        Glass* pGlass = startGlass(desk(c.psLines));
        EXPECT_EQ(c.nCount, pGlass->getRemaining());
        pGlass->end();
        frame(0);
    }
}

TEST_F(MagGlass, TheCountNeverGoesBelowZeroAndACountTooHighIsNeverReached)
{
    Glass* pGlass = startGlass(desk("FindTotal 5\n"));
    for (char const* psId : {"quill", "inkpot", "stamp"})
        find(pGlass, psId);
    EXPECT_EQ(2, pGlass->getRemaining());
    run(1.0f);
    EXPECT_EQ(PuzzleMode::RESULT_RUNNING, pGlass->getResult());
    pGlass->end();
    frame(0);

    // Without the game frame it plays the same with no count to show.
    pGlass = startGlass(desk("FindTotal 1\n"), false);
    find(pGlass, "quill");
    find(pGlass, "inkpot");
    EXPECT_EQ(0, pGlass->getRemaining());
    frame();
    EXPECT_EQ(PuzzleMode::RESULT_SOLVED, pGlass->getResult());
}

TEST_F(MagGlass, TheGlassFollowsThePuzzleOnTopAndOff)
{
    Glass* pGlass = startGlass(desk(""));
    EXPECT_TRUE(pGlass->m_bScopeEffectsEnabled);
    pGlass->onSuspend();
    EXPECT_FALSE(pGlass->m_bScopeEffectsEnabled) << "put aside";
    pGlass->onActivated();
    EXPECT_TRUE(pGlass->m_bScopeEffectsEnabled) << "on top again";
    pGlass->onEnd();
    EXPECT_FALSE(pGlass->m_bScopeEffectsEnabled) << "ended";
}

TEST_F(MagGlass, TheDialogCommandsWaitForTheirTalkDialog)
{
    Glass* pGlass =
        startGlass(desk("", "Action Click\nDo dialogpopupoffset letter_popup 10 20 DLG_LETTER\nDo find\n"));
    pGlass->onItemClicked(pGlass->item("quill"));
    frame(0);
    TalkDialog* pDialog = top<TalkDialog>();
    ASSERT_TRUE(pDialog);
    EXPECT_EQ(3, pGlass->getRemaining()) << "the find waits for the dialog";
    for (int i = 0; i < 5 && top<TalkDialog>(); ++i) {
        top<TalkDialog>()->onCallback(1, nullptr);
        run(1.0f);
    }
    ASSERT_TRUE(framesUntil([&] { return pGlass->getRemaining() == 2; }, 100));
}

TEST_F(MagGlass, DefinitionErrors)
{
    struct Case {
        std::string sScript;
        std::string sError;
    };
    Case const cases[] = {
        {desk("FindTotal\n"), "Assertion failed : lTokens.size() >= 2"},
        {desk("FindTotal -1\n"), "PuzzleMagGlass : FindTotal must be 0 to 10000, not -1 in 'bad.pzl' at line 4"},
        {desk("FindTotal 10001\n"), "PuzzleMagGlass : FindTotal must be 0 to 10000, not 10001"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.sScript);
        std::string sError = startError(c.sScript);
        EXPECT_EQ(0u, sError.find(c.sError)) << sError;
    }
}

} // namespace
