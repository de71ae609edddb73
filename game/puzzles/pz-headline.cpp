/*
 * Runs a puzzle in which word pieces are dragged from a scattered start area into the slots of a
 * headline, one headline after another. The definition file is read first into headlines, words,
 * parts and slots, then checked, and only then is the first headline laid out. Drags come back
 * through onCallback: a dropped part takes a slot, the last right part of a word finishes the
 * word, and the last word finishes the headline. From there m_nStage leads from placing through
 * the animation and the article to the next headline, and it keeps late or repeated callbacks from
 * advancing the puzzle twice.
 */
#include "game/puzzles/pz-headline.h"

#include "engine/anim/sccomposite.h"
#include "engine/anim/scimage.h"
#include "engine/anim/scmotion.h"
#include "engine/anim/sctiming.h"
#include "engine/app/gameapp.h"
#include "engine/gfx/image.h"
#include "engine/ui/custombutton.h"
#include "game/puzzles/pzlines.h"
#include "game/story/talkdialog.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/random.h"

namespace {

// The order of the points matters: a headline with five parts uses the first five, which are 170
// to 380 in the row at 255 and then 190, 320.
KEL::List<Point> makeStartPositions()
{
    // The array takes its size from START_POSITIONS. Raising that constant without adding pairs
    // here would fill the rest with 0, 0, and lowering it below the number of pairs would not
    // compile.
    static int const s_anXY[PuzzleHeadline::START_POSITIONS][2] = {
        {170, 255}, {240, 255}, {310, 255}, {380, 255}, {190, 320}, {260, 320}, {330, 320},
        {400, 320}, {450, 255}, {470, 320}, {210, 385}, {280, 385}, {350, 385}};
    KEL::List<Point> lPoints;
    for (auto const& xy : s_anXY)
        lPoints.addTail(Point((float)xy[0], (float)xy[1]));
    return lPoints;
}

KEL::List<Point> const s_lStartPositions = makeStartPositions();

} // namespace

// A null slot means that the part lies in no slot: it is at its home place, on its way there, or
// being dragged for the first time.
TAVHeadlinePart::TAVHeadlinePart() : slot(nullptr), locked(false), word(nullptr)
{
}

TAVHeadlinePart::~TAVHeadlinePart()
{
}

TAVHeadlineWord::TAVHeadlineWord() : complete(false)
{
}

// A word owns its parts. Slots and the sprites' "part" user data hold the same parts as plain
// pointers, so nothing may use those once the word is gone.
TAVHeadlineWord::~TAVHeadlineWord()
{
    for (int i = 0; i < parts.getLength(); ++i)
        delete parts.getAt(i);
}

TAVHeadline::TAVHeadline()
{
}

// The headline owns both lists. The parts go with their words, so the expectedPart and occupant
// pointers of the slots must not be followed here.
TAVHeadline::~TAVHeadline()
{
    for (int i = 0; i < words.getLength(); ++i)
        delete words.getAt(i);
    for (int i = 0; i < slots.getLength(); ++i)
        delete slots.getAt(i);
}

TAVHeadlineContext::TAVHeadlineContext() : pHeadline(nullptr), pWord(nullptr)
{
}

TAVHeadlineContext::~TAVHeadlineContext()
{
}

// Only the first definition file is used, so the list must hold at least one. The sounds start as
// the shared empty sample because they are later played without a null check, even when the
// definition has no line for them.
PuzzleHeadline::PuzzleHeadline(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles)
    : PuzzleMode(psName), m_sDefinitionFile(lDefinitionFiles.getAt(0)),
      m_nCurrentHeadline(0), m_rcStartArea(0, 0, 0, 0), m_pSfxPickUp(SoundSample::s_pEmpty),
      m_pSfxSnap(SoundSample::s_pEmpty), m_pSfxLevelComplete(SoundSample::s_pEmpty), m_nStage(STAGE_PLACING)
{
}

PuzzleHeadline::~PuzzleHeadline()
{
    for (int i = 0; i < m_lHeadlines.getLength(); ++i)
        delete m_lHeadlines.getAt(i);
}

KEL::List<Point> const& PuzzleHeadline::startPositions()
{
    return s_lStartPositions;
}

int PuzzleHeadline::getHeadlineIndex()
{
    return m_nCurrentHeadline;
}

// The index runs one past the last headline when all are done: with three headlines it is solved
// at index 3. An empty list would count as solved too, which is one reason why onInit refuses a
// file without headlines.
bool PuzzleHeadline::isSolved()
{
    return m_nCurrentHeadline >= m_lHeadlines.getLength();
}

// The order matters: old draggables leave the dragger before new ones are made, and the definition
// is checked before startHeadline, which relies on its limits. The intro dialog is pushed last,
// over a headline that is already laid out.
void PuzzleHeadline::onInit()
{
    KEL_FUNC();
    PuzzleMode::onInit();
    getDragger()->removeAll();
    m_nCurrentHeadline = 0;
    TAVHeadlineContext context;
    readFile(m_sDefinitionFile, &context);
    if (m_lHeadlines.isEmpty())
        KEL_THROW(FatalErrorException, KEL::String("PuzzleHeadline : no Headline line in '") + m_sDefinitionFile + "'");
    checkDefinition();
    startHeadline();
    showTalkDialog(new TalkDialog(m_sIntroDialogueKey, nullptr, Point(0, 0)));
}

// Throws at the first rule broken, with headlines and words counted from 1 in the message. It runs
// after the whole file is read, since later lines can still add words and parts.
void PuzzleHeadline::checkDefinition()
{
    KEL_FUNC();
    KEL::String sWhere = KEL::String(" in '") + m_sDefinitionFile + "'";
    for (int h = 0; h < m_lHeadlines.getLength(); ++h) {
        TAVHeadline* pHeadline = m_lHeadlines.getAt(h);
        int nParts = 0;
        for (int i = 0; i < pHeadline->words.getLength(); ++i)
            nParts += pHeadline->words.getAt(i)->parts.getLength();
        // A word goes on across a new Headline line, so a headline can
        // gather more parts than the start positions hold.
        if (nParts > START_POSITIONS)
            KEL_THROW(FatalErrorException, KEL::String::format("PuzzleHeadline : headline %d has %d parts, at most %d",
                                                               h + 1, nParts, (int)START_POSITIONS) +
                                               sWhere);
        // Only a finished word can finish its headline: a headline without
        // words, or a word without parts, could never be done.
        if (pHeadline->words.isEmpty())
            KEL_THROW(FatalErrorException, KEL::String::format("PuzzleHeadline : headline %d has no Word", h + 1) +
                                               sWhere);
        for (int i = 0; i < pHeadline->words.getLength(); ++i)
            if (pHeadline->words.getAt(i)->parts.isEmpty())
                KEL_THROW(FatalErrorException,
                          KEL::String::format("PuzzleHeadline : word %d of headline %d has no Part", i + 1, h + 1) +
                              sWhere);
    }
}

void PuzzleHeadline::showTalkDialog(TalkDialog* pDialog)
{
    getApp()->pushMode(pDialog);
}

// Gives null once the index has passed the last headline, so callers must check before they use
// it.
TAVHeadline* PuzzleHeadline::currentHeadline() const
{
    if (m_nCurrentHeadline < 0 || m_nCurrentHeadline >= m_lHeadlines.getLength())
        return nullptr;
    return m_lHeadlines.getAt(m_nCurrentHeadline);
}

// Works only for sprites made by readPart, which sets the "part" data. The callers use the result
// without a null check, so no other sprite may be made draggable here.
TAVHeadlinePart* PuzzleHeadline::partOf(SpritePtr pSprite)
{
    return static_cast<TAVHeadlinePart*>(pSprite->getUserData("part"));
}

// Expects a valid index and a checked definition. It takes as many start positions as there are
// parts, shuffles just those, and deals one to each part, so no two parts share a home.
void PuzzleHeadline::startHeadline()
{
    KEL_FUNC();
    TAVHeadline* pHeadline = m_lHeadlines.getAt(m_nCurrentHeadline);
    m_nStage = STAGE_PLACING;
    addSprite(pHeadline->headlineSprite);
    int nParts = 0;
    for (int i = 0; i < pHeadline->words.getLength(); ++i)
        nParts += pHeadline->words.getAt(i)->parts.getLength();
    KEL::List<Point> lPositions;
    for (int i = 0; i < nParts; ++i)
        lPositions.addTail(startPositions().getAt(i));
    // Shuffles the local copy only; the shared table keeps its order for the next headline.
    KEL::Random::shuffle(lPositions);
    for (int i = 0; i < pHeadline->words.getLength(); ++i) {
        TAVHeadlineWord* pWord = pHeadline->words.getAt(i);
        for (int j = 0; j < pWord->parts.getLength(); ++j) {
            TAVHeadlinePart* pPart = pWord->parts.getAt(j);
            addSprite(pPart->sprite);
            // The table holds places relative to the puzzle, so the offset is added once here.
            // homePosition is then a screen position that sendHome can use as it is.
            pPart->homePosition = lPositions.remove(0) + m_ptOffset;
            pPart->sprite->setPosition(pPart->homePosition);
            KEL::SmartPtr<Draggable> pDraggable = new Draggable(pPart->sprite, DRAG_Z, true);
            getDragger()->add(pDraggable);
            // The user data is a plain pointer, used later to send a displaced part home.
            // m_lPartDraggables holds a reference so that the pointer stays valid while the
            // dragger does not have the draggable.
            pPart->sprite->setUserData("draggable", pDraggable.getObject());
            m_lPartDraggables.addTail(pDraggable);
        }
    }
}

// Until the ending, clicks go to the dragger and not to the base class. The pick-up sound plays
// only when the dragger reports that it took the click, and the click counts as handled either
// way.
bool PuzzleHeadline::onMouseButtonDown(int nButton, int nX, int nY)
{
    KEL_FUNC();
    if (isEnding())
        PuzzleMode::onMouseButtonDown(nButton, nX, nY);
    else if (getDragger()->onMouseButtonDown(nButton, nX, nY))
        m_pSfxPickUp->play();
    return true;
}

bool PuzzleHeadline::onMouseMove(int nX, int nY)
{
    KEL_FUNC();
    if (isEnding())
        PuzzleMode::onMouseMove(nX, nY);
    else
        getDragger()->onMouseMove(nX, nY);
    return true;
}

bool PuzzleHeadline::onMouseButtonUp(int nButton, int nX, int nY)
{
    KEL_FUNC();
    if (isEnding())
        PuzzleMode::onMouseButtonUp(nButton, nX, nY);
    else
        getDragger()->onMouseButtonUp(nButton, nX, nY);
    return true;
}

// The type behind pData depends on the id: a Draggable when a drag starts, a Sprite when a
// fly-back ends. Ids not handled here go on to the base class.
void PuzzleHeadline::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    switch (nId) {
    case SpriteDragger::CB_DRAG_STARTED: {
        TAVHeadlinePart* pPart = partOf(static_cast<Draggable*>(pData)->getSprite());
        // The mark stands at the slot and would stay behind while the part is dragged away. The
        // part keeps its slot for now, so a failed drop can restore the mark.
        if (hasSprite(pPart->markSprite))
            removeSprite(pPart->markSprite);
        return;
    }
    case SpriteDragger::CB_DRAG_RELEASED:
        onPartDropped();
        return;
    case SpriteDragger::CB_FLY_BACK_ENDED: {
        TAVHeadlinePart* pPart = partOf(static_cast<Sprite*>(pData));
        // A part that flew back still has its slot if it was dragged out of one, and gets its mark
        // again. One that came from its home has no slot and needs none.
        if (pPart->slot)
            showPartMark(pPart);
        return;
    }
    case CB_PART_HOME:
        // Only a draggable the puzzle sent home comes back to the dragger.
        for (int i = 0; i < m_lReturningDraggables.getLength(); ++i)
            if (m_lReturningDraggables.getAt(i).getObject() == pData) {
                // The draggable moves from the returning list to the dragger, so the part can be
                // picked up again only after it has arrived. The loop must end here because the
                // removal shifts the later entries.
                getDragger()->add(m_lReturningDraggables.remove(i));
                break;
            }
        return;
    case CB_ANIMATION_PLAYED:
        if (m_nStage == STAGE_ANIMATING)
            showArticle();
        return;
    case CB_NEXT_HEADLINE:
    case CB_LAST_DIALOG_CLOSED:
        // nextHeadline leaves the article stage, so a second report for the same article does
        // nothing.
        if (m_nStage == STAGE_ARTICLE)
            nextHeadline();
        return;
    case CB_LAST_OWN:
        return;
    default:
        break;
    }
    PuzzleMode::onCallback(nId, pData);
}

// Finds the nearest free or replaceable slot for the released part. Without one, the part goes
// home or is left to the dragger; with one, it takes the slot, pushes out a wrong occupant, and
// locks if it belongs there.
void PuzzleHeadline::onPartDropped()
{
    KEL_FUNC();
    TAVHeadline* pHeadline = currentHeadline();
    KEL::SmartPtr<Draggable> pDraggable = getDragger()->getDraggable();
    if (!pHeadline || isNULL(pDraggable))
        return;
    SpritePtr pSprite = pDraggable->getSprite();
    Point at = pSprite->getPosition();
    TAVHeadlinePart* pPart = partOf(pSprite);

    TAVHeadlineSlot* pTarget = nullptr;
    float fBest = 0.0f;
    for (int i = 0; i < pHeadline->slots.getLength(); ++i) {
        TAVHeadlineSlot* pSlot = pHeadline->slots.getAt(i);
        // A locked part is right for good, so its slot is no target. A slot with an unlocked part
        // still is, and that part will be sent home.
        if (pSlot->occupant && pSlot->occupant->locked)
            continue;
        float dx = pSlot->position.x - at.x, dy = pSlot->position.y - at.y;
        float fSquared = dx * dx + dy * dy;
        // Squared distances are compared, which needs no root: a part at 103, 204 near a slot at
        // 100, 200 gives 9 + 16 = 25. A slot exactly SNAP_DISTANCE away does not count, and of two
        // equally near slots the earlier one wins.
        if (fSquared < (float)(SNAP_DISTANCE * SNAP_DISTANCE) && (!pTarget || fSquared < fBest)) {
            pTarget = pSlot;
            fBest = fSquared;
        }
    }

    if (!pTarget) {
        // The start area is kept without the puzzle's offset, so the offset is taken off the drop
        // point first. Only a part that had a slot is handled here; any other missed drop leaves
        // the draggable with the dragger.
        if (m_rcStartArea.pointInside(at - m_ptOffset) && pPart->slot) {
            pPart->slot->occupant = nullptr;
            pPart->slot = nullptr;
            sendHome(pPart, pDraggable);
            // The dragger must let go of the part, since the path added by sendHome moves it from
            // now on.
            getDragger()->setDraggable(nullptr, false);
        }
        return;
    }

    m_pSfxSnap->play();
    // The old slot is freed before the target's occupant is read. A part dropped on its own slot
    // therefore finds it empty and does not push itself out.
    if (pPart->slot)
        pPart->slot->occupant = nullptr;
    TAVHeadlinePart* pOther = pTarget->occupant;
    if (pOther && pOther != pPart) {
        if (hasSprite(pOther->markSprite))
            removeSprite(pOther->markSprite);
        // The displaced part is not the one in the dragger's hand, so its draggable comes from the
        // sprite's user data.
        sendHome(pOther, static_cast<Draggable*>(pOther->sprite->getUserData("draggable")));
        pOther->slot = nullptr;
    }
    pSprite->setPosition(pTarget->position);
    pTarget->occupant = pPart;
    pPart->slot = pTarget;
    // Letting go here makes the part stay at the slot's position.
    getDragger()->setDraggable(nullptr, false);
    showPartMark(pPart);
    // A wrong part stays in the slot with its mark, unlocked and still in the dragger, so the
    // player can move it or replace it.
    if (pTarget->expectedPart != pPart)
        return;
    pSprite->setZOrder(LOCKED_Z);
    // Once out of the dragger the part cannot be picked up again, which keeps the rule that a
    // locked part never leaves its slot.
    getDragger()->remove(pDraggable);
    pPart->locked = true;
    TAVHeadlineWord* pWord = pPart->word;
    // The word is done only when every one of its parts is locked; the first unlocked one ends the
    // drop here.
    for (int i = 0; i < pWord->parts.getLength(); ++i)
        if (!pWord->parts.getAt(i)->locked)
            return;
    pWord->complete = true;
    // The picture of the whole word takes the place of its parts and their marks, so nextHeadline
    // has only the word sprites to clear away.
    addSprite(pWord->wordSprite);
    for (int i = 0; i < pWord->parts.getLength(); ++i) {
        TAVHeadlinePart* pDone = pWord->parts.getAt(i);
        if (hasSprite(pDone->sprite))
            removeSprite(pDone->sprite);
        if (hasSprite(pDone->markSprite))
            removeSprite(pDone->markSprite);
    }
    checkHeadline();
}

// Moves the part to its home in one second and then reports CB_PART_HOME. Meanwhile the draggable
// waits in m_lReturningDraggables and is out of the dragger, so the part cannot be caught in
// flight. The slot links are the caller's task.
void PuzzleHeadline::sendHome(TAVHeadlinePart* pPart, KEL::SmartPtr<Draggable> pDraggable)
{
    KEL_FUNC();
    SCQueue* pQueue = new SCQueue();
    pQueue->add(new SCLinearPath(pPart->sprite->getPosition(), pPart->homePosition, 1.0f, SCLinearPath::BY_DURATION));
    pQueue->add(new SCCallback(static_cast<GameMode*>(this), CB_PART_HOME, pDraggable.getObject()));
    pPart->sprite->addController(pQueue);
    m_lReturningDraggables.addTail(pDraggable);
    if (getDragger()->contains(pDraggable))
        getDragger()->remove(pDraggable);
}

// Shows whether the part sits in the slot that expects it. The mark sprite is reused, so a part
// moved from a wrong slot to its right one just changes its picture. Without a slot nothing is
// shown.
void PuzzleHeadline::showPartMark(TAVHeadlinePart* pPart)
{
    KEL_FUNC();
    if (!pPart->slot)
        return;
    if (!hasSprite(pPart->markSprite))
        addSprite(pPart->markSprite);
    ImagePtr pMark = pPart->slot->expectedPart == pPart ? m_pCorrectImage : m_pIncorrectImage;
    // Without its Correct or Incorrect line the mark stays empty.
    if (notNULL(pMark)) {
        // The correct and incorrect pictures serve all parts, so the insertion point is set on a
        // copy. Centred, the mark lies in the middle of the slot's position.
        ImagePtr pCopy = pMark->clone(false);
        pCopy->setInsPoint(ALIGN_HCENTER | ALIGN_VCENTER);
        pPart->markSprite->setImage(pCopy);
    }
    pPart->markSprite->setPosition(pPart->slot->position);
}

// Called after each finished word. The stage check lets a headline finish only once, and the first
// word not yet complete ends the call.
void PuzzleHeadline::checkHeadline()
{
    KEL_FUNC();
    TAVHeadline* pHeadline = currentHeadline();
    if (!pHeadline || m_nStage != STAGE_PLACING)
        return;
    for (int i = 0; i < pHeadline->words.getLength(); ++i)
        if (!pHeadline->words.getAt(i)->complete)
            return;
    m_nStage = STAGE_ANIMATING;
    if (notNULL(m_pCheckSprite))
        m_pCheckSprite->setImage(pHeadline->checkImage);
    m_pSfxLevelComplete->play();
    if (isNULL(m_pCompletionAnim)) {
        // Without a completion animation the article follows at once.
        showArticle();
        return;
    }
    if (!hasSprite(m_pCompletionAnim.getObject()))
        addSprite(m_pCompletionAnim.getObject());
    // The same animation sprite serves each headline, so it goes back to its first frame and loses
    // the controllers of its last run before it is queued again.
    m_pCompletionAnim->setFrame(0, -1.0f);
    m_pCompletionAnim->deleteAllControllers();
    m_pCompletionAnim->play();
    SCQueue* pQueue = new SCQueue();
    pQueue->add(new SCPlayAnimation(false, false));
    // The report comes before the removal, so showArticle runs while the animation sprite is still
    // in place.
    pQueue->add(new SCCallback(static_cast<GameMode*>(this), CB_ANIMATION_PLAYED, nullptr));
    pQueue->add(new SCRemove());
    m_pCompletionAnim->addController(pQueue);
}

void PuzzleHeadline::showArticle()
{
    KEL_FUNC();
    TAVHeadline* pHeadline = currentHeadline();
    if (!pHeadline)
        return;
    // The stage must be set before the dialog or the button can report, because onCallback ignores
    // their reports in any other stage.
    m_nStage = STAGE_ARTICLE;
    TalkDialog* pDialog = new TalkDialog(pHeadline->dialogueKey, nullptr, Point(0, 0));
    // With three headlines, index 2 is the last one. It gets no next button: closing its dialog
    // ends the puzzle.
    bool bLast = m_nCurrentHeadline >= m_lHeadlines.getLength() - 1;
    if (!bLast && notNULL(m_pNextButton))
        addInputSprite(m_pNextButton.getObject());
    else
        // Without a next button, closing the dialog goes on to the next
        // headline.
        pDialog->setCallback(static_cast<GameMode*>(this), bLast ? CB_LAST_DIALOG_CLOSED : CB_NEXT_HEADLINE, nullptr);
    if (notNULL(pHeadline->articleSprite) && !hasSprite(pHeadline->articleSprite))
        addSprite(pHeadline->articleSprite);
    showTalkDialog(pDialog);
}

// Clears the finished headline and starts the next, or reports the puzzle solved after the last.
void PuzzleHeadline::nextHeadline()
{
    KEL_FUNC();
    TAVHeadline* pHeadline = currentHeadline();
    if (!pHeadline)
        return;
    // After the last headline the article picture and the finished words stay on screen; only the
    // headline picture is removed.
    if (m_nCurrentHeadline < m_lHeadlines.getLength() - 1) {
        if (notNULL(m_pNextButton) && hasSprite(m_pNextButton.getObject()))
            removeSprite(m_pNextButton.getObject());
        if (notNULL(pHeadline->articleSprite) && hasSprite(pHeadline->articleSprite))
            removeSprite(pHeadline->articleSprite);
    }
    if (hasSprite(pHeadline->headlineSprite))
        removeSprite(pHeadline->headlineSprite);
    // pHeadline still points to the finished headline after this, which the clean-up below needs.
    // With two headlines the index goes from 0 to 1 and play goes on, then from 1 to 2 and
    // isSolved is true.
    ++m_nCurrentHeadline;
    if (!isSolved()) {
        for (int i = 0; i < pHeadline->words.getLength(); ++i)
            if (hasSprite(pHeadline->words.getAt(i)->wordSprite))
                removeSprite(pHeadline->words.getAt(i)->wordSprite);
        startHeadline();
        return;
    }
    m_nStage = STAGE_DONE;
    // None of the puzzle's own cases takes this id, so it falls through to the base class.
    onCallback(CB_SOLVED, nullptr);
}

// One Part line makes both the part and the slot that expects it. The slot's place comes from the
// picture itself: the centre of its visible contents is where the part belongs.
void PuzzleHeadline::readPart(TAVHeadlineContext* pCtx, KEL::List<KEL::String>& lTokens,
                              KEL::TokenFileReader* pReader)
{
    if (!pCtx->pHeadline || !pCtx->pWord)
        pzlines::failAt("PuzzleHeadline : a Part line needs a Headline and a Word before it", pReader);
    if (pCtx->pHeadline->slots.getLength() >= START_POSITIONS)
        pzlines::failAt(KEL::String::format("PuzzleHeadline : a headline has at most %d parts", (int)START_POSITIONS),
                        pReader);
    // A copy is taken because the insertion point is changed below, which must not affect other
    // users of the picture.
    ImagePtr pCopy = MethodShortcuts::getImage(ScriptReader::getString(lTokens, 1, true))->clone(false);
    TAVHeadlinePart* pPart = new TAVHeadlinePart;
    pPart->word = pCtx->pWord;
    // The word owns the part from here on, so it is freed even if a later step throws.
    pCtx->pWord->parts.addTail(pPart);
    pPart->sprite = new Sprite(pCopy, 0, 0, PART_Z);
    pCopy->setInsPoint(0, 0);
    pCopy->setInsPoint(pCopy->getContentsRect().getCenter());
    pPart->sprite->setUserData("part", pPart);
    pPart->markSprite = new Sprite("empty", 0, 0, MARK_Z);
    TAVHeadlineSlot* pSlot = new TAVHeadlineSlot;
    pSlot->occupant = nullptr;
    pSlot->expectedPart = pPart;
    // The insertion point is now the centre of the contents. With a centre of 130, 220 and an
    // offset of 10, 0 the slot lies at 140, 220, and a part put there covers the spot where its
    // picture shows it.
    pSlot->position = pCopy->getInsPoint() + m_ptOffset;
    pCtx->pHeadline->slots.addTail(pSlot);
}

// Keywords match in any case. The order of the lines matters: Word, Part and Article lines attach
// to what came before them, and Check and Dialog change their meaning after the first Headline.
bool PuzzleHeadline::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                    KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    setTokenCursor(1);
    // Lines inside a template, and empty lines, go straight to the script reader and are not taken
    // as puzzle keywords.
    if ((pContext && notNULL(pContext->m_pCurrentTemplate)) || lTokens.isEmpty())
        return ScriptReader::processCommand(pContext, lTokens, pReader);
    // The cast gives null for a missing context or one of another type. That is refused only for
    // the keywords that use the context; the others work without it.
    TAVHeadlineContext* pCtx = dynamic_cast<TAVHeadlineContext*>(pContext);
    KEL::String sKeyword = lTokens.getAt(0).toLower();
    bool bModel = sKeyword == "headline" || sKeyword == "word" || sKeyword == "part" || sKeyword == "article" ||
                  sKeyword == "check" || sKeyword == "dialog";
    if (bModel && !pCtx)
        KEL_THROW(AssertFailException, KEL::String("Assertion failed : notNULL(pCtx)"));
    if (sKeyword == "nextbutton") {
        requireTokens(lTokens, 2);
        // Four tokens are needed: the keyword, x, y and the style, so token 3 must exist before it
        // is read.
        if (lTokens.getLength() < 4)
            pzlines::failAt(KEL::String::format("List index out of range : %d (have %d)", lTokens.getLength(),
                                                lTokens.getLength()),
                            pReader);
        Point at = getPoint(lTokens, 1) + m_ptOffset;
        KEL::String sStyle = ScriptReader::getString(lTokens, 3, true);
        KEL::SmartPtr<CustomButton> pButton = new CustomButton(0, sStyle);
        pButton->setPosition(at);
        pButton->setZOrder(BUTTON_Z);
        // The button is only kept here. showArticle puts it on screen while another headline
        // follows.
        m_pNextButton = pButton.getObject();
    } else if (sKeyword == "correct" || sKeyword == "incorrect") {
        requireTokens(lTokens, 2);
        ImagePtr pImage = MethodShortcuts::getImage(ScriptReader::getString(lTokens, 1, true));
        if (sKeyword == "correct")
            m_pCorrectImage = pImage;
        else
            m_pIncorrectImage = pImage;
    } else if (sKeyword == "loadanim") {
        requireTokens(lTokens, 2);
        // The animation is centred on the first background, so that must have been read already.
        if (isNULL(m_pFirstBackground))
            pzlines::failAt("PuzzleHeadline : LoadAnim needs a Background line before it", pReader);
        KEL::String sAnimation = ScriptReader::getString(lTokens, 1, true);
        m_pCompletionAnim = new AnimSprite(getApp()->getAnimation(sAnimation), m_ptOffset, ANIM_Z);
        m_pCompletionAnim->setPosition(m_pFirstBackground->getContentsBoundingRect().getCenter());
    } else if (sKeyword == "headline") {
        requireTokens(lTokens, 2);
        TAVHeadline* pHeadline = new TAVHeadline;
        // The headline joins the list before its picture is looked up, so the destructor frees it
        // if the lookup throws. Word lines follow the same order.
        m_lHeadlines.addTail(pHeadline);
        KEL::String sImage = ScriptReader::getString(lTokens, 1, true);
        pHeadline->headlineSprite = new Sprite(MethodShortcuts::getImage(sImage), m_ptOffset, HEADLINE_Z);
        pCtx->pHeadline = pHeadline;
    } else if (sKeyword == "word") {
        requireTokens(lTokens, 2);
        if (!pCtx->pHeadline)
            pzlines::failAt("PuzzleHeadline : a Word line needs a Headline before it", pReader);
        TAVHeadlineWord* pWord = new TAVHeadlineWord;
        pCtx->pHeadline->words.addTail(pWord);
        KEL::String sImage = ScriptReader::getString(lTokens, 1, true);
        pWord->wordSprite = new Sprite(MethodShortcuts::getImage(sImage)->clone(false), m_ptOffset, WORD_Z);
        pCtx->pWord = pWord;
    } else if (sKeyword == "part") {
        requireTokens(lTokens, 2);
        readPart(pCtx, lTokens, pReader);
    } else if (sKeyword == "article") {
        requireTokens(lTokens, 2);
        if (!pCtx->pHeadline)
            pzlines::failAt("PuzzleHeadline : an Article line needs a Headline before it", pReader);
        pCtx->pHeadline->articleSprite =
            new Sprite(MethodShortcuts::getImage(ScriptReader::getString(lTokens, 1, true)), m_ptOffset, ARTICLE_Z);
    } else if (sKeyword == "check") {
        requireTokens(lTokens, 2);
        ImagePtr pImage = MethodShortcuts::getImage(ScriptReader::getString(lTokens, 1, true));
        // Before the first Headline this line creates the check sprite and shows it at once,
        // replacing an earlier one. After a Headline it only stores the picture that checkHeadline
        // puts into that sprite when the headline is done.
        if (!pCtx->pHeadline) {
            if (m_pCheckSprite)
                removeSprite(m_pCheckSprite);
            m_pCheckSprite = new Sprite(pImage, m_ptOffset, CHECK_Z);
            addSprite(m_pCheckSprite);
        } else {
            pCtx->pHeadline->checkImage = pImage;
        }
    } else if (sKeyword == "dialog") {
        requireTokens(lTokens, 2);
        // The key is made of all tokens after the keyword, so it may consist of several. It is
        // checked while reading, so a bad key stops the load and not the game later.
        KEL::String sKey = joinTokens(lTokens, 1);
        pzlines::requireDialogue("PuzzleHeadline", sKey, pReader);
        if (!pCtx->pHeadline)
            m_sIntroDialogueKey = sKey;
        else
            pCtx->pHeadline->dialogueKey = sKey;
    } else if (sKeyword == "startarea") {
        requireTokens(lTokens, 5);
        // Kept without the puzzle's offset; onPartDropped takes the offset off the drop point
        // instead.
        m_rcStartArea = getRect(lTokens, 1);
    } else if (sKeyword == "sfxpickup" || sKeyword == "sfxsnap" || sKeyword == "sfxlevelcomplete") {
        requireTokens(lTokens, 2);
        KEL::SmartPtr<SoundSample> pSound = new SoundSample(ScriptReader::getString(lTokens, 1, true));
        if (sKeyword == "sfxpickup")
            m_pSfxPickUp = pSound;
        else if (sKeyword == "sfxsnap")
            m_pSfxSnap = pSound;
        else
            m_pSfxLevelComplete = pSound;
    } else {
        return PuzzleMode::processCommand(pContext, lTokens, pReader);
    }
    return true;
}
