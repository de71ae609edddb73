// Composite controllers: controllers that hold other controllers (owned)
// and run them on the sprite they are given. SCQueue runs its members one
// after another, SCSet all at once, SCLoop one after another for ever.
// Composites nest freely; each passes its sprite and the frame's seconds to
// its members. A composite is built completely before it is added: a
// member added after the composite started is not started by it.
#ifndef ENGINE_SCCOMPOSITE_H
#define ENGINE_SCCOMPOSITE_H

#include "engine/anim/spritecontroller.h"
#include "kel/list_impl.h"

// The members every composite holds (owned, deleted with it) and what the
// three do alike: add appends a member, finish finishes every member still
// held, first to last, whatever each answers (members not yet reached are
// finished without a start), and is done. The three take over its
// constructors, which is why they are public; on its own it runs nothing.
class SCComposite : public SpriteController {
public:
    SCComposite();
    // The list is copied; the controllers in it pass to the composite.
    explicit SCComposite(KEL::List<SpriteController*> const& lControllers);
    virtual ~SCComposite();

    virtual bool finish(SpritePtr pSprite);

    void add(SpriteController* pController);

protected:
    virtual int getCount();
    // A bad index raises the list's error.
    virtual SpriteController* getAt(int nIndex);
    // Starts the first member, if there is one.
    void startFirst(SpritePtr pSprite);

    KEL::List<SpriteController*> m_lMembers; // owned
};

// One member at a time, in order. A member that finishes is deleted and the
// next one is started at once; it gets its first update in the next frame
// (the rest of the frame is not handed on). Done in the update after the
// last member finished; an empty queue is done at its first update.
class SCQueue : public SCComposite {
public:
    using SCComposite::SCComposite;

    virtual void start(SpritePtr pSprite);
    virtual bool update(float fSeconds, SpritePtr pSprite);

    using SCComposite::getAt;
    using SCComposite::getCount;
};

// Every member at once, each with the same seconds; a member that finishes
// is deleted at once. Done when no member is left.
class SCSet : public SCComposite {
public:
    using SCComposite::SCComposite;

    virtual void start(SpritePtr pSprite);
    virtual bool update(float fSeconds, SpritePtr pSprite);

    using SCComposite::getAt;
    using SCComposite::getCount;
};

// One member at a time, for ever: a member that reports done stays; the
// next one (after the last, the first again) has its timer set back to 0
// and is started. Never done by itself; updating an empty loop raises the
// list's index error.
class SCLoop : public SCComposite {
public:
    using SCComposite::SCComposite;

    virtual void start(SpritePtr pSprite);
    virtual bool update(float fSeconds, SpritePtr pSprite);

private:
    int32_t m_nCurrent = 0; // the member that runs
};

#endif // ENGINE_SCCOMPOSITE_H
