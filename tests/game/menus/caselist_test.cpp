// The case list: totals, steps and journal chapters read from a line script,
// the errors of a broken list, and the shipped "cases.txt" with its five
// cases and the chapter texts of both languages.
#include "engine/testutil/surface_test_util.h"
#include "kel/testutil/table_rows.h"

#include "game/menus/caselist.h"
#include "kel/error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace surfacetest;

namespace {

// Copies the node's arguments, in order, into a standard vector, so that one EXPECT_EQ compares
// count, order and text together and prints both sides when they differ.
std::vector<std::string> argsOf(CaseNode const* pNode)
{
    std::vector<std::string> args;
    for (int i = 0; i < pNode->m_lArgs.size(); ++i)
        args.push_back((char const*)pNode->m_lArgs.getAt(i));
    return args;
}

// Each test gets a new fixture and so an empty m_list. Scripts and string tables are served from
// memory under the file names the game asks for.
class CaseListTest : public SurfaceFixture {
protected:
    // Reads the script as "cases.txt" with the string table given as the
    // key-value text.
    void read(std::string const& sScript, std::string const& sStrings = "")
    {
        // The order matters: the chapter texts are looked up while the cases are being read, so
        // the string table has to be loaded before readCases() and both files added before either.
        // With no sStrings the table is empty and chapter nodes find no text.
        addFiles({{"cases.txt", sScript}, {"strings.txt", sStrings}});
        m_pApp->loadStringTable("strings.txt");
        m_list.readCases();
    }

    // The error message of reading the script, empty when it reads.
    std::string errorOf(std::string const& sScript, std::string const& sStrings = "")
    {
        try {
            read(sScript, sStrings);
        } catch (KEL::Exception& e) {
            return (char const*)e.getMessage();
        }
        return "";
    }

    CaseList m_list;
};

TEST_F(CaseListTest, TotalsAreReadAsNumbersAndTheLastOneCounts)
{
    // Commands are accepted in any letter case and apply to the latest "Case" line. "Keys seven"
    // is no number and counts as 0, "Keys 3 4" takes the 3 and ignores the rest, and of "PUZZLES
    // 2" and "Puzzles 6" the later one stands.
    read("case\n"
         "keys 7\n"
         "CASE\n"
         "Keys seven\n"
         "Ribbons 5\n"
         "Case\n"
         "Keys 3 4\n"
         "PUZZLES 2\n"
         "Puzzles 6\n"
         "Case\n");
    ASSERT_EQ(4, m_list.getCases().size());
    // One row per "Case" line. The last case has no lines of its own, so its zeros show that
    // nothing carries over from the case before it.
    struct Totals {
        int nKeys, nRibbons, nPuzzles;
    } const expected[] = {{7, 0, 0}, {0, 5, 0}, {3, 0, 6}, {0, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Case* pCase = m_list.getCase(i);
        EXPECT_EQ(expected[i].nKeys, pCase->m_nKeys);
        EXPECT_EQ(expected[i].nRibbons, pCase->m_nRibbons);
        EXPECT_EQ(expected[i].nPuzzles, pCase->m_nPuzzles);
        EXPECT_TRUE(pCase->m_lNodes.isEmpty());
    }
    // An index outside the list gives null instead of raising an error. The test of broken lists
    // relies on this when no case was read at all.
    EXPECT_EQ(nullptr, m_list.getCase(4));
    EXPECT_EQ(nullptr, m_list.getCase(-1));
}

TEST_F(CaseListTest, StepsKeepTheirArgumentsInOrderAndChaptersComeFromTheTexts)
{
    // A chapter node's two arguments form the key of its text: "CaseNode 3 1 02" looks up
    // "jn_c1_02". The first key is written in capitals to show that the lookup ignores letter
    // case. The last line has a kind outside 0 to 4 and is still kept as a step.
    read("# the first case\n"
         "Case\n"
         "CaseNode 0 intro.ogv second.ogv\n"
         "casenode 1 map01 loc_study fog.png birds.anim\n"
         "CaseNode 2\n"
         "CaseNode 3 1 02\n"
         "CaseNode 3 1 03\n"
         "CaseNode 3 1 04\n"
         "CaseNode 4\n"
         "CaseNode 9 odd\n",
         "JN_C1_02 A|B|C\n"
         "jn_c1_04 A||B|C|D\n");
    ASSERT_EQ(1, m_list.getCases().size());
    Case* pCase = m_list.getCase(0);
    ASSERT_EQ(8, pCase->m_lNodes.size());
    struct Step {
        int nKind;
        std::vector<std::string> args;
    } const expected[] = {{0, {"intro.ogv", "second.ogv"}},
                          {1, {"map01", "loc_study", "fog.png", "birds.anim"}},
                          {2, {}},
                          {3, {"1", "02"}},
                          {3, {"1", "03"}},
                          {3, {"1", "04"}},
                          {4, {}},
                          {9, {"odd"}}};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].nKind, pCase->m_lNodes.getAt(i)->m_nKind);
        EXPECT_EQ(expected[i].args, argsOf(pCase->m_lNodes.getAt(i)));
    }
    // "jn_c1_03" has no text: its node stays, without a chapter; empty
    // runs between separators are dropped and further runs ignored.
    ASSERT_EQ(2, pCase->m_lChapters.size());
    // Both texts must give the same chapter. "A||B|C|D" splits into A, B, C and D once the empty
    // run is gone, and D is left over; had the empty run counted, the right title would be empty
    // and the text "B".
    for (int i = 0; i < 2; ++i) {
        JournalChapter* pChapter = pCase->m_lChapters.getAt(i);
        EXPECT_EQ("A", pChapter->m_sLeftTitle);
        EXPECT_EQ("B", pChapter->m_sRightTitle);
        EXPECT_EQ("C", pChapter->m_sText);
    }
}

TEST_F(CaseListTest, TemplateLinesTakeEffectWhereTheTemplateIsUsed)
{
    // The template stands before the first "Case", where a CaseNode line that was carried out at
    // once would be an error. It is used in both spellings, "@scene" and "Template scene", and $1
    // to $3 stand for the words after the name.
    read("DefTemplate scene\n"
         "CaseNode 1 $1 $2\n"
         "CaseNode 2 $3\n"
         "EndTemplate\n"
         "Case\n"
         "@scene map01 loc01 c01_s01\n"
         "Case\n"
         "Template scene map02 loc02 c02_s01\n");
    ASSERT_EQ(2, m_list.getCases().size());
    Case* pSecond = m_list.getCase(1);
    ASSERT_EQ(2, pSecond->m_lNodes.size());
    EXPECT_EQ((std::vector<std::string>{"map02", "loc02"}), argsOf(pSecond->m_lNodes.getAt(0)));
    EXPECT_EQ((std::vector<std::string>{"c02_s01"}), argsOf(pSecond->m_lNodes.getAt(1)));
    // Still two: the second use added its steps to the second case only.
    EXPECT_EQ(2, m_list.getCase(0)->m_lNodes.size());
}

TEST_F(CaseListTest, BrokenListsAreRefusedWithTheirReason)
{
    // Each script fails at its last faulty line. "CaseNode 3 1" lacks the argument at index 1, and
    // the text "A|B" splits into two runs where a chapter needs a third, at index 2. The later
    // rows put a good step first, to show that it survives the failure.
    struct Broken {
        char const* psScript;
        char const* psStrings;
        char const* psError;
    } const cases[] = {
        {"Keys 3\nCase\n", "", "CaseSelectionMode::processCommand : 'Keys' before Case"},
        {"casenode 2 c01_s01\n", "", "CaseSelectionMode::processCommand : 'casenode' before Case"},
        {"Case\nRibbons\n", "", "Assertion failed : lTokens.size() >= 2"},
        {"Case\nCaseNode\n", "", "Assertion failed : lTokens.size() >= 2"},
        {"Case\nLink x\n", "", "Unknown command 'Link'"},
        {"Case\nCaseNode 3 1\n", "", "List index out of range : 1 (have 1)"},
        {"Case\nCaseNode 3 1 02\n", "jn_c1_02 A|B\n", "List index out of range : 2 (have 2)"},
        {"Case\nCaseNode 2 a\nCaseNode 2147483647 b\n", "",
         "Number '2147483647' out of range (-1048576 to 1048576) in 'cases.txt' at line 3"},
        {"Case\nCaseNode 2 a\nCaseNode 3 1\n", "", "List index out of range : 1 (have 1)"},
        {"Case\nCaseNode 2 a\nCaseNode 3 1 02\n", "jn_c1_02 A|B\n", "List index out of range : 2 (have 2)"},
    };
    for (Broken const& broken : cases) {
        SCOPED_TRACE(broken.psScript);
        // A new list for each row, so that cases read by an earlier row can't be counted in this
        // one.
        CaseList list;
        addFiles({{"cases.txt", broken.psScript}, {"strings.txt", broken.psStrings}});
        m_pApp->loadStringTable("strings.txt");
        std::string sError;
        try {
            list.readCases();
        } catch (KEL::Exception& e) {
            sError = (char const*)e.getMessage();
        }
        // The expected text may be just a part of the message. A script that reads without an
        // error leaves sError empty, which fails here too.
        EXPECT_NE(std::string::npos, sError.find(broken.psError)) << sError;
        // The line that failed left neither its step nor its chapter (the
        // scripts' one good step is "CaseNode 2 a").
        Case* pCase = list.getCase(list.getCases().size() - 1);
        // Null for the rows that fail before any "Case" line: the list is empty and the index is
        // -1.
        if (pCase) {
            EXPECT_EQ(std::string(broken.psScript).find("CaseNode 2 a") != std::string::npos ? 1 : 0,
                      pCase->m_lNodes.size());
            EXPECT_EQ(0, pCase->m_lChapters.size());
        }
    }
}

TEST_F(CaseListTest, TheShippedListHoldsFiveCasesWithTheirChaptersInBothLanguages)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    testrows::eachRow({"lang_en", "lang_de"}, [&](char const* psLanguage) {
        SCOPED_TRACE(psLanguage);
        // The language's pack, asked first, as the game adds it.
        m_pApp->addResourceFile((gamedata() + "/" + psLanguage + ".dat").c_str(), true);
        // Loaded after the language's pack is added, so that the texts, and the chapters made from
        // them, are that language's.
        m_pApp->loadStringTable("messages.txt");
        CaseList list;
        list.readCases();
        // Has to stop here on a wrong count, since the cases below are used without a null check.
        ASSERT_EQ(5, list.getCases().size());
        testrows::eachIndex(5, [&](int i) {
            SCOPED_TRACE(i);
            Case* pCase = list.getCase(i);
            EXPECT_GT(pCase->m_nKeys, 0);
            EXPECT_GT(pCase->m_nRibbons, 0);
            // Counted in the order of the nodes, so a check at one node sees only what came up to
            // it.
            int nLocations = 0, nScenes = 0, nChapters = 0, nRetired = 0;
            testrows::eachIndex(pCase->m_lNodes.size(), [&](int n) {
                CaseNode* pNode = pCase->m_lNodes.getAt(n);
                EXPECT_GE(pNode->m_nKind, 0);
                // The reader keeps steps of unknown kinds, so a wrong kind in the shipped list has
                // to be caught here.
                EXPECT_LE(pNode->m_nKind, 4);
                if (pNode->m_nKind == CaseNode::KIND_LOCATION) {
                    ++nLocations;
                    ASSERT_GE(pNode->m_lArgs.size(), 2);
                    // The map, its decorations and the location's three
                    // pictures, each placed on the map by its side file.
                    for (int a = 0; a < pNode->m_lArgs.size(); ++a) {
                        KEL::String sArg = pNode->m_lArgs.getAt(a);
                        // Argument 1 is the location; the map at 0 and the decorations from 2 on
                        // are single pictures. For a location "loc01" the names asked for run from
                        // "loc01_normal.png" to "loc01_pressed.spec".
                        if (a != 1) {
                            EXPECT_TRUE(m_pApp->hasResource(sArg + ".png")) << sArg;
                            continue;
                        }
                        for (char const* psState : {"_normal", "_highlight", "_pressed"}) {
                            EXPECT_TRUE(m_pApp->hasResource(sArg + psState + ".png")) << sArg << psState;
                            EXPECT_TRUE(m_pApp->hasResource(sArg + psState + ".spec")) << sArg << psState;
                        }
                    }
                } else if (pNode->m_nKind == CaseNode::KIND_RETIRE_CHAPTER) {
                    // The journal keeps the newest chapter.
                    ++nRetired;
                    // With two chapters so far, the first retirement passes (1 < 2) and a second
                    // one fails (2 < 2).
                    EXPECT_LT(nRetired, nChapters) << "node " << n;
                } else if (pNode->m_nKind == CaseNode::KIND_SCENE) {
                    ++nScenes;
                    ASSERT_EQ(1, pNode->m_lArgs.size());
                    EXPECT_TRUE(m_pApp->hasResource(pNode->m_lArgs.getAt(0))) << pNode->m_lArgs.getAt(0);
                } else if (pNode->m_nKind == CaseNode::KIND_CHAPTER) {
                    ++nChapters;
                }
            });
            EXPECT_GT(nLocations, 0);
            EXPECT_EQ(nLocations, nScenes) << "each location leads to its scene";
            // Every chapter node of the shipped list has its text.
            EXPECT_EQ(nChapters, pCase->m_lChapters.size());
        });
    });
}

} // namespace
