/*
 * Builds a stick puzzle from its definition file, lets the player drag sticks between places and
 * judges the arrangement. Script lines create places, figures, chances and sticks; mouse events go
 * to the dragger, which reports back through onCallback, where a release runs dropStick. Place and
 * stick refer to each other (pStick and m_nPlace), and putStickOnPlace changes both ends and
 * rebuilds the picture. A failed test runs as a chain of callbacks, each fade starting the next
 * step, with new drags blocked until the last one.
 */
#include "ho/puzzles/pz-matchstick.h"

#include "engine/anim/sccolor.h"
#include "engine/anim/sccomposite.h"
#include "engine/anim/sctiming.h"
#include "engine/app/gameapp.h"
#include "ho/modes/spritedragger.h"
#include "ho/modes/suspendablemodemanager.h"
#include "kel/callstack.h"
#include "kel/error.h"

namespace {

SuspendableMode* makeMatchstick(KEL::List<KEL::String> const& lFiles)
{
    return new PuzzleMatchstick("Matchsticks", lFiles);
}

bool const s_bRegistered = SuspendableModeManager::registerFactory("Matchsticks", &makeMatchstick);

float squaredLength(Point const& p)
{
    return p.x * p.x + p.y * p.y;
}

} // namespace

PuzzleStick::PuzzleStick(SpritePtr pSprite)
    : Draggable(pSprite, PuzzleMatchstick::STICK_DRAG_Z, false), m_nHomePlace(0), m_nPlace(0),
      m_nDisplay(DISPLAY_PLAIN)
{
}

PuzzleStick::~PuzzleStick()
{
}

// The sounds start as the shared empty sample instead of null, so play() can be called without a
// test when the definition names no sound.
PuzzleMatchstick::PuzzleMatchstick(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles)
    : PuzzleMode(psName), m_pSolution(nullptr), m_bInputEnabled(true), m_pSfxPickUp(SoundSample::s_pEmpty),
      m_pSfxSnap(SoundSample::s_pEmpty), m_pSfxFail(SoundSample::s_pEmpty)
{
    (void)s_bRegistered;
    if (!lDefinitionFiles.isEmpty())
        m_sDefinitionFile = lDefinitionFiles.getAt(0);
}

PuzzleMatchstick::~PuzzleMatchstick()
{
    m_lPlaces.deleteAll();
    m_lFigures.deleteAll();
    m_lChances.deleteAll();
    delete m_pSolution;
    // The sticks go with the dragger's references.
    m_lSticks.removeAll();
}

// The insertion point is set on a clone, so the picture that getApp() hands out under this name is
// not changed. Centring keeps a stick on its place's point when pictures differ in size.
ImagePtr PuzzleMatchstick::centredImage(KEL::String const& sName)
{
    ImagePtr pImage = getApp()->getImage(sName.toLower())->clone(false);
    pImage->setInsPoint(ALIGN_HCENTER | ALIGN_VCENTER);
    return pImage;
}

// Lines take effect as they are read, so order matters. Place adds m_ptOffset as it stands at that
// moment, and Stick uses its place, that place's suffix and PlacesOffset for its first picture and
// position. Figure numbers are checked only in onInit, so a Figure line may precede its places.
bool PuzzleMatchstick::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                      KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    setTokenCursor(1);
    if ((pContext && notNULL(pContext->m_pCurrentTemplate)) || lTokens.isEmpty())
        return ScriptReader::processCommand(pContext, lTokens, pReader);
    KEL::String sKeyword = lTokens.getAt(0).toLower();
    if (sKeyword == "solution") {
        requireTokens(lTokens, 4);
        // A later Solution line replaces an earlier one. m_pSolution takes the object before its
        // type is tested, so the destructor still frees it if the test throws.
        PuzzleSolution* pSolution = new PuzzleSolution();
        delete m_pSolution;
        m_pSolution = pSolution;
        if (lTokens.getAt(1).toLower() == "alldifferent")
            pSolution->eType = PuzzleSolution::PS_ALL_DIFFERENT;
        if (pSolution->eType == PuzzleSolution::PS_UNKNOWN)
            KEL_THROW(AssertFailException, "Assertion failed : m_pSolution->eType != PS_UNKNOWN");
        pSolution->nCount = KEL::String::toInt(lTokens.getAt(2));
        for (int i = 3; i < lTokens.getLength(); ++i)
            pSolution->lNames.addTail(lTokens.getAt(i));
    } else if (sKeyword == "chance") {
        requireTokens(lTokens, 3);
        PuzzleChance* pChance = new PuzzleChance();
        m_lChances.addTail(pChance);
        pChance->pFreeImage = getApp()->getImage(lTokens.getAt(1));
        pChance->pUsedImage = getApp()->getImage(lTokens.getAt(2));
        pChance->pSprite = new Sprite(pChance->pFreeImage, m_ptOffset, CHANCE_Z);
        addSprite(pChance->pSprite);
    } else if (sKeyword == "place") {
        requireTokens(lTokens, 4);
        PuzzlePlace* pPlace = new PuzzlePlace();
        m_lPlaces.addTail(pPlace);
        pPlace->sName = lTokens.getAt(1).toLower();
        pPlace->ptPos = Point((float)getInt(lTokens, 2), (float)getInt(lTokens, 3)) + m_ptOffset;
    } else if (sKeyword == "figure") {
        requireTokens(lTokens, 3);
        PuzzleFigure* pFigure = new PuzzleFigure();
        m_lFigures.addTail(pFigure);
        pFigure->sName = lTokens.getAt(1).toLower();
        for (int i = 2; i < lTokens.getLength(); ++i)
            pFigure->lPlaces.addTail(KEL::String::toInt(lTokens.getAt(i)));
    } else if (sKeyword == "stick") {
        requireTokens(lTokens, 4);
        int nPlace = KEL::String::toInt(lTokens.getAt(2));
        if (nPlace < 0 || nPlace >= m_lPlaces.getLength())
            KEL_THROW(FatalErrorException,
                      KEL::String::format("PuzzleMatchstick : stick on place %d of %d places%s", nPlace,
                                          m_lPlaces.getLength(), (char const*)describeLocation(pReader)));
        PuzzlePlace* pHome = m_lPlaces.getAt(nPlace);
        // A place has room for a single pStick, so a second stick would overwrite the first one's
        // entry.
        if (pHome->pStick)
            KEL_THROW(FatalErrorException,
                      KEL::String::format("PuzzleMatchstick : place %d holds a stick already%s", nPlace,
                                          (char const*)describeLocation(pReader)));
        KEL::String sBase = lTokens.getAt(3).toLower();
        SpritePtr pSprite = new Sprite(centredImage(sBase + pHome->sImageSuffix), 0, 0, STICK_Z);
        addSprite(pSprite);
        PuzzleStick* pStick = new PuzzleStick(pSprite);
        pStick->m_sName = lTokens.getAt(1).toLower();
        pStick->m_nHomePlace = nPlace;
        pStick->m_nPlace = nPlace;
        pStick->m_sImageBase = sBase;
        // The dragger holds the reference that keeps the stick alive; m_lSticks only borrows the
        // pointer.
        getDragger()->add(DraggablePtr(pStick));
        m_lSticks.addTail(pStick);
        putStickOnPlace(pStick, pHome);
    } else if (sKeyword == "placeimage") {
        requireTokens(lTokens, 3);
        KEL::String sName = lTokens.getAt(1).toLower();
        // Places may share a name, and each match gets the suffix. Only the stored suffix changes:
        // a stick already lying there shows it when it is next placed.
        for (int i = 0; i < m_lPlaces.getLength(); ++i)
            if (m_lPlaces.getAt(i)->sName == sName)
                m_lPlaces.getAt(i)->sImageSuffix = lTokens.getAt(2).toLower();
    } else if (sKeyword == "placesoffset") {
        requireTokens(lTokens, 3);
        m_ptPlacesOffset = Point((float)getInt(lTokens, 1), (float)getInt(lTokens, 2));
    } else if (sKeyword == "correct") {
        requireTokens(lTokens, 2);
        m_sCorrectSuffix = lTokens.getAt(1).toLower();
    } else if (sKeyword == "incorrect") {
        requireTokens(lTokens, 2);
        m_sIncorrectSuffix = lTokens.getAt(1).toLower();
    } else if (sKeyword == "sfxpickup") {
        requireTokens(lTokens, 2);
        m_pSfxPickUp = new SoundSample(lTokens.getAt(1).toLower());
    } else if (sKeyword == "sfxsnap") {
        requireTokens(lTokens, 2);
        m_pSfxSnap = new SoundSample(lTokens.getAt(1).toLower());
    } else if (sKeyword == "sfxfail") {
        requireTokens(lTokens, 2);
        m_pSfxFail = new SoundSample(lTokens.getAt(1).toLower());
    } else {
        return PuzzleMode::processCommand(pContext, lTokens, pReader);
    }
    return true;
}

void PuzzleMatchstick::onInit()
{
    KEL_FUNC();
    PuzzleMode::onInit();
    // The checks follow the reading because the Solution line may stand anywhere in the file, and
    // checkSolution uses m_pSolution and the figures' place numbers without testing them.
    readFile(m_sDefinitionFile, nullptr);
    KEL::String sWhere = KEL::String(" in '") + m_sDefinitionFile + KEL::String("'");
    if (!m_pSolution)
        KEL_THROW(FatalErrorException, KEL::String("PuzzleMatchstick : no Solution line") + sWhere);
    // The test must find the places of every figure.
    for (int f = 0; f < m_lFigures.getLength(); ++f) {
        PuzzleFigure* pFigure = m_lFigures.getAt(f);
        for (int i = 0; i < pFigure->lPlaces.getLength(); ++i) {
            int nPlace = pFigure->lPlaces.getAt(i);
            if (nPlace < 0 || nPlace >= m_lPlaces.getLength())
                KEL_THROW(FatalErrorException,
                          KEL::String::format("PuzzleMatchstick : figure '%s' names place %d of %d places%s",
                                              (char const*)pFigure->sName, nPlace, m_lPlaces.getLength(),
                                              (char const*)sWhere));
        }
    }
}

// Serves both to move a stick and to redraw it where it lies. The picture name is put together
// from m_nDisplay too, so callers set that first: base "a", place suffix "_v" and correct suffix
// "_ok" give "a_v_ok".
void PuzzleMatchstick::putStickOnPlace(PuzzleStick* pStick, PuzzlePlace* pPlace)
{
    KEL_FUNC();
    pPlace->pStick = pStick;
    KEL::String sImage = pStick->m_sImageBase + pPlace->sImageSuffix;
    if (pStick->m_nDisplay == PuzzleStick::DISPLAY_CORRECT)
        sImage = sImage + m_sCorrectSuffix;
    else if (pStick->m_nDisplay == PuzzleStick::DISPLAY_INCORRECT)
        sImage = sImage + m_sIncorrectSuffix;
    pStick->getSprite()->setImage(centredImage(sImage));
    // ptPos already contains the puzzle's offset from the Place line, so only PlacesOffset is
    // added; dropStick subtracts the same value before it measures.
    pStick->getSprite()->setPosition(m_ptPlacesOffset + pPlace->ptPos);
    // Empties the place the stick leaves. In a redraw that is the same place, and this wipes the
    // entry made above, which is why pStick is set once more at the end.
    if (pStick->m_nPlace >= 0 && pStick->m_nPlace < m_lPlaces.getLength())
        m_lPlaces.getAt(pStick->m_nPlace)->pStick = nullptr;
    pStick->m_nPlace = m_lPlaces.indexOf(pPlace);
    pPlace->pStick = pStick;
}

// Uses up the first free chance in the order of the Chance lines; with none left it does nothing.
void PuzzleMatchstick::useChance()
{
    for (int i = 0; i < m_lChances.getLength(); ++i) {
        PuzzleChance* pChance = m_lChances.getAt(i);
        if (!pChance->bUsed) {
            pChance->pSprite->setImage(pChance->pUsedImage);
            pChance->bUsed = true;
            return;
        }
    }
}

void PuzzleMatchstick::resetPuzzle()
{
    KEL_FUNC();
    for (int i = 0; i < m_lChances.getLength(); ++i) {
        PuzzleChance* pChance = m_lChances.getAt(i);
        pChance->pSprite->setImage(pChance->pFreeImage);
        pChance->bUsed = false;
    }
    for (int i = 0; i < m_lSticks.getLength(); ++i) {
        PuzzleStick* pStick = m_lSticks.getAt(i);
        // Must come before the placing, which would otherwise add the correct or incorrect suffix
        // of the last test to the picture name.
        pStick->m_nDisplay = PuzzleStick::DISPLAY_PLAIN;
        putStickOnPlace(pStick, m_lPlaces.getAt(pStick->m_nHomePlace));
    }
}

// Works in three passes: all sticks become plain, each correct figure marks its sticks correct,
// and whatever is still plain is marked incorrect and fails the test. A stick shared by two
// figures therefore passes if one of them is correct, while a stick outside the figures fails.
bool PuzzleMatchstick::checkSolution()
{
    KEL_FUNC();
    for (int i = 0; i < m_lSticks.getLength(); ++i)
        m_lSticks.getAt(i)->m_nDisplay = PuzzleStick::DISPLAY_PLAIN;
    for (int f = 0; f < m_lFigures.getLength(); ++f) {
        PuzzleFigure* pFigure = m_lFigures.getAt(f);
        pFigure->bComplete = true;
        pFigure->bCorrect = true;
        for (int i = 0; i < pFigure->lPlaces.getLength(); ++i)
            if (!m_lPlaces.getAt(pFigure->lPlaces.getAt(i))->pStick)
                pFigure->bComplete = false;
        // An incomplete figure skips the comparison of names, which reads pStick of each of its
        // places.
        if (!pFigure->bComplete) {
            pFigure->bCorrect = false;
        } else if (m_pSolution->eType == PuzzleSolution::PS_ALL_DIFFERENT) {
            // Compares each pair once: three places give 0-1, 0-2 and 1-2. The break leaves only
            // the inner loop, and bCorrect in the outer condition ends the rest. A place listed
            // twice meets its own stick and makes the figure incorrect.
            for (int i = 0; i < pFigure->lPlaces.getLength() && pFigure->bCorrect; ++i) {
                for (int j = i + 1; j < pFigure->lPlaces.getLength(); ++j) {
                    if (m_lPlaces.getAt(pFigure->lPlaces.getAt(i))->pStick->m_sName ==
                        m_lPlaces.getAt(pFigure->lPlaces.getAt(j))->pStick->m_sName) {
                        pFigure->bCorrect = false;
                        break;
                    }
                }
            }
        }
        if (pFigure->bCorrect) {
            for (int i = 0; i < pFigure->lPlaces.getLength(); ++i) {
                PuzzlePlace* pPlace = m_lPlaces.getAt(pFigure->lPlaces.getAt(i));
                pPlace->pStick->m_nDisplay = PuzzleStick::DISPLAY_CORRECT;
                putStickOnPlace(pPlace->pStick, pPlace);
            }
        }
    }
    bool bResult = true;
    for (int i = 0; i < m_lSticks.getLength(); ++i) {
        PuzzleStick* pStick = m_lSticks.getAt(i);
        if (pStick->m_nDisplay != PuzzleStick::DISPLAY_PLAIN)
            continue;
        pStick->m_nDisplay = PuzzleStick::DISPLAY_INCORRECT;
        putStickOnPlace(pStick, m_lPlaces.getAt(pStick->m_nPlace));
        bResult = false;
    }
    return bResult;
}

// Picks the nearest place in reach first and only then asks whether it is free, so a taken nearest
// place sends the stick back even if a free one is also in reach.
void PuzzleMatchstick::dropStick(PuzzleStick* pStick)
{
    KEL_FUNC();
    m_pSfxSnap->play();
    if (m_lPlaces.isEmpty())
        return;
    Point p = pStick->getSprite()->getPosition() - m_ptPlacesOffset;
    Point best = p - m_lPlaces.getAt(0)->ptPos;
    PuzzlePlace* pFound = nullptr;
    float const fMost = (float)(SNAP_DISTANCE * SNAP_DISTANCE);
    for (int i = 0; i < m_lPlaces.getLength(); ++i) {
        Point d = p - m_lPlaces.getAt(i)->ptPos;
        // Squares are compared to save the root, and the limit is inclusive: an offset of 24 by 32
        // gives 576 + 1024 = 1600 and still snaps at distance 40. Of two equally near places the
        // later one wins. best starts from place 0 without choosing it, so pFound stays null when
        // nothing is in reach.
        if (squaredLength(best) >= squaredLength(d) && squaredLength(d) <= fMost) {
            best = d;
            pFound = m_lPlaces.getAt(i);
        }
    }
    pStick->m_nDisplay = PuzzleStick::DISPLAY_PLAIN;
    // A dragged stick is still entered at its old place. Dropped near it, the stick finds the
    // place taken by itself, returns there and costs no chance.
    if (pFound && !pFound->pStick) {
        useChance();
        putStickOnPlace(pStick, pFound);
    } else {
        putStickOnPlace(pStick, m_lPlaces.getAt(pStick->m_nPlace));
    }
    // The test waits while a chance is free. Without Chance lines there is nothing to wait for,
    // and each drop is tested.
    for (int i = 0; i < m_lChances.getLength(); ++i)
        if (!m_lChances.getAt(i)->bUsed)
            return;
    if (checkSolution()) {
        onCallback(CB_SOLVED, nullptr);
    } else {
        m_pSfxFail->play();
        onCallback(CB_FAIL_FADE_OUT, nullptr);
    }
}

bool PuzzleMatchstick::onMouseButtonDown(int nButton, int nX, int nY)
{
    KEL_FUNC();
    // Ignored presses still return true. Only the start of a drag is blocked here; moves go to the
    // dragger unchecked.
    if (getDragger()->isDragging() || isEnding() || !m_bInputEnabled)
        return true;
    getDragger()->onMouseButtonDown(nButton, nX, nY);
    return true;
}

bool PuzzleMatchstick::onMouseMove(int nX, int nY)
{
    KEL_FUNC();
    getDragger()->onMouseMove(nX, nY);
    return true;
}

bool PuzzleMatchstick::onMouseButtonUp(int nButton, int nX, int nY)
{
    KEL_FUNC();
    // Once solved the releases are the frame's (the click an end waits for).
    if (getResult() == RESULT_SOLVED || isEnding())
        return PuzzleMode::onMouseButtonUp(nButton, nX, nY);
    getDragger()->onMouseButtonUp(nButton, nX, nY);
    return true;
}

void PuzzleMatchstick::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    ICallbackTarget* pSelf = static_cast<GameMode*>(this);
    switch (nId) {
    case SpriteDragger::CB_DRAG_STARTED:
        m_pSfxPickUp->play();
        break;
    case SpriteDragger::CB_DRAG_RELEASED:
        // The void pointer is first turned back into a Draggable and then cast down, which holds
        // because this class gives its dragger nothing but PuzzleStick objects.
        dropStick(static_cast<PuzzleStick*>(static_cast<Draggable*>(pData)));
        break;
    case CB_FAIL_FADE_OUT:
    case CB_FAIL_RESET:
        // Both fade steps share this code. The fade out ends in CB_FAIL_RESET, which resets while
        // the sticks are faded out, fades them in and ends in CB_FAIL_DONE, where input returns.
        m_bInputEnabled = false;
        if (nId == CB_FAIL_RESET)
            resetPuzzle();
        for (int i = 0; i < m_lSticks.getLength(); ++i) {
            SCQueue* pQueue = new SCQueue();
            if (nId == CB_FAIL_FADE_OUT)
                pQueue->add(new SCLinearFade(2.0f, 0.0f, 1.0f, true));
            else
                pQueue->add(new SCLinearFade(0.0f, 2.0f, 1.0f, true));
            // Each stick has its own fade, but only the first queue carries the callback, so the
            // next step runs once and not once per stick.
            if (i == 0)
                pQueue->add(new SCCallback(pSelf, nId == CB_FAIL_FADE_OUT ? CB_FAIL_RESET : CB_FAIL_DONE, nullptr));
            m_lSticks.getAt(i)->getSprite()->addController(pQueue);
        }
        // Without sticks nothing would call the next step.
        if (m_lSticks.isEmpty())
            onCallback(nId == CB_FAIL_FADE_OUT ? CB_FAIL_RESET : CB_FAIL_DONE, nullptr);
        break;
    case CB_FAIL_DONE:
        m_bInputEnabled = true;
        break;
    default:
        PuzzleMode::onCallback(nId, pData);
        break;
    }
}
