// The game's puzzle launcher in a real window: every engine it knows,
// started with a shipped definition, in the frame its frame kind names;
// the log line and the mode's name; an unknown engine's error; and solve
// later resuming the same puzzle.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/frame_test_util.h"
#include "kel/testutil/table_rows.h"

#include "game/launch/tavpmcinstance.h"
#include "game/launch/tavsmm.h"
#include "game/puzzles/pz-cigarsmemory.h"
#include "game/puzzles/pz-groupswap.h"
#include "game/puzzles/pz-headline.h"
#include "game/puzzles/pz-radar.h"
#include "game/puzzles/pz-rect_differences.h"
#include "game/puzzles/pz-rosememory.h"
#include "game/puzzles/pz-buoys.h"
#include "game/puzzles/pz-flowerbox.h"
#include "game/puzzles/pz-pairmatching.h"
#include "game/puzzles/pz-patternmatch.h"
#include "game/puzzles/pz-rotationlock.h"
#include "game/puzzles/pz-stickynote.h"
#include "game/puzzles/pz-stripsort.h"
#include "game/puzzles/pz-testtubes.h"
#include "game/puzzles/pz-tav-ho.h"
#include "ho/puzzles/pz-gridrotate.h"
#include "ho/puzzles/pz-jigsaw.h"
#include "ho/puzzles/pz-klotski.h"
#include "ho/puzzles/pz-lock.h"
#include "ho/puzzles/pz-matchstick.h"
#include "ho/puzzles/pz-memory.h"
#include "ho/puzzles/pz-oddoneout.h"
#include "ho/puzzles/pz-picturelogic.h"
#include "ho/puzzles/pz-removepairs.h"
#include "ho/puzzles/pz-tv.h"
#include "ho/scene/ho-core.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <typeinfo>

#include <unistd.h>

namespace {

// Each test gets a fresh TAVSMM built on the fixture's host mode and a log file of its own. The
// tests start puzzles by type name and instance, then look at three things: the dynamic types of
// the puzzle and its frame, the top of the mode stack, and the text read back from the log.
// Puzzles that are started go onto the stack and are ended by the test, while puzzles that are
// only created belong to the test that asked for them.
class Launcher : public frametest::FrameFixture {
protected:
    // The base runs first because the launcher is constructed on m_pHost.
    void SetUp() override
    {
        FrameFixture::SetUp();
        // One log per process: ctest runs the tests of this program side by side.
        m_sLog = ::testing::TempDir() + "tavsmm_test_" + std::to_string(getpid()) + ".log";
        // Clears what an earlier test in this process may have left, since the file name depends
        // only on the process id and the log checks must see just this test's lines.
        std::remove(m_sLog.c_str());
        GameApp::openLog(m_sLog.c_str());
        m_pSmm.reset(new TAVSMM(m_pHost));
    }
    // The launcher is released after the base teardown. It may already be gone, as a test can
    // reset it itself, and resetting an empty pointer does nothing.
    void TearDown() override
    {
        GameApp::closeLog();
        std::remove(m_sLog.c_str());
        FrameFixture::TearDown();
        m_pSmm.reset();
    }
    // Reads the whole file anew on each call, while the application still has it open, so a line
    // is found only once it has been written out. A file that can't be opened gives an empty
    // string.
    std::string log() const
    {
        std::ifstream in(m_sLog);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Goes through startMode, so the puzzle ends up on the mode stack and the returned pointer
    // isn't the caller's to delete. The result is null if the mode isn't a PuzzleMode. A null
    // psFile passes an empty file list.
    PuzzleMode* launch(char const* psTypeName, char const* psInstance, char const* psFile)
    {
        KEL::List<KEL::String> lFiles;
        if (psFile)
            lFiles.addTail(psFile);
        m_pPuzzle = dynamic_cast<PuzzleMode*>(m_pSmm->startMode(psTypeName, psInstance, lFiles));
        return m_pPuzzle;
    }
    // The puzzle and frame createMode makes, off the stack; deleted here.
    std::pair<std::string, std::string> kinds(char const* psTypeName)
    {
        KEL::List<KEL::String> lFiles;
        // No such file is supplied, so the puzzle and frame kinds have to follow from the type
        // name alone.
        lFiles.addTail("unread.pzl");
        std::unique_ptr<SuspendableMode> pMode(m_pSmm->createMode(psTypeName, "x", lFiles));
        PuzzleMode* pPuzzle = dynamic_cast<PuzzleMode*>(pMode.get());
        // The pair "none", "none" makes the comparison in the test fail with readable text instead
        // of dereferencing null.
        if (!pPuzzle)
            return {"none", "none"};
        PuzzleModeCustomizer* pFrame = pPuzzle->getCustomizer();
        // typeid on the dereferenced pointers yields the most derived class, which is what tells
        // the engines and frames apart.
        return {typeid(*pPuzzle).name(), pFrame ? typeid(*pFrame).name() : "none"};
    }

    std::string m_sLog;
    std::unique_ptr<TAVSMM> m_pSmm;
};

// The text of a type_info name depends on the compiler, so it is only ever compared with another
// name obtained the same way.
template <class T>
std::string nameOf()
{
    return typeid(T).name();
}

TEST_F(Launcher, EveryEngineStartsInItsFrameLogsAndIsNamed)
{
    struct Case {
        char const* psTypeName;
        char const* psFile;
        std::string sClass;
        std::string sFrame;
    };
    // The frame expected when the type name has no "%" part.
    std::string const plain = nameOf<TAVPuzzleModeCustomizer>();
    Case const cases[] = {
        {"buoys", "by_sample.pzl", nameOf<PuzzleBuoys>(), plain},
        {"groupswap", "gs_sample.pzl", nameOf<PuzzleGroupSwap>(), plain},
        {"flowerbox", "fb_sample.pzl", nameOf<PuzzleFlowerbox>(), plain},
        {"cigarsmemory", "cigars_memory.pzl", nameOf<PuzzleCigarsMemory>(), plain},
        {"rosememory", "rose_memory.pzl", nameOf<PuzzleRoseMemory>(), plain},
        {"patternmatch", "pattern_match.pzl", nameOf<PuzzlePatternMatch>(), plain},
        {"stripsort", "strip_sort.pzl", nameOf<PuzzleStripSort>(), plain},
        {"lock", "sample_lock.pzl", nameOf<PzLock>(), plain},
        {"picturelogic", "sample_picturelogic.pzl", nameOf<PuzzlePictureLogic>(), plain},
        {"removepairs%bizcards", "sample_removepairs.pzl", nameOf<PuzzleRemovePairs>(), nameOf<TAVPMCBizcards>()},
        {"rect_differences", "rd_sample.pzl", nameOf<PuzzleRectDifferences>(), plain},
        {"matchstick", "sample_matchsticks.pzl", nameOf<PuzzleMatchstick>(), plain},
        {"hiddenobject", "tho_sample.pzl", nameOf<TAVPzHo>(), plain},
        {"magglass", "magglass_desk.pzl", nameOf<PuzzleMagGlass>(), plain},
        {"itemtoggle%tabbed", "itemtoggle_folder.pzl", nameOf<PuzzleItemToggle>(), nameOf<TAVPMCTabbed>()},
        {"pairmatching", "pair_matching.pzl", nameOf<PuzzlePairMatching>(), plain},
        {"jigsaw%lobster", "sample_jigsaw.pzl", nameOf<PuzzleJigsaw>(), nameOf<TAVPMCLobster>()},
        {"testtubes", "tt_sample.pzl", nameOf<PuzzleTestTubes>(), plain},
        {"cabinet", "sample_oddoneout.pzl", nameOf<PuzzleOddOneOut>(), plain},
        {"radar", "rdr_sample.pzl", nameOf<PuzzleRadar>(), plain},
        {"headline", "hl_sample.pzl", nameOf<PuzzleHeadline>(), plain},
        {"gridrotate%chest", "sample_gridrotate.pzl", nameOf<PuzzleGridRotate>(), nameOf<TAVPMCChest>()},
        {"klotski", "sample_klotski.pzl", nameOf<PuzzleKlotski>(), plain},
        {"memory%candlestick", "memory_cards.pzl", nameOf<PuzzleMemory>(), nameOf<TAVPMCCandlestick>()},
        {"tv", "sample_tv.pzl", nameOf<PuzzleTV>(), plain},
        {"rotationlock", "rotation_lock.pzl", nameOf<PzRotationLock>(), plain},
        {"stickynote", "sn_sample.pzl", nameOf<PuzzleStickyNote>(), plain},
    };
    // Only the numbers are compared: the table has 27 rows, one per engine, so an engine added to
    // the launcher without a row here fails this check.
    KEL::List<KEL::String> lEngines = TAVSMM::getEngineNames();
    EXPECT_EQ((int)(sizeof cases / sizeof cases[0]), lEngines.getLength()) << "every engine has its case";
    testrows::eachRow(cases, [&](Case const& c) {
        SCOPED_TRACE(c.psTypeName);
        PuzzleMode* pPuzzle = nullptr;
        // thrown gives back the exception's message, or "(no exception)", so a failed launch shows
        // its reason. The pointer is captured by reference to get the puzzle out of the lambda.
        EXPECT_EQ("(no exception)", thrown([&] { pPuzzle = launch(c.psTypeName, "shipped", c.psFile); }));
        // A failed ASSERT returns from this row's lambda, not from the test body.
        ASSERT_TRUE(pPuzzle);
        EXPECT_EQ(c.sClass, typeid(*pPuzzle).name());
        ASSERT_TRUE(pPuzzle->getCustomizer());
        EXPECT_EQ(c.sFrame, typeid(*pPuzzle->getCustomizer()).name());
        // The name keeps the frame part too, as in "jigsaw%lobster::shipped".
        std::string sName = std::string(c.psTypeName) + "::shipped";
        EXPECT_EQ(sName, std::string(pPuzzle->getName()));
        // The log grows from row to row, but the type names differ, so an earlier row can't
        // satisfy this search. The newline pins the end of the name.
        EXPECT_NE(std::string::npos, log().find("Created Puzzle instance: " + sName + "\n"));
        // A first-time tip or an opening dialog over the puzzle is closed
        // here.
        frame();
        pPuzzle->closeModesAbove();
        frame();
        EXPECT_EQ(static_cast<GameMode*>(pPuzzle), m_pApp->getTopMode()) << typeid(*m_pApp->getTopMode()).name();
        EXPECT_GT(pPuzzle->getSprites().getLength(), 3) << "drawn from its definition";
        frame();
        // Each row ends its puzzle and runs a frame before the next one is launched.
        pPuzzle->end();
        frame();
    });
}

TEST_F(Launcher, EnginesMatchByEqualityAndFramesByTheMiddlePart)
{
    struct Case {
        char const* psTypeName;
        std::string sClass;
        std::string sFrame;
    };
    std::string const plain = nameOf<TAVPuzzleModeCustomizer>();
    // The type name is cut at "%": the first part picks the engine, the second the frame, and case
    // is ignored in both. "lock%chest%x" gives the lock engine in the chest frame, and the third
    // part has no effect. An empty or unknown frame part falls back to the plain frame. "memory"
    // must not be taken for "rosememory" or "cigarsmemory", nor "lock" for "rotationlock".
    Case const cases[] = {
        {"memory", nameOf<PuzzleMemory>(), plain},
        {"cabinet", nameOf<PuzzleOddOneOut>(), plain},
        {"JIGSAW%LOBSTER", nameOf<PuzzleJigsaw>(), nameOf<TAVPMCLobster>()},
        {"lock%chest%x", nameOf<PzLock>(), nameOf<TAVPMCChest>()},
        {"memory%", nameOf<PuzzleMemory>(), plain},
        {"lock%unknown", nameOf<PzLock>(), plain},
        {"klotski%Bricks", nameOf<PuzzleKlotski>(), nameOf<TAVPMCBricks>()},
        {"gridrotate%siteplan", nameOf<PuzzleGridRotate>(), nameOf<TAVPMCSiteplan>()},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.psTypeName);
        EXPECT_EQ(std::make_pair(c.sClass, c.sFrame), kinds(c.psTypeName));
    }
    KEL::List<KEL::String> lFiles;
    lFiles.addTail("unread.pzl");
    // Ignoring case is for matching only; the mode's name is built from the strings as they were
    // passed.
    std::unique_ptr<SuspendableMode> pMode(m_pSmm->createMode("JIGSAW%LOBSTER", "Tray", lFiles));
    EXPECT_EQ("JIGSAW%LOBSTER::Tray", std::string(pMode->getName())) << "the capitals kept";
}

TEST_F(Launcher, AnUnknownEngineNamesItselfAndTheInstance)
{
    KEL::List<KEL::String> lFiles;
    EXPECT_EQ("Puzzle not found: engine \"chess\", instance \"x\".\n",
              thrown([&] { m_pSmm->createMode("chess", "x", lFiles); }));
    // For "Chess%lobster" the message carries just the engine part in lower case, without the
    // frame, while the instance "Board" keeps its capital.
    EXPECT_EQ("Puzzle not found: engine \"chess\", instance \"Board\".\n",
              thrown([&] { m_pSmm->startMode("Chess%lobster", "Board", lFiles); }));
    // The failure must come before the stack or the log is touched.
    EXPECT_EQ(m_pHost, m_pApp->getTopMode()) << "nothing pushed";
    EXPECT_EQ(std::string::npos, log().find("Created Puzzle instance"));
}

TEST_F(Launcher, ASceneCommandReachesItLowerCased)
{
    // A scene whose item runs the command, with the launcher as its host.
    std::unique_ptr<HiddenObjectCore> pScene(new HiddenObjectCore);
    TAVSMM* pSmm = new TAVSMM(pScene.get());
    pScene->setMiniGameHost(pSmm);
    HOItemPtr pItem = new HOItem;
    pItem->sId = "door";
    // Splits into the command, the engine, the instance and the file name. The launcher itself
    // keeps capitals, so the lower-case name expected below shows that the lowering happens on the
    // command's way to it.
    KEL::List<KEL::String> lTokens = KEL::String("startminigame HiddenObject C02S05HO tho_sample.pzl").split(" ");
    pScene->runCommand(pItem, lTokens);

    PuzzleMode* pPuzzle = dynamic_cast<PuzzleMode*>(m_pApp->getTopMode());
    // The cast of a null pointer is null, so this one check covers both a top mode that is no
    // puzzle and a puzzle of the wrong engine.
    ASSERT_TRUE(dynamic_cast<TAVPzHo*>(pPuzzle));
    EXPECT_EQ("hiddenobject::c02s05ho", std::string(pPuzzle->getName()));
    EXPECT_EQ(nameOf<TAVPuzzleModeCustomizer>(), typeid(*pPuzzle->getCustomizer()).name());
    EXPECT_NE(std::string::npos, log().find("Created Puzzle instance: hiddenobject::c02s05ho\n"));
    frame();
    // The puzzle is ended and a frame run while the scene that started it still exists.
    pPuzzle->end();
    frame();
}

TEST_F(Launcher, SolveLaterResumesTheSamePuzzleAsItWasLeft)
{
    PuzzleJigsaw* pJigsaw = dynamic_cast<PuzzleJigsaw*>(launch("jigsaw", "cylinder", "sample_jigsaw.pzl"));
    ASSERT_TRUE(pJigsaw);
    frame();
    ASSERT_EQ(4, pJigsaw->getPieceCount());
    std::vector<Point> placed;
    // Three of the four pieces are placed, so the puzzle is partly done but unsolved, and piece 3
    // stays as the untouched one to compare with.
    for (int i = 0; i < 3; ++i) {
        pJigsaw->placePiece(pJigsaw->getPiece(i));
        placed.push_back(pJigsaw->getPiece(i)->getSprite()->getPosition());
    }
    frame();
    // The frame and its panel are noted before the suspension, so that their identity can be
    // compared after the resume.
    TAVPuzzleModeCustomizer* pFrame = gameFrame();
    SpritePtr pPanel = pFrame->getPanelBackground();

    // Solve later, by the player; the scene hands the puzzle back.
    ASSERT_TRUE(clickFrameButton(pFrame->getSolveLaterButton()));
    frame(0);
    ASSERT_EQ(1, heard(PuzzleMode::CB_SOLVE_LATER));
    // The click only raises the callback; the test then plays the scene's part and hands the
    // puzzle to the launcher, which takes it off the stack and keeps it.
    m_pSmm->suspendMode(pJigsaw);
    frame();
    EXPECT_EQ(m_pHost, m_pApp->getTopMode());
    // Suspended puzzles are looked up by their full name, type name and instance joined by "::".
    EXPECT_EQ(pJigsaw, m_pSmm->getSuspendedMode("jigsaw::cylinder"));

    KEL::List<KEL::String> lFiles;
    lFiles.addTail("sample_jigsaw.pzl");
    // The same type name and instance as at first, so startMode must return the very object that
    // was put aside instead of creating another.
    EXPECT_EQ(pJigsaw, dynamic_cast<PuzzleJigsaw*>(m_pSmm->startMode("jigsaw", "cylinder", lFiles)));
    frame();
    EXPECT_EQ(static_cast<GameMode*>(pJigsaw), m_pApp->getTopMode());
    // Resuming takes the puzzle out of the suspended set.
    EXPECT_EQ(0, m_pSmm->getSuspendedCount());
    EXPECT_EQ(4, pJigsaw->getPieceCount()) << "not read a second time";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ItemPiece::STATE_PLACED, pJigsaw->getPiece(i)->getState());
        EXPECT_EQ(placed[i], pJigsaw->getPiece(i)->getSprite()->getPosition());
    }
    EXPECT_NE(ItemPiece::STATE_PLACED, pJigsaw->getPiece(3)->getState());
    EXPECT_EQ(pFrame, pJigsaw->getCustomizer());
    EXPECT_EQ(pPanel, pFrame->getPanelBackground()) << "its start ran once";
    std::string sLog = log();
    size_t nFirst = sLog.find("Created Puzzle instance: jigsaw::cylinder");
    // Starting one character past the first match leaves only a second creation line to be found.
    EXPECT_EQ(std::string::npos, sLog.find("Created Puzzle instance", nFirst + 1)) << "created once";

    // Put off again and left so: the launcher deletes it when it goes.
    frame();
    // The callback is delivered directly this time, without a click on the button.
    m_pPuzzle->onCallback(PuzzleMode::CB_SOLVE_LATER, nullptr);
    m_pSmm->suspendMode(pJigsaw);
    frame();
    EXPECT_EQ(1, m_pSmm->getSuspendedCount());
    // pJigsaw must not be used from here on. The frame that follows has to run without the deleted
    // puzzle, with the host still on top.
    m_pSmm.reset();
    frame();
    EXPECT_EQ(m_pHost, m_pApp->getTopMode());
}

} // namespace
