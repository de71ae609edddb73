// The sample game's first case played as a player plays it, in the game's
// window with real X events only: from the main menu through Play, the
// first book in relaxed play, its movies (skipped with Escape), its map's
// three locations into their scenes (the kitchen, the kitchen again with
// another task list, the harbour office), in each a puzzle started from
// its plate (the rose's put aside through its frame in the first visit and
// solved by the tests' puzzle solver turning its pairs in the second, the
// office's strongbox skipped), every object found with a click, the held
// items used on what they open, the talks and the cutscene paged through
// and the complete popup closed, to the case's score popup. Each tip, talk
// page, cutscene line and popup is read for a second of the game's clock
// before it is answered, as a player reads it. The other plates of a scene
// are no tasks and are left alone.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/game_walk_util.h"

#include "game/puzzles/pz-rosememory.h"
#include "kel/resource.h"
#include "kel/tokenfilereader.h"

#include <map>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// The whole game's walk, with this walk's own choices: one plate a visit,
// the held items' uses read from the scene's script, the scene's own
// objects before the task line's.
class SampleCase : public gamewalk::GameWalk {
protected:
    int m_nPuzzles = 0; // ended or put aside
    std::vector<std::string> m_plates; // the visit's plate as each visit ended
    std::map<std::string, std::string> m_usedOn; // what each held item is used on

    // The map's locations entered so far.
    int locations() const { return m_nVisit + 1; }
    // The plate whose puzzle the visit starts: the rose in both visits of
    // the kitchen, the strongbox's lock in the harbour office.
    char const* plate() const { return locations() <= 2 ? "c01_s01_rose" : "o_pz_strongbox"; }
    bool plateClicked() const { return m_clicks.count(plate()) != 0; }
    // What each held item of the scene is used on, read from its script:
    // the item of the group whose action is "UsedWith:<held item>".
    void sceneEntered(PlayMode* pScene) override
    {
        m_usedOn.clear();
        KEL::String sText = m_pApp->getResource(pScene->getSceneFile())->toString();
        KEL::TokenFileReader reader((char const*)sText);
        std::string sItem;
        while (!reader.atEnd()) {
            reader.nextLine();
            KEL::List<KEL::String>& lTokens = reader.getTokens();
            if (lTokens.size() < 2)
                continue;
            KEL::String sWord = lTokens.getAt(0).toLower();
            std::string sArg = (char const*)lTokens.getAt(1);
            if (sWord == "item")
                sItem = sArg;
            else if (sWord == "action" && sArg.compare(0, 9, "UsedWith:") == 0)
                m_usedOn[sArg.substr(9)] = sItem;
        }
        EXPECT_FALSE(m_usedOn.empty()) << pScene->getSceneFile() << " uses no held item";
    }
    void sceneCompleted(PlayMode* pScene) override
    {
        HOItemPtr pPlate = pScene->getItem(plate());
        m_plates.push_back(!pScene->hasSprite(pPlate->pSprite)               ? "gone"
                           : pPlate->nState == HOItem::STATE_POSTPONED ? "put aside"
                                                                       : "in the room");
    }
    bool isUsedOn(HOItemPtr pItem) const
    {
        for (auto const& use : m_usedOn)
            if (use.second == (char const*)pItem->sId)
                return true;
        return false;
    }
    // The next object of the scene a player would click, or null.
    HOItemPtr nextObject(PlayMode* pScene) override
    {
        if (!plateClicked())
            return pScene->getItem(plate());
        if (HOItemPtr pHeld = pScene->getSelectedItem()) {
            auto use = m_usedOn.find((char const*)pHeld->sId);
            EXPECT_TRUE(use != m_usedOn.end()) << pHeld->sId;
            return use != m_usedOn.end() ? pScene->getItem(use->second.c_str()) : HOItemPtr();
        }
        // The scene's own objects (the held items, the letter, the ribbon:
        // groups other than the task line's "HO_*") first, then the room's.
        HOItemList lItems = pScene->getFindList();
        for (int nPass = 0; nPass < 2; ++nPass)
            for (int i = 0; i < lItems.getLength(); ++i) {
                HOItemPtr pItem = lItems.getAt(i);
                if (pItem->nClass != HOItem::CLASS_HIDDENOBJECT || pItem->nState != HOItem::STATE_INSCENE)
                    continue;
                if (isUsedOn(pItem))
                    continue; // found only with the held items
                bool bTask = pItem->pGroup && strncmp((char const*)pItem->pGroup->sName, "HO_", 3) == 0;
                if (bTask == (nPass == 1))
                    return pItem;
            }
        return HOItemPtr();
    }
    // The visit's puzzle: the first visit puts the rose's aside, the second
    // turns its pairs, the third skips the strongbox's lock once the skip
    // button works.
    void puzzleStep(PuzzleMode* pPuzzle) override
    {
        PuzzleModeCustomizer* pFrame = pPuzzle->getCustomizer();
        ASSERT_TRUE(pFrame);
        ASSERT_TRUE(pFrame->getSolveLaterButton());
        ASSERT_TRUE(pFrame->getSkipButton());
        if (!shown(pFrame->getSolveLaterButton().getObject()) || pPuzzle->isEnding()) {
            frame();
            return;
        }
        // (Compared as the mode it was: the puzzle may be gone.)
        GameMode* pMode = pPuzzle;
        auto ended = [&](int* pnCount) {
            if (framesUntil([&] { return m_pApp->getTopMode() != pMode; })) {
                ++m_nPuzzles;
                if (pnCount)
                    ++*pnCount;
            }
        };
        if (locations() <= 1) {
            clickOn(pFrame->getSolveLaterButton().getObject());
            ended(nullptr);
        } else if (locations() == 2) {
            ASSERT_TRUE(dynamic_cast<PuzzleRoseMemory*>(pPuzzle)) << typeid(*pPuzzle).name();
            // The tests' solver turns a pair a step (the puzzle taken up
            // again keeps its result "later" until it is solved).
            puzzlehands::Hands hands = this->hands();
            ASSERT_TRUE(puzzlesolvers::step(hands, pPuzzle));
            if (pPuzzle->getResult() == PuzzleMode::RESULT_SOLVED)
                ended(&m_nSolved);
        } else {
            bool bSkipped = false;
            ASSERT_NO_FATAL_FAILURE(skipPuzzle(pFrame, &bSkipped));
            if (bSkipped)
                ended(&m_nSkipped);
        }
    }
};

TEST_F(SampleCase, TheFirstCaseRunsFromTheMainMenuToItsScorePopup)
{
    m_bRealTime = true;
    startWithPlayer();
    clickOn(menu()->getButton(MainMenu::ID_PLAY));
    ASSERT_TRUE(framesUntil([&] { return top<TAVTipMode>() != nullptr; }));
    readPause();
    closeTip();
    ASSERT_TRUE(framesUntil([&] { return shelf() != nullptr; }));
    EXPECT_FALSE(shelf()->getPlayModes().getAt(1)->isChecked()) << "relaxed";
    playCase(0);

    // Through the movie and the first location into the kitchen; the rose
    // first, its puzzle put aside through its frame, then every object of
    // the room to find.
    auto roomDone = [&] {
        PlayMode* pScene = top<PlayMode>();
        return pScene && m_nPuzzles == 1 && !nextObject(pScene) && pScene->getPendingFound() == 0;
    };
    ASSERT_NO_FATAL_FAILURE(walkUntilScore(roomDone, 900));
    ASSERT_TRUE(roomDone()) << "stuck on " << typeid(*m_pApp->getTopMode()).name() << ": " << where();
    EXPECT_EQ(1, m_nMovies);
    EXPECT_EQ(1, locations());
    EXPECT_GE(m_nTalkPages, 2) << "the teapot's and the second apple's talks";
    EXPECT_GE(m_nCutsceneClicks, 1) << "the owl's cutscene";
    PlayMode* pScene = top<PlayMode>();
    EXPECT_EQ(KEL::String("c01_s01.hos"), pScene->getSceneFile());
    EXPECT_EQ(HOItem::STATE_POSTPONED, pScene->getItem("c01_s01_rose")->nState) << "its puzzle was put aside";
    EXPECT_EQ(HOItem::STATE_FOUND, pScene->getItem("c01_s01_bottle_unopened_01")->nState);
    EXPECT_EQ(HOItem::STATE_FOUND, pScene->getItem("r_binoculars")->nState);
    // Every label leaves the task line, the held items' too (their text
    // was refreshed by the letter found after them), and the scene ends:
    // its complete popup comes up. What comes first is answered as the walk
    // answers it: a talk of the last find holds the popup back, and on a
    // busy machine the popup's sound may end before its button is shown,
    // the scene's end talk then over it.
    ASSERT_NO_FATAL_FAILURE(walkUntilScore([&] { return pScene->getCompleteState() != 0; }, 300));
    EXPECT_EQ(0, pScene->getTaskLabels().getLength()) << where();

    // On through the second movie, the kitchen's second visit and the
    // harbour office to the score.
    ASSERT_NO_FATAL_FAILURE(walkUntilScore(nullptr, 1800));
    TAVCaseScore* pScore = top<TAVCaseScore>();
    ASSERT_TRUE(pScore) << "stuck on " << typeid(*m_pApp->getTopMode()).name() << ": " << where();
    EXPECT_EQ(2, m_nMovies);
    EXPECT_EQ(3, locations());
    EXPECT_EQ(3, m_nScenesCompleted);
    EXPECT_EQ(3, m_nPuzzles);
    EXPECT_EQ(1, m_nSolved);
    EXPECT_EQ(1, m_nSkipped);
    EXPECT_EQ((std::vector<std::string>{"c01_s01.hos", "c01_s02.hos", "c01_s03.hos"}), m_visited);
    EXPECT_EQ((std::vector<std::string>{"put aside", "gone", "gone"}), m_plates)
        << "the rose put aside, then solved; the strongbox skipped";

    // The case's numbers count up: a letter and a ribbon in each visit, no
    // hint, the one skip of the seven plates (the rose's counted in both
    // visits of the kitchen), whose 1800 s are in the time.
    ASSERT_NO_FATAL_FAILURE(scoreCounted(pScore));
    EXPECT_EQ(KEL::String("3 of 3"), pScore->getLabel(2)->getText()) << "keys";
    EXPECT_EQ(KEL::String("3 of 3"), pScore->getLabel(3)->getText()) << "ribbons";
    EXPECT_EQ(KEL::String("0"), pScore->getLabel(4)->getText()) << "hints";
    EXPECT_EQ(KEL::String("1 of 7"), pScore->getLabel(5)->getText()) << "skips of the three visits' puzzles";
    EXPECT_TRUE(g_pProfile->m_lCases.getAt(1)->m_bOpen) << "the next case";

    // Its OK closes it, and the map goes with it.
    ASSERT_NO_FATAL_FAILURE(scoreOk(pScore));
}

} // namespace
