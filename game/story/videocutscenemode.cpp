/*
 * Plays a queue of movies, driven by onUpdate: a call advances the current movie, starts the next
 * one or, with nothing left, ends the mode. A finished or skipped movie simply clears m_pVideo,
 * and a later update carries on from there. The frame rate follows the life of the object, from
 * constructor to destructor, while the movie and the queue are already dropped in onEnd. Two
 * flags, one for the application and one for the mode, decide together whether the movie runs or
 * pauses.
 */
#include "game/story/videocutscenemode.h"

#include "engine/gfx/color.h"
#include "engine/ui/custombutton.h"
#include "game/app/profile.h"
#include "game/story/resourcename.h"
#include "kel/callstack.h"

namespace {

int const MOVIE_FRAME_RATE = 30;
float const CLICK_JUMP_SECONDS = 3.0f;

} // namespace

VideoCutsceneMode::VideoCutsceneMode(char const* psFile, int nX, int nY, float fScale, bool bSkippable)
    : m_bAppActive(true), m_bModeActive(true), m_bSkippable(bSkippable), m_nSavedFrameRate(60)
{
    KEL_FUNC();
    removeFlags(MF_DRAW_BELOW | MF_INPUT_BELOW | MF_UPDATE_BELOW);
    addVideo(psFile, nX, nY, fScale, bSkippable);
    GameApp* pApp = getApp();
    // Has to be read before the rate is changed. A second cutscene created while this one lives
    // would save 30 and later restore 30, so the two should be destroyed in reverse order.
    m_nSavedFrameRate = pApp->getFrameRate();
    pApp->setFrameRate(MOVIE_FRAME_RATE);
}

VideoCutsceneMode::~VideoCutsceneMode()
{
    KEL_FUNC();
    getApp()->setFrameRate(m_nSavedFrameRate);
    // The list holds plain pointers, so nodes that were never played must be deleted here if onEnd
    // did not run.
    m_lVideos.deleteAll();
}

void VideoCutsceneMode::addVideo(char const* psFile, int nX, int nY, float fScale, bool bSkippable)
{
    VideoNode* pNode = new VideoNode;
    pNode->m_sFile = psFile ? psFile : "";
    pNode->m_nX = nX;
    pNode->m_nY = nY;
    pNode->m_fScale = fScale;
    pNode->m_bSkippable = bSkippable;
    m_lVideos.addTail(pNode);
}

void VideoCutsceneMode::onInit()
{
    KEL_FUNC();
    m_pVideo = nullptr;
    m_pSkipButton = new CustomButton(CB_SKIP_BUTTON, "btn_skip_minigame_normal", "btn_skip_minigame_pressed",
                                     "btn_skip_minigame_highlight", "btn_skip_minigame_grey");
    m_pSkipButton->setPosition(686, 529);
    m_pSkipButton->setZOrder(10);
    addInputSprite(m_pSkipButton.getObject());
    m_pSkipButton->setEnabled(false);
    getApp()->setCursorVisible(true);
    m_bAppActive = true;
    m_bModeActive = true;
}

void VideoCutsceneMode::onUpdate(float fSeconds)
{
    KEL_FUNC();
    if (m_pVideo) {
        m_pVideo->update(fSeconds);
        if (m_pVideo->isFinished()) {
            removeSprite(m_pVideo.getObject());
            m_pVideo = nullptr;
        } else if (m_pSkipButton) {
            // Does not depend on m_bSkippable: that flag governs the keys, while the button leaves
            // the whole mode.
            m_pSkipButton->setEnabled(true);
        }
    } else if (!m_lVideos.isEmpty()) {
        // A movie that fails to open leaves m_pVideo null but is already off the queue, so each
        // failure costs one update and the queue still runs out.
        playNext();
    } else {
        endMode();
    }
}

void VideoCutsceneMode::playNext()
{
    KEL_FUNC();
    // Index 0 is the oldest entry, as addVideo appends at the tail. The node is copied into locals
    // and deleted before the movie is opened, so the early return below leaks nothing.
    VideoNode* pNode = m_lVideos.getAt(0);
    m_lVideos.remove(0);
    int nX = pNode->m_nX;
    int nY = pNode->m_nY;
    float fScale = pNode->m_fScale;
    m_bSkippable = pNode->m_bSkippable;
    KEL::String sFile = pNode->m_sFile;
    delete pNode;

    GameApp* pApp = getApp();
    // The movie's decoder finds the name among the resources itself.
    KEL::SmartPtr<VideoSprite> pVideo;
    // A name that is refused leaves pVideo null and is then handled like a movie that did not
    // open.
    if (isPlainResourceName(sFile))
        pVideo = new VideoSprite(sFile);
    // A movie that is already finished is let through; the next update removes it in the normal
    // way.
    if (!pVideo || (!pVideo->isPlaying() && !pVideo->isFinished())) {
        // It did not open: it counts as played, and the next one follows.
        GameApp::log("V: Movie '%s' cannot be played\n", (char const*)sFile);
        return;
    }
    m_pVideo = pVideo;
    addSprite(m_pVideo.getObject());

    int nWidth = m_pVideo->getWidth();
    int nHeight = m_pVideo->getHeight();
    if (nWidth == 600) {
        // A 600 x 450 movie is centred on the 800 x 600 screen.
        nX += 100;
        nY += 75;
    }
    int nScreenWidth = 0, nScreenHeight = 0;
    pApp->getScreenSize(&nScreenWidth, &nScreenHeight);
    // The four bands surround the movie. At (100, 75) with 600 x 450 on 800 x 600, the top and
    // bottom bands are 800 x 75, the lower one at y 525, and the side bands 100 x 600, the right
    // one at x 700. They overlap in the corners, which does not show because all are opaque black.
    addBand(0, 0, nScreenWidth, nY);
    addBand(0, nY + nHeight, nScreenWidth, nScreenHeight - nY - nHeight);
    addBand(0, 0, nX, nScreenHeight);
    addBand(nX + nWidth, 0, nScreenWidth - nX - nWidth, nScreenHeight);

    m_pVideo->setPosition(nX, nY);
    m_pVideo->setScale(fScale);
    // Above the bands at z 0 and below the skip button at z 10.
    m_pVideo->setZOrder(1);
    // A movie can come up while the application is inactive or another mode covers this one; this
    // call then pauses it at once.
    updatePlayState();
}

void VideoCutsceneMode::addBand(int nX, int nY, int nWidth, int nHeight)
{
    // A movie at an edge of the screen needs no band there.
    if (nWidth <= 0 || nHeight <= 0)
        return;
    ImagePtr pImage = createImage(nWidth, nHeight, false);
    pImage->fill(Color(0, 0, 0, 255));
    addSprite(new Sprite(pImage, nX, nY, 0));
}

void VideoCutsceneMode::skipVideo()
{
    KEL_FUNC();
    if (m_pVideo) {
        removeSprite(m_pVideo.getObject());
        m_pVideo = nullptr;
    }
    // After the last movie the mode ends right here; otherwise the next onUpdate starts the
    // following one. Without a current movie nothing is taken off the queue.
    if (m_lVideos.isEmpty())
        endMode();
}

bool VideoCutsceneMode::onKeyUp(int nKey, int)
{
    KEL_FUNC();
    if (m_bSkippable && (nKey == 27 || nKey == 32))
        skipVideo();
    return true;
}

bool VideoCutsceneMode::onMouseButtonUp(int nButton, int, int)
{
    KEL_FUNC();
    // Also works on movies that the keys may not skip. At 10.5 seconds a click leads to 13.5.
    if (nButton == 1 && m_pVideo)
        m_pVideo->seek(m_pVideo->getTime() + CLICK_JUMP_SECONDS);
    return true;
}

void VideoCutsceneMode::onCallback(int nId, void*)
{
    KEL_FUNC();
    // The quit of the in-game menu leaves the case for the main menu.
    if (nId == CB_QUIT_TO_MAIN_MENU && g_pProfile)
        g_pProfile->m_bQuitToMenu = true;
    // Either id gives up the movies still queued as well; onEnd deletes them.
    if (nId == CB_SKIP_BUTTON || nId == CB_QUIT_TO_MAIN_MENU)
        endMode();
}

void VideoCutsceneMode::onEnd()
{
    KEL_FUNC();
    if (m_pVideo)
        removeSprite(m_pVideo.getObject());
    m_pVideo = nullptr;
    m_lVideos.deleteAll();
    getApp()->setCursorVisible(true);
    GameMode::onEnd();
}

// Called whenever one of the two flags is set and after a movie starts. Both must be true: coming
// back to the application while another mode covers this one keeps the movie paused.
void VideoCutsceneMode::updatePlayState()
{
    if (!m_pVideo)
        return;
    if (m_bAppActive && m_bModeActive)
        m_pVideo->play();
    else
        m_pVideo->pause();
}

void VideoCutsceneMode::onActivated()
{
    m_bModeActive = true;
    updatePlayState();
}

void VideoCutsceneMode::onCovered(GameMode*)
{
    m_bModeActive = false;
    updatePlayState();
}

// Easily confused with onActivated: this one and onDeactivate follow the application, onActivated
// and onCovered follow the mode.
void VideoCutsceneMode::onActivate()
{
    m_bAppActive = true;
    updatePlayState();
}

void VideoCutsceneMode::onDeactivate()
{
    m_bAppActive = false;
    updatePlayState();
}
