/*
 * Shows the time left in the current case and counts it down directly in g_pProfile->m_fClock; the
 * object itself adds the sprites, the flip timer and the running flag. The constructor builds the
 * sprites and calls update(0) to set them without a flip. Each update first follows the timed
 * flag, then takes off the elapsed time and sets hands and digits from the whole seconds before
 * and after. g_pProfile must be set whenever update runs.
 */
#include "game/play/clockmanager.h"

#include "engine/app/gameapp.h"
#include "engine/app/gamemode.h"
#include "engine/gfx/image.h"
#include "game/app/profile.h"
#include "kel/callstack.h"
#include "kel/error.h"

float const ClockManager::FLIP_TIME = 0.2f;

namespace {

int const DIGIT_X[4] = {42, 55, 73, 86};
int const DIGIT_Y = 76;
int const HANDS_X = 69;
int const HANDS_Y = 49;
// The most the four digits show: 99:59.
float const MAX_SHOWN = 99 * 60 + 59;

// The whole seconds shown for a time left of 0 or more.
int shownSeconds(float fClock)
{
    // Only the display is limited: 6000 seconds show as 99:59 while the profile keeps 6000. The
    // limit also keeps a huge time within the range of int.
    return (int)(fClock < MAX_SHOWN ? fClock : MAX_SHOWN);
}

} // namespace

ClockManager::ClockManager(GameMode* pMode, bool bRunning) : m_fFlipTime(0.0f), m_bRunning(bRunning)
{
    KEL_FUNC();
    KEL_ASSERT(g_pProfile);
    GameApp* pApp = GameApp::getInstance();

    pApp->getImage("minute_hand")->setInsPoint(8, 27);
    m_pMinuteHand = pMode->addSprite(SpritePtr(new Sprite("minute_hand", HANDS_X, HANDS_Y, 20002)));
    pApp->getImage("hour_hand")->setInsPoint(4, 14);
    m_pHourHand = pMode->addSprite(SpritePtr(new Sprite("hour_hand", HANDS_X, HANDS_Y, 20003)));
    for (int i = 0; i < 4; ++i) {
        m_pDigits[i] = pMode->addSprite(SpritePtr(new Sprite("digit_0", DIGIT_X[i], DIGIT_Y, 20001)));
        KEL::String sFrame = KEL::String::format("ui_digit_location%d", i + 1);
        pMode->addSprite(SpritePtr(new Sprite(sFrame, 0, 0, 20000)));
    }
    // Cases count from 0 and pictures from 1, so case 0 uses "ui_relaxed_overlay_c01".
    KEL::String sOverlay = KEL::String::format("ui_relaxed_overlay_c%02d", g_pProfile->m_nCurrentCase + 1);
    m_pOverlay = pMode->addSprite(SpritePtr(new Sprite(sOverlay, 0, 0, 20003)));

    // refreshMode sets the flag only when the overlay has to change, so it is set here for an
    // overlay that already fits.
    m_bRunning = g_pProfile->m_bTimed;
    update(0.0f);
}

ClockManager::~ClockManager()
{
}

void ClockManager::refreshMode()
{
    bool bTimed = g_pProfile->m_bTimed;
    // The overlay's visibility records which mode was last applied, so nothing happens until the
    // profile's flag changes.
    if (bTimed && m_pOverlay->isVisible()) {
        m_pOverlay->setVisible(false);
        m_bRunning = true;
    } else if (!bTimed && !m_pOverlay->isVisible()) {
        m_pOverlay->setVisible(true);
        m_bRunning = false;
    }
}

void ClockManager::update(float fSeconds)
{
    KEL_FUNC();
    refreshMode();
    float& fClock = g_pProfile->m_fClock;
    // (Not a number, from a damaged save, counts as run out.)
    if (!(fClock >= 0.0f))
        fClock = 0.0f;
    int nOldTotal = shownSeconds(fClock);
    int nOldMinutes = nOldTotal / 60;
    int nOldSeconds = nOldTotal % 60;
    if (m_bRunning)
        fClock -= fSeconds;

    if (fClock >= 0.0f) {
        int nTotal = shownSeconds(fClock);
        int nMinutes = nTotal / 60;
        int nSeconds = nTotal % 60;
        // One step is 6 degrees: 5 minutes turn this hand to -36, one step further than the
        // minutes alone, and 15 seconds turn the other to -90.
        m_pHourHand->setAngle((float)((-1 - nMinutes) * 360 / 60));
        m_pMinuteHand->setAngle((float)(-nSeconds * 360 / 60));
        for (int i = 0; i < 2; ++i) {
            if (fSeconds > 0.0f) {
                m_fFlipTime -= fSeconds;
                // A flip begun by the tens pair also holds back the units pair in the same update,
                // unless the update is longer than the flip. Digits held back take the current
                // value later.
                if (m_fFlipTime >= 0.0f)
                    continue;
            }
            setDigit(i, nMinutes, nOldMinutes, fSeconds);
            setDigit(i + 2, nSeconds, nOldSeconds, fSeconds);
        }
    } else {
        // The time just ran out. The negative rest stays in the profile until the next update sets
        // it to 0.
        for (int i = 0; i < 4; ++i)
            m_pDigits[i]->setImage("digit_0");
        m_pHourHand->setAngle(0.0f);
        m_pMinuteHand->setAngle(0.0f);
    }
}

void ClockManager::setDigit(int nIndex, int nNew, int nOld, float fSeconds)
{
    bool bTens = nIndex == 0 || nIndex == 2;
    // From 47 to 46 the tens show "digit_4" and the units "digit_6a".
    int nNewDigit = bTens ? nNew / 10 : nNew % 10;
    int nOldDigit = bTens ? nOld / 10 : nOld % 10;
    char const* psSuffix = "";
    if (nNewDigit != nOldDigit && fSeconds > 0.0f) {
        psSuffix = "a";
        m_fFlipTime = FLIP_TIME;
    }
    m_pDigits[nIndex]->setImage(KEL::String::format("digit_%d%s", nNewDigit, psSuffix));
}
