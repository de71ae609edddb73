// PuzzleTV: television sets whose pictures are cut into horizontal strips
// and rolled out of place. One knob per set rolls that set's picture on by
// one strip per click; which knob turns which set is dealt at random. While
// the pictures are wrong they show dull under a flickering static overlay
// with a looping static sound; once every set is in order the pictures turn
// normal, the sound stops and the puzzle is solved. Registered as "TV".
//
// Its definition file (keywords in any case; other lines go to the common
// puzzle keywords; Set, Knob and StaticAnim take the Offset of their line):
//   StaticAnim <frame> ...          the noise frames (a second line replaces
//                                   the first)
//   Set                             a new set; the Row lines after it are its
//   Row <normal picture> <dull picture>   a strip; its pixels sit where the
//                                   strip belongs in the picture's canvas
//   Knob <picture> <x> <y> <scale> <state picture> ...
//   SfxSelect <sound>, SfxStatic <sound>
// A file gives StaticAnim, at least one strip in every set and at most as
// many knobs as sets.
#ifndef HO_PZ_TV_H
#define HO_PZ_TV_H

#include "engine/core/timer.h"
#include "ho/modes/puzzlemode.h"

class GameMode;

// One strip: its sprite and its two pictures.
class PuzzleTVRow {
public:
    PuzzleTVRow(ImagePtr pNormal, ImagePtr pDull, int nZOrder);
    virtual ~PuzzleTVRow();
    // "normal" or "dull"; any other name shows no picture.
    virtual void setState(char const* psState);

    SpritePtr m_pSprite;
    ImagePtr m_pNormal;
    ImagePtr m_pDull;
};

// One set: its strips and the slot point of each.
class PuzzleTVSet {
public:
    explicit PuzzleTVSet(Point const& origin);
    virtual ~PuzzleTVSet();

    virtual void addToMode(GameMode* pMode);
    // Owned from here on; the strip turns dull and its slot point is the
    // origin plus the centre of its picture's pixels.
    virtual void addRow(PuzzleTVRow* pRow);
    // Rolls once or twice.
    virtual void shufflePositions();
    // Every strip one slot on, the last to the first.
    virtual void advancePositions();
    virtual bool isSolved();
    // Every strip normal.
    virtual void finished();
    // Puts the centre of each strip's pixels on its slot point.
    virtual void updateRows();

    Point m_ptOrigin;
    int m_nShift;
    KEL::List<PuzzleTVRow*> m_lRows;
    KEL::List<Point> m_lPositions;
};

// One knob: its body (which takes the clicks) and its state pictures.
class PuzzleTVKnob {
public:
    explicit PuzzleTVKnob(SpritePtr pSprite);
    virtual ~PuzzleTVKnob();

    virtual void addState(ImagePtr pImage);
    // Adds body and state sprite and shows a random one of the pictures.
    virtual void addToMode(GameMode* pMode);
    // The next state picture, and its set rolls once.
    virtual void onPressed();
    virtual void setTVSet(PuzzleTVSet* pSet);
    virtual bool pointInside(Point const& point);

    SpritePtr m_pSprite;
    SpritePtr m_pStateSprite;
    int m_nState;
    KEL::List<ImagePtr> m_lStates;
    PuzzleTVSet* m_pSet; // not owned
};

// The static-noise overlay: a new frame, never the one before, every half
// second.
class PuzzleTVStatic {
public:
    enum { Z_ORDER = 11 };

    explicit PuzzleTVStatic(Point const& position);
    virtual ~PuzzleTVStatic();

    virtual void update(float fSeconds);
    virtual void addFrame(ImagePtr pImage);
    virtual void addToMode(GameMode* pMode);

    Point m_ptPosition;
    int m_nZOrder;
    int m_nFrame;
    SpritePtr m_pSprite;
    KEL::List<ImagePtr> m_lFrames;
    KEL::SmartPtr<Timer> m_pTimer;
};

class PuzzleTVContext : public PuzzleModeContext {
public:
    PuzzleTVContext() : m_pSet(nullptr) {}
    PuzzleTVSet* m_pSet; // the set Row lines go to
};

class PuzzleTV : public PuzzleMode {
public:
    enum { ROW_Z = 10, KNOB_Z = 10070 };
    // Most sets, strips of a set, knob pictures and noise frames.
    enum { MAX_SETS = 64, MAX_ROWS = 256, MAX_PICTURES = 256 };

    PuzzleTV(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles);
    virtual ~PuzzleTV();

    virtual bool onMouseButtonUp(int nButton, int nX, int nY);
    virtual void onInit();
    virtual void onUpdate(float fSeconds);
    virtual void onCallback(int nId, void* pData);
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);
    // Every set in order: then every strip turns normal.
    virtual bool isSolved();

    // ---- State, for the frame and the tests
    int getSetCount() const { return m_lSets.getLength(); }
    PuzzleTVSet* getSet(int nIndex) const { return m_lSets.getAt(nIndex); }
    PuzzleTVKnob* getKnob(int nIndex) const { return m_lKnobs.getAt(nIndex); }
    PuzzleTVStatic* getStatic() const { return m_pStatic; }
    void setSfxSelect(KEL::SmartPtr<SoundSample> const& pSound) { m_pSfxSelect = pSound; }
    void setSfxStatic(KEL::SmartPtr<SoundSample> const& pSound) { m_pSfxStatic = pSound; }

    // The generator every television puzzle shares (starting rolls, noise
    // frames).
    static KEL::Random& random();

protected:
    ImagePtr copyOf(KEL::List<KEL::String> const& lTokens, bool bCentred);

    KEL::String m_sFile;
    KEL::List<PuzzleTVSet*> m_lSets;   // owned
    KEL::List<PuzzleTVKnob*> m_lKnobs; // owned
    PuzzleTVStatic* m_pStatic;         // owned
    KEL::SmartPtr<SoundSample> m_pSfxSelect;
    KEL::SmartPtr<SoundSample> m_pSfxStatic;
};

#endif // HO_PZ_TV_H
