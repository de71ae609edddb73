// PzLock: the combination lock. A row of reels each shows one of its
// resting positions; a click on a reel turns it on by one step: it shows
// its transition picture at once and settles on the next position (the
// last wraps to the first) after the spin delay. The reels start off their
// solution; when every reel rests on its solution the lock shows its end
// animation or picture and reports itself solved. Registered as "Lock".
//
// Its definition file (keywords in any case; other lines go to the common
// puzzle keywords):
//   SlotImagesFormat <pattern> [reverse]   resting pictures of (reel, position),
//                                          or (position, reel) with "reverse"
//   TransitionImages <pattern>|odd|even [reverse]
//       a pattern: a transition picture after every position; "odd" or
//       "even": the slot pictures themselves alternate, the odd- or the
//       even-numbered ones resting; none: a turning reel keeps its old
//       picture for the spin delay
//   ReelNumber <n>, PositionNumber <n>, SpinDelay <seconds>
//   Solution <position of reel 1> ...      (after TransitionImages)
//   EndAnimation <name> | EndImage <name>
//   Foreground <picture>, SfxSelect <sound>, SfxAnimStart <sound>
// Patterns take exactly two integer conversions (see namepattern.h).
#ifndef HO_PZ_LOCK_H
#define HO_PZ_LOCK_H

#include "ho/modes/puzzlemode.h"

class PzLock : public PuzzleMode {
public:
    enum { CB_END_SHOWN = 508 };
    enum { REEL_Z = 12, END_Z = 13, FOREGROUND_Z = 10071 };
    // Bounds of a definition: reels and positions per reel.
    enum { MAX_REELS = 64, MAX_POSITIONS = 1000 };

    PzLock(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles);
    virtual ~PzLock();

    virtual void onInit();
    virtual void onUpdate(float fSeconds);
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);
    virtual void onCallback(int nId, void* pData);
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);

    // ---- State, for the frame and the tests
    int getReelCount() const { return m_lReelSprites.getLength(); }
    int getImagesPerReel() const { return m_nImagesPerReel; }
    // The index in the reel's picture list it shows; even: resting.
    int getReelState(int nReel) const { return m_lReelStates.getAt(nReel); }
    int getSolution(int nReel) const { return m_lSolution.getAt(nReel); }
    KEL::String getReelImageName(int nReel, int nIndex) const { return m_lReelImages.getAt(nReel).getAt(nIndex); }
    SpritePtr getReelSprite(int nReel) const { return m_lReelSprites.getAt(nReel); }
    SpritePtr getEndSprite() const { return m_pEndSprite; }
    bool isSolved() const { return m_bSolved == 1; }
    float getSpinDelay() const { return m_fSpinDelay; }

protected:
    // Every reel on its solution.
    bool allOnSolution();
    // The end animation or picture, then CB_END_SHOWN.
    void startEndSequence();
    // The reel shows the picture of its state.
    void showState(int nReel);

    int32_t m_bSolved;
    KEL::String m_sDefinitionFile;
    KEL::String m_sSlotImagesFormat;
    bool m_bSlotImagesReverse;
    KEL::String m_sTransitionImages;
    bool m_bTransitionReverse;
    int32_t m_nReelNumber;
    int32_t m_nPositionNumber;
    float m_fSpinDelay;
    KEL::String m_sEndAnimation;
    KEL::List<KEL::List<KEL::String> > m_lReelImages;
    KEL::List<int> m_lSolution;
    int32_t m_nImagesPerReel;
    KEL::List<SpritePtr> m_lReelSprites;
    KEL::List<int> m_lReelStates;
    KEL::List<float> m_lReelTimers;
    KEL::Random m_Random;
    KEL::SmartPtr<SoundSample> m_pSfxSelect;
    KEL::SmartPtr<SoundSample> m_pSfxAnimStart;
    SpritePtr m_pEndSprite;
};

#endif // HO_PZ_LOCK_H
