/*
 * Runs a lock of reels that are turned by clicks. Each reel has a picture list and a state that
 * indexes it: even states are resting positions, odd ones show the reel turning. onInit reads the
 * definition, builds the lists and draws a start off the solution; a click moves a resting reel
 * into its turn, and onUpdate moves it on to the next rest after the delay. When all reels rest on
 * their solution, onUpdate starts the end sequence, and onCallback turns its end into the solved
 * callback. The lists of pictures, sprites, states, timers and solutions share the reel index.
 */
#include "ho/puzzles/pz-lock.h"

#include "engine/anim/sccomposite.h"
#include "engine/anim/scimage.h"
#include "engine/anim/sctiming.h"
#include "engine/app/gameapp.h"
#include "engine/gfx/animsprite.h"
#include "ho/modes/suspendablemodemanager.h"
#include "ho/puzzles/namepattern.h"
#include "kel/callstack.h"
#include "kel/error.h"

namespace {

SuspendableMode* makeLock(KEL::List<KEL::String> const& lFiles)
{
    return new PzLock("Lock", lFiles);
}

bool const s_bRegistered = SuspendableModeManager::registerFactory("Lock", &makeLock);

} // namespace

PzLock::PzLock(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles)
    : PuzzleMode(psName), m_bSolved(0), m_bSlotImagesReverse(false), m_bTransitionReverse(false), m_nReelNumber(0),
      m_nPositionNumber(0), m_fSpinDelay(1.0f), m_nImagesPerReel(0), m_pSfxSelect(SoundSample::s_pEmpty),
      m_pSfxAnimStart(SoundSample::s_pEmpty)
{
    (void)s_bRegistered;
    // An empty list leaves the file name unset, and only the first name is used.
    if (!lDefinitionFiles.isEmpty())
        m_sDefinitionFile = lDefinitionFiles.getAt(0);
}

PzLock::~PzLock()
{
}

bool PzLock::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                            KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    setTokenCursor(1);
    // Lines of an open template go to the base reader even when they start with a keyword known
    // here. onInit passes no context, hence the null test.
    if ((pContext && notNULL(pContext->m_pCurrentTemplate)) || lTokens.isEmpty())
        return ScriptReader::processCommand(pContext, lTokens, pReader);
    KEL::String sKeyword = lTokens.getAt(0).toLower();
    // The keywords whose argument is token 1: a line without it is an
    // error of that file and line.
    bool bNeedsArgument = sKeyword == "slotimagesformat" || sKeyword == "transitionimages" ||
                          sKeyword == "reelnumber" || sKeyword == "positionnumber" || sKeyword == "spindelay" ||
                          sKeyword == "endanimation" || sKeyword == "endimage";
    // The branches for these keywords read token 1 without a check of their own.
    if (bNeedsArgument && lTokens.getLength() < 2)
        KEL_THROW(FatalErrorException, KEL::String::format("List index out of range : 1 (have 1)%s",
                                                           (char const*)describeLocation(pReader)));

    if (sKeyword == "foreground") {
        requireTokens(lTokens, 2);
        // Clicks are tested against m_lReelSprites alone, so a foreground does not catch them
        // here.
        addSprite(new Sprite((char const*)lTokens.getAt(1), m_ptOffset, FOREGROUND_Z));
    } else if (sKeyword == "sfxselect") {
        requireTokens(lTokens, 2);
        m_pSfxSelect = new SoundSample(lTokens.getAt(1).toLower());
    } else if (sKeyword == "sfxanimstart") {
        requireTokens(lTokens, 2);
        m_pSfxAnimStart = new SoundSample(lTokens.getAt(1).toLower());
    } else if (sKeyword == "slotimagesformat" || sKeyword == "transitionimages") {
        KEL::String sValue = lTokens.getAt(1);
        bool bReverse = lTokens.getLength() > 2 && lTokens.getAt(2).toLower() == "reverse";
        bool bSlot = sKeyword == "slotimagesformat";
        KEL::String sLower = sValue.toLower();
        // For TransitionImages the words odd and even are a mode, not a pattern: the slot pictures
        // then include the turning ones. The lowercase form is stored because the later
        // comparisons are exact.
        if (!bSlot && (sLower == "odd" || sLower == "even")) {
            sValue = sLower;
        } else {
            // The answer is the reason for a refusal; an empty one means the pattern is accepted.
            KEL::String sWhy = namepattern::check(sValue);
            if (!(sWhy.getLength() == 0))
                KEL_THROW(FatalErrorException, KEL::String("PzLock : bad picture pattern: ") + sWhy +
                                                   describeLocation(pReader));
        }
        if (bSlot) {
            m_sSlotImagesFormat = sValue;
            // Once set, the flag stays set, even if a later line with the same keyword leaves out
            // "reverse".
            m_bSlotImagesReverse = m_bSlotImagesReverse || bReverse;
        } else {
            m_sTransitionImages = sValue;
            m_bTransitionReverse = m_bTransitionReverse || bReverse;
        }
    } else if (sKeyword == "reelnumber" || sKeyword == "positionnumber") {
        int nValue = KEL::String::toInt(lTokens.getAt(1));
        int nMost = sKeyword == "reelnumber" ? (int)MAX_REELS : (int)MAX_POSITIONS;
        // Counts below 1 stop here, so in onInit a 0 can only mean that the line never came.
        if (nValue < 1 || nValue > nMost)
            KEL_THROW(FatalErrorException,
                      KEL::String::format("PzLock : %s must be 1 to %d, not %d%s",
                                          sKeyword == "reelnumber" ? "ReelNumber" : "PositionNumber", nMost, nValue,
                                          (char const*)describeLocation(pReader)));
        if (sKeyword == "reelnumber")
            m_nReelNumber = nValue;
        else
            m_nPositionNumber = nValue;
    } else if (sKeyword == "spindelay") {
        m_fSpinDelay = KEL::String::toFloat(lTokens.getAt(1));
    } else if (sKeyword == "endanimation" || sKeyword == "endimage") {
        // Both keywords fill the same field, and the later line wins. startEndSequence finds out
        // whether the name is an animation or a picture.
        m_sEndAnimation = lTokens.getAt(1);
    } else if (sKeyword == "solution") {
        m_lSolution.removeAll();
        // Positions become list indices at once, so TransitionImages has to come before Solution
        // in the file. Position 3 becomes index 2 when the slot pictures include the turning ones,
        // and 2 * 3 - 2 = 4 when each position takes two entries.
        bool bAlternating = m_sTransitionImages == "odd" || m_sTransitionImages == "even";
        for (int i = 1; i < lTokens.getLength(); ++i) {
            int nPosition = KEL::String::toInt(lTokens.getAt(i));
            if (nPosition < 1 || nPosition > MAX_POSITIONS)
                KEL_THROW(FatalErrorException,
                          KEL::String::format("PzLock : solution position %d is not 1 to %d%s", nPosition,
                                              (int)MAX_POSITIONS, (char const*)describeLocation(pReader)));
            m_lSolution.addTail(bAlternating ? nPosition - 1 : 2 * nPosition - 2);
        }
    } else {
        return PuzzleMode::processCommand(pContext, lTokens, pReader);
    }
    return true;
}

void PzLock::onInit()
{
    KEL_FUNC();
    PuzzleMode::onInit();
    getApp()->setCursorVisible(true);
    readFile(m_sDefinitionFile, nullptr);
    KEL::String sWhere = KEL::String(" in '") + m_sDefinitionFile + KEL::String("'");

    // Without a Solution line the solution of each reel is index 0, its first resting position. If
    // ReelNumber is absent too, the list stays empty, passes the size check and is reported by the
    // check after it.
    if (m_lSolution.isEmpty())
        for (int i = 0; i < m_nReelNumber; ++i)
            m_lSolution.addTail(0);
    if (m_lSolution.getLength() != m_nReelNumber)
        KEL_THROW(FatalErrorException, KEL::String("Solution size doesn't match reel count") + sWhere);
    if (m_nReelNumber < 1)
        KEL_THROW(FatalErrorException, KEL::String("PzLock : no ReelNumber line") + sWhere);
    if (m_nPositionNumber < 1)
        KEL_THROW(FatalErrorException, KEL::String("PzLock : no PositionNumber line") + sWhere);
    if ((m_sSlotImagesFormat.getLength() == 0))
        KEL_THROW(FatalErrorException, KEL::String("PzLock : no SlotImagesFormat line") + sWhere);
    bool bAlternating = m_sTransitionImages == "odd" || m_sTransitionImages == "even";
    // In this mode the pictures form pairs of one resting and one turning, so 6 pictures make 3
    // resting positions and 5 would leave one without its partner.
    if (bAlternating && m_nPositionNumber % 2 != 0)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("PzLock : TransitionImages %s needs an even PositionNumber, not %d%s",
                                      (char const*)m_sTransitionImages, (int)m_nPositionNumber,
                                      (char const*)sWhere));

    // The reels' picture lists: resting pictures at even indices, each
    // followed by the one shown while the reel turns on from it.
    for (int r = 1; r <= m_nReelNumber; ++r) {
        KEL::List<KEL::String> lImages;
        for (int p = 1; p <= m_nPositionNumber; ++p) {
            // The reverse flag swaps the two numbers given to the pattern: reel 2, position 5 is
            // expanded with 2, 5 or, reversed, with 5, 2.
            KEL::String sSlot = m_bSlotImagesReverse ? namepattern::expand(m_sSlotImagesFormat, p, r)
                                                     : namepattern::expand(m_sSlotImagesFormat, r, p);
            lImages.addTail(sSlot);
            // Without transition pictures the slot picture is entered twice. The list keeps its
            // even and odd layout, and the reel shows no change until the turn ends.
            if ((m_sTransitionImages.getLength() == 0))
                lImages.addTail(sSlot);
            else if (!bAlternating)
                lImages.addTail(m_bTransitionReverse ? namepattern::expand(m_sTransitionImages, p, r)
                                                     : namepattern::expand(m_sTransitionImages, r, p));
        }
        // With "odd" the odd-numbered pictures are the turning ones. Swapping the pairs makes 1 2
        // 3 4 into 2 1 4 3, which puts the even-numbered ones at the resting indices.
        if (m_sTransitionImages == "odd")
            for (int i = 0; i + 1 < lImages.getLength(); i += 2)
                lImages.swap(i, i + 1);
        m_lReelImages.addTail(lImages);
    }
    // The lists are all built from the same PositionNumber, so the first one gives the length for
    // all. PositionNumber 6 gives 12 entries, or 6 with odd or even.
    m_nImagesPerReel = m_lReelImages.getAt(0).getLength();
    // Fewer than two resting positions could never start off the solution.
    if (m_nImagesPerReel / 2 < 2)
        KEL_THROW(FatalErrorException, KEL::String("PzLock : a reel needs at least two resting positions") + sWhere);
    for (int r = 0; r < m_nReelNumber; ++r) {
        int nSolution = m_lSolution.getAt(r);
        // allOnSolution compares indices directly, so an odd solution would match a reel in the
        // middle of its turn. With "even", Solution 2 becomes index 1 and is refused.
        if (nSolution >= m_nImagesPerReel || nSolution % 2 != 0)
            KEL_THROW(FatalErrorException,
                      KEL::String::format("PzLock : the solution of reel %d is not one of its resting positions%s",
                                          r + 1, (char const*)sWhere));
    }

    for (int r = 0; r < m_nReelNumber; ++r) {
        SpritePtr pSprite =
            new Sprite((char const*)m_lReelImages.getAt(r).getAt(0), m_ptOffset, REEL_Z);
        addSprite(pSprite);
        m_lReelSprites.addTail(pSprite);
        m_lReelStates.addTail(0);
        m_lReelTimers.addTail(0.0f);
    }
    // Each reel starts on a resting position other than its solution: the
    // draw is made among the others, so it always ends.
    int nResting = m_nImagesPerReel / 2;
    for (int r = 0; r < m_nReelNumber; ++r) {
        int nSolutionStep = m_lSolution.getAt(r) / 2;
        // With 5 resting positions and the solution at step 2 the draw gives 0 to 3: 0 and 1 stay,
        // 2 and 3 become 3 and 4. Doubling makes the state even, so the reels start at rest.
        int nStep = m_Random.getInt(0, nResting - 2);
        if (nStep >= nSolutionStep)
            ++nStep;
        m_lReelStates.getAtRef(r) = 2 * nStep;
        showState(r);
    }
}

// Has to follow each change of a reel's state, because the sprite keeps its last picture until
// then.
void PzLock::showState(int nReel)
{
    m_lReelSprites.getAt(nReel)->setImage(
        (char const*)m_lReelImages.getAt(nReel).getAt(m_lReelStates.getAt(nReel)));
}

// A lock without reels counts as not solved. The solutions are even after the check in onInit, so
// a reel that is still turning cannot match.
bool PzLock::allOnSolution()
{
    if (m_lReelStates.isEmpty())
        return false;
    for (int r = 0; r < m_lReelStates.getLength(); ++r)
        if (m_lReelStates.getAt(r) != m_lSolution.getAt(r))
            return false;
    return true;
}

bool PzLock::onMouseButtonUp(int nButton, int nX, int nY)
{
    KEL_FUNC();
    if (nButton == 1 && !allOnSolution()) {
        Point point((float)nX, (float)nY);
        for (int r = 0; r < m_lReelSprites.getLength(); ++r) {
            if (!m_lReelSprites.getAt(r)->pointInsideContents(point))
                continue;
            // A click on a resting reel starts its turn; a click during the turn ends it at once
            // by moving on to the next even state. The remainder takes the last index back to 0.
            // The timer is cleared below so that the delay counts from this click.
            m_lReelStates.getAtRef(r) = (m_lReelStates.getAt(r) + 1) % m_nImagesPerReel;
            showState(r);
            m_lReelTimers.getAtRef(r) = 0.0f;
            m_pSfxSelect->play();
            return true;
        }
    }
    return PuzzleMode::onMouseButtonUp(nButton, nX, nY);
}

void PzLock::onUpdate(float fSeconds)
{
    KEL_FUNC();
    PuzzleMode::onUpdate(fSeconds);
    for (int r = 0; r < m_lReelStates.getLength(); ++r) {
        m_lReelTimers.getAtRef(r) += fSeconds;
        // The timers run for resting reels too, but matter only in odd states. The delay has to be
        // exceeded: with a delay of 1.0 and updates of 0.25 seconds the reel moves on at the
        // fifth, at 1.25.
        if (m_lReelStates.getAt(r) % 2 == 1 && m_lReelTimers.getAt(r) > m_fSpinDelay) {
            m_lReelStates.getAtRef(r) = (m_lReelStates.getAt(r) + 1) % m_nImagesPerReel;
            showState(r);
        }
    }
    // m_bSolved keeps the end sequence from starting again on later updates. It is set first,
    // because startEndSequence may send its callback before it returns.
    if (!isEnding() && m_bSolved != 1 && allOnSolution()) {
        m_bSolved = 1;
        startEndSequence();
    }
}

void PzLock::startEndSequence()
{
    KEL_FUNC();
    ICallbackTarget* pSelf = static_cast<GameMode*>(this);
    // With no end picture there is nothing to wait for, so the callback goes out directly and the
    // start sound is left out.
    if ((m_sEndAnimation.getLength() == 0)) {
        onCallback(CB_END_SHOWN, nullptr);
        return;
    }
    m_pSfxAnimStart->play();
    SCQueue* pQueue = new SCQueue();
    // A name known as a resource is played as an animation ahead of the queued callback. Otherwise
    // it is taken as a picture, and the queue holds the callback alone.
    if (getApp()->hasResource(m_sEndAnimation)) {
        m_pEndSprite = new AnimSprite(getApp()->getAnimation(m_sEndAnimation), m_ptOffset, END_Z);
        pQueue->add(new SCPlayAnimation(false, false));
    } else {
        m_pEndSprite = new Sprite((char const*)m_sEndAnimation, m_ptOffset, END_Z);
    }
    pQueue->add(new SCCallback(pSelf, CB_END_SHOWN, nullptr));
    addSprite(m_pEndSprite);
    m_pEndSprite->addController(pQueue);
}

void PzLock::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    // Both ways through startEndSequence arrive here, so the base class gets CB_SOLVED only after
    // the end picture, if there is one, has had its turn.
    if (nId == CB_END_SHOWN) {
        PuzzleMode::onCallback(CB_SOLVED, nullptr);
        return;
    }
    PuzzleMode::onCallback(nId, pData);
}
