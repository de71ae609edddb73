// The game's puzzle frame in a real window around the framework's reel lock
// and the game's own puzzles, with real X clicks and keys: the left panel's
// layout, the skip cooldown and its confirmation with its booking, hints as
// popups and as the scene puzzles' own with their recharge, solve later,
// the clock run out in timed play, the menu, and ids 0 to 4 sent to every
// game puzzle.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/frame_test_util.h"
#include "game/testutil/frame_shot_util.h"
#include "kel/testutil/table_rows.h"

#include "engine/app/methodshortcuts.h"
#include "engine/gfx/animsprite.h"
#include "game/story/puzzlehint.h"
#include "game/story/tavingamemenu.h"
#include "game/story/tavpopups.h"
#include "game/puzzles/pz-tav-ho.h"
#include "ho/puzzles/pz-lock.h"

#include <X11/keysym.h>

#include "game/story/talkdialog.h"
#include "game/story/tavtipmode.h"
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

// Reel locks that answer the frame's hint questions as the radar, the
// headline puzzle and the differences puzzle do.
class RadarLock : public PzLock, public IRadarHintSource {
public:
    // Passes "radar" as the type name; the full name, such as radar::harbour, is set later with
    // setName, before the frame is built.
    RadarLock(KEL::List<KEL::String> const& lFiles) : PzLock("radar", lFiles) {}
    // A fixed instance name, which the frame puts behind the puzzle's name with an underscore:
    // radar::harbour asks for the text tip_radar::harbour_north.
    KEL::String getInstanceName() override { return "north"; }
};

// The index it hands out counts from 0 while the hint keys count from 1, so index 0 leads to a key
// ending in _1 and index 2 to one ending in _3.
class HeadlineLock : public PzLock, public IHeadlineHintSource {
public:
    HeadlineLock(KEL::List<KEL::String> const& lFiles) : PzLock("headline", lFiles) {}
    int getHeadlineIndex() override { return m_nHeadline; }
    // Public, so that a test can move to another headline between two hints of the same running
    // puzzle.
    int m_nHeadline = 0;
};

class DifferencesLock : public PzLock, public IHintPointSource {
public:
    DifferencesLock(KEL::List<KEL::String> const& lFiles) : PzLock("rect_differences", lFiles) {}
    // The point is written whether or not there is one to show; the return value alone tells the
    // caller if it counts.
    bool getHintPoint(Point& at) override
    {
        at = Point(400.7f, 300.2f);
        return m_bHasPoint;
    }
    bool m_bHasPoint = true;
};

// A reel lock that the frame takes for a hidden-object puzzle.
class HiddenObjectLock : public PzLock {
public:
    // It adds no interface to the reel lock, so the type and the name set on it are all that tell
    // the frame to place the tip as for a hidden-object puzzle.
    HiddenObjectLock(KEL::List<KEL::String> const& lFiles) : PzLock("hiddenobject", lFiles) {}
};

// Starts puzzles in two ways: startLock and startGame build a puzzle from its type name and
// definition file, while tests with a lock class of their own build the puzzle and its frame by
// hand and keep that frame in m_frames.
class GameFrame : public frametest::FrameFixture {
protected:
    // The instance name becomes part of the puzzle's name, and so of its text keys: "sample" gives
    // Lock::sample, whose instruction is Lock::sample_ui_text and whose hint is tip_Lock::sample.
    // Callers assert the result before using it.
    PzLock* startLock(char const* psInstance = "sample")
    {
        PzLock* pLock = startGame<PzLock>("Lock", "sample_lock.pzl", psInstance);
        frame(0);
        return pLock;
    }
    // Owns the frames built by hand. A puzzle gets just a raw pointer through setCustomizer, so a
    // frame has to stay here as long as its puzzle may use it; entries are kept until the fixture
    // is destroyed, even after their puzzle has ended.
    std::vector<std::unique_ptr<TAVPuzzleModeCustomizer> > m_frames;
};

TEST_F(GameFrame, ThePanelHasItsPicturesAndButtonsInTheirPlaces)
{
    PzLock* pLock = startLock();
    ASSERT_TRUE(pLock);
    TAVPuzzleModeCustomizer* pFrame = gameFrame();
    ASSERT_TRUE(pFrame);
    EXPECT_EQ("Lock::sample", std::string(pFrame->getPuzzleName()));

    SpritePtr pPanel = pFrame->getPanelBackground();
    EXPECT_EQ("gui_left_bg", std::string(pPanel->getImage()->getName()));
    EXPECT_EQ(Point(0.0f, 0.0f), pPanel->getPosition());
    EXPECT_EQ(10070, pPanel->getZOrder());
    EXPECT_EQ(Point(9.0f, 179.0f), pFrame->getLeftTipLabel()->getPosition());
    EXPECT_EQ(10071, pFrame->getLeftTipLabel()->getZOrder());

    // One button's expected place, z-order and callback id. The ids 502 to 505 are those the other
    // tests count with heard(). Whole numbers this small are exact as floats, so positions can be
    // compared for equality.
    struct Place {
        char const* psWhat;
        KEL::SmartPtr<Button> pButton;
        int nX, nY, nZ, nId;
    };
    Place const places[] = {
        {"menu", pFrame->getMenuButton(), 22, 562, 10071, 505},
        {"hint", pFrame->getHintButton(), 16, 466, 10072, 504},
        {"skip", pFrame->getSkipButton(), 16, 507, 10072, 503},
        {"solve later", pFrame->getSolveLaterButton(), 16, 544, 10072, 502},
    };
    testrows::eachRow(places, [&](Place const& p) {
        SCOPED_TRACE(p.psWhat);
        // An ASSERT inside the lambda leaves the lambda, not the test, but it does keep the lines
        // below from using a null button.
        ASSERT_TRUE(notNULL(p.pButton));
        EXPECT_EQ(Point((float)p.nX, (float)p.nY), p.pButton->getPosition());
        EXPECT_EQ(p.nZ, p.pButton->getZOrder());
        EXPECT_EQ(p.nId, p.pButton->getCallbackId());
        // The buttons are sprites of the puzzle's mode, not of the frame, which has no place of
        // its own on the mode stack.
        EXPECT_TRUE(pLock->hasSprite(p.pButton.getObject()));
    });
    EXPECT_FALSE(pFrame->getSkipButton()->isEnabled()) << "for the first 60 s";
    EXPECT_TRUE(pFrame->getHintButton()->isEnabled());
    EXPECT_TRUE(notNULL(pFrame->getClock()));
    EXPECT_FALSE(pFrame->isRechargingHint()) << "a popup hint";
    EXPECT_TRUE(m_samples.asked("pop_up_open"));

    // The panel and the hint button are drawn over the dimmed scene.
    frame();
    // A point inside the hint button, whose corner is at (16, 466): pixel (70, 485). If the
    // dimming lay over the button, its colour would fall outside the tolerance of 8.
    tilestest::RGB hint = pixel(16 + 54, 466 + 19);
    EXPECT_TRUE(tilestest::near(hint, tilestest::RGB{60, 120, 170}, 8)) << (int)hint.r << "," << (int)hint.g;
}

TEST_F(GameFrame, TheLeftTipIsTypedAndStandsOnThePaperAboveTheSilhouettesOfAHiddenObjectPuzzle)
{
    // In a string table line the first word is the key and the rest is the text. The table is
    // loaded before either puzzle starts, so the texts are there whenever the frame looks up its
    // instruction.
    script("frame_strings.txt", "Lock::sample_ui_text Turn the reels.\n"
                                "hiddenobject::c02s05ho_ui_text Look closely.\n");
    m_pApp->loadStringTable("frame_strings.txt");
    startLock();
    KEL::SmartPtr<Label> pTip = gameFrame()->getLeftTipLabel();
    // The typing is a controller on the label and takes its time, so the full text is compared
    // after two seconds of frames and not here.
    EXPECT_EQ(1, pTip->getControllerCount()) << "the typing";
    run(2.0f);
    EXPECT_EQ("Turn the reels.", std::string(pTip->getText()));
    EXPECT_EQ(Point(9.0f, 179.0f), pTip->getPosition());
    // With the typing finished, setLeftTipText changes the label without a further frame;
    // showLeftTip, used below, types its text and needs time to run.
    gameFrame()->setLeftTipText("Now the last reel.");
    EXPECT_EQ("Now the last reel.", std::string(pTip->getText())) << "no typing left: at once";
    m_pPuzzle->end();
    frame(0);

    // A hidden-object puzzle's tip: on the paper (below its top edge, row
    // 130), its picture ending above the first silhouette's cell, four
    // lines of the tip's size fitting in between.
    KEL::List<KEL::String> lFiles;
    lFiles.addTail("sample_lock.pzl");
    // This class is local to the test, so the steps are done by hand and in order: the name first,
    // since text keys are made from it, then the frame, then the link between them, and only then
    // the push, so that the puzzle already has its frame when it starts.
    HiddenObjectLock* pHidden = new HiddenObjectLock(lFiles);
    pHidden->setName("hiddenobject::c02s05ho");
    m_frames.emplace_back(new TAVPuzzleModeCustomizer(m_pHost, pHidden));
    pHidden->setCustomizer(m_frames.back().get());
    m_pPuzzle = pHidden;
    m_pApp->pushMode(pHidden);
    frame(0);
    pTip = gameFrame()->getLeftTipLabel();
    // The tip starts 47 pixels higher than a plain puzzle's, at 132 instead of 179, because the
    // silhouettes need the space below it.
    EXPECT_EQ(Point(9.0f, 132.0f), pTip->getPosition());
    gameFrame()->showLeftTip("Look\ncarefully\nat every\nshelf.");
    run(2.0f);
    ASSERT_EQ("Look\ncarefully\nat every\nshelf.", std::string(pTip->getText()));
    EXPECT_EQ(Point(9.0f, 132.0f), pTip->getPosition());
    // The frame shrinks a text that does not fit its box, so an unchanged line height shows that
    // all four lines fitted at full size.
    EXPECT_EQ(MethodShortcuts::getFont("TAV::LeftUITip")->getLineHeight(), pTip->getFont()->getLineHeight())
        << "set smaller";
    EXPECT_GT(pTip->getBoundingRect().top, 130);
    // The rectangle's bottom is the first row below the label, so being equal to CELL_TOP still
    // leaves the first silhouette's cell untouched.
    EXPECT_LE(pTip->getBoundingRect().bottom, (int)TAVPzHo::CELL_TOP);
}

TEST_F(GameFrame, SkipWaitsSixtySecondsAsksAndBooksOneSkipAnd1800Seconds)
{
    startLock();
    GameMode* pMode = m_pPuzzle; // (compared once the puzzle is gone)
    TAVPuzzleModeCustomizer* pFrame = gameFrame();
    KEL::SmartPtr<Button> pSkip = pFrame->getSkipButton();
    // A click while the cooldown runs does nothing.
    ASSERT_TRUE(clickSprite(pSkip.getObject()));
    // The puzzle still being the top mode shows that the click opened no question. The cast gives
    // both sides the same pointer type for the comparison.
    EXPECT_EQ(static_cast<GameMode*>(m_pPuzzle), m_pApp->getTopMode());
    run(30.0f);
    // Half way: the overlay shows the left half of the pressed picture.
    SpritePtr pOverlay = pFrame->getSkipOverlay();
    ASSERT_TRUE(notNULL(pOverlay->getImage()));
    // The overlay widens with the time gone by: 30 of 60 seconds give half the button's width,
    // with 2 pixels allowed for rounding and frame steps.
    EXPECT_NEAR(pSkip->getWidth() / 2, pOverlay->getImage()->getWidth(), 2);
    // One above the button's 10072, so that the overlay covers the button it belongs to.
    EXPECT_EQ(10073, pOverlay->getZOrder());
    EXPECT_FALSE(pSkip->isEnabled());
    // Brings the total to 60.1 seconds, just past the cooldown; the frame then lets go of its
    // cooldown object, which is why the getter returns null.
    run(30.1f);
    EXPECT_TRUE(pSkip->isEnabled());
    EXPECT_TRUE(isNULL(pFrame->getSkipCooldown()));
    run(0.6f);
    EXPECT_FLOAT_EQ(0.0f, pOverlay->getAlpha()) << "faded out over 0.5 s";

    // No: the puzzle goes on and nothing is booked.
    float fTime = currentCase()->m_fTimeSpent;
    ASSERT_TRUE(clickSprite(pSkip.getObject()));
    TAVConfirmSkipPuzzle* pAsk = top<TAVConfirmSkipPuzzle>();
    ASSERT_TRUE(pAsk);
    run(1.0f);
    // Button 1 of the question is No and button 0 is Yes.
    ASSERT_TRUE(clickSprite(pAsk->getButton(1).getObject()));
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == static_cast<GameMode*>(m_pPuzzle); }));
    EXPECT_EQ(0, currentCase()->m_nSkipCount);
    EXPECT_EQ(fTime, currentCase()->m_fTimeSpent);

    // Yes: one skip, 1800 s, and the profile's skips go from 0 to -1.
    ASSERT_TRUE(clickSprite(pSkip.getObject()));
    pAsk = top<TAVConfirmSkipPuzzle>();
    ASSERT_TRUE(pAsk);
    run(1.0f);
    ASSERT_TRUE(clickSprite(pAsk->getButton(0).getObject()));
    // The count and the 1800 seconds are checked directly after the click, before waiting for
    // callback 503, which is what takes the puzzle off the stack.
    EXPECT_TRUE(pFrame->isSkipConfirmed());
    EXPECT_EQ(1, currentCase()->m_nSkipCount);
    EXPECT_EQ(fTime + 1800.0f, currentCase()->m_fTimeSpent);
    ASSERT_TRUE(framesUntil([&] { return heard(503) == 1; }, 400));
    // The number of skips left is not held at zero, so a profile without any can still skip and
    // ends up at -1.
    EXPECT_EQ(-1, m_profile.m_nSkipsLeft);
    EXPECT_FALSE(onStack(pMode));
    // Checked a second time after 503 has gone through, since a booking at both the answer and the
    // callback would give 2.
    EXPECT_EQ(1, currentCase()->m_nSkipCount) << "booked once";
}

TEST_F(GameFrame, UsingAndAddingASkipSaveTheProfiles)
{
    startLock();
    // The frame works on the global manager and profile, so the test points both at its own for a
    // while. The local manager must outlive every use of them.
    std::unique_ptr<TAVProfileManager> pManager(new TAVProfileManager);
    g_pPM = pManager.get();
    g_pProfile = pManager->createProfile("Ada");
    // A newly created profile starts with one skip.
    EXPECT_EQ(1, gameFrame()->getSkipsLeft());
    gameFrame()->useSkip();
    EXPECT_EQ(0, gameFrame()->getSkipsLeft());
    {
        // A second manager that loads from storage sees what was saved and not the first one's
        // memory, so this fails if useSkip changes the profile without saving it.
        TAVProfileManager saved;
        saved.load();
        EXPECT_EQ(0, saved.getProfile("Ada")->m_nSkipsLeft);
    }
    gameFrame()->addSkip();
    gameFrame()->addSkip();
    {
        TAVProfileManager saved;
        saved.load();
        // Two additions to the 0 left by useSkip give 2, and both must have reached the saved
        // file.
        EXPECT_EQ(2, saved.getProfile("Ada")->m_nSkipsLeft);
    }
    // The globals are set back before the local manager is destroyed at the end of the test;
    // otherwise they would point at freed objects.
    g_pPM = nullptr;
    g_pProfile = &m_profile;
}

TEST_F(GameFrame, APopupHintOpensAt470300ForThePuzzleNameAndCounts)
{
    startLock();
    TAVPuzzleModeCustomizer* pFrame = gameFrame();
    ASSERT_TRUE(clickSprite(pFrame->getHintButton().getObject()));
    TAVPuzzleHint* pHint = top<TAVPuzzleHint>();
    ASSERT_TRUE(pHint);
    EXPECT_EQ("The reels open at green, yellow and red.", std::string(pHint->getText()));
    EXPECT_EQ(1, currentCase()->m_nHintCount);
    // The use_hint sample goes with hints that a scene puzzle shows itself; a popup opens without
    // it.
    EXPECT_FALSE(m_samples.asked("use_hint"));
    run(1.5f);
    ASSERT_TRUE(clickSprite(pHint->getButton().getObject()));
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == static_cast<GameMode*>(m_pPuzzle); }));
    EXPECT_TRUE(pFrame->getHintButton()->isEnabled()) << "a popup hint does not recharge";
    ASSERT_TRUE(clickSprite(pFrame->getHintButton().getObject()));
    EXPECT_TRUE(top<TAVPuzzleHint>());
    // Every opening counts, even when the same text is shown again.
    EXPECT_EQ(2, currentCase()->m_nHintCount);
}

TEST_F(GameFrame, TheRadarAndHeadlineKeysAndTheDifferencesStroke)
{
    KEL::List<KEL::String> lFiles;
    lFiles.addTail("sample_lock.pzl");
    // Starts a hand-made lock as the current puzzle. The name is set before the frame is built,
    // and the frame is linked before the push, as the text keys and the start of the puzzle depend
    // on them.
    auto push = [&](PzLock* pLock, char const* psName) {
        pLock->setName(psName);
        m_frames.emplace_back(new TAVPuzzleModeCustomizer(m_pHost, pLock));
        pLock->setCustomizer(m_frames.back().get());
        m_pPuzzle = pLock;
        m_pApp->pushMode(pLock);
        frame(0);
    };
    // Asks the frame for a hint by its callback instead of a click and returns the popup's text.
    // The popup is closed again, so the next call begins with the puzzle on top; if none opened,
    // the result is "(no popup)".
    auto hintText = [&]() {
        gameFrame()->onCallback(PuzzleMode::CB_HINT, nullptr);
        frame(0);
        TAVPuzzleHint* pHint = top<TAVPuzzleHint>();
        std::string sText = pHint ? std::string(pHint->getText()) : "(no popup)";
        if (pHint)
            pHint->endMode();
        frame(0);
        return sText;
    };
    push(new RadarLock(lFiles), "radar::harbour");
    // No text is loaded for this key, and a missing key is shown as it is, so the popup's text
    // reveals which key the frame looked up.
    EXPECT_EQ("tip_radar::harbour_north", hintText());
    m_pPuzzle->end();
    frame(0);

    HeadlineLock* pHeadline = new HeadlineLock(lFiles);
    push(pHeadline, "headline::papers");
    EXPECT_EQ("tip_headline::papers_1", hintText()) << "the first headline";
    pHeadline->m_nHeadline = 2;
    EXPECT_EQ("tip_headline::papers_3", hintText());
    m_pPuzzle->end();
    frame(0);

    DifferencesLock* pDifferences = new DifferencesLock(lFiles);
    push(pDifferences, "rect_differences::kitchen");
    EXPECT_EQ("(no popup)", hintText());
    EXPECT_FALSE(m_samples.asked("use_hint")) << "the differences' hint is silent";
    std::vector<AnimSprite*> strokes = spritesOf<AnimSprite>(pDifferences);
    // Fatal, because strokes[0] below would read past the end of an empty list.
    ASSERT_EQ(1u, strokes.size());
    // The hint point (400.7, 300.2) loses its fractions: 400.7 becomes 400 and is not rounded up
    // to 401.
    EXPECT_EQ(Point(400.0f, 300.0f), strokes[0]->getPosition());
    EXPECT_EQ(10071, strokes[0]->getZOrder());
    EXPECT_FALSE(gameFrame()->getHintButton()->isEnabled()) << "recharging";
    // One hint from the radar, two from the headlines and one from the differences: the count
    // belongs to the case and carries on from puzzle to puzzle.
    EXPECT_EQ(4, currentCase()->m_nHintCount);
    run(3.0f);
    EXPECT_EQ(0u, spritesOf<AnimSprite>(pDifferences).size()) << "played, faded and removed";
}

TEST_F(GameFrame, SolveLaterGoesToTheHostAndTheMenuOpensByButtonAndEscape)
{
    startLock();
    TAVPuzzleModeCustomizer* pFrame = gameFrame();
    ASSERT_TRUE(clickSprite(pFrame->getMenuButton().getObject()));
    TAVInGameMenu* pMenu = top<TAVInGameMenu>();
    ASSERT_TRUE(pMenu);
    pMenu->endMode();
    frame(0);
    m_pInput->tap(XK_Escape);
    // The key goes through the X server and may arrive some frames later, so the test waits for
    // the menu instead of expecting it at once.
    ASSERT_TRUE(until([&] { return top<TAVInGameMenu>() != nullptr; }));
    top<TAVInGameMenu>()->endMode();
    frame(0);
    // Reporting a key as handled is not enough: the next line checks that an ordinary letter opens
    // nothing either.
    EXPECT_TRUE(pFrame->onKeyDown('a', 0)) << "every key is consumed";
    EXPECT_EQ(static_cast<GameMode*>(m_pPuzzle), m_pApp->getTopMode());

    // Solve later is carried out by the host, which is given its launcher here, before the click
    // that makes it put the puzzle aside.
    m_pHost->m_pLauncher = m_pLauncher.get();
    ASSERT_TRUE(clickSprite(pFrame->getSolveLaterButton().getObject()));
    EXPECT_EQ(1, heard(502));
    EXPECT_EQ(PuzzleMode::RESULT_LATER, m_pPuzzle->getResult());
    EXPECT_FALSE(onStack(m_pPuzzle)) << "put aside by the host";
}

TEST_F(GameFrame, AClockRunOutInTimedPlaySendsSolveLaterOnce)
{
    startLock();
    m_profile.m_bTimed = false;
    // A negative clock means time has run out. It is set anew before each run, so every stage
    // starts from the same state and differs only in the mode or in what was already sent.
    m_profile.m_fClock = -1.0f;
    run(0.5f);
    EXPECT_EQ(0, heard(502)) << "relaxed play has no clock";
    m_profile.m_bTimed = true;
    m_profile.m_fClock = -1.0f;
    run(1.0f);
    EXPECT_EQ(1, heard(502));
    m_profile.m_fClock = -1.0f;
    run(1.0f);
    // The total stays at 1: once the frame has sent solve later, a clock found run out again sends
    // nothing more.
    EXPECT_EQ(1, heard(502));
}

TEST_F(GameFrame, AScenePuzzlesHintIsItsOwnAndRechargesForSixtySeconds)
{
    PuzzleMagGlass* pGlass = startGame<PuzzleMagGlass>("magglass", "magglass_desk.pzl");
    ASSERT_TRUE(pGlass);
    frame(0);
    TAVPuzzleModeCustomizer* pFrame = gameFrame();
    EXPECT_TRUE(pFrame->isRechargingHint());
    KEL::SmartPtr<Button> pHint = pFrame->getHintButton();
    // The recharge starts with a use of the hint, not with the puzzle, unlike the skip button,
    // which begins disabled.
    ASSERT_TRUE(pHint->isEnabled()) << "usable at once";
    ASSERT_TRUE(clickSprite(pHint.getObject()));
    EXPECT_EQ(1, currentCase()->m_nHintCount);
    EXPECT_TRUE(m_samples.asked("use_hint"));
    EXPECT_EQ(static_cast<GameMode*>(pGlass), m_pApp->getTopMode()) << "no popup";
    EXPECT_EQ(1u, spritesOf<AnimSprite>(pGlass).size()) << "the brush stroke";
    EXPECT_FALSE(pHint->isEnabled());
    run(20.0f);
    ASSERT_TRUE(notNULL(pFrame->getHintOverlay()->getImage()));
    // The same growth as the skip overlay's: 20 of 60 seconds give a third of the button's width.
    EXPECT_NEAR(pHint->getWidth() / 3, pFrame->getHintOverlay()->getImage()->getWidth(), 2);
    EXPECT_EQ(0u, spritesOf<AnimSprite>(pGlass).size()) << "the stroke fades and goes";
    run(40.1f);
    EXPECT_TRUE(pHint->isEnabled());
    ASSERT_TRUE(clickSprite(pHint.getObject()));
    EXPECT_EQ(2, currentCase()->m_nHintCount);
    // The second use starts the recharge over again, so the button is disabled once more.
    EXPECT_FALSE(pHint->isEnabled());
}

TEST_F(GameFrame, IdsZeroToFourReachNoGamePuzzlesFrame)
{
    struct Puzzle {
        char const* psSpec;
        char const* psFile;
    };
    Puzzle const puzzles[] = {
        {"buoys", "by_sample.pzl"},
        {"groupswap", "gs_sample.pzl"},
        {"flowerbox", "fb_sample.pzl"},
        {"cigarsmemory", "cigars_memory.pzl"},
        {"rosememory", "rose_memory.pzl"},
        {"patternmatch", "pattern_match.pzl"},
        {"stripsort", "strip_sort.pzl"},
        {"rect_differences", "rd_sample.pzl"},
        {"hiddenobject", "tho_sample.pzl"},
        {"magglass", "magglass_desk.pzl"},
        {"itemtoggle%tabbed", "itemtoggle_folder.pzl"},
        {"pairmatching", "pair_matching.pzl"},
        {"testtubes", "tt_sample.pzl"},
        {"radar", "rdr_sample.pzl"},
        {"headline", "hl_evening.pzl"},
        {"rotationlock", "rotation_lock.pzl"},
        {"stickynote", "sn_sample.pzl"},
    };
    testrows::eachRow(puzzles, [&](Puzzle const& p) {
        SCOPED_TRACE(p.psSpec);
        PuzzleMode* pPuzzle = nullptr;
        // A definition that fails to load shows its exception's message in this row's failure
        // instead of ending the whole test.
        ASSERT_EQ("(no exception)", thrown([&] { pPuzzle = startGame<PuzzleMode>(p.psSpec, p.psFile); }));
        ASSERT_TRUE(pPuzzle);
        frame(0);
        // A first-time tip or an opening dialog over the puzzle is closed
        // first.
        pPuzzle->closeModesAbove();
        frame(0);
        // The rows share one case, so its totals are read afresh for each puzzle and compared with
        // themselves, not with zero.
        int nSkips = currentCase()->m_nSkipCount;
        float fSpent = currentCase()->m_fTimeSpent;
        for (int nId = 0; nId <= 4; ++nId)
            pPuzzle->onCallback(nId, nullptr);
        frame(0);
        // (The radar's own id 0 is its time running out: a talk and a new
        // layout, no skip.)
        if (TalkDialog* pTalk = dynamic_cast<TalkDialog*>(m_pApp->getTopMode())) {
            pTalk->endMode();
            frame(0);
        }
        EXPECT_EQ(nSkips, currentCase()->m_nSkipCount);
        EXPECT_EQ(fSpent, currentCase()->m_fTimeSpent);
        EXPECT_FALSE(gameFrame()->isSkipConfirmed());
        // The puzzle must have survived the five ids and still be on top; a mode of another kind
        // there would make the cast null and fail the check.
        EXPECT_EQ(pPuzzle, dynamic_cast<PuzzleMode*>(m_pApp->getTopMode()));
        pPuzzle->end();
        frame(0);
    });
}

TEST_F(GameFrame, TheTabbedFramesPositionsKeepToTheDataRange)
{
    struct Case {
        char const* psLine;
        char const* psError;
    };
    // Both ends of the range are allowed, as the last row shows by using each of them for x and y.
    // A number too large for 32 bits is quoted as written, not as a wrapped value. "TipPosition 4"
    // has two tokens, at 0 and 1, so reading y asks for index 2 of a list of 2.
    Case const cases[] = {
        {"PopUp itoggle_popup 12 2000000\n",
         "PopUp y '2000000' out of range (-1048576 to 1048576) in 'tabbed.pzl' at line 1"},
        {"PopUp itoggle_popup 99999999999 4\n",
         "PopUp x '99999999999' out of range (-1048576 to 1048576) in 'tabbed.pzl' at line 1"},
        {"TipPosition -1048577 0\n",
         "TipPosition x '-1048577' out of range (-1048576 to 1048576) in 'tabbed.pzl' at line 1"},
        {"TipPosition 4\n", "List index out of range : 2 (have 2) in 'tabbed.pzl' at line 1"},
        {"PopUp itoggle_popup -1048576 1048576\nTipPosition 1048576 -1048576\n", "(no exception)"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.psLine);
        script("tabbed.pzl", c.psLine);
        KEL::List<KEL::String> lFiles;
        lFiles.addTail("tabbed.pzl");
        PuzzleItemToggle toggle("itemtoggle", lFiles);
        TAVPMCTabbed tabbed(m_pHost, &toggle);
        // The frame is attached before the definition is read, so that the lines meant for it can
        // reach it. Neither object is pushed as a mode; the reading alone is tested.
        toggle.setCustomizer(&tabbed);
        EXPECT_EQ(c.psError, thrown([&] { toggle.readFile("tabbed.pzl", nullptr); }));
    }
}

// The kitchen's rose memory in its frame as a player sees it: its
// instruction typed on the panel, its table (not the grid test picture)
// behind the cards, the panel's buttons drawn whole at their pictures' own
// size, and a hint popup with its text and picture.
TEST_F(GameFrame, TheKitchensRoseMemoryShowsItsInstructionTableButtonsAndHint)
{
    PuzzleMode* pPuzzle = startGame<PuzzleMode>("rosememory", "rose_memory.pzl", "c01s01");
    ASSERT_TRUE(pPuzzle);
    run(8.0f);
    // Saved ahead of the checks on texts and pixels, so the picture is there to look at when one
    // of them fails.
    frameshot::save(m_pDriver, m_pPlatform->getImageFactory(), "rose_memory_frame");
    TAVPuzzleModeCustomizer* pFrame = gameFrame();

    // The instruction: the text of its key, drawn in the panel.
    KEL::SmartPtr<Label> pTip = pFrame->getLeftTipLabel();
    EXPECT_EQ(std::string(m_pApp->getString("rosememory::c01s01_ui_text")), std::string(pTip->getText()));
    // A missing text would come back as its own key on both sides of the comparison above and pass
    // it; this line catches that case.
    EXPECT_EQ(std::string::npos, std::string(pTip->getText()).find("_ui_text"));
    Rect tip = pTip->getBoundingRect();
    int nInk = 0;
    // The area is cut to the panel's paper, ending above the hint button at 466, so that dark
    // pixels of buttons and edges are not taken for words.
    for (int y = tip.top; y < std::min(tip.bottom, 460); ++y)
        for (int x = std::max(tip.left, 8); x < std::min(tip.right, 133); ++x) {
            tilestest::RGB c = pixel(x, y);
            // Counts dark pixels by the sum of their channels: (90, 90, 90) gives 270 and counts,
            // (100, 100, 100) gives 300 and does not.
            nInk += c.r + c.g + c.b < 300;
        }
    EXPECT_GT(nInk, 300) << "the instruction's words on the panel";

    // The table: around the board, the pixels of the picture drawn for the
    // puzzle, not those of the grid test picture.
    struct At {
        int nX, nY;
    } const around[] = {{200, 100}, {300, 500}, {700, 200}, {600, 550}};
    for (At const& a : around) {
        SCOPED_TRACE(std::to_string(a.nX) + "," + std::to_string(a.nY));
        EXPECT_TRUE(tilestest::near(tilestest::fileRGB("rose_memory_bg.jpg", a.nX, a.nY), pixel(a.nX, a.nY), 12));
        // Needed beside the check above: it makes sure that the two pictures differ at this point,
        // so that a match with the right one means something.
        EXPECT_FALSE(tilestest::near(tilestest::fileRGB("background.jpg", a.nX, a.nY), pixel(a.nX, a.nY), 30));
    }

    // The buttons that can be pressed: drawn at their pictures' size, their
    // light marks whole inside their faces (off the 3-pixel border).
    struct Face {
        char const* psWhat;
        KEL::SmartPtr<Button> pButton;
        char const* psPicture;
    } const faces[] = {
        {"hint", pFrame->getHintButton(), "btn_hint_normal"},
        {"solve later", pFrame->getSolveLaterButton(), "btn_solve_later_normal"},
        {"menu", pFrame->getMenuButton(), "btn_menu_normal"},
    };
    testrows::eachRow(faces, [&](Face const& f) {
        SCOPED_TRACE(f.psWhat);
        ASSERT_TRUE(notNULL(f.pButton));
        ImagePtr pPicture = m_pApp->getImage(f.psPicture);
        Rect drawn = f.pButton->getBoundingRect();
        EXPECT_EQ(pPicture->getWidth(), drawn.getWidth());
        EXPECT_EQ(pPicture->getHeight(), drawn.getHeight());
        int nMark = 0, nOnBorder = 0;
        for (int y = drawn.top; y < drawn.bottom; ++y)
            for (int x = drawn.left; x < drawn.right; ++x) {
                tilestest::RGB c = pixel(x, y);
                // A pixel belongs to the light mark if red and green are at least 200 and blue at
                // least 190.
                if (c.r < 200 || c.g < 200 || c.b < 190)
                    continue;
                ++nMark;
                // The right and bottom edges are exclusive, so for a button whose top is 466 the
                // border rows are 466 to 468 at the top and the last three before bottom.
                if (y < drawn.top + 3 || y >= drawn.bottom - 3 || x < drawn.left + 3 || x >= drawn.right - 3)
                    ++nOnBorder;
            }
        // Without this minimum, a button drawn with no mark at all would pass the border check
        // with zero.
        EXPECT_GT(nMark, 10);
        EXPECT_EQ(0, nOnBorder) << "of " << nMark << " mark pixels";
    });

    // The hint: its text and its picture, no key.
    ASSERT_TRUE(clickSprite(pFrame->getHintButton().getObject()));
    TAVPuzzleHint* pHint = top<TAVPuzzleHint>();
    ASSERT_TRUE(pHint);
    run(1.5f);
    frameshot::save(m_pDriver, m_pPlatform->getImageFactory(), "rose_memory_hint");
    EXPECT_EQ(std::string(m_pApp->getString("tip_rosememory::c01s01")), std::string(pHint->getText()));
    EXPECT_NE(0u, std::string(pHint->getText()).find("tip_"));
    // The picture's name comes from the puzzle's: "::" becomes an underscore and "_hint" is added,
    // so rosememory::c01s01 leads to rosememory_c01s01_hint.
    EXPECT_EQ(1u, modesprites::spritesShowing(pHint, "rosememory_c01s01_hint").size());
}

// Every instruction and hint of the language packs' puzzles fits its box,
// the panel's 120 x 250 and the hint popup's 200 x 150, in its font's own
// size or the next smaller one (a line that fills the box to the pixel
// costs that step): the frame shrinks a text that does not fit, and a long
// text or a long word on the narrow panel comes out small.
TEST_F(GameFrame, EveryPuzzleInstructionAndHintFitsItsBoxNearItsFontsOwnSize)
{
    struct Box {
        char const* psFont;
        int nWidth, nHeight;
    };
    Box const panel = {"TAV::LeftUITip", 120, 250}, popup = {"TAV::HintDialog", 200, 150};
    for (char const* psPack : {"lang_en", "lang_de"}) {
        SCOPED_TRACE(psPack);
        // Each pack is put ahead of those added before it, so in the second round messages.txt is
        // the German one, and loading it again replaces the English texts.
        m_pApp->addResourceFile((std::string(TAV_BINARY_DIR "/gamedata/") + psPack + ".dat").c_str(), true);
        m_pApp->loadStringTable("messages.txt");
        // The raw file is read just to list the keys; the texts themselves come from the string
        // table, in the form the game shows.
        std::istringstream lines(std::string((char const*)m_pApp->getResource("messages.txt")->toString()));
        int nTexts = 0;
        for (std::string sLine; std::getline(lines, sLine);) {
            std::string sKey = sLine.substr(0, sLine.find_first_of(" \t"));
            // The length test comes first because size() - 8 is unsigned and would wrap round for
            // a shorter key, making compare throw.
            bool bPanel = sKey.size() > 8 && sKey.compare(sKey.size() - 8, 8, "_ui_text") == 0;
            // The "::" keeps to hints of a named puzzle, such as tip_rosememory::c01s01, and
            // passes over other keys that begin with tip_.
            bool bPopup = sKey.compare(0, 4, "tip_") == 0 && sKey.find("::") != std::string::npos;
            if (!bPanel && !bPopup)
                continue;
            SCOPED_TRACE(sKey);
            Box const& box = bPanel ? panel : popup;
            KEL::String sText = m_pApp->getString(sKey.c_str());
            int nOwn = MethodShortcuts::getFont(box.psFont)->getLineHeight();
            // One pixel of line height may be lost: with an own height of 20, a fitted 19 passes
            // and 18 fails.
            EXPECT_GE(MethodShortcuts::getFittedFont(box.psFont, box.nWidth, box.nHeight, sText)->getLineHeight(), nOwn - 1)
                << (char const*)sText;
            ++nTexts;
        }
        // Guards against a round that passes because hardly any key was recognised.
        EXPECT_GT(nTexts, 50);
    }
}

} // namespace
