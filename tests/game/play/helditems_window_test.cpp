// The held items of every shipped case scene, played in a real window with
// real X clicks on a clock the test moves, and checked on the pixels read
// back: each held item is taken into the hand by a click and dropped in each
// of the ways a player drops it (a click on nothing, the right button, a
// click on an item it does not open), and each time it flies back to where
// it lay, is drawn there again and is taken again; held while the scene is
// saved from the in-game menu it is back in its place when the scene is
// resumed; used on its target it finds the target and itself once, and
// does not come back. Then the scene is played to its end (the
// scene-complete popup on the screen). A second test clicks about the room
// at random between a player's steps (a fixed seed per scene) and still
// reaches the end.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/clocked_window_util.h"
#include "game/testutil/frame_shot_util.h"

#include "game/app/profile.h"
#include "game/play/playmode.h"
#include "game/story/cutscenemode.h"
#include "game/story/tavingamemenu.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cmath>
#include <iostream>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

class HeldScene : public PlayMode {
public:
    explicit HeldScene(char const* psFile) : PlayMode(psFile) {}
    using HiddenObjectCore::m_lAllItems;
    using HiddenObjectCore::m_nFoundCount;
    using HiddenObjectCore::m_pProcessingItem;
    using HiddenObjectCore::m_pSelectedSprite;
    using PlayMode::findLabelByName;
};

// A held item of the scene and the item its script uses it on.
struct Held {
    std::string sItem, sTarget;
};

// The ways a player lets go of a held item, and a save with it in the hand.
enum Way { ON_NOTHING, RIGHT_BUTTON, ON_ANOTHER_ITEM, SAVED_HELD };
char const* const WAY_NAMES[] = {"a click on nothing", "the right button", "a click on another item",
                                 "saved and resumed held"};

class HeldItems : public clockedwindow::TimedPlayerFixture, public ::testing::WithParamInterface<char const*> {
protected:
    void SetUp() override
    {
        m_pAudio = new clockedwindow::HoldingAudio;
        ASSERT_NO_FATAL_FAILURE(startWithTimedPlayer("/tmp/helditems_test_XXXXXX", m_pAudio));
        // The tips come at their own times (a minute without a find, a
        // letter's first sight); here only the scene speaks.
        for (char const* psTip : {"TipPenalty", "TipCorkscrew", "TipTweezers", "TipTweezersOnBottle", "TipVowel",
                                  "TipVowelFound", "TipRibbon", "TipRibbonFound", "TipHintRecharging",
                                  "TipInactivity"})
            m_profile.getTipManager()->setTipShown(psTip, true);
    }

    // ---- The scene

    void open()
    {
        m_pScene = new HeldScene(GetParam());
        showMode(m_pScene);
        tick();
        ASSERT_NO_FATAL_FAILURE(answer());
    }
    HOItemPtr item(std::string const& sId) { return m_pScene->getItem(sId.c_str()); }

    // Whether the script uses the held item on the item: an action
    // "UsedWith:<held>" of the item or of its group.
    bool usedWith(HOItemPtr pHeld, HOItemPtr pItem)
    {
        KEL::String sHeld = pHeld->sId;
        KEL::String sGroup = pItem->pGroup ? pItem->pGroup->sName : KEL::String();
        return m_pScene->hasAction(pItem->sId + ":usedwith:" + sHeld) ||
               (sGroup.getLength() && m_pScene->hasAction(sGroup + ":usedwith:" + sHeld));
    }
    // The scene's held items (tagged "inventory") and their targets, in the
    // script's order.
    std::vector<Held> heldItems()
    {
        std::vector<Held> v;
        KEL::List<HOItemPtr> const& lAll = m_pScene->m_lAllItems;
        for (int i = 0; i < lAll.getLength(); ++i) {
            HOItemPtr pHeld = lAll.getAt(i);
            if (!pHeld->hTags.hasKey("inventory"))
                continue;
            for (int j = 0; j < lAll.getLength(); ++j)
                if (lAll.getAt(j) != pHeld && usedWith(pHeld, lAll.getAt(j)))
                    v.push_back({(char const*)pHeld->sId, (char const*)lAll.getAt(j)->sId});
        }
        return v;
    }
    bool isTarget(HOItemPtr pItem)
    {
        for (Held const& h : m_held)
            if (h.sTarget == (char const*)pItem->sId)
                return true;
        return false;
    }
    std::string targetOf(HOItemPtr pHeld)
    {
        for (Held const& h : m_held)
            if (h.sItem == (char const*)pHeld->sId)
                return h.sTarget;
        return "";
    }

    // A point of the room where a click means the item, or false.
    bool reach(HOItemPtr pItem, Point* pAt)
    {
        return pItem->pSprite && m_pScene->hasSprite(pItem->pSprite) && findPointOf(m_pScene, pItem, pAt);
    }
    // Whether a click at the point hits no item.
    bool hitsNothing(Point p)
    {
        KEL::List<int> lStates(HOItem::STATE_INSCENE, HOItem::STATE_POSTPONED, HOItem::STATE_SHOWN);
        return !m_pScene->hitTest(p, lStates);
    }

    // Whatever the scene shows over itself answered at a player's pace:
    // tips and talks by their buttons, a cutscene's lines by clicks, a
    // puzzle put aside by its frame; until the scene is on top again.
    void answer()
    {
        for (int i = 0; i < 60 && m_pApp->getTopMode() != m_pScene; ++i) {
            GameMode* pTop = m_pApp->getTopMode();
            ASSERT_TRUE(pTop) << "the scene has gone";
            if (dynamic_cast<TAVTipMode*>(pTop) || dynamic_cast<TalkDialog*>(pTop)) {
                ASSERT_TRUE(closeTipsAndTalks());
            } else if (dynamic_cast<CutsceneMode*>(pTop)) {
                ticks(22);
                if (m_pApp->getTopMode() == pTop)
                    clickAt(400, 250, [&] { return true; });
                tick();
            } else if (PuzzleMode* pPuzzle = dynamic_cast<PuzzleMode*>(pTop)) {
                ASSERT_TRUE(closeTipsAndTalks());
                if (m_pApp->getTopMode() == pPuzzle) {
                    ASSERT_TRUE(putAsideTo(m_pScene, pPuzzle)) << pPuzzle->getName();
                }
                tick();
            } else {
                FAIL() << "over the scene: " << typeid(*pTop).name();
            }
        }
        ASSERT_EQ(static_cast<GameMode*>(m_pScene), m_pApp->getTopMode());
    }
    // The scene at rest: on top, its finds landed, no command running, no
    // penalty.
    void settle()
    {
        for (int nTry = 0; nTry < 20; ++nTry) {
            ASSERT_NO_FATAL_FAILURE(answer());
            bool bRest = ticksUntil([&] {
                return m_pApp->getTopMode() != m_pScene ||
                       (!m_pScene->isPopupPending() && !m_pScene->isPenaltyRunning() &&
                        m_pScene->getPendingFound() == 0 && !m_pScene->m_pProcessingItem);
            });
            if (bRest && m_pApp->getTopMode() == m_pScene)
                return;
        }
        FAIL() << "the scene does not come to rest";
    }

    // ---- The screen

    std::vector<unsigned char> keep() const { return m_pDriver->m_vFrame; }
    static bool same(std::vector<unsigned char> const& a, std::vector<unsigned char> const& b, size_t nAt)
    {
        int nDiff = 0;
        for (int c = 0; c < 3; ++c)
            nDiff += abs((int)a[nAt + c] - (int)b[nAt + c]);
        return nDiff <= 45;
    }
    static size_t at(int nX, int nY)
    {
        return ((size_t)(tilestest::CapturingDriver::HEIGHT - 1 - nY) * tilestest::CapturingDriver::WIDTH +
                (size_t)nX) * 4;
    }
    // The pixels of the box that differ between the two frames.
    static std::vector<size_t> differing(std::vector<unsigned char> const& a, std::vector<unsigned char> const& b,
                                         Rect const& box)
    {
        std::vector<size_t> v;
        for (int y = std::max(0, box.top); y < std::min(600, box.bottom); ++y)
            for (int x = std::max(0, box.left); x < std::min(800, box.right); ++x)
                if (!same(a, b, at(x, y)))
                    v.push_back(at(x, y));
        return v;
    }
    // The share of the pixels that the frame shows as the kept one does.
    double shareAsIn(std::vector<unsigned char> const& vKept, std::vector<size_t> const& vPixels) const
    {
        size_t n = 0;
        for (size_t nAt : vPixels)
            n += same(vKept, m_pDriver->m_vFrame, nAt);
        return vPixels.empty() ? 0.0 : (double)n / (double)vPixels.size();
    }
    // The point of the room farthest from the box (the pointer rests there
    // while the box is looked at).
    static Point farFrom(Rect const& box)
    {
        Point const corners[] = {Point(150, 8), Point(790, 8), Point(150, 590), Point(790, 590)};
        Point c = box.getCenter(), best = corners[0];
        float fBest = -1.0f;
        for (Point const& p : corners) {
            float f = (p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y);
            if (f > fBest) {
                fBest = f;
                best = p;
            }
        }
        return best;
    }
    // The frame with the pointer away from the box, the scene at rest.
    void lookAt(Rect const& box)
    {
        Point away = farFrom(box);
        ASSERT_TRUE(moveTo((int)away.x, (int)away.y));
        ASSERT_NO_FATAL_FAILURE(settle());
        ticks(2);
    }
    void shot(std::string const& sName)
    {
        frameshot::save(m_pDriver, m_pPlatform->getImageFactory(), ("held_" + sName).c_str());
    }

    // ---- A player's clicks

    // The item clicked: true once it is in the hand.
    bool take(HOItemPtr pItem)
    {
        Point p;
        if (!reach(pItem, &p)) {
            ADD_FAILURE() << "no place to click " << (char const*)pItem->sId;
            return false;
        }
        return clickAt((int)p.x, (int)p.y, [&] { return m_pScene->getSelectedItem() == pItem; });
    }
    // A point of the room where a click hits nothing, the nearest to the
    // point given.
    bool nothingNear(Point from, Point* pAt)
    {
        for (int d = 0; d < 700; d += 6)
            for (int dy = -d; dy <= d; dy += 6)
                for (int dx = -d; dx <= d; dx += 6) {
                    if (abs(dx) != d && abs(dy) != d)
                        continue;
                    Point p(from.x + (float)dx, from.y + (float)dy);
                    if (p.x > 150.0f && p.x < 790.0f && p.y > 10.0f && p.y < 590.0f && hitsNothing(p)) {
                        *pAt = p;
                        return true;
                    }
                }
        return false;
    }
    // An item the held one does not open, in the room and on the task
    // line, and where to click it.
    bool anotherItem(HOItemPtr pHeld, HOItemPtr* ppOther, Point* pAt)
    {
        HOItemList lItems = m_pScene->getFindList();
        for (int i = 0; i < lItems.getLength(); ++i) {
            HOItemPtr pItem = lItems.getAt(i);
            if (pItem != pHeld && pItem->nClass == HOItem::CLASS_HIDDENOBJECT &&
                pItem->nState == HOItem::STATE_INSCENE && pItem->bActivated && !usedWith(pHeld, pItem) &&
                reach(pItem, pAt)) {
                *ppOther = pItem;
                return true;
            }
        }
        return false;
    }

    // Whether a click on the item now means it (a hidden object whose task
    // is not on the line yet is a wrong click).
    static bool active(HOItemPtr pItem)
    {
        return pItem && (pItem->nClass != HOItem::CLASS_HIDDENOBJECT || pItem->bActivated);
    }
    // The next thing a player clicks to go on: with an item in the hand,
    // its target; else a letter, a ribbon or another object whose task is
    // on the line; a held item (when taken is true) once its target's task
    // is on the line too; never a target alone.
    HOItemPtr nextObject(bool bTakeHeld)
    {
        if (HOItemPtr pHeld = m_pScene->getSelectedItem())
            return item(targetOf(pHeld));
        HOItemList lItems = m_pScene->getFindList();
        for (int nPass = 0; nPass < 2; ++nPass)
            for (int i = 0; i < lItems.getLength(); ++i) {
                HOItemPtr pItem = lItems.getAt(i);
                if (pItem->nClass != HOItem::CLASS_HIDDENOBJECT || pItem->nState != HOItem::STATE_INSCENE ||
                    isTarget(pItem))
                    continue;
                if (pItem->hTags.hasKey("inventory") && (!bTakeHeld || !active(item(targetOf(pItem)))))
                    continue;
                bool bKind = pItem->hTags.hasKey("ribbon") || pItem->hTags.hasKey("letter") ||
                             pItem->hTags.hasKey("unlisted");
                if (bKind == (nPass == 0) && (bKind || pItem->bActivated))
                    return pItem;
            }
        return HOItemPtr();
    }
    // One click on the next object; false when there was none.
    bool clickNext(bool bTakeHeld = true)
    {
        HOItemPtr pItem = nextObject(bTakeHeld);
        Point p;
        if (!pItem || !reach(pItem, &p))
            return false;
        HOItemPtr pHeld = m_pScene->getSelectedItem();
        int nFound = m_pScene->m_nFoundCount;
        EXPECT_TRUE(clickAt((int)p.x, (int)p.y, [&] {
            return m_pApp->getTopMode() != m_pScene || m_pScene->getSelectedItem() != pHeld ||
                   m_pScene->m_nFoundCount != nFound || pItem->nState != HOItem::STATE_INSCENE;
        })) << (char const*)pItem->sId;
        return true;
    }
    // Objects clicked until the task lines of the items have been shown
    // (a hidden object whose task is not on the line yet is a wrong click).
    void activate(std::vector<std::string> const& vIds)
    {
        for (int nStep = 0; nStep < 80; ++nStep) {
            bool bAll = true;
            for (std::string const& s : vIds)
                bAll = bAll && active(item(s));
            if (bAll)
                return;
            ASSERT_NO_FATAL_FAILURE(settle());
            if (!clickNext(false))
                tick();
        }
        FAIL() << "the tasks of the held item never show";
    }
    // The scene played to its end: the scene-complete popup on the screen.
    void finish()
    {
        std::vector<unsigned char> vBefore = keep();
        for (int nStep = 0; nStep < 200 && m_pScene->getCompleteState() == 0; ++nStep) {
            ASSERT_NO_FATAL_FAILURE(answer());
            if (m_pScene->getCompleteState() != 0)
                break;
            if (!m_pScene->isPopupPending() && !m_pScene->isPenaltyRunning() && !m_pScene->m_pProcessingItem) {
                vBefore = keep();
                if (!clickNext())
                    tick();
            }
            ticks(4);
        }
        ASSERT_TRUE(ticksUntil([&] { return m_pScene->getCompleteState() != 0; })) << where();
        ASSERT_EQ(1, m_pScene->getCompleteState());
        ASSERT_TRUE(m_pScene->getCompletePopup());
        ticks(14);
        shot(std::string(GetParam()) + "_complete");
        Rect card = m_pScene->getCompletePopup()->getBoundingRect();
        EXPECT_NEAR(400.0f, card.getCenter().x, 4.0f);
        EXPECT_NEAR(300.0f, card.getCenter().y, 4.0f);
        EXPECT_GT(card.getWidth(), 200);
        EXPECT_GT(card.getHeight(), 120);
        // The card stands over the room.
        std::vector<size_t> vCard;
        for (int y = card.top + 10; y < card.bottom - 10; ++y)
            for (int x = card.left + 10; x < card.right - 10; ++x)
                vCard.push_back(at(x, y));
        EXPECT_LT(shareAsIn(vBefore, vCard), 0.5) << "the scene-complete card is drawn";
        EXPECT_TRUE(m_pScene->getTaskLabels().isEmpty());
    }
    std::string where()
    {
        std::string s = "tasks";
        for (int i = 0; i < m_pScene->getTaskLabels().getLength(); ++i)
            s += std::string(" ") + (char const*)m_pScene->getTaskLabels().getAt(i)->m_sName;
        if (m_pScene->getSelectedItem())
            s += std::string(", holding ") + (char const*)m_pScene->getSelectedItem()->sId;
        return s;
    }

    // Saved from the in-game menu (Escape, Save and exit), then the scene
    // opened again from the player's record.
    void saveAndResume()
    {
        ASSERT_TRUE(after([&] { m_pInput->tap(XK_Escape); },
                          [&] { return dynamic_cast<TAVInGameMenu*>(m_pApp->getTopMode()) != nullptr; }));
        TAVInGameMenu* pMenu = dynamic_cast<TAVInGameMenu*>(m_pApp->getTopMode());
        ticks(22);
        ASSERT_TRUE(clickSprite(pMenu->getButton(50003).getObject(), [&] { return m_pScene->isLeaving(); }));
        ASSERT_TRUE(ticksUntil([&] { return m_pApp->getTopMode() == nullptr; }));
        ASSERT_TRUE(m_profile.m_pSceneData);
        ASSERT_TRUE(m_profile.m_pSceneData->bValid);
        ASSERT_NO_FATAL_FAILURE(open());
    }

    // The held item's task: on the line and not crossed off.
    void expectTaskOpen(HOItemPtr pItem)
    {
        TAVUILabelPtr pLabel = m_pScene->findLabelByName(pItem->pGroup->sName);
        ASSERT_TRUE(pLabel) << "the task of " << (char const*)pItem->sId;
        EXPECT_FALSE(pLabel->m_bCrossedOff);
    }
    void expectTaskDone(HOItemPtr pItem)
    {
        TAVUILabelPtr pLabel = m_pScene->findLabelByName(pItem->pGroup->sName);
        EXPECT_TRUE(!pLabel || pLabel->m_bCrossedOff) << "the task of " << (char const*)pItem->sId;
    }

    // The held item dropped each way, taken again and used.
    void playHeld(Held const& held)
    {
        SCOPED_TRACE(held.sItem + " on " + held.sTarget);
        ASSERT_NO_FATAL_FAILURE(activate({held.sItem, held.sTarget}));
        HOItemPtr pItem = item(held.sItem);
        ASSERT_EQ(HOItem::STATE_INSCENE, pItem->nState);
        Rect box = pItem->pSprite->getContentsBoundingRect();
        Point lay;
        ASSERT_TRUE(reach(pItem, &lay));
        ASSERT_NO_FATAL_FAILURE(lookAt(box));
        std::vector<unsigned char> vRest = keep();
        std::vector<size_t> vDrawn;
        int nFound = m_pScene->m_nFoundCount;
        for (Way way : {ON_NOTHING, RIGHT_BUTTON, ON_ANOTHER_ITEM, SAVED_HELD}) {
            SCOPED_TRACE(WAY_NAMES[way]);
            pItem = item(held.sItem);
            ASSERT_TRUE(take(pItem));
            ticks(2);
            EXPECT_FALSE(m_pScene->hasSprite(pItem->pSprite)) << "in the hand, not in the room";
            EXPECT_EQ(HOItem::STATE_INSCENE, pItem->nState) << "not found by taking it";
            EXPECT_EQ(nFound, m_pScene->m_nFoundCount);
            ASSERT_NO_FATAL_FAILURE(expectTaskOpen(pItem));
            // Its place, the pointer away: the item is not drawn there.
            ASSERT_NO_FATAL_FAILURE(lookAt(box));
            ASSERT_TRUE(m_pScene->m_pSelectedSprite);
            EXPECT_FALSE(m_pScene->m_pSelectedSprite->getContentsBoundingRect().intersects(box))
                << "the held picture lies away from the place";
            // The object itself is under the pointer.
            Point under = m_pScene->m_pSelectedSprite->getContentsBoundingRect().getCenter();
            EXPECT_NEAR(m_pApp->getMousePosition().x, under.x, 3.0f);
            EXPECT_NEAR(m_pApp->getMousePosition().y, under.y, 3.0f);
            if (vDrawn.empty()) {
                vDrawn = differing(vRest, keep(), box);
                ASSERT_GT(vDrawn.size(), 30u) << "the item's pixels at its place";
            }
            EXPECT_LT(shareAsIn(vRest, vDrawn), 0.2) << "taken from its place";
            if (way == SAVED_HELD) {
                ASSERT_NO_FATAL_FAILURE(saveAndResume());
                pItem = item(held.sItem);
                EXPECT_FALSE(m_pScene->getSelectedItem());
            } else {
                Point p;
                int nButton = 1;
                HOItemPtr pOther;
                if (way == ON_NOTHING) {
                    // Where it lay, when nothing else lies there (a second
                    // click on the item as the player sees it in the hand).
                    ASSERT_TRUE(hitsNothing(lay) || nothingNear(lay, &p));
                    if (hitsNothing(lay))
                        p = lay;
                } else if (way == RIGHT_BUTTON) {
                    p = Point(m_pApp->getMousePosition());
                    nButton = 3;
                } else {
                    ASSERT_TRUE(anotherItem(pItem, &pOther, &p)) << "no other item to click";
                }
                ASSERT_TRUE(moveTo((int)p.x, (int)p.y));
                ASSERT_TRUE(after([&] { m_pInput->click(nButton); }, [&] { return !m_pScene->getSelectedItem(); }));
                tick();
                if (pOther) {
                    EXPECT_EQ(HOItem::STATE_INSCENE, pOther->nState) << (char const*)pOther->sId << " not found by it";
                }
                // It flies out of the pointer, above everything, for half a
                // second: a tenth of the way after the first 50 ms, drawn
                // there.
                ASSERT_TRUE(m_pScene->hasSprite(pItem->pSprite));
                EXPECT_EQ(1312, pItem->pSprite->getZOrder());
                if (way == RIGHT_BUTTON) {
                    Point end = box.getCenter();
                    Point drawn = pItem->pSprite->getContentsBoundingRect().getCenter();
                    Point expected(p.x + (end.x - p.x) * 0.1f, p.y + (end.y - p.y) * 0.1f);
                    float fLength = sqrtf((end.x - p.x) * (end.x - p.x) + (end.y - p.y) * (end.y - p.y));
                    EXPECT_NEAR(expected.x, drawn.x, 6.0f + 0.05f * fLength) << "from the pointer";
                    EXPECT_NEAR(expected.y, drawn.y, 6.0f + 0.05f * fLength) << "from the pointer";
                    Rect flying = pItem->pSprite->getContentsBoundingRect();
                    EXPECT_GT(differing(vRest, keep(), flying).size(), vDrawn.size() / 3) << "drawn in flight";
                    if (held.sItem == m_held.front().sItem)
                        shot(held.sItem + "_flying");
                }
                ticks(12);
            }
            // Back in its place, drawn as before, and it can be taken again.
            ASSERT_NO_FATAL_FAILURE(lookAt(box));
            if (way == ON_NOTHING)
                shot(held.sItem + "_back");
            EXPECT_TRUE(m_pScene->hasSprite(pItem->pSprite));
            EXPECT_EQ(pItem->nLayer + 11, pItem->pSprite->getZOrder());
            EXPECT_EQ(HOItem::STATE_INSCENE, pItem->nState);
            EXPECT_GT(shareAsIn(vRest, vDrawn), 0.85) << "drawn back at its place";
            EXPECT_EQ(nFound, m_pScene->m_nFoundCount);
            ASSERT_NO_FATAL_FAILURE(expectTaskOpen(pItem));
        }
        // Taken again and used on its target: both found, once; the item
        // stays out of the room.
        pItem = item(held.sItem);
        HOItemPtr pTarget = item(held.sTarget);
        bool bFindsTarget = pTarget->nClass == HOItem::CLASS_HIDDENOBJECT;
        ASSERT_TRUE(take(pItem));
        ticks(2);
        Point p;
        ASSERT_TRUE(reach(pTarget, &p));
        ASSERT_TRUE(clickAt((int)p.x, (int)p.y, [&] { return !m_pScene->getSelectedItem(); }));
        ASSERT_NO_FATAL_FAILURE(settle());
        ticks(12);
        EXPECT_EQ(HOItem::STATE_FOUND, pItem->nState);
        if (bFindsTarget) {
            EXPECT_EQ(HOItem::STATE_FOUND, pTarget->nState);
            ASSERT_NO_FATAL_FAILURE(expectTaskDone(pTarget));
        } else {
            EXPECT_FALSE(m_pScene->getFindList().containsValue(pTarget)) << "the target leaves the room";
        }
        EXPECT_EQ(nFound + (bFindsTarget ? 2 : 1), m_pScene->m_nFoundCount);
        ASSERT_NO_FATAL_FAILURE(expectTaskDone(pItem));
        ASSERT_NO_FATAL_FAILURE(lookAt(box));
        EXPECT_FALSE(m_pScene->hasSprite(pItem->pSprite));
        EXPECT_FALSE(m_pScene->getFindList().containsValue(pItem));
        EXPECT_LT(shareAsIn(vRest, vDrawn), 0.2) << "a used item does not come back";
    }

    clockedwindow::HoldingAudio* m_pAudio = nullptr;
    HeldScene* m_pScene = nullptr;
    std::vector<Held> m_held;
};

TEST_P(HeldItems, EachHeldItemDroppedEveryWayFliesBackIsTakenAgainAndUsedAndTheSceneEnds)
{
    try {
        ASSERT_NO_FATAL_FAILURE(open());
        m_held = heldItems();
        ASSERT_FALSE(m_held.empty()) << GetParam() << " has a held item";
        for (Held const& held : m_held)
            ASSERT_NO_FATAL_FAILURE(playHeld(held));
        ASSERT_NO_FATAL_FAILURE(finish());
    } catch (KEL::Exception& e) {
        FAIL() << e.getMessage();
    }
}

TEST_P(HeldItems, ClicksAboutTheRoomBetweenAPlayersStepsStillReachTheEnd)
{
    std::mt19937 random(52u + (unsigned)std::string(GetParam()).size() * 7u + (unsigned)GetParam()[2] * 13u +
                        (unsigned)GetParam()[6]);
    try {
        ASSERT_NO_FATAL_FAILURE(open());
        m_held = heldItems();
        ASSERT_FALSE(m_held.empty());
        int nStray = 0, nDropped = 0;
        for (int nStep = 0; nStep < 400 && m_pScene->getCompleteState() == 0; ++nStep) {
            ASSERT_NO_FATAL_FAILURE(answer());
            if (m_pScene->getCompleteState() != 0)
                break;
            if (m_pScene->isPopupPending() || m_pScene->isPenaltyRunning() || m_pScene->m_pProcessingItem) {
                ticks(4);
                continue;
            }
            // Up to three stray clicks between the steps, anywhere in the
            // room, now and then with the right button; mostly one at least
            // with an item in the hand.
            int nStrays = (int)(random() % 4u);
            if (nStrays == 0 && m_pScene->getSelectedItem() && random() % 2u == 0)
                nStrays = 1;
            for (; nStrays > 0; --nStrays) {
                int nX = 145 + (int)(random() % 650u), nY = 5 + (int)(random() % 590u);
                int nButton = random() % 5u == 0 ? 3 : 1;
                bool bHeld = m_pScene->getSelectedItem();
                ASSERT_TRUE(moveTo(nX, nY));
                settleAfter([&] { m_pInput->click(nButton); });
                ++nStray;
                nDropped += bHeld && !m_pScene->getSelectedItem();
                ticks(3);
                ASSERT_NO_FATAL_FAILURE(answer());
                if (m_pScene->isPenaltyRunning()) {
                    ASSERT_TRUE(ticksUntil([&] { return !m_pScene->isPenaltyRunning(); }));
                }
            }
            if (m_pScene->getCompleteState() == 0 && !m_pScene->isPopupPending() && !m_pScene->m_pProcessingItem &&
                !m_pScene->isPenaltyRunning() && !clickNext())
                tick();
            ticks(4);
        }
        ASSERT_TRUE(ticksUntil([&] { return m_pScene->getCompleteState() != 0; })) << where();
        EXPECT_GT(nStray, 15);
        // Every held item was found once, and the scene is complete.
        for (Held const& held : m_held) {
            EXPECT_EQ(HOItem::STATE_FOUND, item(held.sItem)->nState) << held.sItem;
        }
        std::cout << GetParam() << ": " << nStray << " stray clicks, " << nDropped << " drops\n";
        EXPECT_TRUE(m_pScene->getTaskLabels().isEmpty());
    } catch (KEL::Exception& e) {
        FAIL() << e.getMessage();
    }
}

char const* const SCENES[] = {"c01_s01.hos", "c01_s02.hos", "c01_s03.hos", "c02_s01.hos",
                              "c02_s02.hos", "c03_s01.hos", "c03_s02.hos", "c04_s01.hos",
                              "c04_s02.hos", "c05_s01.hos", "c05_s02.hos"};

std::string sceneName(::testing::TestParamInfo<char const*> const& info)
{
    return std::string(info.param).substr(0, 7);
}

INSTANTIATE_TEST_SUITE_P(Scenes, HeldItems, ::testing::ValuesIn(SCENES), sceneName);

} // namespace
