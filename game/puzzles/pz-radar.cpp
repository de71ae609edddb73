/*
 * Runs a drag puzzle against the clock and swaps its layout when time is up. onInit reads the
 * definition, refuses an incomplete one, then calls startInstance and starts the timer. From there
 * the game moves on through onCallback: the timer's queue reports the time-out, the closing dialog
 * starts the next timer, and the dragger reports pick-up, release and the end of a flight back.
 * The mouse methods feed the dragger. The state of each ship drives both the count label and
 * isSolved, so it must be set before either is used.
 */
#include "game/puzzles/pz-radar.h"

#include "engine/anim/sccomposite.h"
#include "engine/anim/scimage.h"
#include "engine/anim/sctiming.h"
#include "engine/app/gameapp.h"
#include "engine/gfx/image.h"
#include "game/app/profile.h"
#include "game/puzzles/pzlines.h"
#include "game/story/talkdialog.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/random.h"

PuzzleRadarInstance::PuzzleRadarInstance()
{
}

PuzzleRadarInstance::~PuzzleRadarInstance()
{
    for (int i = 0; i < ships.getLength(); ++i)
        delete ships.getAt(i);
}

PuzzleRadar::PuzzleRadar(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles)
    : PuzzleMode(psName), m_sDefinitionFile(lDefinitionFiles.getAt(0)), m_pRadarDragger(nullptr),
      m_pCurrentInstance(nullptr), m_pCurrentShip(nullptr), m_nRelaxedSeconds(0), m_nTimedSeconds(0),
      m_bUseInventory(true), m_bHasTimer(false), m_pSfxPickUp(SoundSample::s_pEmpty),
      m_pSfxSnap(SoundSample::s_pEmpty), m_pSfxOutOfTime(SoundSample::s_pEmpty), m_pSfxRelease(SoundSample::s_pEmpty)
{
}

PuzzleRadar::~PuzzleRadar()
{
    delete m_pRadarDragger;
    for (int i = 0; i < m_lInstances.getLength(); ++i)
        delete m_lInstances.getAt(i);
}

// Returns the layout opened last, so Buoys, Radar and Ship lines depend on their place in the
// file.
PuzzleRadarInstance* PuzzleRadar::lastInstance(KEL::TokenFileReader* pReader, char const* psKeyword)
{
    if (m_lInstances.isEmpty())
        pzlines::failAt(KEL::String("PuzzleRadar : ") + psKeyword + " before the first Instance line", pReader);
    return m_lInstances.getTail();
}

bool PuzzleRadar::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                 KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    setTokenCursor(1);
    if ((pContext && notNULL(pContext->m_pCurrentTemplate)) || lTokens.isEmpty())
        return ScriptReader::processCommand(pContext, lTokens, pReader);
    KEL::String sKeyword = lTokens.getAt(0).toLower();
    if (sKeyword == "timer") {
        requireTokens(lTokens, 2);
        // The line needs six tokens with its keyword. The message names the first missing index: a
        // line of 4 tokens reports 4 (have 4).
        if (lTokens.getLength() < 6)
            pzlines::failAt(KEL::String::format("List index out of range : %d (have %d)", lTokens.getLength(),
                                                lTokens.getLength()),
                            pReader);
        m_pTimerImage = MethodShortcuts::getImage(lTokens.getAt(1).toLower());
        m_ptTimerPosition = Point((float)getInt(lTokens, 2), (float)getInt(lTokens, 3));
        m_nRelaxedSeconds = getIntIn(lTokens, 4, 0, 100000, "relaxed seconds");
        m_nTimedSeconds = getIntIn(lTokens, 5, 0, 100000, "timed seconds");
        m_bHasTimer = true;
    } else if (sKeyword == "instance") {
        requireTokens(lTokens, 2);
        if (m_lInstances.getLength() >= MAX_INSTANCES)
            pzlines::failAt(KEL::String::format("PuzzleRadar : at most %d instances", (int)MAX_INSTANCES), pReader);
        PuzzleRadarInstance* pInstance = new PuzzleRadarInstance;
        pInstance->name = lTokens.getAt(1).toLower();
        m_lInstances.addTail(pInstance);
    } else if (sKeyword == "buoys") {
        requireTokens(lTokens, 2);
        PuzzleRadarInstance* pInstance = lastInstance(pReader, "Buoys");
        pInstance->buoys = new Sprite(MethodShortcuts::getImage(lTokens.getAt(1).toLower()), m_ptOffset, PICTURE_Z);
    } else if (sKeyword == "radar") {
        requireTokens(lTokens, 2);
        PuzzleRadarInstance* pInstance = lastInstance(pReader, "Radar");
        pInstance->radar = new AnimSprite(getApp()->getAnimation(lTokens.getAt(1).toLower()), m_ptOffset, PICTURE_Z);
    } else if (sKeyword == "dialog") {
        requireTokens(lTokens, 2);
        m_sDialogKey = joinTokens(lTokens, 1);
        pzlines::requireDialogue("PuzzleRadar", m_sDialogKey, pReader);
    } else if (sKeyword == "ship") {
        requireTokens(lTokens, 3);
        PuzzleRadarInstance* pInstance = lastInstance(pReader, "Ship");
        if (pInstance->ships.getLength() >= MAX_SHIPS)
            pzlines::failAt(KEL::String::format("PuzzleRadar : at most %d ships an instance", (int)MAX_SHIPS),
                            pReader);
        Ship* pShip = new Ship;
        // The instance owns the ship before any picture is fetched, so after an exception further
        // down its destructor still frees the ship.
        pInstance->ships.addTail(pShip);
        pShip->traySprite =
            new Sprite(MethodShortcuts::getImage(lTokens.getAt(1).toLower())->clone(false), m_ptOffset, SHIP_Z);
        // Puts the sprite's position at the middle of the ship's contents, so that a release can
        // compare it with the middle of the place. This moves the image's insertion point, which
        // is why the image was cloned. homePosition must be read after this step.
        pShip->traySprite->setPosition(pShip->traySprite->getContentsBoundingRect().getCenter(), true);
        pShip->homePosition = pShip->traySprite->getPosition();
        pShip->trayImage = pShip->traySprite->getImage();
        pShip->heldImage = MethodShortcuts::getImage(lTokens.getAt(2).toLower())->clone(false);
        pShip->heldImage->setInsPoint(36);
        // A ship is a decoy until a fourth token names its placed picture. From then on a non-null
        // placedSprite marks a ship that has a place, and startInstance relies on that mark.
        pShip->state = Ship::STATE_DECOY;
        if (lTokens.getLength() >= 4) {
            pShip->state = Ship::STATE_TO_PLACE;
            pShip->placedSprite = new Sprite(MethodShortcuts::getImage(lTokens.getAt(3).toLower()), m_ptOffset, SHIP_Z);
        }
    } else if (sKeyword == "useinventory") {
        requireTokens(lTokens, 2);
        m_bUseInventory = getBool(lTokens, 1);
    } else if (sKeyword == "sfxpickup" || sKeyword == "sfxsnap" || sKeyword == "sfxoutoftime" ||
               sKeyword == "sfxrelease") {
        requireTokens(lTokens, 2);
        KEL::SmartPtr<SoundSample> pSound = new SoundSample(lTokens.getAt(1).toLower());
        if (sKeyword == "sfxpickup")
            m_pSfxPickUp = pSound;
        else if (sKeyword == "sfxsnap")
            m_pSfxSnap = pSound;
        else if (sKeyword == "sfxoutoftime")
            m_pSfxOutOfTime = pSound;
        else
            m_pSfxRelease = pSound;
    } else {
        return PuzzleMode::processCommand(pContext, lTokens, pReader);
    }
    return true;
}

void PuzzleRadar::onInit()
{
    KEL_FUNC();
    PuzzleMode::onInit();
    // Set before the file is read, or the value of a UseInventory line would be overwritten.
    m_bUseInventory = true;
    m_pCurrentShip = nullptr;
    m_pCurrentInstance = nullptr;
    readFile(m_sDefinitionFile, nullptr);
    KEL::String sWhere = KEL::String(" in '") + m_sDefinitionFile + KEL::String("'");
    if (!m_bHasTimer)
        KEL_THROW(FatalErrorException, KEL::String("PuzzleRadar : no Timer line") + sWhere);
    // With a single instance the loop in startInstance could not find a different one after a
    // time-out and would never end.
    if (m_lInstances.getLength() < 2)
        KEL_THROW(FatalErrorException,
                  KEL::String("PuzzleRadar : a time-out needs another layout: at least two Instance lines") + sWhere);
    if (m_sDialogKey.getLength() == 0)
        KEL_THROW(FatalErrorException, KEL::String("PuzzleRadar : no Dialog line for the time-out") + sWhere);
    if (m_lBackgrounds.isEmpty())
        KEL_THROW(FatalErrorException, KEL::String("PuzzleRadar : no Background line for the drag area") + sWhere);
    for (int i = 0; i < m_lInstances.getLength(); ++i) {
        PuzzleRadarInstance* pInstance = m_lInstances.getAt(i);
        // startInstance uses both sprites of the drawn instance without a null check, so a gap has
        // to be caught before the first draw.
        if (isNULL(pInstance->buoys) || isNULL(pInstance->radar))
            KEL_THROW(FatalErrorException, KEL::String("PuzzleRadar : the instance '") + pInstance->name +
                                               "' needs its Buoys and Radar lines" + sWhere);
    }
    // The label comes before startInstance because updateShipCount skips a missing label, and the
    // first count would not show.
    m_pCountLabel = new Label("", m_ptOffset + Point(390, 270), COUNT_Z);
    m_pCountLabel->setFont("TAV::RadarPuzzle");
    addSprite(m_pCountLabel);
    startInstance();
    onCallback(CB_START_TIMER, nullptr);
}

void PuzzleRadar::startInstance()
{
    KEL_FUNC();
    // A new dragger for each layout drops the draggables of the old one, together with a drag
    // still going on when the time ran out.
    delete m_pRadarDragger;
    m_pRadarDragger = new SpriteDragger();
    m_pRadarDragger->setCallbackTarget(static_cast<GameMode*>(this));
    if (!m_lBackgrounds.isEmpty())
        m_pRadarDragger->setDragArea(m_lBackgrounds.getTail()->getContentsBoundingRect());
    m_pCurrentShip = nullptr;
    if (m_pCurrentInstance) {
        for (int i = 0; i < m_pCurrentInstance->ships.getLength(); ++i) {
            Ship* pShip = m_pCurrentInstance->ships.getAt(i);
            // A placed ship has already lost its tray sprite, and one not placed never gained its
            // placed sprite, so both are looked up before removal. The controllers go too, as a
            // flight back may be under way.
            if (hasSprite(pShip->traySprite)) {
                pShip->traySprite->deleteAllControllers();
                removeSprite(pShip->traySprite);
            }
            if (pShip->placedSprite && hasSprite(pShip->placedSprite)) {
                pShip->placedSprite->deleteAllControllers();
                removeSprite(pShip->placedSprite);
            }
        }
        removeSprite(m_pCurrentInstance->buoys);
        m_pCurrentInstance->radar->deleteAllControllers();
        removeSprite(m_pCurrentInstance->radar);
    }
    PuzzleRadarInstance* pDrawn = nullptr;
    // Picks again until the instance differs from the one on screen. The first call compares with
    // null and takes its first pick; with two instances A and B, a time-out on A gives B.
    do {
        pDrawn = KEL::Random::pick(m_lInstances);
    } while (pDrawn == m_pCurrentInstance);
    m_pCurrentInstance = pDrawn;
    addSprite(pDrawn->buoys);
    addSprite(pDrawn->radar);
    pDrawn->radar->addController(new SCPlayAnimation(false, false));
    for (int i = 0; i < pDrawn->ships.getLength(); ++i) {
        Ship* pShip = pDrawn->ships.getAt(i);
        // An instance can be drawn again after another one, with ships still marked as placed from
        // the last time. Decoys keep their state.
        if (pShip->placedSprite)
            pShip->state = Ship::STATE_TO_PLACE;
        pShip->traySprite->setImage(pShip->trayImage);
        addSprite(pShip->traySprite);
        pShip->traySprite->setPosition(pShip->homePosition);
        m_pRadarDragger->add(new Draggable(pShip->traySprite, DRAG_Z, true));
    }
    updateShipCount();
}

void PuzzleRadar::updateShipCount()
{
    int nTotal = 0, nPlaced = 0;
    if (m_pCurrentInstance)
        for (int i = 0; i < m_pCurrentInstance->ships.getLength(); ++i) {
            int nState = m_pCurrentInstance->ships.getAt(i)->state;
            // Each comparison adds 0 or 1: two ships to place, one placed and two decoys give 1 of
            // 3.
            nTotal += nState != Ship::STATE_DECOY;
            nPlaced += nState == Ship::STATE_PLACED;
        }
    if (m_pCountLabel)
        m_pCountLabel->setText(
            pzlines::fillNumbers(MethodShortcuts::getString("RadarPuzzleShipCount"), nPlaced, nTotal));
}

KEL::String PuzzleRadar::getInstanceName()
{
    return m_pCurrentInstance ? m_pCurrentInstance->name : KEL::String();
}

bool PuzzleRadar::isSolved()
{
    if (!m_pCurrentInstance)
        return false;
    for (int i = 0; i < m_pCurrentInstance->ships.getLength(); ++i)
        if (m_pCurrentInstance->ships.getAt(i)->state == Ship::STATE_TO_PLACE)
            return false;
    return true;
}

Ship* PuzzleRadar::shipOf(SpritePtr pSprite)
{
    if (!m_pCurrentInstance)
        return nullptr;
    for (int i = 0; i < m_pCurrentInstance->ships.getLength(); ++i)
        if (m_pCurrentInstance->ships.getAt(i)->traySprite == pSprite)
            return m_pCurrentInstance->ships.getAt(i);
    return nullptr;
}

void PuzzleRadar::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    switch (nId) {
    case CB_START_TIMER: {
        // Without a profile the relaxed time holds. With 300 relaxed and 120 timed seconds, a
        // profile with m_bTimed set gives 120.
        bool bTimed = g_pProfile && g_pProfile->m_bTimed;
        m_pTimerSprite = new Sprite(m_pTimerImage->clone(false), m_ptTimerPosition + m_ptOffset, PICTURE_Z);
        addSprite(m_pTimerSprite);
        // The queue runs in order: the wipe lasts the whole time, then the time-out is reported,
        // then the sprite leaves.
        SCQueue* pQueue = new SCQueue();
        pQueue->add(new SCWipe(WIPE_BOTTOM_UP, false, (float)(bTimed ? m_nTimedSeconds : m_nRelaxedSeconds), false));
        pQueue->add(new SCCallback(static_cast<GameMode*>(this), CB_OUT_OF_TIME, nullptr));
        pQueue->add(new SCRemove());
        m_pTimerSprite->addController(pQueue);
        return;
    }
    case CB_OUT_OF_TIME: {
        m_pSfxOutOfTime->play();
        // The new layout is in place before the dialog is pushed, and the clock restarts from the
        // dialog's callback, so reading the dialog costs no playing time.
        startInstance();
        TalkDialog* pDialog = new TalkDialog(m_sDialogKey, nullptr, Point(0, 0));
        pDialog->setCallback(static_cast<GameMode*>(this), CB_START_TIMER, nullptr);
        getApp()->pushMode(pDialog);
        return;
    }
    case SpriteDragger::CB_DRAG_STARTED: {
        DraggablePtr pDraggable = m_pRadarDragger->getDraggable();
        m_pCurrentShip = pDraggable ? shipOf(pDraggable->getSprite()) : nullptr;
        m_pSfxPickUp->play();
        if (m_bUseInventory && m_pCurrentShip && pDraggable)
            pDraggable->getSprite()->setImage(m_pCurrentShip->heldImage);
        return;
    }
    case SpriteDragger::CB_DRAG_RELEASED: {
        Ship* pShip = m_pCurrentShip;
        if (!pShip)
            return;
        // A decoy has no place to measure against, so just the sound plays here and the flight
        // back is left to the dragger.
        if (isNULL(pShip->placedSprite)) {
            m_pSfxRelease->play();
        } else {
            Point target = pShip->placedSprite->getContentsBoundingRect().getCenter();
            Point d = pShip->traySprite->getPosition() - target;
            // Squared lengths avoid a root, and the limit itself still snaps: a distance of (24,
            // 32) gives 576 + 1024 = 1600, equal to 40 * 40, while (25, 32) gives 1649 and is a
            // miss.
            if (d.x * d.x + d.y * d.y > (float)(SNAP_DISTANCE * SNAP_DISTANCE)) {
                m_pSfxRelease->play();
            } else {
                // Snapped: the draggable leaves the dragger and does not fly back.
                Draggable* pDraggable = static_cast<Draggable*>(pData);
                if (pDraggable) {
                    pDraggable->setFlyBack(false);
                    m_pRadarDragger->remove(DraggablePtr(pDraggable));
                }
                pShip->traySprite->deleteAllControllers();
                removeSprite(pShip->traySprite);
                addSprite(pShip->placedSprite);
                // Set before the count and isSolved below, which both read it.
                pShip->state = Ship::STATE_PLACED;
                m_pSfxSnap->play();
            }
        }
        updateShipCount();
        if (isSolved())
            onCallback(CB_SOLVED, nullptr);
        return;
    }
    // The tray picture returns at the end of the flight, so the ship flies back in its held look.
    case SpriteDragger::CB_FLY_BACK_ENDED:
        if (m_bUseInventory && m_pCurrentShip)
            m_pCurrentShip->traySprite->setImage(m_pCurrentShip->trayImage);
        return;
    // Ids 0 and 1 are this puzzle's own and were taken by the cases above, so the filter here does
    // not swallow them.
    default:
        // The game's puzzles keep the ids below 5 to themselves: one that
        // reached the frame would count as a skip.
        if (nId >= 0 && nId < 5)
            return;
        break;
    }
    PuzzleMode::onCallback(nId, pData);
}

void PuzzleRadar::startEnding()
{
    KEL_FUNC();
    // Deleting the controllers drops the queued time-out along with the wipe, so the timer cannot
    // swap the layout or open the dialog during the ending. The sprite itself is not removed here.
    if (m_pTimerSprite)
        m_pTimerSprite->deleteAllControllers();
    PuzzleMode::startEnding();
}

// The common mode sees the press first, and the dragger gets it only if that did not take it and
// no ending runs. The press is reported as consumed in either case.
bool PuzzleRadar::onMouseButtonDown(int nButton, int nX, int nY)
{
    if (!PuzzleMode::onMouseButtonDown(nButton, nX, nY) && !isEnding() && m_pRadarDragger)
        m_pRadarDragger->onMouseButtonDown(nButton, nX, nY);
    return true;
}

bool PuzzleRadar::onMouseMove(int nX, int nY)
{
    if (PuzzleMode::onMouseMove(nX, nY) || isEnding())
        return true;
    if (m_pRadarDragger && m_pRadarDragger->isDragging()) {
        m_pRadarDragger->onMouseMove(nX, nY);
        return true;
    }
    return false;
}

bool PuzzleRadar::onMouseButtonUp(int nButton, int nX, int nY)
{
    if (!PuzzleMode::onMouseButtonUp(nButton, nX, nY) && !isEnding() && m_pRadarDragger &&
        m_pRadarDragger->isDragging())
        m_pRadarDragger->onMouseButtonUp(nButton, nX, nY);
    return true;
}
