// ClockManager: the case clock on a screen, a dial with two hands and four
// flip digits (minutes and seconds), and the overlay that covers it while
// the case is played relaxed. The time is the current profile's seconds
// left (TAVProfile::m_fClock): the clock counts them down, every update,
// only while the profile's timed flag is set, so a new clock on another
// screen carries on where the last one stopped.
//
// A digit that changes shows its flipping picture ("digit_7a") for 0.2 s
// of flip time, which falls by twice the elapsed time of an update (once
// for the tens pair of digits, once for the units pair); while it runs the
// digits stand. The sprites belong to the mode they were added to.
#ifndef GAME_PLAY_CLOCKMANAGER_H
#define GAME_PLAY_CLOCKMANAGER_H

#include "engine/gfx/sprite.h"
#include "kel/refcount.h"

class GameMode;

class ClockManager : public KEL::RefCountedObject {
public:
    // The seconds of a flip.
    static float const FLIP_TIME;

    // Builds the sprites in the mode and shows the time at once; the clock
    // runs when the current profile's case is timed, whatever bRunning
    // says. Needs a current profile.
    ClockManager(GameMode* pMode, bool bRunning);
    virtual ~ClockManager();

    // Counts the profile's seconds down by fSeconds (when running) and
    // shows them.
    void update(float fSeconds);
    // Follows the profile's timed flag: overlay hidden and running when
    // timed, shown and stopped when relaxed.
    void refreshMode();
    // One digit of a two-digit value: the tens for 0 and 2, the units for
    // 1 and 3; a change with fSeconds > 0 shows the flipping picture and
    // starts a flip.
    void setDigit(int nIndex, int nNew, int nOld, float fSeconds);

    bool isRunning() const { return m_bRunning; }
    float getFlipTime() const { return m_fFlipTime; }
    SpritePtr getMinuteHand() const { return m_pMinuteHand; }
    SpritePtr getHourHand() const { return m_pHourHand; }
    SpritePtr getDigit(int nIndex) const { return m_pDigits[nIndex]; }
    SpritePtr getOverlay() const { return m_pOverlay; }

private:
    ClockManager(ClockManager const&) = delete;
    ClockManager& operator=(ClockManager const&) = delete;

    SpritePtr m_pMinuteHand; // turned by the seconds
    SpritePtr m_pHourHand;   // turned by the minutes
    SpritePtr m_pDigits[4];  // tens and units of minutes, tens and units of seconds
    float m_fFlipTime;
    bool m_bRunning;
    SpritePtr m_pOverlay;
};

#endif // GAME_PLAY_CLOCKMANAGER_H
