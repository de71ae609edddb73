// The sample puzzle gallery "puzzle_gallery.hos" in the play mode, in a real
// window with real X clicks on a clock the test moves: each of its plates,
// clicked, starts its kind of puzzle through the scene's "startminigame"
// and the game's launcher, with its sample definition and in the frame its
// name asks for; the launcher logs the instance; the frame's Solve later
// puts it aside on its plate; a second click on a plate brings back the
// same puzzle, and the gallery stays open throughout.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/clocked_window_util.h"
#include "kel/testutil/table_rows.h"

#include "game/app/profile.h"
#include "game/launch/tavpmcinstance.h"
#include "game/launch/tavpmctabbed.h"
#include "game/launch/tavsmm.h"
#include "game/play/playmode.h"
#include "game/puzzles/pz-buoys.h"
#include "game/puzzles/pz-cigarsmemory.h"
#include "game/puzzles/pz-flowerbox.h"
#include "game/puzzles/pz-groupswap.h"
#include "game/puzzles/pz-headline.h"
#include "game/puzzles/pz-itemtoggle.h"
#include "game/puzzles/pz-magglass.h"
#include "game/puzzles/pz-pairmatching.h"
#include "game/puzzles/pz-patternmatch.h"
#include "game/puzzles/pz-radar.h"
#include "game/puzzles/pz-rect_differences.h"
#include "game/puzzles/pz-rosememory.h"
#include "game/puzzles/pz-rotationlock.h"
#include "game/puzzles/pz-stickynote.h"
#include "game/puzzles/pz-stripsort.h"
#include "game/puzzles/pz-tav-ho.h"
#include "game/puzzles/pz-testtubes.h"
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

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <typeinfo>

namespace {

// Drives one scene through a table of plates: each row clicks a plate, checks the puzzle that
// comes up, and puts it aside before the next row starts. The fixture lends the shared scene
// pointer to its two helpers, so the test sets it before any click. Suspended puzzles pile up in
// the launcher from row to row, and the counts after the table depend on every row having run to
// its end. The last part takes one puzzle out of that pile and returns it, checking the object,
// the count and the log together.
class Gallery : public PlayMode {
public:
    Gallery() : PlayMode("puzzle_gallery.hos") {}
};

// The name of exactly T. Compared with typeid of a dereferenced pointer, which gives the dynamic
// type if the class is polymorphic, it tells a derived class from its base.
template <class T>
std::string nameOf()
{
    return typeid(T).name();
}

class PuzzleGallery : public clockedwindow::TimedPlayerFixture {
protected:
    // A fatal failure inside the start helper returns only from that helper; the wrapper makes
    // SetUp stop as well, and gtest then skips the test body.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startWithTimedPlayer("/tmp/puzzlegallery_test_XXXXXX")); }
    // Reads the whole file afresh on each call, so a line shows up only once it has been written
    // out. A file that can't be opened gives an empty string, and the searches then find nothing.
    std::string log() const
    {
        std::ifstream in(m_sFolder + "/test.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    PuzzleMode* startFromPlate(char const* psId) { return startFromItem(m_pPlay, psId); }
    bool putAside(PuzzleMode* pPuzzle) { return putAsideTo(m_pPlay, pPuzzle); }

    // Null until the test body creates the scene; both helpers above use it.
    Gallery* m_pPlay = nullptr;
};

TEST_F(PuzzleGallery, EveryPlateStartsItsPuzzleInItsFrameAndPutsItAside)
{
    struct Case {
        char const* psPlate;
        // The kind, followed by "%" and a frame's name where the frame isn't the plain one. With
        // "::gallery" added it is the instance's full name, such as "jigsaw%lobster::gallery".
        char const* psTypeName;
        // Held as std::string so that EXPECT_EQ compares the text; two char pointers would be
        // compared by address.
        std::string sClass;
        std::string sFrame;
    };
    std::string const plain = nameOf<TAVPuzzleModeCustomizer>();
    Case const cases[] = {
        {"pg_buoys", "buoys", nameOf<PuzzleBuoys>(), plain},
        {"pg_groupswap", "groupswap", nameOf<PuzzleGroupSwap>(), plain},
        {"pg_flowerbox", "flowerbox", nameOf<PuzzleFlowerbox>(), plain},
        {"pg_cigarsmemory", "cigarsmemory", nameOf<PuzzleCigarsMemory>(), plain},
        {"pg_rosememory", "rosememory", nameOf<PuzzleRoseMemory>(), plain},
        {"pg_patternmatch", "patternmatch", nameOf<PuzzlePatternMatch>(), plain},
        {"pg_stripsort", "stripsort", nameOf<PuzzleStripSort>(), plain},
        {"pg_lock", "lock", nameOf<PzLock>(), plain},
        {"pg_picturelogic", "picturelogic", nameOf<PuzzlePictureLogic>(), plain},
        {"pg_removepairs", "removepairs%bizcards", nameOf<PuzzleRemovePairs>(), nameOf<TAVPMCBizcards>()},
        {"pg_rect_differences", "rect_differences", nameOf<PuzzleRectDifferences>(), plain},
        {"pg_matchstick", "matchstick", nameOf<PuzzleMatchstick>(), plain},
        {"pg_hiddenobject", "hiddenobject", nameOf<TAVPzHo>(), plain},
        {"pg_magglass", "magglass", nameOf<PuzzleMagGlass>(), plain},
        {"pg_itemtoggle", "itemtoggle%tabbed", nameOf<PuzzleItemToggle>(), nameOf<TAVPMCTabbed>()},
        {"pg_pairmatching", "pairmatching", nameOf<PuzzlePairMatching>(), plain},
        {"pg_jigsaw", "jigsaw%lobster", nameOf<PuzzleJigsaw>(), nameOf<TAVPMCLobster>()},
        {"pg_testtubes", "testtubes", nameOf<PuzzleTestTubes>(), plain},
        {"pg_cabinet", "cabinet", nameOf<PuzzleOddOneOut>(), plain},
        {"pg_radar", "radar", nameOf<PuzzleRadar>(), plain},
        {"pg_headline", "headline", nameOf<PuzzleHeadline>(), plain},
        {"pg_gridrotate", "gridrotate%chest", nameOf<PuzzleGridRotate>(), nameOf<TAVPMCChest>()},
        {"pg_klotski", "klotski", nameOf<PuzzleKlotski>(), plain},
        {"pg_memory", "memory%candlestick", nameOf<PuzzleMemory>(), nameOf<TAVPMCCandlestick>()},
        {"pg_tv", "tv", nameOf<PuzzleTV>(), plain},
        {"pg_rotationlock", "rotationlock", nameOf<PzRotationLock>(), plain},
        {"pg_stickynote", "stickynote", nameOf<PuzzleStickyNote>(), plain},
    };
    try {
        m_pPlay = new Gallery;
        showMode(m_pPlay);
        tick();
        ASSERT_EQ(static_cast<GameMode*>(m_pPlay), m_pApp->getTopMode());
        TAVSMM* pLauncher = dynamic_cast<TAVSMM*>(m_pPlay->getMiniGameHost());
        ASSERT_TRUE(pLauncher);
        // A kind registered with the launcher but given no row here makes the counts differ.
        EXPECT_EQ((int)(sizeof cases / sizeof cases[0]), TAVSMM::getEngineNames().getLength())
            << "every kind has its plate";

        PuzzleMode* pJigsaw = nullptr;
        // An ASSERT inside the lambda returns from that row's call only, not from the test.
        testrows::eachRow(cases, [&](Case const& c) {
            SCOPED_TRACE(c.psPlate);
            PuzzleMode* pPuzzle = startFromPlate(c.psPlate);
            ASSERT_TRUE(pPuzzle) << typeid(*m_pApp->getTopMode()).name();
            EXPECT_EQ(c.sClass, typeid(*pPuzzle).name());
            ASSERT_TRUE(pPuzzle->getCustomizer());
            EXPECT_EQ(c.sFrame, typeid(*pPuzzle->getCustomizer()).name());
            std::string sName = std::string(c.psTypeName) + "::gallery";
            EXPECT_EQ(sName, std::string(pPuzzle->getName()));
            // The newline pins the end of the name, so a longer name that begins the same way
            // doesn't match.
            EXPECT_NE(std::string::npos, log().find("Created Puzzle instance: " + sName + "\n"));
            EXPECT_GT(pPuzzle->getSprites().getLength(), 3) << "drawn from its definition";

            ASSERT_TRUE(putAside(pPuzzle));
            tick();
            EXPECT_EQ(HOItem::STATE_POSTPONED, m_pPlay->getItem(c.psPlate)->nState);
            // The launcher finds the puzzle under its full name and must hand back the very object
            // that was started, not an equal one.
            EXPECT_EQ(static_cast<SuspendableMode*>(pPuzzle), pLauncher->getSuspendedMode(sName.c_str()));
            if (c.sClass == nameOf<PuzzleJigsaw>())
                pJigsaw = pPuzzle;
        });
        // One suspended puzzle for each of the 27 rows. A new row changes this number and the 26
        // and 27 below.
        EXPECT_EQ(27, pLauncher->getSuspendedCount());
        EXPECT_EQ(0, m_pPlay->getCompleteState()) << "the bell keeps the gallery open";

        // The lobster's plate again: the same jigsaw, created once.
        ASSERT_TRUE(pJigsaw);
        // Bringing the jigsaw back takes it out of the launcher's store: 27 becomes 26, and
        // putting it aside again makes 27.
        PuzzleMode* pBack = startFromPlate("pg_jigsaw");
        EXPECT_EQ(pJigsaw, pBack);
        EXPECT_EQ(26, pLauncher->getSuspendedCount());
        std::string sLog = log();
        size_t nFirst = sLog.find("Created Puzzle instance: jigsaw%lobster::gallery");
        // Must be fatal: npos + 1 wraps to 0, and the next search would start from the beginning
        // of the log.
        ASSERT_NE(std::string::npos, nFirst);
        // Starting one past the first hit keeps that hit from matching again. A second line would
        // mean a new instance, even if it happened to get the old address.
        EXPECT_EQ(std::string::npos, sLog.find("Created Puzzle instance: jigsaw%lobster::gallery", nFirst + 1));
        // The comparison with pJigsaw doesn't stop the test, so null is ruled out here before the
        // puzzle is put aside.
        ASSERT_TRUE(pBack);
        ASSERT_TRUE(putAside(pBack));
        EXPECT_EQ(27, pLauncher->getSuspendedCount());
        m_pPlay->endMode();
        tick();
    } catch (KEL::Exception& e) {
        FAIL() << e.getMessage();
    }
}

} // namespace
