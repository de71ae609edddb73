// The string keys a puzzle of the game can look up, from its name
// ("<engine>[%<frame>]::<instance>") and its definition's text, by the
// rules of the frame and the kinds: the instruction on the frame's panel,
// the hint popup's key for every layout or headline it shows (through the
// frame's own rule), and the other texts: the talks its definition names,
// the tabbed frame's tab tips, the kinds' counters, the instance frames'
// talks and the skip question. Also the keys of a language's built table.
#ifndef TESTS_GAME_PUZZLE_TEXT_KEYS_H
#define TESTS_GAME_PUZZLE_TEXT_KEYS_H

#include "game/launch/tavpmctabbed.h"
#include "game/launch/tavpzcustomizer.h"
#include "ho/puzzles/namepattern.h"
#include "kel/resourcefile.h"
#include "kel/tokenfilereader.h"

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace puzzletextkeys {

struct PuzzleKeys {
    std::string sInstruction;
    // One per layout (the radar) or headline (the headline puzzle), else
    // one; none for the kinds whose hint is their own or without a hint.
    std::vector<std::string> hints;
    std::vector<std::string> others;
};

inline PuzzleKeys keysOf(std::string const& sName, std::string const& sDefinition)
{
    std::string const sType = sName.substr(0, sName.find("::"));
    std::string const sEngine = sType.substr(0, sType.find('%'));
    std::string const sFrame = sType.find('%') == std::string::npos ? "" : sType.substr(sType.find('%') + 1);
    PuzzleKeys keys;
    keys.sInstruction = sName + "_ui_text";
    std::vector<std::string> instances;
    int nHeadlines = 0;
    bool bHintable = true, bSkippable = true;
    KEL::TokenFileReader reader(sDefinition.c_str());
    while (!reader.atEnd()) {
        reader.nextLine();
        KEL::List<KEL::String>& lTokens = reader.getTokens();
        if (lTokens.size() == 0)
            continue;
        std::string sKeyword = (char const*)lTokens.getAt(0).toLower();
        std::string sRest;
        for (int i = 1; i < lTokens.size(); ++i)
            sRest += (i > 1 ? " " : "") + std::string((char const*)lTokens.getAt(i));
        if (sKeyword == "instance" && sEngine == "radar")
            instances.push_back(sRest);
        else if (sKeyword == "headline" && sEngine == "headline")
            ++nHeadlines;
        else if (sKeyword == "dialog")
            keys.others.push_back(sRest);
        else if (sKeyword == "nonhintable")
            bHintable = false;
        else if (sKeyword == "nonskippable" || sKeyword == "nonskipable")
            bSkippable = false;
        else if (sKeyword == "tipformat" && sFrame == "tabbed")
            for (int n = 1; n <= TAVPMCTabbed::TAB_COUNT; ++n)
                keys.others.push_back((char const*)namepattern::expand(sRest.c_str(), n));
    }
    if (bHintable && !TAVPuzzleModeCustomizer::isHintRechargeEngine(sEngine.c_str())) {
        KEL::String const sKind(sEngine.c_str()), sPuzzle(sName.c_str());
        if (sEngine == "radar")
            for (std::string const& sInstance : instances)
                keys.hints.push_back(
                    "tip_" +
                    std::string(TAVPuzzleModeCustomizer::hintKeyOf(sPuzzle, sKind, sInstance.c_str(), 0)));
        else if (sEngine == "headline")
            for (int n = 0; n < nHeadlines; ++n)
                keys.hints.push_back("tip_" + std::string(TAVPuzzleModeCustomizer::hintKeyOf(sPuzzle, sKind, "", n)));
        else
            keys.hints.push_back("tip_" + std::string(TAVPuzzleModeCustomizer::hintKeyOf(sPuzzle, sKind, "", 0)));
    }
    // The kinds' own counters and the instance frames' talks.
    static std::map<std::string, std::vector<std::string> > const fixed = {
        {"buoys", {"PZBuoysCounter"}},
        {"radar", {"RadarPuzzleShipCount"}},
        {"magglass", {"magglass::diamonds_ui_text"}},
        {"patternmatch", {"patternmatch::fmt"}},
        {"%siteplan", {"siteplan::start_dialog", "siteplan::end_dialog"}},
        {"%bricks", {"bricks::start_dialog", "bricks::end_dialog"}},
    };
    for (std::string const& sOf : {sEngine, "%" + sFrame})
        if (fixed.count(sOf))
            keys.others.insert(keys.others.end(), fixed.at(sOf).begin(), fixed.at(sOf).end());
    if (bSkippable)
        keys.others.push_back("CSP_Text");
    return keys;
}

// The puzzles a scene script starts ("Do StartMinigame <type> <instance>
// <definition>"): each one's name, type name "::" instance, with its
// definition file.
inline std::map<std::string, std::string> scenePuzzles(char const* psSceneText)
{
    std::map<std::string, std::string> puzzles;
    KEL::TokenFileReader reader(psSceneText);
    while (!reader.atEnd()) {
        reader.nextLine();
        KEL::List<KEL::String>& lTokens = reader.getTokens();
        if (lTokens.size() >= 5 && lTokens.getAt(0).toLower() == "do" &&
            lTokens.getAt(1).toLower() == "startminigame")
            puzzles[std::string(lTokens.getAt(2)) + "::" + (char const*)lTokens.getAt(3)] =
                (char const*)lTokens.getAt(4);
    }
    return puzzles;
}

// The keys of a language's string table, as its pack holds it.
inline std::set<std::string> tableKeys(char const* psLanguage)
{
    KEL::ResourceFile pack((std::string(TAV_BINARY_DIR "/gamedata/") + psLanguage + ".dat").c_str());
    KEL::SmartPtr<KEL::Resource> pTable(pack.getResource("messages.txt"));
    std::istringstream in(std::string((char const*)pTable->toString()));
    std::set<std::string> keys;
    std::string sLine;
    while (std::getline(in, sLine)) {
        size_t i = sLine.find_first_not_of(" \t");
        if (i == std::string::npos || sLine[i] == '#')
            continue;
        keys.insert(sLine.substr(i, sLine.find_first_of(" \t", i) - i));
    }
    return keys;
}

} // namespace puzzletextkeys

#endif // TESTS_GAME_PUZZLE_TEXT_KEYS_H
