// VideoCutsceneMode: one or more movies played in a row, full screen over
// black, between the steps of a case. Each movie is a VideoSprite; a
// 600-pixel-wide movie is centred on the screen and black bands cover the
// rest. Escape or Space skips the current movie (when it allows that), a
// left click jumps 3 seconds ahead, and the skip button leaves all the
// movies. While the mode exists the application runs at 30 frames a
// second; the earlier rate comes back when the mode is destroyed. The
// modes below are neither drawn, updated nor given input; the movie
// pauses while the application or the mode is not active.
//
// A movie that cannot be opened (or whose name could leave the data
// folders) is logged and counts as finished at once: the next one plays.
#ifndef GAME_VIDEOCUTSCENEMODE_H
#define GAME_VIDEOCUTSCENEMODE_H

#include "engine/app/gamemode.h"
#include "engine/gfx/videosprite.h"
#include "engine/ui/button.h"

// One queued movie.
struct VideoNode {
    KEL::String m_sFile;
    int32_t m_nX;
    int32_t m_nY;
    float m_fScale;
    bool m_bSkippable;
};

class VideoCutsceneMode : public GameMode {
public:
    enum { CB_SKIP_BUTTON = 0, CB_QUIT_TO_MAIN_MENU = 50003 };

    // Queues the first movie, saves the frame rate and sets 30.
    VideoCutsceneMode(char const* psFile, int nX, int nY, float fScale, bool bSkippable);
    // Restores the saved frame rate.
    virtual ~VideoCutsceneMode();

    // Another movie, played after those queued before.
    void addVideo(char const* psFile, int nX, int nY, float fScale, bool bSkippable);

    // The skip button (disabled until the first movie advances) and the
    // cursor.
    virtual void onInit();
    // Id 0 (the skip button) and 50003 (quit from the in-game menu) end
    // the mode; 50003 also marks the current player's way back to the main
    // menu.
    virtual void onCallback(int nId, void* pData);
    // Drops the movie and the queue; shows the cursor.
    virtual void onEnd();
    virtual void onActivated();
    virtual void onCovered(GameMode* pMode);
    // Advances the movie; between movies starts the next, after the last
    // ends the mode.
    virtual void onUpdate(float fSeconds);
    // Escape or Space skips a skippable movie; every release is consumed.
    virtual bool onKeyUp(int nKey, int nModifiers);
    // The left button jumps 3 seconds ahead; every release is consumed.
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);
    virtual void onActivate();
    virtual void onDeactivate();

    void playNext();
    void skipVideo();
    // Plays while both the application and the mode are active.
    void updatePlayState();

    KEL::SmartPtr<VideoSprite> getVideo() const { return m_pVideo; }
    KEL::SmartPtr<Button> getSkipButton() const { return m_pSkipButton; }
    int getQueuedCount() const { return m_lVideos.getLength(); }
    bool isSkippable() const { return m_bSkippable; }
    int getSavedFrameRate() const { return m_nSavedFrameRate; }

private:
    void addBand(int nX, int nY, int nWidth, int nHeight);

    bool m_bAppActive;
    bool m_bModeActive;
    KEL::SmartPtr<VideoSprite> m_pVideo;
    bool m_bSkippable;
    int32_t m_nSavedFrameRate;
    KEL::SmartPtr<Button> m_pSkipButton;
    KEL::List<VideoNode*> m_lVideos; // owned
};

#endif // GAME_VIDEOCUTSCENEMODE_H
