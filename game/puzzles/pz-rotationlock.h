// PzRotationLock: a combination lock of wheels. Every wheel is one picture
// turning about its centre in equal steps; a left click on a wheel turns it
// one step. The lock is solved when every wheel stands at its solution
// position; an end picture or animation is then shown and the puzzle
// reports itself solved (callback 501), once.
//
// Its definition file:
//   Foreground <picture>                 drawn over the wheels
//   Wheel <picture>                      the picture of every wheel
//   WheelNumber <n>                      the number of wheels
//   WheelsPosition <x> <y> ...           wheel centres (plus Offset)
//   WheelsRotationNumber <n>             steps in a full turn, at least 2
//   SpinDelay <seconds>                  the time of one step
//   EndAnimation | EndImage <name>       an animation when a resource of
//                                        exactly that name exists, else a
//                                        picture shown for a second
//   AntiClockwise                        clicks turn the other way
//   WheelsCorrectRotation <p> ...        the solution (all 0 without it),
//                                        each from 0 to the steps less one
//   SfxSelect <sound>
// and the common puzzle keywords.
#ifndef GAME_PZ_ROTATIONLOCK_H
#define GAME_PZ_ROTATIONLOCK_H

#include "ho/modes/puzzlemode.h"

class PzRotationLock : public PuzzleMode {
public:
    enum { FOREGROUND_Z = 10071, WHEEL_Z = 12, END_Z = 13 };
    // A step ended; the end picture or animation has been shown.
    enum { CB_STEP_DONE = 0, CB_END_SHOWN = 1 };
    // Bounds of the definition's numbers.
    enum { MAX_WHEELS = 64, MAX_POSITIONS = 3600 };

    PzRotationLock(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles);
    virtual ~PzRotationLock();

    virtual bool onMouseButtonUp(int nButton, int nX, int nY);
    virtual void onInit();
    virtual void onCallback(int nId, void* pData);
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);
    // The position one click turns to.
    virtual int nextPosition(int nPosition);

    bool isSolved() const;
    KEL::List<SpritePtr> const& getWheels() const { return m_lWheels; }
    KEL::List<int> const& getPositions() const { return m_lCurrent; }
    KEL::List<int> const& getSolution() const { return m_lSolution; }
    float getStepAngle() const { return m_fStepAngle; }

protected:
    KEL::String m_sDefinitionFile;
    bool m_bClockwise;
    KEL::String m_sWheelImage;
    int m_nWheelCount;
    KEL::List<SpritePtr> m_lWheels;
    KEL::List<Point> m_lCentres;
    KEL::List<int> m_lCurrent;
    int m_nPositionCount;
    float m_fStepAngle;
    KEL::List<int> m_lSolution;
    // Where the WheelsCorrectRotation line stands, for its error.
    KEL::String m_sSolutionLine;
    float m_fSpinTime;
    KEL::String m_sEndResource;
    KEL::SmartPtr<SoundSample> m_pSfxSelect;
    // The end picture or animation has started (it and 501 come once).
    bool m_bEndStarted;

private:
    void showEnd();
};

#endif // GAME_PZ_ROTATIONLOCK_H
