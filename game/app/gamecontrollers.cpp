/*
 * Moves a sprite along a curve or types out a label, a little on each apply call. Both controllers
 * take their pace from m_pTimer and return true from apply when finished. The curve's coefficients
 * are fixed on construction; the typing count grows with each timer period.
 */
#include "game/app/gamecontrollers.h"

#include "engine/sound/soundsample.h"
#include "engine/ui/label.h"
#include "kel/callstack.h"
#include "kel/error.h"

// ---------------------------------------------------------------------------
// SCHorizontalParabola

SCHorizontalParabola::SCHorizontalParabola(Point const& from, Point const& to, float fBulgeX, float fDuration)
    : m_ptFrom(from)
{
    KEL_FUNC();
    setTween(fDuration);
    m_fDY = to.y - from.y;
    m_fA = (fBulgeX - from.x) / 0.33333334f;
    // With A + B equal to the x distance, the path ends at to.x; from 0 to 0 with bulge 100 they
    // are 300 and -300, giving 75 at t = 0.5.
    m_fB = to.x - from.x - m_fA;
}

SCHorizontalParabola::~SCHorizontalParabola()
{
}

bool SCHorizontalParabola::apply(SpritePtr pSprite)
{
    KEL_FUNC();
    float t = m_pTimer->getProgress();
    float fY = m_fDY * t + m_ptFrom.y;
    float fX = m_ptFrom.x + m_fA * t + m_fB * t * t;
    pSprite->setPosition(fX, fY);
    return m_pTimer->isDone();
}

// ---------------------------------------------------------------------------
// SCTypingLabel

SCTypingLabel::SCTypingLabel(char const* psText, float fCharTime)
    : m_sText(psText), m_nTyped(0), m_fCharTime(fCharTime), m_bSoundToggle(false)
{
    KEL_FUNC();
    m_pTimer->setDuration(fCharTime, true);
}

SCTypingLabel::~SCTypingLabel()
{
}

void SCTypingLabel::start(SpritePtr pSprite)
{
    KEL_FUNC();
    SpriteController::start(pSprite);
    Label* pLabel = dynamic_cast<Label*>(pSprite.getObject());
    KEL_ASSERT(pLabel != nullptr);
    pLabel->setText("");
}

bool SCTypingLabel::apply(SpritePtr pSprite)
{
    KEL_FUNC();
    // Three characters take four steps, showing 0, 1, 2 and 3; the count is then 4, and the next
    // call ends at once.
    if (m_nTyped > m_sText.utf8Length())
        return true;
    if (!m_pTimer->isDone())
        return false;
    Label* pLabel = dynamic_cast<Label*>(pSprite.getObject());
    KEL_ASSERT(pLabel != nullptr);
    pLabel->setText(m_sText.utf8Left(m_nTyped));
    ++m_nTyped;
    m_bSoundToggle = !m_bSoundToggle;
    if (m_bSoundToggle)
        SoundSample::playByName(KEL::String::format("key%d", m_Random.getInt(1, 4)), false, -1);
    m_pTimer->restart();
    return false;
}

// A text shorter than the count ends the typing at the next apply.
void SCTypingLabel::setText(char const* psText)
{
    m_sText = psText;
}
