// The build target that ./run.sh builds ("play"): the game, our tools and
// the sample content, and nothing of the tests, fuzz targets or benchmarks,
// read from the build's own list of commands (Ninja's "commands" tool).
#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// The top of the source tree, as the build's cache names it.
std::string sourceDir()
{
    std::ifstream in(std::string(TAV_BINARY_DIR) + "/CMakeCache.txt");
    std::string sLine, sKey = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    while (std::getline(in, sLine))
        if (sLine.compare(0, sKey.size(), sKey) == 0)
            return sLine.substr(sKey.size());
    return std::string();
}

// Every mention of the build's folder and then of the source tree's
// (which holds it, as a rule) in the text becomes a short mark: what is
// left names files within the tree, whatever folder it was checked out
// to ("/home/me/tests/tav", say).
std::string withinTheTree(std::string sText)
{
    std::string const aFolders[][2] = {{TAV_BINARY_DIR, "<build>"}, {sourceDir(), "<source>"}};
    for (auto const& folder : aFolders) {
        if (folder[0].empty())
            continue;
        for (size_t nAt = 0; (nAt = sText.find(folder[0], nAt)) != std::string::npos; nAt += folder[1].size())
            sText.replace(nAt, folder[0].size(), folder[1]);
    }
    return sText;
}

// The commands that build the target, the tree's folders marked as above.
std::string commandsOf(char const* psTarget)
{
    std::string sCommand = std::string("ninja -C '") + TAV_BINARY_DIR + "' -t commands " + psTarget + " 2>&1";
    std::string sOut;
    FILE* pPipe = popen(sCommand.c_str(), "r");
    if (!pPipe)
        return sOut;
    char acBuf[4096];
    size_t n;
    while ((n = fread(acBuf, 1, sizeof acBuf, pPipe)) > 0)
        sOut.append(acBuf, n);
    pclose(pPipe);
    return withinTheTree(sOut);
}

TEST(PlayTarget, BuildsTheGameToolsAndContentButNoTest)
{
    struct stat st;
    if (stat((std::string(TAV_BINARY_DIR) + "/build.ninja").c_str(), &st) != 0)
        GTEST_SKIP() << "not a Ninja build";
    ASSERT_FALSE(sourceDir().empty()) << "the build's cache names no source tree";
    std::string const sCommands = commandsOf("play");
    ASSERT_NE(std::string::npos, sCommands.find("game/app/main.cpp")) << sCommands.substr(0, 2000);
    for (char const* psNeeded : {"tools/tavmovie.cpp", "tools/tavsynth.cpp", "tools/krfpack.cpp",
                                 "tools/spritedemo.cpp", "tools/gen_images.py", "common.dat", "quillmark.ogv"}) {
        EXPECT_NE(std::string::npos, sCommands.find(psNeeded)) << psNeeded;
    }
    // No test, fuzz or benchmark source is compiled, and nothing links
    // GoogleTest or Google Benchmark. The folders the tree lies in may
    // have any name: only what lies within it counts.
    std::istringstream lines(sCommands);
    std::string sLine;
    int nLines = 0;
    while (std::getline(lines, sLine)) {
        ++nLines;
        for (char const* psForeign : {"/tests/", "/fuzz/", "/bench/", "gtest", "benchmark"})
            EXPECT_EQ(std::string::npos, sLine.find(psForeign)) << sLine;
    }
    EXPECT_GT(nLines, 100);
    // The whole build does hold tests: the check above can see them.
    EXPECT_NE(std::string::npos, commandsOf("all").find("<source>/tests/"));
}

// The text of a file of the source tree; empty when there is none.
std::string sourceText(char const* psFile)
{
    std::ifstream in(sourceDir() + "/" + psFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(PlayTarget, RunScriptBuildsOnlyThePlayTargetWithTheLayersLinkedInAndSaysWhereTheLogIs)
{
    std::string const sScript = sourceText("run.sh");
    ASSERT_FALSE(sScript.empty());
    EXPECT_NE(std::string::npos, sScript.find("build_player.sh\" \"$top/build\"\n"));
    EXPECT_NE(std::string::npos, sScript.find("Starting A Case in Corvane"));
    EXPECT_NE(std::string::npos, sScript.find("/Quillmark/TavishChronicles/tav.log"));
    std::string const sBuild = sourceText("scripts/build_player.sh");
    EXPECT_NE(std::string::npos, sBuild.find("build.sh\" --target \"${2:-play}\" "));
    EXPECT_NE(std::string::npos, sBuild.find(" -DTAV_STATIC_LAYERS=ON"));
}

} // namespace
