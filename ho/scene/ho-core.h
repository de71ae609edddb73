// HiddenObjectCore: the mode in which a hidden-object scene runs, and the
// base of every mode that shows one (the game's play mode, the scene-based
// puzzles).
//
// The scene is read from a scene script (the mode is also a ScriptReader)
// into items, groups and actions (ho-structs.h). Items are placed in the
// scene by the find list or by a subclass; events on items (a click, a
// found item, a selection, an item added or removed, the scene's start and
// end) only queue action names, and the command queue runs the commands of
// those actions strictly one at a time. A command is started by runCommand
// and reports its end with the callback CB_COMMAND_DONE; the queue then
// applies its lasting effect (applyCommand) and starts the next command.
// While an item is processed the scene is busy.
//
// GameMode and ScriptReader are virtual bases: a puzzle built on a scene
// reaches both again through the puzzle framework, and the most-derived
// class constructs them once (before any member of this class) and destroys
// them last, after this class's destructor has released the scene.
#ifndef HO_HO_CORE_H
#define HO_HO_CORE_H

#include "engine/app/gamemode.h"
#include "engine/gfx/scriptreader.h"
#include "engine/core/timer.h"
#include "engine/gfx/rect.h"
#include "engine/sound/soundsample.h"
#include "ho/scene/ho-emitter.h"
#include "ho/scene/ho-structs.h"
#include "kel/random.h"

class ScopeEffect;
class SuspendableModeManager;

class HiddenObjectCore : public virtual GameMode, public virtual ScriptReader {
public:
    // Callback ids of a scene.
    enum {
        CB_COMMAND_DONE = 3000,  // a command ended; data: the processing item
        CB_ITEM_FADED_OUT = 3002, // a fade-out has run; data: the item to remove
        CB_TOGGLE_SCOPE = 3003,  // toggle the scope effects
        // From a mini-game the scene started.
        CB_MINIGAME_SOLVED = 501,
        // Data: the mini-game's mode as its GameMode part (a SuspendableMode).
        CB_MINIGAME_LATER = 502,
        CB_MINIGAME_SKIPPED = 503,
        CB_MINIGAME_FINISHED = 506
    };
    // Places of an item in its group (getGroupPlace).
    enum { PLACE_FIRST = 1, PLACE_MID = 2, PLACE_LAST = 4, PLACE_ONLY = 7 };
    // Image types of getItemImageName.
    enum { IMAGE_FOUND = 0, IMAGE_PLACED = 1, IMAGE_HOTSPOT = 2 };
    // Most commands one run of the queue loop starts (see processCommands).
    enum { MAX_COMMANDS_PER_RUN = 10000 };

    HiddenObjectCore();
    // Cuts the item-group cycles, deletes the actions and the mini-game host.
    virtual ~HiddenObjectCore();

    // ---- Mode hooks
    // Releases the selection and clears the busy flag and the group pool.
    virtual void onInit();
    // Shows the system cursor; the sprites stay.
    virtual void onEnd();
    virtual void onActivated();
    virtual void onCovered(GameMode* pMode);
    virtual void onUpdate(float fSeconds);
    // Keys are not the scene's: false.
    virtual bool onKeyDown(int nKey, int nModifiers);
    virtual void onCallback(int nId, void* pData);

    // ---- Items
    virtual HOItemPtr activateItem(HOItemPtr pItem);
    virtual void activateGroup(HOGroupPtr pGroup);
    // The selected item's picture replaces the system cursor.
    virtual void updateCursor();
    // Starts one command (tokens already expanded). Exactly one
    // CB_COMMAND_DONE with the item must follow, at once or later.
    virtual void runCommand(HOItemPtr pItem, KEL::List<KEL::String>& lTokens);
    // The lasting effect of a command that has ended; starts nothing.
    virtual void applyCommand(HOItemPtr pItem, KEL::List<KEL::String>& lTokens);
    // Every "$ITEM" (any case) becomes the item's id; in place.
    virtual KEL::List<KEL::String>& expandItemToken(HOItemPtr pItem, KEL::List<KEL::String>& lTokens);
    virtual void showItemEffect(HOItemPtr pItem, char const* psEffect);
    virtual void hideItemEffect(HOItemPtr pItem, char const* psEffect);
    // The processing item has nothing left (or was postponed): its outcome.
    virtual void onItemProcessed(HOItemPtr pItem);
    // After a saved state was loaded: restarts the tail item's command.
    virtual void processNextItem();
    virtual void onItemClicked(HOItemPtr pItem);
    virtual void onItemFound(HOItemPtr pItem);
    virtual bool onItemUsedWith(HOItemPtr pItem);
    // A click on nothing while an item is held: a misclick; true.
    virtual bool onHeldItemMiss();
    virtual HOItemPtr markItemFound(HOItemPtr pItem);
    virtual void playFoundEffect(HOItemPtr pItem);
    // The found bounce on a temporary copy of the item's picture (a hint).
    virtual void playItemCopyEffect(HOItemPtr pItem);
    // Scope effects: shown (and moved to the pointer) while enabled and the
    // pointer is over the background.
    virtual void refreshScopeEffects();
    virtual void setScopeEffectsVisible(bool bVisible);
    virtual void addSpriteToScopeEffects(SpritePtr pSprite);
    virtual void removeSpriteFromScopeEffects(SpritePtr pSprite);
    // True unless the item is tagged "noscopeeffect".
    virtual bool acceptsScopeEffect(HOItemPtr pItem);
    KEL::List<ScopeEffect*> const& getScopeEffects() const { return m_lScopeEffects; }

    // ---- Input (the mode stack's mouse events)
    // Left: a click on the item the hit test finds; right: drops the held
    // item. Nothing while the scene is busy.
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);
    // The held item's picture follows the pointer; the scope effects too
    // while nothing is held.
    virtual bool onMouseMove(int nX, int nY);
    // The item a click at the point means, among the items whose state is
    // one of the accepted ones; null when none.
    virtual HOItemPtr hitTest(Point p, KEL::List<int> const& lStates);
    // The sample points of the click tolerance around p (the caller owns
    // the list).
    virtual KEL::List<Point>* getClickPoints(Point p);
    // The item's picture (its hotspot image when it has one) is opaque at
    // the screen point.
    virtual bool isItemAtPoint(HOItemPtr pItem, Point p);

    // ---- Saving
    virtual void saveGlobalState(HOSaveData* pData);
    virtual void loadGlobalState(HOSaveData* pData);
    virtual void persistGlobalTo(KEL::ObjectStreamer& rStreamer);
    virtual void persistGlobalFrom(KEL::ObjectStreamer& rStreamer);
    virtual void persistTo(KEL::ObjectStreamer& rStreamer);
    virtual void persistFrom(KEL::ObjectStreamer& rStreamer);

    // ---- The scene script
    virtual HOLoadCtx* createLoadContext();
    virtual HOItemPtr createItem();
    virtual HOGroupPtr createGroup();
    // Into the scene lists (an inventory item into the inventory).
    virtual void insertItem(HOItemPtr pItem);
    virtual void buildFindList();
    // true: STATE_SHOWN and sprites shown; false: STATE_HIDDEN and hidden.
    virtual void setItemInScene(HOItemPtr pItem, bool bInScene);
    virtual void loadScene(char const* psName);
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);
    virtual void createItemSprite(HOItemPtr pItem);
    virtual KEL::String getItemImageName(HOItemPtr pItem, int nImageType);
    // The pending items with their pending actions and commands, to the log.
    virtual void dump();
    // The items a selector names ("tag:", "tag:name=value", "nottag:", ids).
    virtual HOItemList selectItems(char const* psSelector);
    virtual bool isClickable(HOItemPtr pItem);
    // Null deselects.
    virtual void selectItem(HOItemPtr pItem);
    virtual HOItemPtr getSelectedItem();
    // Counts a misclick; true when this one called the penalty hook.
    virtual bool onMisclick();
    virtual void clearMisclicks();
    virtual void onMisclickPenalty();
    virtual bool isHintable(HOItemPtr pItem);
    // Plays the copy effect on a random hintable scene item; false when
    // there is none.
    virtual bool pickHintItem();
    // A one-shot burst of particles that live on in the mode.
    virtual void emitParticlesOnce(char const* psFile, int nX, int nY, int nLayer, int nCount);
    // A named emitter (the key is the lower-cased name and "_emitter"),
    // replacing one of the same key; it starts after nDelay seconds.
    virtual void cmdAddParticleEmitter(char const* psFile, int nX, int nY, int nLayer, char const* psKey, int nDelay);
    // Drops the named emitter; with bKeepParticles its live particles fly
    // on in the mode. A key that is not there is a runtime warning.
    virtual void cmdRemoveParticleEmitter(char const* psKey, bool bKeepParticles);
    virtual Point getItemCenter(HOItemPtr pItem);
    // The scene owns the host from now on; a host it held before is deleted.
    virtual void setMiniGameHost(SuspendableModeManager* pHost);
    virtual SuspendableModeManager* getMiniGameHost();
    virtual void setItemTag(HOItemPtr pItem, char const* psName, char const* psValue);
    virtual void removeItemTag(HOItemPtr pItem, char const* psName);
    virtual void removeItem(HOItemPtr pItem, char const* psEffect);
    virtual void addItem(HOItemPtr pItem, char const* psEffect);

    // ---- Not virtual
    // The whole state into the record; the record is untouched when
    // writing fails.
    void saveState(HOSaveData* pData);
    // Into a freshly read scene whose items are not placed yet. The whole
    // image is checked before the scene is touched: a damaged or cut image,
    // or one naming an item the scene lacks, throws and leaves the scene
    // as it was.
    void loadState(HOSaveData* pData);
    // The items of the group (null: of every scene group) still to be
    // found: states in the scene, postponed and hidden. The caller owns it.
    HOItemList* getRemainingItems(HOGroupPtr pGroup);
    // Centres the sprite (on a copy of its picture) in the rectangle and
    // shrinks it to fit; it is never enlarged.
    void fitSpriteToRect(SpritePtr pSprite, Rect rect);
    SpritePtr getBackground() const { return m_pBackground; }
    // The named emitter record of the key, or null.
    HOParticleEmitter* getEmitter(char const* psKey) const;
    KEL::List<KEL::String> getEmitterKeys() const { return m_hEmitters.getKeys(); }
    void setClickToleranceEnabled(bool bEnabled) { m_bClickTolerance = bEnabled; }
    Point getLastClickPoint() const { return m_ptLastClick; }

    // Action table
    HOAction* addAction(char const* psKey);
    bool hasAction(char const* psKey);
    HOAction* getAction(char const* psKey);
    void setAction(char const* psKey, HOAction* pAction);
    bool evaluateCondition(KEL::Expression* pNode);
    bool fetchNextAction(HOItemPtr pItem);
    bool itemHasCommand(HOItemPtr pItem, char const* psWord);

    // Events
    void triggerAction(HOItemPtr pItem, char const* psEvent, HOItemPtr pSelectedItem);
    void runStartActions();
    void runEndActions();
    int countRemainingItems(HOGroupPtr pGroup);
    int getGroupPlace(HOItemPtr pItem);

    // Command queue
    void completeCommand();
    void startNextCommand(HOItemPtr pItem);
    void finishCommand();
    bool processItem(HOItemPtr pItem);
    void processCommands();

    // Whether runCommand knows the (lower-cased) command word; a mode that
    // adds words to runCommand adds them here too.
    virtual bool isCommandWord(KEL::String const& sWord);
    // The numbers of a command (positions, layers, delays, counts, times)
    // against their ranges; FatalErrorException names the command and
    // psWhere. Commands are checked when a script line gives them and again
    // when they start.
    static void checkCommandNumbers(KEL::List<KEL::String> const& lTokens, char const* psWhere);
    // A command the item will run, as a saved state holds it: its word, its
    // numbers, the items it names and the emitter files it loads.
    void checkSavedCommand(HOItemPtr pItem, KEL::List<KEL::String> const& lTokens);

    // Selectors
    HOItemList selectByTag(HOItemList const& lItems, char const* psTag);
    HOItemList selectWithoutTag(HOItemList const& lItems, char const* psTag);
    HOItemList selectByTagValue(HOItemList const& lItems, char const* psTag, char const* psValue);

protected:
    // Reads the global part (bApply false: checks it only, the scene is not
    // touched).
    void readGlobalState(KEL::ObjectStreamer& rStreamer, bool bApply);
    void readSceneState(KEL::ObjectStreamer& rStreamer, bool bApply);
    // Places an item named by a save (a hidden one keeps its sprites
    // hidden).
    void restoreItem(HOItemPtr pItem);
    // The saved emitter table into hEmitters (records owned by it, deleted
    // by the reader when it fails).
    void readEmitters(KEL::ObjectStreamer& rStreamer, KEL::Hash<KEL::String, HOParticleEmitter*>& hEmitters);
    // The part of the scene state after the emitter table.
    void readSceneTail(KEL::ObjectStreamer& rStreamer, bool bApply,
                       KEL::Hash<KEL::String, HOParticleEmitter*>& hEmitters);
    void deleteEmitters(KEL::Hash<KEL::String, HOParticleEmitter*>& hEmitters);

    // The localised text of a key from the application's string tables;
    // the key itself when they lack it.
    KEL::String getLocalizedString(char const* psKey);

    // Line handlers of the keywords with more than a line of work.
    void readBackground(KEL::List<KEL::String>& lTokens, int nKind);
    void readGlobal(HOLoadCtx* pCtx);
    void readGroup(HOLoadCtx* pCtx, KEL::List<KEL::String>& lTokens);
    void readItem(HOLoadCtx* pCtx, KEL::List<KEL::String>& lTokens);
    void readAction(HOLoadCtx* pCtx, KEL::List<KEL::String>& lTokens);
    // Places the sprite of a scene item or hidden object on the background.
    void placeItemSprite(HOItemPtr pItem, ImagePtr pPicture);
    // The picture an image name stands for, as a private copy.
    ImagePtr copyImage(char const* psName);

    bool m_bEndActionsDone;
    int m_nPoolSize;
    bool m_bGroupPool;
    HOItemList m_lAllItems;
    KEL::Hash<KEL::String, HOItemPtr> m_hAllItems;
    HOGroupList m_lAllGroups;
    KEL::Random m_Random;
    int m_nFoundCount;
    HOItemList m_lSceneItems;
    KEL::Hash<KEL::String, HOItemPtr> m_hSceneItems;
    HOGroupList m_lSceneGroups;
    HOGroupList m_lFixedGroups;
    HOItemList m_lInventory;
    KEL::Hash<KEL::String, HOItemPtr> m_hInventory;
    HOItemPtr m_pSelectedItem;
    SpritePtr m_pSelectedSprite;
    KEL::List<HOAction*> m_lActions; // owned
    KEL::Hash<KEL::String, KEL::List<HOAction*> > m_hActions;
    KEL::List<KEL::String> m_lConditions;
    KEL::List<KEL::String> m_lGlobalConditions;
    KEL::List<KEL::SmartPtr<RandomSampleGroup> > m_lRandomSamples;
    KEL::List<KEL::SmartPtr<SoundSample> > m_lLoopedSamples;
    KEL::List<KEL::SmartPtr<SoundSample> > m_lPlayingSamples;
    KEL::SmartPtr<SoundSample> m_pWaitSample;
    KEL::List<int> m_lMisclickTimes;
    Point m_ptLastClick;
    int m_bBusy;
    HOItemPtr m_pProcessingItem;
    HOItemList m_lPendingItems;
    bool m_bProcessingCommand;
    bool m_bInProcessCommands;
    KEL::List<KEL::SmartPtr<AnimSprite> > m_lAnimations;
    SpritePtr m_pBackground;
    KEL::SmartPtr<Timer> m_pScopeRefreshTimer;
    bool m_bScopeEffectsEnabled;
    SuspendableModeManager* m_pMiniGameHost; // owned
    HOItemPtr m_pGlobalItem;
    HOGroupPtr m_pGlobalGroup;
    KEL::SmartPtr<Timer> m_pWaitTimer;
    bool m_bClickTolerance;
    int m_nClickSpacingX;
    int m_nClickSpacingY;
    int m_nClickGridX;
    int m_nClickGridY;
    KEL::List<ScopeEffect*> m_lScopeEffects; // owned
    KEL::Hash<KEL::String, HOParticleEmitter*> m_hEmitters; // records owned
    // Commands the running queue loop has started, and the action key the
    // queue took last (for the error of a loop that does not end).
    int m_nLoopCommands;
    KEL::String m_sLastAction;

private:
    HiddenObjectCore(HiddenObjectCore const&) = delete;
    HiddenObjectCore& operator=(HiddenObjectCore const&) = delete;
};

#endif // HO_HO_CORE_H
