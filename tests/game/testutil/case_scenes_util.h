// The scenes of the shipped cases: the scene scripts (such as
// "c01_s01.hos") the case list "cases.txt" visits, read through the
// application's resources as the map reads them.
#ifndef TESTS_GAME_CASE_SCENES_UTIL_H
#define TESTS_GAME_CASE_SCENES_UTIL_H

#include "game/menus/caselist.h"

#include <set>
#include <string>

namespace casescenes {

inline std::set<std::string> visitedScenes()
{
    CaseList list;
    list.readCases();
    std::set<std::string> scenes;
    for (int c = 0; c < list.getCases().size(); ++c)
        for (int n = 0; n < list.getCase(c)->m_lNodes.size(); ++n) {
            CaseNode* pNode = list.getCase(c)->m_lNodes.getAt(n);
            if (pNode->m_nKind == CaseNode::KIND_SCENE)
                scenes.insert((char const*)pNode->m_lArgs.getAt(0));
        }
    return scenes;
}

} // namespace casescenes

#endif // TESTS_GAME_CASE_SCENES_UTIL_H
