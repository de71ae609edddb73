// Real key and mouse events, sent to the X server, travel from SDL's event
// pump through the application's global handlers and down the mode stack.
#include "engine/testutil/sdl_test_util.h"

#include "engine/app/gamemode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace sdltest;

namespace {

// A mode that records the input reaching it, under its name, into the
// application's event list.
class NamedMode : public GameMode {
public:
    NamedMode(std::vector<std::string>& events, std::string const& sName) : m_events(events), m_sName(sName) {}

    bool onKeyDown(int nKey, int) override
    {
        m_events.push_back(m_sName + " key " + std::to_string(nKey));
        return false;
    }
    bool onMouseButtonDown(int nButton, int nX, int nY) override
    {
        m_events.push_back(m_sName + " down " + std::to_string(nButton) + " " + std::to_string(nX) + "," +
                           std::to_string(nY));
        return false;
    }

private:
    std::vector<std::string>& m_events;
    std::string m_sName;
};

class RoutingTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(openWindow());
        m_pLower = new NamedMode(m_pApp->m_events, "lower");
        m_pUpper = new NamedMode(m_pApp->m_events, "upper");
        m_pApp->pushMode(m_pLower);
        m_pApp->pushMode(m_pUpper);
        m_pInput->moveInWindow(200, 150);
        pumpFor([this] { pump(); }, 50);
        takeEvents();
    }

    // The input, a wait for the server to deliver it, one frame's pump.
    std::vector<std::string> oneFrame(std::function<void()> const& input)
    {
        input();
        SDL_Delay(100);
        pump();
        std::vector<std::string> events;
        for (std::string const& sEvent : takeEvents())
            if (sEvent.find("key down") == 0 || sEvent.find("down ") == 0 ||
                sEvent.find(" key ") != std::string::npos || sEvent.find(" down ") != std::string::npos)
                events.push_back(sEvent);
        return events;
    }

    NamedMode* m_pLower = nullptr;
    NamedMode* m_pUpper = nullptr;
};

TEST_F(RoutingTest, GlobalHandlersFirstThenTheModesFromTheTop)
{
    EXPECT_EQ((std::vector<std::string>{"key down 97 0", "upper key 97"}),
              oneFrame([this] { m_pInput->tap(XK_a); }));
    EXPECT_EQ((std::vector<std::string>{"down 1 200,150", "upper down 1 200,150"}),
              oneFrame([this] { m_pInput->click(1); }));

    // Flag 16 lets what the top mode leaves pass to the mode below.
    m_pUpper->setFlags(m_pUpper->getFlags() | GameMode::MF_INPUT_BELOW);
    EXPECT_EQ((std::vector<std::string>{"key down 98 0", "upper key 98", "lower key 98"}),
              oneFrame([this] { m_pInput->tap(XK_b); }));

    // A global handler that consumes a key keeps it from every mode.
    m_pRecorder->m_consumedKeys.push_back('c');
    EXPECT_EQ((std::vector<std::string>{"key down 99 0"}), oneFrame([this] { m_pInput->tap(XK_c); }));
}

TEST_F(RoutingTest, EndedTopModeNoLongerReceivesInput)
{
    m_pUpper->endMode();
    EXPECT_EQ((std::vector<std::string>{"down 1 200,150", "lower down 1 200,150"}),
              oneFrame([this] { m_pInput->click(1); }));
}

} // namespace
