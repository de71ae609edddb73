/*
 * Plays a picture search stage by stage from a definition file. onInit runs the file through
 * processCommand, which fills the lists of groups and overlays, and then calls startGroup. A press
 * moves an item of the current group from its left list to its found list; when the left list is
 * empty, m_nCurrentGroup advances and startGroup runs again. That index is the state shared by all
 * of this: once it equals the number of groups there is nothing left to play.
 */
#include "game/puzzles/pz-patternmatch.h"

#include "engine/anim/sccolor.h"
#include "engine/anim/sccomposite.h"
#include "engine/anim/scscale.h"
#include "engine/anim/sctiming.h"
#include "engine/app/gameapp.h"
#include "game/puzzles/pzlines.h"
#include "kel/callstack.h"
#include "kel/error.h"

namespace {

// A copy of the picture sharing its pixels, at the point: a found item
// moves its own copy's insertion point.
SpritePtr copySprite(char const* psImage, Point const& at, int nZOrder)
{
    return new Sprite(GameApp::getInstance()->getImage(psImage)->clone(false), at, nZOrder);
}

} // namespace

MatchGroup::MatchGroup() {}

MatchGroup::~MatchGroup() {}

// The list of files must not be empty, as its first entry is taken without a check. Both sounds
// start as the empty sample, so play can be called on them even if the definition has no Sfx
// lines.
PuzzlePatternMatch::PuzzlePatternMatch(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles)
    : PuzzleMode(psName),
      m_nCurrentGroup(0),
      m_sDefinitionFile(lDefinitionFiles.getAt(0)),
      m_pSfxMatch(SoundSample::s_pEmpty),
      m_pSfxMatchGroup(SoundSample::s_pEmpty)
{
}

PuzzlePatternMatch::~PuzzlePatternMatch()
{
    m_lGroups.deleteAll();
}

bool PuzzlePatternMatch::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                        KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    if (pContext && notNULL(pContext->m_pCurrentTemplate))
        return ScriptReader::processCommand(pContext, lTokens, pReader);
    if (lTokens.isEmpty())
        return PuzzleMode::processCommand(pContext, lTokens, pReader);
    setTokenCursor(1);
    KEL::String sKeyword = lTokens.getAt(0).toLower();
    if (sKeyword == "matchgroup") {
        requireTokens(lTokens, 4);
        // The keyword, pattern, x and y take four tokens and the rest are items: a line of 6
        // tokens has 2. The check comes before the allocation, so a refused line leaves nothing to
        // free.
        if (m_lGroups.getLength() >= MAX_GROUPS || lTokens.getLength() - 4 > MAX_ITEMS)
            KEL_THROW(FatalErrorException,
                      KEL::String::format("PuzzlePatternMatch : more than %d stages or %d items in one",
                                          (int)MAX_GROUPS, (int)MAX_ITEMS) +
                          describeLocation(pReader));
        int nX = getInt(lTokens, 2);
        int nY = getInt(lTokens, 3);
        MatchGroup* pGroup = new MatchGroup();
        // The group is not yet in m_lGroups, where the destructor would find it, so an exception
        // from here on has to free it before it travels on.
        try {
            pGroup->m_pPattern = copySprite(lTokens.getAt(1).toLower(), m_ptOffset, PATTERN_Z);
            pGroup->m_ptCounter = Point((float)nX + m_ptOffset.x, (float)nY + m_ptOffset.y);
            for (int i = 4; i < lTokens.getLength(); ++i) {
                SpritePtr pItem = copySprite(lTokens.getAt(i), m_ptOffset, ITEM_Z);
                pGroup->m_lItems.addTail(pItem);
                // Both lists hold the same sprite, which lets a press look up the item's
                // definition index in m_lItems after it has left this list.
                pGroup->m_lItemsLeft.addTail(pItem);
            }
        } catch (...) {
            delete pGroup;
            throw;
        }
        m_lGroups.addTail(pGroup);
    } else if (sKeyword == "foundgroupoverlays") {
        // The bound covers all FoundGroupOverlays lines together: with 250 overlays held, a line
        // naming 7 more gives 250 + 8 - 1 = 257 and is refused.
        if (m_lOverlays.getLength() + lTokens.getLength() - 1 > MAX_OVERLAYS)
            KEL_THROW(FatalErrorException,
                      KEL::String::format("PuzzlePatternMatch : more than %d overlays", (int)MAX_OVERLAYS) +
                          describeLocation(pReader));
        for (int i = 1; i < lTokens.getLength(); ++i) {
            SpritePtr pOverlay = addSprite(copySprite(lTokens.getAt(i), m_ptOffset, OVERLAY_Z));
            m_lOverlays.addTail(pOverlay);
            pOverlay->setAlpha(0.0f);
        }
    } else if (sKeyword == "sfxmatch") {
        requireTokens(lTokens, 2);
        m_pSfxMatch = new SoundSample(lTokens.getAt(1).toLower());
    } else if (sKeyword == "sfxmatchgroup") {
        requireTokens(lTokens, 2);
        m_pSfxMatchGroup = new SoundSample(lTokens.getAt(1).toLower());
    } else {
        return PuzzleMode::processCommand(pContext, lTokens, pReader);
    }
    return true;
}

void PuzzlePatternMatch::onInit()
{
    KEL_FUNC();
    PuzzleMode::onInit();
    readFile(m_sDefinitionFile, nullptr);
    // This place lasts until updateCounter centres the label on the stage's own point. The label
    // must exist before startGroup, because updateCounter returns early without it and the first
    // stage would show no count.
    m_pCounter = new Label("", (int)(m_ptOffset.x + 60.0f), (int)(m_ptOffset.y + 134.0f), COUNTER_Z);
    m_pCounter->setFont("TAV::Shoeprints");
    addSprite(m_pCounter);
    startGroup();
}

void PuzzlePatternMatch::startGroup()
{
    KEL_FUNC();
    if (m_nCurrentGroup >= m_lGroups.getLength()) {
        onCallback(CB_SOLVED, nullptr);
        return;
    }
    MatchGroup* pGroup = m_lGroups.getAt(m_nCurrentGroup);
    addSprite(pGroup->m_pPattern);
    pGroup->m_pPattern->setAlpha(0.0f);
    pGroup->m_pPattern->addController(new SCDelayController(1.0f, new SCLinearFade(0.0f, 1.0f, 0.5f, true)));
    for (int i = 0; i < pGroup->m_lItemsLeft.getLength(); ++i) {
        SpritePtr pItem = pGroup->m_lItemsLeft.getAt(i);
        addSprite(pItem);
        pItem->setAlpha(0.0f);
    }
    // The lamps of the stage before go dark as this one shows.
    if (m_nCurrentGroup > 0)
        for (int i = 0; i < m_lOverlays.getLength(); ++i)
            m_lOverlays.getAt(i)->addController(
                new SCDelayController(1.0f, new SCLinearFade(1.0f, 0.0f, 0.5f, true)));
    updateCounter();
}

void PuzzlePatternMatch::updateCounter()
{
    KEL_FUNC();
    if (isNULL(m_pCounter) || m_nCurrentGroup >= m_lGroups.getLength())
        return;
    MatchGroup* pGroup = m_lGroups.getAt(m_nCurrentGroup);
    int nFound = pGroup->m_lItemsFound.getLength();
    int nTotal = nFound + pGroup->m_lItemsLeft.getLength();
    m_pCounter->setText(pzlines::fillNumbers(getApp()->getString("patternmatch::fmt"), nFound, nTotal));
    // Measured after setText, since the size follows the text. The halves are whole numbers: a
    // width of 51 centred on x 400 puts the label at 400 - 25 = 375.
    int nHalfWidth = m_pCounter->getWidth() / 2;
    int nHalfHeight = m_pCounter->getHeight() / 2;
    m_pCounter->setPosition(Point(pGroup->m_ptCounter.x - (float)nHalfWidth, pGroup->m_ptCounter.y - (float)nHalfHeight));
}

bool PuzzlePatternMatch::onMouseButtonDown(int nButton, int nX, int nY)
{
    KEL_FUNC();
    (void)nButton;
    if (isEnding())
        return true;
    // Between the last stage and the ending there is no stage to play.
    if (m_nCurrentGroup >= m_lGroups.getLength())
        return false;
    MatchGroup* pGroup = m_lGroups.getAt(m_nCurrentGroup);
    Point at((float)nX, (float)nY);
    // One press finds at most one item: the first hit ends the loop, so removing it from the list
    // being walked upsets no later step.
    for (int i = 0; i < pGroup->m_lItemsLeft.getLength(); ++i) {
        SpritePtr pItem = pGroup->m_lItemsLeft.getAt(i);
        if (!pItem->pointInsideOpaque(at, 0))
            continue;
        m_pSfxMatch->play();
        pItem->setAlpha(1.0f);
        // The pop scales about the middle of the spot.
        pItem->setPosition(pItem->getContentsBoundingRect().getCenter(), true);
        SCQueue* pPop = new SCQueue();
        pPop->add(new SCScale(1.0f, 1.8f, 0.15f));
        pPop->add(new SCScale(1.8f, 1.0f, 0.15f));
        pItem->addController(pPop);
        pGroup->m_lItemsLeft.remove(i);
        pGroup->m_lItemsFound.addTail(pItem);
        // The index comes from m_lItems because positions in m_lItemsLeft shift: of A, B and C
        // with A already found, C is hit at i = 1 but owns overlay 2. Items beyond the last
        // overlay light nothing.
        int nIndex = pGroup->m_lItems.indexOf(pItem);
        if (nIndex >= 0 && nIndex < m_lOverlays.getLength())
            m_lOverlays.getAt(nIndex)->addController(new SCLinearFade(0.0f, 1.0f, 0.5f, true));
        updateCounter();
        break;
    }
    // Tested after a miss too, so a stage defined without items ends at the first press.
    if (pGroup->m_lItemsLeft.isEmpty()) {
        for (int i = 0; i < pGroup->m_lItemsFound.getLength(); ++i) {
            SCQueue* pOut = new SCQueue();
            pOut->add(new SCLinearFade(1.0f, 0.0f, 2.0f, true));
            pOut->add(new SCRemove());
            pGroup->m_lItemsFound.getAt(i)->addController(pOut);
        }
        // A sprite added to a mode is drawn under the older ones of its z:
        // the finished picture steps one z down, so that the next one fades
        // in over it, and the picture before it, hidden under it, leaves.
        if (m_nCurrentGroup > 0)
            removeSprite(m_lGroups.getAt(m_nCurrentGroup - 1)->m_pPattern);
        pGroup->m_pPattern->setZOrder(PATTERN_Z - 1);
        // Must come before startGroup, which reads the index: after the last of 3 stages it goes
        // from 2 to 3 and startGroup reports solved.
        ++m_nCurrentGroup;
        m_pSfxMatchGroup->play();
        startGroup();
    }
    return false;
}

void PuzzlePatternMatch::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    // The game's puzzles keep the ids below 5 to themselves: one that
    // reached the frame would count as a skip.
    if (nId >= 0 && nId < 5)
        return;
    PuzzleMode::onCallback(nId, pData);
}
