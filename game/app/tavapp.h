// TAVApp: the game's application. Its start-up hook registers the game's
// packs and language, opens the window with the game's caption, theme and
// cursor, and shows the splash logos over the main menu.
#ifndef GAME_TAVAPP_H
#define GAME_TAVAPP_H

#include "engine/app/gameapp.h"

class TAVApp : public GameApp {
public:
    // Version text and build number of the start-up line.
    static char const* const VERSION_TEXT;
    static int const BUILD_NUMBER = 1;
    // The packs in registration order.
    static char const* const PACKS[16];

    TAVApp();
    virtual ~TAVApp();

    virtual void init();
    virtual void onExit();
    virtual void onVideoModeChangeError();
    // Quits at once: the game asks for no confirmation.
    virtual void onQuitConfirm();
    // Refuses a table whose stored players do not decode.
    virtual bool acceptConfigTable(KEL::Hash<KEL::String, KEL::String> const& hTable, KEL::String& sWhy);

protected:
    // The resource part of init: the folder ".", the packs, the language's
    // pack and cutscene folder, the string tables.
    void addResources();
};

#endif // GAME_TAVAPP_H
