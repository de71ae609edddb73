// CutsceneMode: a scripted story scene over the play mode. A background,
// characters shown as portrait pictures that are added, faded, slid and
// given other emotions, and lines of speech shown one at a time in a
// dialogue box under the speaker's name, each optionally voiced by a sound
// sample named like its text key. Every Speak line pauses the script until
// the player clicks or the line's time has run out; at the end of the
// script (or on the skip button) the cutscene closes, with a fade when the
// script asked for one, and fires its callback. The menu button opens the
// in-game menu on behalf of the mode that started the cutscene.
//
// The play area lies right of the play mode's left panel: backgrounds are
// centred on (470, 300) and characters clipped to (140, 0)-(800, 600).
//
// Script commands (case-blind; every other line goes to ScriptReader):
//   Background <image>                 a new background sprite
//   Speak <x> | <name> | <text key>    a line of speech; pauses the script
//   FadeStart, FadeEnd                 fade the scene in at the start / out at the end
//   FadeTransitions <bool>             cross-fade emotion changes
//   AutoFlip <bool>                    characters right of the middle face left
//   AddCharacter <name> <x> [<layer> [<y>]]
//   ShowCharacter <name> <seconds>, HideCharacter <name> <seconds>
//   SlideCharacter <name> <x> <seconds>
//   ChangeEmotion <name> <emotion>
// A character's picture is "<name>_<emotion>", with numbered variants
// "<name>_<emotion>_2", "..._2_3" and so on picked at random, and
// "<name>_<emotion>_flip" (with its variants) for facing left; without
// one the normal picture is mirrored.
#ifndef GAME_CUTSCENEMODE_H
#define GAME_CUTSCENEMODE_H

#include "engine/app/gamemode.h"
#include "engine/gfx/scriptreader.h"
#include "engine/core/timer.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "kel/hash_impl.h"

// One character of the cast.
class CSCharacter {
public:
    CSCharacter(char const* psName, char const* psEmotion);
    ~CSCharacter();

    KEL::String m_sName;
    KEL::String m_sEmotion;
    SpritePtr m_pSprite;
};

class CutsceneMode : public GameMode, public CallbackTrigger, public ScriptReader {
public:
    enum {
        CB_FADE_IN_DONE = 0,
        CB_FADE_OUT_DONE = 1,
        CB_MENU = 2,
        CB_SKIP = 3
    };

    // Adds flag 4: the play mode's left panel stays on screen.
    CutsceneMode(GameMode* pParent, char const* psScript);
    // Deletes every character of the cast.
    virtual ~CutsceneMode();

    // The dialogue elements and buttons, then the script up to its first
    // Speak; the opening fade when the script gave FadeStart.
    virtual void onInit();
    virtual void onCallback(int nId, void* pData);
    // Stops the voice.
    virtual void onEnd();
    // Resumes, respectively pauses, the voice.
    virtual void onActivated();
    virtual void onCovered(GameMode* pMode);
    // A left click goes on to the next line. Every release is consumed.
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);
    // Starts a pending voice, or waits for the voice and the line's time,
    // then goes on with the script.
    virtual void onUpdate(float fSeconds);
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);
    virtual void onScriptFinished();

    // A copy of a random variant of "<name>_<emotion>".
    virtual ImagePtr getCharacterImage(char const* psName, char const* psEmotion);
    // The same of "<name>_<emotion>_flip"; null when there is none.
    virtual ImagePtr getFlippedCharacterImage(char const* psName, char const* psEmotion);
    // The character's picture facing the way its place relative to the
    // reference x asks for.
    virtual void applyCharacterImage(CSCharacter* pCharacter, int& nReferenceX);

    // "<x> | <name> | <text key>": shows the line and starts its timing.
    void speak(char const* psSpec);
    // Fades the scene out (true) or in (false).
    void fadeScene(bool bOut);

    // ---- State, for the application's tests and tools
    SpritePtr getBackground() const { return m_pBackground; }
    KEL::SmartPtr<Label> getTextLabel() const { return m_pText; }
    KEL::SmartPtr<Label> getNameLabel() const { return m_pName; }
    SpritePtr getNamePlate() const { return m_pNamePlate; }
    SpritePtr getDialogueBox() const { return m_pDialogueBox; }
    KEL::SmartPtr<Button> getSkipButton() const { return m_pSkipButton; }
    KEL::SmartPtr<Button> getMenuButton() const { return m_pMenuButton; }
    CSCharacter* getCharacter(char const* psName) const;
    int getCharacterCount() const;
    int getVoiceChannel() const { return m_nVoiceChannel; }
    bool isWaitingForLine() const { return m_bWaitingForLine; }
    bool isEnding() const { return m_bEnding; }
    bool isFadingIn() const { return m_bFadeIn; }
    float getHoldTime() const { return m_fHoldTime; }
    KEL::String getScript() const { return m_sScript; }

private:
    // The variants of a base name: the base (tested when bTestBase), then
    // each candidate with "_<k>" appended for k = 2, 3, ... while it exists.
    KEL::List<KEL::String> variantsOf(KEL::String const& sBase, bool bTestBase);
    // Ends the mode and fires the callback.
    void finish();
    // A fade that no background sprite can report: a timer of the fade's
    // length sends the id instead.
    void startFadeTimer(int nId);

    KEL::String m_sScript;
    SpritePtr m_pBackground;
    KEL::SmartPtr<Timer> m_pHoldTimer;
    int32_t m_nVoiceChannel;
    bool m_bFirstEmotionChange;
    GameMode* m_pParent; // not owned
    KEL::SmartPtr<Button> m_pSkipButton;
    KEL::SmartPtr<Button> m_pMenuButton;
    bool m_bClickAdvances;
    SpritePtr m_pDialogueBox;
    KEL::SmartPtr<Label> m_pText;
    SpritePtr m_pNamePlate;
    KEL::SmartPtr<Label> m_pName;
    bool m_bFadeIn;
    bool m_bFadeOut;
    bool m_bEnding;
    KEL::String m_sPendingVoice;
    bool m_bWaitingForLine;
    bool m_bAutoFlip;
    bool m_bFadeTransitions;
    float m_fHoldTime;
    KEL::Hash<KEL::String, CSCharacter*> m_hCharacters;

    // The build is running: an end asked for meanwhile waits for the first
    // update, so that the push is over before the mode leaves the stack.
    bool m_bBuilding;
    bool m_bEndPending;
    bool m_bFinished;
    KEL::SmartPtr<Timer> m_pFadeTimer;
    int32_t m_nFadeTimerId;
};

#endif // GAME_CUTSCENEMODE_H
