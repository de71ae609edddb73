/*
 * The old loop call starts nothing: it warns, then stops music without a fade.
 */
#include "engine/sound/audiodriver.h"

#include "engine/core/log.h"
#include "kel/callstack.h"

void IAudioDriver::playSoundtrackLoops()
{
    KEL_FUNC();
    engineWarning(0, "%s", "IAudioDriver::playSoundtrackLoops() is deprecated. Please use the Soundtrack Manager.");
    stopSoundtrack();
}
