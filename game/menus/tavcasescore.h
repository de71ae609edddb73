// The score of a finished case, over the map: the case's name, the time
// taken (hours and minutes), the keys and ribbons found of those hidden in
// the case, the hints used and the puzzles skipped of the case's puzzles.
// Each number counts up from zero at 100 a second with a ticking sound
// (LabelCounter); all other sound stops first and "case_solved" plays. Only
// the OK button closes it.
#ifndef GAME_MENUS_TAVCASESCORE_H
#define GAME_MENUS_TAVCASESCORE_H

#include "engine/app/gamemode.h"
#include "engine/sound/soundsample.h"
#include "engine/ui/custombutton.h"
#include "engine/ui/label.h"
#include "game/menus/caselist.h"

// A value moving towards its target at 100 units a second, shown in a
// label: mode 0 one number (the text's first "%d" filled with the whole
// value; the text is never used as a format), mode 1 the whole value as
// two numbers, its sixtieths and the rest ("%02d:%02d"), any other mode
// leaves the label alone.
class LabelCounter {
public:
    enum { MODE_NUMBER = 0, MODE_SIXTIETHS = 1 };

    LabelCounter(LabelPtr pLabel, char const* psFormat, float fStart, float fTarget, int nMode);
    virtual ~LabelCounter();

    virtual void setSound(char const* psName);
    // Moves the value by the elapsed seconds; the sound plays on every
    // update that moves it.
    virtual void onUpdate(float fSeconds);
    virtual void updateText();

    float getValue() const { return m_fValue; }
    float getTarget() const { return m_fTarget; }
    LabelPtr getLabel() const { return m_pLabel; }

private:
    LabelCounter(LabelCounter const&) = delete;
    LabelCounter& operator=(LabelCounter const&) = delete;

    KEL::SmartPtr<SoundSample> m_pSound;
    LabelPtr m_pLabel;
    float m_fValue;
    float m_fTarget;
    int m_nMode;
    KEL::String m_sFormat;
};

class TAVCaseScore : public GameMode {
public:
    // The finished case, not owned.
    explicit TAVCaseScore(Case* pCase);
    virtual ~TAVCaseScore();

    virtual void onCallback(int nId, void* pData);
    virtual void onInit();
    virtual void onUpdate(float fSeconds);

    // The case name's label, then the time, keys, ribbons, hints and skips.
    LabelPtr getLabel(int nLine) const;
    KEL::List<LabelCounter*> const& getCounters() const { return m_lCounters; }
    KEL::SmartPtr<CustomButton> getOkButton() const { return m_pOk; }

private:
    Case* m_pCase;
    KEL::List<LabelCounter*> m_lCounters;
    LabelPtr m_apLabels[6];
    KEL::SmartPtr<CustomButton> m_pOk;
};

#endif // GAME_MENUS_TAVCASESCORE_H
