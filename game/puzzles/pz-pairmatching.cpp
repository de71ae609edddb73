/*
 * Deals grids of pictures and judges the player's two clicks. onInit reads the definition file
 * through processCommand, checks that every grid can be dealt, and calls startLevel.
 * onMouseButtonDown keeps the first cell as the selection and compares the second with the pair; a
 * match takes the first level off m_lLevels and starts a fade that ends in CB_LEVEL_DONE.
 * onCallback then deals the next grid or, with no level left, reports CB_SOLVED. The pair and the
 * selection are plain pointers into m_lItems, so they must be reset whenever the cells are
 * deleted.
 */
#include "game/puzzles/pz-pairmatching.h"

#include "engine/anim/sccolor.h"
#include "engine/anim/sccomposite.h"
#include "engine/anim/sctiming.h"
#include "engine/app/gameapp.h"
#include "kel/callstack.h"
#include "kel/error.h"

namespace {

// Also the pause between a match and the next grid, since CB_LEVEL_DONE waits for this fade.
float const FADE_TIME = 1.0f;

} // namespace

PairMatchItem::PairMatchItem() {}

PairMatchItem::~PairMatchItem() {}

PairMatchLevel::PairMatchLevel() {}

PairMatchLevel::~PairMatchLevel() {}

// The list must hold at least one file name; the file itself is read in onInit. The sounds start
// as the empty sample, so play() needs no test when the definition has no Sfx line.
PuzzlePairMatching::PuzzlePairMatching(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles)
    : PuzzleMode(psName),
      m_sDefinitionFile(lDefinitionFiles.getAt(0)),
      m_nRows(0),
      m_nColumns(0),
      m_nCellWidth(0),
      m_nCellHeight(0),
      m_pPairA(nullptr),
      m_pPairB(nullptr),
      m_pSelected(nullptr),
      m_bLevelFinished(false),
      m_pSfxSelect(SoundSample::s_pEmpty),
      m_pSfxMatch(SoundSample::s_pEmpty),
      m_pSfxError(SoundSample::s_pEmpty),
      m_pSfxLevelComplete(SoundSample::s_pEmpty)
{
}

PuzzlePairMatching::~PuzzlePairMatching()
{
    m_lItems.deleteAll();
    m_lLevels.deleteAll();
}

bool PuzzlePairMatching::isSolved()
{
    // A level leaves the list at the matching click, so this turns true while the last pair is
    // still fading, before CB_SOLVED is sent. It is also true before onInit has read any level.
    return m_lLevels.isEmpty();
}

ImagePtr PuzzlePairMatching::readMarkImage(KEL::List<KEL::String>& lTokens)
{
    ImagePtr pImage = getApp()->getImage(lTokens.getAt(1));
    pImage->setInsPoint(ALIGN_HCENTER | ALIGN_VCENTER);
    if (lTokens.getLength() > 2)
        pImage->setSurfaceAlpha((unsigned char)getIntIn(lTokens, 2, 0, 255, "Alpha"));
    return pImage;
}

bool PuzzlePairMatching::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                        KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    if (pContext && notNULL(pContext->m_pCurrentTemplate))
        return ScriptReader::processCommand(pContext, lTokens, pReader);
    if (lTokens.isEmpty())
        return PuzzleMode::processCommand(pContext, lTokens, pReader);
    setTokenCursor(1);
    KEL::String sKeyword = lTokens.getAt(0).toLower();
    // A new keyword has to go into this table and into the chain below. Missing here, it goes to
    // PuzzleMode; missing in the chain, it ends in the last else and is taken for
    // SfxLevelComplete.
    static char const* const s_apsKeywords[] = {
        "item",      "level",           "gridwidth", "gridheight", "gridcolumns", "gridrows",
        "gridoffset", "randomrotation", "highlight", "correct",    "incorrect",   "sfxselect",
        "sfxmatch",  "sfxerror",        "sfxlevelcomplete"};
    bool bOurs = false;
    for (char const* psKeyword : s_apsKeywords)
        bOurs = bOurs || sKeyword == psKeyword;
    if (!bOurs)
        return PuzzleMode::processCommand(pContext, lTokens, pReader);
    requireTokens(lTokens, 2);
    if (sKeyword == "item") {
        ImagePtr pImage = getApp()->getImage(lTokens.getAt(1));
        pImage->setInsPoint(ALIGN_HCENTER | ALIGN_VCENTER);
        m_lItemImages.addTail(pImage);
    } else if (sKeyword == "level") {
        PairMatchLevel* pLevel = new PairMatchLevel();
        // Until addTail hands the level to the list nothing owns it, so a throw while its sprite
        // is made would leak it.
        try {
            pLevel->m_pSprite = new Sprite((char const*)lTokens.getAt(1), m_ptOffset, LEVEL_Z);
        } catch (...) {
            delete pLevel;
            throw;
        }
        m_lLevels.addTail(pLevel);
    } else if (sKeyword == "gridwidth") {
        m_nCellWidth = getInt(lTokens, 1);
    } else if (sKeyword == "gridheight") {
        m_nCellHeight = getInt(lTokens, 1);
    } else if (sKeyword == "gridcolumns") {
        m_nColumns = getIntIn(lTokens, 1, 0, MAX_SIDE, "Grid columns");
    } else if (sKeyword == "gridrows") {
        m_nRows = getIntIn(lTokens, 1, 0, MAX_SIDE, "Grid rows");
    } else if (sKeyword == "gridoffset") {
        int nX = getInt(lTokens, 1);
        int nY = getInt(lTokens, 2);
        m_ptGridOffset = Point((float)nX, (float)nY);
    } else if (sKeyword == "randomrotation") {
        // Angles add up over several lines, and the first word is the keyword. With 350 stored, a
        // line of 11 words brings 10 more and just fits. An angle given twice is picked twice as
        // often.
        if (m_lRotations.getLength() + lTokens.getLength() - 1 > MAX_ROTATIONS)
            KEL_THROW(FatalErrorException,
                      KEL::String::format("PuzzlePairMatching : more than %d rotations", (int)MAX_ROTATIONS) +
                          describeLocation(pReader));
        for (int i = 1; i < lTokens.getLength(); ++i)
            m_lRotations.addTail(getIntIn(lTokens, i, -3600, 3600, "Rotation"));
    } else if (sKeyword == "highlight") {
        m_pHighlightImage = readMarkImage(lTokens);
    } else if (sKeyword == "correct") {
        m_pCorrectImage = readMarkImage(lTokens);
    } else if (sKeyword == "incorrect") {
        m_pIncorrectImage = readMarkImage(lTokens);
    } else if (sKeyword == "sfxselect") {
        m_pSfxSelect = new SoundSample(ScriptReader::getString(lTokens, -1, true));
    } else if (sKeyword == "sfxmatch") {
        m_pSfxMatch = new SoundSample(ScriptReader::getString(lTokens, -1, true));
    } else if (sKeyword == "sfxerror") {
        m_pSfxError = new SoundSample(ScriptReader::getString(lTokens, -1, true));
    } else {
        m_pSfxLevelComplete = new SoundSample(ScriptReader::getString(lTokens, -1, true));
    }
    return true;
}

void PuzzlePairMatching::onInit()
{
    KEL_FUNC();
    PuzzleMode::onInit();
    readFile(m_sDefinitionFile, nullptr);
    char const* psFile = m_sDefinitionFile;
    int nCells = m_nRows * m_nColumns;
    // Two different pair cells, a picture for every other cell, and a
    // progress picture for every grid, or the play would fail on the way.
    if (nCells < 2)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("PuzzlePairMatching : the grid of '%s' has %d cells, it needs at least 2",
                                      psFile, nCells));
    if (nCells > MAX_CELLS)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("PuzzlePairMatching : the grid of '%s' has %d cells, at most %d", psFile,
                                      nCells, (int)MAX_CELLS));
    // The pair shares one picture and every other cell needs its own: a grid of 4 by 4 has 16
    // cells and needs 15 pictures.
    if (m_lItemImages.getLength() < nCells - 1)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("PuzzlePairMatching : a grid of %d cells needs at least %d 'Item' pictures, "
                                      "'%s' has %d",
                                      nCells, nCells - 1, psFile, m_lItemImages.getLength()));
    // With an empty list isSolved would be true before the first click, and a match would have no
    // level to remove.
    if (m_lLevels.isEmpty())
        KEL_THROW(FatalErrorException, KEL::String::format("PuzzlePairMatching : no 'Level' line in '%s'", psFile));
    // Every cell stands at one of the angles.
    if (m_lRotations.isEmpty())
        KEL_THROW(FatalErrorException,
                  KEL::String::format("PuzzlePairMatching : no 'RandomRotation' angle in '%s'", psFile));
    startLevel();
}

void PuzzlePairMatching::startLevel()
{
    KEL_FUNC();
    // Comes before the cells are deleted, since m_pSelected points to one of them.
    clearSelection();
    m_bLevelFinished = false;
    for (int i = 0; i < m_lItems.getLength(); ++i)
        removeSprite(m_lItems.getAt(i)->m_pSprite);
    m_lItems.deleteAll();
    m_pPairA = m_pPairB = nullptr;

    // A working list for this grid, so that the next one again draws from the whole pool. The
    // pair's picture is taken out at once, which keeps it from a third cell; this relies on the
    // Item pictures being different from each other.
    KEL::List<ImagePtr> lPictures(m_lItemImages);
    ImagePtr pPairPicture = KEL::Random::pick(lPictures);
    lPictures.remove(lPictures.indexOf(pPairPicture));
    int nRowA = m_Random.getInt(0, m_nRows - 1);
    int nColumnA = m_Random.getInt(0, m_nColumns - 1);
    int nRowB, nColumnB;
    // Draws again until the second cell differs from the first. It can end because onInit refuses
    // grids of fewer than 2 cells.
    do {
        nRowB = m_Random.getInt(0, m_nRows - 1);
        nColumnB = m_Random.getInt(0, m_nColumns - 1);
    } while (nRowB == nRowA && nColumnB == nColumnA);

    for (int r = 0; r < m_nRows; ++r) {
        for (int c = 0; c < m_nColumns; ++c) {
            bool bA = r == nRowA && c == nColumnA;
            bool bB = r == nRowB && c == nColumnB;
            ImagePtr pPicture;
            if (bA || bB) {
                pPicture = pPairPicture;
            } else {
                // Each picture leaves the list once used. It cannot run dry: 16 cells and 15
                // pictures leave 14 here for the 14 cells outside the pair.
                pPicture = KEL::Random::pick(lPictures);
                lPictures.remove(lPictures.indexOf(pPicture));
            }
            PairMatchItem* pItem = new PairMatchItem();
            m_lItems.addTail(pItem);
            // With Offset (100, 50), GridOffset (40, 40) and cells of 80 by 80, row 1 and column 2
            // give x = 100 + 160 + 40 = 300 and y = 50 + 80 + 40 = 170.
            Point at(m_ptOffset.x + (float)c * (float)m_nCellWidth + m_ptGridOffset.x,
                     m_ptOffset.y + (float)r * (float)m_nCellHeight + m_ptGridOffset.y);
            pItem->m_pSprite = new Sprite(pPicture, at, CELL_Z);
            // Picked for each cell on its own, so the two cells of the pair may stand at different
            // angles.
            pItem->m_pSprite->setAngle((float)KEL::Random::pick(m_lRotations));
            addSprite(pItem->m_pSprite);
            if (bA)
                m_pPairA = pItem;
            if (bB)
                m_pPairB = pItem;
        }
    }
}

void PuzzlePairMatching::clearSelection()
{
    m_pSelected = nullptr;
    if (notNULL(m_pHighlight))
        removeSprite(m_pHighlight);
    m_pHighlight = SpritePtr();
}

void PuzzlePairMatching::addMark(ImagePtr const& pImage, PairMatchItem* pItem)
{
    SpritePtr pMark = new Sprite(pImage, pItem->m_pSprite->getPosition(), MARK_Z);
    pMark->setAngle(pItem->m_pSprite->getAngle());
    // Gone once it has faded.
    SCQueue* pFade = new SCQueue();
    pFade->add(new SCLinearFade(1.0f, 0.0f, FADE_TIME, true));
    pFade->add(new SCRemove());
    pMark->addController(pFade);
    addSprite(pMark);
}

bool PuzzlePairMatching::onMouseButtonDown(int nButton, int nX, int nY)
{
    KEL_FUNC();
    (void)nButton;
    // Locked from a match until startLevel clears the flag. Otherwise the pair could be matched
    // again during its fade and take a second level off the list.
    if (isEnding() || m_bLevelFinished)
        return true;
    Point at((float)nX, (float)nY);
    PairMatchItem* pClicked = nullptr;
    for (int i = 0; i < m_lItems.getLength(); ++i) {
        // Cells are tested row by row and the first hit wins where pictures overlap. A press that
        // hits no cell leaves the selection as it is.
        if (m_lItems.getAt(i)->m_pSprite->pointInsideOpaque(at, 0)) {
            pClicked = m_lItems.getAt(i);
            break;
        }
    }
    if (!pClicked)
        return true;
    if (!m_pSelected) {
        m_pSelected = pClicked;
        m_pHighlight = new Sprite(m_pHighlightImage, pClicked->m_pSprite->getPosition(), CELL_Z);
        m_pHighlight->setAngle(pClicked->m_pSprite->getAngle());
        addSprite(m_pHighlight);
        m_pSfxSelect->play();
        return true;
    }
    // A second press on the same cell takes the selection back; without this test it would count
    // as a wrong pair.
    if (pClicked == m_pSelected) {
        clearSelection();
        return true;
    }
    if ((m_pSelected == m_pPairA && pClicked == m_pPairB) || (m_pSelected == m_pPairB && pClicked == m_pPairA)) {
        m_pSfxMatch->play();
        m_bLevelFinished = true;
        if (notNULL(m_pLevelSprite))
            removeSprite(m_pLevelSprite);
        PairMatchLevel* pLevel = m_lLevels.remove(0);
        // Takes over the sprite before the level that held it is deleted.
        m_pLevelSprite = pLevel->m_pSprite;
        delete pLevel;
        addSprite(m_pLevelSprite);
        SCQueue* pFade = new SCQueue();
        pFade->add(new SCLinearFade(1.0f, 0.0f, FADE_TIME, true));
        // Only one of the two fades carries the callback. If both did, CB_LEVEL_DONE would come
        // twice for one match.
        pFade->add(new SCCallback(static_cast<GameMode*>(this), CB_LEVEL_DONE, nullptr));
        m_pSelected->m_pSprite->addController(pFade);
        pClicked->m_pSprite->addController(new SCLinearFade(1.0f, 0.0f, FADE_TIME, true));
        addMark(m_pCorrectImage, m_pSelected);
        addMark(m_pCorrectImage, pClicked);
    } else {
        m_pSfxError->play();
        addMark(m_pIncorrectImage, m_pSelected);
        addMark(m_pIncorrectImage, pClicked);
    }
    // Left until now because the marks and the fade above still need m_pSelected.
    clearSelection();
    return true;
}

void PuzzlePairMatching::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    // CB_LEVEL_DONE is 0, so it has to be caught before the test below, which drops the ids 0 to
    // 4.
    if (nId == CB_LEVEL_DONE) {
        // The matched level is already off the list: of three levels, the first match leaves two
        // and a new grid follows, the third leaves none. The last grid therefore ends without the
        // level-complete sound.
        if (isSolved()) {
            onCallback(CB_SOLVED, nullptr);
        } else {
            m_pSfxLevelComplete->play();
            startLevel();
        }
        return;
    }
    // The game's puzzles keep the ids below 5 to themselves: one that
    // reached the frame would count as a skip.
    if (nId >= 0 && nId < 5)
        return;
    PuzzleMode::onCallback(nId, pData);
}
