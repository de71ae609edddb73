// The plan of the walk of the whole game (game_walk_plan.h) against the
// shipped content: each case visits the plan's scenes, the put-aside
// definition is plated in the case's first two visits under one instance
// (so that the second visit resumes it), the skipped one is plated, the
// kinds the plan solves are those of the case's other plates, and the
// cases together solve every kind the launcher knows.
#include "engine/testutil/surface_test_util.h"
#include "game/testutil/game_walk_plan.h"

#include "game/launch/tavsmm.h"
#include "game/menus/caselist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

class GameWalkPlan : public surfacetest::SurfaceFixture {
protected:
    // The plates of a shipped scene, in script order.
    static std::vector<gamewalk::Plate> plates(std::string const& sScene)
    {
        std::ifstream in(gamedata() + "/" + sScene);
        EXPECT_TRUE(in.good()) << sScene << " is not in the sample content";
        return gamewalk::platesOf(in);
    }
};

TEST_F(GameWalkPlan, TheCasesTogetherSolveEveryKindTheLauncherKnows)
{
    std::multiset<std::string> solved;
    for (gamewalk::CasePlan const& plan : gamewalk::plans())
        solved.insert(plan.solvedKinds.begin(), plan.solvedKinds.end());
    std::set<std::string> engines;
    KEL::List<KEL::String> lEngines = TAVSMM::getEngineNames();
    for (int i = 0; i < lEngines.getLength(); ++i)
        engines.insert((char const*)lEngines.getAt(i));
    EXPECT_EQ(27u, engines.size());
    for (std::string const& sEngine : engines)
        EXPECT_GE(solved.count(sEngine), 1u) << sEngine << " is solved in some case";
    for (std::string const& sKind : solved)
        EXPECT_EQ(1u, engines.count(sKind)) << sKind << " is a kind of the launcher";
}

TEST_F(GameWalkPlan, EachCasesPlanMatchesTheScenesItVisitsAndTheirPlates)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    m_pApp->addResourceFile((gamedata() + "/lang_en.dat").c_str(), true);
    m_pApp->loadStringTable("messages.txt");
    CaseList list;
    list.readCases();
    ASSERT_EQ(gamewalk::plans().size(), (size_t)list.getCases().size());
    for (size_t nCase = 0; nCase < gamewalk::plans().size(); ++nCase) {
        SCOPED_TRACE("case " + std::to_string(nCase + 1));
        gamewalk::CasePlan const& plan = gamewalk::plans()[nCase];
        Case* pCase = list.getCase((int)nCase);
        std::vector<std::string> scenes;
        for (int i = 0; i < pCase->m_lNodes.size(); ++i)
            if (pCase->m_lNodes.getAt(i)->m_nKind == CaseNode::KIND_SCENE)
                scenes.push_back((char const*)pCase->m_lNodes.getAt(i)->m_lArgs.getAt(0));
        EXPECT_EQ(plan.scenes, scenes);

        // Per visit, the plates' definitions; over the case, the kinds of
        // every plate but the skipped one.
        std::vector<std::vector<gamewalk::Plate> > visits;
        std::set<std::string> kinds;
        int nPlates = 0, nSkipped = 0;
        for (std::string const& sScene : plan.scenes) {
            visits.push_back(plates(sScene));
            for (gamewalk::Plate const& plate : visits.back()) {
                ++nPlates;
                if (plate.sDefinition == plan.sSkipped)
                    ++nSkipped;
                else
                    kinds.insert(gamewalk::engineOf(plate.sType));
            }
        }
        EXPECT_EQ(pCase->m_nPuzzles, nPlates) << "the case's puzzle total";
        EXPECT_EQ(1, nSkipped) << plan.sSkipped;
        EXPECT_EQ(std::set<std::string>(plan.solvedKinds.begin(), plan.solvedKinds.end()), kinds);
        EXPECT_EQ(std::set<std::string>(plan.solvedKinds.begin(), plan.solvedKinds.end()).size(),
                  plan.solvedKinds.size())
            << "no kind twice in the plan";

        // The put-aside definition in the first visit and again, under the
        // same type and instance, in the second.
        // (A case that fails here leaves the others to be checked.)
        EXPECT_GE(visits.size(), 2u);
        if (visits.size() < 2)
            continue;
        std::vector<gamewalk::Plate> again;
        for (int nVisit = 0; nVisit < 2; ++nVisit)
            for (gamewalk::Plate const& plate : visits[nVisit])
                if (plate.sDefinition == plan.sPutAside)
                    again.push_back(plate);
        EXPECT_EQ(2u, again.size()) << plan.sPutAside << " in the first two visits";
        if (again.size() != 2)
            continue;
        EXPECT_EQ(again[0].sType, again[1].sType);
        EXPECT_EQ(again[0].sInstance, again[1].sInstance);
        bool bFirst = std::any_of(visits[0].begin(), visits[0].end(),
                                  [&](gamewalk::Plate const& p) { return p.sDefinition == plan.sPutAside; });
        EXPECT_TRUE(bFirst) << plan.sPutAside << " in the first visit";
    }
}

} // namespace
