// The play mode over the case scene against the scene engine alone over the
// same scene. Two benchmarks in the same run and the same window:
//
//   BM_PlayModeFrames   1,000 frames of the play mode over c01_s01.hos (its
//                       panel, task line and case clock built): every
//                       frame the pointer moves over the room, the mode is
//                       updated (scene, clock, ambient sound, sprite
//                       controllers) and the render pass runs;
//   BM_EngineFrames     the same 1,000 frames of the scene engine's own mode
//                       over the same room and objects (the scene's lines
//                       without the game's commands), without the panel.
//
// The goal is the play mode at most 1.5 times the engine.
//
//   BM_FlightFrames     1,000 frames of the play mode over the case room with
//                       20 task-line labels (its 12 groups and 8 scripted
//                       tasks) while a found item flies to the panel: a new
//                       flight starts whenever the last one has landed;
//   BM_NoFlightFrames   the same frames of the same scene without a flight.
//
// The goal is the frame with a flight at most 1.2 times the one without.
//
// It needs a display. Without DISPLAY it starts a private Xvfb of its own
// (the xvfb package). The pictures come from the sample content: the folder
// in TAV_GAMEDATA, else "gamedata" next to the bench folder of the build.
// Timings mean something in a release build without sanitizers.
#include "engine/app/gameapp.h"
#include "engine/sdl/sdl_glvideo.h"
#include "engine/sdl/sdl_platform.h"
#include "game/app/profile.h"
#include "game/play/playmode.h"
#include "kel/error.h"
#include "kel/resource.h"

#include <benchmark/benchmark.h>

#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "bench/bench_game.h"

namespace {

// The case scene as the scene engine alone reads it: the same room, placed
// where the play mode places it, and the same objects.
std::string engineScene()
{
    std::string s = "OffsettedBackground c01_s01_room 470 300\nGlobal\n";
    char const* const apGroups[][2] = {{"HO_Hammer", "r_hammer"},   {"HO_Key", "r_key"},
                                       {"HO_Teapot", "r_teapot"},   {"HO_Banana", "r_banana"},
                                       {"HO_Scissors", "r_scissors"}, {"HO_Duck", "r_duck"},
                                       {"HO_Wrench", "r_wrench"},   {"HO_Mug", "r_mug"},
                                       {"HO_Owl", "r_owl"},         {"HO_Camera", "r_camera"},
                                       {"HO_Binoculars", "r_binoculars"}};
    for (auto const& group : apGroups)
        s += std::string("Group ") + group[0] + "\nItem " + group[1] + "\n";
    s += "Group HO_Apples\nItem r_apple1\nItem r_apple2\nItem r_apple3\n";
    return s;
}

// The case room for the play mode with 20 task-line labels.
std::string flightScene()
{
    std::string s = "Background c01_s01_room\n";
    for (int i = 0; i < 8; ++i)
        s += "Taskline task" + std::to_string(i) + " Task " + std::to_string(i) + "\n";
    std::string sEngine = engineScene();
    s += sEngine.substr(sEngine.find("Global"));
    return s;
}

void addScript(KEL::MemoryResourceProvider* pScripts, char const* psName, std::string const& sText)
{
    unsigned char* pBytes = new unsigned char[sText.size() + 1];
    memcpy(pBytes, sText.c_str(), sText.size() + 1);
    pScripts->addResource(psName, new KEL::Resource((int)sText.size(), pBytes, true));
}

class EngineScene : public HiddenObjectCore {
public:
    void runCommand(HOItemPtr pItem, KEL::List<KEL::String>&) override
    {
        onCallback(CB_COMMAND_DONE, pItem.getObject());
    }
};

struct World : benchgame::SceneWorld {
    World()
        : SceneWorld("/tmp/bench_game_playmode.log", [](GameApp* pNew) {
              KEL::MemoryResourceProvider* pScripts = new KEL::MemoryResourceProvider;
              addScript(pScripts, "engine_room.hos", engineScene());
              addScript(pScripts, "flight_room.hos", flightScene());
              pNew->addResourceProvider(pScripts, true);
          })
    {
    }

    // The mode's frames: the pointer over the room, the update, the render.
    void frames(GameMode* pMode, int nCount)
    {
        for (int i = 0; i < nCount; ++i) {
            float t = (float)(i % 200) / 200.0f;
            pMode->routeMouseMove((int)(150.0f + 640.0f * t), (int)(20.0f + 560.0f * t), true);
            pMode->update(1.0f / 60.0f);
            pApp->getVideoDriver()->render();
        }
    }

    // The mode leaves the stack at the next frame.
    void end(GameMode* pMode)
    {
        while (pApp->getTopMode() && pApp->getTopMode() != pMode)
            pApp->getTopMode()->endMode();
        pMode->endMode();
        uint32_t nLast = pApp->getTicks();
        uint32_t nNext = nLast;
        pApp->frame(nLast, nNext, false);
    }
};

World& world()
{
    static World s_world;
    return s_world;
}

void BM_PlayModeFrames(benchmark::State& state)
{
    World& w = world();
    if (!benchworld::ready(state, w.sError))
        return;
    PlayMode* pPlay = new PlayMode("c01_s01.hos");
    w.pApp->pushMode(pPlay);
    if (w.pApp->getTopMode() != pPlay)
        w.pApp->getTopMode()->endMode();
    for (auto _ : state)
        w.frames(pPlay, 1000);
    w.end(pPlay);
}
BENCHMARK(BM_PlayModeFrames)->Unit(benchmark::kMillisecond);

void BM_EngineFrames(benchmark::State& state)
{
    World& w = world();
    if (!benchworld::ready(state, w.sError))
        return;
    EngineScene* pScene = new EngineScene;
    w.pApp->pushMode(pScene);
    pScene->loadScene("engine_room.hos");
    pScene->buildFindList();
    pScene->setClickToleranceEnabled(true);
    for (auto _ : state)
        w.frames(pScene, 1000);
    w.end(pScene);
}
BENCHMARK(BM_EngineFrames)->Unit(benchmark::kMillisecond);

// The flight scene pushed, its first tip closed.
PlayMode* startFlightScene(World& w)
{
    PlayMode* pPlay = new PlayMode("flight_room.hos");
    w.pApp->pushMode(pPlay);
    while (w.pApp->getTopMode() && w.pApp->getTopMode() != pPlay)
        w.pApp->getTopMode()->endMode();
    return pPlay;
}

void BM_FlightFrames(benchmark::State& state)
{
    World& w = world();
    if (!benchworld::ready(state, w.sError))
        return;
    PlayMode* pPlay = startFlightScene(w);
    HOItemPtr pItem = pPlay->getItem("r_teapot");
    SpritePtr pOriginal = pItem ? pItem->pSprite : SpritePtr();
    if (!pOriginal || pPlay->getTaskLabels().getLength() != 20) {
        state.SkipWithError("the flight scene has no teapot or not 20 labels");
        w.end(pPlay);
        return;
    }
    pPlay->removeSprite(pOriginal);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            if (pPlay->getPendingFound() == 0) {
                // A copy of the item's sprite flies each time.
                pItem->pSprite = pOriginal->clone();
                pPlay->addSprite(pItem->pSprite);
                pPlay->animateFoundItem(pItem, false);
            }
            w.frames(pPlay, 1);
        }
    }
    w.end(pPlay);
}
BENCHMARK(BM_FlightFrames)->Unit(benchmark::kMillisecond);

void BM_NoFlightFrames(benchmark::State& state)
{
    World& w = world();
    if (!benchworld::ready(state, w.sError))
        return;
    PlayMode* pPlay = startFlightScene(w);
    for (auto _ : state)
        w.frames(pPlay, 1000);
    w.end(pPlay);
}
BENCHMARK(BM_NoFlightFrames)->Unit(benchmark::kMillisecond);

} // namespace
