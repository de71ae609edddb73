// The walk of the whole game, case by case: the scenes each case visits,
// the one puzzle definition put aside in the case's first visit and solved
// in its next (the next visit's scene plates it again), the one skipped,
// and the puzzle kinds (the launcher's engine names) solved through their
// own input (every puzzle the case meets besides those two). The cases'
// solved kinds together are every kind the launcher knows.
#ifndef TESTS_GAME_GAME_WALK_PLAN_H
#define TESTS_GAME_GAME_WALK_PLAN_H

#include "game/launch/tavsmm.h"

#include <ctype.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace gamewalk {

struct CasePlan {
    std::vector<std::string> scenes;      // in visit order
    std::string sPutAside;                // the definition put aside, then solved
    std::string sSkipped;                 // the definition skipped
    std::vector<std::string> solvedKinds; // engines, in plate order
};

inline std::vector<CasePlan> const& plans()
{
    static std::vector<CasePlan> const s_plans = {
        {{"c01_s01.hos", "c01_s02.hos", "c01_s03.hos"},
         "rose_memory.pzl",
         "c01_s03_lock.pzl",
         {"rosememory", "stripsort", "gridrotate", "jigsaw", "stickynote"}},
        {{"c02_s01.hos", "c02_s02.hos"},
         "c02_s01_radar.pzl",
         "c02_s02_lobster.pzl",
         {"lock", "buoys", "radar", "matchstick", "tv"}},
        {{"c03_s01.hos", "c03_s02.hos"},
         "c03_s01_jars.pzl",
         "c03_s02_buttons.pzl",
         {"stripsort", "groupswap", "rotationlock", "testtubes", "hiddenobject", "picturelogic"}},
        {{"c04_s01.hos", "c04_s02.hos"},
         "c04_s01_gloves.pzl",
         "c04_s02_siteplan.pzl",
         {"pairmatching", "flowerbox", "patternmatch", "headline", "memory", "klotski", "rect_differences"}},
        {{"c05_s01.hos", "c05_s02.hos"},
         "c05_s01_lens.pzl",
         "c05_s01_notes.pzl",
         {"cigarsmemory", "magglass", "gridrotate", "removepairs", "itemtoggle", "cabinet"}},
    };
    return s_plans;
}

// The engine of a launcher type name ("memory%candlestick"), as the
// launcher reads it.
inline std::string engineOf(std::string const& sTypeName)
{
    return (char const*)TAVSMM::engineOf(sTypeName.c_str());
}

// A puzzle plate of a scene script: the launcher's type name, the
// instance and the definition its "startminigame" names.
struct Plate {
    std::string sType;
    std::string sInstance;
    std::string sDefinition;
};

// The plates of a scene script's text, in script order.
inline std::vector<Plate> platesOf(std::istream& in)
{
    std::vector<Plate> plates;
    std::string sLine;
    while (std::getline(in, sLine)) {
        std::istringstream words(sLine);
        std::string sWord;
        while (words >> sWord) {
            for (char& c : sWord)
                c = (char)tolower((unsigned char)c);
            if (sWord == "startminigame") {
                Plate plate;
                words >> plate.sType >> plate.sInstance >> plate.sDefinition;
                plates.push_back(plate);
                break;
            }
        }
    }
    return plates;
}

} // namespace gamewalk

#endif // TESTS_GAME_GAME_WALK_PLAN_H
