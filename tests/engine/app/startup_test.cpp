// Start-up failures that stop the program before anything is drawn: no
// platform, and a platform without a video driver.
#include "engine/testutil/engine_test_util.h"

#include "kel/error.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// Takes away first the platform and then only its video driver, and checks how far initPlatform()
// gets by the exception it raises and the lines it leaves in the log.
class StartupTest : public AppFixture {};

TEST_F(StartupTest, WithoutAPlatformNothingStarts)
{
    // The application lets go of the platform before it is deleted, so it keeps no pointer to a
    // dead object.
    m_pApp->setPlatform(nullptr);
    delete m_pPlatform;
    m_pPlatform = nullptr;
    try {
        m_pApp->initPlatform(800, 600, GameApp::IPF_FROM_CONFIG, KEL::SmartPtr<Image>());
        ADD_FAILURE() << "no exception";
    } catch (KEL::FatalErrorException& e) {
        EXPECT_STREQ("No platform specified", e.getMessage());
    }
    EXPECT_EQ(std::string::npos, logText().find("G: Init platform")) << logText();
}

TEST_F(StartupTest, APlatformWithoutAVideoDriverStopsAfterStartingThePlatform)
{
    // The platform and the fixture each hold a pointer to the driver, so both are cleared.
    delete m_pPlatform->m_pVideo;
    m_pPlatform->m_pVideo = nullptr;
    m_pVideo = nullptr;
    try {
        m_pApp->initPlatform(800, 600, 0, KEL::SmartPtr<Image>());
        ADD_FAILURE() << "no exception";
    } catch (KEL::FatalErrorException& e) {
        EXPECT_STREQ("No video driver specified", e.getMessage());
    }
    std::string sLog = logText();
    EXPECT_NE(std::string::npos, sLog.find("G: Init platform : fake platform\n")) << sLog;
    EXPECT_EQ(std::string::npos, sLog.find("G: Init video")) << sLog;
}

} // namespace
