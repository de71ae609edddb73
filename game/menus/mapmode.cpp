/*
 * Plays a case as a list of steps: a location waits for a click, chapter steps are carried out at
 * once, and films and scenes run in a mode pushed over the map. processCurrentNode acts on the
 * step at m_nCurrentNode and calls itself until something has to wait. When a pushed mode ends,
 * onActivated reads the flags left in g_pProfile, moves on or repeats the step, saves and carries
 * on. saveProgress copies the map's and the profile's values into the case record, from which the
 * next start resumes. Past the last step, finishCase books the result and shows the score.
 */
#include "game/menus/mapmode.h"

#include "engine/anim/sccomposite.h"
#include "engine/anim/scimage.h"
#include "engine/anim/scmotion.h"
#include "engine/app/gameapp.h"
#include "engine/app/modetransition.h"
#include "engine/gfx/animsprite.h"
#include "engine/gfx/image.h"
#include "engine/sound/soundsample.h"
#include "game/app/profile.h"
#include "game/menus/journalmode.h"
#include "game/menus/tavgameoptions.h"
#include "game/menus/tavcasescore.h"
#include "game/play/playmode.h"
#include "game/story/tavingamemenu.h"
#include "game/story/videocutscenemode.h"
#include "kel/callstack.h"
#include "kel/error.h"

namespace {

int const ALIGN_CENTRE = 36;
// Left edge of the map pictures, the location button and the plain or animated decorations, to the
// right of the side panel. Clouds and boat are placed in screen coordinates instead.
int const MAP_X = 140;
int const KEY_ESCAPE = 27;
// The screen width the drifting clouds are laid out for, whatever the
// screen's own.
float const CLOUD_SCREEN = 800.0f;

KEL::SmartPtr<CustomButton> imageButton(int nId, char const* psBase)
{
    KEL::String sBase(psBase);
    KEL::String sNormal = sBase + "_normal";
    return KEL::SmartPtr<CustomButton>(new CustomButton(nId, sNormal, sBase + "_pressed", sBase + "_highlight", sNormal));
}

// Needs a current profile: the constructor asserts it, and onExit tests for it before coming here.
KEL::SmartPtr<TAVCaseSaveData> record()
{
    return g_pProfile->getCurrentCase();
}

} // namespace

MapMode::MapMode(Case* pCase)
    : m_pCase(pCase), m_nCurrentNode(-1), m_bButtonHeld(false), m_bStepRunning(false), m_bCaseFinished(false),
      m_bClosingAbove(false)
{
    KEL_FUNC();
    KEL_ASSERT(g_pProfile);
    KEL_ASSERT(pCase);
    KEL::SmartPtr<TAVCaseSaveData> pRecord = record();
    // The record was read without its case: a node past the case's steps
    // (one past the last means the case was played to its end), or more
    // journal chapters than the chapter steps before the node unlock,
    // shows it damaged only here. Its progress is dropped and the case
    // starts over; the other cases and players keep theirs.
    int nSteps = pCase->m_lNodes.getLength();
    int nNode = pRecord->m_nMapNode;
    int nChapters = 0;
    // The node is not checked yet at this point, so the loop is bounded by the number of steps as
    // well. With chapter steps at 0 and 2 and the node at 3, two chapters are unlocked and the
    // newest index allowed is 1.
    for (int i = 0; i < nNode && i < nSteps; ++i)
        if (pCase->m_lNodes.getAt(i)->m_nKind == CaseNode::KIND_CHAPTER)
            ++nChapters;
    int nChapter = pRecord->m_nJournalChapter;
    int nMark = pRecord->m_nJournalMark;
    if (nNode < -1 || nNode > nSteps) {
        GameApp::getInstance()->addRuntimeWarning(0,
                                                  "The saved progress of case %d is damaged (step %d of %d); the "
                                                  "case starts over",
                                                  g_pProfile->m_nCurrentCase + 1, nNode, nSteps);
        pRecord->reset();
    } else if (nChapter < -1 || nChapter >= nChapters || nMark < 0 || nMark > nChapter + 1) {
        GameApp::getInstance()->addRuntimeWarning(0,
                                                  "The saved progress of case %d is damaged (journal chapters %d to "
                                                  "%d of the %d before step %d); the case starts over",
                                                  g_pProfile->m_nCurrentCase + 1, nMark, nChapter, nChapters, nNode);
        pRecord->reset();
    }
    // Read only after the checks, so that a record just reset is the one the case starts from.
    m_nCurrentNode = pRecord->m_nMapNode;
    g_pProfile->m_fClock = pRecord->m_fClock;
    // A saved scene state stays in the record until processCurrentNode reaches the scene and hands
    // it to the profile. A saveProgress before that would overwrite it with this null.
    g_pProfile->m_pSceneData = nullptr;
}

MapMode::~MapMode() {}

// Null both before the case has begun (-1) and once the node is past the last step; callers test
// for it.
CaseNode* MapMode::currentNode() const
{
    if (m_nCurrentNode < 0 || m_nCurrentNode >= m_pCase->m_lNodes.getLength())
        return nullptr;
    return m_pCase->m_lNodes.getAt(m_nCurrentNode);
}

void MapMode::onInit()
{
    KEL_FUNC();
    m_bButtonHeld = false;

    addSprite(SpritePtr(new Sprite("gui_left_bg", 0, 0, 20)));
    m_pNotesButton = imageButton(ID_NOTES, "btn_notes");
    m_pNotesButton->setZOrder(22);
    addInputSprite(m_pNotesButton);
    m_pMenuButton = imageButton(ID_MENU, "btn_menu");
    m_pMenuButton->setPosition(22, 562);
    m_pMenuButton->setZOrder(22);
    addInputSprite(m_pMenuButton);

    // Both flags are cleared before the first step is processed, since a film step sets
    // m_bSceneEnded as it starts.
    g_pProfile->m_bSceneEnded = false;
    g_pProfile->m_bQuitToMenu = false;

    // Cases are counted from 0 but their text keys from 1: case 0 is named by "case_1".
    KEL::String sName = getString(KEL::String::format("case_%d", g_pProfile->m_nCurrentCase + 1));
    m_pCaseName = LabelPtr(new Label(sName, 70, 190, 21, 115, true));
    // The name fits 115 x 100 at most, edges included.
    m_pCaseName->setFont(getFittedFont("MapMode::CaseName", 116, 101, sName));
    addSprite(m_pCaseName);
    m_pCaseName->setLineCount(3);
    m_pCaseName->setTextAlign(ALIGN_CENTRE);
    if (m_pCaseName->getImage())
        m_pCaseName->getImage()->setInsPoint(ALIGN_CENTRE);

    m_pHint = LabelPtr(new Label(getString("MapModeLeftTip"), 10, 245, 21, 115, true));
    m_pHint->setFont("MapMode::LeftTip");
    addSprite(m_pHint);
    m_pHint->setLineCount(14);

    // -1 marks a case not yet begun. Saving step 0 at once makes the record show that it has been.
    if (m_nCurrentNode == -1) {
        m_nCurrentNode = 0;
        saveProgress();
    }

    m_bStepRunning = false;
    m_pClock = new ClockManager(this, true);

    // Comes last because it may push a mode straight away or finish the case; the panel and the
    // clock must exist by then.
    processCurrentNode();
}

void MapMode::processCurrentNode()
{
    KEL_FUNC();
    GameApp* pApp = getApp();
    if (m_nCurrentNode >= m_pCase->m_lNodes.getLength()) {
        finishCase();
        return;
    }
    CaseNode* pNode = currentNode();
    // The upper end was dealt with above, so only a negative node gets here.
    if (!pNode)
        return;
    switch (pNode->m_nKind) {
    case CaseNode::KIND_VIDEO: {
        pApp->stopSoundtrack();
        // The first argument opens the film mode and any others are queued in it, so several films
        // still count as one step and bring one return to the map.
        VideoCutsceneMode* pVideo = new VideoCutsceneMode(pNode->m_lArgs.getAt(0), 0, 0, 1.0f, true);
        for (int i = 1; i < pNode->m_lArgs.getLength(); ++i)
            pVideo->addVideo(pNode->m_lArgs.getAt(i), 0, 0, 1.0f, true);
        // A video step counts as done when its mode ends. (Set before the
        // push, so that a mode ending at once finds the step marked.)
        g_pProfile->m_bSceneEnded = true;
        m_bStepRunning = true;
        pApp->pushMode(pVideo);
        break;
    }
    case CaseNode::KIND_LOCATION:
        showLocation(pNode);
        break;
    case CaseNode::KIND_SCENE: {
        KEL::String sScene = pNode->m_lArgs.getAt(0);
        // The record's saved state, if there is one, has to be in the profile before the scene is
        // pushed.
        g_pProfile->m_pSceneData = record()->m_pSceneData;
        m_bStepRunning = true;
        pApp->pushMode(new PlayMode(sScene));
        // Behind the scene the map already shows the next location.
        int nScene = m_nCurrentNode;
        // The node is moved for a moment so that the nested call draws that location; the kind was
        // tested, so nothing else can run. With the scene at 3 and the location at 5, the node
        // goes to 5 and back to 3, and onActivated later counts on from 3. Without the way back,
        // the steps between would be skipped.
        for (int i = nScene + 1; i < m_pCase->m_lNodes.getLength(); ++i) {
            if (m_pCase->m_lNodes.getAt(i)->m_nKind == CaseNode::KIND_LOCATION) {
                m_nCurrentNode = i;
                processCurrentNode();
                break;
            }
        }
        m_nCurrentNode = nScene;
        break;
    }
    case CaseNode::KIND_CHAPTER:
        // Chapter and node are raised together and saved once. A save between the two would unlock
        // the chapter again on resuming.
        record()->m_nJournalChapter += 1;
        m_nCurrentNode += 1;
        saveProgress();
        processCurrentNode();
        break;
    // With the mark at 0 and the newest chapter at 1, the mark may rise to 1; a further step would
    // make it 2 and is refused. The journal needs its oldest readable chapter to be no later than
    // its newest.
    case CaseNode::KIND_RETIRE_CHAPTER: {
        KEL::SmartPtr<TAVCaseSaveData> pRecord = record();
        // The journal always keeps the newest unlocked chapter.
        if (pRecord->m_nJournalMark + 1 > pRecord->m_nJournalChapter)
            KEL_THROW(BadStateException,
                      KEL::String::format("MapMode::processCurrentNode : node %d of case %d in cases.txt would retire "
                                          "chapter %d, the newest unlocked one (%d)",
                                          (int)m_nCurrentNode, g_pProfile->m_nCurrentCase + 1,
                                          (int)pRecord->m_nJournalMark, (int)pRecord->m_nJournalChapter));
        pRecord->m_nJournalMark += 1;
        m_nCurrentNode += 1;
        saveProgress();
        processCurrentNode();
        break;
    }
    default:
        // Unknown: the map waits at the node; the location still shown
        // leads on.
        break;
    }
}

// Arguments are the map picture, the base name of the button and then the decorations. The sprites
// are made for the first location shown; later ones only swap the two pictures, so the first
// location's decorations stay.
void MapMode::showLocation(CaseNode* pNode)
{
    KEL::String sMap = pNode->m_lArgs.getAt(0);
    KEL::String sButton = pNode->m_lArgs.getAt(1) + "_normal";
    if (!m_pMapSprite) {
        m_pMapSprite = SpritePtr(new Sprite(sMap, MAP_X, 0, 0));
        addSprite(m_pMapSprite);
        addDecorations(pNode);
        m_pLocationButton = SpritePtr(new Sprite(sButton, MAP_X, 0, 22));
        addSprite(m_pLocationButton);
    } else {
        m_pMapSprite->setImage(sMap);
        m_pLocationButton->setImage(sButton);
    }
}

void MapMode::addDecorations(CaseNode* pNode)
{
    GameApp* pApp = getApp();
    for (int i = 2; i < pNode->m_lArgs.getLength(); ++i) {
        KEL::String sName = pNode->m_lArgs.getAt(i);
        // Depth follows the order of the arguments: the first decoration, argument 2, lies at 1,
        // just above the map at 0. The side panel at 20 and the location button at 22 are meant to
        // stay above them.
        int nZ = i - 1;
        // An animation of that name takes precedence over the special names tested below.
        if (pApp->hasResource(sName + ".anim")) {
            SpritePtr pAnim(new AnimSprite(pApp->getAnimation(sName + ".anim"), MAP_X, 0, nZ));
            addSprite(pAnim);
            pAnim->addController(new SCPlayAnimation(false, false));
            m_lDecorations.addTail(pAnim);
        } else if (sName == "c03_map_cloud" || sName == "c02_map_clouds") {
            SpritePtr pA(new Sprite(sName, 0, 0, nZ));
            SpritePtr pB(new Sprite(sName, 0, 0, nZ));
            addSprite(pA);
            addSprite(pB);
            float fA = (float)pA->getWidth();
            float fB = (float)pB->getWidth();
            pA->addController(new SCLoop(KEL::List<SpriteController*>(new SCLinearPath(
                Point(CLOUD_SCREEN - fA, 0.0f), Point(CLOUD_SCREEN, 0.0f), 120.0f, SCLinearPath::BY_DURATION))));
            // Both copies use the same picture, so fA equals fB and this path ends where the first
            // copy's begins. That keeps the band of cloud closed when the loop restarts.
            pB->addController(new SCLoop(KEL::List<SpriteController*>(
                new SCLinearPath(Point(CLOUD_SCREEN - 2.0f * fA, 0.0f), Point(CLOUD_SCREEN - 2.0f * fA + fB, 0.0f),
                                 120.0f, SCLinearPath::BY_DURATION))));
            // One draw serves both copies, or they would drift with a gap or an overlap. It stays
            // below the path's duration of 120.
            float fStart = (float)m_random.getDouble(0.0, 99.0);
            pA->getController(0)->update(fStart, pA);
            pB->getController(0)->update(fStart, pB);
            m_lDecorations.addTail(pA);
            m_lDecorations.addTail(pB);
        } else if (sName == "c05_map_boat") {
            SpritePtr pBoat(new Sprite(sName, 0, 0, nZ));
            addSprite(pBoat);
            // Not wrapped in a loop, unlike the clouds: the boat makes its way once.
            pBoat->addController(
                new SCLinearPath(Point(392.0f, 405.0f), Point(481.0f, 316.0f), 100.0f, SCLinearPath::BY_DURATION));
            m_lDecorations.addTail(pBoat);
        } else {
            SpritePtr pPicture(new Sprite(sName, MAP_X, 0, nZ));
            addSprite(pPicture);
            m_lDecorations.addTail(pPicture);
        }
    }
}

void MapMode::finishCase()
{
    KEL_FUNC();
    KEL::SmartPtr<TAVCaseSaveData> pRecord = record();
    pRecord->m_bSolved = true;
    pRecord->m_bCompleted = true;
    int nNext = g_pProfile->m_nCurrentCase + 1;
    // After the last case there is none left to open.
    if (nNext < g_pProfile->m_lCases.getLength())
        g_pProfile->m_lCases.getAt(nNext)->m_bOpen = true;
    pRecord->updateBestTime();
    // Written before the score is shown, so the result does not depend on how that screen is left.
    if (g_pPM)
        g_pPM->save();
    // Tells onActivated that the next return to the map ends it instead of running a step.
    m_bCaseFinished = true;

    int nEnd = m_nCurrentNode;
    // Puts the last location of the case behind the score. As in the scene step, the nested call
    // can only draw, and the node is set back past the end afterwards.
    for (int i = nEnd - 1; i >= 0; --i) {
        if (i < m_pCase->m_lNodes.getLength() && m_pCase->m_lNodes.getAt(i)->m_nKind == CaseNode::KIND_LOCATION) {
            m_nCurrentNode = i;
            processCurrentNode();
            break;
        }
    }
    m_nCurrentNode = nEnd;
    getApp()->pushMode(new TAVCaseScore(m_pCase));
}

void MapMode::onActivated()
{
    KEL_FUNC();
    GameApp* pApp = getApp();
    pApp->stopSound(-1);
    // While the modes above are being closed, the map may come to the top for a moment. It must
    // not start the next step then, as the caller is about to end it.
    if (m_bClosingAbove)
        return;
    if (m_bCaseFinished) {
        // With the quit flag set, the ending is not repeated here: IGM_ID_QUIT sets that flag and
        // calls endMode itself.
        if (!g_pProfile->m_bQuitToMenu)
            endMode();
        return;
    }
    pApp->playSoundtrack("map_theme", true);
    g_pProfile->m_fClock = record()->m_fClock;
    if (m_pClock)
        m_pClock->update(0.0f);
    // Tested before the step is counted, so a scene left by quitting keeps its node and is entered
    // again on resuming.
    if (g_pProfile->m_bQuitToMenu) {
        onCallback(ID_SAVE_AND_END, nullptr);
        return;
    }
    if (m_bStepRunning) {
        // Done: on to the next node; not done: the same node again.
        if (g_pProfile->m_bSceneEnded)
            m_nCurrentNode += 1;
        // Both flags are cleared before processCurrentNode, which sets them again when the next
        // step is a film; clearing them afterwards would lose that.
        g_pProfile->m_bSceneEnded = false;
        m_bStepRunning = false;
        record()->m_pSceneData = nullptr;
        saveProgress();
        processCurrentNode();
    }
}

// Overwrites the record's clock and scene state with the profile's, so those must be current when
// this is called. The journal's chapter and mark are not copied: they are changed in the record
// itself.
void MapMode::saveProgress()
{
    KEL_FUNC();
    KEL::SmartPtr<TAVCaseSaveData> pRecord = record();
    pRecord->m_nMapNode = m_nCurrentNode;
    pRecord->m_fClock = g_pProfile->m_fClock;
    pRecord->m_pSceneData = g_pProfile->m_pSceneData;
    if (g_pPM)
        g_pPM->save();
}

void MapMode::openJournal()
{
    KEL_FUNC();
    getApp()->pushMode(new JournalMode(m_pCase));
}

void MapMode::closeModesAboveThroughTheirExits()
{
    KEL_FUNC();
    GameApp* pApp = getApp();
    // Has to be lowered on every way out, including an exception, or the map would ignore all
    // later activations.
    m_bClosingAbove = true;
    try {
        for (;;) {
            GameMode* pTop = pApp->getTopMode();
            if (!pTop || pTop == this)
                break;
            PlayMode* pScene = dynamic_cast<PlayMode*>(pTop);
            VideoCutsceneMode* pVideo = dynamic_cast<VideoCutsceneMode*>(pTop);
            if (pScene && !pScene->isLeaving())
                pScene->onCallback(PlayMode::CB_SAVE_AND_EXIT, nullptr);
            else if (pVideo)
                pVideo->onCallback(VideoCutsceneMode::CB_QUIT_TO_MAIN_MENU, nullptr);
            // The callback may already have taken the mode off the stack. Only a mode still on top
            // is ended here, so that none is ended twice.
            if (pApp->getTopMode() == pTop)
                pTop->endMode();
        }
    } catch (...) {
        m_bClosingAbove = false;
        throw;
    }
    m_bClosingAbove = false;
}

void MapMode::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    GameApp* pApp = getApp();
    switch (nId) {
    case ID_MENU:
        pApp->pushMode(new TAVInGameMenu(this, nullptr, 2));
        break;
    case ID_SAVE_AND_END:
        saveProgress();
        endMode();
        break;
    case ID_NOTES: {
        int nChapter = record()->m_nJournalChapter;
        // The journal refuses a chapter index outside the case's list, so the button does nothing
        // until the first chapter is unlocked.
        if (m_pCase->m_lChapters.getLength() > 0 && nChapter >= 0 && nChapter < m_pCase->m_lChapters.getLength())
            openJournal();
        break;
    }
    case InGameMenu::IGM_ID_OPTIONS:
        pApp->pushMode(new TAVGameOptionsDialog());
        break;
    case InGameMenu::IGM_ID_QUIT: {
        g_pProfile->m_bQuitToMenu = true;
        // A menu opened by a lost focus over a scene: the scene leaves
        // through its own save and exit, and its return to the map waits.
        bool bAbove = pApp->getTopMode() != this;
        closeModesAboveThroughTheirExits();
        // onActivated was held back while the modes closed, so the running step is settled here.
        // The node is not raised: the step comes again on resuming, with the scene state the
        // profile now holds.
        if (bAbove && m_bStepRunning) {
            m_bStepRunning = false;
            g_pProfile->m_bSceneEnded = false;
            saveProgress();
        }
        endMode();
        break;
    }
    default:
        GameMode::onCallback(nId, pData);
        break;
    }
}

// Every key press is taken without effect; Escape acts on its release, in onKeyUp.
bool MapMode::onKeyDown(int nKey, int nModifiers)
{
    (void)nKey;
    (void)nModifiers;
    return true;
}

bool MapMode::onKeyUp(int nKey, int nModifiers)
{
    (void)nModifiers;
    if (nKey != KEY_ESCAPE)
        return false;
    onCallback(ID_MENU, nullptr);
    return true;
}

bool MapMode::isLocationHit(int nX, int nY)
{
    return m_pLocationButton && m_pLocationButton->getContentsBoundingRect().pointInside(nX, nY);
}

void MapMode::setLocationButtonState(int nState)
{
    // While a scene or film step is current, the location drawn behind it does not react.
    CaseNode* pNode = currentNode();
    if (!pNode || pNode->m_nKind != CaseNode::KIND_LOCATION || !m_pLocationButton)
        return;
    char const* psSuffix = nState == LOCATION_HIGHLIGHT ? "_highlight" : nState == LOCATION_PRESSED ? "_pressed" : "_normal";
    KEL::String sImage = pNode->m_lArgs.getAt(1) + psSuffix;
    ImagePtr pImage = m_pLocationButton->getImage();
    // Mouse moves arrive again and again; leaving when the picture is unchanged lets the roll-over
    // sound play once per entry.
    if (pImage && pImage->getName() == sImage)
        return;
    m_pLocationButton->setImage(sImage);
    if (nState == LOCATION_HIGHLIGHT)
        SoundSample::playByName("roll_over", false, -1);
}

bool MapMode::onMouseMove(int nX, int nY)
{
    // While a mouse button is held the picture is left alone, so a pressed location stays pressed
    // until the release.
    if (!m_bButtonHeld && m_pMapSprite && m_pLocationButton)
        setLocationButtonState(isLocationHit(nX, nY) ? LOCATION_HIGHLIGHT : LOCATION_NORMAL);
    return true;
}

bool MapMode::onMouseButtonDown(int nButton, int nX, int nY)
{
    (void)nButton;
    if (!m_pLocationButton)
        return true;
    if (isLocationHit(nX, nY))
        setLocationButtonState(LOCATION_PRESSED);
    // Set for a press beside the location too, so dragging onto it does not highlight it.
    m_bButtonHeld = true;
    return true;
}

bool MapMode::onMouseButtonUp(int nButton, int nX, int nY)
{
    (void)nButton;
    if (!m_pLocationButton)
        return true;
    // Must come before the node moves on, because the picture's name is taken from the current
    // node.
    setLocationButtonState(LOCATION_NORMAL);
    m_bButtonHeld = false;
    // The place of the release alone decides; where the press began is not looked at. At a step of
    // unknown kind, a click on the location still shown moves past that step.
    if (isLocationHit(nX, nY)) {
        SoundSample::playByName("button_click", false, -1);
        m_nCurrentNode += 1;
        processCurrentNode();
    }
    return true;
}

void MapMode::onDeactivate()
{
    KEL_FUNC();
    GameMode* pTop = getApp()->getTopMode();
    // These modes get no menu over them. Over a scene the menu does open, and as it is made with
    // the map as its owner, its choices come back to the map's onCallback.
    if (pTop && (isPauseOverlay(pTop) || dynamic_cast<VideoCutsceneMode*>(pTop) ||
                 dynamic_cast<TAVCaseScore*>(pTop)))
        return;
    onCallback(ID_MENU, nullptr);
}

void MapMode::onExit()
{
    KEL_FUNC();
    if (!g_pProfile || !m_bStepRunning)
        return;
    GameApp* pApp = getApp();
    try {
        // The scene above writes its state into the profile first (the
        // order in which the application tells its listeners does not
        // matter).
        // (The map is on the stack: the walk from the top meets it.)
        for (int i = 0;; ++i) {
            GameMode* pMode = pApp->getModeAt(i);
            if (pMode == this)
                break;
            if (PlayMode* pScene = dynamic_cast<PlayMode*>(pMode))
                pScene->onExit();
        }
        // A film interrupted by the exit is not booked: the record keeps the node of the last
        // save.
        CaseNode* pNode = currentNode();
        if (!pNode || pNode->m_nKind != CaseNode::KIND_SCENE)
            return;
        // A scene completed before the exit counts as done.
        if (g_pProfile->m_bSceneEnded)
            m_nCurrentNode += 1;
        // Lowered so that a second call returns at the top and cannot count the step twice.
        m_bStepRunning = false;
        saveProgress();
    } catch (KEL::Exception&) {
        GameApp::log("The case could not be kept at exit.\n");
    }
}
