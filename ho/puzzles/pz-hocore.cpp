/*
 * Joins a hidden-object scene and the puzzle frame into one mode, forwarding each hook by a
 * qualified call to one base or to both. Registration lets the manager build it by name; the
 * constructor only keeps the path of the scene script, and onInit loads it once both bases are set
 * up. The button and key-down handlers merge the answers of the two bases, while callbacks are
 * filtered by id and script lines are offered to one base after the other.
 */
#include "ho/puzzles/pz-hocore.h"

#include "ho/modes/suspendablemodemanager.h"
#include "kel/callstack.h"
#include "kel/error.h"

namespace {

SuspendableMode* makeHiddenObjects(KEL::List<KEL::String> const& lDefinitionFiles)
{
    return new PzHoCore("HiddenObjects", lDefinitionFiles);
}

// Initialised with the other statics, which makes the name known to the manager without a call
// from elsewhere.
[[maybe_unused]] bool const s_bRegistered = SuspendableModeManager::registerFactory("HiddenObjects", &makeHiddenObjects);

} // namespace

PzHoCore::PzHoCore(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles)
    : HiddenObjectCore(), PuzzleMode(psName), m_sSceneFile(lDefinitionFiles.getAt(0))
{
    KEL_FUNC();
    // Puzzle keywords reach the frame only when the scene's reader answers
    // "not mine" for them instead of failing.
    setErrorOnUnknownCommand(false);
}

PzHoCore::~PzHoCore()
{
}

void PzHoCore::onInit()
{
    KEL_FUNC();
    PuzzleMode::onInit();
    HiddenObjectCore::onInit();
    // The find list is built after loadScene because it needs the loaded scene.
    loadScene(m_sSceneFile);
    buildFindList();
}

void PzHoCore::onEnd()
{
    KEL_FUNC();
    GameMode::onEnd();
    HiddenObjectCore::onEnd();
}

void PzHoCore::onActivated()
{
    PuzzleMode::onActivated();
    HiddenObjectCore::onActivated();
}

void PzHoCore::onCovered(GameMode* pMode)
{
    HiddenObjectCore::onCovered(pMode);
}

void PzHoCore::onUpdate(float fSeconds)
{
    PuzzleMode::onUpdate(fSeconds);
    HiddenObjectCore::onUpdate(fSeconds);
}

bool PzHoCore::onKeyDown(int nKey, int nModifiers)
{
    // Each answer is stored first; joining the two calls directly with || would skip the scene
    // whenever the frame took the key.
    bool bFrame = PuzzleMode::onKeyDown(nKey, nModifiers);
    bool bScene = HiddenObjectCore::onKeyDown(nKey, nModifiers);
    return bFrame || bScene;
}

bool PzHoCore::onKeyUp(int nKey, int nModifiers)
{
    return PuzzleMode::onKeyUp(nKey, nModifiers);
}

bool PzHoCore::onChar(int)
{
    return false;
}

bool PzHoCore::onMouseMove(int nX, int nY)
{
    // Neither answer is used: a move counts as taken whatever the bases say.
    PuzzleMode::onMouseMove(nX, nY);
    HiddenObjectCore::onMouseMove(nX, nY);
    return true;
}

bool PzHoCore::onMouseButtonDown(int nButton, int nX, int nY)
{
    return PuzzleMode::onMouseButtonDown(nButton, nX, nY);
}

bool PzHoCore::onMouseButtonUp(int nButton, int nX, int nY)
{
    // Both run: a click the frame takes (an end click) is still hit-tested
    // by the scene.
    bool bFrame = PuzzleMode::onMouseButtonUp(nButton, nX, nY);
    bool bScene = HiddenObjectCore::onMouseButtonUp(nButton, nX, nY);
    return bFrame || bScene;
}

void PzHoCore::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    PuzzleMode::onCallback(nId, pData);
    // The scene's own use of 501 to 506 (results of a mini-game it started)
    // does not apply inside a puzzle.
    if (nId < FIRST_FRAME_ID || nId > LAST_FRAME_ID)
        HiddenObjectCore::onCallback(nId, pData);
}

bool PzHoCore::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                              KEL::TokenFileReader* pReader)
{
    if (HiddenObjectCore::processCommand(pContext, lTokens, pReader))
        return true;
    return PuzzleMode::processCommand(pContext, lTokens, pReader);
}

ScriptReader* PzHoCore::getCommandTarget()
{
    return PuzzleMode::getCommandTarget();
}

bool PzHoCore::isSolved()
{
    return false;
}
