#include "game/story/trnfadeout.h"

#include "engine/anim/sccolor.h"
#include "engine/anim/sctiming.h"
#include "kel/callstack.h"

// The completion notice that rides on the faded mode's topmost sprite. It
// and the transition know each other only while both live: whichever goes
// first unhooks itself, so a sprite that outlives the transition calls
// nothing.
class FadeOutNotice : public SpriteController {
public:
    explicit FadeOutNotice(TrnFadeOut* pOwner) : m_pOwner(pOwner) {}
    ~FadeOutNotice() override
    {
        if (m_pOwner)
            m_pOwner->m_pNotice = nullptr;
    }
    // One-shot: tells the transition (id 1, no data).
    bool apply(SpritePtr) override
    {
        if (TrnFadeOut* pOwner = m_pOwner) {
            m_pOwner = nullptr;
            pOwner->m_pNotice = nullptr;
            pOwner->onCallback(1, nullptr);
        }
        return true;
    }
    void detach() { m_pOwner = nullptr; }

private:
    TrnFadeOut* m_pOwner;
};

TrnFadeOut::TrnFadeOut(float fSeconds)
    : m_bDone(false), m_fDuration(fSeconds), m_fElapsed(0.0f), m_pNotice(nullptr)
{
    setDeferActivation(false);
}

TrnFadeOut::~TrnFadeOut()
{
    if (m_pNotice)
        m_pNotice->detach();
}

void TrnFadeOut::onCallback(int, void*)
{
    m_bDone = true;
}

void TrnFadeOut::onInit()
{
    KEL_FUNC();
    if (!isOutgoing()) {
        m_bDone = true;
        return;
    }
    GameMode* pTarget = getApp()->getModeAt(1);
    pTarget->addFlags(MF_DRAW_BELOW);
    // The faded mode goes on being updated (its controllers run the fades);
    // no input reaches it or anything below.
    addFlags(MF_UPDATE_BELOW);

    KEL::List<SpritePtr> lSprites = pTarget->getSprites();
    for (int i = 0; i < lSprites.getLength(); ++i) {
        SpritePtr pSprite = lSprites.getAt(i);
        pSprite->addController(new SCLinearFade(pSprite->getAlpha(), 0.0f, m_fDuration, true));
    }
    if (!lSprites.isEmpty()) {
        m_pNotice = new FadeOutNotice(this);
        lSprites.getAt(lSprites.getLength() - 1)->addController(new SCWhenDone(m_pNotice));
    }
    m_fElapsed = 0.0f;
    m_bDone = false;
}

ModeTransition* TrnFadeOut::clone()
{
    return new TrnFadeOut(0.0f);
}

bool TrnFadeOut::step(float fSeconds)
{
    // The own clock: the phase is over once the fade time has passed, even
    // when the topmost sprite never lets its notice run.
    m_fElapsed += fSeconds;
    if (!(m_fElapsed < m_fDuration))
        m_bDone = true;
    return !m_bDone;
}
