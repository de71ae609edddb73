// A suspendable mode for the tests that records its hooks into the shared
// event record as "<name>.<hook>", and its factory, registered once under
// the type name "TestPuzzle" (the registry never forgets a name).
#ifndef TESTS_HO_SUSPENDABLE_TEST_UTIL_H
#define TESTS_HO_SUSPENDABLE_TEST_UTIL_H

#include "engine/testutil/engine_test_util.h"

#include "ho/modes/suspendablemode.h"
#include "ho/modes/suspendablemodemanager.h"

#include <string>
#include <vector>

namespace suspendtest {

class TestPuzzle : public SuspendableMode {
public:
    explicit TestPuzzle(KEL::List<KEL::String> const& lFiles)
    {
        for (int i = 0; i < lFiles.getLength(); ++i)
            m_vFiles.push_back((char const*)lFiles.getAt(i));
        ++liveCount();
    }
    ~TestPuzzle() override
    {
        --liveCount();
        enginetest::record(label() + ".deleted");
    }
    void onInit() override { enginetest::record(label() + ".onInit"); }
    void onSuspend() override { enginetest::record(label() + ".onSuspend"); }
    void onActivated() override { enginetest::record(label() + ".onActivated"); }

    std::string label() { return (char const*)getName(); }

    // Test puzzles alive now.
    static int& liveCount()
    {
        static int s_nLive = 0;
        return s_nLive;
    }

    std::vector<std::string> m_vFiles;
    int m_nState = 0; // a puzzle's own state, kept across a suspension
};

inline SuspendableMode* makeTestPuzzle(KEL::List<KEL::String> const& lFiles)
{
    return new TestPuzzle(lFiles);
}

// Registers the factory the first time it is called.
inline void registerTestPuzzle()
{
    static bool s_bRegistered = SuspendableModeManager::registerFactory("TestPuzzle", &makeTestPuzzle);
    (void)s_bRegistered;
}

inline KEL::List<KEL::String> files(std::vector<std::string> const& v)
{
    KEL::List<KEL::String> l;
    for (std::string const& s : v)
        l.addTail(s.c_str());
    return l;
}

} // namespace suspendtest

#endif // TESTS_HO_SUSPENDABLE_TEST_UTIL_H
