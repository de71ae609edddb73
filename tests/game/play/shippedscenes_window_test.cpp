// Every shipped case scene ("cNN_sNN.hos") and the puzzle gallery in the
// play mode, in a real window with real X clicks on a clock the test moves:
// each loads from the sample content; every sound, talk, cutscene, task
// name and puzzle definition its script names is there; every thing it
// lists is drawn where a click reaches it (visible, no item of a higher
// layer over its centre, and the scene's hit test at one of its drawn
// points gives the item), so that the scene can be finished; and every
// plate of a case scene starts its puzzle from its own definition, in the
// frame its kind asks for, and puts it aside through the frame; a
// definition is started by one plate of a scene, and by more than one scene
// only when they are visits of one room (the same case and background).
// Between them the case scenes start every kind of puzzle the launcher
// knows.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/clocked_window_util.h"
#include "kel/testutil/table_rows.h"

#include "game/app/profile.h"
#include "game/launch/tavpzcustomizer.h"
#include "game/launch/tavsmm.h"
#include "game/play/playmode.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

class ShippedScene : public PlayMode {
public:
    explicit ShippedScene(char const* psFile) : PlayMode(psFile) {}
    using HiddenObjectCore::m_hAllItems;
};

// The words of a script's line.
std::vector<std::string> words(std::string const& sLine)
{
    std::istringstream in(sLine);
    std::vector<std::string> v;
    for (std::string s; in >> s;)
        v.push_back(s);
    return v;
}

std::string lower(std::string s)
{
    for (char& c : s)
        c = (char)::tolower((unsigned char)c);
    return s;
}

class ShippedScenes : public clockedwindow::TimedPlayerFixture {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startWithTimedPlayer("/tmp/shippedscenes_test_XXXXXX")); }

    static std::string gamedata() { return TAV_BINARY_DIR "/gamedata"; }

    // The case scenes of the sample content, in name order.
    static std::vector<std::string> caseScenes()
    {
        std::vector<std::string> v;
        if (DIR* pDir = opendir(gamedata().c_str())) {
            while (dirent* pEntry = readdir(pDir)) {
                std::string s = pEntry->d_name;
                if (s.size() == 11 && s[0] == 'c' && s[3] == '_' && s[4] == 's' && s.compare(7, 4, ".hos") == 0)
                    v.push_back(s);
            }
            closedir(pDir);
        }
        std::sort(v.begin(), v.end());
        return v;
    }

    bool hasSound(std::string const& s)
    {
        return m_pApp->hasResource((s + ".wav").c_str()) || m_pApp->hasResource((s + ".ogg").c_str());
    }

    // What the script names, each checked against the content; the plates'
    // "startminigame" lines (item, kind, definition) are returned, and the
    // scene's background is kept where asked.
    struct Plate {
        std::string sItem, sKind, sInstance, sFile;
    };
    std::vector<Plate> checkNames(std::string const& sScene, std::string* psBackground = nullptr)
    {
        std::ifstream in(gamedata() + "/" + sScene);
        EXPECT_TRUE(in) << sScene;
        std::vector<Plate> plates;
        std::string sGroup, sItem, sLine;
        bool bTask = true;
        auto checkGroup = [&] {
            // A group of things to find is named on the task line.
            if (!sGroup.empty() && bTask) {
                EXPECT_TRUE(m_pApp->hasString(sGroup.c_str())) << sScene << ": the task name of " << sGroup;
            }
        };
        while (std::getline(in, sLine)) {
            std::vector<std::string> w = words(sLine);
            if (w.empty() || w[0][0] == '#')
                continue;
            std::string sWord = lower(w[0]);
            if (sWord == "background" && w.size() > 1 && psBackground) {
                *psBackground = w[1];
            } else if (sWord == "group") {
                checkGroup();
                sGroup = w.size() > 1 ? w[1] : "";
                bTask = true;
            } else if (sWord == "item" && w.size() > 1) {
                sItem = w[1];
            } else if ((sWord == "class" && w.size() > 1 && lower(w[1]) == "sceneitem") ||
                       (sWord == "tag" && w.size() > 1 && (lower(w[1]) == "letter" || lower(w[1]) == "ribbon"))) {
                bTask = false;
            } else if (sWord == "backgroundmusic" || sWord == "environmentalsound" || sWord == "randomsound") {
                size_t nLast = sWord == "backgroundmusic" ? w.size() : std::min<size_t>(2, w.size());
                for (size_t i = 1; i < nLast; ++i) {
                    EXPECT_TRUE(hasSound(w[i])) << sScene << ": " << sLine;
                }
            } else if (sWord == "onfound" && w.size() >= 5) {
                EXPECT_TRUE(m_pApp->hasString(w.back().c_str())) << sScene << ": " << sLine;
            } else if (sWord == "do" && w.size() >= 3) {
                std::string sCommand = lower(w[1]);
                if (sCommand == "playsample") {
                    EXPECT_TRUE(hasSound(w[2])) << sScene << ": " << sLine;
                } else if (sCommand == "dialog") {
                    EXPECT_TRUE(m_pApp->hasString(w[2].c_str())) << sScene << ": " << sLine;
                } else if (sCommand == "cutscene") {
                    EXPECT_TRUE(m_pApp->hasResource(w[2].c_str())) << sScene << ": " << sLine;
                } else if (sCommand == "startminigame" && w.size() >= 5) {
                    EXPECT_TRUE(m_pApp->hasResource(w[4].c_str())) << sScene << ": " << sLine;
                    plates.push_back({sItem, lower(w[2]), lower(w[3]), w[4]});
                }
            }
        }
        checkGroup();
        return plates;
    }

    // Every item of the scene in it at the start is drawn, not covered at
    // its centre by an item of a higher layer, and reached by a click at a
    // point of its picture.
    void checkReachable(ShippedScene* pScene, std::string const& sScene)
    {
        KEL::List<int> lStates(HOItem::STATE_INSCENE, HOItem::STATE_POSTPONED, HOItem::STATE_SHOWN);
        KEL::List<KEL::String> lIds = pScene->m_hAllItems.getKeys();
        int nChecked = 0;
        testrows::eachIndex(lIds.getLength(), [&](int i) {
            HOItemPtr pItem = pScene->m_hAllItems.getAt(lIds.getAt(i));
            if (pItem->nClass == HOItem::CLASS_GLOBAL || pItem->nClass == HOItem::CLASS_INVENTORY)
                return;
            SCOPED_TRACE(sScene + ": " + (char const*)pItem->sId);
            ASSERT_TRUE(pItem->pSprite);
            EXPECT_NE(HOItem::STATE_HIDDEN, pItem->nState);
            EXPECT_TRUE(pItem->pSprite->isVisible());
            EXPECT_GT(pItem->pSprite->getAlpha(), 0.5f);
            Point centre = pScene->getItemCenter(pItem);
            Rect box = pItem->pSprite->getBoundingRect();
            EXPECT_TRUE(centre.x >= 140.0f && centre.x < 800.0f && centre.y >= 0.0f && centre.y < 600.0f)
                << "right of the panel, on the screen: " << centre.x << "," << centre.y;
            EXPECT_GT(box.getWidth(), 4.0f);
            for (int j = 0; j < lIds.getLength(); ++j) {
                HOItemPtr pOther = pScene->m_hAllItems.getAt(lIds.getAt(j));
                if (pOther == pItem || !pOther->pSprite || pOther->nClass == HOItem::CLASS_GLOBAL)
                    continue;
                if (pOther->pSprite->getZOrder() > pItem->pSprite->getZOrder() &&
                    pScene->isItemAtPoint(pOther, centre)) {
                    ADD_FAILURE() << (char const*)pOther->sId << " covers its centre";
                }
            }
            Point at = pointOf(pScene, pItem->sId);
            EXPECT_GE(at.x, 0.0f) << "a click reaches it";
            ++nChecked;
        });
        EXPECT_GE(nChecked, 5) << sScene;
    }
};

TEST_F(ShippedScenes, EverySceneNamesWhatExistsAndEveryThingItListsCanBeClicked)
{
    std::vector<std::string> scenes = caseScenes();
    ASSERT_GE(scenes.size(), 11u) << "the kitchen twice, the harbour office and the rooms of cases 2 to 5 twice each";
    scenes.push_back("puzzle_gallery.hos");
    try {
        testrows::eachRow(scenes, [&](std::string const& sScene) {
            SCOPED_TRACE(sScene);
            checkNames(sScene);
            ShippedScene* pScene = new ShippedScene(sScene.c_str());
            showMode(pScene);
            tick();
            ASSERT_TRUE(closeTipsAndTalks());
            ASSERT_EQ(static_cast<GameMode*>(pScene), m_pApp->getTopMode());
            ASSERT_TRUE(pScene->getBackground());
            checkReachable(pScene, sScene);
            pScene->endMode();
            tick();
        });
    } catch (KEL::Exception& e) {
        FAIL() << e.getMessage();
    }
}

TEST_F(ShippedScenes, TheCaseScenesStartEveryKindOfPuzzleFromItsOwnDefinitionInItsFrame)
{
    std::set<std::string> kinds;
    // Each definition's room: the case (the scene name's "cNN") and the
    // background of the first scene that starts it.
    std::map<std::string, std::string> rooms;
    std::string const plain = typeid(TAVPuzzleModeCustomizer).name();
    try {
        testrows::eachRow(caseScenes(), [&](std::string const& sScene) {
            SCOPED_TRACE(sScene);
            std::string sBackground;
            std::vector<Plate> plates = checkNames(sScene, &sBackground);
            std::string const sRoom = sScene.substr(0, 3) + " " + sBackground;
            std::set<std::string> files;
            if (plates.empty())
                return;
            ShippedScene* pScene = new ShippedScene(sScene.c_str());
            showMode(pScene);
            tick();
            ASSERT_TRUE(closeTipsAndTalks());
            testrows::eachRow(plates, [&](Plate const& plate) {
                SCOPED_TRACE(plate.sItem);
                EXPECT_TRUE(files.insert(plate.sFile).second) << plate.sFile << " is started by one plate of the scene";
                EXPECT_EQ(sRoom, rooms.insert({plate.sFile, sRoom}).first->second)
                    << plate.sFile << " is started only by the visits of one room";
                PuzzleMode* pPuzzle = startFromItem(pScene, plate.sItem.c_str());
                ASSERT_TRUE(pPuzzle) << typeid(*m_pApp->getTopMode()).name();
                EXPECT_EQ(plate.sKind + "::" + plate.sInstance, std::string(pPuzzle->getName()));
                EXPECT_GT(pPuzzle->getSprites().getLength(), 3) << "drawn from its definition";
                ASSERT_TRUE(pPuzzle->getCustomizer());
                // A kind named with a frame ("jigsaw%lobster") is shown in
                // that frame, the others in the game's plain frame.
                bool bFramed = plate.sKind.find('%') != std::string::npos;
                EXPECT_EQ(bFramed, plain != typeid(*pPuzzle->getCustomizer()).name()) << plate.sKind;
                kinds.insert(std::string(TAVSMM::engineOf(plate.sKind.c_str())));
                ASSERT_TRUE(putAsideTo(pScene, pPuzzle));
                tick();
                EXPECT_EQ(HOItem::STATE_POSTPONED, pScene->getItem(plate.sItem.c_str())->nState);
            });
            pScene->endMode();
            tick();
        });
    } catch (KEL::Exception& e) {
        FAIL() << e.getMessage();
    }
    KEL::List<KEL::String> lEngines = TAVSMM::getEngineNames();
    for (int i = 0; i < lEngines.getLength(); ++i) {
        EXPECT_EQ(1u, kinds.count((char const*)lEngines.getAt(i))) << "no case scene starts " << lEngines.getAt(i);
    }
}

} // namespace
