// The framework's puzzles register themselves by type name while the
// program starts: exactly these eleven (no factory of a test here), each
// making its own class under the name asked for, whatever its case.
#include "engine/testutil/headless_app.h"
#include "kel/testutil/table_rows.h"

#include "ho/modes/suspendablemodemanager.h"
#include "ho/puzzles/pz-gridrotate.h"
#include "ho/puzzles/pz-hocore.h"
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

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A manager whose creation is reachable without a stack to push on.
class Maker : public SuspendableModeManager {
public:
    // Hands back a raw pointer that the caller must own; the test below puts it straight into a
    // unique_ptr. The file name is only a placeholder, since the test creates each mode and
    // destroys it without setting it up.
    SuspendableMode* make(char const* psType)
    {
        KEL::List<KEL::String> lFiles;
        lFiles.addTail("unread.pzl");
        return createMode(psType, "x", lFiles);
    }
};

TEST(PuzzleRegistry, TheElevenFrameworkPuzzlesAreRegisteredUnderTheirTypeNames)
{
    // Read before any app exists, so the list can only hold what static initialisation put there.
    KEL::List<KEL::String> lTypes = SuspendableModeManager::getRegisteredTypes();
    std::vector<std::string> vTypes;
    for (int i = 0; i < lTypes.getLength(); ++i)
        vTypes.push_back((char const*)lTypes.getAt(i));
    // Vector equality compares length and order too, so an extra, missing or differently sorted
    // name fails. The names are expected in lower case, although the cases below ask for them in
    // mixed case.
    EXPECT_EQ((std::vector<std::string>{"gridrotate", "hiddenobjects", "jigsaw", "klotski", "lock", "matchsticks",
                                        "memory", "oddoneout", "picturelogic", "removepairs", "tv"}),
              vTypes);

    struct Case {
        char const* psType;
        // Tells the class by dynamic_cast, so a class derived from the expected one would pass as
        // well.
        std::function<bool(SuspendableMode*)> isClass;
    };
    Case const cases[] = {
        {"GridRotate", [](SuspendableMode* p) { return dynamic_cast<PuzzleGridRotate*>(p) != nullptr; }},
        {"HiddenObjects", [](SuspendableMode* p) { return dynamic_cast<PzHoCore*>(p) != nullptr; }},
        {"Jigsaw", [](SuspendableMode* p) { return dynamic_cast<PuzzleJigsaw*>(p) != nullptr; }},
        {"Klotski", [](SuspendableMode* p) { return dynamic_cast<PuzzleKlotski*>(p) != nullptr; }},
        {"Lock", [](SuspendableMode* p) { return dynamic_cast<PzLock*>(p) != nullptr; }},
        {"Matchsticks", [](SuspendableMode* p) { return dynamic_cast<PuzzleMatchstick*>(p) != nullptr; }},
        {"Memory", [](SuspendableMode* p) { return dynamic_cast<PuzzleMemory*>(p) != nullptr; }},
        {"OddOneOut", [](SuspendableMode* p) { return dynamic_cast<PuzzleOddOneOut*>(p) != nullptr; }},
        {"PictureLogic", [](SuspendableMode* p) { return dynamic_cast<PuzzlePictureLogic*>(p) != nullptr; }},
        {"RemovePairs", [](SuspendableMode* p) { return dynamic_cast<PuzzleRemovePairs*>(p) != nullptr; }},
        {"TV", [](SuspendableMode* p) { return dynamic_cast<PuzzleTV*>(p) != nullptr; }},
    };
    // Started before the first mode is made and kept until the last one is gone.
    std::unique_ptr<GameApp> pApp(headless::startApp());
    Maker maker;
    for (Case const& c : cases) {
        // Copied into a std::string because the temporary KEL::String dies at the end of this
        // statement. "GridRotate" gives "GRIDROTATE", while "TV" stays as it is and is simply
        // asked for twice.
        std::string const sUpper = (char const*)KEL::String(c.psType).toUpper();
        testrows::eachRow({std::string(c.psType), sUpper}, [&](std::string const& sAsked) {
            SCOPED_TRACE(sAsked);
            std::unique_ptr<SuspendableMode> pMode(maker.make(sAsked.c_str()));
            // A failure here returns from the lambda only, before the class check can run on null.
            ASSERT_NE(nullptr, pMode);
            EXPECT_TRUE(c.isClass(pMode.get()));
        });
    }
    // Destroyed by hand so that the app goes before the log is closed; left to the end of the
    // scope, it would go after.
    pApp.reset();
    GameApp::closeLog();
}

} // namespace
