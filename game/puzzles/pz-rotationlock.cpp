/*
 * Runs a lock of turning wheels, from reading its definition to reporting it solved.
 * processCommand gathers the settings in whatever order the lines come, and onInit then checks
 * them against each other and creates the wheels away from their solution. A click changes the
 * wheel's logical position at once and queues the visible turn, which ends in a callback. The
 * callbacks carry the rest: a finished step on a solved lock starts the end display, and the end
 * of that display reports the puzzle solved. The wheel sprites, current positions, centres and
 * solution are parallel lists sharing one index.
 */
#include "game/puzzles/pz-rotationlock.h"

#include "engine/anim/sccomposite.h"
#include "engine/anim/scimage.h"
#include "engine/anim/scscale.h"
#include "engine/anim/sctiming.h"
#include "engine/app/gameapp.h"
#include "engine/gfx/animsprite.h"
#include "kel/callstack.h"
#include "kel/error.h"

// The position count stays 0 until its line is read, which onInit uses to detect that the line is
// absent.
PzRotationLock::PzRotationLock(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles)
    : PuzzleMode(psName),
      m_sDefinitionFile(lDefinitionFiles.getAt(0)),
      m_bClockwise(true),
      m_nWheelCount(0),
      m_nPositionCount(0),
      m_fStepAngle(0.0f),
      m_fSpinTime(1.0f),
      m_pSfxSelect(SoundSample::s_pEmpty),
      m_bEndStarted(false)
{
}

PzRotationLock::~PzRotationLock()
{
}

// Steps one place and wraps at the ends: with 8 positions, 7 goes to 0 clockwise and 0 goes to 7
// the other way. The position count must not be 0 for the remainder; onInit ensures at least 2
// whenever there are wheels.
int PzRotationLock::nextPosition(int nPosition)
{
    if (m_bClockwise)
        return (nPosition + 1) % m_nPositionCount;
    return nPosition - 1 < 0 ? m_nPositionCount - 1 : nPosition - 1;
}

// Compares the logical positions, which change at the click, so this turns true while the last
// wheel is still moving. With no wheels there is nothing to compare and the result is true.
bool PzRotationLock::isSolved() const
{
    for (int i = 0; i < m_lCurrent.getLength() && i < m_lSolution.getLength(); ++i)
        if (m_lCurrent.getAt(i) != m_lSolution.getAt(i))
            return false;
    return true;
}

bool PzRotationLock::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                    KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    if (pContext && notNULL(pContext->m_pCurrentTemplate))
        return ScriptReader::processCommand(pContext, lTokens, pReader);
    if (lTokens.isEmpty())
        return PuzzleMode::processCommand(pContext, lTokens, pReader);
    setTokenCursor(1);
    KEL::String sKeyword = lTokens.getAt(0).toLower();
    // A whole number of the line in [nLow, nHigh], else an error naming
    // the line.
    auto number = [&](int nIndex, int nLow, int nHigh) {
        int nValue = KEL::String::toInt(lTokens.getAt(nIndex));
        // Both bounds are accepted values.
        if (nValue < nLow || nValue > nHigh)
            KEL_THROW(FatalErrorException,
                      KEL::String::format("PzRotationLock : '%s' needs numbers from %d to %d",
                                          (char const*)lTokens.getAt(0), nLow, nHigh) +
                          describeLocation(pReader));
        return nValue;
    };
    if (sKeyword == "foreground") {
        requireTokens(lTokens, 2);
        addSprite(new Sprite((char const*)lTokens.getAt(1), m_ptOffset, FOREGROUND_Z));
    } else if (sKeyword == "wheel") {
        requireTokens(lTokens, 2);
        m_sWheelImage = lTokens.getAt(1);
    } else if (sKeyword == "wheelnumber") {
        requireTokens(lTokens, 2);
        m_nWheelCount = number(1, 0, MAX_WHEELS);
    } else if (sKeyword == "wheelsposition") {
        // The keyword itself is not counted: three numbers after it are refused, two or four pass.
        if ((lTokens.getLength() - 1) % 2 != 0)
            KEL_THROW(FatalErrorException,
                      KEL::String("PzRotationLock : 'WheelsPosition' needs pairs of numbers") +
                          describeLocation(pReader));
        // Centres are appended, so several WheelsPosition lines add up, and the limit applies to
        // their total.
        for (int i = 1; i + 1 < lTokens.getLength(); i += 2) {
            if (m_lCentres.getLength() >= MAX_WHEELS)
                KEL_THROW(FatalErrorException,
                          KEL::String::format("PzRotationLock : more than %d wheel positions", (int)MAX_WHEELS) +
                              describeLocation(pReader));
            m_lCentres.addTail(Point(KEL::String::toFloat(lTokens.getAt(i)) + m_ptOffset.x,
                                     KEL::String::toFloat(lTokens.getAt(i + 1)) + m_ptOffset.y));
        }
    } else if (sKeyword == "wheelsrotationnumber") {
        requireTokens(lTokens, 2);
        // One position would leave no start away from the solution.
        m_nPositionCount = number(1, 2, MAX_POSITIONS);
    } else if (sKeyword == "spindelay") {
        requireTokens(lTokens, 2);
        m_fSpinTime = KEL::String::toFloat(lTokens.getAt(1));
    } else if (sKeyword == "endanimation" || sKeyword == "endimage") {
        requireTokens(lTokens, 2);
        // Both keywords fill the same field, so the later line wins. Whether the name is an
        // animation or a picture is decided in showEnd, not by the keyword.
        m_sEndResource = lTokens.getAt(1);
    } else if (sKeyword == "anticlockwise") {
        m_bClockwise = false;
    } else if (sKeyword == "wheelscorrectrotation") {
        // Unlike the wheel centres, a repeated solution line replaces the earlier one.
        m_lSolution.removeAll();
        // The steps of a turn may come later in the file: the values are
        // checked against them once the whole file is read.
        m_sSolutionLine = describeLocation(pReader);
        for (int i = 1; i < lTokens.getLength(); ++i) {
            if (m_lSolution.getLength() >= MAX_WHEELS)
                KEL_THROW(FatalErrorException,
                          KEL::String::format("PzRotationLock : more than %d wheel positions", (int)MAX_WHEELS) +
                              describeLocation(pReader));
            m_lSolution.addTail(KEL::String::toInt(lTokens.getAt(i)));
        }
    } else if (sKeyword == "sfxselect") {
        requireTokens(lTokens, 2);
        m_pSfxSelect = new SoundSample(lTokens.getAt(1).toLower());
    } else {
        return PuzzleMode::processCommand(pContext, lTokens, pReader);
    }
    return true;
}

void PzRotationLock::onInit()
{
    KEL_FUNC();
    PuzzleMode::onInit();
    getApp()->setCursorVisible(true);
    readFile(m_sDefinitionFile, nullptr);
    // Filled in before the size checks, so a definition without a solution line passes them with
    // every wheel due at position 0.
    if (m_lSolution.isEmpty())
        for (int i = 0; i < m_nWheelCount; ++i)
            m_lSolution.addTail(0);
    // The click and drawing code indexes these lists by wheel number without further tests, so
    // their sizes must agree before any wheel is made.
    if (m_lSolution.getLength() != m_nWheelCount)
        KEL_THROW(FatalErrorException, "Solution size doesn't match wheel count");
    if (m_lCentres.getLength() != m_nWheelCount)
        KEL_THROW(FatalErrorException, "Wheels positions size doesn't match wheel count");
    // Fewer than two positions would also keep the search for a start position below from ending.
    if (m_nWheelCount > 0 && m_nPositionCount < 2)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("PzRotationLock : no 'WheelsRotationNumber' line in '%s'",
                                      (char const*)m_sDefinitionFile));
    // A wheel whose solution it can never stand at would lock for good.
    for (int i = 0; i < m_lSolution.getLength(); ++i)
        if (m_lSolution.getAt(i) < 0 || m_lSolution.getAt(i) >= m_nPositionCount)
            KEL_THROW(FatalErrorException,
                      KEL::String::format("PzRotationLock : 'WheelsCorrectRotation' needs numbers from 0 to %d",
                                          m_nPositionCount - 1) +
                          m_sSolutionLine);
    // 8 positions give steps of 45 degrees. The zero case can be reached with no wheels and avoids
    // a division by zero.
    m_fStepAngle = m_nPositionCount > 0 ? 360.0f / (float)m_nPositionCount : 0.0f;
    if (m_nWheelCount == 0)
        return;
    ImagePtr pWheel = getApp()->getImage(m_sWheelImage);
    // The centre as insertion point makes the definition's coordinates wheel centres and lets the
    // picture turn in place.
    pWheel->setInsPoint(ALIGN_HCENTER | ALIGN_VCENTER);
    for (int i = 0; i < m_nWheelCount; ++i) {
        int nStart;
        // Draws again until the start differs from the solution, so no wheel begins in place and
        // each needs at least one click. This ends because there are at least two positions and
        // the solution is one of them.
        do {
            nStart = m_Random.getInt(0, m_nPositionCount - 1);
        } while (nStart == m_lSolution.getAt(i));
        SpritePtr pSprite = new Sprite(pWheel, m_lCentres.getAt(i), WHEEL_Z);
        addSprite(pSprite);
        // The sprite and its position are appended together, which keeps both lists at the same
        // index as the centre and the solution.
        m_lWheels.addTail(pSprite);
        m_lCurrent.addTail(nStart);
        pSprite->setAngle((float)nStart * m_fStepAngle);
    }
}

bool PzRotationLock::onMouseButtonUp(int nButton, int nX, int nY)
{
    KEL_FUNC();
    // Once the last wheel is set right, further clicks cannot turn the lock away from its
    // solution, even while that wheel is still moving.
    if (nButton != 1 || isSolved())
        return PuzzleMode::onMouseButtonUp(nButton, nX, nY);
    Point at((float)nX, (float)nY);
    int nWheel = -1;
    // Searched from the last wheel back, so where bounding rectangles overlap the later wheel
    // takes the click.
    for (int i = m_lWheels.getLength() - 1; i >= 0; --i) {
        if (m_lWheels.getAt(i)->getBoundingRect().pointInside(at)) {
            nWheel = i;
            break;
        }
    }
    // A wheel that still has a controller is in the middle of a step; it takes no new click until
    // that has finished. Other wheels can be turned meanwhile.
    if (nWheel < 0 || m_lWheels.getAt(nWheel)->getControllerCount() > 0)
        return PuzzleMode::onMouseButtonUp(nButton, nX, nY);
    SpritePtr pSprite = m_lWheels.getAt(nWheel);
    float fFrom = pSprite->getAngle();
    int nNext = nextPosition(m_lCurrent.getAt(nWheel));
    // Stored before the animation starts, so isSolved() does not depend on the sprite's angle.
    m_lCurrent.setAt(nWheel, nNext);
    float fTo = (float)nNext * m_fStepAngle;
    SCQueue* pQueue = new SCQueue();
    pQueue->add(new SCRotate(fFrom, fTo, m_fSpinTime));
    // Queued behind the rotation, so the solved check in onCallback runs when the step has been
    // seen to finish.
    pQueue->add(new SCCallback(static_cast<GameMode*>(this), CB_STEP_DONE, nullptr));
    pSprite->addController(pQueue);
    m_pSfxSelect->play();
    return true;
}

// Called once the lock is solved. Each of the three paths finishes with CB_END_SHOWN: at once when
// no end was named, after the animation when the resource exists, or after the picture's delay of
// one second.
void PzRotationLock::showEnd()
{
    KEL_FUNC();
    // Set before anything else, so a wheel finishing its step during the end display does not
    // start a second one.
    m_bEndStarted = true;
    if (m_sEndResource.getLength() == 0) {
        onCallback(CB_END_SHOWN, nullptr);
        return;
    }
    ICallbackTarget* pSelf = static_cast<GameMode*>(this);
    if (getApp()->hasResource(m_sEndResource)) {
        SpritePtr pEnd = new AnimSprite(getApp()->getAnimation(m_sEndResource), m_ptOffset, END_Z);
        addSprite(pEnd);
        SCQueue* pQueue = new SCQueue();
        pQueue->add(new SCPlayAnimation(false, false));
        pQueue->add(new SCCallback(pSelf, CB_END_SHOWN, nullptr));
        pEnd->addController(pQueue);
    } else {
        SpritePtr pEnd = new Sprite((char const*)m_sEndResource, m_ptOffset, END_Z);
        addSprite(pEnd);
        pEnd->addController(new SCDelayController(1.0f, new SCCallback(pSelf, CB_END_SHOWN, nullptr)));
    }
}

void PzRotationLock::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    // Whichever step finishes first after the lock came right starts the end. If wheel A was still
    // turning when the deciding click fell on wheel B, the end can begin when A stops, with B
    // still moving.
    if (nId == CB_STEP_DONE) {
        // Another wheel still turning when the lock came right ends later
        // and finds the end already started.
        if (isSolved() && !m_bEndStarted)
            showEnd();
        return;
    }
    if (nId == CB_END_SHOWN) {
        // Calls this method again with an id that passes the filter below and so reaches the base
        // class.
        onCallback(CB_SOLVED, nullptr);
        return;
    }
    // The game's puzzles keep the ids below 5 to themselves: one that
    // reached the frame would count as a skip.
    if (nId >= 0 && nId < 5)
        return;
    PuzzleMode::onCallback(nId, pData);
}
