#include "engine/sound/audiodriver.h"

#include "engine/app/gameapp.h"
#include "kel/callstack.h"

void IAudioDriver::playSoundtrackLoops()
{
    KEL_FUNC();
    if (GameApp* pApp = GameApp::getInstance())
        pApp->addRuntimeWarning(0, "%s",
                                "IAudioDriver::playSoundtrackLoops() is deprecated. Please use the Soundtrack Manager.");
    stopSoundtrack();
}
