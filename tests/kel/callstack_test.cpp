/*
 * Checks the call recorder: KEL_FUNC opens a level in the global table g_aCallStack, and the level
 * closes when its scope ends, by return or by exception. Small helper functions open known levels,
 * so a test can predict the depth, names and notes it finds. Depth and table are global, so a test
 * has to leave the depth at 0 for the next one. A CallStackSnapshot copies the open levels,
 * outermost first, and stays readable after they close.
 */
#include "kel/callstack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

using KEL::CallStackSnapshot;
using KEL::g_aCallStack;
using KEL::g_nCallStackDepth;

namespace {

// Every test starts and must end with an empty recorder.
class CallStackTest : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, so a depth left over from an earlier test is
    // reported at once and not as a wrong count later.
    void SetUp() override { ASSERT_EQ(0, g_nCallStackDepth); }
    void TearDown() override { EXPECT_EQ(0, g_nCallStackDepth); }
};

int recordedLeaf()
{
    KEL_FUNC();
    return KEL::getCallStackDepth();
}

void recordedThrower()
{
    KEL_FUNC();
    throw std::runtime_error("thrown");
}

// Returns the depth after the catch: 1 for its own level, since the thrower's level closed during
// unwinding. A result of 2 would mean that level leaked.
int recordedCatcher()
{
    KEL_FUNC();
    try {
        recordedThrower();
    } catch (std::exception const&) {
    }
    return KEL::getCallStackDepth();
}

void leaveNote(char const* szNote)
{
    KEL_FUNC();
    KEL::setCallStackNote(szNote);
}

// Reads the note without setting one, so it shows what a new level begins with. The std::string
// copy is made while the level is still open.
std::string noteOfNewLevel()
{
    KEL_FUNC();
    return g_aCallStack[g_nCallStackDepth - 1].m_szNote;
}

// Each call adds a level, so the innermost sees a depth of nLevels. The snapshot check there holds
// only when nLevels is at least CALLSTACK_LEVELS, because a snapshot stores no more frames than
// the table has.
int recurse(int nLevels)
{
    KEL_FUNC();
    KEL::setCallStackNote("deep");
    KEL::appendCallStackNote(" and deeper");
    if (nLevels > 1)
        return recurse(nLevels - 1);
    CallStackSnapshot snapshot;
    EXPECT_EQ(KEL::CALLSTACK_LEVELS, snapshot.m_nDepth);
    return KEL::getCallStackDepth();
}

TEST_F(CallStackTest, DepthIsRestoredAfterReturnAndAfterCaughtException)
{
    EXPECT_EQ(1, recordedLeaf());
    EXPECT_EQ(0, g_nCallStackDepth);
    // The thrower's level is freed while the exception unwinds.
    EXPECT_EQ(1, recordedCatcher());
    EXPECT_EQ(0, g_nCallStackDepth);
    EXPECT_THROW(recordedThrower(), std::runtime_error);
    EXPECT_EQ(0, g_nCallStackDepth);
}

TEST_F(CallStackTest, LevelHoldsNameFileAndLineOfTheRecordedFunction)
{
    // KEL_FUNC must stay on the line right after this one; anything put between them makes nLine
    // wrong.
    int const nLine = __LINE__ + 1;
    KEL_FUNC();
    ASSERT_EQ(1, g_nCallStackDepth);
    KEL::CallStackLevel const& level = g_aCallStack[0];
    EXPECT_STREQ(__PRETTY_FUNCTION__, level.m_szFunction);
    EXPECT_NE(nullptr, strstr(level.m_szFunction, "LevelHoldsNameFileAndLine"));
    EXPECT_STREQ("callstack_test.cpp", level.m_szFile);
    EXPECT_EQ(nLine, level.m_nLine);
    EXPECT_FALSE(level.m_bEncoded);
}

TEST_F(CallStackTest, NewLevelStartsWithEmptyNote)
{
    leaveNote("left behind");
    EXPECT_STREQ("left behind", g_aCallStack[0].m_szNote); // level 0 keeps it
    // The new level reuses entry 0, which still holds the old text, so opening a level has to
    // empty the note.
    EXPECT_EQ("", noteOfNewLevel());
}

TEST_F(CallStackTest, NotesAreCutAt255Characters)
{
    KEL_FUNC();
    char* szNote = g_aCallStack[0].m_szNote;
    // Five short of the limit: appending ten characters to it keeps 01234 and drops the rest.
    std::string const s250(250, 'a');
    struct Case {
        char const* szName;
        std::string sSet;
        std::string sAppend;
        std::string sExpected;
    } const cases[] = {
        {"set short", "loader.txt", "", "loader.txt"},
        {"set 300", std::string(300, 'x'), "", std::string(255, 'x')},
        {"set 255", std::string(255, 'y'), "", std::string(255, 'y')},
        {"append fits", "[", "scene.txt", "[scene.txt"},
        {"append cut", s250, "0123456789", s250 + "01234"},
        {"append to full", std::string(255, 'z'), "more", std::string(255, 'z')},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.szName);
        KEL::setCallStackNote(c.sSet.c_str());
        if (!c.sAppend.empty())
            KEL::appendCallStackNote(c.sAppend.c_str());
        EXPECT_EQ(c.sExpected, szNote);
    }
    // The loader form: "[" + name + "]" and then "; " + second file.
    KEL::setCallStackNote("[");
    KEL::appendCallStackNote("a.png");
    KEL::appendCallStackNote("]");
    KEL::appendCallStackNote("; ");
    KEL::appendCallStackNote("a.txt");
    EXPECT_STREQ("[a.png]; a.txt", szNote);
}

TEST_F(CallStackTest, SnapshotAtDepthZeroHasNoFramesAndReleasesTwice)
{
    CallStackSnapshot snapshot;
    EXPECT_EQ(0, snapshot.m_nDepth);
    EXPECT_NE(nullptr, snapshot.m_pFunctionNames);
    EXPECT_NE(nullptr, snapshot.m_pNotes);
    // An index at or past the depth gives an empty text, not null, so index 0 is already out of
    // range here.
    EXPECT_STREQ("", snapshot.getFunctionName(0));
    snapshot.release();
    snapshot.release();
    EXPECT_EQ(nullptr, snapshot.m_pFunctionNames);
    EXPECT_EQ(nullptr, snapshot.m_pSourceFiles);
    EXPECT_EQ(nullptr, snapshot.m_pNotes);
    EXPECT_EQ(nullptr, snapshot.m_pFlags);
    EXPECT_EQ(nullptr, snapshot.m_pLines);
    EXPECT_EQ(0, snapshot.m_nDepth);
}

CallStackSnapshot* takeInner()
{
    KEL_FUNC();
    KEL::setCallStackNote("inner note");
    return new CallStackSnapshot();
}

CallStackSnapshot* takeOuter()
{
    KEL_FUNC();
    KEL::setCallStackNote("outer note");
    return takeInner();
}

TEST_F(CallStackTest, SnapshotCopiesFramesInOrderAndOwnsItsNotes)
{
    CallStackSnapshot* pSnapshot = takeOuter();
    ASSERT_EQ(2, pSnapshot->m_nDepth);
    EXPECT_NE(nullptr, strstr(pSnapshot->m_pFunctionNames[0], "takeOuter"));
    EXPECT_NE(nullptr, strstr(pSnapshot->m_pFunctionNames[1], "takeInner"));
    EXPECT_STREQ("callstack_test.cpp", pSnapshot->m_pSourceFiles[1]);
    EXPECT_STREQ("outer note", pSnapshot->m_pNotes[0]);
    EXPECT_STREQ("inner note", pSnapshot->m_pNotes[1]);
    EXPECT_FALSE(pSnapshot->m_pFlags[1]);

    // Later use of the same levels leaves the snapshot alone.
    leaveNote("overwritten");
    EXPECT_STREQ("outer note", pSnapshot->m_pNotes[0]);

    CallStackSnapshot copy(*pSnapshot);
    // Notes are duplicated for the copy, while function names are the same pointers in both
    // snapshots.
    EXPECT_NE(pSnapshot->m_pNotes[1], copy.m_pNotes[1]);
    EXPECT_EQ(pSnapshot->m_pFunctionNames[1], copy.m_pFunctionNames[1]);
    EXPECT_EQ(pSnapshot->m_pLines[1], copy.m_pLines[1]);
    delete pSnapshot; // the copy's notes must outlive the original
    ASSERT_EQ(2, copy.m_nDepth);
    EXPECT_STREQ("inner note", copy.m_pNotes[1]);

    CallStackSnapshot assigned;
    assigned = copy;
    // Self-assignment must not free the notes before they are read.
    assigned = assigned;
    EXPECT_STREQ("outer note", assigned.m_pNotes[0]);
}

TEST_F(CallStackTest, FrameTextShowsEncodedFlagAndSharesOneBuffer)
{
    std::string const sLong(2000, 'n');
    {
        KEL::CallStackHelper plain("void plain()", "a.cpp", 1, false);
        KEL::CallStackHelper encoded("Xq7", "b.cpp", 2, true);
        KEL::CallStackHelper longPlain(sLong.c_str(), "c.cpp", 3, false);
        KEL::CallStackHelper longEncoded(sLong.c_str(), "d.cpp", 4, true);
        CallStackSnapshot snapshot;
        ASSERT_EQ(4, snapshot.m_nDepth);

        char const* szFirst = snapshot.getFunctionName(0);
        EXPECT_STREQ("void plain()", szFirst);
        char const* szSecond = snapshot.getFunctionName(1);
        // Both calls return the same buffer, so a caller that needs a text after the next call has
        // to copy it.
        EXPECT_EQ(szFirst, szSecond);
        EXPECT_STREQ("$Xq7", szFirst); // the first text is overwritten
        // Texts are cut at 1023 characters, and the $ of an encoded name counts towards that,
        // leaving 1022 for the name.
        EXPECT_EQ(std::string(1023, 'n'), snapshot.getFunctionName(2));
        EXPECT_EQ("$" + std::string(1022, 'n'), snapshot.getFunctionName(3));
        EXPECT_STREQ("", snapshot.getFunctionName(4));
        EXPECT_STREQ("", snapshot.getFunctionName(100));
    }
}

TEST_F(CallStackTest, NestingBeyondTheTableIsCountedButNotStored)
{
    // The last 50 levels have no table entry, yet they must be counted so that the matching exits
    // bring the depth back to 0.
    int const nLevels = KEL::CALLSTACK_LEVELS + 50;
    EXPECT_EQ(nLevels, recurse(nLevels));
    EXPECT_EQ(0, g_nCallStackDepth);
    // The last level of the table holds a real frame of the recursion.
    EXPECT_NE(nullptr, strstr(g_aCallStack[KEL::CALLSTACK_LEVELS - 1].m_szFunction, "recurse"));
}

TEST_F(CallStackTest, NotesAndLeavingAtDepthZeroStayInsideTheTable)
{
    // No level is open here, so there is no current note to write to, and the depth must stay 0.
    KEL::setCallStackNote(std::string(400, 'q').c_str());
    KEL::appendCallStackNote("more");
    EXPECT_EQ(0, g_nCallStackDepth);
    {
        KEL::CallStackHelper helper("f", "f.cpp", 1, false);
        // The helper is still alive, so its destructor runs at depth 0 and must not take the count
        // to -1.
        g_nCallStackDepth = 0; // simulate an unbalanced recorder
    }
    EXPECT_EQ(0, g_nCallStackDepth);
    EXPECT_EQ(1, recordedLeaf());
}

} // namespace
