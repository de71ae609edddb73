/*
 * Turns a tip's name into text, plays the opening sound and pushes the popup.
 */
#include "game/app/tavtipmanager.h"

#include "engine/app/gameapp.h"
#include "engine/sound/audiodriver.h"
#include "game/story/tavtipmode.h"
#include "kel/callstack.h"

TAVTipManager::TAVTipManager()
{
}

TAVTipManager::~TAVTipManager()
{
}

void TAVTipManager::showTip(char const* psName, void* pData)
{
    KEL_FUNC();
    GameApp* pApp = GameApp::getInstance();
    KEL::String sText(psName);
    if (pApp->hasString(psName))
        sText = pApp->getString(psName);
    KEL::SmartPtr<Sample> pSample = pApp->getSample("pop_up_open");
    if (pSample && pApp->getAudioDriver())
        pApp->playSample(pSample, false, -1);
    // The cast checks nothing, so pData must really point to a TAVTipData or be null. A missing
    // sample or audio driver only leaves the tip silent.
    pApp->pushMode(new TAVTipMode(sText, static_cast<TAVTipData*>(pData)));
}
