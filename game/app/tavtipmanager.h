// TAVTipManager: the game's tip manager. It shows a tip as the game's tip
// popup with the sound "pop_up_open"; which tips were shown, and their
// persisted form, are TipManager's.
#ifndef GAME_APP_TAVTIPMANAGER_H
#define GAME_APP_TAVTIPMANAGER_H

#include "ho/front/tipmanager.h"

class TAVTipManager : public TipManager {
public:
    TAVTipManager();
    virtual ~TAVTipManager();

    // The localised text of the name (the name when there is none) in a
    // TAVTipMode; the data is the popup's TAVTipData layout, or null.
    virtual void showTip(char const* psName, void* pData);
};

#endif // GAME_APP_TAVTIPMANAGER_H
