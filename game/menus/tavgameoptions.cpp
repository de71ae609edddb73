/*
 * Applies each change of screen mode, play mode, cursor and volume as soon as it is made, so OK
 * has nothing left to apply and only ends the dialog. The controls report to onCallback, which
 * passes the choice to the application or the profile and then sets the radio group from the state
 * that resulted. onUpdate repeats this for the screen and play modes and follows the sound slider,
 * whose test sound is tracked by one remembered channel. onEnd stores the settings.
 */
#include "game/menus/tavgameoptions.h"

#include "engine/app/gameapp.h"
#include "engine/gfx/image.h"
#include "engine/sound/audiodriver.h"
#include "game/app/profile.h"
#include "game/story/tavingamemenu.h"
#include "kel/callstack.h"

#include <string.h>

namespace {

// The insertion point in the middle of the picture.
int const ALIGN_CENTRE = 36;

// The radio buttons: id, position, group (0 screen, 1 play, 2 cursor).
struct RadioPlace {
    int nId;
    int nX;
    int nY;
    int nGroup;
};
// onInit pairs this table with its abChecked array by index, so the two must keep the same order
// and length.
RadioPlace const RADIOS[] = {
    {TAVGameOptionsDialog::ID_FULLSCREEN, 225, 289, 0}, {TAVGameOptionsDialog::ID_WINDOWED, 406, 289, 0},
    {TAVGameOptionsDialog::ID_RELAXED, 225, 357, 1},    {TAVGameOptionsDialog::ID_TIMED, 406, 357, 1},
    {TAVGameOptionsDialog::ID_CURSOR_ON, 406, 425, 2},  {TAVGameOptionsDialog::ID_CURSOR_OFF, 485, 425, 2},
};

} // namespace

// Gives the left edge shared by both sliders. A null language is caught before strcmp, which must
// not get one, and falls through to 390 like any language not named here.
int TAVGameOptionsDialog::getSliderX(char const* psLanguage)
{
    if (psLanguage && strcmp(psLanguage, "fr") == 0)
        return 418;
    if (psLanguage && strcmp(psLanguage, "de") == 0)
        return 408;
    return 390;
}

// Channel -1 means that no test sound has been started; only numbers from 0 up are passed to the
// driver.
TAVGameOptionsDialog::TAVGameOptionsDialog() : m_bSoundSliderDragged(false), m_nTestChannel(-1)
{
    KEL_FUNC();
    addFlags(MF_ACTIVE | MF_DRAW_BELOW);
    m_pTestSound = getApp()->getSample("button_click");
}

TAVGameOptionsDialog::~TAVGameOptionsDialog()
{
}

// Looks through the three groups in turn. An id that is no radio button's, or a call before onInit
// has filled the groups, gives an empty pointer.
RadioButtonPtr TAVGameOptionsDialog::getRadio(int nId) const
{
    RadioGroup const* apGroups[3] = {&m_rgScreenMode, &m_rgPlayMode, &m_rgCursor};
    for (RadioGroup const* pGroup : apGroups)
        for (int i = 0; i < pGroup->getLength(); ++i)
            if (pGroup->getAt(i)->getId() == nId)
                return pGroup->getAt(i);
    return RadioButtonPtr();
}

KEL::SmartPtr<HSlider> TAVGameOptionsDialog::addSlider(int nId, int nValue, int nX, int nY)
{
    GameApp* pApp = getApp();
    // The slider runs from 0 to 255, and its value goes to the volume setters unscaled.
    KEL::SmartPtr<HSlider> pSlider(new HSlider(pApp->getImage("slider_empty_bar"), pApp->getImage("slider_full_bar"),
                                               pApp->getImage("slider_handle"), nId, 0, 255, nValue));
    pSlider->setThumbRange(8, 121);
    addInputSprite(pSlider);
    pSlider->setZOrder(1);
    pSlider->setPosition(nX, nY);
    return pSlider;
}

void TAVGameOptionsDialog::onInit()
{
    KEL_FUNC();
    GameApp* pApp = getApp();
    int nX = getSliderX(pApp->getLanguage());

    ImagePtr pBack = pApp->getImage("popup_game_options");
    pBack->setInsPoint(ALIGN_CENTRE);
    addSprite(SpritePtr(new Sprite(pBack, 400, 300, 0)));

    m_pOkButton = KEL::SmartPtr<CustomButton>(
        new CustomButton(ID_OK, "btn_ok_normal", "btn_ok_pressed", "btn_ok_highlight", "btn_ok_normal"));
    addInputSprite(m_pOkButton);
    m_pOkButton->setZOrder(1);
    m_pOkButton->setPosition(343, 457);

    // Without a profile the play mode shows as relaxed.
    bool bTimed = g_pProfile && g_pProfile->m_bTimed;
    bool abChecked[] = {pApp->isFullscreen(),           !pApp->isFullscreen(), !bTimed, bTimed,
                        pApp->isCustomCursorEnabled(), !pApp->isCustomCursorEnabled()};
    RadioGroup* apGroups[3] = {&m_rgScreenMode, &m_rgPlayMode, &m_rgCursor};
    for (int i = 0; i < 6; ++i) {
        RadioButtonPtr pRadio(new RadioButton(this, pApp->getImage("btn_round_unselected"),
                                              pApp->getImage("btn_round_selected"), "", RADIOS[i].nId));
        pRadio->setZOrder(1);
        pRadio->setPosition(RADIOS[i].nX, RADIOS[i].nY);
        pRadio->setChecked(abChecked[i]);
        apGroups[RADIOS[i].nGroup]->addTail(pRadio);
    }

    m_pSoundSlider = addSlider(ID_SOUND, pApp->getSoundVolume(), nX, SOUND_Y);
    m_pMusicSlider = addSlider(ID_MUSIC, pApp->getMusicVolume(), nX, MUSIC_Y);
    // Shared by both thumbs, so both are drawn centred on their places.
    pApp->getImage("slider_handle")->setInsPoint(ALIGN_CENTRE);
    // The sliders were built before the handle's insertion point was changed, so their thumbs are
    // brought up to date here.
    m_pSoundSlider->updateThumb();
    m_pMusicSlider->updateThumb();
}

void TAVGameOptionsDialog::selectScreenMode()
{
    // Follows the application and not the button pressed, so if a switch did not take place, the
    // selection returns to the mode still in force.
    m_rgScreenMode.select(getApp()->isFullscreen() ? ID_FULLSCREEN : ID_WINDOWED);
}

void TAVGameOptionsDialog::selectPlayMode()
{
    m_rgPlayMode.select(g_pProfile && g_pProfile->m_bTimed ? ID_TIMED : ID_RELAXED);
}

bool TAVGameOptionsDialog::isTestSoundPlaying()
{
    IAudioDriver* pAudio = getApp()->getAudioDriver();
    return pAudio && m_nTestChannel >= 0 && pAudio->isChannelPlaying(m_nTestChannel);
}

void TAVGameOptionsDialog::playTestSound()
{
    // Without the sample there is nothing to hear.
    if (m_pTestSound && getApp()->getAudioDriver())
        m_nTestChannel = getApp()->playSample(m_pTestSound, false, -1);
}

// Plays the test sound from its beginning. The old channel is forgotten first, so if playTestSound
// then plays nothing, -1 is left and not the number of a stopped channel.
void TAVGameOptionsDialog::restartTestSound()
{
    IAudioDriver* pAudio = getApp()->getAudioDriver();
    if (pAudio && m_nTestChannel >= 0)
        pAudio->stopChannel(m_nTestChannel, 0.0f);
    m_nTestChannel = -1;
    playTestSound();
}

void TAVGameOptionsDialog::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    (void)pData;
    GameApp* pApp = getApp();
    switch (nId) {
    case ID_OK:
        endMode();
        break;
    case ID_FULLSCREEN:
    case ID_WINDOWED:
        pApp->setFullscreen(nId == ID_FULLSCREEN);
        selectScreenMode();
        break;
    case ID_RELAXED:
    case ID_TIMED:
        if (g_pProfile)
            g_pProfile->m_bTimed = nId == ID_TIMED;
        // Without a profile there is nowhere to keep the choice, and this puts the selection back
        // to relaxed.
        selectPlayMode();
        break;
    case ID_SOUND:
        pApp->setSoundVolume(m_pSoundSlider->getValue());
        // A test sound still running is left to play on, so a row of quick changes does not pile
        // up sounds.
        if (!isTestSoundPlaying())
            playTestSound();
        break;
    case ID_MUSIC:
        pApp->setMusicVolume(m_pMusicSlider->getValue());
        break;
    case ID_CURSOR_ON:
    case ID_CURSOR_OFF:
        pApp->setCustomCursor(nId == ID_CURSOR_ON);
        // What the driver took, which may not be what was asked for.
        m_rgCursor.select(pApp->isCustomCursorEnabled() ? ID_CURSOR_ON : ID_CURSOR_OFF);
        break;
    default:
        break;
    }
}

void TAVGameOptionsDialog::onUpdate(float fSeconds)
{
    (void)fSeconds;
    // Read again on every update, so a mode changed outside this dialog shows here too.
    selectScreenMode();
    selectPlayMode();
    // The sliders exist only after onInit; before that there is no drag to follow.
    if (!m_pSoundSlider)
        return;
    if (m_pSoundSlider->isDragging()) {
        // Remembers the drag beyond its end. The first update that finds the slider released and
        // the sound still playing clears the flag and restarts the sound, so this happens once for
        // a drag.
        m_bSoundSliderDragged = true;
        if (!isTestSoundPlaying())
            playTestSound();
    } else if (m_bSoundSliderDragged && isTestSoundPlaying()) {
        m_bSoundSliderDragged = false;
        restartTestSound();
    }
}

bool TAVGameOptionsDialog::onMouseButtonUp(int nButton, int nX, int nY)
{
    (void)nButton;
    (void)nX;
    (void)nY;
    // A release only restarts a test sound that is already playing; it does not start one by
    // itself.
    if (isTestSoundPlaying())
        restartTestSound();
    return true;
}

void TAVGameOptionsDialog::onEnd()
{
    KEL_FUNC();
    // The values are read back from the application, so what is stored is what is in force,
    // whatever the controls show. The play mode needs no entry, as onCallback has already put it
    // into the profile.
    GameApp* pApp = getApp();
    // Into the table before the save, so the file holds them at once.
    pApp->setConfig("SoundVolume", KEL::String::format("%d", pApp->getSoundVolume()));
    pApp->setConfig("MusicVolume", KEL::String::format("%d", pApp->getMusicVolume()));
    pApp->setConfig("Fullscreen", pApp->isFullscreen() ? "TRUE" : "FALSE");
    // Exactly one of the two saves is called; the configuration is saved directly only when there
    // is no g_pPM.
    if (g_pPM)
        g_pPM->save();
    else
        pApp->saveConfig();
}

// True for the three listed modes and for classes derived from them. A null pointer gives false,
// since dynamic_cast of null is null.
bool isPauseOverlay(GameMode* pMode)
{
    return dynamic_cast<TAVExitConfirmMode*>(pMode) || dynamic_cast<TAVInGameMenu*>(pMode) ||
           dynamic_cast<TAVGameOptionsDialog*>(pMode);
}
