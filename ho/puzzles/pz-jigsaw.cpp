/*
 * Plays a jigsaw: pieces of one picture are dragged, and optionally turned, until they lie in
 * place on the background or are joined to the neighbours the definition names. onInit reads the
 * definition and lays the pieces out. Mouse input goes through the sprite dragger, whose release
 * callback leads to onPieceReleased, and a finished turn ends there too; that method tests the
 * drop, places or joins pieces and detects the solved puzzle. m_nPlayState gates the input: pieces
 * react only while it is PLAY_IDLE. Pieces refer to each other by index in m_lPieces, so that list
 * must keep its order.
 */
#include "ho/puzzles/pz-jigsaw.h"

#include "engine/anim/sccolor.h"
#include "engine/anim/sccomposite.h"
#include "engine/anim/scscale.h"
#include "engine/anim/sctiming.h"
#include "engine/app/gameapp.h"
#include "ho/modes/puzzlecustomizer.h"
#include "ho/modes/spritedragger.h"
#include "ho/modes/suspendablemodemanager.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/random.h"


namespace {

// Registers the creator while statics are initialised; the constructor names the constant in a
// void cast so that it counts as used.
bool const s_bRegistered = SuspendableModeManager::registerFactory("Jigsaw", &PuzzleJigsaw::create);

// Guards the keywords that describe a piece. Without an ItemPiece line before them, or without a
// jigsaw load context, there is no current piece and reading stops with an exception.
void requireItem(ItemPiecePtr const& pItem)
{
    if (isNULL(pItem))
        KEL_THROW(AssertFailException, "Assertion failed : pCtx->pItem");
}

// The angle, truncated towards zero, is a whole number of turns.
bool isUpright(SpritePtr const& pSprite)
{
    // 360.4 becomes 360 and counts as upright, and so does -0.7, which becomes 0; 359.9 becomes
    // 359 and does not. Angles that grow over several turns need no normalising: 270 + 90 = 360
    // leaves a remainder of 0.
    return (int)pSprite->getAngle() % 360 == 0;
}

// Most seconds of a quarter turn a definition may ask for.
float const MAX_ROTATION_SECONDS = 60.0f;

} // namespace

// ---------------------------------------------------------------------------
// ItemPiece

ItemPiece::ItemPiece(SpritePtr pSprite, int nDragZOrder, bool bFlyBack, bool bSnapToBackground)
    : Draggable(pSprite, nDragZOrder, bFlyBack), m_nState(STATE_LOOSE), m_nLayer(0), m_bReal(true), m_nGroup(-1),
      m_bSnapToBackground(bSnapToBackground)
{
}

ItemPiece::~ItemPiece()
{
}

bool ItemPiece::hitTest(Point const& point)
{
    KEL_FUNC();
    // A placed piece answers no hit, so the player cannot pick it up again.
    if (m_nState == STATE_PLACED)
        return false;
    return Draggable::hitTest(point);
}

// Placing also moves the piece to the common PLACED_Z. A caller that wants the piece's own layer
// has to set the sprite's z-order after this call, as placePiece does for a single piece.
void ItemPiece::setState(int nState)
{
    KEL_FUNC();
    m_nState = nState;
    if (nState == STATE_PLACED)
        Draggable::setZOrder(PuzzleJigsaw::PLACED_Z);
}

int ItemPiece::getState()
{
    return m_nState;
}

// ---------------------------------------------------------------------------
// Construction

SuspendableMode* PuzzleJigsaw::create(KEL::List<KEL::String> const& lDefinitionFiles)
{
    return new PuzzleJigsaw("Jigsaw", lDefinitionFiles);
}

// Sets defaults and keeps the path; the definition is not read before onInit. The sounds start as
// the shared empty sample, so they can be played without a null test, and onPieceReleased compares
// with that sample to learn whether a set-complete sound was given.
PuzzleJigsaw::PuzzleJigsaw(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles)
    : PuzzleMode(psName), m_fGoalRadius(40.0f), m_bFlyback(false), m_nFlybackSpeed(200),
      m_nPieceArea(Sprite::HIT_OPAQUE), m_bDragSoundPending(false), m_nPlayState(PLAY_IDLE), m_bRotatable(false),
      m_bRandomStartZOrder(false), m_nHighlightMode(HIGHLIGHT_DIM), m_bHighlightSnapped(true),
      m_bSnapToBackground(false), m_bSnapIndividualPieces(false), m_rStartArea(0, 0, 0, 0), m_bSequentialBuild(false),
      m_pSfxSelect(SoundSample::s_pEmpty), m_pSfxSnap(SoundSample::s_pEmpty), m_pSfxRelease(SoundSample::s_pEmpty),
      m_pSfxDrag(SoundSample::s_pEmpty), m_pSfxRotate(SoundSample::s_pEmpty),
      m_pSfxSetComplete(SoundSample::s_pEmpty), m_pInventory(nullptr), m_bDoubleClickRotate(false),
      m_nLastClickTime(0), m_nDoubleClickTime(300), m_fRotationTime(0.25f), m_bGroupSnapOnlyBackground(false),
      m_hGroupOverlays(97)
{
    KEL_FUNC();
    (void)s_bRegistered;
    m_rotation.pPiece = nullptr;
    m_rotation.nInsX = 0;
    m_rotation.nInsY = 0;
    m_sDefinitionFile = lDefinitionFiles.getAt(0).toLower();
}

PuzzleJigsaw::~PuzzleJigsaw()
{
    // The table holds plain pointers created by the GroupOverlay lines, and this object owns them.
    m_hGroupOverlays.deleteAll();
    delete m_pInventory;
    // A linked group and its members hold each other.
    for (int i = 0; i < m_lPieces.getLength(); ++i)
        m_lPieces.getAtRef(i)->m_pGroup = nullptr;
}

void PuzzleJigsaw::setSounds(KEL::SmartPtr<SoundSample> const& pSelect, KEL::SmartPtr<SoundSample> const& pSnap,
                             KEL::SmartPtr<SoundSample> const& pRelease, KEL::SmartPtr<SoundSample> const& pDrag,
                             KEL::SmartPtr<SoundSample> const& pRotate,
                             KEL::SmartPtr<SoundSample> const& pSetComplete)
{
    m_pSfxSelect = pSelect;
    m_pSfxSnap = pSnap;
    m_pSfxRelease = pRelease;
    m_pSfxDrag = pDrag;
    m_pSfxRotate = pRotate;
    m_pSfxSetComplete = pSetComplete;
}

// Names the file for errors that are found only after reading, when there is no current line to
// report.
KEL::String PuzzleJigsaw::fileLocation() const
{
    return KEL::String(" in '") + m_sDefinitionFile + KEL::String("'");
}

// ---------------------------------------------------------------------------
// The definition file

bool PuzzleJigsaw::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                  KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    // Template lines and empty lines go to the base reader. Past this test token 0 exists.
    if ((pContext && notNULL(pContext->m_pCurrentTemplate)) || lTokens.isEmpty())
        return ScriptReader::processCommand(pContext, lTokens, pReader);
    setTokenCursor(1);
    JigSawLoadContext* pCtx = dynamic_cast<JigSawLoadContext*>(pContext);
    // The piece of the latest ItemPiece line, which the piece keywords below modify. With any
    // other kind of context it is null and those that need a piece fail in requireItem.
    ItemPiecePtr pItem = pCtx ? pCtx->pItem : ItemPiecePtr();
    KEL::String sKeyword = lTokens.getAt(0).toLower();
    int const nTokens = lTokens.getLength();

    if (sKeyword == "inventory") {
        requireTokens(lTokens, 6);
        int nSlots = getInt(lTokens, 1);
        Rect area = getRect(lTokens, 2);
        if (nSlots < 1)
            KEL_THROW(FatalErrorException, KEL::String::format("PuzzleJigsaw : an Inventory of %d slots%s", nSlots,
                                                               (char const*)describeLocation(pReader)));
        if (m_pInventory)
            KEL_THROW(FatalErrorException,
                      KEL::String("PuzzleJigsaw : a second Inventory line") + describeLocation(pReader));
        // The strip takes the pieces of the lines after it; earlier ones
        // would be left where no one could reach them.
        if (!m_lPieces.isEmpty())
            KEL_THROW(FatalErrorException,
                      KEL::String("PuzzleJigsaw : an Inventory line after ItemPiece lines") + describeLocation(pReader));
        m_pInventory = new Inventory(nSlots, area);
        m_pInventory->setPosition(m_ptOffset);
    } else if (sKeyword == "itempiece") {
        // Both numbers are optional: the order defaults to the piece's index and the layer to the
        // order, so a third line without numbers gets order 2, layer 2 and z PIECE_Z + 2. The
        // order sets the starting z-order, the layer the one used by highlightPiece and
        // placePiece. Flyback, FlybackSpeed and PieceArea are copied into the piece here, so those
        // lines affect only the pieces after them.
        requireTokens(lTokens, 2);
        int nOrder = nTokens > 2 ? getInt(lTokens, 2) : m_lPieces.getLength();
        int nLayer = nTokens > 3 ? getInt(lTokens, 3) : nOrder;
        // Cloned because the insertion point is changed for this piece alone.
        ImagePtr pImage = getApp()->getImage(lTokens.getAt(1))->clone(false);
        pImage->setInsPoint(0, 0);
        // The insertion point becomes the centre of the visible contents, so it also records where
        // the piece belongs in the picture. Contents reaching from (100, 60) to (140, 100) give
        // the point (120, 80).
        pImage->setInsPoint(pImage->getContentsRect().getCenter());
        SpritePtr pSprite = new Sprite(pImage, 0, 0, PIECE_Z + nOrder);
        pSprite->setHitMode(m_nPieceArea);
        ItemPiecePtr pPiece = new ItemPiece(pSprite, PIECE_DRAG_Z, m_bFlyback, m_bSnapToBackground);
        pPiece->setFlyBackSpeed(m_nFlybackSpeed);
        pPiece->m_nLayer = nLayer;
        pPiece->m_nGroup = -1;
        pPiece->m_sName = lTokens.getAt(1);
        pPiece->m_pImage = pImage;
        if (pCtx)
            pCtx->pItem = pPiece;
        addSprite(pSprite);
        m_lPieces.addTail(pPiece);
        getDragger()->add(DraggablePtr(pPiece.getObject()));
        if (m_pInventory)
            m_pInventory->add(DraggablePtr(pPiece.getObject()));
    } else if (sKeyword == "itempiecegroup") {
        requireTokens(lTokens, 2);
        requireItem(pItem);
        pItem->m_nGroup = getInt(lTokens, 1);
    } else if (sKeyword == "itempieceinv") {
        requireTokens(lTokens, 2);
        requireItem(pItem);
        ImagePtr pImage = ScriptReader::getImage(lTokens, 1)->clone(false);
        pImage->setInsPoint(ALIGN_HCENTER | ALIGN_VCENTER);
        pItem->m_pInvImage = pImage;
    } else if (sKeyword == "dummypiece") {
        requireItem(pItem);
        // isAtGoal refuses a piece that is not real and isComplete passes over it, so a dummy
        // never has to be fitted.
        pItem->m_bReal = false;
    } else if (sKeyword == "cansnap") {
        requireTokens(lTokens, 2);
        requireItem(pItem);
        int nIndex = getInt(lTokens, 1);
        pItem->m_lCanSnap.addTail(nIndex);
        // The two lists run in parallel: entry i of the places tells where index i was written,
        // for the check at the end of reading.
        if (pCtx) {
            pCtx->lCanSnapIndexes.addTail(nIndex);
            pCtx->lCanSnapPlaces.addTail(describeLocation(pReader));
        }
    } else if (sKeyword == "piecescover") {
        requireTokens(lTokens, 2);
        addSprite(new Sprite((char const*)lTokens.getAt(1), m_ptOffset, COVER_Z));
    } else if (sKeyword == "endimage") {
        requireTokens(lTokens, 2);
        SpritePtr pSprite = new Sprite((char const*)lTokens.getAt(1), m_ptOffset, END_IMAGE_Z);
        addSprite(pSprite);
        // Stays hidden until showEndImage.
        pSprite->setVisible(false);
        m_pEndImage = pSprite;
    } else if (sKeyword == "rotatablejigsaw") {
        m_bRotatable = true;
    } else if (sKeyword == "rotationtime") {
        requireTokens(lTokens, 2);
        m_fRotationTime = getFloatIn(lTokens, 1, 0.0f, MAX_ROTATION_SECONDS, "RotationTime");
    } else if (sKeyword == "doubleclickrotate") {
        // Implies RotatableJigsaw, since rotateAt does nothing while m_bRotatable is false.
        m_bRotatable = true;
        m_bDoubleClickRotate = true;
        if (nTokens > 1)
            m_nDoubleClickTime = getIntIn(lTokens, 1, 0, KEL::DATA_NUMBER_LIMIT, "DoubleClickRotate");
    } else if (sKeyword == "sequentialbuild") {
        m_bSequentialBuild = true;
    } else if (sKeyword == "snapindividualpieces") {
        m_bSnapIndividualPieces = true;
    } else if (sKeyword == "snaptobackground") {
        // Before the first ItemPiece line this sets the default for the pieces to come. After one
        // it marks only the latest piece, because the context keeps that piece as the current one.
        if (notNULL(pItem))
            pItem->m_bSnapToBackground = true;
        else
            m_bSnapToBackground = true;
    } else if (sKeyword == "startarea") {
        requireTokens(lTokens, 5);
        m_rStartArea = getRect(lTokens, 1);
        // The area is shifted by the puzzle offset already here, while start positions are stored
        // as written and shifted when they are used.
        m_rStartArea.move((int)m_ptOffset.x, (int)m_ptOffset.y);
    } else if (sKeyword == "startposition") {
        requireTokens(lTokens, 3);
        m_lStartPositions.addTail(getPoint(lTokens, 1));
    } else if (sKeyword == "possiblestartposition") {
        requireTokens(lTokens, 3);
        m_lPossibleStartPositions.addTail(getPoint(lTokens, 1));
    } else if (sKeyword == "highlight") {
        requireTokens(lTokens, 2);
        getApp()->addRuntimeWarning(0, "%s",
                                    "PuzzleJigsaw : please change 'Highlight True' to 'HighlightMode Custom' in script");
        m_nHighlightMode = HIGHLIGHT_CUSTOM;
    } else if (sKeyword == "nohighlight") {
        getApp()->addRuntimeWarning(0, "%s",
                                    "PuzzleJigsaw : please change 'NoHighlight' to 'HighlightMode Off' in script");
        m_nHighlightMode = HIGHLIGHT_OFF;
    } else if (sKeyword == "highlightmode") {
        requireTokens(lTokens, 2);
        KEL::String sMode = ScriptReader::getString(lTokens, 1, true);
        if (sMode == "off")
            m_nHighlightMode = HIGHLIGHT_OFF;
        else if (sMode == "dim")
            m_nHighlightMode = HIGHLIGHT_DIM;
        else if (sMode == "custom")
            m_nHighlightMode = HIGHLIGHT_CUSTOM;
        else
            KEL_THROW(FatalErrorException, KEL::String("Unknown Highlight type '") + sMode + KEL::String("'"));
    } else if (sKeyword == "sfxselect" || sKeyword == "sfxsnap" || sKeyword == "sfxrelease" ||
               sKeyword == "sfxdrag" || sKeyword == "sfxrotate" || sKeyword == "sfxsetcomplete") {
        requireTokens(lTokens, 2);
        KEL::SmartPtr<SoundSample> pSound = new SoundSample(ScriptReader::getString(lTokens, 1, true));
        if (sKeyword == "sfxselect")
            m_pSfxSelect = pSound;
        else if (sKeyword == "sfxsnap")
            m_pSfxSnap = pSound;
        else if (sKeyword == "sfxrelease")
            m_pSfxRelease = pSound;
        else if (sKeyword == "sfxdrag")
            m_pSfxDrag = pSound;
        else if (sKeyword == "sfxrotate")
            m_pSfxRotate = pSound;
        else
            m_pSfxSetComplete = pSound;
    } else if (sKeyword == "flyback") {
        requireTokens(lTokens, 2);
        m_bFlyback = getBool(lTokens, 1);
    } else if (sKeyword == "flybackspeed") {
        requireTokens(lTokens, 2);
        // A speed of 0 would never bring a piece home.
        m_nFlybackSpeed = getIntIn(lTokens, 1, 1, KEL::DATA_NUMBER_LIMIT, "FlybackSpeed");
    } else if (sKeyword == "piecearea") {
        requireTokens(lTokens, 2);
        KEL::String sArea = ScriptReader::getString(lTokens, 1, true);
        if (sArea == "contents")
            m_nPieceArea = Sprite::HIT_CONTENTS;
        else if (sArea == "opaque")
            m_nPieceArea = Sprite::HIT_OPAQUE;
        else if (sArea == "image")
            m_nPieceArea = Sprite::HIT_IMAGE;
        else
            KEL_THROW(FatalErrorException,
                      KEL::String("Unknown PieceArea type ") + sArea + KEL::String(", expected Contents/Opaque/Image"));
    } else if (sKeyword == "prevbutton" || sKeyword == "nextbutton") {
        requireTokens(lTokens, 4);
        Point position = getPoint(lTokens, 1);
        KEL::String sStyle = ScriptReader::getString(lTokens, -1, true);
        KEL::String sCaption = nTokens > 4 ? ScriptReader::getString(lTokens, 4, true) : KEL::String();
        bool bPrev = sKeyword == "prevbutton";
        KEL::SmartPtr<Button> pButton = new Button(sCaption, bPrev ? CB_STRIP_BACK : CB_STRIP_FORWARD);
        pButton->setStyle(sStyle);
        pButton->setPosition(m_ptOffset + position);
        pButton->setZOrder(STRIP_BUTTON_Z);
        if (bPrev)
            m_pPrevButton = pButton;
        else
            m_pNextButton = pButton;
        addInputSprite(pButton.getObject());
    } else if (sKeyword == "randomstartzorder") {
        m_bRandomStartZOrder = true;
    } else if (sKeyword == "groupsnaponlybackground") {
        m_bGroupSnapOnlyBackground = true;
    } else if (sKeyword == "validareabackground") {
        if (m_lBackgrounds.isEmpty())
            KEL_THROW(FatalErrorException, KEL::String("PuzzleJigsaw : ValidAreaBackground before any Background line") +
                                               describeLocation(pReader));
        // Takes the latest Background read so far; a Background line further down does not change
        // the drag area.
        getDragger()->setDragArea(m_lBackgrounds.getAt(m_lBackgrounds.getLength() - 1)->getContentsBoundingRect());
    } else if (sKeyword == "droponleavearea") {
        getDragger()->setDropOnLeave(true);
    } else if (sKeyword == "goalradius") {
        requireTokens(lTokens, 2);
        m_fGoalRadius = getFloat(lTokens, 1);
    } else if (sKeyword == "highlightsnapped") {
        m_bHighlightSnapped = nTokens > 1 ? getBool(lTokens, 1) : true;
    } else if (sKeyword == "groupoverlay") {
        requireTokens(lTokens, 3);
        int nGroup = getInt(lTokens, 1);
        // A second entry for the same group would replace the owned pointer of the first, so it is
        // refused.
        if (m_hGroupOverlays.hasKey(nGroup))
            KEL_THROW(FatalErrorException, KEL::String::format("GroupOverlay already set for group %d", nGroup));
        SpritePtr pFirst = new Sprite(ScriptReader::getImage(lTokens, 2), m_ptOffset, OVERLAY_Z);
        SpritePtr pSecond;
        if (nTokens > 3)
            pSecond = new Sprite(ScriptReader::getImage(lTokens, 3), m_ptOffset, OVERLAY_SECOND_Z);
        JigsawGroupOverlay* pOverlay = new JigsawGroupOverlay();
        pOverlay->pSprite = pFirst;
        pOverlay->pSecondSprite = pSecond;
        m_hGroupOverlays.setAt(nGroup, pOverlay);
        addSprite(pFirst);
        pFirst->setVisible(false);
        if (notNULL(pSecond)) {
            addSprite(pSecond);
            pSecond->setVisible(false);
        }
    } else {
        return PuzzleMode::processCommand(pContext, lTokens, pReader);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Set-up

void PuzzleJigsaw::onInit()
{
    KEL_FUNC();
    PuzzleMode::onInit();
    {
        // The context lives only for the reading and the check of its CanSnap entries, which must
        // therefore happen inside this block.
        JigSawLoadContext context;
        readFile(m_sDefinitionFile, &context);
        if (m_lPieces.isEmpty())
            KEL_THROW(FatalErrorException, KEL::String("PuzzleJigsaw : no ItemPiece line") + fileLocation());
        // A CanSnap line may name a piece of a later line; every one must
        // name a piece by the end.
        for (int i = 0; i < context.lCanSnapIndexes.getLength(); ++i) {
            int nIndex = context.lCanSnapIndexes.getAt(i);
            if (nIndex < 0 || nIndex >= m_lPieces.getLength())
                KEL_THROW(FatalErrorException,
                          KEL::String::format("PuzzleJigsaw : CanSnap names piece %d of %d pieces%s", nIndex,
                                              m_lPieces.getLength(), (char const*)context.lCanSnapPlaces.getAt(i)));
        }
    }
    // Pieces start at about three quarters of their brightness (192 of 255); highlightPiece gives
    // them back the full 255 when they snap.
    if (m_nHighlightMode == HIGHLIGHT_DIM)
        for (int i = 0; i < m_lPieces.getLength(); ++i)
            m_lPieces.getAtRef(i)->getSprite()->setTint(Color(192, 192, 192, 255));

    // With a strip the pieces take their strip image, if they have one, and are shuffled into the
    // slots; random angles, start positions and random z-orders belong to the layout without a
    // strip.
    if (m_pInventory) {
        for (int i = 0; i < m_lPieces.getLength(); ++i) {
            ItemPiecePtr const& pPiece = m_lPieces.getAtRef(i);
            if (notNULL(pPiece->m_pInvImage))
                pPiece->getSprite()->setImage(pPiece->m_pInvImage);
        }
        m_pInventory->shuffle();
        m_pInventory->layout();
    } else {
        KEL::Random random;
        KEL::List<SpritePtr> lSprites;
        for (int i = 0; i < m_lPieces.getLength(); ++i) {
            SpritePtr pSprite = m_lPieces.getAtRef(i)->getSprite();
            lSprites.addTail(pSprite);
            // Only whole quarter turns are used, because the player turns in steps of 90 degrees
            // and must be able to reach an upright angle: a piece at 180 needs two steps.
            if (m_bRotatable)
                pSprite->setAngle(90.0f * (float)random.getInt(0, 3));
        }
        // Without a StartArea line the whole screen serves as the area.
        if (m_rStartArea.isNull())
            m_rStartArea = Rect(0, 0, getApp()->getScreenWidth(), getApp()->getScreenHeight());
        placeStartPositions(lSprites);
        if (m_bRandomStartZOrder)
            getDragger()->shuffleZOrders();
    }
    // The customizer is told only after the layout, so the layout does not overwrite what it does
    // to the pieces.
    if (getCustomizer())
        getCustomizer()->onPuzzleLoaded();
    // At the start no group is complete, the last one counts as -1, and so the overlay of group 0
    // is shown.
    updateGroupOverlays();
}

// Chooses positions from three sources: possible positions if there are any, else the fixed
// positions in piece order, and random places in the start area for what is left. With ten pieces
// and four StartPosition lines the first four pieces take those and six are spread at random. The
// list comes by value, so removing sprites from it leaves the caller's list alone.
void PuzzleJigsaw::placeStartPositions(KEL::List<SpritePtr> lSprites)
{
    KEL_FUNC();
    if (!m_lPossibleStartPositions.isEmpty()) {
        KEL::Random random;
        int nLast = m_lPossibleStartPositions.getLength() - 1;
        // Every draw is made on its own, so two pieces can get the same position.
        for (int i = 0; i < lSprites.getLength(); ++i)
            lSprites.getAtRef(i)->setPosition(m_ptOffset + m_lPossibleStartPositions.getAt(random.getInt(0, nLast)));
        return;
    }
    // Start positions beyond the last piece are left over.
    while (!m_lStartPositions.isEmpty() && !lSprites.isEmpty()) {
        SpritePtr pSprite = lSprites.remove(0);
        pSprite->setPosition(m_ptOffset + m_lStartPositions.remove(0));
    }
    if (!lSprites.isEmpty())
        placeSpritesRandomly(lSprites, m_rStartArea, START_PLACE_TRIES);
}

// Returns the highest group number whose pieces are all placed, or -1. Pieces that are only joined
// keep their group open. Lower groups are not asked for: with groups 0 and 2 complete and 1 open
// the result is 2.
int PuzzleJigsaw::getLastCompletedGroup()
{
    KEL_FUNC();
    // Per group number: 1 once a piece of it is found not placed.
    KEL::Hash<int, int> hOpen(97);
    for (int i = 0; i < m_lPieces.getLength(); ++i) {
        ItemPiece* pPiece = m_lPieces.getAtRef(i).getObject();
        // Taking the reference creates the entry of a group met for the first time; it relies on a
        // new value being 0, which the second loop reads as complete.
        int& nOpen = hOpen[pPiece->m_nGroup];
        if (pPiece->getState() != ItemPiece::STATE_PLACED)
            nOpen = 1;
    }
    int nLast = -1;
    KEL::List<int> lGroups = hOpen.getKeys();
    for (int i = 0; i < lGroups.getLength(); ++i) {
        int nGroup = lGroups.getAt(i);
        // Pieces without a group gather under key -1, which is never greater than the starting
        // value, so they cannot pass for a completed group.
        if (hOpen.getAt(nGroup) == 0 && nGroup > nLast)
            nLast = nGroup;
    }
    return nLast;
}

// Shows the overlay of the group that follows the last completed one and hides the others. Once
// group 0 is complete, 0 + 1 = 1 brings up the overlay of group 1; if no overlay has the number,
// none is shown. It has to run again after anything that may have placed a piece.
void PuzzleJigsaw::updateGroupOverlays()
{
    KEL_FUNC();
    int nNext = getLastCompletedGroup() + 1;
    KEL::List<int> lGroups = m_hGroupOverlays.getKeys();
    for (int i = 0; i < lGroups.getLength(); ++i) {
        JigsawGroupOverlay* pOverlay = m_hGroupOverlays.getAt(lGroups.getAt(i));
        bool bShown = lGroups.getAt(i) == nNext;
        SpritePtr apSprites[2] = {pOverlay->pSprite, pOverlay->pSecondSprite};
        for (int n = 0; n < 2; ++n) {
            if (isNULL(apSprites[n]))
                continue;
            // One pulse at a time: the earlier refresh's goes first.
            apSprites[n]->deleteAllControllers();
            apSprites[n]->setVisible(bShown);
            if (bShown)
                apSprites[n]->addController(new SCSinusoidAlpha(0.5f, 1.0f, 0.5f, n == 0 ? 0.0f : 0.25f));
        }
    }
}

// ---------------------------------------------------------------------------
// Input

bool PuzzleJigsaw::onMouseButtonDown(int nButton, int nX, int nY)
{
    KEL_FUNC();
    if (PuzzleMode::onMouseButtonDown(nButton, nX, nY))
        return true;
    // While a piece turns, and from the moment the puzzle is solved, no new drag may begin.
    if (m_nPlayState != PLAY_IDLE)
        return false;
    if (nButton != 1)
        return true;
    // A finished puzzle takes the press but does not let the player pull it apart.
    if (isComplete())
        return true;
    if (getDragger()->onMouseButtonDown(nButton, nX, nY)) {
        DraggablePtr pDraggable = getDragger()->getDraggable();
        ItemPiece* pPiece = asPiece(pDraggable);
        if (pPiece) {
            m_pSfxSelect->play();
            // The drag sound waits for the first movement, so a press and release on the spot does
            // not play it.
            m_bDragSoundPending = true;
            SpritePtr pSprite = pPiece->getSprite();
            // A piece taken from the strip gets its full image back. The snap tests use the
            // insertion point of the image being shown, so the strip image would give them another
            // origin.
            if (notNULL(pPiece->m_pInvImage) && pSprite->getImage() == pPiece->m_pInvImage)
                pSprite->setImage(pPiece->m_pImage);
        } else if (notNULL(pDraggable)) {
            m_pSfxSelect->play();
        }
    }
    return true;
}

bool PuzzleJigsaw::onMouseMove(int nX, int nY)
{
    KEL_FUNC();
    if (PuzzleMode::onMouseMove(nX, nY))
        return true;
    if (m_nPlayState == PLAY_IDLE && getDragger()->isDragging()) {
        if (m_bDragSoundPending) {
            m_pSfxDrag->play();
            m_bDragSoundPending = false;
        }
        getDragger()->onMouseMove(nX, nY);
        return true;
    }
    return false;
}

bool PuzzleJigsaw::onMouseButtonUp(int nButton, int nX, int nY)
{
    KEL_FUNC();
    if (PuzzleMode::onMouseButtonUp(nButton, nX, nY))
        return true;
    if (m_nPlayState != PLAY_IDLE)
        return false;
    SpriteDragger* pDragger = getDragger();
    bool bDragging = pDragger->isDragging();
    switch (nButton) {
    case 1:
        // With the default of 300 ticks, releases at 1000 and 1250 turn the piece (250 < 300),
        // while releases at 1000 and 1300 do not. The time is stored after every release handled
        // here, whichever button it was.
        if (m_bDoubleClickRotate && getApp()->getTicks() - m_nLastClickTime < (uint32_t)m_nDoubleClickTime) {
            if (bDragging) {
                // The drag ends before the turn begins. The test for a fit then comes from
                // onRotationDone, when the piece has its new angle.
                pDragger->stopDragging();
                rotateAt(nX, nY, true);
            }
        } else {
            pDragger->onMouseButtonUp(nButton, nX, nY);
        }
        break;
    case 4:
        // During a drag this button releases the piece as button 1 does. Otherwise it turns the
        // piece under the mouse, in the negative direction when double clicks already supply the
        // positive one.
        if (bDragging)
            pDragger->onMouseButtonUp(nButton, nX, nY);
        else
            rotateAt(nX, nY, !m_bDoubleClickRotate);
        break;
    case 8:
    case 16:
        if (bDragging)
            pDragger->onMouseButtonUp(nButton, nX, nY);
        else
            rotateAt(nX, nY, nButton == 8);
        break;
    default:
        pDragger->onMouseButtonUp(nButton, nX, nY);
        break;
    }
    // Comes after the dragger has dealt with the release, since that is what may have completed a
    // group.
    updateGroupOverlays();
    m_nLastClickTime = getApp()->getTicks();
    return true;
}

void PuzzleJigsaw::onCovered(GameMode* pAbove)
{
    KEL_FUNC();
    GameMode::onCovered(pAbove);
    // Only a drag that runs is ended: a release of an idle dragger could
    // pick up the piece last pressed.
    if (getDragger()->isDragging()) {
        Point mouse = getApp()->getMousePosition();
        getDragger()->onMouseButtonUp(1, (int)mouse.x, (int)mouse.y);
    }
}

void PuzzleJigsaw::onEnd()
{
}

void PuzzleJigsaw::onUpdate(float fSeconds)
{
    KEL_FUNC();
    if (m_nPlayState == PLAY_END_IMAGE && notNULL(m_pEndTimer) && m_pEndTimer->update(fSeconds)) {
        // State and timer are changed before the report, so the solved callback goes out only once
        // from here.
        m_nPlayState = PLAY_FINISHED;
        m_pEndTimer = nullptr;
        onCallback(CB_SOLVED, nullptr);
    }
    PuzzleMode::onUpdate(fSeconds);
}

void PuzzleJigsaw::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    switch (nId) {
    case SpriteDragger::CB_DRAG_RELEASED:
        onPieceReleased();
        break;
    case CB_STRIP_BACK:
    case CB_STRIP_FORWARD:
        // The strip does not scroll while a piece is being dragged or is flying back.
        if (m_pInventory && !getDragger()->isFlyingBack() && !getDragger()->isDragging())
            m_pInventory->onCallback(nId == CB_STRIP_BACK ? Inventory::CB_BACK : Inventory::CB_FORWARD, nullptr);
        break;
    case CB_ROTATION_DONE:
        // The data is the address of m_rotation, which rotateAt passed to the callback controller,
        // so this cast must match what is given there.
        onRotationDone(static_cast<RotationRecord*>(pData));
        break;
    default:
        PuzzleMode::onCallback(nId, pData);
        break;
    }
}

// ---------------------------------------------------------------------------
// Release and completion

ItemPiece* PuzzleJigsaw::asPiece(DraggablePtr const& pDraggable)
{
    // Gives null for a linked group as well as for an empty pointer; callers use this to tell a
    // single piece from a group.
    return dynamic_cast<ItemPiece*>(pDraggable.getObject());
}

ItemPiecePtr PuzzleJigsaw::pieceAt(int nIndex)
{
    // The index must be valid. CanSnap indices are checked in onInit, and the others are taken
    // from m_lPieces itself.
    return m_lPieces.getAt(nIndex);
}

bool PuzzleJigsaw::stripHolds(DraggablePtr const& pDraggable)
{
    return m_pInventory && m_pInventory->getPieces().indexOf(pDraggable) != -1;
}

// Judges a drop or a finished turn in three attempts: the whole definition group at once, then the
// single piece on the background, then the single piece against its neighbours. Afterwards it
// plays one sound and checks whether the puzzle is finished.
void PuzzleJigsaw::onPieceReleased()
{
    KEL_FUNC();
    DraggablePtr pDraggable = getDragger()->getDraggable();
    if (isNULL(pDraggable))
        return;
    // Read before anything is placed: it decides the building order below and later shows whether
    // this drop completed a group.
    int nBefore = getLastCompletedGroup();
    ItemPiecePtr pPiece = asPiece(pDraggable);
    if (isNULL(pPiece)) {
        LinkedDraggable* pGroup = dynamic_cast<LinkedDraggable*>(pDraggable.getObject());
        // For a linked group, the member that was hit stands for the whole.
        if (pGroup)
            pPiece = asPiece(pGroup->getHitLink());
        if (isNULL(pPiece))
            return;
    }
    KEL::List<int> lIndices = getGroupIndices(pPiece);
    int nGroup = pPiece->m_nGroup;
    // A group may be placed when its number is at most one above the last completed group. With
    // group 0 complete, group 1 passes (1 - 0 = 1) and group 2 has to wait (2 - 0 = 2). At the
    // start nBefore is -1, so group 0 passes.
    bool bInOrder = nGroup == -1 || nGroup - nBefore <= 1;
    bool bSnapped = false;
    if (isGroupReady(nGroup) && bInOrder) {
        // Ready does not yet mean snapped: a piece without a group is always ready, so only the
        // result of snapPieces tells whether it fitted anywhere.
        bSnapped = snapPieces(lIndices, true);
    } else if (m_bSnapIndividualPieces && isAtGoal(pPiece) && bInOrder) {
        placePiece(pPiece);
        bSnapped = true;
    }
    if (!bSnapped && m_bGroupSnapOnlyBackground && canSnapToAny(pPiece)) {
        // Here the list shrinks to the dropped piece, which is joined to a neighbour although its
        // group is not ready. Passing false keeps snapPieces from placing it on the background.
        lIndices.removeAll();
        lIndices.addTail(m_lPieces.indexOf(pPiece));
        bSnapped = snapPieces(lIndices, false);
    }
    if (!bSnapped) {
        m_pSfxRelease->play();
    } else {
        for (int i = 0; i < lIndices.getLength(); ++i)
            pieceAt(lIndices.getAt(i))->setFlyBack(false);
        // The set sound plays only if the definition gave one, and only when the joined pieces are
        // all together or a group has just been placed completely; otherwise the plain snap sound
        // is used.
        if (m_pSfxSetComplete != SoundSample::s_pEmpty &&
            (isLinkedGroupComplete(pPiece) || getLastCompletedGroup() != nBefore))
            m_pSfxSetComplete->play();
        else
            m_pSfxSnap->play();
    }
    if (isComplete()) {
        // Without an end image the puzzle is reported as solved at once; with one, onUpdate
        // reports it when the timer has run out.
        if (isNULL(m_pEndImage)) {
            m_nPlayState = PLAY_FINISHED;
            onCallback(CB_SOLVED, nullptr);
        } else {
            showEndImage();
        }
    }
}

// Dummies and placed pieces are settled. A piece meant for the background holds the puzzle open
// until it is placed; any other must be linked to each piece it names, so with CanSnap 1 and 3 a
// link to 1 alone is not enough. A piece of that second kind that names no other never holds it
// open.
bool PuzzleJigsaw::isComplete()
{
    KEL_FUNC();
    for (int i = 0; i < m_lPieces.getLength(); ++i) {
        ItemPiece* pPiece = m_lPieces.getAtRef(i).getObject();
        if (!pPiece->m_bReal || pPiece->getState() == ItemPiece::STATE_PLACED)
            continue;
        if (pPiece->m_bSnapToBackground)
            return false;
        DraggableList lLinks;
        if (notNULL(pPiece->m_pGroup))
            lLinks = pPiece->m_pGroup->getLinks();
        for (int n = 0; n < pPiece->m_lCanSnap.getLength(); ++n) {
            DraggablePtr pMate(pieceAt(pPiece->m_lCanSnap.getAt(n)).getObject());
            if (lLinks.indexOf(pMate) == -1)
                return false;
        }
    }
    return true;
}

// Compares the size of the linked group with the number of pieces that can be reached from this
// one through CanSnap entries. A placed piece no longer has a group and gives false.
bool PuzzleJigsaw::isLinkedGroupComplete(ItemPiecePtr pPiece)
{
    KEL_FUNC();
    if (isNULL(pPiece->m_pGroup))
        return false;
    KEL::List<ItemPiecePtr> lConnected;
    lConnected.addTail(pPiece);
    expandConnected(lConnected);
    return pPiece->m_pGroup->getLinks().getLength() == lConnected.getLength();
}

void PuzzleJigsaw::expandConnected(KEL::List<ItemPiecePtr>& lPieces)
{
    KEL_FUNC();
    // Each round adds the pieces named by those already there; the list
    // only grows, and at most up to every piece.
    bool bGrew = true;
    while (bGrew) {
        // The count is fixed for the round, so new pieces are followed in the next one. If 0 names
        // 1 and 1 names 2, the list goes from 0 to 0, 1 and then 0, 1, 2, and a third round adds
        // nothing and ends the loop.
        int nCount = lPieces.getLength();
        for (int i = 0; i < nCount; ++i) {
            ItemPiecePtr pPiece = lPieces.getAt(i);
            for (int n = 0; n < pPiece->m_lCanSnap.getLength(); ++n) {
                ItemPiecePtr pMate = pieceAt(pPiece->m_lCanSnap.getAt(n));
                if (lPieces.indexOf(pMate) == -1)
                    lPieces.addTail(pMate);
            }
        }
        bGrew = lPieces.getLength() != nCount;
    }
}

void PuzzleJigsaw::showEndImage()
{
    // Needs an end image; the only caller tests for it.
    KEL_FUNC();
    m_nPlayState = PLAY_END_IMAGE;
    m_pEndImage->setVisible(true);
    // Pieces that were only joined to each other may form the picture away from the puzzle offset,
    // so the end image goes to the origin of piece 0.
    m_pEndImage->setPosition(pictureOrigin(m_lPieces.getAt(0)));
    m_pEndTimer = new Timer(END_IMAGE_SECONDS, 0);
}

// ---------------------------------------------------------------------------
// Snapping

Point PuzzleJigsaw::pictureOrigin(ItemPiecePtr const& pPiece)
{
    // Tells where the corner of the whole picture would lie if this piece were in its right place
    // within it. A piece at (220, 130) with insertion point (120, 80) gives (100, 50). Pieces that
    // fit together have the same origin, and all snap tests compare origins. The sum ignores the
    // angle, so it means something only for upright pieces.
    SpritePtr pSprite = pPiece->getSprite();
    return pSprite->getPosition() - pSprite->getImage()->getInsPoint();
}

bool PuzzleJigsaw::isAtGoal(ItemPiecePtr pPiece)
{
    KEL_FUNC();
    // With an offset of (100, 50) and the default radius of 40, an origin of (130, 70) is about 36
    // away and fits, while (130, 80) is about 42 away and does not. A distance equal to the radius
    // is too far. A piece already placed gives false.
    return pPiece->m_bReal && pPiece->m_bSnapToBackground && pPiece->getState() != ItemPiece::STATE_PLACED &&
           (m_ptOffset - pictureOrigin(pPiece)).getLength() < m_fGoalRadius && isUpright(pPiece->getSprite());
}

// Tests whether a, just dropped, may snap to b. The test has a direction: the CanSnap entries on
// a's side must name b or a piece linked to b. If only piece 3 names 4 and both are loose, 3
// dropped beside 4 snaps, but 4 dropped beside 3 does not.
bool PuzzleJigsaw::canSnapTo(ItemPiecePtr a, ItemPiecePtr b)
{
    KEL_FUNC();
    int nA = m_lPieces.indexOf(a);
    int nB = m_lPieces.indexOf(b);
    if (nA == nB)
        return false;
    bool bPlaced = b->getState() == ItemPiece::STATE_PLACED;
    // A sequential build grows from what is already placed, so b must be placed there; in the
    // normal build it must not be.
    if (m_bSequentialBuild ? !bPlaced : bPlaced)
        return false;
    if (m_bRotatable && (!isUpright(a->getSprite()) || !isUpright(b->getSprite())))
        return false;
    // Pieces of the same group share an origin and would pass the distance test again and again.
    if (isLinkedTo(a, b))
        return false;
    if (!((pictureOrigin(a) - pictureOrigin(b)).getLength() < m_fGoalRadius))
        return false;
    // Whole groups are compared, not just the two pieces: it is enough that any member on a's side
    // names any member on b's side.
    KEL::List<int> lA = getLinkedCanSnap(a);
    lA.addTail(nA);
    KEL::List<int> lB = getLinkedMateIndices(b);
    lB.addTail(nB);
    return listsIntersect(lA, lB);
}

bool PuzzleJigsaw::canSnapToAny(ItemPiecePtr pPiece)
{
    KEL_FUNC();
    for (int i = 0; i < m_lPieces.getLength(); ++i)
        if (canSnapTo(pPiece, m_lPieces.getAtRef(i)))
            return true;
    return false;
}

KEL::List<int> PuzzleJigsaw::getGroupIndices(ItemPiecePtr pPiece)
{
    KEL::List<int> lIndices;
    // The number -1 means no group rather than a common one, so such a piece is returned alone.
    if (pPiece->m_nGroup == -1) {
        lIndices.addTail(m_lPieces.indexOf(pPiece));
        return lIndices;
    }
    for (int i = 0; i < m_lPieces.getLength(); ++i)
        if (m_lPieces.getAtRef(i)->m_nGroup == pPiece->m_nGroup)
            lIndices.addTail(i);
    return lIndices;
}

// Every piece of the group has to be at its goal or next to something it can snap to; a single one
// that is neither holds back the whole group. With GroupSnapOnlyBackground only the goal counts.
bool PuzzleJigsaw::isGroupReady(int nGroup)
{
    KEL_FUNC();
    if (nGroup == -1)
        return true;
    for (int i = 0; i < m_lPieces.getLength(); ++i) {
        ItemPiecePtr pPiece = m_lPieces.getAt(i);
        if (pPiece->m_nGroup != nGroup)
            continue;
        if (isAtGoal(pPiece))
            continue;
        if (m_bGroupSnapOnlyBackground || !canSnapToAny(pPiece))
            return false;
    }
    return true;
}

bool PuzzleJigsaw::isLinkedTo(ItemPiecePtr a, ItemPiecePtr b)
{
    if (isNULL(a->m_pGroup))
        return false;
    return a->m_pGroup->hasLink(DraggablePtr(b.getObject()));
}

// Collects the entries of all linked members, or just the piece's own when it is loose. An index
// may appear twice, which does not matter to listsIntersect.
KEL::List<int> PuzzleJigsaw::getLinkedCanSnap(ItemPiecePtr pPiece)
{
    if (isNULL(pPiece->m_pGroup))
        return pPiece->m_lCanSnap;
    KEL::List<int> lResult;
    DraggableList lLinks = pPiece->m_pGroup->getLinks();
    for (int i = 0; i < lLinks.getLength(); ++i)
        if (ItemPiece* pMember = asPiece(lLinks.getAtRef(i)))
            lResult.append(pMember->m_lCanSnap);
    return lResult;
}

// Leaves out the piece itself, whose index canSnapTo adds afterwards. For a loose piece the list
// is empty.
KEL::List<int> PuzzleJigsaw::getLinkedMateIndices(ItemPiecePtr pPiece)
{
    KEL::List<int> lResult;
    if (isNULL(pPiece->m_pGroup))
        return lResult;
    DraggableList lLinks = pPiece->m_pGroup->getLinks();
    for (int i = 0; i < lLinks.getLength(); ++i) {
        DraggablePtr const& pLink = lLinks.getAtRef(i);
        if (pLink.getObject() == pPiece.getObject())
            continue;
        ItemPiece* pMember = asPiece(pLink);
        // A link that is not a piece adds -1, which matches nothing because CanSnap indices are
        // never negative after loading.
        lResult.addTail(pMember ? m_lPieces.indexOf(ItemPiecePtr(pMember)) : -1);
    }
    return lResult;
}

bool PuzzleJigsaw::listsIntersect(KEL::List<int> const& a, KEL::List<int> const& b)
{
    for (int i = 0; i < a.getLength(); ++i)
        if (b.indexOf(a.getAt(i)) != -1)
            return true;
    return false;
}

// Handles each listed piece in turn: one at its goal is placed, any other is joined to the
// neighbours it fits. Returns whether at least one piece was placed or joined.
bool PuzzleJigsaw::snapPieces(KEL::List<int> lIndices, bool bAllowBackground)
{
    KEL_FUNC();
    bool bAny = false;
    for (int i = 0; i < lIndices.getLength(); ++i) {
        ItemPiecePtr p = pieceAt(lIndices.getAt(i));
        if (bAllowBackground && isAtGoal(p)) {
            placePiece(p);
            bAny = true;
            continue;
        }
        if (notNULL(p->m_pInvImage))
            p->getSprite()->setImage(p->m_pInvImage);
        // The search goes on after a join, so one drop can connect a piece to several neighbours.
        // Each canSnapTo sees the links made so far and skips what has become part of the same
        // group.
        for (int n = 0; n < m_lPieces.getLength(); ++n) {
            ItemPiecePtr q = m_lPieces.getAt(n);
            if (!canSnapTo(p, q))
                continue;
            // Taken before highlightPiece, which can change the image and the position of q and
            // with them its origin.
            Point d = pictureOrigin(q);
            // In a sequential build canSnapTo accepts only placed neighbours, so a fit means the
            // piece goes straight to its place and no group is formed. One neighbour is enough.
            if (m_bSequentialBuild) {
                if (bAllowBackground) {
                    placePiece(p);
                    bAny = true;
                }
                break;
            }
            // Comes before the state becomes STATE_LINKED, because highlightPiece ignores pieces
            // that are not loose.
            if (m_bHighlightSnapped) {
                highlightPiece(p);
                highlightPiece(q);
            }
            joinPieces(p, q);
            p->setState(ItemPiece::STATE_LINKED);
            q->setState(ItemPiece::STATE_LINKED);
            bAny = true;
            // Gives p the origin that q had: with d at (300, 200) and insertion point (120, 80)
            // the piece goes to (420, 280).
            p->getSprite()->setPosition(d + p->getSprite()->getImage()->getInsPoint());
            // joinPieces has given q a group in every case. All its members are lined up on the
            // same origin, so pieces that came along with p close the gap too.
            DraggableList lLinks = q->m_pGroup->getLinks();
            for (int k = 0; k < lLinks.getLength(); ++k) {
                SpritePtr pSprite = lLinks.getAtRef(k)->getSprite();
                pSprite->setPosition(d + pSprite->getImage()->getInsPoint());
            }
        }
    }
    return bAny;
}

// Leaves p and q in one group and makes that group the dragger's current item. Four cases: two
// loose pieces form a new group, a loose one enters the other's group, or p's group takes over all
// members of q's. The two must not be linked to each other yet, which canSnapTo has checked.
void PuzzleJigsaw::joinPieces(ItemPiecePtr p, ItemPiecePtr q)
{
    KEL_FUNC();
    SpriteDragger* pDragger = getDragger();
    DraggablePtr pP(p.getObject());
    DraggablePtr pQ(q.getObject());
    KEL::SmartPtr<LinkedDraggable> pGroup;
    if (isNULL(p->m_pGroup) && isNULL(q->m_pGroup)) {
        DraggableList lLinks;
        lLinks.addTail(pP);
        lLinks.addTail(pQ);
        pGroup = new LinkedDraggable(lLinks);
        p->m_pGroup = pGroup;
        q->m_pGroup = pGroup;
        // From now on the group is dragged in place of its members, so they leave the dragger;
        // otherwise a member could still be picked up alone.
        if (pDragger->contains(pP))
            pDragger->remove(pP);
        if (pDragger->contains(pQ))
            pDragger->remove(pQ);
        pDragger->add(DraggablePtr(pGroup.getObject()));
    } else if (isNULL(p->m_pGroup)) {
        pGroup = q->m_pGroup;
        p->m_pGroup = pGroup;
        pGroup->addLink(pP);
        if (pDragger->contains(pP))
            pDragger->remove(pP);
    } else if (isNULL(q->m_pGroup)) {
        pGroup = p->m_pGroup;
        q->m_pGroup = pGroup;
        pGroup->addLink(pQ);
        if (pDragger->contains(pQ))
            pDragger->remove(pQ);
    } else {
        pGroup = p->m_pGroup;
        // This reference keeps the old group alive while its members are moved to the new one.
        KEL::SmartPtr<LinkedDraggable> pOther = q->m_pGroup;
        DraggablePtr pOtherDraggable(pOther.getObject());
        if (pDragger->contains(pOtherDraggable))
            pDragger->remove(pOtherDraggable);
        DraggableList lLinks = pOther->getLinks();
        for (int i = 0; i < lLinks.getLength(); ++i) {
            DraggablePtr const& pLink = lLinks.getAtRef(i);
            pGroup->addLink(pLink);
            // Each member must point to the new group, or later link tests would still consult the
            // old one.
            if (ItemPiece* pMember = asPiece(pLink))
                pMember->m_pGroup = pGroup;
        }
    }
    pDragger->setDraggable(DraggablePtr(pGroup.getObject()), false);
    // Joined pieces stay where they were joined: none of them flies back
    // when the drop is finished, and none stays in the strip, whose layout
    // would pull it out of its group.
    DraggableList lLinks = pGroup->getLinks();
    for (int i = 0; i < lLinks.getLength(); ++i) {
        DraggablePtr const& pLink = lLinks.getAtRef(i);
        pLink->setFlyBack(false);
        if (stripHolds(pLink))
            m_pInventory->remove(pLink);
    }
}

// Puts the piece, or the whole group it is linked to, at its final place and takes it out of the
// dragger and the strip. The distance is not tested here; callers have done that.
void PuzzleJigsaw::placePiece(ItemPiecePtr pPiece)
{
    KEL_FUNC();
    SpriteDragger* pDragger = getDragger();
    if (isNULL(pPiece->m_pGroup)) {
        DraggablePtr pDraggable(pPiece.getObject());
        SpritePtr pSprite = pPiece->getSprite();
        // The insertion point added to the offset is the home position: offset (100, 50) and point
        // (120, 80) give (220, 130), whose picture origin is the offset again.
        pSprite->setPosition(m_ptOffset + pSprite->getImage()->getInsPoint());
        // Must come before setState, since highlightPiece works only on a loose piece.
        highlightPiece(pPiece);
        pPiece->setState(ItemPiece::STATE_PLACED);
        // Follows setState, which has just set the common PLACED_Z.
        pSprite->setZOrder(pPiece->m_nLayer + PLACED_Z);
        if (pDragger->contains(pDraggable))
            pDragger->remove(pDraggable);
        pDragger->setDraggable(DraggablePtr(), false);
        if (stripHolds(pDraggable))
            m_pInventory->remove(pDraggable);
        return;
    }
    // Held locally because the loop below clears the members' references, which might otherwise
    // free the group during the work.
    KEL::SmartPtr<LinkedDraggable> pGroup = pPiece->m_pGroup;
    DraggablePtr pGroupDraggable(pGroup.getObject());
    if (pDragger->contains(pGroupDraggable))
        pDragger->remove(pGroupDraggable);
    if (stripHolds(pGroupDraggable))
        m_pInventory->remove(pGroupDraggable);
    DraggableList lLinks = pGroup->getLinks();
    for (int i = 0; i < lLinks.getLength(); ++i) {
        ItemPiecePtr pMember = asPiece(lLinks.getAtRef(i));
        if (isNULL(pMember))
            continue;
        SpritePtr pSprite = pMember->getSprite();
        pSprite->setPosition(m_ptOffset + pSprite->getImage()->getInsPoint());
        // Linked members would be ignored by highlightPiece, so they count as loose for the length
        // of that call.
        pMember->setState(ItemPiece::STATE_LOOSE);
        highlightPiece(pMember);
        pMember->setState(ItemPiece::STATE_PLACED);
        // The dragger finishes its drop on the group: placed members stay.
        pMember->setFlyBack(false);
        // Breaks the mutual reference between member and group, so the group can be freed.
        pMember->m_pGroup = nullptr;
    }
}

// Gives a loose piece its snapped look according to the highlight mode and moves it to its layer.
// With highlighting off only the z-order changes.
void PuzzleJigsaw::highlightPiece(ItemPiecePtr pPiece)
{
    KEL_FUNC();
    if (pPiece->getState() != ItemPiece::STATE_LOOSE)
        return;
    SpritePtr pSprite = pPiece->getSprite();
    if (m_nHighlightMode == HIGHLIGHT_CUSTOM) {
        // The highlighted image is found by name: a piece called corner uses corner_h.
        pSprite->setImage(getApp()->getImage(pPiece->m_sName + KEL::String("_h")));
        // The new image has its own insertion point. A background piece is set to the puzzle
        // offset; others are lined up by snapPieces after the join.
        if (pPiece->m_bSnapToBackground)
            pSprite->setPosition(m_ptOffset);
    } else if (m_nHighlightMode == HIGHLIGHT_DIM) {
        pSprite->setTint(Color(255, 255, 255, 255));
    }
    pSprite->setZOrder(pPiece->m_nLayer + PLACED_Z);
}

// ---------------------------------------------------------------------------
// Rotation

void PuzzleJigsaw::rotateAt(int nX, int nY, bool bPositive)
{
    // Turns the topmost loose piece under the point by a quarter. Linked and placed pieces are
    // passed over, so a group can no longer be turned once it is joined.
    KEL_FUNC();
    if (!m_bRotatable)
        return;
    Point point((float)nX, (float)nY);
    ItemPiecePtr pTaken;
    int nTakenZ = -1;
    for (int i = 0; i < m_lPieces.getLength(); ++i) {
        ItemPiecePtr const& pPiece = m_lPieces.getAtRef(i);
        if (pPiece->getState() != ItemPiece::STATE_LOOSE)
            continue;
        SpritePtr pSprite = pPiece->getSprite();
        // Of several pieces under the point the one with the highest z-order wins. Opaque pixels
        // decide, so a piece can be reached through a transparent part of another.
        if (pSprite->getZOrder() > nTakenZ && pSprite->pointInsideOpaque(point, 0)) {
            pTaken = pPiece;
            nTakenZ = pSprite->getZOrder();
        }
    }
    if (isNULL(pTaken))
        return;
    SpriteDragger* pDragger = getDragger();
    // The turned piece becomes the dragger's item because onPieceReleased, called at the end of
    // the turn, asks the dragger which piece to judge.
    pDragger->setDraggable(DraggablePtr(pTaken.getObject()), false);
    pDragger->bringToFront();

    SpritePtr pSprite = pTaken->getSprite();
    float fFrom = pSprite->getAngle();
    float fTo = bPositive ? fFrom + 90.0f : fFrom - 90.0f;
    // The record is a member rather than a local, since the callback controller keeps its address
    // until the turn is over.
    m_rotation.pPiece = pTaken.getObject();
    m_rotation.nInsX = pSprite->getImage()->getInsPointX();
    m_rotation.nInsY = pSprite->getImage()->getInsPointY();
    // The final angle is set for a moment to measure the turned box, then taken back before
    // anything is shown.
    pSprite->setAngle(fTo);
    Rect turned = pSprite->getContentsBoundingRect();
    pSprite->setAngle(fFrom);
    Rect area = pDragger->getDragArea();
    // When there is a background, the allowed area is the part of the drag area that the first one
    // covers.
    if (!m_lBackgrounds.isEmpty())
        area = area.intersect(m_lBackgrounds.getAt(0)->getContentsBoundingRect());
    // If cutting the turned box to the area changes it, some of it would stick out, and the turn
    // is refused without a sound.
    if (turned.intersect(area) != turned)
        return;

    SCQueue* pQueue = new SCQueue();
    pQueue->add(new SCRotate(fFrom, fTo, m_fRotationTime));
    // Queued behind the rotation, so the callback comes when the turn has ended.
    pQueue->add(new SCCallback(static_cast<GameMode*>(this), CB_ROTATION_DONE, &m_rotation));
    pSprite->addController(pQueue);
    // The clicked point replaces the centre for the turn; onRotationDone puts the saved insertion
    // point back.
    pSprite->setPosition(nX, nY, true);
    // Blocks presses and releases until onRotationDone, so a second turn cannot overwrite
    // m_rotation.
    m_nPlayState = PLAY_ROTATING;
    m_pSfxRotate->play();
}

void PuzzleJigsaw::onRotationDone(RotationRecord* pRecord)
{
    KEL_FUNC();
    // Set first, because onPieceReleased below may move on to the end image or the finished state,
    // which must not be overwritten.
    m_nPlayState = PLAY_IDLE;
    if (pRecord && pRecord->pPiece) {
        SpritePtr pSprite = pRecord->pPiece->getSprite();
        // Finds where the saved insertion point lies on the screen after the turn and makes it the
        // sprite's position again, as pictureOrigin and later turns need it.
        Point home = pSprite->imageToScreen(Point((float)pRecord->nInsX, (float)pRecord->nInsY));
        pSprite->setPosition(home, true);
        // Marks the record as used, so the same turn cannot be finished twice.
        pRecord->pPiece = nullptr;
    }
    // The new angle may be what was missing for a fit, so the piece is judged as if it had just
    // been dropped.
    onPieceReleased();
    // A turn may have finished a group as a drop does.
    updateGroupOverlays();
}
