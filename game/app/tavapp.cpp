/*
 * Brings the program up and answers the application's hooks for stored settings, video errors and
 * quitting. init works in a fixed order: configuration, packs and string tables, platform with its
 * drivers, window, theme, and last the modes. Later stages draw on earlier ones; the caption, for
 * instance, comes from the string tables that addResources loads. acceptConfigTable leaves the
 * decoding of profiles to TAVProfileManager and only turns its answer into a yes or a no with a
 * reason.
 */
#include "game/app/tavapp.h"

#include "engine/app/dialogmode.h"
#include "engine/gfx/image.h"
#include "engine/sdl/sdl_audio.h"
#include "engine/sdl/sdl_glvideo.h"
#include "engine/sdl/sdl_platform.h"
#include "engine/ui/theme.h"
#include "game/app/profile.h"
#include "game/menus/mainmenu.h"
#include "game/story/tavpopups.h"
#include "ho/front/splashscreen.h"
#include "kel/callstack.h"

char const* const TAVApp::VERSION_TEXT = "1.0";

// The bound 16 stands in the header too, and both must change together. With fewer names than that
// the rest would be null pointers, which addResources would register like the others.
char const* const TAVApp::PACKS[16] = {
    "common.dat", "scripts.dat", "case1.dat", "case2.dat", "case3.dat", "case4.dat",
    "case5.dat", "casemenu.dat", "puzzles.dat", "map.dat", "audio.dat", "vo_case1.dat",
    "vo_case2.dat", "vo_case3.dat", "vo_case4.dat", "vo_case5.dat"};

TAVApp::TAVApp()
{
    KEL_FUNC();
}

TAVApp::~TAVApp()
{
    KEL_FUNC();
}

void TAVApp::init()
{
    KEL_FUNC();
    log("P: >oIA\n");
    log("P: Tavish Chronicles %s (%d)\n", VERSION_TEXT, BUILD_NUMBER);
    loadConfig();
    log("P: CFG OK\n");

    addResources();
    log("P: Installed language '%s'\n", (char const*)getLanguage());

    SDLPlatform* pPlatform = new SDLPlatform;
    pPlatform->setVideoDriver(new OGLVideoDriver);
    SDLAudioDriver* pAudio = new SDLAudioDriver;
    pAudio->setChunkSize(2048);
    pAudio->setFrequency(44100);
    pPlatform->setAudioDriver(pAudio);
    setPlatform(pPlatform);

    KEL::SmartPtr<Image> pIcon = loadImage("icon_big", false);
    initPlatform(800, 600, IPF_FROM_CONFIG, pIcon);
    setCaption(getString("Caption"));

    KEL::SmartPtr<Theme> pTheme(new Theme);
    pTheme->load("tav.theme");
    setTheme(pTheme);
    // Looked up once so that the cursor's picture is loaded before the
    // first frame.
    getImage("cursor_default");
    setCursorVisible(true);

    // Pushed before the splash screen so that the menu lies under it and is there when the logos
    // end.
    pushMode(new MainMenu);

    SplashScreen* pSplash = new SplashScreen;
    if (hasImage("splash1"))
        pSplash->addLogo("splash1", 3.0f, nullptr);
    if (hasImage("splash2"))
        pSplash->addLogo("splash2", 3.0f, nullptr);
    pSplash->addMovieLogo("quillmark.ogv");
    pushMode(pSplash);

    log("P: <oIA\n");
}

bool TAVApp::acceptConfigTable(KEL::Hash<KEL::String, KEL::String> const& hTable, KEL::String& sWhy)
{
    KEL_FUNC();
    char const* psKey = ProfileManager::PROFILES_KEY;
    if (!hTable.hasKey(psKey))
        return true;
    // An empty text from checkStored means success; sWhy is written only on refusal.
    KEL::String sFailure = TAVProfileManager::checkStored(hTable.getAt(psKey));
    if (sFailure.getLength() == 0)
        return true;
    sWhy = KEL::String::format("the stored profiles could not be read (%s)", (char const*)sFailure);
    return false;
}

void TAVApp::addResources()
{
    KEL_FUNC();
    addResourceFolder(".", false);
    for (char const* psPack : PACKS)
        addResourceFile(psPack, false);

    KEL::List<KEL::String> lPatterns(KEL::String("lang"), KEL::String("cutscenes"));
    // The results are used by position: entry 0, for "lang", is added as a pack and entry 1, for
    // "cutscenes", as a folder.
    KEL::List<KEL::String> lEntries = chooseLanguage(lPatterns, KEL::List<KEL::String>(), "");
    // Both at the head: the cutscene folder is searched first, then the
    // language's pack.
    addResourceFile(lEntries.getAt(0), true);
    addResourceFolder(lEntries.getAt(1), true);

    loadStringTable("nontranslated.txt");
    loadStringTable("messages.txt");
}

void TAVApp::onExit()
{
    KEL_FUNC();
    GameApp::onExit();
}

void TAVApp::onVideoModeChangeError()
{
    KEL_FUNC();
    GameApp::onVideoModeChangeError();
    if (isFullscreen()) {
        // The game's message popup, pushed, not run modally.
        pushMode(new TAVGenericDialog(getString("GOD_CantToggle"), nullptr, -1, nullptr));
    }
}

void TAVApp::onQuitConfirm()
{
    KEL_FUNC();
    quit(1);
}
