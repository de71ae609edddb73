/*
 * Implements the construction, cleanup and saved form of the records a hidden-object scene is made
 * of. An item is first made from the scene script; persistFrom then lays the changeable part of
 * its state over it, in exactly the order persistTo wrote it. Pictures and group links are not in
 * the stream, so they must already be in place. Objects held by smart pointers release themselves,
 * while the raw pointers a record owns are deleted in its destructor.
 */
#include "ho/scene/ho-structs.h"

#include "engine/app/gameapp.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/hash_persist.h"
#include "kel/list_persist.h"
#include "kel/objectstreamer.h"

// ---------------------------------------------------------------------------
// HOItem

HOItem::HOItem()
    : nAnimFrame(0),
      nClass(CLASS_HIDDENOBJECT),
      nState(STATE_INSCENE),
      nLayer(0),
      hTags(97),
      nOutcome(OUTCOME_NONE),
      nSavedState(0),
      nSavedOutcome(0),
      bActivated(true),
      nSelectedOffsetX(-1),
      nSelectedOffsetY(-1)
{
    KEL_FUNC();
}

HOItem::~HOItem()
{
    KEL_FUNC();
}

void HOItem::persistTo(KEL::ObjectStreamer& rStreamer) const
{
    KEL_FUNC();
    rStreamer << (unsigned char)PERSIST_VERSION;
    rStreamer << (int)nState;
    // The zero bytes stand between the parts of the record. The reader consumes them without
    // looking at their value, but leaving one out would shift everything after it.
    rStreamer << (unsigned char)0;
    hTags.persistTo(rStreamer);
    rStreamer << (unsigned char)0;
    lActionCommands.persistTo(rStreamer);
    rStreamer << (unsigned char)0;
    lPendingActions.persistTo(rStreamer);
    rStreamer << (int)nOutcome;
    rStreamer << (int)nSavedState;
    rStreamer << (int)nSavedOutcome;
    // The live sprite is the source here, not sAnimSequence and nAnimFrame; an item without an
    // animated sprite writes an empty name and frame 0.
    rStreamer << (pAnimSprite ? pAnimSprite->getSequence() : KEL::String());
    rStreamer << (int)(pAnimSprite ? pAnimSprite->getFrame() : 0);
    rStreamer << (unsigned char)(bActivated ? 1 : 0);
}

void HOItem::persistFrom(KEL::ObjectStreamer& rStreamer)
{
    KEL_FUNC();
    unsigned char nVersion = 0;
    rStreamer >> nVersion;
    KEL_ASSERT(nVersion >= 1);
    unsigned char nSeparator = 0;
    rStreamer >> nState;
    rStreamer >> nSeparator;
    hTags.persistFrom(rStreamer);
    rStreamer >> nSeparator;
    lActionCommands.persistFrom(rStreamer);
    rStreamer >> nSeparator;
    lPendingActions.persistFrom(rStreamer);
    rStreamer >> nOutcome;
    // Version 1 streams lack these two numbers. Reading them anyway would eat into the animation
    // name that follows, so they are set to 0 instead.
    if (nVersion >= 2) {
        rStreamer >> nSavedState;
        rStreamer >> nSavedOutcome;
    } else {
        nSavedState = 0;
        nSavedOutcome = 0;
    }
    // The sequence and frame are only stored in the fields; the animated sprite itself is not
    // changed here.
    rStreamer >> sAnimSequence;
    rStreamer >> nAnimFrame;
    // A found item stays in the scene script, so its sprite has to be made invisible after
    // loading. Other states leave the alpha untouched.
    if (nState == STATE_FOUND && pSprite)
        pSprite->setAlpha(0.0f);
    unsigned char nActivated = 0;
    rStreamer >> nActivated;
    bActivated = nActivated == 1;
}

Point HOItem::getCenter()
{
    KEL_FUNC();
    SpritePtr pShown = pAnimSprite ? SpritePtr(pAnimSprite) : pSprite;
    if (pShown) {
        Rect rc = pShown->getContentsBoundingRect();
        return rc.getCenter();
    }
    GameApp* pApp = GameApp::getInstance();
    // The halves are whole numbers: a width of 1025 gives x = 512.
    return Point((float)(pApp->getScreenWidth() / 2), (float)(pApp->getScreenHeight() / 2));
}

// ---------------------------------------------------------------------------
// HOSaveData

HOSaveData::HOSaveData() : bValid(false)
{
}

HOSaveData::~HOSaveData()
{
}

void HOSaveData::persistTo(KEL::ObjectStreamer& rStreamer) const
{
    KEL_FUNC();
    rStreamer << (unsigned char)(bValid ? 1 : 0);
    // The text is written even when the flag is 0, so the stream layout does not depend on
    // validity.
    rStreamer << sData;
}

void HOSaveData::persistFrom(KEL::ObjectStreamer& rStreamer)
{
    KEL_FUNC();
    unsigned char nValid = 0;
    rStreamer >> nValid;
    rStreamer >> sData;
    bValid = nValid == 1;
}

void HOSaveData::clear()
{
    bValid = false;
}

// ---------------------------------------------------------------------------
// HOGroup

HOGroup::HOGroup() : bStarting(false)
{
    KEL_FUNC();
}

HOGroup::~HOGroup()
{
    KEL_FUNC();
}

void HOGroup::persistTo(KEL::ObjectStreamer&) const
{
}

void HOGroup::persistFrom(KEL::ObjectStreamer&)
{
}

// ---------------------------------------------------------------------------
// HOAction

HOAction::HOAction()
{
}

HOAction::~HOAction()
{
    KEL_FUNC();
    // The conditions are held by raw pointer and belong to this action alone; one shared between
    // two actions would be deleted twice.
    lConditions.deleteAll();
}

// ---------------------------------------------------------------------------
// HOLoadCtx

HOLoadCtx::HOLoadCtx() : pAction(nullptr), pParser(new KEL::ExpressionParser), nDefaultClass(0), hDefaultTags(97)
{
    KEL_FUNC();
}

HOLoadCtx::~HOLoadCtx()
{
    KEL_FUNC();
    // The parser was allocated in the constructor. pAction is left alone because the context does
    // not own it.
    delete pParser;
}
