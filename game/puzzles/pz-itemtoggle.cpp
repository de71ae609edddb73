/*
 * Runs a puzzle of pictures in a grid, where a click switches a picture between on and off until
 * the items that are on are exactly those the solution lists. The definition is read line by line
 * through processCommand, checked as a whole, and only then are the items dealt at random over the
 * cells. A mouse release finds the item under it, toggles it and tests for the win. A win sets
 * m_nState to 1, which stops further toggles, and blinks the solution's items before CB_SOLVED is
 * sent. Solution indexes count the items in definition order from 0, so the order of m_lItems must
 * not change.
 */
#include "game/puzzles/pz-itemtoggle.h"

#include "engine/anim/sccomposite.h"
#include "engine/anim/scimage.h"
#include "engine/anim/sctiming.h"
#include "engine/app/gameapp.h"
#include "ho/modes/puzzlecustomizer.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/random.h"

// Time between two picture changes, so a full blink, hidden and shown again, takes 0.6.
float const PuzzleItemToggle::BLINK_TIME = 0.3f;

namespace {

// A picture with its insertion point in its middle.
ImagePtr centred(KEL::String const& sName)
{
    ImagePtr pImage = GameApp::getInstance()->getImage(sName);
    pImage->setInsPoint(36);
    return pImage;
}

} // namespace

// Switches the flag and all three sprites together, so the picture and both marks always agree
// with m_bEnabled. The three sprites must exist before the first call.
void PuzzleToggable::setEnabled(bool bOn)
{
    m_bEnabled = bOn;
    m_pSprite->setImage(bOn ? m_pImageOn : m_pImageOff);
    m_pCorrectSprite->setImage(bOn ? m_pCorrectOn : m_pCorrectOff);
    m_pIncorrectSprite->setImage(bOn ? m_pIncorrectOn : m_pIncorrectOff);
}

// The grid numbers start at 0, which checkDefinition later reads as a missing line. Both sounds
// start as the empty sample, so they can be played without a null test when the definition names
// none. Only the first definition file is used, and the list must hold at least one.
PuzzleItemToggle::PuzzleItemToggle(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles)
    : PuzzleMode(psName), m_nState(0), m_ptCorrectOffset(0.0f, 0.0f), m_ptIncorrectOffset(0.0f, 0.0f),
      m_ptGridOffset(0.0f, 0.0f), m_nGridRows(0), m_nGridColumns(0), m_nGridWidth(0), m_nGridHeight(0),
      m_ptCellOffset(0.0f, 0.0f), m_pSfxToggle(SoundSample::s_pEmpty), m_pSfxCorrect(SoundSample::s_pEmpty)
{
    KEL_FUNC();
    m_sDefinitionFile = lDefinitionFiles.getAt(0);
}

// The list owns its items; the pool in onInit and the hit pointer in onMouseButtonUp only borrow
// them.
PuzzleItemToggle::~PuzzleItemToggle()
{
    for (int i = 0; i < m_lItems.getLength(); ++i)
        delete m_lItems.getAt(i);
}

bool PuzzleItemToggle::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                      KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    setTokenCursor(1);
    // Lines met while a template is open bypass this puzzle's keywords and those of PuzzleMode.
    // Sending an empty line the same way keeps the keyword lookup below from indexing an empty
    // list.
    if ((pContext && notNULL(pContext->m_pCurrentTemplate)) || lTokens.isEmpty())
        return ScriptReader::processCommand(pContext, lTokens, pReader);
    KEL::String sKeyword = lTokens.getAt(0).toLower();
    // A number of the grid within its bounds.
    auto gridValue = [&](char const* psWhat, int nMost) {
        requireTokens(lTokens, 2);
        int nValue = KEL::String::toInt(lTokens.getAt(1));
        if (nValue < 1 || nValue > nMost)
            KEL_THROW(FatalErrorException, KEL::String::format("PuzzleItemToggle : %s must be 1 to %d, not %d%s",
                                                               psWhat, nMost, nValue,
                                                               (char const*)describeLocation(pReader)));
        return nValue;
    };
    // The two numbers of a point line.
    auto point = [&]() {
        requireTokens(lTokens, 2);
        // The count includes the keyword, so a line with a single number has 2 tokens and passes
        // the test above; it is stopped here before getPoint needs the second number.
        if (lTokens.getLength() < 3)
            KEL_THROW(FatalErrorException, KEL::String::format("List index out of range : 2 (have 2)%s",
                                                               (char const*)describeLocation(pReader)));
        return getPoint(lTokens, 1);
    };

    if (sKeyword == "item") {
        requireTokens(lTokens, 3);
        if (m_lItems.getLength() >= MAX_ITEMS)
            KEL_THROW(FatalErrorException, KEL::String::format("PuzzleItemToggle : more than %d items%s",
                                                               (int)MAX_ITEMS, (char const*)describeLocation(pReader)));
        PuzzleToggable* pItem = new PuzzleToggable;
        // Listed at once, so the destructor frees the item even if a later step of this line
        // throws.
        m_lItems.addTail(pItem);
        pItem->m_pImageOn = centred(lTokens.getAt(1));
        pItem->m_pImageOff = centred(lTokens.getAt(2));
        // The item copies the mark pictures known at this moment, so a Correct or Incorrect line
        // has to stand before the Item lines it serves. The two keywords differ in order: the
        // first Correct picture shows while the item is on, the first Incorrect picture while it
        // is off.
        pItem->m_pCorrectOn = m_pCorrectImage1;
        pItem->m_pCorrectOff = m_pCorrectImage2;
        pItem->m_pIncorrectOff = m_pIncorrectImage1;
        pItem->m_pIncorrectOn = m_pIncorrectImage2;
        Point origin(0.0f, 0.0f);
        pItem->m_pSprite = new Sprite(pItem->m_pImageOn, origin, (int)ITEM_Z);
        pItem->m_pCorrectSprite = new Sprite(pItem->m_pCorrectOn, origin, (int)INDICATOR_Z);
        pItem->m_pIncorrectSprite = new Sprite(pItem->m_pIncorrectOn, origin, (int)INDICATOR_Z);
        // Every item starts switched on, whatever the solution says.
        pItem->setEnabled(true);
    } else if (sKeyword == "correct" || sKeyword == "incorrect") {
        requireTokens(lTokens, 5);
        ImagePtr pFirst = centred(lTokens.getAt(1).toLower());
        ImagePtr pSecond = centred(lTokens.getAt(2).toLower());
        Point offset((float)KEL::String::toInt(lTokens.getAt(3)), (float)KEL::String::toInt(lTokens.getAt(4)));
        if (sKeyword == "correct") {
            m_pCorrectImage1 = pFirst;
            m_pCorrectImage2 = pSecond;
            m_ptCorrectOffset = offset;
        } else {
            m_pIncorrectImage1 = pFirst;
            m_pIncorrectImage2 = pSecond;
            m_ptIncorrectOffset = offset;
        }
    } else if (sKeyword == "solution") {
        requireTokens(lTokens, 2);
        // A second Solution line replaces the first instead of adding to it. The indexes are not
        // tested here because items may still follow; checkDefinition does that once the count is
        // final.
        m_solution.m_lIndexes.removeAll();
        for (int i = 1; i < lTokens.getLength(); ++i)
            m_solution.m_lIndexes.addTail(KEL::String::toInt(lTokens.getAt(i)));
    } else if (sKeyword == "gridwidth") {
        m_nGridWidth = gridValue("GridWidth", MAX_CELL);
    } else if (sKeyword == "gridheight") {
        m_nGridHeight = gridValue("GridHeight", MAX_CELL);
    } else if (sKeyword == "gridcolumns") {
        m_nGridColumns = gridValue("GridColumns", MAX_GRID);
    } else if (sKeyword == "gridrows") {
        m_nGridRows = gridValue("GridRows", MAX_GRID);
    } else if (sKeyword == "gridoffset") {
        m_ptGridOffset = point();
    } else if (sKeyword == "celloffset") {
        m_ptCellOffset = point();
    } else if (sKeyword == "sfxtoggle") {
        requireTokens(lTokens, 2);
        m_pSfxToggle = new SoundSample(lTokens.getAt(1).toLower());
    } else if (sKeyword == "sfxcorrect") {
        requireTokens(lTokens, 2);
        m_pSfxCorrect = new SoundSample(lTokens.getAt(1).toLower());
    } else {
        return PuzzleMode::processCommand(pContext, lTokens, pReader);
    }
    return true;
}

// Must run after the whole file is read and before any item is placed, since the keywords may come
// in different orders and the later code indexes without tests of its own.
void PuzzleItemToggle::checkDefinition()
{
    KEL_FUNC();
    KEL::String sWhere = KEL::String(" in '") + m_sDefinitionFile + "'";
    struct Required {
        int nValue;
        char const* psKeyword;
    };
    // A GridRows, GridColumns, GridWidth or GridHeight line with a value below 1 is refused while
    // reading, so a 0 here can only mean that the line never came.
    Required const aRequired[] = {{m_nGridRows, "GridRows"},
                                  {m_nGridColumns, "GridColumns"},
                                  {m_nGridWidth, "GridWidth"},
                                  {m_nGridHeight, "GridHeight"}};
    for (Required const& r : aRequired)
        if (r.nValue < 1)
            KEL_THROW(FatalErrorException,
                      KEL::String::format("PuzzleItemToggle : no %s line%s", r.psKeyword, (char const*)sWhere));
    int nCells = m_nGridRows * m_nGridColumns;
    // Each cell takes one item out of the pool, so fewer items than cells would empty it midway: 3
    // rows of 4 need at least 12 items. Extra items are accepted.
    if (m_lItems.getLength() < nCells)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("PuzzleItemToggle : %d items for %d cells (%d rows of %d)%s",
                                      m_lItems.getLength(), nCells, (int)m_nGridRows, (int)m_nGridColumns,
                                      (char const*)sWhere));
    // With 12 items the valid indexes are 0 to 11. startBlinking fetches items by these numbers
    // directly.
    for (int i = 0; i < m_solution.m_lIndexes.getLength(); ++i) {
        int nIndex = m_solution.m_lIndexes.getAt(i);
        if (nIndex < 0 || nIndex >= m_lItems.getLength())
            KEL_THROW(FatalErrorException,
                      KEL::String::format("PuzzleItemToggle : the solution's item %d is not one of the items 0 to %d%s",
                                          nIndex, m_lItems.getLength() - 1, (char const*)sWhere));
    }
}

void PuzzleItemToggle::onInit()
{
    KEL_FUNC();
    readFile(m_sDefinitionFile, nullptr);
    checkDefinition();
    // Dealing from a copy leaves m_lItems in definition order, which the solution's indexes rely
    // on.
    KEL::List<PuzzleToggable*> lPool = m_lItems;
    for (int nRow = 0; nRow < m_nGridRows; ++nRow) {
        for (int nColumn = 0; nColumn < m_nGridColumns; ++nColumn) {
            PuzzleToggable* pItem = KEL::Random::pick(lPool);
            // Taking the item out of the pool keeps it from landing in two cells.
            lPool.remove(lPool.indexOf(pItem));
            // With cells 80 wide and 60 high, row 1, column 2 gives (160, 60), to which the puzzle
            // and grid offsets are added.
            Point cell((float)(m_nGridWidth * nColumn), (float)(m_nGridHeight * nRow));
            Point at = cell + m_ptOffset + m_ptGridOffset;
            pItem->m_pSprite->setPosition(at);
            pItem->m_pCorrectSprite->setPosition(at + m_ptCorrectOffset);
            pItem->m_pIncorrectSprite->setPosition(at + m_ptIncorrectOffset);
            addSprite(pItem->m_pSprite);
            addSprite(pItem->m_pCorrectSprite);
            addSprite(pItem->m_pIncorrectSprite);
        }
    }
    PuzzleMode::onInit();
}

// Compares both ways: a wanted item that is off fails, and so does an unwanted one that is on.
// With four items and the solution 1 3, the states must be off, on, off, on. An index listed twice
// changes nothing.
bool PuzzleItemToggle::isSolved()
{
    for (int i = 0; i < m_lItems.getLength(); ++i) {
        bool bWanted = m_solution.m_lIndexes.containsValue(i);
        if (m_lItems.getAt(i)->m_bEnabled != bWanted)
            return false;
    }
    return true;
}

// The sprite's position is the middle of its picture, so the cell offset moves from there to the
// top left corner. With a sprite at (200, 150), a cell offset of (-40, -30) and 80 by 60 cells,
// the area runs from (160, 120) to (240, 180).
Rect PuzzleItemToggle::getClickRect(int nIndex) const
{
    Point at = m_lItems.getAt(nIndex)->m_pSprite->getPosition();
    int nLeft = (int)(at.x + m_ptCellOffset.x);
    int nTop = (int)(at.y + m_ptCellOffset.y);
    return Rect(nLeft, nTop, nLeft + m_nGridWidth, nTop + m_nGridHeight, false);
}

bool PuzzleItemToggle::onMouseButtonUp(int nButton, int nX, int nY)
{
    KEL_FUNC();
    // The framework gets the release first, and one it handles never toggles an item.
    if (PuzzleMode::onMouseButtonUp(nButton, nX, nY))
        return true;
    if (isEnding() || m_nState == 1)
        return true;
    PuzzleToggable* pHit = nullptr;
    // The search stops at the first hit, so where click areas overlap, the item defined earlier
    // wins.
    for (int i = 0; i < m_lItems.getLength() && !pHit; ++i) {
        // Items left out of the grid are not in the mode and cannot be hit.
        if (!hasSprite(m_lItems.getAt(i)->m_pSprite))
            continue;
        if (getClickRect(i).pointInside(nX, nY))
            pHit = m_lItems.getAt(i);
    }
    if (!pHit)
        return true;
    m_pSfxToggle->play();
    pHit->setEnabled(!pHit->m_bEnabled);
    // The win is tested only after a toggle, so a starting position that already matches the
    // solution does not end the puzzle by itself.
    if (!isSolved())
        return true;
    // Set before the blinking starts, so a click during it cannot change the solved picture.
    m_nState = 1;
    m_pSfxCorrect->play();
    // Without a Solution line the win is every item off. Nothing would blink then, and as
    // startBlinking hangs the callback on the first solution item, it has to be sent from here.
    if (m_solution.m_lIndexes.isEmpty()) {
        onCallback(CB_SOLVED, nullptr);
        return true;
    }
    if (m_pCustomizer)
        m_pCustomizer->setSkipEnabled(false);
    startBlinking();
    return true;
}

void PuzzleItemToggle::startBlinking()
{
    KEL_FUNC();
    ICallbackTarget* pSelf = static_cast<GameMode*>(this);
    for (int k = 0; k < m_solution.m_lIndexes.getLength(); ++k) {
        SpritePtr pSprite = m_lItems.getAt(m_solution.m_lIndexes.getAt(k))->m_pSprite;
        // Taken before any change is queued; a win leaves the solution's items on, so this is the
        // picture to restore.
        ImagePtr pShown = pSprite->getImage();
        // Each change waits its own time from the win, so the picture
        // changes on the frame its time falls in (a queue would lose a
        // frame at every change).
        SCSet* pBlinks = new SCSet();
        for (int n = 0; n < 2 * BLINKS; ++n) {
            float fAt = BLINK_TIME * (float)n;
            // Even steps hide the picture and odd ones bring it back: hidden at 0, shown at 0.3,
            // hidden at 0.6, shown at 0.9. The count of steps is even, so the last one leaves the
            // picture visible.
            SpriteController* pChange = n % 2 == 0 ? new SCReplaceImage("empty") : new SCReplaceImage(pShown);
            pBlinks->add(new SCDelayController(fAt, pChange));
        }
        // Only the first item carries the callback, so it is sent once however many items blink.
        // Its delay is one step past the last change, which lets the restored picture stand for
        // 0.3 first.
        if (k == 0)
            pBlinks->add(new SCDelayController(BLINK_TIME * (float)(2 * BLINKS),
                                               new SCCallback(pSelf, CB_SOLVED, nullptr)));
        pSprite->addController(pBlinks);
    }
}

void PuzzleItemToggle::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    // Ids 0 to 4 end here without effect; other ids go on to PuzzleMode.
    if (nId >= 0 && nId <= 4)
        return;
    PuzzleMode::onCallback(nId, pData);
}
