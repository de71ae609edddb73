/*
 * Builds a picture puzzle from a definition file: sets of strips stand out of order, and each
 * click on a knob turns one set's strips by one place until all sets are back in order. Reading
 * the file creates the sets, strips, knobs and noise frames. The set-up then checks them, puts
 * them on the screen, pairs every knob with a randomly chosen set and mixes the sets. A click goes
 * from the puzzle to the knob under it, from there to the knob's set, and then all sets are
 * tested. The puzzle owns the sets and knobs, while a knob merely points to its set.
 */
#include "ho/puzzles/pz-tv.h"

#include "engine/app/gameapp.h"
#include "engine/app/gamemode.h"
#include "ho/modes/suspendablemodemanager.h"
#include "kel/callstack.h"
#include "kel/error.h"

#include <memory>

namespace {

SuspendableMode* makeTV(KEL::List<KEL::String> const& lFiles)
{
    return new PuzzleTV("TV", lFiles);
}

// The initializer runs for its side effect during static initialization, which makes the factory
// known under the name "TV".
bool const s_bRegistered = SuspendableModeManager::registerFactory("TV", &makeTV);

float const STATIC_SECONDS = 0.5f;

} // namespace

// One generator, built on the first call, serves both the mixing of the sets and the choice of
// noise frames.
KEL::Random& PuzzleTV::random()
{
    static KEL::Random s_random;
    return s_random;
}

// ---------------------------------------------------------------------------
// Strips

PuzzleTVRow::PuzzleTVRow(ImagePtr pNormal, ImagePtr pDull, int nZOrder)
    : m_pSprite(new Sprite(pNormal, 0, 0, nZOrder)), m_pNormal(pNormal), m_pDull(pDull)
{
}

PuzzleTVRow::~PuzzleTVRow()
{
}

// Any name other than "normal" or "dull" takes the picture away, and updateRows() then leaves that
// strip at 0, 0.
void PuzzleTVRow::setState(char const* psState)
{
    KEL::String sState(psState);
    if (sState == "normal")
        m_pSprite->setImage(m_pNormal);
    else if (sState == "dull")
        m_pSprite->setImage(m_pDull);
    else
        m_pSprite->setImage(ImagePtr());
}

// ---------------------------------------------------------------------------
// Sets

PuzzleTVSet::PuzzleTVSet(Point const& origin) : m_ptOrigin(origin), m_nShift(0)
{
}

// The set owns its strips, so a row handed to addRow() must not be deleted elsewhere.
PuzzleTVSet::~PuzzleTVSet()
{
    m_lRows.deleteAll();
}

void PuzzleTVSet::addToMode(GameMode* pMode)
{
    for (int i = 0; i < m_lRows.getLength(); ++i)
        pMode->addSprite(m_lRows.getAt(i)->m_pSprite);
}

// The order of calls builds the solution: the n-th strip added belongs at the n-th recorded
// position.
void PuzzleTVSet::addRow(PuzzleTVRow* pRow)
{
    m_lRows.addTail(pRow);
    // The dull picture goes in first because the position below is measured from it. With the
    // sprite at 0, 0 the rectangle's centre is relative to the set's origin, so adding the origin
    // gives the place on the screen.
    pRow->setState("dull");
    pRow->m_pSprite->setPosition(0, 0);
    m_lPositions.addTail(m_ptOrigin + pRow->m_pSprite->getContentsBoundingRect().getCenter());
}

void PuzzleTVSet::shufflePositions()
{
    // Mixing uses the same turn as a click, so clicks can undo it: three strips turned once are
    // back in order after two more turns.
    int nRolls = PuzzleTV::random().getInt(1, 2);
    for (int i = 0; i < nRolls; ++i)
        advancePositions();
}

// Rotates the positions, not the strips. With positions A, B, C for strips 0, 1, 2, one turn gives
// B, C, A and a shift of 1; the third turn gives A, B, C again and a shift of 0.
void PuzzleTVSet::advancePositions()
{
    // A set always holds a strip (the reader refuses one without).
    if (m_lPositions.isEmpty())
        return;
    // The shift counts the turns modulo the number of positions and must change together with the
    // list, since isSolved() looks at the shift alone.
    m_nShift = (m_nShift + 1) % m_lPositions.getLength();
    m_lPositions.addTail(m_lPositions.remove(0));
    updateRows();
}

bool PuzzleTVSet::isSolved()
{
    return m_nShift == 0;
}

// Swapping the pictures calls for a new layout, because updateRows() places each strip by the
// measurements of the picture it currently shows.
void PuzzleTVSet::finished()
{
    for (int i = 0; i < m_lRows.getLength(); ++i)
        m_lRows.getAt(i)->setState("normal");
    updateRows();
}

// Puts strip i at entry i of the rotated position list. It must run again whenever the positions
// or the pictures change.
void PuzzleTVSet::updateRows()
{
    for (int i = 0; i < m_lRows.getLength(); ++i) {
        SpritePtr pSprite = m_lRows.getAt(i)->m_pSprite;
        pSprite->setPosition(0, 0);
        ImagePtr pImage = pSprite->getImage();
        if (isNULL(pImage))
            continue;
        // The order matters here: the insertion point is reset before measuring, the rectangle is
        // read while the sprite is still at 0, 0, and the last call sets the final place.
        pImage->setInsPoint(ALIGN_LEFT | ALIGN_TOP);
        pSprite->setPosition(pSprite->getContentsBoundingRect().getCenter(), true);
        pSprite->setPosition(m_lPositions.getAt(i));
    }
}

// ---------------------------------------------------------------------------
// Knobs

PuzzleTVKnob::PuzzleTVKnob(SpritePtr pSprite) : m_pSprite(pSprite), m_nState(0), m_pSet(nullptr)
{
}

PuzzleTVKnob::~PuzzleTVKnob()
{
}

// The first picture creates the second sprite, one z above the body and with the body's position
// and scale, so the body must be placed and scaled before this call. Later pictures just join the
// list.
void PuzzleTVKnob::addState(ImagePtr pImage)
{
    m_lStates.addTail(pImage);
    if (isNULL(m_pStateSprite)) {
        m_pStateSprite = new Sprite(pImage, m_pSprite->getPosition(), m_pSprite->getZOrder() + 1);
        m_pStateSprite->setScale(m_pSprite->getScaleX());
    }
}

// Needs at least one addState() call before it, as both the second sprite and the list entry are
// used here.
void PuzzleTVKnob::addToMode(GameMode* pMode)
{
    pMode->addSprite(m_pSprite);
    pMode->addSprite(m_pStateSprite);
    // The shuffle changes which picture is at the current index, so the sprite, which still shows
    // the first one added, is given its picture again.
    KEL::Random::shuffle(m_lStates);
    m_pStateSprite->setImage(m_lStates.getAt(m_nState));
}

// The knob's picture and its set turn in separate cycles: with four pictures and three strips,
// three clicks restore the set while the knob shows its fourth picture. The picture therefore says
// nothing about the solution.
void PuzzleTVKnob::onPressed()
{
    m_nState = (m_nState + 1) % m_lStates.getLength();
    m_pStateSprite->setImage(m_lStates.getAt(m_nState));
    if (m_pSet)
        m_pSet->advancePositions();
}

void PuzzleTVKnob::setTVSet(PuzzleTVSet* pSet)
{
    m_pSet = pSet;
}

// The body picture alone decides a hit; the state picture above it is not tested.
bool PuzzleTVKnob::pointInside(Point const& point)
{
    return m_pSprite->pointInsideImage(point);
}

// ---------------------------------------------------------------------------
// The static overlay

PuzzleTVStatic::PuzzleTVStatic(Point const& position)
    : m_ptPosition(position), m_nZOrder(Z_ORDER), m_nFrame(0), m_pTimer(new Timer(STATIC_SECONDS, 0))
{
}

PuzzleTVStatic::~PuzzleTVStatic()
{
}

void PuzzleTVStatic::update(float fSeconds)
{
    if (!m_pTimer->update(fSeconds))
        return;
    m_pTimer->restart();
    int nFrames = m_lFrames.getLength();
    if (nFrames == 0)
        return;
    // With two or more frames the step is at least 1 and less than the frame count, so the same
    // frame does not come twice in a row. For example, from frame 2 of 4 a step of 3 gives 5 % 4 =
    // 1.
    m_nFrame = (m_nFrame + PuzzleTV::random().getInt(1, nFrames - 1)) % nFrames;
    m_pSprite->setImage(m_lFrames.getAt(m_nFrame));
}

void PuzzleTVStatic::addFrame(ImagePtr pImage)
{
    m_lFrames.addTail(pImage);
    if (isNULL(m_pSprite))
        m_pSprite = new Sprite(pImage, m_ptPosition, m_nZOrder);
}

void PuzzleTVStatic::addToMode(GameMode* pMode)
{
    pMode->addSprite(m_pSprite);
}

// ---------------------------------------------------------------------------
// The puzzle

PuzzleTV::PuzzleTV(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles)
    : PuzzleMode(psName), m_sFile(lDefinitionFiles.getAt(0)), m_pStatic(nullptr),
      m_pSfxSelect(SoundSample::s_pEmpty), m_pSfxStatic(SoundSample::s_pEmpty)
{
    (void)s_bRegistered;
}

PuzzleTV::~PuzzleTV()
{
    m_lSets.deleteAll();
    m_lKnobs.deleteAll();
    delete m_pStatic;
}

// Takes the picture at the token cursor. The insertion point is set on a copy, so the picture the
// reader returned keeps its own.
ImagePtr PuzzleTV::copyOf(KEL::List<KEL::String> const& lTokens, bool bCentred)
{
    ImagePtr pCopy = ScriptReader::getImage(lTokens)->clone(false);
    if (bCentred)
        pCopy->setInsPoint(ALIGN_HCENTER | ALIGN_VCENTER);
    return pCopy;
}

bool PuzzleTV::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                              KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    // The cursor starts behind the keyword, and the reads below depend on it moving on with each
    // value taken.
    setTokenCursor(1);
    // While a template is being read, its lines belong to the common reader, even if they begin
    // with one of the keywords below.
    if ((pContext && notNULL(pContext->m_pCurrentTemplate)) || lTokens.isEmpty())
        return ScriptReader::processCommand(pContext, lTokens, pReader);
    PuzzleTVContext* pCtx = dynamic_cast<PuzzleTVContext*>(pContext);
    KEL::String sKeyword = lTokens.getAt(0).toLower();
    if (sKeyword == "set") {
        requireTokens(lTokens, 1);
        if (m_lSets.getLength() >= MAX_SETS)
            KEL_THROW(FatalErrorException, KEL::String::format("PuzzleTV : more than %d sets%s", (int)MAX_SETS,
                                                               (char const*)describeLocation(pReader)));
        // The set takes the offset in force at this line, and the following Row lines go to it
        // until the next Set line.
        PuzzleTVSet* pSet = new PuzzleTVSet(m_ptOffset);
        m_lSets.addTail(pSet);
        if (pCtx)
            pCtx->m_pSet = pSet;
    } else if (sKeyword == "row") {
        requireTokens(lTokens, 3);
        if (!pCtx || !pCtx->m_pSet)
            KEL_THROW(FatalErrorException,
                      KEL::String("PuzzleTV : a Row line before any Set line") + describeLocation(pReader));
        if (pCtx->m_pSet->m_lRows.getLength() >= MAX_ROWS)
            KEL_THROW(FatalErrorException, KEL::String::format("PuzzleTV : more than %d strips in a set%s",
                                                               (int)MAX_ROWS, (char const*)describeLocation(pReader)));
        // The normal picture comes first on the line and the dull one second, so these two reads
        // must stay in this order.
        ImagePtr pNormal = copyOf(lTokens, false);
        ImagePtr pDull = copyOf(lTokens, false);
        pCtx->m_pSet->addRow(new PuzzleTVRow(pNormal, pDull, ROW_Z));
    } else if (sKeyword == "knob") {
        requireTokens(lTokens, 5);
        // Without a state picture the knob would have nothing to show.
        if (lTokens.getLength() < 6)
            KEL_THROW(FatalErrorException,
                      KEL::String("PuzzleTV : a Knob line without state pictures") + describeLocation(pReader));
        // Keyword, body, x, y and scale take five tokens and the rest are state pictures: a line
        // of seven tokens has two.
        if (lTokens.getLength() - 5 > MAX_PICTURES)
            KEL_THROW(FatalErrorException, KEL::String::format("PuzzleTV : more than %d knob pictures%s",
                                                               (int)MAX_PICTURES,
                                                               (char const*)describeLocation(pReader)));
        ImagePtr pBody = copyOf(lTokens, true);
        Point at = getPoint(lTokens);
        float fScale = getFloat(lTokens);
        SpritePtr pSprite = new Sprite(pBody, m_ptOffset + at, KNOB_Z);
        // The scale must be set before the states are added, because addState() copies it from
        // this sprite.
        pSprite->setScale(fScale);
        // Holds the knob until the list takes it over, so an exception while reading a picture
        // does not leak it.
        std::unique_ptr<PuzzleTVKnob> pKnob(new PuzzleTVKnob(pSprite));
        while (getTokenCursor() < lTokens.getLength())
            pKnob->addState(copyOf(lTokens, true));
        m_lKnobs.addTail(pKnob.release());
    } else if (sKeyword == "staticanim") {
        requireTokens(lTokens, 2);
        if (lTokens.getLength() - 1 > MAX_PICTURES)
            KEL_THROW(FatalErrorException, KEL::String::format("PuzzleTV : more than %d noise frames%s",
                                                               (int)MAX_PICTURES,
                                                               (char const*)describeLocation(pReader)));
        std::unique_ptr<PuzzleTVStatic> pStatic(new PuzzleTVStatic(m_ptOffset));
        while (getTokenCursor() < lTokens.getLength())
            pStatic->addFrame(copyOf(lTokens, false));
        // A later StaticAnim line replaces an earlier one, which is deleted once the new frames
        // have all been read.
        delete m_pStatic;
        m_pStatic = pStatic.release();
    } else if (sKeyword == "sfxselect") {
        requireTokens(lTokens, 2);
        m_pSfxSelect = new SoundSample(lTokens.getAt(1).toLower());
    } else if (sKeyword == "sfxstatic") {
        requireTokens(lTokens, 2);
        m_pSfxStatic = new SoundSample(lTokens.getAt(1).toLower());
    } else {
        return PuzzleMode::processCommand(pContext, lTokens, pReader);
    }
    return true;
}

void PuzzleTV::onInit()
{
    KEL_FUNC();
    PuzzleMode::onInit();
    {
        PuzzleTVContext context;
        readFile(m_sFile, &context);
    }
    KEL::String sWhere = KEL::String(" in '") + m_sFile + KEL::String("'");
    if (!m_pStatic)
        KEL_THROW(FatalErrorException, KEL::String("PuzzleTV : no StaticAnim line") + sWhere);
    // Checked before the sets are shuffled, so the number in the message counts the Set lines in
    // file order, from 1.
    for (int i = 0; i < m_lSets.getLength(); ++i)
        if (m_lSets.getAt(i)->m_lRows.isEmpty())
            KEL_THROW(FatalErrorException,
                      KEL::String::format("PuzzleTV : set %d has no Row line%s", i + 1, (char const*)sWhere));
    // Together with the next check this makes the counts equal, which the pairing loop below
    // relies on when it takes knob i for set i.
    if (m_lKnobs.getLength() > m_lSets.getLength())
        KEL_THROW(FatalErrorException, KEL::String::format("PuzzleTV : %d knobs for %d sets%s",
                                                           m_lKnobs.getLength(), m_lSets.getLength(),
                                                           (char const*)sWhere));
    if (m_lKnobs.getLength() < m_lSets.getLength())
        KEL_THROW(FatalErrorException,
                  KEL::String::format("List index out of range : %d (have %d)%s", m_lKnobs.getLength(),
                                      m_lKnobs.getLength(), (char const*)sWhere));

    m_pStatic->addToMode(this);
    for (int i = 0; i < m_lKnobs.getLength(); ++i)
        m_lKnobs.getAt(i)->addToMode(this);
    // Shuffling the sets, not the knobs, makes it random which knob turns which set.
    KEL::Random::shuffle(m_lSets);
    for (int i = 0; i < m_lSets.getLength(); ++i) {
        PuzzleTVSet* pSet = m_lSets.getAt(i);
        m_lKnobs.getAt(i)->setTVSet(pSet);
        pSet->addToMode(this);
        pSet->shufflePositions();
        pSet->updateRows();
    }
    m_pSfxStatic->playLooped();
}

bool PuzzleTV::onMouseButtonUp(int nButton, int nX, int nY)
{
    KEL_FUNC();
    PuzzleMode::onMouseButtonUp(nButton, nX, nY);
    // Once solved a knob turns nothing (an end may still wait for a click).
    if (isEnding() || nButton != 1 || getResult() == RESULT_SOLVED)
        return true;
    Point point((float)nX, (float)nY);
    for (int i = 0; i < m_lKnobs.getLength(); ++i) {
        PuzzleTVKnob* pKnob = m_lKnobs.getAt(i);
        if (!pKnob->pointInside(point))
            continue;
        // The first knob hit in list order takes the click and the loop ends, so overlapping knobs
        // do not both turn.
        m_pSfxSelect->play();
        pKnob->onPressed();
        // This test also changes the picture: when it succeeds, the strips have already switched
        // to their normal look.
        if (isSolved()) {
            m_pSfxStatic->stop();
            PuzzleMode::onCallback(CB_SOLVED, nullptr);
        }
        break;
    }
    return true;
}

// Not a plain query: on success it also calls finished() on every set. That happens in a second
// loop, so no strip changes its look while any set is still out of order.
bool PuzzleTV::isSolved()
{
    for (int i = 0; i < m_lSets.getLength(); ++i)
        if (!m_lSets.getAt(i)->isSolved())
            return false;
    for (int i = 0; i < m_lSets.getLength(); ++i)
        m_lSets.getAt(i)->finished();
    return true;
}

void PuzzleTV::onUpdate(float fSeconds)
{
    KEL_FUNC();
    PuzzleMode::onUpdate(fSeconds);
    // The noise keeps changing after the solution until the ending begins.
    if (!isEnding() && m_pStatic)
        m_pStatic->update(fSeconds);
}

// A solution by way of CB_SOLVE_LATER does not pass through the click handler, so the looped sound
// is stopped here too.
void PuzzleTV::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    if (nId == CB_SOLVE_LATER)
        m_pSfxStatic->stop();
    PuzzleMode::onCallback(nId, pData);
}
