// Every word drawn into a picture reads in German in the German game. The
// picture generators list each text written into a picture, for the
// picture the game shows (also a text drawn on a part pasted into it
// later, as the strips cut from the ledger's page), with whether it is a
// word of the picture's language or a name or sign alike in every
// language (data/texts_<family>.txt). Each English word of a picture of the
// working folder or the common pack has a German version of that picture
// in the German pack, which the game searches first, and the German
// version shows none of the English picture's words. One case per family
// of pictures.
#include "kel/resourcefile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

namespace {

struct Family {
    char const* psTexts; // the family's list in the build's data folder
    int nLeastWords;     // English words it draws at least
};

void PrintTo(Family const& family, std::ostream* pOut)
{
    *pOut << family.psTexts;
}

// The words of each picture, by where it goes ("loose", "pack", "lang_de").
struct Listed {
    std::map<std::string, std::map<std::string, std::set<std::string>>> words;
    int nLines = 0;
};

Listed listedWords(std::string const& sPath)
{
    Listed listed;
    std::ifstream in(sPath);
    EXPECT_TRUE(in.good()) << sPath;
    for (std::string sLine; std::getline(in, sLine);) {
        std::istringstream fields(sLine);
        std::string sPicture, sWhere, sKind, sWhole, sText;
        int anNumbers[9];
        fields >> sPicture >> sWhere;
        for (int& n : anNumbers)
            fields >> n;
        fields >> sKind >> sWhole;
        std::getline(fields >> std::ws, sText);
        EXPECT_TRUE(fields || !sText.empty()) << "an unreadable line: " << sLine;
        EXPECT_TRUE(sKind == "word" || sKind == "alike") << sLine;
        ++listed.nLines;
        if (sKind == "word")
            listed.words[sPicture][sWhere].insert(sText);
    }
    return listed;
}

class GermanPictureWords : public ::testing::TestWithParam<Family> {};

TEST_P(GermanPictureWords, EachEnglishWordOfAPictureHasItsGermanVersionInTheGermanPack)
{
    std::string const sPack = std::string(TAV_BINARY_DIR) + "/gamedata/lang_de.dat";
    if (access(sPack.c_str(), R_OK) != 0)
        GTEST_SKIP() << "the sample content is not built (target sample_content)";
    KEL::ResourceFile german(sPack.c_str());
    Listed listed = listedWords(std::string(TAV_BINARY_DIR) + "/data/" + GetParam().psTexts);
    int nWords = 0;
    for (auto const& picture : listed.words) {
        std::string const& sPicture = picture.first;
        auto const de = picture.second.find("lang_de");
        for (char const* psWhere : {"loose", "pack"}) {
            auto const en = picture.second.find(psWhere);
            if (en == picture.second.end())
                continue;
            for (std::string const& sWord : en->second) {
                ++nWords;
                SCOPED_TRACE(sPicture + " (" + psWhere + "): \"" + sWord + "\"");
                EXPECT_TRUE(de != picture.second.end()) << "no German version of the picture was drawn";
                EXPECT_TRUE(german.exists(sPicture.c_str())) << "the German pack does not hold the picture";
                if (de != picture.second.end()) {
                    EXPECT_EQ(0u, de->second.count(sWord)) << "the German version shows the English word";
                }
            }
        }
    }
    EXPECT_GE(nWords, GetParam().nLeastWords) << "every English word of the family is read";
}

Family const s_aFamilies[] = {
    {"texts_pictures.txt", 100},
    // The ledger page's strips: the heading and six dates.
    {"texts_case_rooms.txt", 8},
    // The market's newspaper and the professor's lamps.
    {"texts_case_puzzles.txt", 10},
};

INSTANTIATE_TEST_SUITE_P(Families, GermanPictureWords, ::testing::ValuesIn(s_aFamilies),
                         [](::testing::TestParamInfo<Family> const& info) {
                             std::string sName = info.param.psTexts;
                             sName = sName.substr(6, sName.size() - 10);
                             return sName;
                         });

} // namespace
