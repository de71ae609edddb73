// PuzzleJigsaw: picture pieces scattered over the screen (or waiting in a
// scrolling strip) that the player drags onto their places. Every piece
// picture has the whole picture as its canvas with only the piece's pixels
// stored, so a piece's "picture origin" (its position less its insertion
// point) is where the whole picture's top-left corner lies as that piece
// has it: on the Offset for a piece on its goal, and the same for pieces
// that fit together. A piece dropped with its origin closer than the goal
// radius to the Offset is fixed there; one dropped that close to a piece
// it may join (CanSnap) is joined to it, and joined pieces move as one.
// Numbered groups of pieces are built in order, one group at a time, with
// an overlay that pulses over the next group to build. Pieces may turn in
// quarter turns (right button, wheel, double click). When every piece that
// counts is in place the end picture shows for four seconds, then the
// puzzle reports itself solved (501). Registered as "Jigsaw".
//
// Its definition file (keywords in any case; other lines go to the common
// puzzle keywords):
//   ItemPiece <picture> [order] [layer]      z order 1010 + order; layer
//                                            gives the placed z (10 + layer)
//     ItemPieceGroup <n>, ItemPieceInv <picture>, DummyPiece,
//     CanSnap <piece index>, SnapToBackground       (for the last piece)
//   SnapToBackground                         before any piece: for all
//   Inventory <slots> <l> <t> <r> <b>        a strip (before its pieces)
//   PrevButton / NextButton <x> <y> <style> [caption]
//   StartArea <l> <t> <r> <b>, StartPosition <x> <y>,
//   PossibleStartPosition <x> <y>, RandomStartZOrder
//   PiecesCover <picture>, Endimage <picture>, GroupOverlay <n> <pic> [pic]
//   RotatableJigsaw, RotationTime <s>, DoubleClickRotate [ms]
//   SequentialBuild, SnapIndividualPieces, GroupSnapOnlyBackground
//   HighlightMode off|dim|custom, HighlightSnapped [bool]
//   Flyback <bool>, FlybackSpeed <px/s>, PieceArea contents|opaque|image
//   ValidAreaBackground, DropOnLeaveArea, GoalRadius <px>
//   SfxSelect, SfxSnap, SfxRelease, SfxDrag, SfxRotate, SfxSetComplete <sound>
#ifndef HO_PZ_JIGSAW_H
#define HO_PZ_JIGSAW_H

#include "engine/ui/button.h"
#include "ho/modes/draggable.h"
#include "ho/modes/inventory.h"
#include "ho/modes/puzzlemode.h"
#include "kel/hash_impl.h"

// One piece: a draggable whose sprite shows the piece's own copy of its
// picture, with the insertion point at the centre of the stored pixels.
class ItemPiece : public Draggable {
public:
    enum { STATE_LOOSE = 0, STATE_PLACED = 1, STATE_LINKED = 2 };

    ItemPiece(SpritePtr pSprite, int nDragZOrder, bool bFlyBack, bool bSnapToBackground);
    virtual ~ItemPiece();

    // A placed piece is never hit.
    virtual bool hitTest(Point const& point);
    // Placing a piece gives its draggable the z order 10.
    virtual void setState(int nState);
    virtual int getState();

    int32_t m_nState;
    int32_t m_nLayer;
    KEL::String m_sName;
    ImagePtr m_pImage;
    ImagePtr m_pInvImage;
    KEL::SmartPtr<LinkedDraggable> m_pGroup;
    KEL::List<int> m_lCanSnap;
    bool m_bReal;
    int32_t m_nGroup;
    bool m_bSnapToBackground;
};

typedef KEL::SmartPtr<ItemPiece> ItemPiecePtr;

// The overlay of a numbered group; both sprites belong to the mode.
struct JigsawGroupOverlay {
    SpritePtr pSprite;
    SpritePtr pSecondSprite;
};

// The state of one reading of a definition file: the piece of the latest
// ItemPiece line.
class JigSawLoadContext : public ScriptReaderContext {
public:
    JigSawLoadContext() {}
    ItemPiecePtr pItem;
    // Each CanSnap index with the place of its line, checked once every
    // piece is known.
    KEL::List<int> lCanSnapIndexes;
    KEL::List<KEL::String> lCanSnapPlaces;
};

class PuzzleJigsaw : public PuzzleMode {
public:
    // Play states.
    enum { PLAY_IDLE = 0, PLAY_ROTATING = 1, PLAY_END_IMAGE = 2, PLAY_FINISHED = 3 };
    // The puzzle's own callback ids.
    enum { CB_STRIP_BACK = 508, CB_STRIP_FORWARD = 509, CB_ROTATION_DONE = 510 };
    // Highlight modes.
    enum { HIGHLIGHT_OFF = 0, HIGHLIGHT_DIM = 1, HIGHLIGHT_CUSTOM = 2 };
    // Z orders.
    enum {
        PIECE_Z = 1010,
        PIECE_DRAG_Z = 10071,
        PLACED_Z = 10,
        COVER_Z = 2009,
        OVERLAY_Z = 2009,
        OVERLAY_SECOND_Z = 2008,
        END_IMAGE_Z = 2011,
        STRIP_BUTTON_Z = 10070
    };
    // Seconds the end picture shows before the puzzle reports success.
    static constexpr float END_IMAGE_SECONDS = 4.0f;
    // Retries of the random scatter per piece.
    enum { START_PLACE_TRIES = 200 };

    // The insertion point a turned piece's picture had before the turn.
    struct RotationRecord {
        ItemPiece* pPiece;
        int32_t nInsX;
        int32_t nInsY;
    };

    static SuspendableMode* create(KEL::List<KEL::String> const& lDefinitionFiles);

    // The list must hold a file name (an empty one raises the list's index
    // error). Nothing is read before the first push.
    PuzzleJigsaw(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles);
    virtual ~PuzzleJigsaw();

    virtual bool onMouseButtonDown(int nButton, int nX, int nY);
    virtual bool onMouseMove(int nX, int nY);
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);
    virtual void onInit();
    virtual void onUpdate(float fSeconds);
    virtual void onCallback(int nId, void* pData);
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);
    // Leaves the sprites where they are.
    virtual void onEnd();
    // A drag that runs ends where the pointer is, as a release there.
    virtual void onCovered(GameMode* pAbove);

    virtual bool isComplete();
    // Turns the loose piece under the point by a quarter turn.
    virtual void rotateAt(int nX, int nY, bool bPositive);
    // The release check after a drop or a finished turn.
    virtual void onPieceReleased();
    virtual void placeStartPositions(KEL::List<SpritePtr> lSprites);
    virtual void showEndImage();

    // ---- Groups and snapping
    // The largest group number all of whose pieces are placed, or -1.
    int getLastCompletedGroup();
    // Shows (and pulses) the overlay of the next group to build.
    void updateGroupOverlays();
    bool isAtGoal(ItemPiecePtr pPiece);
    bool canSnapTo(ItemPiecePtr a, ItemPiecePtr b);
    bool canSnapToAny(ItemPiecePtr pPiece);
    KEL::List<int> getGroupIndices(ItemPiecePtr pPiece);
    bool isGroupReady(int nGroup);
    bool snapPieces(KEL::List<int> lIndices, bool bAllowBackground);
    void placePiece(ItemPiecePtr pPiece);
    void highlightPiece(ItemPiecePtr pPiece);
    bool isLinkedTo(ItemPiecePtr a, ItemPiecePtr b);
    KEL::List<int> getLinkedCanSnap(ItemPiecePtr pPiece);
    KEL::List<int> getLinkedMateIndices(ItemPiecePtr pPiece);
    static bool listsIntersect(KEL::List<int> const& a, KEL::List<int> const& b);
    bool isLinkedGroupComplete(ItemPiecePtr pPiece);
    void expandConnected(KEL::List<ItemPiecePtr>& lPieces);
    // Where the whole picture's top-left corner lies as the piece has it.
    static Point pictureOrigin(ItemPiecePtr const& pPiece);

    // ---- State, for the frame and the tests
    int getPieceCount() const { return m_lPieces.getLength(); }
    ItemPiecePtr getPiece(int nIndex) const { return m_lPieces.getAt(nIndex); }
    int getPlayState() const { return m_nPlayState; }
    int getHighlightMode() const { return m_nHighlightMode; }
    float getGoalRadius() const { return m_fGoalRadius; }
    Rect getStartArea() const { return m_rStartArea; }
    Inventory* getInventory() const { return m_pInventory; }
    SpritePtr getEndImage() const { return m_pEndImage; }
    KEL::SmartPtr<Button> getPrevButton() const { return m_pPrevButton; }
    KEL::SmartPtr<Button> getNextButton() const { return m_pNextButton; }
    JigsawGroupOverlay* getGroupOverlay(int nGroup) const
    {
        return m_hGroupOverlays.hasKey(nGroup) ? m_hGroupOverlays.getAt(nGroup) : nullptr;
    }
    bool isRotatable() const { return m_bRotatable; }
    int getDoubleClickTime() const { return m_nDoubleClickTime; }
    float getRotationTime() const { return m_fRotationTime; }
    bool isHighlightSnapped() const { return m_bHighlightSnapped; }
    int getPieceArea() const { return m_nPieceArea; }
    // The six sounds, in the order select, snap, release, drag, rotate,
    // set complete.
    void setSounds(KEL::SmartPtr<SoundSample> const& pSelect, KEL::SmartPtr<SoundSample> const& pSnap,
                   KEL::SmartPtr<SoundSample> const& pRelease, KEL::SmartPtr<SoundSample> const& pDrag,
                   KEL::SmartPtr<SoundSample> const& pRotate, KEL::SmartPtr<SoundSample> const& pSetComplete);

protected:
    // The piece a draggable is, or null (a linked group).
    static ItemPiece* asPiece(DraggablePtr const& pDraggable);
    ItemPiecePtr pieceAt(int nIndex);
    // Joins p (being snapped) to q.
    void joinPieces(ItemPiecePtr p, ItemPiecePtr q);
    bool stripHolds(DraggablePtr const& pDraggable);
    // The end of a turn (callback 510).
    void onRotationDone(RotationRecord* pRecord);
    // The text " in '<file>'" of errors found after the read.
    KEL::String fileLocation() const;

    float m_fGoalRadius;
    KEL::List<ItemPiecePtr> m_lPieces;
    bool m_bFlyback;
    int32_t m_nFlybackSpeed;
    int32_t m_nPieceArea;
    KEL::String m_sDefinitionFile;
    bool m_bDragSoundPending;
    SpritePtr m_pEndImage;
    int32_t m_nPlayState;
    KEL::SmartPtr<Timer> m_pEndTimer;
    bool m_bRotatable;
    bool m_bRandomStartZOrder;
    int32_t m_nHighlightMode;
    bool m_bHighlightSnapped;
    KEL::List<Point> m_lStartPositions;
    KEL::List<Point> m_lPossibleStartPositions;
    bool m_bSnapToBackground;
    bool m_bSnapIndividualPieces;
    Rect m_rStartArea;
    bool m_bSequentialBuild;
    KEL::SmartPtr<SoundSample> m_pSfxSelect;
    KEL::SmartPtr<SoundSample> m_pSfxSnap;
    KEL::SmartPtr<SoundSample> m_pSfxRelease;
    KEL::SmartPtr<SoundSample> m_pSfxDrag;
    KEL::SmartPtr<SoundSample> m_pSfxRotate;
    KEL::SmartPtr<SoundSample> m_pSfxSetComplete;
    Inventory* m_pInventory; // owned
    KEL::SmartPtr<Button> m_pNextButton;
    KEL::SmartPtr<Button> m_pPrevButton;
    bool m_bDoubleClickRotate;
    uint32_t m_nLastClickTime;
    int32_t m_nDoubleClickTime;
    float m_fRotationTime;
    bool m_bGroupSnapOnlyBackground;
    KEL::Hash<int, JigsawGroupOverlay*> m_hGroupOverlays; // the records owned
    // The record of the turn that runs (one at a time).
    RotationRecord m_rotation;
};

#endif // HO_PZ_JIGSAW_H
