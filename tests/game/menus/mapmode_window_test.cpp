// The case's map in the game's window with real X events, on a small case
// list and scene of the test's own: a case played from the main menu
// through its movie, locations and scene to the score and the next case
// open, with the configuration file read back after each step; the map's
// panel and location button; Save and exit from a menu over the scene; a
// chapter-retire step that would retire the newest chapter; and on every
// screen, the game's own popups in place of the engine's and framework's.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/case_window_util.h"
#include "kel/testutil/table_rows.h"

#include "engine/anim/sccomposite.h"
#include "engine/anim/scimage.h"
#include "engine/app/dialogmode.h"
#include "engine/gfx/animsprite.h"
#include "engine/sound/audiodriver.h"
#include "game/menus/caseselection.h"
#include "game/menus/journalmode.h"
#include "game/menus/mapmode.h"
#include "game/menus/tavgameoptions.h"
#include "game/menus/tavcasescore.h"
#include "game/play/playmode.h"
#include "game/story/tavingamemenu.h"
#include "game/story/tavpopups.h"
#include "game/story/videocutscenemode.h"
#include "ho/front/framedialogs.h"
#include "ho/front/ingamemenu.h"
#include "kel/file.h"
#include "kel/hash_impl.h"

#include <SDL.h>
#include <typeinfo>
#include <vector>

namespace {

// Case 1: a movie, a chapter, the first location, the scene, the second
// location, a chapter; then the score. Case 2: one location. The scene has
// two objects of the sample room and a vowel to find. Case 4's location has one decoration of
// each kind.
char const* const kCases = "Case\n"
                           "Keys 3\n"
                           "Ribbons 2\n"
                           "Puzzles 1\n"
                           "CaseNode 0 quillmark.ogv\n"
                           "CaseNode 3 1 01\n"
                           "CaseNode 1 map_c01 map_c01_loc1 map_c01_clouds\n"
                           "CaseNode 2 maptest.hos\n"
                           "CaseNode 1 map_c01 map_c01_loc2\n"
                           "CaseNode 3 1 02\n"
                           "Case\n"
                           "CaseNode 1 map_c02 map_c02_loc1\n"
                           "Case\n"
                           "CaseNode 3 3 01\n"
                           "CaseNode 1 map_c03 map_c03_loc1\n"
                           "CaseNode 4\n"
                           "Case\n"
                           "CaseNode 1 map_c04 map_c04_loc1 coffeesteam c02_map_clouds c05_map_boat map_c04_clouds\n"
                           "Case\n";
char const* const kScene = "Background c01_s01_room\n"
                           "Group HO_Hammer\n"
                           "Item r_hammer\n"
                           "Group HO_Teapot\n"
                           "Item r_teapot\n"
                           "Group e\n"
                           "Item r_duck\n"
                           "Tag letter e\n";

// What the configuration file holds of a case record.
struct SavedCase {
    int nNode = -2;
    bool bOpen = false;
    bool bSolved = false;
    bool bCompleted = false;
    int nChapter = -2;
    bool bScene = false; // a scene to resume
    int nLabels = -1;
    float fClock = -1.0f;
};

// The sound device held still while it lives: sounds started meanwhile
// keep playing from their start, and none of them ends.
struct HeldSound {
    HeldSound() { SDL_PauseAudio(1); }
    ~HeldSound() { SDL_PauseAudio(0); }
    HeldSound(HeldSound const&) = delete;
    HeldSound& operator=(HeldSound const&) = delete;
};

class MapWindow : public casewindow::CaseWindow {
protected:
    void addFile(KEL::MemoryResourceProvider* pFiles, char const* psName, char const* psText)
    {
        size_t n = strlen(psText);
        unsigned char* pBytes = new unsigned char[n + 1];
        memcpy(pBytes, psText, n + 1);
        pFiles->addResource(psName, new KEL::Resource((int)n, pBytes, true));
    }
    // The player Ada on the shelf of the test's cases.
    void openShelf()
    {
        m_bRealTime = true;
        startWithPlayer();
        KEL::MemoryResourceProvider* pFiles = new KEL::MemoryResourceProvider();
        addFile(pFiles, "cases.txt", kCases);
        addFile(pFiles, "maptest.hos", kScene);
        m_pApp->addResourceProvider(pFiles, true);
        clickOn(menu()->getButton(MainMenu::ID_PLAY));
        closeTip();
        ASSERT_TRUE(framesUntil([&] { return shelf() != nullptr; }));
    }
    // No mode on the stack is the engine's message box or the framework's
    // in-game menu or quit question: the game has its own.
    void expectOnlyTheGamesPopups(char const* psWhere)
    {
        SCOPED_TRACE(psWhere);
        for (GameMode* pMode : stack()) {
            std::type_info const& type = typeid(*pMode);
            EXPECT_NE(typeid(DlgMessage), type);
            EXPECT_NE(typeid(InGameMenu), type);
            EXPECT_NE(typeid(ExitConfirmMode), type);
        }
    }
    // The case record as the configuration file holds it.
    SavedCase saved(int nCase)
    {
        SavedCase result;
        readSavedProfile("ada", [&](TAVProfile* pProfile) {
            TAVCaseSaveData* pRecord = pProfile->m_lCases.getAt(nCase).getObject();
            result.nNode = pRecord->m_nMapNode;
            result.bOpen = pRecord->m_bOpen;
            result.bSolved = pRecord->m_bSolved;
            result.bCompleted = pRecord->m_bCompleted;
            result.nChapter = pRecord->m_nJournalChapter;
            result.bScene = pRecord->m_pSceneData && pRecord->m_pSceneData->bValid;
            result.nLabels = pRecord->m_pSceneData ? pRecord->m_pSceneData->m_lLabels.getLength() : -1;
            result.fClock = pRecord->m_fClock;
        });
        return result;
    }
    // Finds every object of the scene with real clicks, the vowels first.
    void findEverything(PlayMode* pScene)
    {
        HOItemList lFound = pScene->getFindList();
        std::vector<HOItemPtr> items;
        for (int nPass = 0; nPass < 2; ++nPass)
            for (int i = 0; i < lFound.getLength(); ++i)
                if (lFound.getAt(i)->hTags.hasKey("letter") == (nPass == 0))
                    items.push_back(lFound.getAt(i));
        for (HOItemPtr pItem : items) {
            if (pItem->nClass != HOItem::CLASS_HIDDENOBJECT || pItem->nState != HOItem::STATE_INSCENE)
                continue;
            SCOPED_TRACE((char const*)pItem->sId);
            Point p;
            ASSERT_TRUE(pointOf(pScene, pItem, &p));
            ASSERT_TRUE(framesUntil([&] {
                dismissTip();
                return top<PlayMode>() == pScene && pScene->getPendingFound() == 0;
            })) << typeid(*m_pApp->getTopMode()).name() << " pending " << pScene->getPendingFound();
            moveTo((int)p.x, (int)p.y);
            m_pInput->click(1);
            ASSERT_TRUE(framesUntil([&] { return pItem->nState == HOItem::STATE_FOUND; }));
        }
    }
    // Past the movie (Escape skips it) to the first location.
    void skipMovie()
    {
        ASSERT_TRUE(framesUntil([&] { return top<VideoCutsceneMode>() != nullptr; }));
        expectOnlyTheGamesPopups("the movie");
        // A lost focus during the movie opens no menu.
        m_pApp->onDeactivate();
        EXPECT_TRUE(top<VideoCutsceneMode>());
        m_pApp->onActivate();
        frame();
        m_pInput->tap(XK_Escape);
        ASSERT_TRUE(framesUntil([&] { return map() != nullptr; }));
    }
    // Into the scene through the location, its first tip closed.
    PlayMode* enterScene(MapMode* pMap)
    {
        Point c = locationCentre(pMap);
        moveTo((int)c.x, (int)c.y);
        m_pInput->click(1);
        closeTip();
        PlayMode* pScene = nullptr;
        framesUntil([&] { return (pScene = top<PlayMode>()) != nullptr; });
        return pScene;
    }
};

TEST_F(MapWindow, ACaseRunsFromTheShelfThroughItsStepsToTheScoreAndOpensTheNextCase)
{
    openShelf();
    expectOnlyTheGamesPopups("the shelf");
    EXPECT_FALSE(shelf()->getPlayModes().getAt(1)->isChecked()) << "relaxed";
    playCase(0);
    EXPECT_EQ(0, saved(0).nNode) << "a case never started is saved at node 0";
    skipMovie();
    MapMode* pMap = map();
    EXPECT_EQ(2, pMap->getCurrentNode()) << "the chapter went by at once";
    SavedCase s = saved(0);
    EXPECT_EQ(2, s.nNode);
    EXPECT_EQ(0, s.nChapter);
    expectOnlyTheGamesPopups("the map");

    // Escape opens the game's menu; the next Escape closes it.
    frame();
    m_pInput->tap(XK_Escape);
    ASSERT_TRUE(framesUntil([&] { return top<TAVInGameMenu>() != nullptr; }));
    expectOnlyTheGamesPopups("the map's menu");
    frame();
    m_pInput->tap(XK_Escape);
    ASSERT_TRUE(framesUntil([&] { return map() == pMap; }));

    // The scene; behind it the map already shows the next location.
    PlayMode* pScene = enterScene(pMap);
    ASSERT_TRUE(pScene);
    EXPECT_EQ(KEL::String("maptest.hos"), pScene->getSceneFile());
    EXPECT_EQ(3, pMap->getCurrentNode());
    EXPECT_EQ(KEL::String("map_c01_loc2_normal"), pMap->getLocationButton()->getImage()->getName());
    EXPECT_EQ(1, pMap->getDecorations().getLength()) << "the first location's decorations stay";
    expectOnlyTheGamesPopups("the scene");
    findEverything(pScene);
    // The scene-complete popup's OK, then the fade-out back to the map.
    // The popup also closes by itself when its sound ends, on the sound
    // device's clock, while its button fades in on the game's: on a busy
    // machine the frames fall behind and the sound may end first. The
    // device is held from the last find (still flying to the panel, so the
    // popup is not up yet) until the OK is taken, and the popup waits for
    // the click.
    ASSERT_NE(0, pScene->getPendingFound()) << "the last find has not landed yet";
    ASSERT_EQ(0, pScene->getCompleteState());
    {
        HeldSound held;
        ASSERT_TRUE(framesUntil([&] {
            return pScene->getCompleteButton() && pScene->getCompleteButton()->getAlpha() >= 1.0f;
        }));
        EXPECT_EQ(1, pScene->getCompleteState()) << "the popup stays for its OK";
        clickOn(pScene->getCompleteButton().getObject());
        ASSERT_TRUE(framesUntil([&] { return pScene->getCompleteState() == 2; }));
    }
    ASSERT_TRUE(framesUntil([&] { return map() == pMap; }));
    EXPECT_EQ(4, pMap->getCurrentNode());
    s = saved(0);
    EXPECT_EQ(4, s.nNode);
    EXPECT_FALSE(s.bScene) << "the scene was completed";
    EXPECT_FLOAT_EQ(TAVCaseSaveData::CLOCK_START, s.fClock);

    // The last location: the chapter, then past the end the score.
    Point c = locationCentre(pMap);
    moveTo((int)c.x, (int)c.y);
    m_pInput->click(1);
    ASSERT_TRUE(framesUntil([&] { return top<TAVCaseScore>() != nullptr; }));
    expectOnlyTheGamesPopups("the score");
    m_pApp->onDeactivate();
    EXPECT_TRUE(top<TAVCaseScore>()) << "no menu over the score";
    m_pApp->onActivate();
    EXPECT_TRUE(pMap->isCaseFinished());
    EXPECT_EQ(KEL::String("map_c01_loc2_normal"), pMap->getLocationButton()->getImage()->getName())
        << "the last location stays on the map";
    s = saved(0);
    EXPECT_TRUE(s.bSolved);
    EXPECT_TRUE(s.bCompleted);
    EXPECT_EQ(1, s.nChapter);
    EXPECT_EQ(6, s.nNode) << "as the chapter step stored it";
    EXPECT_TRUE(saved(1).bOpen) << "the next case opens";
    EXPECT_NE(+TAVCaseSaveData::NO_BEST_TIME, g_pProfile->m_lCases.getAt(0)->m_nBestHours);

    // OK: the map ends with the score, the shelf shows case 2 open.
    clickOn(top<TAVCaseScore>()->getOkButton().getObject());
    ASSERT_TRUE(framesUntil([&] { return shelf() != nullptr; }));
    EXPECT_TRUE(shelf()->getBook(1)->isEnabled());
    EXPECT_TRUE(shelf()->getSolvedMark(0)->isVisible());
}

TEST_F(MapWindow, ThePanelAndTheLocationsPressAndReleaseRule)
{
    openShelf();
    playCase(0);
    skipMovie();
    MapMode* pMap = map();
    EXPECT_EQ(KEL::String(m_pApp->getString("case_1")), pMap->getCaseNameLabel()->getText());
    EXPECT_EQ(KEL::String(m_pApp->getString("MapModeLeftTip")), pMap->getHintLabel()->getText());
    EXPECT_EQ(Point(70.0f, 190.0f), pMap->getCaseNameLabel()->getPosition());
    // The name's font is sized so that its wrapped lines fit 115 x 100.
    FontPtr pFont = pMap->getCaseNameLabel()->getFont();
    ASSERT_TRUE(pFont);
    KEL::List<KEL::String> lLines = pFont->wrapText(pMap->getCaseNameLabel()->getText(), 115);
    EXPECT_LE(pFont->getLineHeight() * lLines.getLength(), 100);
    for (int i = 0; i < lLines.getLength(); ++i)
        EXPECT_LE(pFont->getTextWidth(lLines.getAt(i)), 115) << lLines.getAt(i);
    EXPECT_LE(pFont->getSize(), 20);
    EXPECT_EQ(Point(10.0f, 245.0f), pMap->getHintLabel()->getPosition());
    EXPECT_EQ(Point(22.0f, 562.0f), pMap->getMenuButton()->getPosition());
    EXPECT_EQ(Point(0.0f, 0.0f), pMap->getNotesButton()->getPosition());
    EXPECT_EQ(Point(140.0f, 0.0f), pMap->getMapSprite()->getPosition());
    EXPECT_EQ(0, pMap->getMapSprite()->getZOrder());
    EXPECT_EQ(22, pMap->getLocationButton()->getZOrder());
    ASSERT_EQ(1, pMap->getDecorations().getLength());
    EXPECT_EQ(1, pMap->getDecorations().getAt(0)->getZOrder());
    // The clock shows the case's 20 minutes, covered in a relaxed case.
    ASSERT_TRUE(pMap->getClock());
    EXPECT_TRUE(pMap->getClock()->getOverlay()->isVisible());
    EXPECT_FALSE(pMap->getClock()->isRunning());

    // A lost focus opens the map's menu, once.
    m_pApp->onDeactivate();
    ASSERT_TRUE(top<TAVInGameMenu>());
    EXPECT_EQ(pMap, top<TAVInGameMenu>()->getOwner());
    m_pApp->onDeactivate();
    int nMenus = 0;
    for (GameMode* pMode : stack())
        nMenus += dynamic_cast<TAVInGameMenu*>(pMode) != nullptr;
    EXPECT_EQ(1, nMenus);
    clickOn(top<TAVInGameMenu>()->getButton(InGameMenu::IGM_ID_CONTINUE).getObject());
    ASSERT_TRUE(framesUntil([&] { return map() == pMap; }));
    m_pApp->onActivate();

    Rect r = pMap->getLocationButton()->getContentsBoundingRect();
    EXPECT_LT(r.getWidth(), 200) << "the button's stored pixels are the place on the map";
    Point c = locationCentre(pMap);
    KEL::String sBase("map_c01_loc1");
    auto image = [&] { return pMap->getLocationButton()->getImage()->getName(); };
    // The channels playing the hover sound.
    auto rollOvers = [&] {
        std::vector<int> channels;
        IAudioDriver* pAudio = m_pApp->getAudioDriver();
        for (int i = 0; pAudio && i < 16; ++i)
            if (pAudio->isChannelPlaying(i) && pAudio->getChannelSampleName(i) == "roll_over")
                channels.push_back(i);
        return channels;
    };
    // Hover (the sound once on entering, not on the moves inside), then
    // away.
    moveTo((int)c.x, (int)c.y);
    EXPECT_EQ(sBase + "_highlight", image());
    std::vector<int> entered = rollOvers();
    EXPECT_EQ(1u, entered.size());
    moveTo((int)c.x + 3, (int)c.y + 2);
    moveTo((int)c.x - 3, (int)c.y - 2);
    EXPECT_EQ(entered, rollOvers());
    moveTo(r.left - 20, r.top - 20);
    EXPECT_EQ(sBase + "_normal", image());
    // Pressed inside, released outside: no click, the button normal again.
    moveTo((int)c.x, (int)c.y);
    m_pInput->button(1, true);
    ASSERT_TRUE(framesUntil([&] { return image() == sBase + "_pressed"; }));
    moveTo(r.left - 20, r.top - 20);
    EXPECT_EQ(sBase + "_pressed", image()) << "hovering is frozen while the button is held";
    m_pInput->button(1, false);
    ASSERT_TRUE(framesUntil([&] { return image() == sBase + "_normal"; }));
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(2, pMap->getCurrentNode());
    EXPECT_EQ(pMap, map());
    // Pressed outside, released inside (with the right button): a click.
    m_pInput->button(3, true);
    frame();
    moveTo((int)c.x, (int)c.y);
    m_pInput->button(3, false);
    ASSERT_TRUE(framesUntil([&] { return pMap->getCurrentNode() == 3; }));
    closeTip();
    ASSERT_TRUE(framesUntil([&] { return top<PlayMode>() != nullptr; }));
}

TEST_F(MapWindow, SaveAndExitFromTheMapsMenuOverTheSceneKeepsTheSceneAndEndsOnlyTheModesAboveTheShelf)
{
    openShelf();
    playCase(0);
    skipMovie();
    MapMode* pMap = map();
    PlayMode* pScene = enterScene(pMap);
    ASSERT_TRUE(pScene);
    // One object found, then the focus goes: the play mode opens its menu
    // and the map adds none over it.
    HOItemPtr pHammer = pScene->getItem("r_hammer");
    Point p;
    ASSERT_TRUE(pointOf(pScene, pHammer, &p));
    moveTo((int)p.x, (int)p.y);
    m_pInput->click(1);
    ASSERT_TRUE(framesUntil([&] { return pHammer->nState == HOItem::STATE_FOUND && pScene->getPendingFound() == 0; }));
    // And the vowel.
    HOItemPtr pDuck = pScene->getItem("r_duck");
    ASSERT_TRUE(pointOf(pScene, pDuck, &p));
    moveTo((int)p.x, (int)p.y);
    m_pInput->click(1);
    ASSERT_TRUE(framesUntil([&] {
        dismissTip();
        return pDuck->nState == HOItem::STATE_FOUND && pScene->getPendingFound() == 0 && top<PlayMode>() == pScene;
    }));
    ASSERT_EQ(1, pScene->getLetters().getLength());
    m_pApp->onDeactivate();
    frame();
    int nMenus = 0;
    for (GameMode* pMode : stack())
        nMenus += dynamic_cast<TAVInGameMenu*>(pMode) != nullptr;
    EXPECT_EQ(1, nMenus);
    ASSERT_TRUE(top<TAVInGameMenu>());
    EXPECT_EQ(pScene, top<TAVInGameMenu>()->getOwner());
    clickOn(top<TAVInGameMenu>()->getButton(InGameMenu::IGM_ID_CONTINUE).getObject());
    ASSERT_TRUE(framesUntil([&] { return top<PlayMode>() == pScene; }));
    m_pApp->onActivate();

    // The map's own menu over the scene (as a lost focus over a cutscene
    // opens it); its Save and exit.
    pMap->onCallback(MapMode::ID_MENU, nullptr);
    ASSERT_TRUE(top<TAVInGameMenu>());
    EXPECT_EQ(pMap, top<TAVInGameMenu>()->getOwner());
    frame();
    clickOn(top<TAVInGameMenu>()->getButton(InGameMenu::IGM_ID_QUIT).getObject());
    ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));
    EXPECT_EQ(1u, stack().size()) << "only the main menu is left";
    expectOnlyTheGamesPopups("the main menu");
    SavedCase s = saved(0);
    EXPECT_EQ(3, s.nNode) << "the scene's node";
    EXPECT_TRUE(s.bScene) << "the scene is kept";
    EXPECT_EQ(1, s.nLabels) << "the teapot is still to find";

    // Played again, the case goes on in that scene with the hammer found.
    clickOn(menu()->getButton(MainMenu::ID_PLAY));
    ASSERT_TRUE(framesUntil([&] { return shelf() != nullptr; }));
    CaseSelectionMode* pShelf = shelf();
    clickOn(pShelf->getBook(0));
    ASSERT_TRUE(framesUntil([&] { return pShelf->isPopupOpen(); }));
    clickOn(pShelf->getContinueButton());
    TAVContinueCase* pAsk = nullptr;
    ASSERT_TRUE(framesUntil([&] { return (pAsk = top<TAVContinueCase>()) != nullptr; }));
    clickOn(pAsk->getButton(TAVPOPUP_YES));
    ASSERT_TRUE(framesUntil([&] { return top<PlayMode>() != nullptr; }));
    pScene = top<PlayMode>();
    EXPECT_EQ(HOItem::STATE_FOUND, pScene->getItem("r_hammer")->nState);
    EXPECT_EQ(HOItem::STATE_INSCENE, pScene->getItem("r_teapot")->nState);
    EXPECT_EQ(HOItem::STATE_FOUND, pScene->getItem("r_duck")->nState);
    EXPECT_EQ(1, pScene->getTaskLabels().getLength());
    ASSERT_EQ(1, pScene->getLetters().getLength());
    EXPECT_EQ(KEL::String("E"), pScene->getLetters().getAt(0)->m_sLetter);
}

TEST_F(MapWindow, ASceneLeftUncompletedRunsAgainAndItsOwnSaveAndExitKeepsIt)
{
    openShelf();
    playCase(0);
    skipMovie();
    MapMode* pMap = map();
    PlayMode* pScene = enterScene(pMap);
    ASSERT_TRUE(pScene);
    // Out of time: the scene leaves without being completed, and the map
    // starts the same step again, with nothing kept of the scene.
    pScene->onCallback(PlayMode::CB_GAMEOVER, nullptr);
    PlayMode* pAgain = nullptr;
    ASSERT_TRUE(framesUntil([&] { return (pAgain = top<PlayMode>()) != nullptr && pAgain != pScene; }));
    EXPECT_EQ(3, pMap->getCurrentNode());
    SavedCase s = saved(0);
    EXPECT_EQ(3, s.nNode);
    EXPECT_FALSE(s.bScene);
    EXPECT_FLOAT_EQ(TAVCaseSaveData::CLOCK_START, s.fClock);

    // The scene's own menu: Save and exit ends the scene, the map (which
    // saves the scene into the case) and the shelf.
    frame();
    m_pInput->tap(XK_Escape);
    ASSERT_TRUE(framesUntil([&] { return top<TAVInGameMenu>() != nullptr; }));
    EXPECT_EQ(pAgain, top<TAVInGameMenu>()->getOwner());
    clickOn(top<TAVInGameMenu>()->getButton(InGameMenu::IGM_ID_QUIT).getObject());
    ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));
    EXPECT_EQ(1u, stack().size());
    s = saved(0);
    EXPECT_EQ(3, s.nNode);
    EXPECT_TRUE(s.bScene);
    EXPECT_EQ(2, s.nLabels);
}

TEST_F(MapWindow, ALocationsDecorationsAnAnimationDriftingCloudsTheBoatAndAPicture)
{
    openShelf();
    g_pProfile->m_lCases.getAt(3)->m_bOpen = true;
    shelf()->updateShelf();
    playCase(3);
    MapMode* pMap = map();
    ASSERT_TRUE(pMap);
    KEL::List<SpritePtr> const& lDecorations = pMap->getDecorations();
    ASSERT_EQ(5, lDecorations.getLength());
    // z by the argument's place: the animation 1, the two clouds 2, the
    // boat 3, the picture 4.
    int const anZ[5] = {1, 2, 2, 3, 4};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(anZ[i], lDecorations.getAt(i)->getZOrder()) << i;

    SpritePtr pAnim = lDecorations.getAt(0);
    EXPECT_TRUE(dynamic_cast<AnimSprite*>(pAnim.getObject()));
    EXPECT_EQ(Point(140.0f, 0.0f), pAnim->getPosition());
    ASSERT_EQ(1, pAnim->getControllerCount());
    EXPECT_TRUE(dynamic_cast<SCPlayAnimation*>(pAnim->getController(0)));

    // The clouds: two copies side by side, at one random point of a cycle
    // that moves them one width to the right of 800 - width.
    SpritePtr pA = lDecorations.getAt(1), pB = lDecorations.getAt(2);
    float fW = (float)pA->getWidth();
    testrows::eachRow({pA, pB}, [&](SpritePtr pCloud) {
        ASSERT_EQ(1, pCloud->getControllerCount());
        EXPECT_TRUE(dynamic_cast<SCLoop*>(pCloud->getController(0)));
        EXPECT_EQ(0.0f, pCloud->getPosition().y);
    });
    float fBX = pB->getPosition().x, fAX = pA->getPosition().x;
    EXPECT_GE(fAX, 800.0f - fW - 1.0f);
    EXPECT_LE(fAX, 800.0f + 1.0f);
    EXPECT_NEAR(fW, fAX - fBX, 1.5f) << "side by side";

    // The boat drifts once from (392, 405) towards (481, 316).
    SpritePtr pBoat = lDecorations.getAt(3);
    Point boat = pBoat->getPosition();
    EXPECT_NEAR(392.0f, boat.x, 3.0f);
    EXPECT_NEAR(405.0f, boat.y, 3.0f);
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_GT(pBoat->getPosition().x, boat.x);
    EXPECT_LT(pBoat->getPosition().y, boat.y);

    SpritePtr pPicture = lDecorations.getAt(4);
    EXPECT_EQ(Point(140.0f, 0.0f), pPicture->getPosition());
    EXPECT_EQ(0, pPicture->getControllerCount());
}

TEST_F(MapWindow, AChapterRetireStepThatWouldRetireTheNewestChapterIsRefusedNamingTheStep)
{
    openShelf();
    // Case 3 unlocks one chapter, then its retire step would leave the
    // journal without one.
    g_pProfile->m_lCases.getAt(2)->m_bOpen = true;
    shelf()->updateShelf();
    playCase(2);
    MapMode* pMap = map();
    ASSERT_TRUE(pMap);
    Point c = locationCentre(pMap);
    moveTo((int)c.x, (int)c.y);
    try {
        m_pInput->click(1);
        for (int i = 0; i < 200; ++i)
            frame();
        FAIL() << "no refusal";
    } catch (KEL::Exception& e) {
        std::string sMessage = e.getMessage();
        EXPECT_NE(std::string::npos, sMessage.find("node 2 of case 3 in cases.txt")) << sMessage;
    }
    EXPECT_EQ(0, g_pProfile->m_lCases.getAt(2)->m_nJournalMark) << "nothing retired";
}

// A record whose node lies past the case's steps, or whose journal
// chapters lie past what the chapter steps before its node unlock, was
// damaged: continued, the case starts over at its first step (the movie)
// instead of being finished node by node or a chapter added past the
// largest int; the record keeps its open flag and best time, the warning
// says so, and the other case keeps its progress. (Case 1 unlocks one
// chapter before its scene, step 3.)
struct Damage {
    char const* psName;
    int nNode;
    int nChapter;
    int nMark;
};

class DamagedRecord : public MapWindow, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedRecord, StartsTheCaseOverAndTheOtherCaseKeepsItsProgress)
{
    Damage const& d = GetParam();
    openShelf();
    TAVCaseSaveData* pDamaged = g_pProfile->m_lCases.getAt(0).getObject();
    pDamaged->m_nMapNode = d.nNode;
    pDamaged->m_nJournalChapter = d.nChapter;
    pDamaged->m_nJournalMark = d.nMark;
    pDamaged->m_nBestHours = 2;
    pDamaged->m_nBestMinutes = 5;
    TAVCaseSaveData* pOther = g_pProfile->m_lCases.getAt(1).getObject();
    pOther->m_bOpen = true;
    pOther->m_nMapNode = 1;
    pOther->m_nKeysFound = 2;
    // The shelf offers to continue the case: yes.
    CaseSelectionMode* pShelf = shelf();
    clickOn(pShelf->getBook(0));
    ASSERT_TRUE(framesUntil([&] { return pShelf->isPopupOpen(); }));
    clickOn(pShelf->getContinueButton());
    ASSERT_TRUE(framesUntil([&] { return top<TAVContinueCase>() != nullptr; }));
    clickOn(top<TAVContinueCase>()->getButton(TAVPOPUP_YES));
    ASSERT_TRUE(framesUntil([&] { return top<VideoCutsceneMode>() != nullptr; }));
    EXPECT_FALSE(findMode<TAVCaseScore>());
    EXPECT_EQ(0, findMode<MapMode>()->getCurrentNode());
    SavedCase s = saved(0);
    EXPECT_EQ(0, s.nNode);
    EXPECT_EQ(-1, s.nChapter);
    EXPECT_EQ(0, pDamaged->m_nJournalMark);
    EXPECT_TRUE(s.bOpen);
    EXPECT_FALSE(s.bSolved);
    EXPECT_FALSE(s.bCompleted);
    EXPECT_EQ(2, pDamaged->m_nBestHours);
    EXPECT_EQ(5, pDamaged->m_nBestMinutes);
    s = saved(1);
    EXPECT_EQ(1, s.nNode);
    EXPECT_TRUE(s.bOpen);
    EXPECT_EQ(2, pOther->m_nKeysFound);
    std::string sLog;
    {
        KEL::File file((m_sFolder + "/tav.log").c_str(), KEL::File::MODE_READ);
        sLog = std::string(file.readAll());
    }
    EXPECT_NE(std::string::npos, sLog.find("G: WARNING: The saved progress of case 1 is damaged (")) << sLog;
}

INSTANTIATE_TEST_SUITE_P(MapWindow, DamagedRecord,
                         ::testing::Values(Damage{"NodePastTheSteps", 100000, -1, 0},
                                           Damage{"ChapterAtTheLargestInt", 3, 2147483647, 0},
                                           Damage{"ChapterPastTheChapterStepsBeforeTheNode", 3, 1, 0},
                                           Damage{"OldestChapterAtTheLargestInt", 3, 0, 2147483647}),
                         [](::testing::TestParamInfo<Damage> const& info) { return std::string(info.param.psName); });

// The notes button opens the journal over the map once a chapter is
// open, and Escape closes it; the map's menu opens the options popup.
TEST_F(MapWindow, TheNotesButtonOpensTheJournalAndTheMenuTheOptions)
{
    openShelf();
    playCase(0);
    skipMovie();
    MapMode* pMap = map();
    ASSERT_NE(nullptr, pMap);
    clickOn(pMap->getNotesButton().getObject());
    ASSERT_TRUE(framesUntil([&] { return top<JournalMode>() != nullptr; }));
    m_pInput->tap(XK_Escape);
    ASSERT_TRUE(framesUntil([&] { return map() != nullptr; }));

    clickOn(pMap->getMenuButton().getObject());
    ASSERT_TRUE(framesUntil([&] { return top<TAVInGameMenu>() != nullptr; }));
    clickOn(top<TAVInGameMenu>()->getButton(InGameMenu::IGM_ID_OPTIONS).getObject());
    ASSERT_TRUE(framesUntil([&] { return top<TAVGameOptionsDialog>() != nullptr; }));
    expectOnlyTheGamesPopups("the options over the map");
}

} // namespace
