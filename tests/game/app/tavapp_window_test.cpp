// The game's application in this process, on the sample content in a real
// window: a quit request ends the frame loop with exit code 1 without a
// question, before and after the splash has ended, and a failed change of
// video mode shows its message only in full screen.
#include "engine/testutil/sdl_test_util.h"
#include "kel/testutil/table_rows.h"

#include "engine/app/dialogmode.h"
#include "game/app/tavapp.h"
#include "game/story/tavpopups.h"
#include "ho/front/splashscreen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Runs a step in every update of the application.
class Step : public IUpdateTarget {
public:
    std::function<void()> m_fn;
    void onUpdate(float) override
    {
        if (m_fn)
            m_fn();
    }
};

class TavAppWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        char acFolder[] = "/tmp/tavapp_test_XXXXXX";
        ASSERT_TRUE(mkdtemp(acFolder));
        m_sFolder = acFolder;
        ASSERT_TRUE(getcwd(m_acOldCwd, sizeof m_acOldCwd));
        ASSERT_EQ(0, chdir(TAV_BINARY_DIR "/gamedata"));
        GameApp::openLog((m_sFolder + "/tav.log").c_str());
        GameApp::setConfigFilePath((m_sFolder + "/tav.dat").c_str());
    }
    void TearDown() override
    {
        delete m_pApp;
        m_pApp = nullptr;
        GameApp::closeLog();
        if (chdir(m_acOldCwd) != 0) {
        }
        std::string sCommand = "rm -rf '" + m_sFolder + "'";
        if (system(sCommand.c_str()) != 0) {
        }
    }

    // The configuration the next start reads.
    void configure(bool bFullscreen)
    {
        GameApp writer;
        writer.clearConfig();
        writer.setConfig("Fullscreen", bFullscreen ? "TRUE" : "FALSE");
        writer.writeConfigFile((m_sFolder + "/tav.dat").c_str());
    }

    std::string m_sFolder;
    char m_acOldCwd[4096];
    TAVApp* m_pApp = nullptr;
};

TEST_F(TavAppWindow, AQuitRequestEndsTheLoopWithOneBeforeAndAfterTheSplash)
{
    for (bool bAfterSplash : {false, true}) {
        configure(false);
        m_pApp = new TAVApp;
        Step step;
        int nFrames = 0;
        step.m_fn = [&] {
            ++nFrames;
            GameMode* pTop = m_pApp->getTopMode();
            if (bAfterSplash && dynamic_cast<SplashScreen*>(pTop)) {
                // Every logo skipped, one a frame, until the splash ends.
                static_cast<SplashScreen*>(pTop)->skipLogo();
                return;
            }
            EXPECT_EQ(bAfterSplash, m_pApp->isQuitConfirmationEnabled());
            m_pApp->requestQuit();
        };
        m_pApp->addUpdateTarget(&step);
        EXPECT_EQ(1, m_pApp->run());
        EXPECT_GE(nFrames, bAfterSplash ? 3 : 1);
        m_pApp->removeUpdateTarget(&step);
        delete m_pApp;
        m_pApp = nullptr;
    }
}

TEST_F(TavAppWindow, AFailedVideoModeChangeShowsItsMessageOnlyInFullScreen)
{
    testrows::eachRow({false, true}, [&](bool bFullscreen) {
        // The app a failed row left ends before this row starts its own.
        delete m_pApp;
        m_pApp = nullptr;
        configure(bFullscreen);
        m_pApp = new TAVApp;
        m_pApp->init();
        ASSERT_EQ(bFullscreen, m_pApp->isFullscreen());
        GameMode* pTop = m_pApp->getTopMode();
        m_pApp->onVideoModeChangeError();
        if (!bFullscreen) {
            EXPECT_EQ(pTop, m_pApp->getTopMode());
        } else {
            TAVGenericDialog* pMessage = dynamic_cast<TAVGenericDialog*>(m_pApp->getTopMode());
            ASSERT_TRUE(pMessage);
            // The popup is built at its push: its text is the localised one.
            EXPECT_EQ(std::string(m_pApp->getString("GOD_CantToggle")), std::string(pMessage->getText()->getText()));
            EXPECT_NE("GOD_CantToggle", std::string(pMessage->getText()->getText()));
            // One popup per failure.
            m_pApp->onVideoModeChangeError();
            EXPECT_NE(pMessage, m_pApp->getTopMode());
        }
        delete m_pApp;
        m_pApp = nullptr;
    });
}

} // namespace
