/*
 * Gives single puzzles their own opening or closing scene on top of the common
 * TAVPuzzleModeCustomizer. The closing scenes start in onPuzzleFinished, where beginEnd decides
 * whether this report may begin one. They then differ in what brings on the puzzle's ending: a
 * callback after an animation or a closed dialog, a timer run down in onUpdate, or a click on a
 * lit sprite. The callbacks send CB_START_ENDING to the puzzle, the others call startEnding. The
 * two click frames share their state and the click test through TAVPMCClickToEnd.
 */
#include "game/launch/tavpmcinstance.h"

#include "engine/anim/sccomposite.h"
#include "engine/anim/scimage.h"
#include "engine/anim/sctiming.h"
#include "engine/app/gameapp.h"
#include "engine/app/gamemode.h"
#include "engine/gfx/animsprite.h"
#include "engine/sound/soundsample.h"
#include "game/story/talkdialog.h"
#include "ho/modes/puzzlemode.h"
#include "ho/puzzles/pz-memory.h"
#include "ho/puzzles/pz-removepairs.h"
#include "kel/callstack.h"

namespace {

// The puzzle's Offset, truncated to whole pixels.
Point offsetOf(PuzzleMode* pPuzzle)
{
    // The casts cut towards zero: 12.9 becomes 12 and -0.5 becomes 0.
    Point at = pPuzzle->getOffset();
    return Point((float)(int)at.x, (float)(int)at.y);
}

// A talk dialog of the text, which starts the puzzle's ending when it is
// closed when bEnds.
void pushDialog(PuzzleMode* pPuzzle, char const* psText, char const* psPopupImage, bool bEnds)
{
    TalkDialog* pDialog = new TalkDialog(psText, psPopupImage, Point(0.0f, 0.0f));
    // Without bEnds no callback is set, so closing an opening dialog leaves the puzzle running.
    if (bEnds)
        pDialog->setCallback(static_cast<GameMode*>(pPuzzle), PuzzleMode::CB_START_ENDING, nullptr);
    GameApp::getInstance()->pushMode(pDialog);
}

KEL::String stringOf(char const* psKey)
{
    return GameApp::getInstance()->getString(psKey);
}

} // namespace

// ---------------------------------------------------------------------------
// Lobster

TAVPMCLobster::TAVPMCLobster(ICallbackTarget* pHost, PuzzleMode* pPuzzle) : TAVPuzzleModeCustomizer(pHost, pPuzzle)
{
}

TAVPMCLobster::~TAVPMCLobster()
{
}

void TAVPMCLobster::onPuzzleLoaded()
{
    KEL_FUNC();
    KEL::SmartPtr<AnimSprite> pTray = new AnimSprite("lobster_tray_open.anim", offsetOf(m_pPuzzle), (int)ANIM_Z);
    static_cast<GameMode*>(m_pPuzzle)->addSprite(pTray.getObject());
    pTray->addController(new SCPlayAnimation(false, false));
}

// Takes the place of the base class's handling, which is not called, and leaves the release
// unconsumed.
bool TAVPMCLobster::onMouseButtonUp(int, int, int)
{
    return false;
}

void TAVPMCLobster::onPuzzleFinished()
{
    KEL_FUNC();
    if (!beginEnd())
        return;
    KEL::SmartPtr<AnimSprite> pBox = new AnimSprite("lobster_open.anim", offsetOf(m_pPuzzle), (int)ANIM_Z);
    static_cast<GameMode*>(m_pPuzzle)->addSprite(pBox.getObject());
    // The queue runs its steps in turn, so the ending starts only after the box animation has
    // played. The sound below is outside the queue and starts at once.
    SCQueue* pQueue = new SCQueue();
    pQueue->add(new SCPlayAnimation(false, false));
    pQueue->add(new SCCallback(static_cast<GameMode*>(m_pPuzzle), PuzzleMode::CB_START_ENDING, nullptr));
    pBox->addController(pQueue);
    SoundSample::playByName("slide", false, -1);
}

// ---------------------------------------------------------------------------
// Site plan

TAVPMCSiteplan::TAVPMCSiteplan(ICallbackTarget* pHost, PuzzleMode* pPuzzle)
    : TAVPuzzleModeCustomizer(pHost, pPuzzle)
{
}

TAVPMCSiteplan::~TAVPMCSiteplan()
{
}

void TAVPMCSiteplan::onPuzzleInit()
{
    KEL_FUNC();
    // The base class sets up first; the dialog is pushed afterwards and so lies above the puzzle.
    TAVPuzzleModeCustomizer::onPuzzleInit();
    pushDialog(m_pPuzzle, stringOf("siteplan::start_dialog"), nullptr, false);
}

void TAVPMCSiteplan::onPuzzleFinished()
{
    KEL_FUNC();
    if (!beginEnd())
        return;
    pushDialog(m_pPuzzle, stringOf("siteplan::end_dialog"), nullptr, true);
}

// ---------------------------------------------------------------------------
// Bricks

TAVPMCBricks::TAVPMCBricks(ICallbackTarget* pHost, PuzzleMode* pPuzzle) : TAVPuzzleModeCustomizer(pHost, pPuzzle)
{
}

TAVPMCBricks::~TAVPMCBricks()
{
}

void TAVPMCBricks::onPuzzleInit()
{
    KEL_FUNC();
    TAVPuzzleModeCustomizer::onPuzzleInit();
    pushDialog(m_pPuzzle, stringOf("bricks::start_dialog"), nullptr, false);
}

// Splits at the first blank only: "face Well done" gives the image "face" and the dialogue "Well
// done". A text without a blank is all dialogue, with an empty image name, so a one-word text is
// never taken for an image.
void TAVPMCBricks::splitPopup(KEL::String const& sText, KEL::String& sImage, KEL::String& sDialogue)
{
    int nBlank = sText.find(" ");
    if (nBlank < 0) {
        sImage = "";
        sDialogue = sText;
        return;
    }
    sImage = sText.left(nBlank);
    sDialogue = sText.substring(nBlank + 1);
}

void TAVPMCBricks::onPuzzleFinished()
{
    KEL_FUNC();
    if (!beginEnd())
        return;
    GameMode* pMode = m_pPuzzle;
    KEL::List<SpritePtr> lSprites = pMode->getSprites();
    for (int i = 0; i < lSprites.getLength(); ++i) {
        SpritePtr pBox = lSprites.getAt(i);
        // Sprites without an image are passed over before the name is read. If no sprite matches,
        // the picture stays as it is and the closing dialog still follows.
        if (isNULL(pBox->getImage()) || pBox->getImage()->getName() != "fireplace_puzzle_box")
            continue;
        // The open box is drawn 15 pixels further left than the closed one: a box at x = 200 is
        // replaced at x = 185.
        Point at = pBox->getPosition() - Point(15.0f, 0.0f);
        pMode->addSprite(new Sprite("fireplace_puzzle_box_open", (int)at.x, (int)at.y, (int)OPEN_BOX_Z));
        // pBox still holds a reference, so the sprite outlives its removal until this turn of the
        // loop ends.
        pMode->removeSprite(pBox);
        break;
    }
    KEL::String sImage, sDialogue;
    splitPopup(stringOf("bricks::end_dialog"), sImage, sDialogue);
    pushDialog(m_pPuzzle, sDialogue, sImage.getLength() > 0 ? (char const*)sImage : nullptr, true);
}

// ---------------------------------------------------------------------------
// Chest

float const TAVPMCChest::END_DELAY = 1.0f;

TAVPMCChest::TAVPMCChest(ICallbackTarget* pHost, PuzzleMode* pPuzzle) : TAVPuzzleModeCustomizer(pHost, pPuzzle)
{
}

TAVPMCChest::~TAVPMCChest()
{
}

void TAVPMCChest::onUpdate(float fSeconds)
{
    KEL_FUNC();
    TAVPuzzleModeCustomizer::onUpdate(fSeconds);
    // The timer exists only between onPuzzleFinished and its end. It is dropped before
    // startEnding, so later updates cannot start the ending again.
    if (notNULL(m_pEndDelay) && m_pEndDelay->update(fSeconds)) {
        m_pEndDelay = nullptr;
        startEnding();
    }
}

void TAVPMCChest::onPuzzleFinished()
{
    KEL_FUNC();
    if (!beginEnd())
        return;
    SoundSample::playByName("cabinet_latch", false, -1);
    Point at = offsetOf(m_pPuzzle);
    static_cast<GameMode*>(m_pPuzzle)->addSprite(
        new Sprite("c05_s02_unlocked_bg", (int)at.x, (int)at.y, (int)UNLOCKED_Z));
    m_pEndDelay = new Timer(END_DELAY, 0);
}

// ---------------------------------------------------------------------------
// The click frames

TAVPMCClickToEnd::TAVPMCClickToEnd(ICallbackTarget* pHost, PuzzleMode* pPuzzle)
    : TAVPuzzleModeCustomizer(pHost, pPuzzle), m_bReady(false), m_bClicked(false)
{
}

TAVPMCClickToEnd::~TAVPMCClickToEnd()
{
}

// The emitter belongs to this frame, which therefore has to advance it. It is null before the
// target is lit and again after the click.
void TAVPMCClickToEnd::onUpdate(float fSeconds)
{
    KEL_FUNC();
    TAVPuzzleModeCustomizer::onUpdate(fSeconds);
    if (notNULL(m_pLight))
        m_pLight->update(fSeconds);
}

// m_pTarget must be set before the call, as the light is placed by its rectangle: a centre at 100,
// 200 puts the light at 100, 210, a little below the middle.
void TAVPMCClickToEnd::lightTarget()
{
    KEL_FUNC();
    m_pLight = new ParticleEmitter(m_pPuzzle);
    m_pLight->load("magiclight.emitter");
    Point at = m_pTarget->getBoundingRect().getCenter() + Point(0.0f, 10.0f);
    m_pLight->setPosition(at);
    m_pLight->setZOrder((int)LIGHT_Z);
}

// Accepts one click, and only on the target's image once the frame is ready. m_bClicked is set
// before startEnding, so a second release on the sprite gives false and does not start the ending
// twice.
bool TAVPMCClickToEnd::clickTarget(int nX, int nY)
{
    KEL_FUNC();
    if (!m_bReady || m_bClicked || isNULL(m_pTarget) || !m_pTarget->pointInsideImage(nX, nY))
        return false;
    m_bClicked = true;
    if (notNULL(m_pLight)) {
        m_pLight->detachParticles();
        m_pLight = nullptr;
    }
    startEnding();
    return true;
}

TAVPMCCandlestick::TAVPMCCandlestick(ICallbackTarget* pHost, PuzzleMode* pPuzzle)
    : TAVPMCClickToEnd(pHost, pPuzzle)
{
}

TAVPMCCandlestick::~TAVPMCCandlestick()
{
}

// Consumes each press it receives while the frame waits for the click. The click itself is judged
// on release, in onMouseButtonUp.
bool TAVPMCCandlestick::PressGate::onMouseButtonDown(int, int, int)
{
    return true;
}

// Can be called without a gate. The handler is unregistered while m_pGate still holds it; clearing
// the pointer first would leave nothing to pass to removeInputHandler.
void TAVPMCCandlestick::closeGate()
{
    if (isNULL(m_pGate))
        return;
    m_pPuzzle->removeInputHandler(m_pGate.getObject());
    m_pGate = nullptr;
}

bool TAVPMCCandlestick::onMouseButtonUp(int, int nX, int nY)
{
    // A release beside the target leaves the gate in place, and the frame goes on waiting.
    if (!clickTarget(nX, nY))
        return false;
    closeGate();
    return true;
}

void TAVPMCCandlestick::onPuzzleFinished()
{
    KEL_FUNC();
    // Once: the reveal must not run again when the memory reports itself
    // solved after a skip.
    if (m_bReady || !beginEnd())
        return;
    m_bReady = true;
    PuzzleMemory* pMemory = dynamic_cast<PuzzleMemory*>(m_pPuzzle);
    if (!pMemory || !pMemory->getLastPiece()) {
        // No Last piece to light and click: the ending starts at once.
        startEnding();
        return;
    }
    // The pieces still open turn back; the Last piece shows face up. The
    // memory's own state stays as it is, so that no final timer reports
    // a skipped puzzle solved.
    MemoryPiece* pLast = pMemory->getLastPiece();
    KEL::List<MemoryPiece*> const& lPieces = pMemory->getPieces();
    for (int i = 0; i < lPieces.getLength(); ++i) {
        MemoryPiece* pPiece = lPieces.getAt(i);
        // Turns back only pieces that are face up and unmatched; matched pairs stay open, and the
        // Last piece is handled below.
        if (pPiece != pLast && !pPiece->m_bMatched && pPiece->m_pFaceSprite->isVisible())
            pMemory->hidePiece(pPiece);
    }
    if (!pLast->m_pFaceSprite->isVisible())
        pMemory->showPiece(pLast);
    // The target has to be known before lightTarget reads its position. The gate is added last, so
    // the path without a Last piece never installs one.
    m_pTarget = pLast->m_pFaceSprite;
    lightTarget();
    m_pGate = new PressGate;
    m_pPuzzle->addInputHandler(m_pGate.getObject());
}

TAVPMCBizcards::TAVPMCBizcards(ICallbackTarget* pHost, PuzzleMode* pPuzzle) : TAVPMCClickToEnd(pHost, pPuzzle)
{
}

TAVPMCBizcards::~TAVPMCBizcards()
{
}

// Unlike the candlestick frame, this one reports the release as unconsumed even when it hit the
// card.
bool TAVPMCBizcards::onMouseButtonUp(int, int nX, int nY)
{
    clickTarget(nX, nY);
    return false;
}

void TAVPMCBizcards::onPuzzleFinished()
{
    KEL_FUNC();
    if (m_bReady)
        return;
    // A confirmed skip goes straight to the ending, without beginEnd and without a card to click.
    // The m_bReady test above comes first, so once a card is lit a further report, a skip
    // included, changes nothing and the click starts the ending.
    if (isSkipConfirmed() && m_pPuzzle->getResult() == PuzzleMode::RESULT_SKIPPED) {
        startEnding();
        return;
    }
    if (!beginEnd())
        return;
    m_bReady = true;
    PuzzleRemovePairs* pPairs = dynamic_cast<PuzzleRemovePairs*>(m_pPuzzle);
    PRPStep* pStep = pPairs ? pPairs->getCurrentStep() : nullptr;
    // Stays empty unless exactly one group is left. Two remaining groups thus fail the length test
    // below just as a missing step does, and the ending starts without a click.
    KEL::List<PRPItem*> lItems;
    if (pStep && pStep->m_lGroups.getLength() == 1)
        lItems = pStep->m_lGroups.getAt(0)->getItems();
    if (lItems.getLength() != 1 || isNULL(lItems.getAt(0)->m_pSprite)) {
        // No single card left to light and click: the ending starts at once.
        startEnding();
        return;
    }
    m_pTarget = lItems.getAt(0)->m_pSprite;
    lightTarget();
}
