/*
 * Turns the current case record into six label lines and animates five of them. onInit reads the
 * record once and builds a LabelCounter for each line but the name, so a later change to the
 * record does not show. onUpdate then moves the counters and centres their labels again, because a
 * counter writes new text into its label.
 */
#include "game/menus/tavcasescore.h"

#include "engine/app/gameapp.h"
#include "engine/gfx/image.h"
#include "engine/gfx/sprite.h"
#include "game/app/profile.h"
#include "kel/callstack.h"

namespace {

int const ALIGN_CENTRE = 36;
float const COUNT_RATE = 100.0f;

void centre(LabelPtr pLabel)
{
    pLabel->setTextAlign(ALIGN_CENTRE);
    // The insertion point belongs to the label's image, so it is set only when there is one.
    if (pLabel->getImage())
        pLabel->getImage()->setInsPoint(ALIGN_CENTRE);
}

} // namespace

// ---- LabelCounter

LabelCounter::LabelCounter(LabelPtr pLabel, char const* psFormat, float fStart, float fTarget, int nMode)
    : m_pSound(SoundSample::s_pEmpty), m_pLabel(pLabel), m_fValue(fStart), m_fTarget(fTarget), m_nMode(nMode),
      m_sFormat(psFormat ? psFormat : "")
{
    // Shows the start value at once: onUpdate returns early when start and target are equal, so a
    // figure of 0 would otherwise get no text.
    updateText();
}

LabelCounter::~LabelCounter() {}

void LabelCounter::setSound(char const* psName)
{
    m_pSound = KEL::SmartPtr<SoundSample>(new SoundSample(psName));
}

void LabelCounter::onUpdate(float fSeconds)
{
    // The exact comparison works because the clamps below store the target itself as the last
    // value.
    if (m_fValue == m_fTarget)
        return;
    float fValue;
    // The last step is cut to the target: from 0 to 130 with updates of half a second the value
    // goes 50, 100, 130.
    if (m_fTarget > m_fValue) {
        fValue = m_fValue + fSeconds * COUNT_RATE;
        if (fValue > m_fTarget)
            fValue = m_fTarget;
    } else {
        fValue = m_fValue - fSeconds * COUNT_RATE;
        if (fValue < m_fTarget)
            fValue = m_fTarget;
    }
    if (m_pSound)
        m_pSound->play();
    m_fValue = fValue;
    updateText();
}

void LabelCounter::updateText()
{
    int n = (int)m_fValue;
    if (m_nMode == MODE_NUMBER)
        m_pLabel->setText(GameApp::fillNumber(m_sFormat, n));
    else if (m_nMode == MODE_SIXTIETHS)
        m_pLabel->setText(KEL::String::format("%02d:%02d", n / 60, n % 60));
}

// ---- TAVCaseScore

TAVCaseScore::TAVCaseScore(Case* pCase) : m_pCase(pCase)
{
    addFlags(MF_ACTIVE | MF_DRAW_BELOW);
}

TAVCaseScore::~TAVCaseScore()
{
    // The counters come from new in onInit and belong to this popup; getCounters only lends them.
    for (int i = 0; i < m_lCounters.size(); ++i)
        delete m_lCounters.getAt(i);
}

LabelPtr TAVCaseScore::getLabel(int nLine) const
{
    // An index outside 0 to 5 gives an empty pointer, as does any line before onInit.
    return nLine >= 0 && nLine < 6 ? m_apLabels[nLine] : LabelPtr();
}

void TAVCaseScore::onInit()
{
    KEL_FUNC();
    GameApp* pApp = getApp();
    int cx = pApp->getScreenWidth() / 2 + 70, cy = pApp->getScreenHeight() / 2;
    ImagePtr pPicture = getImage("popup_score");
    pPicture->setInsPoint(ALIGN_CENTRE);
    addSprite(SpritePtr(new Sprite(pPicture, cx, cy, 0)));

    // The profile and its current case record must exist by now, as the figures below are read
    // from them.
    TAVCaseSaveData* pRecord = g_pProfile->getCurrentCase().getObject();
    // A total goes into its text once, before the count starts.
    auto withTotal = [this](char const* psKey, int nTotal) {
        // Only the total is filled in: "%d of $N$" with a total of 12 becomes "%d of 12", and the
        // "%d" stays for the counter.
        return KEL::String(getString(psKey)).replace("$N$", KEL::String::format("%d", nTotal));
    };
    // The case's name under the picture's heading, then the five figures
    // at an even pitch, each under its title in the picture, the last one
    // well above the OK button (its top 200 below the middle).
    struct Line {
        int nDy;
        KEL::String sFormat;
        // The time is divided by 60 here and split by 60 again in the label: 7500 spent gives 125,
        // shown as 02:05.
        float fTarget;
        int nMode;
    } const lines[6] = {
        {-160, "", 0.0f, -1},
        {-88, "", pRecord->m_fTimeSpent / 60.0f, LabelCounter::MODE_SIXTIETHS},
        {-24, withTotal("n_of_m_keys", m_pCase->m_nKeys), (float)pRecord->m_nKeysFound, LabelCounter::MODE_NUMBER},
        {40, withTotal("n_of_m_ribbons", m_pCase->m_nRibbons), (float)pRecord->m_nRibbonsFound,
         LabelCounter::MODE_NUMBER},
        {104, "%d", (float)pRecord->m_nHintCount, LabelCounter::MODE_NUMBER},
        {168, withTotal("n_of_m_skips", m_pCase->m_nPuzzles), (float)pRecord->m_nSkipCount,
         LabelCounter::MODE_NUMBER},
    };
    for (int i = 0; i < 6; ++i) {
        // The case index counts from 0 and the text keys from 1, so index 0 asks for "case_1".
        KEL::String sText = i == 0 ? KEL::String(getString(KEL::String::format("case_%d", g_pProfile->m_nCurrentCase + 1)))
                                   : KEL::String();
        LabelPtr pLabel(new Label(sText, cx, cy + lines[i].nDy, 1, 300, true));
        m_apLabels[i] = pLabel;
        if (i > 0)
            m_lCounters.addTail(new LabelCounter(pLabel, lines[i].sFormat, 0.0f, lines[i].fTarget, lines[i].nMode));
    }
    for (int i = 0; i < 6; ++i) {
        m_apLabels[i]->setFont("TAV::ScorePopup");
        centre(m_apLabels[i]);
        addSprite(m_apLabels[i]);
    }
    for (int i = 0; i < m_lCounters.size(); ++i)
        m_lCounters.getAt(i)->setSound("point_total");

    m_pOk = KEL::SmartPtr<CustomButton>(
        new CustomButton(0, "btn_ok_normal", "btn_ok_pressed", "btn_ok_highlight", "btn_ok_normal"));
    addInputSprite(m_pOk);
    m_pOk->setZOrder(1);
    m_pOk->setPosition(cx - m_pOk->getWidth() / 2, cy + 200);

    // Must come before the next call, or it would silence the sound just started.
    pApp->stopAllAudio();
    SoundSample::playByName("case_solved", false, -1);
}

void TAVCaseScore::onUpdate(float fSeconds)
{
    for (int i = 0; i < m_lCounters.size(); ++i) {
        LabelCounter* pCounter = m_lCounters.getAt(i);
        pCounter->onUpdate(fSeconds);
        centre(pCounter->getLabel());
    }
}

void TAVCaseScore::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    (void)pData;
    if (nId == 0)
        endMode();
}
