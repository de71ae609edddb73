/*
 * Runs a spot-the-different-cell puzzle from a definition file, driven by callbacks the puzzle
 * sends itself. onInit reads the file, fills the pool and sends CB_NEXT_STEP; nextStep picks an
 * item and builds the cells, and CB_READY opens input once they have faded in. A press locks input
 * again and leads, at once or after the highlight, to CB_JUDGE, which reveals the odd cell and
 * queues the next CB_NEXT_STEP. The item and container sprite lists run in parallel, so one index
 * names a cell in both. m_nStep and m_lPool carry the progress of the run and are reset together.
 */
#include "ho/puzzles/pz-oddoneout.h"

#include "engine/anim/sccolor.h"
#include "engine/anim/sccomposite.h"
#include "engine/anim/scimage.h"
#include "engine/anim/sctiming.h"
#include "engine/app/gameapp.h"
#include "engine/app/methodshortcuts.h"
#include "ho/modes/puzzlecustomizer.h"
#include "ho/modes/suspendablemodemanager.h"
#include "kel/callstack.h"
#include "kel/datanumber.h"
#include "kel/error.h"

#include <math.h>

namespace {

// Only the side effect of the initializer matters: it ties the name to the create function during
// static initialization, and nothing reads the flag afterwards.
[[maybe_unused]] bool const s_bRegistered =
    SuspendableModeManager::registerFactory("OddOneOut", &PuzzleOddOneOut::create);

// A copy of the picture whose insertion point is its centre.
ImagePtr centred(ImagePtr const& pImage)
{
    // The insertion point is set on a clone, so other users of the same named picture keep their
    // own alignment.
    ImagePtr pCopy = pImage->clone(false);
    pCopy->setInsPoint(ALIGN_HCENTER | ALIGN_VCENTER);
    return pCopy;
}

ImagePtr centredPicture(char const* psName)
{
    return centred(GameApp::getInstance()->getImage(psName));
}

// The times depend on each other. Old cells leave in 0.5 s, the same as the delay before new ones
// appear, so the two sets follow one another. The six flips of 0.3 s fill the 1.8 s reveal, and a
// highlight shown at the reveal starts to fade just as the next step is built.
float const s_fAppearDelay = 0.5f;
float const s_fAppearSeconds = 1.0f;
float const s_fLeaveSeconds = 0.5f;
float const s_fHighlightShows = 1.8f;
float const s_fHighlightFades = 0.5f;
float const s_fFlipSeconds = 0.3f;
float const s_fRevealSeconds = 1.8f;
float const s_fWipeSeconds = 2.5f;

// The lines a definition must give.
enum {
    // One bit per keyword, so that m_nGiven can collect them with a bitwise or. A value test could
    // not replace the bits, since 0 is an accepted GridWidth or GridHeight.
    GIVEN_ROWS = 1,
    GIVEN_COLUMNS = 2,
    GIVEN_WIDTH = 4,
    GIVEN_HEIGHT = 8,
    GIVEN_NORMAL = 16,
    GIVEN_CORRECT = 32,
    GIVEN_INCORRECT = 64
};

// Pairs a bit with the keyword named in the error. A new required line needs a bit, a row in the
// table and the matching update of m_nGiven in processCommand.
struct Required {
    int nBit;
    char const* psKeyword;
};
Required const s_aRequired[] = {
    {GIVEN_COLUMNS, "GridColumns"},      {GIVEN_ROWS, "GridRows"},          {GIVEN_WIDTH, "GridWidth"},
    {GIVEN_HEIGHT, "GridHeight"},        {GIVEN_NORMAL, "ContainerNormal"}, {GIVEN_CORRECT, "ContainerCorrect"},
    {GIVEN_INCORRECT, "ContainerIncorrect"},
};

} // namespace

// The null item is what lets processCommand detect a Variant line that comes before any Item line.
PuzzleOddOneOutContext::PuzzleOddOneOutContext() : m_pCurrentItem(nullptr)
{
}

PuzzleOddOneOutContext::~PuzzleOddOneOutContext()
{
}

// Only the first definition file is used, so the list must hold at least one. Input starts locked
// and opens with the first CB_READY. The sounds start as the shared empty sample, which lets the
// play code call play() without checking whether a Sfx line was given.
PuzzleOddOneOut::PuzzleOddOneOut(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles)
    : PuzzleMode(psName),
      m_sDefinitionFile(lDefinitionFiles.getAt(0)),
      m_bNormalItemIsOdd(false),
      m_bInputLocked(1),
      m_nCurrentItem(0),
      m_nOddCell(0),
      m_nHighlightSelectedTime(0),
      m_nStep(0),
      m_nGridRows(0),
      m_nGridColumns(0),
      m_nGridWidth(0),
      m_nGridHeight(0),
      m_pSfxSelect(SoundSample::s_pEmpty),
      m_pSfxCorrect(SoundSample::s_pEmpty),
      m_pSfxWrong(SoundSample::s_pEmpty),
      m_pSfxWipe(SoundSample::s_pEmpty),
      m_bWipeEffect(false),
      m_bClickOnContainer(false),
      m_bGlobalCorrectHighlight(false),
      m_pCurrentItemOfStep(nullptr),
      m_nGiven(0)
{
}

PuzzleOddOneOut::~PuzzleOddOneOut()
{
    // The items are deleted here only; m_lPool, m_pCurrentItemOfStep and the read context merely
    // point at them.
    m_lItems.deleteAll();
}

SuspendableMode* PuzzleOddOneOut::create(KEL::List<KEL::String> const& lDefinitionFiles)
{
    return new PuzzleOddOneOut("OddOneOut", lDefinitionFiles);
}

int PuzzleOddOneOut::readNumber(KEL::List<KEL::String>& lTokens, int nIndex, int nLow, int nHigh,
                                KEL::TokenFileReader* pReader)
{
    int nValue = KEL::String::toInt(lTokens.getAt(nIndex));
    if (nValue < nLow || nValue > nHigh)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("PuzzleOddOneOut : '%s' needs numbers from %d to %d",
                                      (char const*)lTokens.getAt(0), nLow, nHigh) +
                      describeLocation(pReader));
    return nValue;
}

bool PuzzleOddOneOut::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                     KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    setTokenCursor(1);
    // While a template is being read, its lines go straight to ScriptReader, so a template line
    // that happens to share one of the keywords below does not change the puzzle. The empty check
    // also protects the getAt(0) that follows.
    if ((pContext && notNULL(pContext->m_pCurrentTemplate)) || lTokens.isEmpty())
        return ScriptReader::processCommand(pContext, lTokens, pReader);
    // The cast gives null when a script is read with another kind of context; such lines then go
    // to PuzzleMode even if the keyword is in the table.
    PuzzleOddOneOutContext* pRead = dynamic_cast<PuzzleOddOneOutContext*>(pContext);
    KEL::String sKeyword = lTokens.getAt(0).toLower();
    // A keyword must stand both in this table and in the chain below. One missing here goes to
    // PuzzleMode; one missing from the chain is accepted and has no effect.
    static char const* const s_apsKeywords[] = {
        "item", "variant", "steps", "containernormal", "containercorrect", "containerincorrect", "gridwidth",
        "gridheight", "gridcolumns", "gridrows", "gridoffset", "sfxselect", "sfxcorrect", "sfxwrong", "sfxwipe",
        "wipeeffect", "highlightselected", "highlightselectedsuffix", "highlightcorrect", "highlightincorrect",
        "clickoncontainer", "normalitemisodd", "globalcorrecthighlight", "highlightselectedtime",
    };
    bool bOurs = false;
    for (char const* psKeyword : s_apsKeywords)
        if (sKeyword == psKeyword)
            bOurs = true;
    if (!bOurs || !pRead)
        return PuzzleMode::processCommand(pContext, lTokens, pReader);
    requireTokens(lTokens, 2);
    int const nLimit = KEL::DATA_NUMBER_LIMIT;

    if (sKeyword == "item") {
        // The item joins the owning list at once, and the context keeps a plain pointer to it for
        // the Variant lines that follow. Names are not compared, so a repeated Item line makes a
        // second item.
        OddOneOutItem* pItem = new OddOneOutItem();
        pItem->m_sName = lTokens.getAt(1).toLower();
        m_lItems.addTail(pItem);
        pRead->m_pCurrentItem = pItem;
    } else if (sKeyword == "variant") {
        if (!pRead->m_pCurrentItem)
            KEL_THROW(FatalErrorException,
                      KEL::String("PuzzleOddOneOut : 'Variant' before the first 'Item' line") +
                          describeLocation(pReader));
        pRead->m_pCurrentItem->m_lVariants.addTail(lTokens.getAt(1).toLower());
    } else if (sKeyword == "steps") {
        // Every number on the line is a step, and further Steps lines append: "Steps 4 6" followed
        // by "Steps 9" gives a run of three steps with 4, 6 and 9 cells.
        for (int i = 1; i < lTokens.getLength(); ++i)
            m_lSteps.addTail(readNumber(lTokens, i, 1, MAX_CELLS, pReader));
    } else if (sKeyword == "containernormal") {
        m_sContainerNormal = lTokens.getAt(1).toLower();
        m_nGiven |= GIVEN_NORMAL;
    } else if (sKeyword == "containercorrect") {
        m_sContainerCorrect = lTokens.getAt(1).toLower();
        m_nGiven |= GIVEN_CORRECT;
    } else if (sKeyword == "containerincorrect") {
        m_sContainerIncorrect = lTokens.getAt(1).toLower();
        m_nGiven |= GIVEN_INCORRECT;
    } else if (sKeyword == "gridwidth") {
        // Negative distances are accepted and lay the columns out from right to left; GridHeight
        // likewise turns the rows upwards.
        m_nGridWidth = readNumber(lTokens, 1, -nLimit, nLimit, pReader);
        m_nGiven |= GIVEN_WIDTH;
    } else if (sKeyword == "gridheight") {
        m_nGridHeight = readNumber(lTokens, 1, -nLimit, nLimit, pReader);
        m_nGiven |= GIVEN_HEIGHT;
    } else if (sKeyword == "gridcolumns") {
        m_nGridColumns = readNumber(lTokens, 1, 1, MAX_CELLS, pReader);
        m_nGiven |= GIVEN_COLUMNS;
    } else if (sKeyword == "gridrows") {
        m_nGridRows = readNumber(lTokens, 1, 1, MAX_CELLS, pReader);
        m_nGiven |= GIVEN_ROWS;
    } else if (sKeyword == "gridoffset") {
        // A line with only x fails on the missing y.
        int nX = readNumber(lTokens, 1, -nLimit, nLimit, pReader);
        int nY = readNumber(lTokens, 2, -nLimit, nLimit, pReader);
        m_ptGridOffset = Point((float)nX, (float)nY);
    } else if (sKeyword == "sfxselect") {
        m_pSfxSelect = new SoundSample(lTokens.getAt(1).toLower());
    } else if (sKeyword == "sfxcorrect") {
        m_pSfxCorrect = new SoundSample(lTokens.getAt(1).toLower());
    } else if (sKeyword == "sfxwrong") {
        m_pSfxWrong = new SoundSample(lTokens.getAt(1).toLower());
    } else if (sKeyword == "sfxwipe") {
        m_pSfxWipe = new SoundSample(lTokens.getAt(1).toLower());
    } else if (sKeyword == "wipeeffect") {
        m_bWipeEffect = getBool(lTokens);
    } else if (sKeyword == "highlightselected") {
        m_pHighlightSelected = ScriptReader::getImage(lTokens)->clone(false);
    } else if (sKeyword == "highlightselectedsuffix") {
        m_sHighlightSelectedSuffix = lTokens.getAt(1).toLower();
    } else if (sKeyword == "highlightcorrect") {
        m_pHighlightCorrect = ScriptReader::getImage(lTokens)->clone(false);
    } else if (sKeyword == "highlightincorrect") {
        m_pHighlightIncorrect = ScriptReader::getImage(lTokens)->clone(false);
    } else if (sKeyword == "clickoncontainer") {
        m_bClickOnContainer = getBool(lTokens);
    } else if (sKeyword == "normalitemisodd") {
        m_bNormalItemIsOdd = getBool(lTokens);
    } else if (sKeyword == "globalcorrecthighlight") {
        m_bGlobalCorrectHighlight = getBool(lTokens);
    } else if (sKeyword == "highlightselectedtime") {
        // Whole seconds; a time of 0 or less judges the answer at once.
        float fSeconds = getFloat(lTokens);
        // The fraction is dropped: 2.9 gives 2, while 0.9 and negative times give 0.
        int nSeconds = (int)truncf(fSeconds);
        m_nHighlightSelectedTime = nSeconds > 0 ? nSeconds : 0;
    }
    return true;
}

void PuzzleOddOneOut::readDefinition()
{
    KEL_FUNC();
    PuzzleOddOneOutContext context;
    readFile(m_sDefinitionFile, &context);
    char const* psFile = m_sDefinitionFile;
    // Checked after the whole file is read, so the lines may come in any order.
    for (Required const& r : s_aRequired)
        if (!(m_nGiven & r.nBit))
            KEL_THROW(FatalErrorException,
                      KEL::String::format("PuzzleOddOneOut : no '%s' line in '%s'", r.psKeyword, psFile));
    if (m_lSteps.isEmpty())
        KEL_THROW(FatalErrorException, KEL::String::format("PuzzleOddOneOut : no 'Steps' line in '%s'", psFile));
    // Every right answer takes its item out of the run.
    if (m_lItems.getLength() < m_lSteps.getLength())
        KEL_THROW(FatalErrorException,
                  KEL::String::format("PuzzleOddOneOut : %d items for a run of %d steps in '%s'",
                                      m_lItems.getLength(), m_lSteps.getLength(), psFile));
    // Both modes draw from the variants at random, and an empty list would leave buildStep nothing
    // to draw.
    for (int i = 0; i < m_lItems.getLength(); ++i)
        if (m_lItems.getAt(i)->m_lVariants.isEmpty())
            KEL_THROW(FatalErrorException,
                      KEL::String::format("PuzzleOddOneOut : the item '%s' has no 'Variant' line in '%s'",
                                          (char const*)m_lItems.getAt(i)->m_sName, psFile));
    // nextStep wipes the background at index 1, which therefore has to exist.
    if (m_bWipeEffect && m_lBackgrounds.getLength() < 2)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("PuzzleOddOneOut : 'WipeEffect' needs two 'Background' lines in '%s'", psFile));
}

void PuzzleOddOneOut::onInit()
{
    KEL_FUNC();
    PuzzleMode::onInit();
    readDefinition();
    restart();
    onCallback(CB_NEXT_STEP, nullptr);
}

void PuzzleOddOneOut::restart()
{
    KEL_FUNC();
    // The step count and the pool must go back together: the check that there are as many items as
    // steps covers a run only when it starts with a full pool. The cells on screen stay until
    // nextStep.
    m_nStep = 0;
    m_lPool.removeAll();
    m_lPool.append(m_lItems);
}

bool PuzzleOddOneOut::isSolved()
{
    // m_nStep is raised as soon as a step is built, so this already holds while the last step is
    // on show. nextStep asks after the answer: with two steps, a right last answer leaves the
    // count at 2, and a wrong one has set it back to 0.
    return m_nStep >= m_lSteps.getLength();
}

int PuzzleOddOneOut::getStepNumber()
{
    // During play m_nStep already counts the step on show; only before the first step, or after a
    // restart, is it 0 and reported as 1.
    return m_nStep == 0 ? 1 : m_nStep;
}

void PuzzleOddOneOut::nextStep()
{
    KEL_FUNC();
    // Items and containers leave together, fading and then removing themselves. The member lists
    // are emptied below without waiting for that, so the new step's indices start at 0.
    KEL::List<SpritePtr> lOld = m_lItemSprites;
    lOld.append(m_lContainerSprites);
    for (int i = 0; i < lOld.getLength(); ++i) {
        SCQueue* pQueue = new SCQueue();
        pQueue->add(new SCLinearFade(1.0f, 0.25f, s_fLeaveSeconds, true));
        pQueue->add(new SCRemove());
        lOld.getAt(i)->addController(pQueue);
    }
    m_lItemSprites.removeAll();
    m_lContainerSprites.removeAll();

    if (isSolved()) {
        if (m_bWipeEffect) {
            // Skipping is turned off for the length of the wipe; there may be no customizer.
            if (getCustomizer())
                getCustomizer()->setSkipEnabled(false);
            m_pSfxWipe->play();
            SCQueue* pQueue = new SCQueue();
            pQueue->add(new SCWipe(2, false, s_fWipeSeconds, false));
            // The callback is queued before the removal, so the puzzle is reported solved when the
            // wipe ends. Input stays locked from the last press, as no further CB_READY is sent.
            pQueue->add(new SCCallback(this, CB_WIPED, nullptr));
            pQueue->add(new SCRemove());
            m_lBackgrounds.getAt(1)->addController(pQueue);
        } else {
            onCallback(CB_SOLVED, nullptr);
        }
        return;
    }
    // The pool cannot be empty here: each right answer removes one item, and there are at least as
    // many items as steps. With three of each, the third step still has one to pick.
    OddOneOutItem* pItem = KEL::Random::pick(m_lPool);
    // The index is kept for the removal after a right answer. It holds only while the pool is
    // unchanged, that is until the answer is judged.
    m_nCurrentItem = m_lPool.indexOf(pItem);
    m_pCurrentItemOfStep = pItem;
    buildStep(pItem);
    // Raised after buildStep, which uses m_nStep as the index from 0 of the step to build.
    ++m_nStep;
}

SpritePtr PuzzleOddOneOut::addCellSprite(char const* psPicture, Point const& centre, int nZOrder)
{
    SpritePtr pSprite = new Sprite(centredPicture(psPicture), centre, nZOrder);
    addSprite(pSprite);
    // Hides the sprite during the delay; the fade itself starts at 0.25.
    pSprite->setAlpha(0.0f);
    SCQueue* pQueue = new SCQueue();
    pQueue->add(new SCDelay(s_fAppearDelay));
    pQueue->add(new SCLinearFade(0.25f, 1.0f, s_fAppearSeconds, true));
    pSprite->addController(pQueue);
    return pSprite;
}

void PuzzleOddOneOut::buildStep(OddOneOutItem* pItem)
{
    KEL_FUNC();
    int nCells = m_lSteps.getAt(m_nStep);
    // A step asking for more cells than the grid holds is cut down: 12 cells on a 3 by 3 grid
    // place 9. The odd cell is drawn from the placed ones, so it is always on screen.
    int nPlaced = nCells;
    if ((long long)m_nGridRows * m_nGridColumns < nPlaced)
        nPlaced = m_nGridRows * m_nGridColumns;

    // With the item's own picture as the odd one, the other cells use every
    // variant once before any comes again. The odd cell is drawn over the
    // cells that are placed.
    int nOdd = -1;
    KEL::List<KEL::String> lVariants;
    if (m_bNormalItemIsOdd)
        nOdd = m_Random.getInt(0, nPlaced - 1);

    for (int k = 0; k < nPlaced; ++k) {
        // Cells fill row by row: with 4 columns, cell 6 lands in row 1, column 2, and with
        // distances of 100 and 80 its centre is (200, 80) plus both offsets.
        int r = k / m_nGridColumns;
        int c = k % m_nGridColumns;
        Point centre = Point((float)(c * m_nGridWidth), (float)(r * m_nGridHeight)) + m_ptOffset + m_ptGridOffset;
        KEL::String sPicture = pItem->m_sName;
        if (m_bNormalItemIsOdd && k != nOdd) {
            if (lVariants.isEmpty())
                lVariants = pItem->m_lVariants;
            // Drawn without putting back, and refilled when empty. With 3 variants and 9 cells,
            // the 8 ordinary cells show two variants three times and one twice.
            sPicture = lVariants.remove(m_Random.getInt(0, lVariants.getLength() - 1));
        }
        m_lItemSprites.addTail(addCellSprite(sPicture, centre, ITEM_Z));
        m_lContainerSprites.addTail(addCellSprite(m_sContainerNormal, centre, CONTAINER_Z));
    }
    if (!m_bNormalItemIsOdd) {
        // In this mode all cells were built with the item's own picture, and one is now changed to
        // a random variant. It is still invisible, so the change does not show.
        nOdd = m_Random.getInt(0, nPlaced - 1);
        KEL::String sVariant = pItem->m_lVariants.getAt(m_Random.getInt(0, pItem->m_lVariants.getLength() - 1));
        m_lItemSprites.getAt(nOdd)->setImage(centredPicture(sVariant));
    }
    m_nOddCell = nOdd;
    // Controller 0 is the queue that addCellSprite attached. The callback at its end, 1.5 s after
    // the build, is the only thing that unlocks input, so that queue has to stay an SCQueue and
    // the sprite's first controller.
    SpriteController* pFadeIn = m_lItemSprites.getAt(nOdd)->getController(0);
    if (SCQueue* pQueue = dynamic_cast<SCQueue*>(pFadeIn))
        pQueue->add(new SCCallback(this, CB_READY, nullptr));
}

bool PuzzleOddOneOut::onMouseButtonDown(int, int nX, int nY)
{
    KEL_FUNC();
    if (isEnding() || m_bInputLocked != 0)
        return true;
    Point point((float)nX, (float)nY);
    // Either list gives the cell index, as they run in parallel. The first cell that holds the
    // point wins where cells overlap.
    KEL::List<SpritePtr> const& lTested = m_bClickOnContainer ? m_lContainerSprites : m_lItemSprites;
    int nHit = -1;
    for (int i = 0; i < lTested.getLength() && nHit < 0; ++i)
        if (lTested.getAt(i)->pointInsideContents(point))
            nHit = i;
    if (nHit < 0)
        return false;
    SpritePtr pSelected = m_lItemSprites.getAt(nHit);
    // Both selections must be stored before showHighlight, which may judge the answer before it
    // returns. Locking input here keeps a second press from replacing them.
    m_pSelectedContainer = m_lContainerSprites.getAt(nHit);
    m_pSelectedItem = pSelected;
    m_pSfxSelect->play();
    m_bInputLocked = 1;
    // A suffix takes precedence over the fixed picture. It is added to the name of the picture the
    // cell shows, so a cell showing "cup" with the suffix "_on" uses "cup_on".
    ImagePtr pHighlight = m_pHighlightSelected;
    if (m_sHighlightSelectedSuffix.getLength() > 0)
        pHighlight = MethodShortcuts::getImage(pSelected->getImage()->getName() + m_sHighlightSelectedSuffix);
    showHighlight(pSelected, pHighlight, false, true);
    return true;
}

void PuzzleOddOneOut::showHighlight(SpritePtr pTarget, ImagePtr pImage, bool bAtOffset, bool bNotify)
{
    KEL_FUNC();
    // Without a picture there is nothing to wait for, so the answer is judged at once even when
    // HighlightSelectedTime is above 0.
    if (isNULL(pImage)) {
        if (bNotify)
            onCallback(CB_JUDGE, pTarget.getObject());
        return;
    }
    ImagePtr pCopy = pImage->clone(false);
    SpritePtr pSprite = new Sprite(pCopy, pTarget->getPosition(), HIGHLIGHT_Z);
    addSprite(pSprite);
    // At the offset the picture keeps its own insertion point and is placed relative to the whole
    // puzzle; otherwise it is centred on the target.
    if (bAtOffset)
        pSprite->setPosition(m_ptOffset);
    else
        pCopy->setInsPoint(ALIGN_HCENTER | ALIGN_VCENTER);
    // A time of 2 shows the selection for 2 s, fades it for 0.5 s and then judges. With 0 the
    // picture still shows for 1.8 s, but judging happens inside this call.
    bool bTimed = bNotify && m_nHighlightSelectedTime > 0;
    SCQueue* pQueue = new SCQueue();
    pQueue->add(new SCDelay(bTimed ? (float)m_nHighlightSelectedTime : s_fHighlightShows));
    pQueue->add(new SCLinearFade(1.0f, 0.25f, s_fHighlightFades, true));
    if (bTimed)
        pQueue->add(new SCCallback(this, CB_JUDGE, pTarget.getObject()));
    pQueue->add(new SCRemove());
    pSprite->addController(pQueue);
    if (bNotify && m_nHighlightSelectedTime == 0)
        onCallback(CB_JUDGE, pTarget.getObject());
}

void PuzzleOddOneOut::revealOddCell()
{
    KEL_FUNC();
    // The right container is marked after a wrong answer too.
    m_lContainerSprites.getAt(m_nOddCell)->setImage(centredPicture(m_sContainerCorrect));
    SpritePtr pOdd = m_lItemSprites.getAt(m_nOddCell);
    // Each change is timed from the start of the reveal, so that the
    // reveal lasts its 1.8 s whatever the frame rate.
    SCSet* pReveal = new SCSet();
    if (m_bNormalItemIsOdd) {
        // The odd cell already shows the item's own picture here, so it blinks instead of swapping
        // pictures.
        pReveal->add(new SCBlink(s_fFlipSeconds, s_fFlipSeconds, s_fRevealSeconds));
    } else {
        ImagePtr pNormal = centredPicture(m_pCurrentItemOfStep->m_sName);
        // Read before the swaps begin, while the sprite still shows the variant. Even turns show
        // the normal picture and odd ones the variant, so the last change, at 1.5 s, leaves the
        // odd picture up.
        ImagePtr pOddImage = centredPicture(pOdd->getImage()->getName());
        for (int i = 0; i < 6; ++i)
            pReveal->add(
                new SCDelayController(s_fFlipSeconds * i, new SCReplaceImage(i % 2 == 0 ? pNormal : pOddImage)));
    }
    pReveal->add(new SCDelayController(s_fRevealSeconds, new SCCallback(this, CB_NEXT_STEP, nullptr)));
    pOdd->addController(pReveal);
}

void PuzzleOddOneOut::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    switch (nId) {
    case CB_NEXT_STEP:
        // The reveal's callback can arrive when the puzzle is already ending; no new step is built
        // then.
        if (!isEnding())
            nextStep();
        return;
    case CB_WIPED:
        onCallback(CB_SOLVED, nullptr);
        return;
    case CB_READY:
        m_bInputLocked = 0;
        return;
    case CB_JUDGE:
        break;
    default:
        PuzzleMode::onCallback(nId, pData);
        return;
    }

    // The answer.
    if (isNULL(m_pSelectedItem) || m_lItemSprites.isEmpty())
        return;
    SpritePtr pSelected = m_pSelectedItem;
    // Cleared first, so that another CB_JUDGE for the same selection finds nothing and returns.
    m_pSelectedItem = nullptr;
    revealOddCell();
    SpritePtr pOdd = m_lItemSprites.getAt(m_nOddCell);
    // Without the global setting the odd cell gets the correct highlight after any answer. With
    // it, a right answer alone shows that picture, at the puzzle's offset.
    if (!m_bGlobalCorrectHighlight)
        showHighlight(pOdd, m_pHighlightCorrect, false, false);
    int nSelected = m_lContainerSprites.indexOf(m_pSelectedContainer);
    if (nSelected == m_nOddCell) {
        if (m_bGlobalCorrectHighlight)
            showHighlight(pOdd, m_pHighlightCorrect, true, false);
        // Removing the item keeps it from being picked again in this run. m_nStep needs no change,
        // as nextStep has already raised it.
        m_lPool.remove(m_nCurrentItem);
        m_pSfxCorrect->play();
    } else {
        // This resets the count and the pool but not m_nOddCell or the sprites, so the reveal goes
        // on and its CB_NEXT_STEP builds the first step again.
        restart();
        m_pSelectedContainer->setImage(centredPicture(m_sContainerIncorrect));
        m_pSfxWrong->play();
        showHighlight(pSelected, m_pHighlightIncorrect, m_bGlobalCorrectHighlight, false);
    }
    m_pSelectedContainer = nullptr;
}
