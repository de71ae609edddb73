// Suspendable modes: started by type name, suspended by name and resumed as
// the same object, the factory registry, and what the manager owns.
#include "ho/testutil/suspendable_test_util.h"

#include "engine/testutil/engine_test_util.h"
#include "kel/error.h"

#include <gtest/gtest.h>

#include <functional>

using enginetest::events;
using suspendtest::TestPuzzle;
using suspendtest::files;

namespace {

class SuspendableModesTest : public enginetest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        suspendtest::registerTestPuzzle();
        events().clear();
        m_nLiveBefore = TestPuzzle::liveCount();
    }
    void TearDown() override
    {
        delete m_pManager;
        AppFixture::TearDown();
        EXPECT_EQ(m_nLiveBefore, TestPuzzle::liveCount());
        events().clear();
    }

    TestPuzzle* start(char const* psType, char const* psName, std::vector<std::string> const& vFiles = {})
    {
        return dynamic_cast<TestPuzzle*>(m_pManager->startMode(psType, psName, files(vFiles)));
    }

    static std::string failure(std::function<void()> const& fn)
    {
        try {
            fn();
        } catch (KEL::Exception& e) {
            return e.getMessage();
        }
        return "";
    }

    SuspendableModeManager* m_pManager = new SuspendableModeManager;
    int m_nLiveBefore = 0;
};

TEST_F(SuspendableModesTest, AModeStartedSuspendedAndStartedAgainIsTheSameObjectInitialisedOnce)
{
    enginetest::RecordingMode* pScene = new enginetest::RecordingMode("scene");
    m_pApp->pushMode(pScene);
    events().clear();
    // The type name is looked up without case; the files reach the factory.
    TestPuzzle* pPuzzle = start("TESTPUZZLE", "lock1", {"lock.txt", "extra.txt"});
    ASSERT_NE(nullptr, pPuzzle);
    EXPECT_EQ("lock1", pPuzzle->label());
    EXPECT_EQ((std::vector<std::string>{"lock.txt", "extra.txt"}), pPuzzle->m_vFiles);
    EXPECT_EQ(static_cast<GameMode*>(pPuzzle), m_pApp->getTopMode());
    pPuzzle->m_nState = 7;

    m_pManager->suspendMode(pPuzzle);
    EXPECT_EQ(GameMode::MS_SUSPENDED, pPuzzle->getState());
    EXPECT_EQ(pScene, m_pApp->getTopMode());
    EXPECT_EQ(pPuzzle, m_pManager->getSuspendedMode("lock1"));
    // Mode names are exact.
    EXPECT_EQ(nullptr, m_pManager->getSuspendedMode("LOCK1"));

    // Another type and other files under the same name still resume it.
    TestPuzzle* pAgain = dynamic_cast<TestPuzzle*>(m_pManager->startMode("nosuchtype", "lock1", files({"other"})));
    EXPECT_EQ(pPuzzle, pAgain);
    EXPECT_EQ(7, pAgain->m_nState);
    EXPECT_EQ(0, m_pManager->getSuspendedCount());
    EXPECT_EQ(static_cast<GameMode*>(pPuzzle), m_pApp->getTopMode());
    EXPECT_EQ((std::vector<std::string>{"scene.onCovered(?)", "lock1.onInit", "lock1.onActivated", "lock1.onSuspend",
                                        "scene.onActivated", "scene.onCovered(?)", "lock1.onActivated"}),
              events());

    // A new name is always a fresh object, even with one of the type filed.
    m_pManager->suspendMode(pPuzzle);
    TestPuzzle* pOther = start("testpuzzle", "lock2");
    EXPECT_NE(pPuzzle, pOther);
    EXPECT_EQ(1, m_pManager->getSuspendedCount());
    // Ended for good, the mode is the application's to delete.
    pOther->end();
    runFrame();
}

TEST_F(SuspendableModesTest, AnUnknownTypeUnderANameNotSuspendedIsAnAssertion)
{
    EXPECT_EQ("Assertion failed : pMode", failure([&] { start("NoSuchPuzzle", "x"); }));
    EXPECT_EQ(nullptr, m_pApp->getTopMode());
    EXPECT_EQ(nullptr, m_pManager->createMode("NoSuchPuzzle", "x", files({})));
}

TEST_F(SuspendableModesTest, RegisteringANameTwiceIsFatalWhateverItsCase)
{
    // The first registration may already have happened in this program.
    try {
        SuspendableModeManager::registerFactory("GridRotate", &suspendtest::makeTestPuzzle);
    } catch (KEL::Exception&) {
    }
    EXPECT_EQ("Factory for 'gridrotate' already registered",
              failure([] { SuspendableModeManager::registerFactory("GridRotate", &suspendtest::makeTestPuzzle); }));
    EXPECT_EQ("Factory for 'testpuzzle' already registered",
              failure([] { SuspendableModeManager::registerFactory("testPuzzle", &suspendtest::makeTestPuzzle); }));
}

TEST_F(SuspendableModesTest, SuspendingAModeThatIsNotOnTopIsRefusedBeforeAnythingIsFiled)
{
    TestPuzzle* pPuzzle = start("TestPuzzle", "memory");
    m_pApp->pushMode(new enginetest::RecordingMode("menu"));
    events().clear();
    EXPECT_EQ("SuspendableModeManager::suspendMode : mode 'memory' is not the top mode",
              failure([&] { m_pManager->suspendMode(pPuzzle); }));
    EXPECT_EQ(0, m_pManager->getSuspendedCount());
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(GameMode::MS_ON_STACK, pPuzzle->getState());
}

TEST_F(SuspendableModesTest, TheManagerDeletesAModeOverwrittenUnderItsNameAndTheModesLeftFiled)
{
    TestPuzzle* pFirst = start("TestPuzzle", "jigsaw");
    m_pManager->suspendMode(pFirst);
    // A second mode made under the same name by a subclass's own creation.
    TestPuzzle* pSecond = dynamic_cast<TestPuzzle*>(m_pManager->createMode("TestPuzzle", "jigsaw", files({})));
    m_pApp->pushMode(pSecond);
    events().clear();
    m_pManager->suspendMode(pSecond);
    EXPECT_EQ((std::vector<std::string>{"jigsaw.deleted", "jigsaw.onSuspend"}), events());
    EXPECT_EQ(pSecond, m_pManager->getSuspendedMode("jigsaw"));

    m_pManager->suspendMode(start("TestPuzzle", "tv"));
    EXPECT_EQ(2, m_pManager->getSuspendedCount());
    events().clear();
    delete m_pManager;
    m_pManager = nullptr;
    EXPECT_EQ(2u, events().size());
    // The fixture checks that no test puzzle is left alive.
}

} // namespace
