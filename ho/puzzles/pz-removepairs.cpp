/*
 * Reads steps, groups and items from a definition file and lets the player clear the groups by
 * clicking items that belong together. A click goes from the puzzle to the current step, which
 * finds the topmost item, fills a selection and judges it; the groups then change pictures and
 * start effects. Effects report back through the group to the puzzle, which in WaitMode holds
 * clicks until they end. onUpdate polls for a finished step and moves on or reports the puzzle
 * solved. The puzzle owns its steps, a step its groups, a group its items.
 */
#include "ho/puzzles/pz-removepairs.h"

#include "engine/anim/sccolor.h"
#include "engine/anim/sccomposite.h"
#include "engine/anim/scmotion.h"
#include "engine/anim/scscale.h"
#include "engine/anim/sctiming.h"
#include "engine/app/gameapp.h"
#include "ho/modes/suspendablemodemanager.h"
#include "kel/callstack.h"
#include "kel/datanumber.h"
#include "kel/error.h"
#include "kel/random.h"

#include <math.h>

namespace {

SuspendableMode* makeRemovePairs(KEL::List<KEL::String> const& lDefinitionFiles)
{
    return new PuzzleRemovePairs("RemovePairs", lDefinitionFiles);
}

// Nothing reads this constant; initialising it is what registers the factory.
[[maybe_unused]] bool const s_bRegistered = SuspendableModeManager::registerFactory("RemovePairs", &makeRemovePairs);

// A private copy of a picture (its insertion point is the copy's own).
ImagePtr copyOf(ImagePtr const& pImage)
{
    // A null picture gives a null copy, so callers need no test of their own.
    return isNULL(pImage) ? ImagePtr() : pImage->clone(false);
}

ImagePtr pictureCopy(char const* psName)
{
    return copyOf(GameApp::getInstance()->getImage(psName));
}

// Where the fly-out effect takes every item.
Point const s_flyTarget(50.0f, 300.0f);

// isDone accepts an opacity of 0.1, which this linear fade reaches after about 1.08 seconds,
// shortly before the removal callback.
float const s_fFadeOutSeconds = 1.2f;
float const s_fFlySeconds = 1.0f;
// The fade runs from 0.5 to 0.75 seconds of the one-second flight, so the item is invisible for
// the last quarter.
float const s_fFlyFadeDelay = 0.5f;
float const s_fFlyFadeSeconds = 0.25f;
float const s_fMismatchPause = 0.5f;
float const s_fRescaleSeconds = 0.25f;
// Opacity at or below which a removed item counts as gone.
float const s_fGoneAlpha = 0.1f;

} // namespace

// ---------------------------------------------------------------------------
// PRPItem

PRPItem::PRPItem() : m_nState(STATE_NORMAL), m_nIndex(0), m_pGroup(nullptr)
{
}

// ---------------------------------------------------------------------------
// PRPGroup

PRPGroup::PRPGroup(PRPStep* pStep, int nKind) : m_pStep(pStep), m_bRemoveOnEnd(true), m_nKind(nKind)
{
}

// Queued callbacks carry items as plain pointers, so an item must live as long as its group.
PRPGroup::~PRPGroup()
{
    m_lItems.deleteAll();
}

void PRPGroup::setRemoveOnEnd(bool bRemove)
{
    m_bRemoveOnEnd = bRemove;
}

void PRPGroup::addItem(Point const& position, int nZOrder, ImagePtr pNormal, ImagePtr pSelected, ImagePtr pMatched,
                       ImagePtr pWrong)
{
    KEL_FUNC();
    PRPItem* pItem = new PRPItem();
    // onCallback uses this index to find the item again, so entries of m_lItems must not be
    // removed or reordered.
    pItem->m_nIndex = m_lItems.getLength();
    pItem->m_pGroup = this;
    pItem->m_pImage = pNormal;
    pItem->m_pSelectedImage = pSelected;
    pItem->m_pMatchedImage = pMatched;
    pItem->m_pWrongImage = pWrong;
    // Listed before its sprites are made, so the group's destructor frees the item if that fails.
    m_lItems.addTail(pItem);

    pItem->m_pSprite = new Sprite(pNormal, position, nZOrder);
    // The picture stays where its canvas puts it; the sprite's position
    // becomes the centre of its pixels.
    Point centre = pItem->m_pSprite->getContentsBoundingRect().getCenter();
    pItem->m_pSprite->setPosition(centre, true);
    if (m_nKind == KIND_HIGHLIGHTS) {
        // A step z of 0 means none was given, and the highlight goes one above its item.
        int nZ = m_pStep->m_nHighlightZ != 0 ? m_pStep->m_nHighlightZ : nZOrder + 1;
        pItem->m_pHighlight = new Sprite(pSelected, position + m_pStep->m_ptHighlightOffset, nZ);
        pItem->m_pHighlight->setPosition(centre, true);
    }
}

// A null or empty name falls back to a copy of the normal picture, so each state has a picture
// object of its own.
void PRPGroup::addItem(Point const& position, int nZOrder, char const* psNormal, char const* psSelected,
                       char const* psMatched, char const* psWrong)
{
    KEL_FUNC();
    ImagePtr pNormal = pictureCopy(psNormal);
    auto orNormal = [&](char const* psName) {
        return (psName && *psName) ? pictureCopy(psName) : copyOf(pNormal);
    };
    ImagePtr pSelected = orNormal(psSelected);
    ImagePtr pMatched = orNormal(psMatched);
    ImagePtr pWrong = orNormal(psWrong);
    // The setting is read as the item is added, so HighlightCorrect must come earlier in the file
    // than the items it is to affect. A matched picture named in the file still wins.
    if (m_pStep->m_pPuzzle->getHighlightCorrect() && !(psMatched && *psMatched))
        pMatched = copyOf(pSelected);
    addItem(position, nZOrder, pNormal, pSelected, pMatched, pWrong);
}

// Returns the topmost item under the point, or -1. The comparison is strict and starts at 0, so an
// item at z 0 or below is never hit, and of two items with equal z the earlier one wins.
int PRPGroup::itemAt(int nX, int nY)
{
    KEL_FUNC();
    Point point((float)nX, (float)nY);
    int nBest = -1;
    int nBestZ = 0;
    for (int i = 0; i < m_lItems.getLength(); ++i) {
        SpritePtr pSprite = m_lItems.getAt(i)->m_pSprite;
        if (isNULL(pSprite) || !pSprite->pointInsideOpaque(point, 0))
            continue;
        if (pSprite->getZOrder() > nBestZ) {
            nBestZ = pSprite->getZOrder();
            nBest = i;
        }
    }
    return nBest;
}

void PRPGroup::addSprites(GameMode* pMode)
{
    KEL_FUNC();
    for (int i = 0; i < m_lItems.getLength(); ++i) {
        PRPItem* pItem = m_lItems.getAt(i);
        pMode->addSprite(pItem->m_pSprite);
        if (m_nKind == KIND_HIGHLIGHTS && notNULL(pItem->m_pHighlight)) {
            pMode->addSprite(pItem->m_pHighlight);
            pItem->m_pHighlight->setVisible(false);
        }
    }
}

// The place depends on how many items are selected already, so setItemState must run before the
// step changes its selection lists. With a group size of 2 the first click finds 0 and takes place
// 0, the judging click finds 1 and takes place 1. An item already selected stays put, which also
// keeps its saved position from being overwritten.
void PRPGroup::moveToSelectedPosition(PRPItem* pItem)
{
    if (!m_pStep->m_bUseSelectedPositions || pItem->m_nState == PRPItem::STATE_SELECTED)
        return;
    int nSlot = m_pStep->getSelectionCount();
    // The reader makes sure every step has enough places for a selection.
    if (nSlot >= m_pStep->m_lSelectedPositions.getLength())
        return;
    pItem->m_ptSavedPos = pItem->m_pSprite->getPosition();
    Point p = m_pStep->m_lSelectedPositions.getAt(nSlot);
    Point c = pItem->m_pSprite->getContentsBoundingRect().getCenter();
    // p is where the centre of the pixels should land. With x at 100 for the sprite, 110 for its
    // centre and 300 for p, the sprite goes to 290 and its centre to 300.
    pItem->m_pSprite->setPosition(pItem->m_ptSavedPos + p - c);
}

// The old state stays readable until the last line, because the moves to and from the selected
// places depend on it.
void PRPGroup::setItemState(int nState, int nIndex)
{
    KEL_FUNC();
    PRPItem* pItem = m_lItems.getAt(nIndex);
    // Plain items show selection by a pulsing scale and not by a picture. The scale is reset
    // before the fade is added, because resetItemScale deletes the sprite's controllers.
    if (m_nKind == KIND_PLAIN) {
        if (nState == PRPItem::STATE_SELECTED) {
            pItem->m_pSprite->addController(new SCSinusoidScale(0.9f, 1.25f, 1.0f, 0.0f));
        } else {
            resetItemScale(nIndex);
            if (nState == PRPItem::STATE_MATCHED)
                playRemoveEffect(pItem->m_pSprite, pItem, false);
        }
        pItem->m_nState = nState;
        return;
    }

    // Highlights items show their state on the sprite laid over them, alternatives items on their
    // own sprite.
    SpritePtr& pStateSprite = m_nKind == KIND_HIGHLIGHTS ? pItem->m_pHighlight : pItem->m_pSprite;
    switch (nState) {
    case PRPItem::STATE_SELECTED:
        moveToSelectedPosition(pItem);
        setSpriteImage(pStateSprite, pItem->m_pSelectedImage);
        break;
    case PRPItem::STATE_NORMAL:
        // Only a move sets the saved position, so an item that is still normal must not be sent
        // there.
        if (m_pStep->m_bUseSelectedPositions && pItem->m_nState != PRPItem::STATE_NORMAL)
            pItem->m_pSprite->setPosition(pItem->m_ptSavedPos);
        if (m_nKind == KIND_HIGHLIGHTS)
            pStateSprite->setVisible(false);
        else
            setSpriteImage(pStateSprite, pItem->m_pImage);
        break;
    case PRPItem::STATE_MATCHED:
        moveToSelectedPosition(pItem);
        // The picture comes before the effects: setSpriteImage can delete the sprite's controllers
        // and would take a fade just added with it.
        setSpriteImage(pStateSprite, pItem->m_pMatchedImage);
        // The highlight fades whatever the step's effect is, while the item follows that effect.
        // With removal on, two matched highlights items start 4 effects.
        if (m_nKind == KIND_HIGHLIGHTS)
            playRemoveEffect(pItem->m_pHighlight, pItem, false);
        playRemoveEffect(pItem->m_pSprite, pItem, true);
        break;
    case PRPItem::STATE_WRONG:
        moveToSelectedPosition(pItem);
        setSpriteImage(pStateSprite, pItem->m_pWrongImage);
        if (m_nKind == KIND_HIGHLIGHTS) {
            playRemoveEffect(pItem->m_pHighlight, pItem, false);
        } else {
            // The wrong picture stays for half a second, then CB_PAUSE_OVER brings the item back
            // to normal.
            SCQueue* pPause = new SCQueue();
            pPause->add(new SCDelay(s_fMismatchPause));
            pPause->add(new SCCallback(this, CB_PAUSE_OVER, pItem));
            pStateSprite->addController(pPause);
            m_pStep->m_pPuzzle->effectStarted(m_pStep);
        }
        break;
    default:
        break;
    }
    pItem->m_nState = nState;
}

// The new picture takes over the insertion point of the old one, so it is drawn about the same
// point. It is set on a clone, and the item's stored picture keeps its own.
void PRPGroup::setSpriteImage(SpritePtr& pSprite, ImagePtr& pImage)
{
    KEL_FUNC();
    if (isNULL(pSprite) || isNULL(pImage))
        return;
    Point anchor;
    if (notNULL(pSprite->getImage()))
        anchor = pSprite->getImage()->getInsPoint();
    ImagePtr pCopy = pImage->clone(false);
    pCopy->setInsPoint(anchor);
    pSprite->setImage(pCopy);
    // An alternatives item returns to normal from a callback in a queue on this very sprite;
    // deleting the controllers would remove that queue while it runs.
    if (m_nKind != KIND_ALTERNATIVES)
        pSprite->deleteAllControllers();
    // Undoes an earlier fade, so a highlight used before shows in full again.
    pSprite->setAlpha(1.0f);
    pSprite->setVisible(true);
}

// The scale is read before the pulse is deleted, so the item glides back without a jump: caught at
// 1.25, it shrinks to 1 in a quarter of a second.
void PRPGroup::resetItemScale(int nIndex)
{
    KEL_FUNC();
    SpritePtr pSprite = m_lItems.getAt(nIndex)->m_pSprite;
    float fScale = pSprite->getScaleX();
    pSprite->deleteAllControllers();
    pSprite->addController(new SCScale(fScale, 1.0f, s_fRescaleSeconds));
}

// With removal off nothing is queued and nothing is counted. Otherwise each start reported here is
// matched by one end, when the callback that closes the queue reaches onCallback.
void PRPGroup::playRemoveEffect(SpritePtr& pSprite, PRPItem* pItem, bool bUseStepEffect)
{
    KEL_FUNC();
    if (!m_bRemoveOnEnd || isNULL(pSprite))
        return;
    SCQueue* pQueue = new SCQueue();
    if (!bUseStepEffect || m_pStep->m_nRemoveEffect != PuzzleRemovePairs::EFFECT_FLYOUT) {
        pQueue->add(new SCLinearFade(1.0f, 0.0f, s_fFadeOutSeconds, true));
    } else {
        Point from = pSprite->getPosition();
        // The peak lies about a third of the height difference above the higher end, y growing
        // downwards. From y 500 to 300 it is 300 - 66 = 234.
        float fPeakY = fminf(from.y, s_flyTarget.y) - 0.33f * fabsf(s_flyTarget.y - from.y);
        pQueue->add(new SCVerticalParabola(from, s_flyTarget, fPeakY, s_fFlySeconds));
        // The fade has a controller of its own because it runs beside the flight; in the queue it
        // would wait for the landing.
        pSprite->addController(
            new SCDelayController(s_fFlyFadeDelay, new SCLinearFade(1.0f, 0.0f, s_fFlyFadeSeconds, true)));
        pSprite->setZOrder(PuzzleRemovePairs::FLYING_Z);
    }
    pQueue->add(new SCCallback(this, CB_REMOVED, pItem));
    pSprite->addController(pQueue);
    m_pStep->m_pPuzzle->effectStarted(m_pStep);
}

// An item in the wrong state goes back to normal, which starts no new effect; a matched one keeps
// its state for isDone.
void PRPGroup::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    PRPItem* pItem = static_cast<PRPItem*>(pData);
    if (nId != CB_REMOVED && nId != CB_PAUSE_OVER)
        return;
    if (pItem && pItem->m_nState == PRPItem::STATE_WRONG)
        setItemState(PRPItem::STATE_NORMAL, pItem->m_nIndex);
    // Both ends count for the wait of WaitMode.
    m_pStep->m_pPuzzle->onCallback(PuzzleRemovePairs::CB_EFFECT_ENDED, m_pStep);
}

bool PRPGroup::isDone()
{
    KEL_FUNC();
    // With a group size of 2 a lone item can never be matched, so its group does not hold up the
    // step.
    if (m_lItems.getLength() == 1)
        return true;
    for (int i = 0; i < m_lItems.getLength(); ++i) {
        PRPItem* pItem = m_lItems.getAt(i);
        if (pItem->m_nState != PRPItem::STATE_MATCHED)
            return false;
        if (m_bRemoveOnEnd && notNULL(pItem->m_pSprite) && pItem->m_pSprite->getAlpha() > s_fGoneAlpha)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// PRPStep

PRPStep::PRPStep(PuzzleRemovePairs* pPuzzle)
    : m_pPuzzle(pPuzzle),
      m_nGroupSize(2),
      m_bRemoveInOrder(false),
      m_bUseSelectedPositions(false),
      m_nRemoveEffect(PuzzleRemovePairs::EFFECT_FADEOUT),
      m_nHighlightZ(0),
      m_pSfxError(SoundSample::s_pEmpty),
      m_pSfxMatch(SoundSample::s_pEmpty),
      m_pSfxSelect(SoundSample::s_pEmpty)
{
}

PRPStep::~PRPStep()
{
    m_lGroups.deleteAll();
}

// The sprites enter the mode first, then the grid, if there is one, scatters them. m_lItems is the
// pool the grid draws from, so after a start it holds just the items that got no cell.
void PRPStep::start()
{
    KEL_FUNC();
    for (int i = 0; i < m_lBackgrounds.getLength(); ++i)
        m_pPuzzle->addSprite(m_lBackgrounds.getAt(i));
    for (int i = 0; i < m_lGroups.getLength(); ++i)
        m_lGroups.getAt(i)->addSprites(m_pPuzzle);
    m_lItems.removeAll();
    for (int i = 0; i < m_lGroups.getLength(); ++i)
        m_lItems.append(m_lGroups.getAt(i)->getItems());

    if (notNULL(m_pGrid)) {
        KEL::Random random;
        Point origin = m_pPuzzle->getOffset() + m_pGrid->origin;
        int nRows = m_pGrid->rows;
        int nColumns = m_pGrid->columns;
        // Each cell takes a different item; cells after the last item stay
        // empty.
        for (int r = 0; r < nRows && !m_lItems.isEmpty(); ++r) {
            for (int c = 0; c < nColumns && !m_lItems.isEmpty(); ++c) {
                // pick only chooses; the removal at the end of the loop body keeps the item out of
                // a second cell.
                PRPItem* pItem = KEL::Random::pick(m_lItems);
                SpritePtr pSprite = pItem->m_pSprite;
                pSprite->setAngle((float)random.getInt(-30, 30));
                pSprite->setPosition(origin + Point(c * m_pGrid->cellWidth, r * m_pGrid->cellHeight));
                // Doubling leaves the z just above each item free for its highlight. With 3 rows
                // and 4 columns, row 0 runs from ITEM_Z + 8 down to ITEM_Z + 2, and row 1 starts
                // at ITEM_Z + 12.
                pSprite->setZOrder(PuzzleRemovePairs::ITEM_Z + 2 * ((nRows - r) * r + (nColumns - c)));
                if (notNULL(pItem->m_pHighlight)) {
                    pItem->m_pHighlight->setPosition(pSprite->getPosition() + m_ptHighlightOffset);
                    pItem->m_pHighlight->setAngle(pSprite->getAngle());
                    pItem->m_pHighlight->setZOrder(pSprite->getZOrder() + 1);
                }
                m_lItems.removeValue(pItem);
            }
        }
    }
    // Filled in file order. With RemoveInOrder the tail has to go first, so the group written last
    // in the file is the first to be removed.
    m_lRemainingGroups.removeAll();
    m_lRemainingGroups.append(m_lGroups);
}

// The step itself lives on until the puzzle is destroyed, so late effect callbacks still find
// their group and item.
void PRPStep::removeSprites()
{
    KEL_FUNC();
    for (int i = 0; i < m_lGroups.getLength(); ++i) {
        KEL::List<PRPItem*> const& lItems = m_lGroups.getAt(i)->getItems();
        for (int j = 0; j < lItems.getLength(); ++j)
            m_pPuzzle->removeSprite(lItems.getAt(j)->m_pSprite);
    }
    m_pPuzzle->removeSprites(m_lBackgrounds);
}

// Only groups not yet matched are searched, so an item that is fading out takes no click. The walk
// starts at the tail with a strict comparison, so of two groups at equal z the later one wins.
bool PRPStep::onClick(int, int nX, int nY)
{
    KEL_FUNC();
    PRPGroup* pHitGroup = nullptr;
    int nHitIndex = -1;
    int nBestZ = 0;
    for (int i = m_lRemainingGroups.getLength() - 1; i >= 0; --i) {
        PRPGroup* pGroup = m_lRemainingGroups.getAt(i);
        int nIndex = pGroup->itemAt(nX, nY);
        if (nIndex < 0)
            continue;
        int nZ = pGroup->getItems().getAt(nIndex)->m_pSprite->getZOrder();
        if (nZ > nBestZ) {
            nBestZ = nZ;
            pHitGroup = pGroup;
            nHitIndex = nIndex;
        }
    }
    if (pHitGroup)
        clickItem(pHitGroup, nHitIndex);
    return true;
}

// A click on a selected item takes it back, one that leaves the selection short adds to it, and
// one that completes it has the whole selection judged. The two selection lists run in parallel
// and must be changed together.
void PRPStep::clickItem(PRPGroup* pGroup, int nIndex)
{
    KEL_FUNC();
    for (int i = 0; i < m_lSelectedItems.getLength(); ++i) {
        if (m_lSelectedGroups.getAt(i) == pGroup && m_lSelectedItems.getAt(i) == nIndex) {
            m_lSelectedGroups.remove(i);
            m_lSelectedItems.remove(i);
            pGroup->setItemState(PRPItem::STATE_NORMAL, nIndex);
            return;
        }
    }
    // With a group size of 2 the first click gives 0 + 1 < 2 and selects; the second gives 2 and
    // falls through to the judging. With a size of 1 each click is judged at once.
    if (m_lSelectedItems.getLength() + 1 < m_nGroupSize) {
        m_pSfxSelect->play();
        pGroup->setItemState(PRPItem::STATE_SELECTED, nIndex);
        m_lSelectedGroups.addTail(pGroup);
        m_lSelectedItems.addTail(nIndex);
        return;
    }

    // Comes before setItemState, because effects are only counted once the judging has begun.
    m_pPuzzle->beginJudging();
    // In order, only the last remaining group may go; another group fails even when the selection
    // belongs together.
    bool bMismatch = m_bRemoveInOrder && (m_lRemainingGroups.isEmpty() || m_lRemainingGroups.getTail() != pGroup);
    for (int i = 0; i < m_lSelectedGroups.getLength(); ++i)
        if (m_lSelectedGroups.getAt(i) != pGroup)
            bMismatch = true;
    int nState = bMismatch ? PRPItem::STATE_WRONG : PRPItem::STATE_MATCHED;
    (bMismatch ? m_pSfxError : m_pSfxMatch)->play();
    // The lists are emptied only after these calls, as the clicked item's place depends on the
    // number selected.
    pGroup->setItemState(nState, nIndex);
    for (int i = 0; i < m_lSelectedGroups.getLength(); ++i)
        m_lSelectedGroups.getAt(i)->setItemState(nState, m_lSelectedItems.getAt(i));
    m_lSelectedGroups.removeAll();
    m_lSelectedItems.removeAll();
    // The group stops taking clicks now, while isSolved still waits for its effects through
    // m_lGroups.
    if (!bMismatch)
        m_lRemainingGroups.removeValue(pGroup);
    m_pPuzzle->endJudging();
}

void PRPStep::clearSelection()
{
    KEL_FUNC();
    for (int i = 0; i < m_lSelectedItems.getLength(); ++i)
        m_lSelectedGroups.getAt(i)->setItemState(PRPItem::STATE_NORMAL, m_lSelectedItems.getAt(i));
    m_lSelectedGroups.removeAll();
    m_lSelectedItems.removeAll();
}

// Asks m_lGroups and not the remaining groups, which would end the step while the last items still
// fade. A step without groups counts as solved.
bool PRPStep::isSolved()
{
    KEL_FUNC();
    for (int i = 0; i < m_lGroups.getLength(); ++i)
        if (!m_lGroups.getAt(i)->isDone())
            return false;
    return true;
}

// ---------------------------------------------------------------------------
// RemovePairsContext

RemovePairsContext::RemovePairsContext()
    : m_pStep(nullptr), m_pGroup(nullptr), m_nMode(PRPGroup::KIND_PLAIN), m_bRemoveOnEnd(true)
{
}

RemovePairsContext::~RemovePairsContext()
{
}

// ---------------------------------------------------------------------------
// PuzzleRemovePairs

PuzzleRemovePairs::PuzzleRemovePairs(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles)
    : PuzzleMode(psName),
      m_sDefinitionFile(lDefinitionFiles.getAt(0)),
      m_nState(STATE_PLAYING),
      m_nCurrentStep(0),
      m_bHighlightCorrect(false),
      m_bWaitMode(false),
      m_nPendingEffects(0),
      m_bJudging(false)
{
}

PuzzleRemovePairs::~PuzzleRemovePairs()
{
    m_lSteps.deleteAll();
}

// The item mode lives in the reading context and not in the step. It holds for the groups that
// follow, across a Step line too, and does not change a group already made.
bool PuzzleRemovePairs::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                       KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    setTokenCursor(1);
    if ((pContext && notNULL(pContext->m_pCurrentTemplate)) || lTokens.isEmpty())
        return ScriptReader::processCommand(pContext, lTokens, pReader);
    RemovePairsContext* pRead = dynamic_cast<RemovePairsContext*>(pContext);
    // Without this puzzle's own context there is no step to write to, so the line is left to the
    // base class.
    if (!pRead)
        return PuzzleMode::processCommand(pContext, lTokens, pReader);
    PRPStep* pStep = pRead->m_pStep;
    KEL::String sKeyword = lTokens.getAt(0).toLower();
    if (sKeyword == "removeinorder") {
        pStep->m_bRemoveInOrder = true;
    } else if (sKeyword == "alternatives") {
        pRead->m_nMode = PRPGroup::KIND_ALTERNATIVES;
    } else if (sKeyword == "highlights") {
        pRead->m_nMode = PRPGroup::KIND_HIGHLIGHTS;
    } else if (sKeyword == "removeonend") {
        requireTokens(lTokens, 2);
        pRead->m_bRemoveOnEnd = getBool(lTokens);
    } else if (sKeyword == "groupsize") {
        requireTokens(lTokens, 2);
        pStep->m_nGroupSize = getIntIn(lTokens, 1, 1, MAX_GROUP_SIZE, "GroupSize");
    } else if (sKeyword == "step") {
        // onInit has already made the first step, so a file with one Step line has two. If no
        // group comes before that line, the first step is empty and is left at the first update.
        PRPStep* pNew = new PRPStep(this);
        m_lSteps.addTail(pNew);
        pRead->m_pStep = pNew;
    } else if (sKeyword == "stepbackgrounds") {
        requireTokens(lTokens, 2);
        for (int i = 1; i < lTokens.getLength(); ++i) {
            SpritePtr pSprite = new Sprite(ScriptReader::getImage(lTokens, i), m_ptOffset,
                                           BACKGROUND_Z + pStep->m_lBackgrounds.getLength());
            pStep->m_lBackgrounds.addTail(pSprite);
        }
    } else if (sKeyword == "globalhighlights") {
        requireTokens(lTokens, 4);
        pRead->m_nMode = PRPGroup::KIND_HIGHLIGHTS;
        pStep->m_pHighlightSelected = copyOf(ScriptReader::getImage(lTokens));
        pStep->m_pHighlightMatched = copyOf(ScriptReader::getImage(lTokens));
        pStep->m_pHighlightWrong = copyOf(ScriptReader::getImage(lTokens));
    } else if (sKeyword == "globalhighlightsposition") {
        requireTokens(lTokens, 3);
        pStep->m_ptHighlightOffset = getPoint(lTokens);
        if (lTokens.getLength() > 3)
            pStep->m_nHighlightZ = getIntIn(lTokens, 3, -KEL::DATA_NUMBER_LIMIT, KEL::DATA_NUMBER_LIMIT, "z");
    } else if (sKeyword == "globalselectedposition") {
        requireTokens(lTokens, 3);
        pStep->m_bUseSelectedPositions = true;
        // An odd count of numbers fails on the missing one.
        while (getTokenCursor() < lTokens.getLength())
            pStep->m_lSelectedPositions.addTail(m_ptOffset + getPoint(lTokens));
    } else if (sKeyword == "item") {
        requireTokens(lTokens, 2);
        if (!pRead->m_pGroup)
            KEL_THROW(FatalErrorException,
                      KEL::String("PuzzleRemovePairs : 'Item' before the first 'Group' or 'Pair' line") +
                          describeLocation(pReader));
        // The item's group is already in the list, so the first group lies at ITEM_Z + 2 and the
        // second at ITEM_Z + 4, with the odd values left for highlights.
        int nZ = ITEM_Z + 2 * pStep->m_lGroups.getLength();
        // With all three shared highlights read, an Item line needs only its picture; otherwise it
        // must give all four names.
        if (pRead->m_nMode == PRPGroup::KIND_HIGHLIGHTS && notNULL(pStep->m_pHighlightSelected) &&
            notNULL(pStep->m_pHighlightMatched) && notNULL(pStep->m_pHighlightWrong)) {
            pRead->m_pGroup->addItem(m_ptOffset, nZ, copyOf(ScriptReader::getImage(lTokens)),
                                     copyOf(pStep->m_pHighlightSelected), copyOf(pStep->m_pHighlightMatched),
                                     copyOf(pStep->m_pHighlightWrong));
        } else {
            requireTokens(lTokens, 5);
            pRead->m_pGroup->addItem(m_ptOffset, nZ, lTokens.getAt(1), lTokens.getAt(2), lTokens.getAt(3),
                                     lTokens.getAt(4));
        }
    } else if (sKeyword == "group") {
        PRPGroup* pGroup = new PRPGroup(pStep, pRead->m_nMode);
        pGroup->setRemoveOnEnd(pRead->m_bRemoveOnEnd);
        pStep->m_lGroups.addTail(pGroup);
        pRead->m_pGroup = pGroup;
    } else if (sKeyword == "highlightcorrect") {
        m_bHighlightCorrect = lTokens.getLength() > 1 ? getBool(lTokens) : true;
    } else if (sKeyword == "pair") {
        PRPGroup* pGroup = new PRPGroup(pStep, pRead->m_nMode);
        // Taken before the group is added, so the first pair of a step lies at ITEM_Z and the
        // second at ITEM_Z + 1.
        int nZ = ITEM_Z + pStep->m_lGroups.getLength();
        // Owned by the step before its pictures are looked up.
        pStep->m_lGroups.addTail(pGroup);
        pRead->m_pGroup = pGroup;
        int nNames = lTokens.getLength() - 1;
        if (pRead->m_nMode == PRPGroup::KIND_ALTERNATIVES) {
            // Names come in twos, normal then selected: four names make two items. With five, 5 /
            // 2 is 2 and the last name is not used.
            for (int j = 0; j < nNames / 2; ++j)
                pGroup->addItem(m_ptOffset, nZ, lTokens.getAt(2 * j + 1), lTokens.getAt(2 * j + 2), "", "");
        } else {
            for (int j = 1; j <= nNames; ++j)
                pGroup->addItem(m_ptOffset, nZ, lTokens.getAt(j), "", "", "");
        }
    } else if (sKeyword == "grid") {
        requireTokens(lTokens, 7);
        GridPtr pGrid = getGrid(lTokens);
        // Multiplied as long long, so that 65536 by 65536 cannot wrap to 0 in 32 bits and slip
        // under the limit. A count of zero passes and places nothing.
        if (pGrid->columns < 0 || pGrid->rows < 0 || (long long)pGrid->columns * pGrid->rows > MAX_GRID_CELLS)
            KEL_THROW(FatalErrorException,
                      KEL::String::format("PuzzleRemovePairs : a grid of %d x %d cells", (int)pGrid->columns,
                                          (int)pGrid->rows) +
                          describeLocation(pReader));
        pStep->m_pGrid = pGrid;
    } else if (sKeyword == "removeitemeffect") {
        requireTokens(lTokens, 2);
        KEL::String sEffect = lTokens.getAt(1).toLower();
        if (sEffect == "fadeout")
            pStep->m_nRemoveEffect = EFFECT_FADEOUT;
        else if (sEffect == "flyout")
            pStep->m_nRemoveEffect = EFFECT_FLYOUT;
        else
            KEL_THROW(FatalErrorException, KEL::String("Unkown effect") + describeLocation(pReader));
    } else if (sKeyword == "sfxselect") {
        requireTokens(lTokens, 2);
        pStep->m_pSfxSelect = new SoundSample(lTokens.getAt(1).toLower());
    } else if (sKeyword == "sfxmatch") {
        requireTokens(lTokens, 2);
        pStep->m_pSfxMatch = new SoundSample(lTokens.getAt(1).toLower());
    } else if (sKeyword == "sfxerror") {
        requireTokens(lTokens, 2);
        pStep->m_pSfxError = new SoundSample(lTokens.getAt(1).toLower());
    } else if (sKeyword == "waitmode") {
        m_bWaitMode = true;
    } else {
        return PuzzleMode::processCommand(pContext, lTokens, pReader);
    }
    return true;
}

// The first step is made before reading, because the keywords write to the context's step without
// a null test. Only that step is started here; nextStep starts the later ones.
void PuzzleRemovePairs::onInit()
{
    KEL_FUNC();
    PuzzleMode::onInit();
    RemovePairsContext context;
    PRPStep* pFirst = new PRPStep(this);
    m_lSteps.addTail(pFirst);
    context.m_pStep = pFirst;
    readFile(m_sDefinitionFile, &context);
    // A selection of alternatives or highlights items takes one selected
    // place per item.
    for (int i = 0; i < m_lSteps.getLength(); ++i) {
        PRPStep* pStep = m_lSteps.getAt(i);
        if (!pStep->m_bUseSelectedPositions || pStep->m_lSelectedPositions.getLength() >= pStep->m_nGroupSize)
            continue;
        // With GroupSize 3 and two places the third item would have nowhere to go. Steps of plain
        // groups alone are let through, since plain items are not moved.
        bool bMoves = false;
        for (int g = 0; g < pStep->m_lGroups.getLength(); ++g)
            if (pStep->m_lGroups.getAt(g)->getKind() != PRPGroup::KIND_PLAIN)
                bMoves = true;
        if (bMoves)
            KEL_THROW(FatalErrorException,
                      KEL::String::format("PuzzleRemovePairs : step %d has %d selected positions for groups of %d "
                                          "in '%s'",
                                          i + 1, pStep->m_lSelectedPositions.getLength(), (int)pStep->m_nGroupSize,
                                          (char const*)m_sDefinitionFile));
    }
    m_nCurrentStep = 0;
    m_lSteps.getAt(0)->start();
    m_nState = STATE_PLAYING;
}

// The step gets only what the base class leaves. During a wait or after the end the click is
// dropped, and true is returned all the same.
bool PuzzleRemovePairs::onMouseButtonUp(int nButton, int nX, int nY)
{
    KEL_FUNC();
    bool bConsumed = PuzzleMode::onMouseButtonUp(nButton, nX, nY);
    if (!bConsumed && nButton == 1 && m_nState == STATE_PLAYING)
        getCurrentStep()->onClick(1, nX, nY);
    return true;
}

void PuzzleRemovePairs::onUpdate(float fSeconds)
{
    KEL_FUNC();
    // isSolved stands first because it also moves on to the next step, which must happen during a
    // wait too. On the last step the state test delays the report until a wait is over and keeps
    // it to a single time.
    if (isSolved() && m_nState == STATE_PLAYING) {
        m_nState = STATE_SOLVED;
        onCallback(CB_SOLVED, nullptr);
    }
    PuzzleMode::onUpdate(fSeconds);
}

// Groups pass their step as the data, which tells ends of the current step from late ones.
void PuzzleRemovePairs::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    if (nId != CB_EFFECT_ENDED) {
        PuzzleMode::onCallback(nId, pData);
        return;
    }
    if (m_nState == STATE_SOLVED)
        return;
    // Effects of a step already left no longer hold the wait.
    if (pData && pData != getCurrentStep())
        return;
    if (m_nPendingEffects > 0)
        --m_nPendingEffects;
    if (m_nPendingEffects == 0 && m_nState == STATE_WAITING)
        m_nState = STATE_PLAYING;
}

// The list is new and the caller's to delete; the groups in it still belong to the step.
KEL::List<PRPGroup*>* PuzzleRemovePairs::getRemainingGroups()
{
    KEL::List<PRPGroup*>* pList = new KEL::List<PRPGroup*>();
    pList->append(getCurrentStep()->m_lRemainingGroups);
    return pList;
}

void PuzzleRemovePairs::setState(int nState)
{
    m_nState = nState;
}

int PuzzleRemovePairs::getState()
{
    return m_nState;
}

int PuzzleRemovePairs::getStepNumber()
{
    return m_nCurrentStep + 1;
}

PRPStep* PuzzleRemovePairs::getCurrentStep()
{
    return m_lSteps.getAt(m_nCurrentStep);
}

// Not a plain query: when the current step is done and another follows, the call starts that one
// and returns false. True comes only once the last step is done.
bool PuzzleRemovePairs::isSolved()
{
    KEL_FUNC();
    if (!getCurrentStep()->isSolved())
        return false;
    if (m_nCurrentStep + 1 >= m_lSteps.getLength())
        return true;
    nextStep();
    return false;
}

// Needs a step after the current one, which isSolved has checked. The old sprites go before the
// index moves, since getCurrentStep then gives the new step.
void PuzzleRemovePairs::nextStep()
{
    KEL_FUNC();
    getCurrentStep()->removeSprites();
    ++m_nCurrentStep;
    // The effects of the step left behind hold no wait.
    m_nPendingEffects = 0;
    // A wait begun in the old step would otherwise stay, because onCallback drops the ends that
    // could close it.
    if (m_nState == STATE_WAITING)
        m_nState = STATE_PLAYING;
    getCurrentStep()->start();
}

// Only effects begun between beginJudging and endJudging count, so without WaitMode none do.
void PuzzleRemovePairs::effectStarted(PRPStep* pStep)
{
    if (m_bJudging && pStep == getCurrentStep())
        ++m_nPendingEffects;
}

void PuzzleRemovePairs::beginJudging()
{
    if (!m_bWaitMode)
        return;
    m_nState = STATE_WAITING;
    m_nPendingEffects = 0;
    m_bJudging = true;
}

void PuzzleRemovePairs::endJudging()
{
    if (!m_bJudging)
        return;
    m_bJudging = false;
    // A judging may start no effect, as with a mismatch of plain items. No callback would then
    // come to end the wait, so it ends here.
    if (m_nPendingEffects == 0 && m_nState == STATE_WAITING)
        m_nState = STATE_PLAYING;
}
