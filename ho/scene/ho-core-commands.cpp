// HiddenObjectCore: the command words of a scene script. runCommand starts
// a command and reports its end (CB_COMMAND_DONE) at once or later;
// applyCommand gives an ended command its lasting effect. The item effects
// (fades, the found bounce, the hint copy) live here too.
#include "ho/scene/ho-core.h"

#include "engine/anim/sccolor.h"
#include "engine/anim/sccomposite.h"
#include "engine/anim/scimage.h"
#include "engine/anim/scscale.h"
#include "engine/anim/sctiming.h"
#include "engine/app/gameapp.h"
#include "ho/modes/suspendablemodemanager.h"
#include "kel/callstack.h"
#include "kel/datanumber.h"
#include "kel/error.h"

#include <algorithm>

namespace {

// The item of a table, or the scene's error for an id it lacks.
HOItemPtr sceneItem(KEL::Hash<KEL::String, HOItemPtr>& hItems, KEL::String const& sId)
{
    // Checked before the lookup, so an unknown id ends in an error that names it and a caller can
    // use the returned item without a test of its own.
    if (!hItems.hasKey(sId))
        KEL_THROW(FatalErrorException, "Item '" + sId + "' not found");
    return hItems.getAt(sId);
}

// Appends the name unless the list holds it.
void addName(KEL::List<KEL::String>& lNames, KEL::String const& sName)
{
    // Each name is held at most once: setting a condition twice still leaves one entry, and one
    // clear command takes it out again.
    if (!lNames.containsValue(sName))
        lNames.addTail(sName);
}

// The command words of runCommand.
char const* const s_apsCommandWords[] = {
    "find", "click", "settag", "removetag", "addtoinventory", "removefrominventory", "additem", "removeitem",
    "additememitter", "addparticleemitter", "removeparticleemitter", "killparticleemitter", "emitteronce",
    "setglobalcondition", "clearglobalcondition", "setcondition", "clearcondition", "call", "enablescopeeffect",
    "disablescopeeffect", "setselection", "clearselection", "playsample", "playrandomsample", "stopsample",
    "startminigame", "playsequence", "wait"};

// One number of a command: the word, the argument (counted after the
// word), its range and its name in errors. An argument the command does
// not give is not checked.
struct CommandNumber {
    // Must be written in lower case, because it is compared with the lower-cased first token.
    char const* psWord;
    // Counts from 0, so the token it refers to is nArg + 1: for "wait 2" the row with nArg 0
    // checks token 1, the "2".
    int nArg;
    bool bFloat;
    int nMin;
    int nMax;
    char const* psWhat;
};

// A word has one row for each number that is checked. The positions must match the argument
// indexes that runCommand and applyCommand convert, so a command whose arguments move needs its
// rows moved too.
CommandNumber const s_aCommandNumbers[] = {
    {"playrandomsample", 1, true, 0, KEL::DATA_NUMBER_LIMIT, "Shortest pause"},
    {"playrandomsample", 2, true, 0, KEL::DATA_NUMBER_LIMIT, "Longest pause"},
    {"wait", 0, true, 0, KEL::DATA_NUMBER_LIMIT, "Wait"},
    {"additememitter", 2, false, -KEL::DATA_NUMBER_LIMIT, KEL::DATA_NUMBER_LIMIT, "Emitter layer"},
    {"additememitter", 4, false, 0, HOParticleEmitter::MAX_DELAY, "Emitter delay"},
    {"addparticleemitter", 1, false, -KEL::DATA_NUMBER_LIMIT, KEL::DATA_NUMBER_LIMIT, "Emitter x"},
    {"addparticleemitter", 2, false, -KEL::DATA_NUMBER_LIMIT, KEL::DATA_NUMBER_LIMIT, "Emitter y"},
    {"addparticleemitter", 3, false, -KEL::DATA_NUMBER_LIMIT, KEL::DATA_NUMBER_LIMIT, "Emitter layer"},
    {"addparticleemitter", 5, false, 0, HOParticleEmitter::MAX_DELAY, "Emitter delay"},
    {"emitteronce", 1, false, -KEL::DATA_NUMBER_LIMIT, KEL::DATA_NUMBER_LIMIT, "Emitter x"},
    {"emitteronce", 2, false, -KEL::DATA_NUMBER_LIMIT, KEL::DATA_NUMBER_LIMIT, "Emitter y"},
    {"emitteronce", 3, false, -KEL::DATA_NUMBER_LIMIT, KEL::DATA_NUMBER_LIMIT, "Emitter layer"},
    // -1: the emitter's own largest count.
    {"emitteronce", 4, false, -1, ParticleEmitter::MAX_PARTICLE_COUNT, "Particle count"},
};

// The item must be one of the scene's (named in any case, or exactly as
// the command that looks it up without lower-casing needs).
void checkItemId(KEL::Hash<KEL::String, HOItemPtr> const& hItems, KEL::String const& sId, KEL::String const& sCommand,
                 bool bExact = false)
{
    if (!hItems.hasKey(bExact ? sId : sId.toLower()))
        KEL_THROW(FatalErrorException, "Unknown item '" + sId + "' in the command '" + sCommand + "'");
}

} // namespace

// Expects a lower-cased word, since the comparison is exact. The word list has to be kept in step
// with the branches of runCommand: checkSavedCommand refuses a word that is absent here even if a
// branch for it exists.
bool HiddenObjectCore::isCommandWord(KEL::String const& sWord)
{
    for (char const* psWord : s_apsCommandWords)
        if (sWord == psWord)
            return true;
    return false;
}

// Called only for the errors it raises: the parsed values are dropped and the command converts its
// text again when it runs. A word without rows in the table passes unchecked, so unknown words
// have to be caught elsewhere. psWhere ends up in the error text to tell where the command came
// from.
void HiddenObjectCore::checkCommandNumbers(KEL::List<KEL::String> const& lTokens, char const* psWhere)
{
    KEL_FUNC();
    if (lTokens.isEmpty())
        return;
    KEL::String sWord = lTokens.getAt(0).toLower();
    for (CommandNumber const& number : s_aCommandNumbers) {
        // An argument that was left out is skipped here: "wait" alone has length 1, and 0 + 1 >= 1
        // holds, so the default or the error is left to the command itself.
        if (sWord != number.psWord || number.nArg + 1 >= lTokens.getLength())
            continue;
        KEL::String sWhat = KEL::String::format("%s of '%s'", number.psWhat, (char const*)sWord);
        char const* psText = lTokens.getAtRef(number.nArg + 1);
        if (number.bFloat)
            KEL::dataFloat(psText, (float)number.nMin, (float)number.nMax, sWhat, psWhere);
        else
            KEL::dataInt(psText, number.nMin, number.nMax, sWhat, psWhere);
    }
}

// Tests a stored command without running it: the word, its numbers, the items it names and the
// emitter files it needs. The lookups repeat those of runCommand and applyCommand, including which
// of them lower-case the id, so a change of lookup there belongs here as well.
void HiddenObjectCore::checkSavedCommand(HOItemPtr pItem, KEL::List<KEL::String> const& lSaved)
{
    KEL_FUNC();
    if (lSaved.isEmpty())
        KEL_THROW(FatalErrorException, "Empty command of item '" + pItem->sId + "'");
    // Expansion may alter the list, so it works on a copy and the stored command stays as it was.
    KEL::List<KEL::String> lTokens = lSaved;
    expandItemToken(pItem, lTokens);
    KEL::String sCommand = lTokens.join(" ");
    KEL::String sWord = lTokens.getAt(0).toLower();
    if (!isCommandWord(sWord))
        KEL_THROW(FatalErrorException, "Unknown command word '" + lTokens.getAt(0) + "' of item '" + pItem->sId + "'");
    checkCommandNumbers(lTokens, KEL::String(" in the command '") + sCommand + "' of item '" + pItem->sId + "'");
    // The word itself is not counted, so nArgs > 0 means that token 1 exists and nArgs > 1 that
    // token 2 does.
    int nArgs = lTokens.getLength() - 1;
    // The items the command names (a selector's words that are no tag
    // selectors are ids).
    if ((sWord == "find" || sWord == "click") && nArgs > 0)
        checkItemId(m_hAllItems, lTokens.getAt(1), sCommand);
    if ((sWord == "setselection" || sWord == "addtoinventory" || sWord == "removefrominventory") && nArgs > 0)
        checkItemId(m_hAllItems, lTokens.getAt(1), sCommand);
    // runCommand looks this id up exactly as written, so the check must not lower-case it either;
    // otherwise an id in the wrong case would pass here and miss there.
    if (sWord == "playsequence" && nArgs > 0)
        checkItemId(m_hAllItems, lTokens.getAt(1), sCommand, true);
    // The target is optional. Without it applyCommand uses the command's own item, so there is no
    // id to check.
    if (sWord == "additememitter" && nArgs > 1)
        checkItemId(m_hAllItems, lTokens.getAt(2), sCommand, true);
    if ((sWord == "settag" || sWord == "removetag" || sWord == "additem" || sWord == "removeitem") && nArgs > 0) {
        // One selector token can hold several words, and each is judged by itself: "chair" must be
        // a known item, while "tag:red" starts with "tag:" and is passed over.
        KEL::List<KEL::String> lWords = lTokens.getAt(1).split(nullptr);
        for (int i = 0; i < lWords.getLength(); ++i) {
            KEL::String sLower = lWords.getAt(i).toLower();
            if (sLower.left(4) != "tag:" && sLower.left(7) != "nottag:")
                checkItemId(m_hAllItems, lWords.getAt(i), sCommand);
        }
    }
    // The emitter files it loads.
    if ((sWord == "additememitter" || sWord == "addparticleemitter" || sWord == "emitteronce") && nArgs > 0) {
        KEL::String sFile = lTokens.getAt(1) + ".emitter";
        // The emitter is loaded only to make a bad or absent file fail now instead of in the
        // middle of play. It belongs to this block alone and is released when the block ends.
        KEL::SmartPtr<ParticleEmitter> pCheck = new ParticleEmitter(nullptr);
        pCheck->load(sFile);
    }
}

// lTokens must hold at least the word. Branches that fall through to the last line report the end
// at once. Those that return early leave the report for later: a waited-for sample, a mini-game, a
// sequence with a third argument, and "wait".
void HiddenObjectCore::runCommand(HOItemPtr pItem, KEL::List<KEL::String>& lTokens)
{
    KEL_FUNC();
    KEL::setCallStackNote(lTokens.join(" "));
    // A null item appears as an empty id in this text. "find" and "click" then need an id
    // argument, because without one they work on the item itself.
    checkCommandNumbers(lTokens, KEL::String(" in the command '") + lTokens.join(" ") + "' of item '" +
                                     (pItem ? (char const*)pItem->sId : "") + "'");
    // The word and some arguments are removed below, so this is done on a copy and the caller's
    // list still has the whole command for applyCommand.
    KEL::List<KEL::String> lArgs = lTokens;
    KEL::String sWord = lArgs.getAt(0).toLower();
    lArgs.remove(0);
    // A bare pointer that holds no reference; it tells the callback which item's command has
    // ended, which need not be the item the command acts on.
    void* pData = pItem.getObject();

    if (sWord == "find") {
        // Looks among the scene's items, whereas checkSavedCommand tests against all items. An id
        // can therefore pass the check and still raise an error here.
        HOItemPtr pTarget = lArgs.isEmpty() ? pItem : sceneItem(m_hSceneItems, lArgs.getAt(0).toLower());
        if (pTarget->nClass != HOItem::CLASS_HIDDENOBJECT || pTarget->nState != HOItem::STATE_INSCENE)
            KEL_THROW(FatalErrorException, KEL::String::format("Find : can't handle item with class %d and state %d",
                                                               (int)pTarget->nClass, (int)pTarget->nState));
        // Set before the action is triggered, so whatever the trigger runs already sees the
        // outcome.
        pTarget->nOutcome = 2;
        triggerAction(pTarget, "Found", HOItemPtr());
    } else if (sWord == "click") {
        HOItemPtr pTarget = lArgs.isEmpty() ? pItem : sceneItem(m_hSceneItems, lArgs.getAt(0).toLower());
        if (pTarget->hTags.hasKey("notclickable"))
            KEL_THROW(FatalErrorException, "Tried to Click NOT_CLICKABLE item '" + pTarget->sId + "'");
        onItemClicked(pTarget);
    } else if (sWord == "settag" || sWord == "removetag" || sWord == "addtoinventory" ||
               sWord == "removefrominventory" || sWord == "additem" || sWord == "removeitem" ||
               sWord == "additememitter" || sWord == "addparticleemitter" || sWord == "removeparticleemitter" ||
               sWord == "killparticleemitter" || sWord == "emitteronce" || sWord == "setglobalcondition" ||
               sWord == "clearglobalcondition" || sWord == "setcondition" || sWord == "clearcondition" ||
               sWord == "call" || sWord == "enablescopeeffect" || sWord == "disablescopeeffect") {
        // Their work is all in applyCommand.
    } else if (sWord == "setselection") {
        // The callback is called directly, so the scope toggle has been dealt with before the
        // selection changes.
        if (m_bScopeEffectsEnabled)
            onCallback(CB_TOGGLE_SCOPE, nullptr);
        selectItem(m_hAllItems.getAt(lArgs.getAt(0).toLower()));
    } else if (sWord == "clearselection") {
        selectItem(HOItemPtr());
    } else if (sWord == "playsample") {
        KEL::SmartPtr<SoundSample> pSample = new SoundSample(lArgs.getAt(0).toLower());
        // With a name alone the sound plays once and the command ends immediately. The sample is
        // kept in a list so that a later stopsample can find it by name.
        if (lArgs.getLength() == 1) {
            pSample->play();
            m_lPlayingSamples.addTail(pSample);
        } else {
            KEL::String sHow = lArgs.getAt(1).toLower();
            if (sHow == "loop") {
                pSample->playLooped();
                m_lLoopedSamples.addTail(pSample);
            } else if (sHow == "wait") {
                // The return skips the report at the bottom, so the command stays open while
                // m_pWaitSample holds the sound. It also joins the playing samples, which lets
                // stopsample reach it. There is one such pointer, so a second waited-for sample
                // replaces the first.
                m_pWaitSample = pSample;
                pSample->play();
                m_lPlayingSamples.addTail(pSample);
                return;
            } else {
                KEL_THROW(FatalErrorException,
                          KEL::String::format("Invalid command %s\n", (char const*)lArgs.getAt(1)));
            }
        }
    } else if (sWord == "playrandomsample") {
        // The arguments are group name, shortest pause, longest pause, then the samples:
        // "playrandomsample birds 2 5 a b" makes the group "birds" with pauses from 2 to 5 and the
        // samples a and b.
        KEL::SmartPtr<RandomSampleGroup> pGroup = new RandomSampleGroup(
            lArgs.getAt(0).toLower(), KEL::String::toFloat(lArgs.getAt(1)), KEL::String::toFloat(lArgs.getAt(2)));
        for (int i = 3; i < lArgs.getLength(); ++i)
            pGroup->add(new SoundSample(lArgs.getAt(i).toLower()));
        pGroup->playLooped();
        m_lRandomSamples.addTail(pGroup);
    } else if (sWord == "stopsample") {
        // Lower-cased because the samples and groups were created with lower-cased names. All
        // three lists are searched and every match is stopped, though it stays in its list; a name
        // that matches nothing is no error.
        KEL::String sName = lArgs.getAt(0).toLower();
        for (int i = 0; i < m_lRandomSamples.getLength(); ++i)
            if (m_lRandomSamples.getAt(i)->getName() == sName)
                m_lRandomSamples.getAt(i)->stop();
        for (int i = 0; i < m_lPlayingSamples.getLength(); ++i)
            if (m_lPlayingSamples.getAt(i)->getName() == sName)
                m_lPlayingSamples.getAt(i)->stop();
        for (int i = 0; i < m_lLoopedSamples.getLength(); ++i)
            if (m_lLoopedSamples.getAt(i)->getName() == sName)
                m_lLoopedSamples.getAt(i)->stop();
    } else if (sWord == "startminigame") {
        KEL::String sType = lArgs.getAt(0).toLower();
        KEL::String sName = lArgs.getAt(1).toLower();
        // Type and name are read before they are removed. The second removal also uses index 0,
        // since the name has moved up by then, and what remains are the mini-game's own arguments.
        lArgs.remove(0);
        lArgs.remove(0);
        if (!m_pMiniGameHost)
            KEL_THROW(FatalErrorException,
                      KEL::String::format("HiddenObjectCore::runCommand : startminigame '%s' of item '%s': "
                                          "the scene has no mini-game host",
                                          (char const*)sName, (char const*)pItem->sId));
        // The held item is put down before the other mode takes over.
        selectItem(HOItemPtr());
        m_pMiniGameHost->startMode(sType, sName, lArgs);
        return;
    } else if (sWord == "playsequence") {
        // The id is used exactly as written, without lower-casing, unlike in most other commands.
        HOItemPtr pTarget = m_hAllItems.getAt(lArgs.getAt(0));
        KEL::String sSequence = lArgs.getAt(1);
        if (!pTarget->pAnimSprite)
            KEL_THROW(FatalErrorException,
                      KEL::String::format("HiddenObjectCore::runCommand : playsequence '%s': item '%s' has no "
                                          "animation",
                                          (char const*)sSequence, (char const*)pTarget->sId));
        pTarget->pAnimSprite->addController(new SCPlayAnimation(false, false));
        pTarget->pAnimSprite->setSequence(sSequence, 0.0f, -1);
        // Any third argument, whatever its text, makes the command last as long as the animation.
        // The report then carries the item that owns the command, not the animated target. With
        // two arguments the end is reported at once while the sequence still plays.
        if (lArgs.getLength() > 2) {
            pTarget->pAnimSprite->addController(new SCCallbackWhenDone(this, CB_COMMAND_DONE, pData));
            return;
        }
    } else if (sWord == "wait") {
        // Only the timer is set here; the end of the command is not reported from this branch.
        m_pWaitTimer = new Timer(KEL::String::toFloat(lArgs.getAt(0)), 0);
        return;
    } else {
        KEL_THROW(FatalErrorException,
                  KEL::String::format("processCommand : unknown command %s", (char const*)sWord));
    }
    // Reached by each branch that did not return or throw, among them the words whose work is done
    // in applyCommand.
    onCallback(CB_COMMAND_DONE, pData);
}

// An empty list does nothing, and a word without a branch here, such as "wait" or "playsample",
// passes through without effect, because runCommand has already done its work.
void HiddenObjectCore::applyCommand(HOItemPtr pItem, KEL::List<KEL::String>& lTokens)
{
    KEL_FUNC();
    KEL::List<KEL::String> lArgs = lTokens;
    if (lArgs.isEmpty())
        return;
    KEL::String sWord = lArgs.getAt(0).toLower();
    lArgs.remove(0);

    if (sWord == "settag") {
        HOItemList lItems = selectItems(lArgs.getAt(0));
        KEL::String sTag = lArgs.getAt(1);
        // The value is lower-cased but the tag name is passed on as written. A missing value
        // becomes an empty string.
        KEL::String sValue = lArgs.getLength() > 2 ? lArgs.getAt(2).toLower() : KEL::String();
        for (int i = 0; i < lItems.getLength(); ++i)
            setItemTag(lItems.getAt(i), sTag, sValue);
    } else if (sWord == "removetag") {
        HOItemList lItems = selectItems(lArgs.getAt(0));
        KEL::String sTag = lArgs.getAt(1);
        for (int i = 0; i < lItems.getLength(); ++i)
            removeItemTag(lItems.getAt(i), sTag);
    } else if (sWord == "addtoinventory") {
        insertItem(m_hAllItems.getAt(lArgs.getAt(0).toLower()));
    } else if (sWord == "removefrominventory") {
        KEL::String sName = lArgs.getAt(0).toLower();
        HOItemPtr pHeld = getSelectedItem();
        // Put down before it leaves the inventory, so that the player does not go on holding an
        // item that is no longer there.
        if (pHeld && pHeld->sId == sName)
            selectItem(HOItemPtr());
        if (m_hInventory.hasKey(sName)) {
            // The inventory is kept twice, as a table by id and as a list, and both must lose the
            // item. It is fetched before the key goes, because the list is searched by the item
            // itself.
            HOItemPtr pGone = m_hInventory.getAt(sName);
            m_hInventory.removeKey(sName);
            m_lInventory.removeValue(pGone);
        }
    } else if (sWord == "additem" || sWord == "removeitem") {
        HOItemList lItems = selectItems(lArgs.getAt(0));
        KEL::String sEffect = lArgs.getLength() > 1 ? lArgs.getAt(1) : KEL::String();
        for (int i = 0; i < lItems.getLength(); ++i) {
            if (sWord == "additem")
                addItem(lItems.getAt(i), sEffect);
            else
                removeItem(lItems.getAt(i), sEffect);
        }
    } else if (sWord == "additememitter") {
        if (lArgs.isEmpty())
            KEL_THROW(FatalErrorException, "Need at least emitter name");
        // The id is not lower-cased, and the item has to be among the scene's items, not merely
        // known.
        KEL::String sTarget = lArgs.getLength() > 1 ? lArgs.getAt(1) : pItem->sId;
        if (!m_hSceneItems.hasKey(sTarget))
            KEL_THROW(FatalErrorException, "Item not found: " + sTarget);
        HOItemPtr pTarget = m_hSceneItems.getAt(sTarget);
        SpritePtr pSprite = pTarget->pSprite;
        // Without a layer argument the emitter takes the layer of the item's sprite, or 0 if the
        // item has none.
        int nLayer = lArgs.getLength() > 2 ? KEL::String::toInt(lArgs.getAt(2)) : (pSprite ? pSprite->getZOrder() : 0);
        // The call below adds "_emitter" once more, so the default for the item "lamp" is
        // registered as "lamp_emitter_emitter". As the remove commands also add the suffix once,
        // they reach it under the name "lamp_emitter".
        KEL::String sName = lArgs.getLength() > 3 ? lArgs.getAt(3) : sTarget + "_emitter";
        int nDelay = lArgs.getLength() > 4 ? KEL::String::toInt(lArgs.getAt(4)) : 0;
        // Placed once: the emitter does not follow the item afterwards.
        int nX = pSprite ? (int)pSprite->getX() : 0;
        int nY = pSprite ? (int)pSprite->getY() : 0;
        cmdAddParticleEmitter(lArgs.getAt(0) + ".emitter", nX, nY, nLayer, sName.toLower() + "_emitter", nDelay);
    } else if (sWord == "addparticleemitter") {
        KEL::String sFile = lArgs.getAt(0) + ".emitter";
        int nX = KEL::String::toInt(lArgs.getAt(1));
        int nY = KEL::String::toInt(lArgs.getAt(2));
        int nLayer = lArgs.getLength() > 3 ? KEL::String::toInt(lArgs.getAt(3)) : 0;
        // The default already ends in "_emitter" and gets the suffix a second time below, as with
        // additememitter.
        KEL::String sName = lArgs.getLength() > 4 ? lArgs.getAt(4) : pItem->sId + "_emitter";
        int nDelay = lArgs.getLength() > 5 ? KEL::String::toInt(lArgs.getAt(5)) : 0;
        cmdAddParticleEmitter(sFile, nX, nY, nLayer, sName.toLower() + "_emitter", nDelay);
    } else if (sWord == "removeparticleemitter" || sWord == "killparticleemitter") {
        // The suffix matches the one given when the emitter was added, so scripts use the plain
        // name in any case. The two words differ only in the flag passed on.
        cmdRemoveParticleEmitter(lArgs.getAt(0).toLower() + "_emitter", sWord == "removeparticleemitter");
    } else if (sWord == "emitteronce") {
        emitParticlesOnce(lArgs.getAt(0) + ".emitter", KEL::String::toInt(lArgs.getAt(1)), KEL::String::toInt(lArgs.getAt(2)),
                          KEL::String::toInt(lArgs.getAt(3)), KEL::String::toInt(lArgs.getAt(4)));
    } else if (sWord == "setglobalcondition") {
        addName(m_lGlobalConditions, lArgs.getAt(0).toLower());
    } else if (sWord == "clearglobalcondition") {
        m_lGlobalConditions.removeValue(lArgs.getAt(0).toLower());
    } else if (sWord == "setcondition") {
        addName(m_lConditions, lArgs.getAt(0).toLower());
    } else if (sWord == "clearcondition") {
        m_lConditions.removeValue(lArgs.getAt(0).toLower());
    } else if (sWord == "call") {
        // The names are tried from the most special to the most general: for the item "box" in the
        // group "crates", "call open" tries "box:open", then "crates:open", then "open". Only the
        // first that exists is used.
        KEL::String sAction = lArgs.getAt(0);
        KEL::List<KEL::String> lNames;
        lNames.addTail(pItem->sId + ":" + sAction);
        if (pItem->pGroup)
            lNames.addTail(pItem->pGroup->sName + ":" + sAction);
        lNames.addTail(sAction);
        for (int i = 0; i < lNames.getLength(); ++i) {
            if (!hasAction(lNames.getAt(i)))
                continue;
            HOAction* pAction = getAction(lNames.getAt(i));
            if (pAction) {
                // Going backwards while adding at the head keeps the order: with x waiting and the
                // action a, b, first b and then a go in front, giving a, b, x. The called commands
                // thus run before the rest of the item's commands.
                for (int j = pAction->lCommands.getLength() - 1; j >= 0; --j)
                    pItem->lActionCommands.addHead(pAction->lCommands.getAt(j));
            }
            break;
        }
    } else if (sWord == "enablescopeeffect" || sWord == "disablescopeeffect") {
        // The flag is stored first, because the refresh has to work with the new setting.
        m_bScopeEffectsEnabled = sWord == "enablescopeeffect";
        refreshScopeEffects();
    }
}

// ---------------------------------------------------------------------------
// Item effects

void HiddenObjectCore::showItemEffect(HOItemPtr pItem, char const* psEffect)
{
    KEL_FUNC();
    if (KEL::String(psEffect).toLower() != "fadein")
        KEL_THROW(FatalErrorException, "Unknown effect");
    KEL_ASSERT(notNULL(pItem->pSprite));
    // Set at once, so the sprite does not show at its old alpha before the controller first runs.
    // The value equals the start of the fade, which reaches full alpha in half a second.
    pItem->pSprite->setAlpha(0.25f);
    pItem->pSprite->addController(new SCLinearFade(0.25f, 1.0f, 0.5f, true));
}

void HiddenObjectCore::hideItemEffect(HOItemPtr pItem, char const* psEffect)
{
    KEL_FUNC();
    if (KEL::String(psEffect).toLower() != "fadeout")
        KEL_THROW(FatalErrorException, "Unknown effect");
    KEL_ASSERT(notNULL(pItem->pSprite));
    SCQueue* pQueue = new SCQueue();
    // The fade ends at a quarter alpha, so the sprite can still be seen when CB_ITEM_FADED_OUT
    // arrives. The callback is queued behind the fade and so comes only when the fade is over.
    pQueue->add(new SCLinearFade(1.0f, 0.25f, 0.5f, true));
    pQueue->add(new SCCallback(this, CB_ITEM_FADED_OUT, pItem.getObject()));
    pItem->pSprite->addController(pQueue);
}

namespace {

// The screen rectangle of the sprite's visible pixels (alpha above 0).
// Item pictures may be drawn on a canvas of the background's size, and the
// effects scale about the centre of what is seen; a picture without a
// visible pixel gives its stored block.
Rect visibleScreenRect(SpritePtr pSprite)
{
    ImagePtr pImage = pSprite->getDisplayImage();
    if (!pImage)
        return pSprite->getContentsBoundingRect();
    // The stored block, relative to the insertion point.
    Rect stored = pImage->getContentsRect();
    Point ins = pImage->getInsPoint();
    // The bounds count rows and columns inside the stored block, with bottom and right one past
    // the last. In a block of 10 rows with rows 0, 1 and 9 clear, nTop becomes 2 and nBottom 9,
    // leaving 7 rows.
    int nTop = 0, nBottom = stored.getHeight(), nLeft = 0, nRight = stored.getWidth();
    // The range test comes first in each loop, so no row or column outside the block is asked for.
    // For a wholly clear picture nTop runs up to nBottom, which the test after the loops
    // recognises.
    while (nTop < nBottom && pImage->isRowTransparent(nTop, 0))
        ++nTop;
    while (nBottom > nTop && pImage->isRowTransparent(nBottom - 1, 0))
        --nBottom;
    while (nLeft < nRight && pImage->isColumnTransparent(nLeft, 0))
        ++nLeft;
    while (nRight > nLeft && pImage->isColumnTransparent(nRight - 1, 0))
        --nRight;
    if (nTop >= nBottom || nLeft >= nRight)
        return pSprite->getContentsBoundingRect();
    // The block is relative to the insertion point, so that point is added to get image
    // coordinates: with ins.x 50, stored.left -20 and nLeft 3 the left edge is at 33.
    Point a = pSprite->imageToScreen(Point(ins.x + (float)(stored.left + nLeft), ins.y + (float)(stored.top + nTop)));
    Point b =
        pSprite->imageToScreen(Point(ins.x + (float)(stored.left + nRight), ins.y + (float)(stored.top + nBottom)));
    return Rect(a, b, true);
}

// Grows to 1.8 times the scale and back in 0.3 s, then fades out in 1 s.
SCQueue* bounceAndFade(float fScale)
{
    // All sizes are multiples of the scale given, so a sprite at 0.5 grows to 0.9 and returns to
    // 0.5. The caller may append further steps before handing the queue to a sprite.
    SCQueue* pQueue = new SCQueue();
    pQueue->add(new SCScale(fScale, 1.8f * fScale, 0.15f));
    // Starts at the value where the first step ended; a different start would make the picture
    // jump.
    pQueue->add(new SCScale(1.8f * fScale, fScale, 0.15f));
    pQueue->add(new SCLinearFade(1.0f, 0.0f, 1.0f, true));
    return pQueue;
}

} // namespace

// Acts on the item's own sprite, which is moved, given the item's picture and raised to layer 111.
// An item without a sprite is left alone.
void HiddenObjectCore::playFoundEffect(HOItemPtr pItem)
{
    KEL_FUNC();
    SpritePtr pSprite = pItem->pSprite;
    if (!pSprite)
        return;
    // Read before the sprite is changed, since it is put back below and is also the base of the
    // bounce.
    float fScale = pSprite->getScaleX();
    if (m_pBackground)
        pSprite->setPosition(m_pBackground->getBoundingRect().getCenter());
    if (pItem->pImage)
        pSprite->setImage(pItem->pImage);
    // Picture, position and scale must be in place before the visible rectangle is measured,
    // because the rectangle depends on all three.
    pSprite->setScale(fScale);
    // Scaling is about the centre of the visible picture.
    pSprite->setPosition(visibleScreenRect(pSprite).getCenter(), true);
    pSprite->addController(bounceAndFade(fScale));
    pSprite->setZOrder(111);
    // The 5 seconds outlast the effect, which takes 0.15 + 0.15 + 1 = 1.3 seconds.
    m_pScopeRefreshTimer->setDuration(5.0f, true);
}

// Plays the bounce on a temporary sprite, so the item's own sprite keeps its place, scale and
// alpha. The item must have both a picture and a sprite.
void HiddenObjectCore::playItemCopyEffect(HOItemPtr pItem)
{
    KEL_FUNC();
    KEL_ASSERT(notNULL(pItem->pImage) && notNULL(pItem->pSprite));
    Point center = m_pBackground ? m_pBackground->getBoundingRect().getCenter() : pItem->pSprite->getPosition();
    SpritePtr pCopy = new Sprite(pItem->pImage->clone(true), center, 111);
    // The centre is measured on the item's own sprite, so the copy bounces about the spot where
    // the item is seen.
    pCopy->setPosition(visibleScreenRect(pItem->pSprite).getCenter(), true);
    addSprite(pCopy);
    SCQueue* pQueue = bounceAndFade(pItem->pSprite->getScaleX());
    // Has to be the last step: the queue works in order, and the copy may go only after its fade
    // has ended.
    pQueue->add(new SCRemoveWhenDone());
    pCopy->addController(pQueue);
}

void HiddenObjectCore::fitSpriteToRect(SpritePtr pSprite, Rect rect)
{
    KEL_FUNC();
    KEL_ASSERT(notNULL(pSprite) && notNULL(pSprite->getImage()));
    // The insertion point is changed below, so this is done on a clone; other users of the same
    // picture would otherwise see it shift.
    ImagePtr pImage = pSprite->getImage()->clone(true);
    // The contents rectangle is relative to the insertion point. With that at 0, 0 its centre can
    // serve directly as the new insertion point: contents from 100 to 140 across and 50 to 70 down
    // give 120, 60.
    pImage->setInsPoint(0, 0);
    Rect contents = pImage->getContentsRect();
    pImage->setInsPoint(contents.getCenter());
    pSprite->setImage(pImage);
    pSprite->setPosition(rect.getCenter());
    float fScale = 1.0f;
    // Empty contents keep the scale 1, which also avoids a division by zero.
    if (contents.getWidth() > 0 && contents.getHeight() > 0) {
        float fX = (float)rect.getWidth() / (float)contents.getWidth();
        float fY = (float)rect.getHeight() / (float)contents.getHeight();
        // Starting from 1, the scale can only shrink the picture. Contents of 40 by 20 in a
        // rectangle of 20 by 20 give 0.5 and 1, so 0.5 is used for both directions; contents of 10
        // by 10 stay at 1.
        fScale = std::min(fScale, std::min(fX, fY));
    }
    pSprite->setScale(fScale);
}
