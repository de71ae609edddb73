/*
 * Plays a named frame sequence of an Animation by swapping the sprite's image as time passes.
 * setSequence picks the sequence, frame time and looping, then starts playback; update counts down
 * the time left for the current frame and steps on when it runs out. The sequence name and frame
 * index are shared by playback and the property lookups, so those answer for the frame reached
 * last.
 */
#include "engine/gfx/animsprite.h"

#include "engine/anim/animations.h"
#include "kel/callstack.h"
#include "kel/error.h"

AnimSprite::AnimSprite(KEL::SmartPtr<Animation> pAnimation, int nX, int nY, int nZOrder) : Sprite(nX, nY, nZOrder)
{
    KEL_FUNC();
    init(pAnimation);
}

AnimSprite::AnimSprite(KEL::SmartPtr<Animation> pAnimation, Point const& position, int nZOrder)
    : Sprite(position, nZOrder)
{
    KEL_FUNC();
    init(pAnimation);
}

AnimSprite::AnimSprite(char const* psAnimation, Point const& position, int nZOrder) : Sprite(position, nZOrder)
{
    KEL_FUNC();
    IAnimations* pAnimations = animations();
    KEL_ASSERT(pAnimations != nullptr);
    init(pAnimations->getAnimation(psAnimation));
}

AnimSprite::~AnimSprite()
{
}

void AnimSprite::init(KEL::SmartPtr<Animation> pAnimation)
{
    KEL_FUNC();
    // Set before the null test, so that a sprite without an animation stays stopped and update
    // returns false.
    m_bPlaying = false;
    m_bLoop = false;
    m_nFrame = 0;
    m_fSecondsPerFrame = 0.0f;
    m_fTimeLeft = 0.0f;
    if (!pAnimation)
        return;
    setAnimation(pAnimation);
    setSequence("default", 0.0f, -1);
    KEL::String sDefault = m_pAnimation->getDefaultSequence();
    setSequence(sDefault, m_pAnimation->getSequenceFps(sDefault), m_pAnimation->getSequenceLoop(sDefault) ? 1 : 0);
}

void AnimSprite::setSequence(char const* psName, float fFps, int nLoop)
{
    KEL_FUNC();
    int nCount = m_pAnimation ? m_pAnimation->getFrameCount(psName) : 0;
    // A missing or empty sequence clears the image and stops playback, but the previous sequence
    // name, frame and timing stay stored.
    if (nCount == 0) {
        m_bPlaying = false;
        setImage(ImagePtr());
        return;
    }
    m_sSequence = psName;
    m_nFrame = 0;
    if (fFps == 0.0f)
        fFps = m_pAnimation->getSequenceFps(psName);
    // A positive rate is frames per second: 10 gives 0.1 s a frame. A negative one is the length
    // of the whole sequence in seconds: -2 over 8 frames gives 0.25 s each.
    if (fFps > 0.0f)
        m_fSecondsPerFrame = 1.0f / fFps;
    else
        m_fSecondsPerFrame = -fFps / (float)nCount;
    if (nLoop == -1)
        m_bLoop = m_pAnimation->getSequenceLoop(psName);
    else
        m_bLoop = nLoop != 0;
    // Needed besides play(), which returns before showing anything when the frame time is zero;
    // such a sequence stands still on its first frame.
    showFrame();
    play();
}

// Continues at the current frame without rewinding, and gives that frame its full duration again.
void AnimSprite::play()
{
    KEL_FUNC();
    m_bPlaying = false;
    if (m_fSecondsPerFrame == 0.0f)
        return;
    m_bPlaying = true;
    showFrame();
}

void AnimSprite::stop()
{
    m_bPlaying = false;
}

void AnimSprite::setFrame(int nFrame, float fTime)
{
    KEL_FUNC();
    m_nFrame = nFrame;
    showFrame();
    // Must follow showFrame, which resets the time left. The override lasts for this one showing
    // of the frame.
    if (fTime > 0.0f && m_pAnimation && m_pAnimation->hasFrame(m_sSequence, m_nFrame))
        m_fTimeLeft = fTime;
}

void AnimSprite::showFrame()
{
    KEL_FUNC();
    if (!m_pAnimation || !m_pAnimation->hasFrame(m_sSequence, m_nFrame))
        return;
    ImagePtr pImage = m_pAnimation->getFrameImage(m_sSequence, m_nFrame);
    if (pImage.getObject() != getImage().getObject())
        setImage(pImage);
    m_fTimeLeft = getFrameDuration();
}

bool AnimSprite::update(float fSeconds)
{
    KEL_FUNC();
    if (!m_bPlaying || !isVisible())
        return false;
    // Taken before the subtraction: a first frame with its full time still ahead counts as a
    // change, so update returns true although the image stays.
    bool bFresh = m_nFrame == 0 && m_fTimeLeft == getFrameDuration();
    m_fTimeLeft -= fSeconds;
    if (m_fTimeLeft > 0.0f)
        return bFresh;

    int nCount = getFrameCount(nullptr);
    // The time owed when the last whole pass began: a pass that leaves it
    // no smaller would never pay it off.
    bool bPassStarted = false;
    float fAtPassStart = 0.0f;
    // One long step can cross several frames: at 0.1 s a frame, frame 0 with 0.05 s left and a
    // step of 0.18 s goes to -0.13, then -0.03 at frame 1 and 0.07 at frame 2, where it stops.
    while (m_fTimeLeft <= 0.0f) {
        ++m_nFrame;
        // A frame set below the sequence comes back to its start.
        if (m_nFrame < 0)
            m_nFrame = 0;
        if (m_nFrame >= nCount) {
            // If all frames last no time, the first wrap records, say, -0.1 and the second finds
            // -0.1 again, so even a looping sequence ends here instead of spinning forever.
            if (!m_bLoop || (bPassStarted && !(m_fTimeLeft > fAtPassStart))) {
                m_nFrame = nCount - 1;
                showFrame();
                stop();
                return true;
            }
            m_nFrame = 0;
            bPassStarted = true;
            fAtPassStart = m_fTimeLeft;
        }
        m_fTimeLeft += getFrameDuration();
    }
    showFrame();
    return true;
}

int AnimSprite::getFrameCount(char const* psSequence) const
{
    KEL_FUNC();
    if (!m_pAnimation)
        return 0;
    return m_pAnimation->getFrameCount(psSequence ? psSequence : (char const*)m_sSequence);
}

float AnimSprite::getFrameDuration() const
{
    KEL_FUNC();
    // A frame outside the sequence lasts no time.
    if (!m_pAnimation || !m_pAnimation->hasFrame(m_sSequence, m_nFrame))
        return 0.0f;
    // At 0.1 s a frame, a repeat of 3 holds the frame for 0.3 s.
    return m_fSecondsPerFrame * (float)m_pAnimation->getFrameRepeat(m_sSequence, m_nFrame);
}

ImagePtr AnimSprite::getCurrentFrameImage() const
{
    KEL_FUNC();
    KEL_ASSERT(m_pAnimation);
    return m_pAnimation->getFrameImage(m_sSequence, m_nFrame);
}

bool AnimSprite::hasFrameProp(char const* psKey) const
{
    KEL_FUNC();
    if (!m_pAnimation || !m_pAnimation->hasSequence(m_sSequence))
        return false;
    return m_pAnimation->hasFrameProp(m_sSequence, m_nFrame, psKey);
}

KEL::String AnimSprite::getFrameProp(char const* psKey) const
{
    KEL_FUNC();
    KEL_ASSERT(m_pAnimation);
    return m_pAnimation->getFrameProp(m_sSequence, m_nFrame, psKey);
}

KEL::String AnimSprite::findFrameProp(char const* psKey) const
{
    KEL_FUNC();
    if (!m_pAnimation || !m_pAnimation->hasSequence(m_sSequence))
        return KEL::String();
    int nFrame = m_nFrame;
    // A frame index past the sequence looks from the last frame down.
    int nCount = m_pAnimation->getFrameCount(m_sSequence);
    if (nFrame >= nCount)
        nFrame = nCount - 1;
    // The nearest earlier frame wins: at frame 4, with the key on frames 1 and 3, the value of
    // frame 3 is returned.
    for (; nFrame >= 0; --nFrame) {
        if (m_pAnimation->hasFrameProp(m_sSequence, nFrame, psKey))
            return m_pAnimation->getFrameProp(m_sSequence, nFrame, psKey);
    }
    return KEL::String();
}
