// PuzzleMemory: the covered-pairs memory puzzle. Pieces lie face down on a
// grid, each under a cover. The player turns one piece up, then a second;
// the two stay up for the reveal time and are then taken out of play when
// their names match, or turned down again. One piece, the last piece, has
// no partner: when every pair is matched it turns up by itself and, the
// reveal time later, the puzzle reports itself solved (callback 501).
//
// The definition file ("Memory" type) gives the board and the pieces:
//   GridWidth <columns>                 required, at least 1
//   PiecesOffset <x> <y>                the top-left cell (plus Offset)
//   PiecesSeparation <x> <y>            from one column/row to the next
//   Cover <picture> [<open picture>]    before the first Pair or Last
//   Pair <face> [<matched face>]        two pieces
//   Last <face> [<matched face>]        the one piece without a partner;
//                                       exactly one such line
//   ClickInsideContents <bool>          a press anywhere on the cover's
//                                       canvas (default) or on its pixels
//   RemoveCovers <bool>                 matched places show nothing
//   SfxSelect, SfxCorrect, SfxWrong <sound>
// and the common puzzle keywords.
//
// The game's memory puzzles derive from it: they may replace the frame
// step, and the piece operations are virtual so that their overrides take
// part in every turn.
#ifndef HO_PZ_MEMORY_H
#define HO_PZ_MEMORY_H

#include "ho/modes/puzzlemode.h"

// One piece; owned by the puzzle.
class MemoryPiece {
public:
    MemoryPiece();

    ImagePtr m_pImage;        // the face
    ImagePtr m_pMatchedImage; // the face once its try matched
    SpritePtr m_pFaceSprite;
    SpritePtr m_pCoverSprite;
    KEL::String m_sName;      // lower case; equal names match
    bool m_bMatched;
};

class PuzzleMemory : public PuzzleMode {
public:
    enum { FACE_Z = 10070, COVER_Z = 10071, COVER_OPEN_Z = 10072 };
    // m_nState: nothing up, the first piece up, two up (reveal timer),
    // complete (the last piece up, the final timer, then 501).
    enum { STATE_IDLE = 0, STATE_ONE_UP = 1, STATE_TWO_UP = 2, STATE_COMPLETE = 3 };
    // Bounds of the definition's numbers.
    enum { MAX_GRID_WIDTH = 1000, MAX_PIECES = 1000, MAX_COORDINATE = 100000 };

    PuzzleMemory(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles);
    virtual ~PuzzleMemory();

    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);
    // The frame's set-up, then readDefinition.
    virtual void onInit();
    // Reads the definition (exactly one Last line and a GridWidth are
    // required), shuffles and lays out the pieces.
    void readDefinition();
    // A left press turns a piece; the press never reaches the frame.
    virtual bool onMouseButtonDown(int nButton, int nX, int nY);
    virtual void onUpdate(float fSeconds);

    // ---- Piece operations, called through the object
    // Takes a matched pair out of play.
    virtual void onPairMatched(MemoryPiece* pFirst, MemoryPiece* pSecond);
    virtual void showPiece(MemoryPiece* pPiece);
    virtual void hidePiece(MemoryPiece* pPiece);
    virtual MemoryPiece* getLastPiece();
    // Turns the open pieces back, the last piece up, and starts the final
    // timer (nothing when already complete).
    virtual void forceComplete();

    bool allPairsFound() const { return m_nPairsFound == m_nPairCount - 1; }
    // The first unmatched piece whose cover holds the point, or null.
    MemoryPiece* pieceAt(int nX, int nY);
    // A new piece at the end of the list; an empty matched name means the
    // face picture.
    void addPiece(char const* psImage, char const* psMatchedImage);

    int getState() const { return m_nState; }
    KEL::List<MemoryPiece*> const& getPieces() const { return m_lPieces; }

protected:
    KEL::String m_sDefinitionFile;
    bool m_bClickInsideContents;
    bool m_bRemoveCovers;
    KEL::Random m_Random;
    int m_nState;
    int m_nPairsFound;
    KEL::SmartPtr<Timer> m_pTimer;
    KEL::List<MemoryPiece*> m_lPieces; // owned
    MemoryPiece* m_pFirst;
    MemoryPiece* m_pSecond;
    int m_nPieceCount;
    int m_nPairCount;
    int m_nGridWidth;
    int m_nPiecesOffsetX, m_nPiecesOffsetY;
    int m_nPiecesSeparationX, m_nPiecesSeparationY;
    float m_fRevealTime;
    KEL::String m_sCover;
    KEL::String m_sCoverOpen;
    MemoryPiece* m_pLast;
    KEL::SmartPtr<SoundSample> m_pSfxSelect;
    KEL::SmartPtr<SoundSample> m_pSfxCorrect;
    KEL::SmartPtr<SoundSample> m_pSfxWrong;

private:
    // A number of the line in [nLow, nHigh], else an error naming the line.
    int readNumber(KEL::List<KEL::String>& lTokens, int nIndex, int nLow, int nHigh,
                   KEL::TokenFileReader* pReader);
    int m_nLastLines;
};

#endif // HO_PZ_MEMORY_H
