// The task line: labels named with hidden vowels and " xN" counts, laid out
// from the list's top in rows of its step down to its bottom limit, their
// groups' items findable only once shown, crossed off, removed and slid up.
#include "game/testutil/play_test_util.h"

#include "engine/anim/scscale.h"
#include "engine/gfx/sprite.h"

#include <gtest/gtest.h>

using playtest::PlayFixture;
using playtest::TestPlayMode;
using playtest::groupsScript;
using scenetest::addObjectPictures;

namespace {

class TaskLineTest : public PlayFixture {};

TEST_F(TaskLineTest, NamesHideUnfoundVowelsAndCountWhatIsLeft)
{
    addObjectPictures({"k1", "k2", "k3", "e1", "x1"});
    TestPlayMode* pPlay = started("Background bg\n"
                                  "Group Keys\nTag fixed\nItem k1\nItem k2\nItem k3\n"
                                  "Group \xC3\x89PEE\nTag fixed\nItem e1\n"
                                  "Group Rhythm\nTag fixed\nItem x1\n");
    EXPECT_EQ((std::vector<std::string>{"K__S x3", "_P__", "RH_THM"}), pPlay->shownTexts());
    TAVUILabelPtr pKeys = pPlay->findLabelByName("KEYS");
    ASSERT_TRUE(pKeys);
    pKeys->m_sShownLetters = "E";
    pPlay->item("k1")->nState = HOItem::STATE_FOUND;
    pPlay->updateLabel(pKeys);
    EXPECT_EQ("KE_S x2", pKeys->m_pLabel->getText());
    pPlay->item("k2")->nState = HOItem::STATE_FOUND;
    pPlay->updateLabel(pKeys);
    EXPECT_EQ("KE_S", pKeys->m_pLabel->getText());
    EXPECT_FALSE(pKeys->m_bCrossedOff);
    // The last one found: the whole name, no count, crossed off.
    pPlay->item("k3")->nState = HOItem::STATE_FOUND;
    pPlay->updateLabel(pKeys);
    EXPECT_EQ("KEYS", pKeys->m_pLabel->getText());
    EXPECT_TRUE(pKeys->m_bCrossedOff);

    // A vowel string with a plain and an accented letter matches either.
    TAVUILabelPtr pEpee = pPlay->m_lTaskLabels.getAt(1);
    EXPECT_TRUE(pPlay->labelHasVowel(pEpee, "E"));
    EXPECT_FALSE(pPlay->labelHasVowel(pPlay->m_lTaskLabels.getAt(2), "E"));
}

TEST_F(TaskLineTest, LabelsStepDownThePanelAndOnlyThoseAboveTheLimitAreShownAndFindable)
{
    // 20 one-item groups in a fixed order; a label h high is centred at
    // top - 10 + h / 2 + step i and fits while its bottom is at most the
    // limit.
    int const TOP = PlayMode::TASK_TOP - 10, STEP = PlayMode::TASK_STEP;
    float const X = (float)PlayMode::TASK_X, F_STEP = (float)STEP;
    TestPlayMode* pPlay = started(groupsScript(20, "Background bg\n"));
    ASSERT_EQ(20, pPlay->m_lTaskLabels.getLength());
    int h = pPlay->m_lTaskLabels.getAt(0)->m_pLabel->getHeight();
    float fTop = (float)TOP + (float)(h / 2);
    int nFitting = 0;
    while (TOP + h / 2 + STEP * nFitting + h / 2 <= PlayMode::TASK_BOTTOM)
        ++nFitting;
    // The fifteen labels a scene may have all show.
    EXPECT_GE(nFitting, 15);
    EXPECT_EQ(nFitting, pPlay->m_lShownLabels.getLength());
    ASSERT_LT(nFitting, 19);
    for (int i = 0; i < 20; ++i) {
        TAVUILabelPtr pLabel = pPlay->m_lTaskLabels.getAt(i);
        EXPECT_EQ("g" + std::to_string(i), std::string((char const*)pLabel->m_sName));
        EXPECT_EQ(Point(X, fTop + F_STEP * i), pLabel->m_pLabel->getPosition()) << i;
        EXPECT_EQ(Point((float)PlayMode::BULLET_X, fTop + 1.0f + F_STEP * i), pLabel->m_pBullet->getPosition()) << i;
        EXPECT_EQ(1112, pLabel->m_pLabel->getZOrder());
        EXPECT_EQ(1113, pLabel->m_pStrike1->getZOrder());
        bool bFits = i < nFitting;
        EXPECT_EQ(bFits ? 1.0f : 0.0f, pLabel->m_pLabel->getAlpha()) << i;
        EXPECT_EQ(bFits, pPlay->item(("o" + std::to_string(i)).c_str())->bActivated) << i;
    }
    // No inventory entry among the shown labels: the order is not shuffled.
    // The first label crossed off goes after its fade, about a second.
    pPlay->item("o0")->nState = HOItem::STATE_FOUND;
    pPlay->updateLabel(pPlay->m_lTaskLabels.getAt(0));
    frames(15);
    EXPECT_EQ(20, pPlay->m_lTaskLabels.getLength());
    EXPECT_EQ(PlayMode::s_colorHighlight, pPlay->m_lTaskLabels.getAt(0)->m_pLabel->getTint());
    frames(10);
    ASSERT_EQ(19, pPlay->m_lTaskLabels.getLength());
    EXPECT_EQ("g1", std::string((char const*)pPlay->m_lTaskLabels.getAt(0)->m_sName));
    // The others slide up and the next one fades in, its item now findable.
    TAVUILabelPtr pNew = pPlay->m_lTaskLabels.getAt(nFitting - 1);
    EXPECT_EQ(nFitting, pPlay->m_lShownLabels.getLength());
    EXPECT_TRUE(pPlay->item(("o" + std::to_string(nFitting)).c_str())->bActivated);
    EXPECT_FALSE(pPlay->item(("o" + std::to_string(nFitting + 1)).c_str())->bActivated);
    EXPECT_LT(pNew->m_pLabel->getAlpha(), 1.0f); // fading in
    frames(12);
    EXPECT_EQ(Point(X, fTop), pPlay->m_lTaskLabels.getAt(0)->m_pLabel->getPosition());
    EXPECT_EQ(Point(X, fTop + F_STEP * (nFitting - 1)), pNew->m_pLabel->getPosition());
    EXPECT_FLOAT_EQ(1.0f, pNew->m_pLabel->getAlpha());
    EXPECT_EQ(19, pPlay->getTaskGroups().getLength());
}

TEST_F(TaskLineTest, KindsOrderTheEntries)
{
    addObjectPictures({"a", "b", "i1", "i2", "q", "p", "t"});
    TestPlayMode* pPlay = started("Background bg\nTaskline scripted a task\n"
                                  "Group ga\nTag fixed\nItem a\n"
                                  "Group inv1\nTag fixed\nTag inventory\nItem i1\n"
                                  "Group gb\nTag fixed\nItem b\n"
                                  "Group inv2\nTag fixed\nTag inventory\nItem i2\n"
                                  "Group top\nTag fixed\nTag aboveblocker\nItem t\n"
                                  "Group puzzle\nTag fixed\nItem p\nAction Click\nDo markgrouplabel p puzzle\n"
                                  "Group \"Quoted\nItem q\n");
    // Top entries after the scripted ones, inventory entries after them in
    // reverse group order, the normal ones last.
    std::vector<std::string> vNames = pPlay->labelNames();
    std::vector<int> vKinds;
    for (int i = 0; i < pPlay->m_lTaskLabels.getLength(); ++i)
        vKinds.push_back(pPlay->m_lTaskLabels.getAt(i)->m_nKind);
    // The inventory entries are shown, so the start shuffles from the
    // first of them on; only the kinds before it are fixed.
    EXPECT_EQ((std::vector<std::string>{"scripted", "\"Quoted", "top", "puzzle"}),
              std::vector<std::string>(vNames.begin(), vNames.begin() + 4));
    EXPECT_EQ((std::vector<int>{1, 1, 1, 1}), std::vector<int>(vKinds.begin(), vKinds.begin() + 4));
    // An inventory entry is only ever swapped with a place of 8 or more:
    // with 8 labels it stays among the last four.
    std::vector<std::string> vRest(vNames.begin() + 4, vNames.end());
    std::sort(vRest.begin(), vRest.end());
    EXPECT_EQ((std::vector<std::string>{"ga", "gb", "inv1", "inv2"}), vRest);
    EXPECT_EQ("inv2", vNames[4]);
    EXPECT_EQ("Items: 8", std::string((char const*)[&] {
                  pPlay->m_pItemCountLabel = new Label("", 70, PlayMode::ITEM_COUNT_Y, 1132);
                  pPlay->updateItemCountLabel();
                  return pPlay->m_pItemCountLabel->getText();
              }()));
}

TEST_F(TaskLineTest, PulseColourAndVisibility)
{
    TestPlayMode* pPlay = started(groupsScript(2, "Background bg\n"));
    TAVUILabelPtr pLabel = pPlay->m_lTaskLabels.getAt(0);
    pPlay->setLabelGrow(pLabel, 1);
    pPlay->setLabelGrow(pLabel, 1);
    int nPulses = 0;
    for (int i = 0; i < pLabel->m_pLabel->getControllerCount(); ++i)
        nPulses += dynamic_cast<SCSinusoidScale*>(pLabel->m_pLabel->getController(i)) != nullptr;
    EXPECT_EQ(1, nPulses);
    pPlay->setLabelGrow(pLabel, 0);
    EXPECT_EQ(nullptr, pLabel->m_pLabel->findController<SCSinusoidScale>(0));
    EXPECT_EQ(0, pLabel->m_nGrow);

    pPlay->setLabelColor(pLabel, PlayMode::s_colorPuzzle, true);
    EXPECT_EQ(PlayMode::s_colorPuzzle, pLabel->m_pLabel->getTint());
    EXPECT_EQ(PlayMode::s_colorPuzzle, pLabel->m_pStrike2->getTint());

    pPlay->setTaskLineVisible(false);
    EXPECT_FALSE(pPlay->m_bTaskLineVisible);
    EXPECT_EQ(0.0f, pLabel->m_pLabel->getAlpha());
    EXPECT_EQ(0.0f, pLabel->m_pBullet->getAlpha());
    pPlay->setTaskLineVisible(true);
    frames(12);
    EXPECT_FLOAT_EQ(1.0f, pLabel->m_pLabel->getAlpha());
}

} // namespace
