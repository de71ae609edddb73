// AnimSprite: a sprite that shows the frames of one sequence of an
// Animation one after another. Whoever drives it (the play-animation
// controller attached to it, or the particle that owns it) calls update
// once a frame with the elapsed seconds; the sprite passes frames by their
// durations and then wraps to the first frame or stops on the last. It
// changes nothing but its own image and playback state.
//
// A frame is shown for the sequence's seconds per frame time times the
// frame's repeat count. A looping sequence whose frames add no time over a
// whole pass (repeat counts of 0 or below) shows its last frame and stops.
#ifndef ENGINE_ANIMSPRITE_H
#define ENGINE_ANIMSPRITE_H

#include "engine/anim/animation.h"
#include "engine/gfx/sprite.h"

class AnimSprite : public Sprite {
public:
    // Each starts on the animation's default sequence with that sequence's
    // rate and loop flag; a null animation gives a sprite without image
    // that never plays.
    AnimSprite(KEL::SmartPtr<Animation> pAnimation, int nX, int nY, int nZOrder);
    AnimSprite(KEL::SmartPtr<Animation> pAnimation, Point const& position, int nZOrder);
    // The animation of that name through the application's cache.
    AnimSprite(char const* psAnimation, Point const& position, int nZOrder);
    virtual ~AnimSprite();

    // Selects and starts a sequence. fFps 0 takes the sequence's rate; a
    // negative fFps is minus the duration of the whole sequence in seconds.
    // nLoop -1 takes the sequence's flag, any other value loops when not 0.
    // A sequence without frames (or not registered) stops the sprite and
    // takes its image away; the rest of the state stays.
    void setSequence(char const* psName, float fFps, int nLoop);
    // Restarts the current frame with its full duration; a zero rate does
    // not play.
    void play();
    // The current image stays.
    void stop();
    // A time above 0 replaces the time left on the frame; otherwise the
    // frame keeps its full duration. An index outside the sequence is kept
    // but changes neither image nor time.
    void setFrame(int nFrame, float fTime);
    // Advances by the elapsed seconds; true when a frame was passed (or the
    // first frame is still fresh). Nothing happens while stopped or hidden.
    bool update(float fSeconds);

    int getFrame() const { return m_nFrame; }
    KEL::String getSequence() const { return m_sSequence; }
    KEL::SmartPtr<Animation> getAnimation() const { return m_pAnimation; }
    bool isPlaying() const { return m_bPlaying; }
    // Null means the current sequence.
    int getFrameCount(char const* psSequence) const;
    float getFrameDuration() const;
    ImagePtr getCurrentFrameImage() const;
    bool hasFrameProp(char const* psKey) const;
    KEL::String getFrameProp(char const* psKey) const;
    // The value on the first frame from the current one down to frame 0
    // that has the key (sequence and animation properties count); empty
    // when none has it.
    KEL::String findFrameProp(char const* psKey) const;

private:
    void init(KEL::SmartPtr<Animation> pAnimation);
    void setAnimation(KEL::SmartPtr<Animation> pAnimation) { m_pAnimation = pAnimation; }
    void showFrame();

    KEL::SmartPtr<Animation> m_pAnimation;
    float m_fSecondsPerFrame;
    float m_fTimeLeft;
    int32_t m_nFrame;
    KEL::String m_sSequence;
    bool m_bPlaying;
    bool m_bLoop;
};

typedef KEL::SmartPtr<AnimSprite> AnimSpritePtr;

#endif // ENGINE_ANIMSPRITE_H
