// TAVGameOptionsDialog: the game's options popup, opened by the main menu's
// options button and by the options button of every in-game menu. On its
// fixed artwork "popup_game_options" (every caption is part of the
// picture) it places radio buttons for full screen or windowed (ids 3, 4),
// relaxed or timed play (5, 6) and the themed cursor on or off (9, 10),
// the sound-effect (7) and music (8) volume sliders and OK (1).
//
// Every change takes effect at once. The sound slider plays the test sound
// "button_click" while it changes or is held, and once more, from the
// start, when it is let go. OK closes the popup; closing stores the
// volumes and the full-screen state in the configuration table and saves
// the profiles (which writes the configuration file), so a crash after OK
// loses nothing. Keys do nothing.
//
// A plain mode, not a dialog: no dimming; the modes below are drawn, but
// neither updated nor given input. It needs a current player (g_pProfile)
// while it is open, and never calls back to its opener.
#ifndef GAME_MENUS_TAVGAMEOPTIONS_H
#define GAME_MENUS_TAVGAMEOPTIONS_H

#include "engine/app/gamemode.h"
#include "engine/ui/custombutton.h"
#include "engine/ui/radiobutton.h"
#include "engine/sound/audiodriver.h"
#include "engine/ui/slider.h"


class TAVGameOptionsDialog : public GameMode {
public:
    enum {
        ID_OK = 1,
        ID_FULLSCREEN = 3,
        ID_WINDOWED = 4,
        ID_RELAXED = 5,
        ID_TIMED = 6,
        ID_SOUND = 7,
        ID_MUSIC = 8,
        ID_CURSOR_ON = 9,
        ID_CURSOR_OFF = 10
    };
    // Where the sliders stand: the music slider at y 179, the sound slider
    // at y 225, both at an x that depends on the language's captions.
    enum { MUSIC_Y = 179, SOUND_Y = 225 };
    static int getSliderX(char const* psLanguage);

    TAVGameOptionsDialog();
    virtual ~TAVGameOptionsDialog();

    virtual void onCallback(int nId, void* pData);
    virtual void onInit();
    // Stores the settings and saves; the sprites go with the dialog.
    virtual void onEnd();
    virtual void onUpdate(float fSeconds);
    // Restarts a playing test sound; always consumed.
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);

    KEL::SmartPtr<HSlider> getMusicSlider() const { return m_pMusicSlider; }
    KEL::SmartPtr<HSlider> getSoundSlider() const { return m_pSoundSlider; }
    KEL::SmartPtr<CustomButton> getOkButton() const { return m_pOkButton; }
    // The radio button of the id (3 to 6, 9, 10), else null.
    RadioButtonPtr getRadio(int nId) const;
    KEL::SmartPtr<Sample> getTestSound() const { return m_pTestSound; }

private:
    bool isTestSoundPlaying();
    void playTestSound();
    void restartTestSound();
    void selectScreenMode();
    void selectPlayMode();
    KEL::SmartPtr<HSlider> addSlider(int nId, int nValue, int nX, int nY);

    RadioGroup m_rgScreenMode;
    RadioGroup m_rgPlayMode;
    RadioGroup m_rgCursor;
    KEL::SmartPtr<HSlider> m_pMusicSlider;
    KEL::SmartPtr<HSlider> m_pSoundSlider;
    KEL::SmartPtr<Sample> m_pTestSound;
    bool m_bSoundSliderDragged;
    KEL::SmartPtr<CustomButton> m_pOkButton;
    int m_nTestChannel; // the channel the test sound plays on, -1 none
};

// Whether the mode is a pause that a map or journal stays open under: the
// quit question, the in-game menu or the options dialog. The mode below
// such a pause keeps its state when it loses the focus to it.
bool isPauseOverlay(GameMode* pMode);

#endif // GAME_MENUS_TAVGAMEOPTIONS_H
