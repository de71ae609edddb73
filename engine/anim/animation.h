// The frame-animation model: an Animation is a set of named Sequences, each
// an ordered list of FrameData (an image shown for a whole number of frame
// times). Animation, sequence and frame carry free-form string properties;
// a property that a frame lacks is looked up on its sequence and then on the
// animation (a frame's "sound" names the sample played when it is shown).
//
// The model is data only. The animation script loader builds it, the
// application caches loaded animations by name, and animated sprites, the
// play-animation controller and particles read it.
//
// Ownership: an animation holds its sequences and each sequence its frames
// through smart pointers; the parent pointers are back references only.
#ifndef ENGINE_ANIMATION_H
#define ENGINE_ANIMATION_H

#include "engine/gfx/image.h"
#include "kel/hash_impl.h"
#include "kel/list_impl.h"
#include "kel/refcount.h"
#include "kel/str.h"

#include <stdint.h>

class Animation;
class FrameData;
class Sequence;

// The property-carrying base of animations, sequences and frames.
class PropHolder : public KEL::RefCountedObject {
public:
    PropHolder();
    virtual ~PropHolder();

    // Not owned; a sequence's parent is its animation, a frame's its sequence.
    void setParent(PropHolder* pParent) { m_pParent = pParent; }
    PropHolder* getParent() const { return m_pParent; }
    // Replaces an existing value. Keys are case-sensitive.
    void setProp(char const* psKey, char const* psValue);
    // The own table first; with bInherit the parents' answers after it.
    bool hasProp(char const* psKey, bool bInherit) const;
    // Empty when neither this holder nor (with bInherit) a parent has the key.
    KEL::String getProp(char const* psKey, bool bInherit) const;
    // The own keys only, in the table's order.
    KEL::List<KEL::String> getPropKeys() const;

private:
    PropHolder(PropHolder const&) = delete;
    PropHolder& operator=(PropHolder const&) = delete;

    PropHolder* m_pParent; // not owned
    // Made (with 97 buckets) by the first setProp: most frames of an
    // animation carry no property of their own.
    KEL::Hash<KEL::String, KEL::String>* m_pProps; // owned, null while empty
};

class FrameData : public PropHolder {
public:
    explicit FrameData(ImagePtr pImage);
    virtual ~FrameData();

    ImagePtr m_pImage;
    // Frame times the frame is shown; stored as given (0 and below too).
    int32_t m_nRepeat;
};

class Sequence : public PropHolder {
public:
    Sequence(float fFps, bool bLoop);
    virtual ~Sequence();

    float m_fFps;
    bool m_bLoop;
    KEL::List<KEL::SmartPtr<FrameData> > m_lFrames;
};

class Animation : public PropHolder {
public:
    // 0 frames per second means the application's frame rate.
    explicit Animation(float fFps);
    virtual ~Animation();

    void setName(char const* psName) { m_sName = psName; }
    KEL::String getName() const { return m_sName; }
    void setFps(float fFps) { m_fFps = fFps; }
    float getFps() const { return m_fFps; }

    void setDefaultSequence(char const* psName) { m_sDefaultSequence = psName; }
    // The stored name; when none is stored, the first name of the sequence
    // table, which is stored from then on. An animation without sequences
    // raises the list's index error.
    KEL::String getDefaultSequence();

    // A new sequence (fps 0: the animation's), replacing one of that name.
    void addSequence(char const* psName, bool bLoop, float fFps);
    // The same sequence under another name; a taken name raises
    // FatalErrorException "<animation> already has seq <name>".
    void addSequence(char const* psName, KEL::SmartPtr<Sequence> pSequence);
    // Appends a frame (creating a non-looping sequence at the animation's
    // rate for a new name); returns its index.
    int addFrame(char const* psSequence, ImagePtr pImage, int nRepeat);

    bool hasSequence(char const* psName) const;
    // The lookups below raise the table's "Hash key not found : <name>" for
    // a name that is not registered, and the list's index error for a frame
    // outside the sequence.
    KEL::SmartPtr<Sequence> getSequence(char const* psName) const;
    KEL::List<KEL::String> getSequenceNames() const;
    float getSequenceFps(char const* psName) const;
    void setSequenceFps(char const* psName, float fFps);
    bool getSequenceLoop(char const* psName) const;
    void setSequenceLoop(char const* psName, bool bLoop);
    // 0 for a name that is not registered.
    int getFrameCount(char const* psName) const;
    // False for a name that is not registered or an index outside.
    bool hasFrame(char const* psName, int nFrame) const;
    ImagePtr getFrameImage(char const* psName, int nFrame) const;
    int getFrameRepeat(char const* psName, int nFrame) const;
    // Frame, then sequence, then animation.
    bool hasFrameProp(char const* psName, int nFrame, char const* psKey) const;
    KEL::String getFrameProp(char const* psName, int nFrame, char const* psKey) const;
    // A negative frame sets the sequence's own property.
    void setFrameProp(char const* psName, int nFrame, char const* psKey, char const* psValue);

    KEL::SmartPtr<PropHolder> getProps();
    KEL::SmartPtr<PropHolder> getSequenceProps(char const* psName) const;
    KEL::SmartPtr<PropHolder> getFrameProps(char const* psName, int nFrame) const;

    // Every frame image once, in the order of first use (sequences in the
    // table's order, frames from 0 up).
    KEL::List<KEL::SmartPtr<Image> > getAllImages() const;

private:
    KEL::SmartPtr<FrameData> getFrameData(char const* psName, int nFrame) const;

    KEL::String m_sDefaultSequence;
    KEL::String m_sName;
    float m_fFps;
    KEL::Hash<KEL::String, KEL::SmartPtr<Sequence> > m_hSequences;
};

typedef KEL::SmartPtr<Animation> AnimationPtr;

#endif // ENGINE_ANIMATION_H
