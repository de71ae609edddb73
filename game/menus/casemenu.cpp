/*
 * Lays out a fixed table of scenes as a grid of buttons and turns a click into a pushed play mode.
 * The base class builds the buttons once in onInit and remembers the last pick; a subclass
 * supplies onCallback and may narrow isAvailable. A button's callback id is the scene id itself,
 * with the case in the hundreds and the scene in the last two digits, and the callbacks split it
 * again to form resource names. Both callbacks run startPick before they push the mode, so the
 * profile is set up by then.
 */
#include "game/menus/casemenu.h"

#include "engine/app/gameapp.h"
#include "engine/gfx/scriptreader.h"
#include "engine/gfx/color.h"
#include "engine/gfx/image.h"
#include "game/app/profile.h"
#include "game/play/playmode.h"
#include "game/story/tavpopups.h"
#include "kel/callstack.h"
#include "kel/error.h"

namespace {

float const CLOCK_SECONDS = 1200.0f;

// Captions leave the case number unpadded while file names pad it: the range {2, 1, 15} yields
// "c2_s01" with id 201 up to "c2_s15" with id 215.
KEL::List<SelectScene> makeSceneTable()
{
    struct Range {
        int nCase;
        int nFirst;
        int nLast;
    };
    Range const aRanges[] = {{1, 1, 17}, {2, 1, 15}, {3, 1, 17}, {4, 1, 19}, {5, 1, 17}};
    KEL::List<SelectScene> lTable;
    for (Range const& r : aRanges)
        for (int nScene = r.nFirst; nScene <= r.nLast; ++nScene)
            lTable.addTail(SelectScene(KEL::String::format("c%d_s%02d", r.nCase, nScene), r.nCase * 100 + nScene));
    return lTable;
}

// A template of one line, or of none when the line is empty.
ScriptReaderTemplatePtr makeTemplate(char const* psName, KEL::String const& sLine)
{
    ScriptReaderTemplatePtr pTemplate(new ScriptReaderTemplate(psName));
    if (sLine.getLength() > 0)
        pTemplate->m_lLines.addTail(sLine);
    return pTemplate;
}

} // namespace

KEL::List<SelectScene> const& getSceneTable()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for every caller.
    static KEL::List<SelectScene> const s_lTable = makeSceneTable();
    return s_lTable;
}

KEL::String sceneFileOf(int nId)
{
    // Id 415 splits into 4 and 15 and gives "c04_s15.hos". The split holds only while scene
    // numbers stay below 100.
    return KEL::String::format("c%02d_s%02d.hos", nId / 100, nId % 100);
}

// ---------------------------------------------------------------------------
// SceneMenuBase

SceneMenuBase::SceneMenuBase() : m_nLastPicked(-1)
{
}

SceneMenuBase::~SceneMenuBase()
{
}

void SceneMenuBase::onInit()
{
    KEL_FUNC();
    ImagePtr pBlack = createImage(800, 600, false);
    pBlack->fill(Color(0, 0, 0, 255));
    addSprite(SpritePtr(new Sprite(pBlack, 0, 0, 0)));
    KEL::List<SelectScene> const& lTable = getSceneTable();
    for (int i = 0; i < lTable.getLength(); ++i) {
        SelectScene const& entry = lTable.getAtRef(i);
        KEL::SmartPtr<Button> pButton(new Button(entry.m_sName, entry.m_nId, 0, 300, 1, -1));
        addInputSprite(pButton);
        pButton->setCallbackTarget(this);
        // Entry 7 lands in column 2 of row 1, at (320, 35). Five columns fill the 800 pixels
        // across, and 17 rows end at 595 of the 600 down.
        pButton->setPosition(CELL_WIDTH * (i % COLUMNS), CELL_HEIGHT * (i / COLUMNS));
        // The check is virtual, so the buttons are built here and not in the constructor, where a
        // subclass's override would not be reached yet.
        if (!isAvailable(entry))
            pButton->setEnabled(false);
        m_lButtons.addTail(pButton);
    }
}

bool SceneMenuBase::isAvailable(SelectScene const& entry)
{
    (void)entry;
    return true;
}

void SceneMenuBase::onActivated()
{
    GameApp* pApp = getApp();
    pApp->stopAllAudio();
    pApp->setCursorVisible(true);
}

bool SceneMenuBase::onKeyUp(int nKey, int nModifiers)
{
    (void)nModifiers;
    if (nKey == 27)
        endMode();
    return false;
}

void SceneMenuBase::startPick(int nId)
{
    KEL_FUNC();
    // A developer screen over a settled main menu: there is a player.
    KEL_ASSERT(g_pProfile);
    // The first pick always clears, since -1 matches no id in the table. Picking 101, 101, 102
    // clears on the first and third pick; the clock is set again on all three.
    if (nId != m_nLastPicked)
        g_pProfile->m_pSceneData = KEL::SmartPtr<TAVSceneData>();
    m_nLastPicked = nId;
    g_pProfile->m_fClock = CLOCK_SECONDS;
}

// ---------------------------------------------------------------------------
// CaseMenu

char const* const CaseMenu::NO_SCENE_KEY = "DEV_NoScene";

CaseMenu::CaseMenu()
{
}

CaseMenu::~CaseMenu()
{
}

void CaseMenu::onActivated()
{
    SceneMenuBase::onActivated();
    getApp()->purgeUnusedResources();
}

bool CaseMenu::isAvailable(SelectScene const& entry)
{
    return getApp()->hasResource(sceneFileOf(entry.m_nId));
}

void CaseMenu::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    (void)pData;
    GameApp* pApp = getApp();
    KEL::String sScene = sceneFileOf(nId);
    // Tested before startPick, so a refused pick leaves the profile and the last picked id as they
    // were.
    if (!pApp->hasResource(sScene)) {
        KEL::String sMessage = KEL::String(pApp->getString(NO_SCENE_KEY)) + "\n" + sScene;
        pApp->pushMode(new TAVGenericDialog(sMessage, nullptr, -1, nullptr));
        return;
    }
    startPick(nId);
    // The profile counts cases from 0: id 305 gives case index 2.
    g_pProfile->m_nCurrentCase = nId / 100 - 1;
    getApp()->pushMode(new PlayMode(sScene));
}

// ---------------------------------------------------------------------------
// CutsceneMenu

CutsceneMenu::CutsceneMenu()
{
}

CutsceneMenu::~CutsceneMenu()
{
}

void CutsceneMenu::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    (void)pData;
    GameApp* pApp = getApp();
    int nCase = nId / 100;
    int nScene = nId % 100;
    startPick(nId);
    PlayMode* pPlay = new PlayMode("cs_test.hos");

    KEL::String sBackground;
    char const* const apsForms[] = {"c%02d_s%02d_bg", "c%02d_s%02d_background", "c%02d_s%02d_bg_blurry",
                                    "c%02d_s%02d_background_blurry"};
    // The first name that exists as an image wins, in the order listed. If none does, sBackground
    // stays empty and the "init" template below gets no line.
    for (char const* psForm : apsForms) {
        KEL::String sName = KEL::String::format(psForm, nCase, nScene);
        if (pApp->hasImage(sName)) {
            sBackground = sName;
            break;
        }
    }
    KEL::String sStart = KEL::String::format("c%02d_s%02d_start.txt", nCase, nScene);
    KEL::String sEnd = KEL::String::format("c%02d_s%02d_end.txt", nCase, nScene);
    // All three templates are added whatever exists, before the mode is pushed; a missing resource
    // only leaves its template without lines.
    pPlay->addTemplate(
        makeTemplate("init", sBackground.getLength() > 0 ? KEL::String("Background ") + sBackground : KEL::String()));
    pPlay->addTemplate(
        makeTemplate("csstart", pApp->hasResource(sStart) ? KEL::String("do cutscene ") + sStart : KEL::String()));
    pPlay->addTemplate(
        makeTemplate("csend", pApp->hasResource(sEnd) ? KEL::String("do cutscene ") + sEnd : KEL::String()));
    g_pProfile->m_nCurrentCase = 0;
    pApp->pushMode(pPlay);
}
