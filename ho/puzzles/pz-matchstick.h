// PuzzleMatchstick: sticks lie on places drawn over the background; the
// player lifts a stick and drops it on a free place, each such move using
// up one chance. Once every chance is used the arrangement is tested
// against the figures (named sets of places that make up the shapes): it
// passes when every stick lies in at least one complete figure whose sticks
// have different names. A pass reports the puzzle solved; a failure shows
// the right and the wrong sticks, fades them out, puts sticks and chances
// back and fades the sticks in again. Registered as "Matchsticks".
//
// Its definition file (keywords in any case; other lines go to the common
// puzzle keywords):
//   Solution AllDifferent <count> <names...>   required
//   Chance <free picture> <used picture>        at the Offset
//   Place <name> <x> <y>                         plus the Offset; numbered from 0
//   Figure <name> <place numbers...>
//   Stick <name> <place number> <picture base>   after its place
//   PlaceImage <place name> <suffix>, PlacesOffset <x> <y>
//   Correct <suffix>, Incorrect <suffix>
//   SfxPickUp, SfxSnap, SfxFail <sound>
// A stick's picture is its base, its place's suffix, then the correct or
// incorrect suffix after a test.
#ifndef HO_PZ_MATCHSTICK_H
#define HO_PZ_MATCHSTICK_H

#include "ho/modes/draggable.h"
#include "ho/modes/puzzlemode.h"

class PuzzleStick : public Draggable {
public:
    enum { DISPLAY_PLAIN = 0, DISPLAY_CORRECT = 1, DISPLAY_INCORRECT = 2 };
    PuzzleStick(SpritePtr pSprite);
    virtual ~PuzzleStick();

    KEL::String m_sName;
    KEL::String m_sImageBase;
    int32_t m_nHomePlace;
    int32_t m_nPlace;
    int32_t m_nDisplay;
};

struct PuzzlePlace {
    PuzzlePlace() : pStick(nullptr) {}
    KEL::String sName;
    Point ptPos;
    KEL::String sImageSuffix;
    PuzzleStick* pStick;
};

struct PuzzleFigure {
    PuzzleFigure() : bComplete(false), bCorrect(false) {}
    KEL::String sName;
    KEL::List<int> lPlaces;
    bool bComplete;
    bool bCorrect;
};

struct PuzzleChance {
    PuzzleChance() : bUsed(false) {}
    ImagePtr pUsedImage;
    ImagePtr pFreeImage;
    SpritePtr pSprite;
    bool bUsed;
};

struct PuzzleSolution {
    enum { PS_UNKNOWN = 0, PS_ALL_DIFFERENT = 1 };
    PuzzleSolution() : eType(PS_UNKNOWN), nCount(0) {}
    int32_t eType;
    int32_t nCount;
    KEL::List<KEL::String> lNames;
};

class PuzzleMatchstick : public PuzzleMode {
public:
    // The puzzle's own steps of the fail sequence.
    enum { CB_FAIL_FADE_OUT = 0, CB_FAIL_RESET = 1, CB_FAIL_DONE = 2 };
    enum { STICK_Z = 10, CHANCE_Z = 11, STICK_DRAG_Z = 12 };
    // A drop finds places within this distance.
    enum { SNAP_DISTANCE = 40 };

    PuzzleMatchstick(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles);
    virtual ~PuzzleMatchstick();

    virtual void onInit();
    virtual bool onMouseButtonDown(int nButton, int nX, int nY);
    virtual bool onMouseMove(int nX, int nY);
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);
    virtual void onCallback(int nId, void* pData);
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);

    virtual bool checkSolution();
    virtual void resetPuzzle();
    virtual void useChance();
    virtual void putStickOnPlace(PuzzleStick* pStick, PuzzlePlace* pPlace);

    // ---- State, for the frame and the tests
    int getStickCount() const { return m_lSticks.getLength(); }
    PuzzleStick* getStick(int nIndex) const { return m_lSticks.getAt(nIndex); }
    int getPlaceCount() const { return m_lPlaces.getLength(); }
    PuzzlePlace* getPlace(int nIndex) const { return m_lPlaces.getAt(nIndex); }
    int getChanceCount() const { return m_lChances.getLength(); }
    PuzzleChance* getChance(int nIndex) const { return m_lChances.getAt(nIndex); }
    PuzzleFigure* getFigure(int nIndex) const { return m_lFigures.getAt(nIndex); }
    int getFigureCount() const { return m_lFigures.getLength(); }
    bool isInputEnabled() const { return m_bInputEnabled; }
    Point getPlacesOffset() const { return m_ptPlacesOffset; }
    void setSounds(KEL::SmartPtr<SoundSample> const& pPickUp, KEL::SmartPtr<SoundSample> const& pSnap,
                   KEL::SmartPtr<SoundSample> const& pFail)
    {
        m_pSfxPickUp = pPickUp;
        m_pSfxSnap = pSnap;
        m_pSfxFail = pFail;
    }

protected:
    // The drop of a stick.
    void dropStick(PuzzleStick* pStick);
    // Its picture with its insertion point at the centre (a private copy).
    ImagePtr centredImage(KEL::String const& sName);

    KEL::String m_sDefinitionFile;
    KEL::List<PuzzleStick*> m_lSticks;
    KEL::List<PuzzlePlace*> m_lPlaces;    // owned
    KEL::List<PuzzleFigure*> m_lFigures;  // owned
    KEL::List<PuzzleChance*> m_lChances;  // owned
    KEL::String m_sCorrectSuffix;
    KEL::String m_sIncorrectSuffix;
    Point m_ptPlacesOffset;
    PuzzleSolution* m_pSolution;          // owned
    bool m_bInputEnabled;
    KEL::SmartPtr<SoundSample> m_pSfxPickUp;
    KEL::SmartPtr<SoundSample> m_pSfxSnap;
    KEL::SmartPtr<SoundSample> m_pSfxFail;
};

#endif // HO_PZ_MATCHSTICK_H
