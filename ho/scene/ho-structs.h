// The records of a hidden-object scene: HOItem (one item of the scene
// script), HOGroup (a group of items), HOAction (one alternative of a named
// action: its commands and conditions) and HOLoadCtx (the state of the
// scene-script reader while one script is read).
//
// They are plain records: the scene mode (HiddenObjectCore) owns them and
// changes their public fields. An item and its group refer to each other;
// the scene mode's destructor cuts that cycle.
#ifndef HO_HO_STRUCTS_H
#define HO_HO_STRUCTS_H

#include "engine/gfx/animsprite.h"
#include "engine/gfx/scriptreader.h"
#include "engine/gfx/image.h"
#include "engine/gfx/point.h"
#include "engine/gfx/sprite.h"
#include "kel/expression.h"
#include "kel/hash_impl.h"
#include "kel/list_impl.h"
#include "kel/refcount.h"
#include "kel/str.h"

namespace KEL {
class ObjectStreamer;
}

class HOGroup;
class HOAction;

class HOItem : public KEL::RefCountedObject {
public:
    // Item classes.
    enum {
        CLASS_INVENTORY = 0,    // carried: a picture, no scene sprite
        CLASS_SCENEITEM = 1,    // clickable scenery with actions
        CLASS_HIDDENOBJECT = 2, // an object to be found
        CLASS_GLOBAL = 3        // the scene's global item; no pictures
    };
    // Item states.
    enum {
        STATE_INSCENE = 0,
        STATE_POSTPONED = 1, // its mini-game was put aside
        STATE_FOUND = 2,
        STATE_SHOWN = 3,     // in the scene, not to be found
        STATE_HIDDEN = 4,    // out of the scene, sprites hidden
        STATE_RESTORING = 6  // being placed from a saved state
    };
    // The resting value of nOutcome: applying it changes nothing.
    enum { OUTCOME_NONE = 6 };
    // The version persistTo writes.
    enum { PERSIST_VERSION = 2 };

    HOItem();
    virtual ~HOItem();

    virtual void persistTo(KEL::ObjectStreamer& rStreamer) const;
    // Reads into an item the scene script made; sprites are not rebuilt.
    virtual void persistFrom(KEL::ObjectStreamer& rStreamer);
    // The centre of the visible pixels of the animated sprite, else of the
    // sprite; without either, the centre of the screen.
    virtual Point getCenter();

    KEL::String sId;
    SpritePtr pSprite;
    ImagePtr pImage;
    ImagePtr pHotspotImage;
    // The animated sprite of a scene item with an animation (then also
    // pSprite).
    KEL::SmartPtr<AnimSprite> pAnimSprite;
    KEL::String sAnimSequence;
    int nAnimFrame;
    KEL::SmartPtr<HOGroup> pGroup;
    int nClass;
    int nState;
    int nLayer;
    KEL::Hash<KEL::String, KEL::String> hTags;
    KEL::List<HOAction*> lActions;
    KEL::List<KEL::List<KEL::String> > lActionCommands;
    KEL::List<KEL::String> lPendingActions;
    int nOutcome;
    int nSavedState;
    int nSavedOutcome;
    bool bActivated;
    int nSelectedOffsetX;
    int nSelectedOffsetY;

private:
    HOItem(HOItem const&) = delete;
    HOItem& operator=(HOItem const&) = delete;
};

typedef KEL::SmartPtr<HOItem> HOItemPtr;
typedef KEL::List<HOItemPtr> HOItemList;

class HOGroup : public KEL::RefCountedObject {
public:
    HOGroup();
    virtual ~HOGroup();

    // Groups are rebuilt from the script: nothing is written or read.
    virtual void persistTo(KEL::ObjectStreamer& rStreamer) const;
    virtual void persistFrom(KEL::ObjectStreamer& rStreamer);

    KEL::String sName;
    KEL::String sText;
    KEL::String sPluralText;
    bool bStarting;
    KEL::List<HOAction*> lActions;
    HOItemList lItems;

private:
    HOGroup(HOGroup const&) = delete;
    HOGroup& operator=(HOGroup const&) = delete;
};

typedef KEL::SmartPtr<HOGroup> HOGroupPtr;
typedef KEL::List<HOGroupPtr> HOGroupList;

class HOAction {
public:
    HOAction();
    // Deletes the conditions.
    virtual ~HOAction();

    KEL::List<KEL::List<KEL::String> > lCommands;
    KEL::List<KEL::Expression*> lConditions;

private:
    HOAction(HOAction const&) = delete;
    HOAction& operator=(HOAction const&) = delete;
};

// A scene's saved state: a valid flag and the escaped bytes of the image.
class HOSaveData : public KEL::RefCountedObject {
public:
    HOSaveData();
    virtual ~HOSaveData();

    virtual void persistTo(KEL::ObjectStreamer& rStreamer) const;
    virtual void persistFrom(KEL::ObjectStreamer& rStreamer);
    // Not valid any more; the text stays.
    virtual void clear();

    bool bValid;
    KEL::String sData;

private:
    HOSaveData(HOSaveData const&) = delete;
    HOSaveData& operator=(HOSaveData const&) = delete;
};

class HOLoadCtx : public ScriptReaderContext {
public:
    HOLoadCtx();
    // Deletes the parser.
    virtual ~HOLoadCtx();

    HOItemPtr pItem;
    HOGroupPtr pGroup;
    HOAction* pAction; // not owned
    KEL::ExpressionParser* pParser;
    int nDefaultClass;
    KEL::Hash<KEL::String, KEL::String> hDefaultTags;
};

#endif // HO_HO_STRUCTS_H
