// What a hint picture shows of its puzzle's solution is the puzzle's own:
// the hint pictures' generators note, for every picture that draws a
// solution, the puzzle's type name, its definition and what the picture
// draws (the build's data/solutions_hints_*.txt: a lock's reels, a
// rotation lock's wheels, the lamps that stay on, the buoys, bottles,
// tubes and jars on their places, "-" for what the hint leaves open). Each
// puzzle is started from its definition as the game starts it, and what
// the picture draws is held against the solution the puzzle reads.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/frame_test_util.h"

#include "game/puzzles/pz-groupswap.h"
#include "game/puzzles/pz-itemtoggle.h"
#include "game/puzzles/pz-rotationlock.h"
#include "ho/puzzles/pz-lock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A line of a solutions list: the picture, the puzzle's type name, its
// definition and what the picture draws of the solution.
struct Noted {
    std::string sPicture, sSpec, sFile;
    std::vector<std::string> words;
};

std::vector<Noted> notedSolutions()
{
    std::vector<Noted> v;
    for (char const* psFamily : {"hints_kitchen_harbour", "hints_cellar_market", "hints_study"}) {
        std::ifstream in(std::string(TAV_BINARY_DIR) + "/data/solutions_" + psFamily + ".txt");
        EXPECT_TRUE(in.good()) << psFamily;
        std::string sLine;
        while (std::getline(in, sLine)) {
            std::istringstream words(sLine);
            Noted n;
            if (!(words >> n.sPicture >> n.sSpec >> n.sFile))
                continue;
            for (std::string w; words >> w;)
                n.words.push_back(w);
            v.push_back(n);
        }
    }
    return v;
}

// A list of words cut at each "|".
std::vector<std::vector<std::string> > groupsOf(std::vector<std::string> const& words)
{
    std::vector<std::vector<std::string> > groups(1);
    for (std::string const& w : words) {
        if (w == "|")
            groups.emplace_back();
        else
            groups.back().push_back(w);
    }
    return groups;
}

class HintSolutions : public frametest::FrameFixture {
protected:
    // The solution the started puzzle reads, in the words of the lists;
    // for a group swap, the groups whose containers stand at shuffled
    // places go to pShuffled.
    static std::vector<std::string> solutionOf(PuzzleMode* pPuzzle, std::vector<bool>* pShuffled)
    {
        std::vector<std::string> words;
        if (PzLock* pLock = dynamic_cast<PzLock*>(pPuzzle)) {
            for (int r = 0; r < pLock->getReelCount(); ++r)
                words.push_back((char const*)pLock->getReelImageName(r, pLock->getSolution(r)));
        } else if (PzRotationLock* pWheels = dynamic_cast<PzRotationLock*>(pPuzzle)) {
            for (int i = 0; i < pWheels->getSolution().getLength(); ++i)
                words.push_back(std::to_string(pWheels->getSolution().getAt(i)));
        } else if (PuzzleItemToggle* pToggle = dynamic_cast<PuzzleItemToggle*>(pPuzzle)) {
            std::vector<int> lit;
            for (int i = 0; i < pToggle->getSolution().getLength(); ++i)
                lit.push_back(pToggle->getSolution().getAt(i));
            std::sort(lit.begin(), lit.end());
            for (int n : lit)
                words.push_back(std::to_string(n));
        } else if (PuzzleGroupSwap* pSwap = dynamic_cast<PuzzleGroupSwap*>(pPuzzle)) {
            for (int g = 0; g < pSwap->getGroups().getLength(); ++g) {
                SwapGroupPtr pGroup = pSwap->getGroups().getAt(g);
                if (g > 0)
                    words.push_back("|");
                pShuffled->push_back(pGroup->m_bRandomizeContainers);
                for (int c = 0; c < pGroup->m_lContainers.getLength(); ++c) {
                    SwapContainerPtr pContainer = pGroup->m_lContainers.getAt(c);
                    std::string sItem = "(none)";
                    for (int i = 0; i < pGroup->m_lItems.getLength(); ++i)
                        if (pGroup->m_lItems.getAt(i)->accepts(pContainer->m_sName)) {
                            sItem = (char const*)pGroup->m_lItems.getAt(i)->m_pCorrectSprite->getImage()->getName();
                            break;
                        }
                    words.push_back(std::string((char const*)pContainer->m_pSprite->getImage()->getName()) + ":" +
                                    sItem);
                }
            }
        }
        return words;
    }
};

TEST_F(HintSolutions, EveryHintThatDrawsASolutionDrawsItsPuzzlesOwn)
{
    std::vector<Noted> noted = notedSolutions();
    // The hint pictures that draw a solution: none may go unnoted.
    std::set<std::string> const wanted = {
        "lock_c01s03lock_hint",          "lock_c02s01lock_hint",         "buoys_c02s01buoys_hint",
        "rotationlock_c03s01door_hint",  "testtubes_c03s02bottles_hint", "groupswap_c03s01jars_hint",
        "itemtoggle_tabbed_c05s02lamps_hint", "itemtoggle_tabbed_sample_hint", "lock_sample_hint",
        "buoys_buoysswap_hint",          "testtubes_c02s12tubes_hint",   "rotationlock_cabinet_hint",
    };
    std::set<std::string> listed;
    for (Noted const& n : noted)
        listed.insert(n.sPicture);
    for (std::string const& sPicture : wanted)
        EXPECT_EQ(1u, listed.count(sPicture)) << sPicture << " notes no solution";

    for (Noted const& n : noted) {
        SCOPED_TRACE(n.sPicture + " (" + n.sFile + ")");
        PuzzleMode* pPuzzle = startGame<PuzzleMode>(n.sSpec.c_str(), n.sFile.c_str(), "hint");
        ASSERT_NE(nullptr, pPuzzle);
        frame(0);
        std::vector<bool> shuffled;
        std::vector<std::string> solution = solutionOf(pPuzzle, &shuffled);
        ASSERT_FALSE(solution.empty()) << "a puzzle of no kind the lists know";
        EXPECT_TRUE(std::any_of(n.words.begin(), n.words.end(),
                                [](std::string const& w) { return w != "-" && w != "|"; }))
            << "the picture shows some of the solution";
        std::vector<std::vector<std::string> > drawn = groupsOf(n.words), read = groupsOf(solution);
        ASSERT_EQ(read.size(), drawn.size()) << "groups";
        for (size_t g = 0; g < read.size(); ++g) {
            ASSERT_EQ(read[g].size(), drawn[g].size()) << "places of group " << g;
            for (size_t i = 0; i < read[g].size(); ++i) {
                if (drawn[g][i] == "-")
                    continue;
                // Containers at shuffled places: the picture's place of a
                // pair is its own, the pair is the puzzle's.
                if (g < shuffled.size() && shuffled[g])
                    EXPECT_EQ(1, std::count(read[g].begin(), read[g].end(), drawn[g][i])) << drawn[g][i];
                else
                    EXPECT_EQ(read[g][i], drawn[g][i]) << "group " << g << ", place " << i;
            }
            if (g < shuffled.size() && shuffled[g]) {
                std::set<std::string> distinct(drawn[g].begin(), drawn[g].end());
                EXPECT_EQ(drawn[g].size(), distinct.size()) << "each pair of group " << g << " once";
            }
        }
        pPuzzle->closeModesAbove();
        pPuzzle->end();
        frame(0);
    }
}

} // namespace
