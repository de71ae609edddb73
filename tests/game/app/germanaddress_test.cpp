// The German game speaks to the player as "du" everywhere: no text of the
// German strings, the cutscene lines or the words drawn into the German
// pictures uses the polite "Sie" / "Ihr" / "Ihnen" of address. A
// capitalised form inside a sentence is always the polite one; at the start
// of a sentence "Sie" and "Ihr" may also be "she", "they", "its" or the
// detectives' "ihr", which only the texts listed below mean.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Text {
    std::string sWhere; // file and key
    std::string sKey;
    std::string sText;
};

// The top of the tree: the folder of the tests' own data is tests/data.
std::string const TOP = std::string(TAV_TEST_DATA_DIR).substr(0, std::string(TAV_TEST_DATA_DIR).rfind("/tests/"));
std::string const DATA = TOP + "/data/";
std::string const TOOLS = TOP + "/tools/";

std::vector<std::string> linesOf(std::string const& sPath)
{
    std::ifstream in(sPath);
    EXPECT_TRUE(in) << sPath;
    std::vector<std::string> lines;
    for (std::string s; std::getline(in, s);)
        lines.push_back(s);
    return lines;
}

// "KEY  text" lines; a line of "." goes on with the text of the key above.
std::vector<Text> tableTexts(std::string const& sFile)
{
    std::vector<Text> texts;
    std::string sKey;
    for (std::string const& s : linesOf(DATA + sFile)) {
        if (s.empty() || s[0] == '#')
            continue;
        size_t n = s.find_first_of(" \t");
        if (n == std::string::npos)
            continue;
        if (s.substr(0, n) != ".")
            sKey = s.substr(0, n);
        texts.push_back({sFile + " " + sKey, sKey, s.substr(n)});
    }
    return texts;
}

// The German side of every pair of the words drawn into the pictures.
std::vector<Text> pictureWords()
{
    std::vector<Text> texts;
    std::regex const pair("^\\s*\"([^\"]*)\": \"([^\"]*)\",");
    bool bGerman = false;
    for (std::string const& s : linesOf(TOOLS + "gen_words.py")) {
        if (s.find("\"de\": {") != std::string::npos)
            bGerman = true;
        else if (bGerman && s.rfind("    },", 0) == 0)
            break;
        std::smatch m;
        if (bGerman && std::regex_search(s, m, pair))
            texts.push_back({"gen_words.py \"" + m[1].str() + "\"", m[1].str(), m[2].str()});
    }
    return texts;
}

std::vector<Text> captionTexts()
{
    std::vector<Text> texts;
    std::regex const data("<Data ss:Type=\"String\">([^<]*)</Data>");
    for (std::string const& s : linesOf(DATA + "lang_de/captions.xml")) {
        std::smatch m;
        if (std::regex_search(s, m, data))
            texts.push_back({"lang_de/captions.xml", "", m[1].str()});
    }
    return texts;
}

// The texts where a "Sie" or "Ihr" starting a sentence is not the player.
std::set<std::string> const NOT_THE_PLAYER = {
    "TipRibbon",            // "Sie füllt den Hinweis": the ribbon
    "DLG_C01S02_BERRIES",   // "Sie kamen mit einem Schiff": the berries
    "tip_lock::c01s03lock", // "Sie öffnet": the cash box
    "DLG_C04S01_HEN",       // "Ihr Besitzer": the hen's
    "DLG_C04S01_ORANGES",   // "Sie kamen mit dem Nachtboot": the oranges
    "cs_c03_s01_2",         // "Sie kommt nur herunter": the cat
    "jn_c4_01",             // the writer's note to the detectives
    "jn_c5_02",             // the professor's letter to the detectives
};

TEST(GermanAddress, EveryGermanTextSaysDuToThePlayer)
{
    std::vector<Text> texts = tableTexts("lang_de/messages.txt");
    for (std::vector<Text> more : {tableTexts("cutscenes_de/lines.txt"), pictureWords(), captionTexts()})
        texts.insert(texts.end(), more.begin(), more.end());
    EXPECT_GT(texts.size(), 300u) << "every German text is read";
    EXPECT_GT(pictureWords().size(), 50u);

    std::regex const polite("(Sie|Ihnen|Ihr|Ihre|Ihren|Ihrem|Ihrer|Ihres)\\b");
    for (Text const& text : texts) {
        std::string const& s = text.sText;
        for (std::sregex_iterator it(s.begin(), s.end(), polite), end; it != end; ++it) {
            size_t n = (size_t)it->position();
            if (n > 0 && isalpha((unsigned char)s[n - 1]))
                continue; // inside a word
            size_t k = s.find_last_not_of(" \t", n == 0 ? std::string::npos : n - 1);
            // At the start of the text, a sentence, a talk page or a quote
            // ("„" ends in 0x9e).
            bool bStart = n == 0 || k == std::string::npos || std::string(".!?:|%\"\x9e").find(s[k]) != std::string::npos ||
                          (k >= 1 && s.compare(k - 1, 2, "\\n") == 0);
            EXPECT_TRUE(bStart && NOT_THE_PLAYER.count(text.sKey))
                << text.sWhere << " says \"" << it->str() << "\" to the player: " << s;
        }
    }
}

} // namespace
