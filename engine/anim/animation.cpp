/*
 * Stores sequences in a hash table by name and answers questions about frames by sequence name and
 * index. Adding a sequence or frame by name also sets its parent pointer, and property lookups
 * climb those pointers from frame to sequence to animation. The frame getters go through
 * getSequence and getFrameData and so raise the same lookup errors, while hasSequence,
 * getFrameCount and hasFrame answer for unknown names without raising. A sequence may be
 * registered under several names, which then share one object.
 */
#include "engine/anim/animation.h"

#include "engine/anim/animations.h"
#include "kel/callstack.h"
#include "kel/error.h"

// ---------------------------------------------------------------------------
// PropHolder

PropHolder::PropHolder() : m_pParent(nullptr), m_pProps(nullptr)
{
}

PropHolder::~PropHolder()
{
    delete m_pProps;
}

void PropHolder::setProp(char const* psKey, char const* psValue)
{
    KEL_FUNC();
    if (!m_pProps)
        m_pProps = new KEL::Hash<KEL::String, KEL::String>(97);
    m_pProps->setAt(KEL::String(psKey), KEL::String(psValue));
}

// Without bInherit the loop's step yields null, so this holder alone is asked.
bool PropHolder::hasProp(char const* psKey, bool bInherit) const
{
    KEL_FUNC();
    for (PropHolder const* pHolder = this; pHolder; pHolder = bInherit ? pHolder->m_pParent : nullptr) {
        if (pHolder->m_pProps && pHolder->m_pProps->hasKey(KEL::String(psKey)))
            return true;
    }
    return false;
}

// The nearest holder that has the key wins, even with an empty value: a frame whose "sound" is ""
// hides the "sound" of its sequence. The result then looks like that of a missing key; hasProp
// tells the two apart.
KEL::String PropHolder::getProp(char const* psKey, bool bInherit) const
{
    KEL_FUNC();
    for (PropHolder const* pHolder = this; pHolder; pHolder = bInherit ? pHolder->m_pParent : nullptr) {
        // A holder without a table is passed over, and the loop still moves on to its parent.
        if (!pHolder->m_pProps)
            continue;
        if (KEL::HashNode<KEL::String, KEL::String>* pNode = pHolder->m_pProps->findNode(KEL::String(psKey)))
            return pNode->value;
    }
    return KEL::String();
}

KEL::List<KEL::String> PropHolder::getPropKeys() const
{
    KEL_FUNC();
    return m_pProps ? m_pProps->getKeys() : KEL::List<KEL::String>();
}

// ---------------------------------------------------------------------------
// FrameData and Sequence

FrameData::FrameData(ImagePtr pImage) : m_pImage(pImage), m_nRepeat(1)
{
}

FrameData::~FrameData()
{
}

Sequence::Sequence(float fFps, bool bLoop) : m_fFps(fFps), m_bLoop(bLoop)
{
}

Sequence::~Sequence()
{
}

// ---------------------------------------------------------------------------
// Animation

Animation::Animation(float fFps) : m_fFps(fFps), m_hSequences(97)
{
    KEL_FUNC();
    // The application's rate is read once, here, so a later change to it does not reach this
    // animation. The animations service has to exist just when 0 is passed.
    if (m_fFps == 0.0f) {
        IAnimations* pAnimations = animations();
        KEL_ASSERT(pAnimations != nullptr);
        m_fFps = (float)pAnimations->getFrameRate();
    }
}

Animation::~Animation()
{
}

KEL::String Animation::getDefaultSequence()
{
    KEL_FUNC();
    // Once the first name has been stored, sequences added later no longer change the answer, even
    // if the table would then list another name first.
    if (m_sDefaultSequence.getLength() == 0)
        m_sDefaultSequence = m_hSequences.getKeys().getAt(0);
    return m_sDefaultSequence;
}

void Animation::addSequence(char const* psName, bool bLoop, float fFps)
{
    KEL_FUNC();
    // The rate is copied into the sequence, so a later setFps leaves sequences that already exist
    // as they were.
    if (fFps == 0.0f)
        fFps = m_fFps;
    KEL::SmartPtr<Sequence> pSequence(new Sequence(fFps, bLoop));
    pSequence->setParent(this);
    m_hSequences.setAt(KEL::String(psName), pSequence);
}

// The parent is left as it is: properties missing from the sequence are still looked up on the
// animation it was first added to. A change made under one name shows under the other.
void Animation::addSequence(char const* psName, KEL::SmartPtr<Sequence> pSequence)
{
    KEL_FUNC();
    if (m_hSequences.hasKey(KEL::String(psName)))
        KEL_THROW(FatalErrorException, KEL::String::format("%s already has seq %s", (char const*)m_sName, psName));
    m_hSequences.setAt(KEL::String(psName), pSequence);
}

int Animation::addFrame(char const* psSequence, ImagePtr pImage, int nRepeat)
{
    KEL_FUNC();
    if (!m_hSequences.hasKey(KEL::String(psSequence)))
        addSequence(psSequence, false, m_fFps);
    KEL::SmartPtr<Sequence> pSequence = m_hSequences.getAt(KEL::String(psSequence));
    KEL::SmartPtr<FrameData> pFrame(new FrameData(pImage));
    pFrame->setParent(pSequence.getObject());
    pFrame->m_nRepeat = nRepeat;
    pSequence->m_lFrames.addTail(pFrame);
    // The new frame is the last one, so the third frame added gives 2.
    return pSequence->m_lFrames.getLength() - 1;
}

bool Animation::hasSequence(char const* psName) const
{
    KEL_FUNC();
    return m_hSequences.hasKey(KEL::String(psName));
}

KEL::SmartPtr<Sequence> Animation::getSequence(char const* psName) const
{
    KEL_FUNC();
    return m_hSequences.getAt(KEL::String(psName));
}

KEL::List<KEL::String> Animation::getSequenceNames() const
{
    KEL_FUNC();
    return m_hSequences.getKeys();
}

float Animation::getSequenceFps(char const* psName) const
{
    KEL_FUNC();
    return getSequence(psName)->m_fFps;
}

void Animation::setSequenceFps(char const* psName, float fFps)
{
    KEL_FUNC();
    // Every caller names an existing sequence; another name raises the
    // table's lookup error.
    getSequence(psName)->m_fFps = fFps;
}

bool Animation::getSequenceLoop(char const* psName) const
{
    KEL_FUNC();
    return getSequence(psName)->m_bLoop;
}

void Animation::setSequenceLoop(char const* psName, bool bLoop)
{
    KEL_FUNC();
    getSequence(psName)->m_bLoop = bLoop;
}

int Animation::getFrameCount(char const* psName) const
{
    KEL_FUNC();
    // findNode gives null for an unknown name where getAt would raise; hasFrame relies on the
    // resulting 0 to answer false.
    KEL::HashNode<KEL::String, KEL::SmartPtr<Sequence> >* pNode = m_hSequences.findNode(KEL::String(psName));
    return pNode ? pNode->value->m_lFrames.getLength() : 0;
}

bool Animation::hasFrame(char const* psName, int nFrame) const
{
    KEL_FUNC();
    return nFrame >= 0 && nFrame < getFrameCount(psName);
}

KEL::SmartPtr<FrameData> Animation::getFrameData(char const* psName, int nFrame) const
{
    KEL_FUNC();
    return getSequence(psName)->m_lFrames.getAt(nFrame);
}

ImagePtr Animation::getFrameImage(char const* psName, int nFrame) const
{
    KEL_FUNC();
    return getFrameData(psName, nFrame)->m_pImage;
}

int Animation::getFrameRepeat(char const* psName, int nFrame) const
{
    KEL_FUNC();
    return getFrameData(psName, nFrame)->m_nRepeat;
}

bool Animation::hasFrameProp(char const* psName, int nFrame, char const* psKey) const
{
    KEL_FUNC();
    return getFrameData(psName, nFrame)->hasProp(psKey, true);
}

KEL::String Animation::getFrameProp(char const* psName, int nFrame, char const* psKey) const
{
    KEL_FUNC();
    return getFrameData(psName, nFrame)->getProp(psKey, true);
}

void Animation::setFrameProp(char const* psName, int nFrame, char const* psKey, char const* psValue)
{
    KEL_FUNC();
    if (nFrame < 0)
        getSequence(psName)->setProp(psKey, psValue);
    else
        getFrameData(psName, nFrame)->setProp(psKey, psValue);
}

KEL::SmartPtr<PropHolder> Animation::getProps()
{
    return KEL::SmartPtr<PropHolder>(this);
}

KEL::SmartPtr<PropHolder> Animation::getSequenceProps(char const* psName) const
{
    KEL_FUNC();
    // The new pointer is made from the raw object, which works because the reference count belongs
    // to the object itself through RefCountedObject. Properties set through the result change the
    // sequence in the animation.
    return KEL::SmartPtr<PropHolder>(getSequence(psName).getObject());
}

KEL::SmartPtr<PropHolder> Animation::getFrameProps(char const* psName, int nFrame) const
{
    KEL_FUNC();
    return KEL::SmartPtr<PropHolder>(getFrameData(psName, nFrame).getObject());
}

KEL::List<KEL::SmartPtr<Image> > Animation::getAllImages() const
{
    KEL_FUNC();
    KEL::List<KEL::SmartPtr<Image> > lImages;
    // Used as a set, while the list keeps the order. It also drops the repeats from a sequence
    // with several names, which getValues returns once for each name.
    KEL::Hash<KEL::SmartPtr<Image>, bool> hSeen(97);
    KEL::List<KEL::SmartPtr<Sequence> > lSequences = m_hSequences.getValues();
    for (int i = 0; i < lSequences.getLength(); ++i) {
        KEL::List<KEL::SmartPtr<FrameData> > const& lFrames = lSequences[i]->m_lFrames;
        for (int j = 0; j < lFrames.getLength(); ++j) {
            ImagePtr pImage = lFrames[j]->m_pImage;
            if (hSeen.hasKey(pImage))
                continue;
            hSeen.setAt(pImage, true);
            lImages.addTail(pImage);
        }
    }
    return lImages;
}
