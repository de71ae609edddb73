// Loading each case scene in the play mode against decoding its pictures
// alone. For every case scene of the sample content ("cNN_sNN.hos"), two
// benchmarks in the same run and the same window:
//
//   BM_PlayModeLoad/<scene>  a new play mode over the scene pushed on the
//                            mode stack: the scene read, every item's
//                            pictures decoded and its sprites made, the
//                            panel, the task line and the clock built;
//   BM_ImgLoad/<scene>       the fair limit of the load: SDL_image's
//                            IMG_Load of the same pictures, and nothing
//                            else: every picture file the load decodes
//                            (the room, the items' pictures, the panel's),
//                            found once before the run by a load that
//                            notes what it added to the image cache.
//
// The pictures are dropped from the image cache before every iteration
// (untimed), so both decode them every time. The goal is a load of at most
// 1.3 times the bare decode of its pictures.
//
// It needs a display. Without DISPLAY it starts a private Xvfb of its own
// (the xvfb package). The pictures come from the sample content: the folder
// in TAV_GAMEDATA, else "gamedata" next to the bench folder of the build.
// Timings mean something in a release build without sanitizers.
#include "engine/app/gameapp.h"
#include "game/app/profile.h"
#include "game/play/playmode.h"
#include "kel/error.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/bench_game.h"

namespace {

using benchdisplay::gamedataFolder;

bool isFile(std::string const& sPath)
{
    struct stat info;
    return stat(sPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The case scenes of the sample content, in name order.
std::vector<std::string> caseScenes()
{
    std::vector<std::string> v;
    if (DIR* pDir = opendir(gamedataFolder().c_str())) {
        while (dirent* pEntry = readdir(pDir)) {
            std::string s = pEntry->d_name;
            if (s.size() == 11 && s[0] == 'c' && s[3] == '_' && s[4] == 's' && s.compare(7, 4, ".hos") == 0)
                v.push_back(s);
        }
        closedir(pDir);
    }
    std::sort(v.begin(), v.end());
    return v;
}

struct World : benchgame::SceneWorld {
    World() : SceneWorld("/tmp/bench_game_casescenes.log") {}

    // The pictures a load of the scene adds to the image cache, found by
    // one load. The load begins with a purge of what nothing holds, which
    // also drops the animations a previous load left cached and then their
    // frames: the same purge here first, so the frames the load decodes
    // again count too.
    std::vector<std::string> decodedBy(std::string const& sScene)
    {
        pApp->purgeUnusedResources();
        KEL::List<KEL::String> lBefore = pApp->getImageCache().getKeys();
        PlayMode* pPlay = new PlayMode(sScene.c_str());
        pApp->pushMode(pPlay);
        KEL::List<KEL::String> lAfter = pApp->getImageCache().getKeys();
        std::vector<std::string> v;
        for (int i = 0; i < lAfter.getLength(); ++i)
            if (!lBefore.containsValue(lAfter.getAt(i)))
                v.push_back((char const*)lAfter.getAt(i));
        end(pPlay);
        return v;
    }

    void drop(std::vector<std::string> const& vPictures)
    {
        for (std::string const& sName : vPictures)
            pApp->removeCachedImage(sName.c_str());
    }

    // The mode and what it opened leave the stack.
    void end(GameMode* pMode)
    {
        while (pApp->getTopMode() && pApp->getTopMode() != pMode)
            pApp->getTopMode()->endMode();
        pMode->endMode();
        benchworld::settle(pApp);
    }
};

World& world()
{
    static World s_world;
    return s_world;
}

void BM_PlayModeLoad(benchmark::State& state, std::string const& sScene)
{
    World& w = world();
    if (!benchworld::ready(state, w.sError))
        return;
    try {
        std::vector<std::string> vPictures = w.decodedBy(sScene);
        for (auto _ : state) {
            state.PauseTiming();
            w.drop(vPictures);
            state.ResumeTiming();
            PlayMode* pPlay = new PlayMode(sScene.c_str());
            w.pApp->pushMode(pPlay);
            benchmark::DoNotOptimize(pPlay);
            state.PauseTiming();
            w.end(pPlay);
            state.ResumeTiming();
        }
    } catch (KEL::Exception& e) {
        state.SkipWithError((char const*)e.getMessage());
    }
}

void BM_ImgLoad(benchmark::State& state, std::string const& sScene)
{
    World& w = world();
    if (!benchworld::ready(state, w.sError))
        return;
    // Each picture's file: its name with the first extension that exists,
    // and its alpha mask when it has one.
    std::vector<std::string> vFiles;
    std::vector<std::string> vPictures;
    try {
        vPictures = w.decodedBy(sScene);
    } catch (KEL::Exception& e) {
        state.SkipWithError((char const*)e.getMessage());
        return;
    }
    for (std::string const& sName : vPictures) {
        std::string sBase = gamedataFolder() + "/" + sName;
        bool bFound = false;
        for (char const* psExt : {".png", ".jpg", ".tga"}) {
            if (isFile(sBase + psExt)) {
                vFiles.push_back(sBase + psExt);
                bFound = true;
                break;
            }
        }
        if (!bFound) {
            state.SkipWithError(("no picture file of " + sName).c_str());
            return;
        }
        for (char const* psExt : {".alpha.jpg", ".alpha.png"})
            if (isFile(sBase + psExt))
                vFiles.push_back(sBase + psExt);
    }
    state.counters["pictures"] = (double)vFiles.size();
    benchworld::decodeEach(state, vFiles);
}

// One pair of benchmarks for every case scene found.
bool registerScenes()
{
    for (std::string const& sScene : caseScenes()) {
        benchmark::RegisterBenchmark(("BM_PlayModeLoad/" + sScene).c_str(), BM_PlayModeLoad, sScene)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_ImgLoad/" + sScene).c_str(), BM_ImgLoad, sScene)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}

bool const s_bRegistered = registerScenes();

} // namespace
