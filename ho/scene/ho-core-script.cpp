// HiddenObjectCore: the scene script (its keywords, the load sequence, the
// pictures and sprites of the items, placing an item) and the action table.
#include "ho/scene/ho-core.h"

#include "ho/scene/magglass.h"

#include "engine/anim/scimage.h"
#include "engine/app/gameapp.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/tokenfilereader.h"

namespace {

// Tokens 1 to the end joined by single blanks; empty for a lone keyword.
KEL::String restOfLine(KEL::List<KEL::String> const& lTokens)
{
    // Tokens "Group", "Old", "Key" give "Old Key"; the length test keeps a lone keyword from
    // asking for a range that starts past its end.
    return lTokens.getLength() > 1 ? lTokens.joinRange(" ", 1, -1) : KEL::String();
}

// The kinds of background lines.
enum { BG_PLAIN, BG_CENTERED, BG_OFFSETTED };

} // namespace

// ---------------------------------------------------------------------------
// Load sequence

void HiddenObjectCore::loadScene(char const* psName)
{
    // Works in two passes: the script is read in full first, then the sprites are made.
    // createItemSprite needs the finished items, because their class, tags, actions and the
    // background can still change or arrive on later lines.
    KEL_FUNC();
    // The scene's script, pictures and side files are looked up as one.
    GameApp::LookupRun run(GameApp::getInstance());
    // Set before reading, so that a scene without a Pool or GroupPool line ends up with -1 and not
    // with the size of an earlier load.
    m_nPoolSize = -1;
    HOLoadCtx* pCtx = createLoadContext();
    try {
        readFile(psName, pCtx);
    } catch (...) {
        // The context belongs to this method alone, so it is deleted on the failing path too
        // before the exception goes on to the caller.
        delete pCtx;
        throw;
    }
    delete pCtx;
    // Scene items and hidden objects are placed on the background's canvas.
    if (!m_pBackground) {
        // createItemSprite and placeItemSprite use m_pBackground without a test, so this check has
        // to come before them. Inventory and global items never touch the background and may exist
        // without one.
        for (int i = 0; i < m_lAllItems.getLength(); ++i) {
            int nClass = m_lAllItems.getAt(i)->nClass;
            if (nClass == HOItem::CLASS_SCENEITEM || nClass == HOItem::CLASS_HIDDENOBJECT)
                KEL_THROW(FatalErrorException,
                          KEL::String::format("Scene '%s' has items but no background",
                                              psName));
        }
    }
    // Runs over every item the script named, the global one included. It also adds the default
    // "find" actions, which is why it must follow the last Action line.
    for (int i = 0; i < m_lAllItems.getLength(); ++i)
        createItemSprite(m_lAllItems.getAt(i));
    for (int i = 0; i < m_lAllGroups.getLength(); ++i) {
        HOGroupPtr pGroup = m_lAllGroups.getAt(i);
        // An empty group is only reported as a warning; loading goes on and the group stays in
        // m_lAllGroups.
        if (pGroup->lItems.isEmpty())
            GameApp::getInstance()->addRuntimeWarning(0, "Empty group '%s'", (char const*)pGroup->sName);
    }
}

// The context carries the scope between lines: the current group, item and action, the default
// class and the default tags. loadScene deletes what is returned here, so it must be a fresh
// object from new.
HOLoadCtx* HiddenObjectCore::createLoadContext()
{
    KEL_FUNC();
    return new HOLoadCtx;
}

HOItemPtr HiddenObjectCore::createItem()
{
    KEL_FUNC();
    return new HOItem;
}

HOGroupPtr HiddenObjectCore::createGroup()
{
    KEL_FUNC();
    return new HOGroup;
}

// ---------------------------------------------------------------------------
// Lines

bool HiddenObjectCore::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                      KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    // Calls such as getInt(lTokens) without an index read from the token cursor. It is put on the
    // first token after the keyword for each line, else a line would start reading where the last
    // one stopped.
    setTokenCursor(1);
    // While a template is current, every line goes to the base class, so scene keywords inside a
    // template are not carried out here. This test comes before the cast and the empty-line test
    // for that reason.
    if (pContext && pContext->m_pCurrentTemplate)
        return ScriptReader::processCommand(pContext, lTokens, pReader);
    HOLoadCtx* pCtx = dynamic_cast<HOLoadCtx*>(pContext);
    KEL_ASSERT(pCtx != nullptr);
    // Bracket grouping can leave a line without tokens: nothing to do.
    if (lTokens.isEmpty())
        return true;
    // Only the keyword is lowered here. The other tokens keep their case, and each branch decides
    // for itself, since group names and texts need the case and ids do not.
    KEL::String sKeyword = lTokens.getAt(0).toLower();
    KEL::String sRest = restOfLine(lTokens);

    if (sKeyword == "background") {
        KEL_ASSERT(lTokens.size() >= 2);
        readBackground(lTokens, BG_PLAIN);
    } else if (sKeyword == "centeredbackground") {
        KEL_ASSERT(lTokens.size() >= 2);
        readBackground(lTokens, BG_CENTERED);
    } else if (sKeyword == "offsettedbackground") {
        KEL_ASSERT(lTokens.size() >= 4);
        readBackground(lTokens, BG_OFFSETTED);
    } else if (sKeyword == "magglass") {
        KEL_ASSERT(lTokens.size() >= 9);
        // The tokens in order are picture, two insertion point values, magnification, inner
        // radius, outer radius, base z and frame z. With the keyword that makes the nine asserted
        // above.
        ImagePtr pImage = ScriptReader::getImage(lTokens, 1);
        pImage->setInsPoint(ScriptReader::getInt(lTokens), ScriptReader::getInt(lTokens));
        float fMagnification = ScriptReader::getFloatIn(lTokens, 4, MagnifyingGlass::MIN_MAGNIFICATION,
                                                        MagnifyingGlass::MAX_MAGNIFICATION, "MagGlass magnification");
        int nInner = ScriptReader::getIntIn(lTokens, 5, 0, ScopeEffect::MAX_RADIUS, "MagGlass inner radius");
        int nOuter = ScriptReader::getIntIn(lTokens, 6, 0, ScopeEffect::MAX_RADIUS, "MagGlass outer radius");
        int nBaseZ = ScriptReader::getInt(lTokens, 7);
        int nFrameZ = ScriptReader::getInt(lTokens, 8);
        m_lScopeEffects.addTail(
            new MagnifyingGlass(this, fMagnification, nInner, nOuter, nBaseZ, nFrameZ, pImage));
        m_bScopeEffectsEnabled = true;
    } else if (sKeyword == "pool") {
        KEL_ASSERT(lTokens.size() >= 2);
        // Pool and GroupPool share m_nPoolSize and differ only in m_bGroupPool, so when a script
        // has several such lines the last one counts.
        m_nPoolSize = ScriptReader::getInt(lTokens);
        m_bGroupPool = false;
    } else if (sKeyword == "grouppool") {
        KEL_ASSERT(lTokens.size() >= 2);
        m_nPoolSize = ScriptReader::getInt(lTokens);
        m_bGroupPool = true;
    } else if (sKeyword == "global") {
        readGlobal(pCtx);
    } else if (sKeyword == "group") {
        readGroup(pCtx, lTokens);
    } else if (sKeyword == "endgroup") {
        // Closes all three scopes at once. An Item line after this fails on its group assertion
        // until a new group or the global scope is opened.
        pCtx->pGroup = nullptr;
        pCtx->pItem = nullptr;
        pCtx->pAction = nullptr;
    } else if (sKeyword == "item") {
        KEL_ASSERT(lTokens.size() >= 2);
        readItem(pCtx, lTokens);
    } else if (sKeyword == "class") {
        KEL_ASSERT(lTokens.size() >= 2);
        // Refused once an item is open: readItem copies the default class when the item is made,
        // so a later Class line would not reach the items already read. Class therefore stands
        // between Group and the first Item.
        if (!pCtx->pGroup || pCtx->pItem)
            KEL_THROW(FatalErrorException, "'Class' must be used in Group scope");
        KEL::String sClass = ScriptReader::getString(lTokens, 1, true);
        if (sClass == "inventory") {
            pCtx->nDefaultClass = HOItem::CLASS_INVENTORY;
            // The class also decides whether the group is a starting one: no for inventory, yes
            // for the other two. A Starting line has to follow the Class line to have the last
            // word.
            pCtx->pGroup->bStarting = false;
        } else if (sClass == "hiddenobject") {
            pCtx->nDefaultClass = HOItem::CLASS_HIDDENOBJECT;
            pCtx->pGroup->bStarting = true;
        } else if (sClass == "sceneitem") {
            pCtx->nDefaultClass = HOItem::CLASS_SCENEITEM;
            pCtx->pGroup->bStarting = true;
        } else {
            KEL_THROW(FatalErrorException, KEL::String("Unsupported Item Class: ") + sClass);
        }
    } else if (sKeyword == "action") {
        KEL_ASSERT(lTokens.size() >= 2);
        readAction(pCtx, lTokens);
    } else if (sKeyword == "do") {
        KEL_ASSERT(lTokens.size() >= 2);
        if (!pCtx->pAction)
            KEL_THROW(FatalErrorException, "'Do' must be used in Action scope");
        KEL::List<KEL::String> lCommand;
        // The keyword is dropped, so "Do find" stores the one-word command "find". itemHasCommand
        // relies on the command word being at index 0.
        for (int i = 1; i < lTokens.getLength(); ++i)
            lCommand.addTail(lTokens.getAt(i));
        // Numbers are checked while the script is being read, when describeCurrentLine can still
        // tell where the command stands.
        checkCommandNumbers(lCommand, describeCurrentLine());
        pCtx->pAction->lCommands.addTail(lCommand);
    } else if (sKeyword == "condition") {
        KEL_ASSERT(lTokens.size() >= 1);
        KEL_ASSERT(pCtx->pAction);
        // A lone Condition adds nothing and the action stays unconditional. Several Condition
        // lines on one action must all hold, as getAction stops at the first that fails.
        if (lTokens.getLength() > 1) {
            KEL::Expression* pExpression = pCtx->pParser->parse(sRest);
            if (!pExpression)
                KEL_THROW(FatalErrorException, KEL::String::format("Invalid condition '%s' : %s", (char const*)sRest,
                                                                   pCtx->pParser->getError()));
            pCtx->pAction->lConditions.addTail(pExpression);
        }
    } else if (sKeyword == "layer") {
        KEL_ASSERT(lTokens.size() >= 2);
        KEL_ASSERT(notNULL(pCtx->pItem));
        pCtx->pItem->nLayer = ScriptReader::getInt(lTokens);
    } else if (sKeyword == "starting") {
        KEL_ASSERT(lTokens.size() >= 2);
        KEL_ASSERT(pCtx->pGroup || pCtx->pItem);
        // The flag belongs to the group. A Starting line written under an item therefore changes
        // it for all items of that group.
        HOGroupPtr pGroup = pCtx->pGroup ? pCtx->pGroup : pCtx->pItem->pGroup;
        KEL::String sValue = ScriptReader::getString(lTokens, 1, true);
        if (sValue == "true")
            pGroup->bStarting = true;
        else if (sValue == "false")
            pGroup->bStarting = false;
        else
            KEL_THROW(FatalErrorException, "In valid argument for \"Starting\", should be \"true\" or \"false\"");
    } else if (sKeyword == "hintable") {
        KEL_ASSERT(lTokens.size() >= 2);
        KEL_ASSERT(pCtx->pItem);
        KEL::String sValue = ScriptReader::getString(lTokens, 1, true);
        if (sValue == "true")
            pCtx->pItem->hTags.setAt("hintable", KEL::String());
        else if (sValue == "false") {
            // readItem gives hidden objects this tag by default, so "false" has to take it away.
            // For items that never had it the line does nothing.
            if (pCtx->pItem->hTags.hasKey("hintable"))
                pCtx->pItem->hTags.removeKey("hintable");
        } else
            KEL_THROW(FatalErrorException, "In valid argument for \"Hintable\", should be \"true\" or \"false\"");
    } else if (sKeyword == "tag") {
        KEL_ASSERT(lTokens.size() >= 2);
        // Name and value are both lowered. Under an item the tag is set on that item; before the
        // first item it becomes a default that readItem copies to each following item of the
        // group, until readGroup clears the defaults.
        KEL::String sName = ScriptReader::getString(lTokens, 1, true);
        KEL::String sValue = lTokens.getLength() > 2 ? ScriptReader::getString(lTokens, 2, true) : KEL::String();
        if (pCtx->pItem)
            pCtx->pItem->hTags.setAt(sName, sValue);
        else
            pCtx->hDefaultTags.setAt(sName, sValue);
    } else if (sKeyword == "plural") {
        KEL_ASSERT(lTokens.size() >= 2);
        KEL_ASSERT(pCtx->pGroup);
        // Replaces the " x$N$" text that readGroup made from the group's name.
        pCtx->pGroup->sPluralText = getLocalizedString(sRest);
    } else if (sKeyword == "animation") {
        KEL_ASSERT(lTokens.size() >= 2);
        // Starts at z order 2, just above the background's 1. An optional third token replaces
        // that with its value plus one, so 4 gives 5.
        KEL::SmartPtr<AnimSprite> pAnim =
            new AnimSprite(GameApp::getInstance()->getAnimation(lTokens.getAt(1)), Point(0.0f, 0.0f), 2);
        addSprite(pAnim);
        if (lTokens.getLength() > 2)
            pAnim->setZOrder(ScriptReader::getInt(lTokens, 2) + 1);
        pAnim->addController(new SCPlayAnimation(false, false));
        m_lAnimations.addTail(pAnim);
        pAnim->setSequence("default", 0.0f, -1);
    } else if (sKeyword == "selectedoffset") {
        KEL_ASSERT(lTokens.size() >= 3);
        if (!pCtx->pItem)
            KEL_THROW(FatalErrorException, "SelectedOffset defined outside Item scope");
        pCtx->pItem->nSelectedOffsetX = ScriptReader::getInt(lTokens);
        pCtx->pItem->nSelectedOffsetY = ScriptReader::getInt(lTokens);
    } else {
        return ScriptReader::processCommand(pContext, lTokens, pReader);
    }
    return true;
}

// Makes the background sprite and sets m_pBackground, by which placeItemSprite later positions the
// items. The plain kind stands at 0, 0; the centred kind uses half the screen size, such as 512,
// 384 on a 1024 by 768 screen; the offsetted kind takes both numbers from the line.
void HiddenObjectCore::readBackground(KEL::List<KEL::String>& lTokens, int nKind)
{
    KEL_FUNC();
    GameApp* pApp = GameApp::getInstance();
    SpritePtr pSprite;
    if (nKind == BG_PLAIN) {
        pSprite = new Sprite(pApp->getImage(lTokens.getAt(1)), 0, 0, 1);
    } else {
        KEL::String sName = ScriptReader::getString(lTokens, 1, true);
        int nX = pApp->getScreenWidth() / 2;
        int nY = pApp->getScreenHeight() / 2;
        if (nKind == BG_OFFSETTED) {
            // These two calls read tokens 2 and 3 through the cursor, x first, so their order must
            // be kept.
            nX = ScriptReader::getInt(lTokens);
            nY = ScriptReader::getInt(lTokens);
        }
        pSprite = new Sprite(pApp->getImage(sName), nX, nY, 1);
    }
    addSprite(pSprite);
    m_pBackground = pSprite;
    if (nKind != BG_PLAIN) {
        // The cached image is shared: its users all see the new anchor.
        pSprite->getImage()->setInsPoint(ALIGN_HCENTER | ALIGN_VCENTER);
        // The anchor goes to the middle of the visible pixels, which is not the middle of the
        // canvas when the picture has uneven empty borders.
        Point centre = pSprite->getContentsBoundingRect().getCenter();
        pSprite->setPosition(centre, true);
    }
    addSpriteToScopeEffects(pSprite);
}

// Opens the global scope by building one group with one item, both registered like ordinary ones
// so that the load loops and id lookups find them. The assertions allow it once per scene.
void HiddenObjectCore::readGlobal(HOLoadCtx* pCtx)
{
    KEL_FUNC();
    KEL_ASSERT(isNULL(m_pGlobalGroup));
    KEL_ASSERT(isNULL(m_pGlobalItem));
    m_pGlobalGroup = createGroup();
    m_pGlobalGroup->sName = "$Global";
    m_pGlobalGroup->sText = "$Global";
    m_pGlobalGroup->sPluralText = "$Global";
    m_pGlobalGroup->bStarting = false;
    m_pGlobalItem = createItem();
    m_pGlobalItem->nLayer = 0;
    m_pGlobalItem->pGroup = m_pGlobalGroup;
    m_pGlobalItem->sId = "$GlobalItem";
    m_pGlobalItem->nClass = HOItem::CLASS_GLOBAL;
    m_pGlobalItem->nState = HOItem::STATE_INSCENE;
    m_pGlobalGroup->lItems.addTail(m_pGlobalItem);
    m_lAllItems.addTail(m_pGlobalItem);
    m_hAllItems.setAt(m_pGlobalItem->sId, m_pGlobalItem);
    m_lAllGroups.addTail(m_pGlobalGroup);
    pCtx->pGroup = m_pGlobalGroup;
    // With the item open, the Action lines that follow belong to it and get keys starting with
    // "$globalitem:", since addAction lowers the whole key.
    pCtx->pItem = m_pGlobalItem;
    pCtx->nDefaultClass = HOItem::CLASS_GLOBAL;
    pCtx->pAction = nullptr;
}

// Opens a group and resets everything the previous one left in the context: item, action, default
// class and default tags. Without that, tags of one group would leak into the items of the next.
void HiddenObjectCore::readGroup(HOLoadCtx* pCtx, KEL::List<KEL::String>& lTokens)
{
    KEL_FUNC();
    HOGroupPtr pGroup = createGroup();
    KEL::String sName = restOfLine(lTokens);
    if (sName.getLength() == 0)
        sName = KEL::String::format("(Group %d)", m_lAllGroups.getLength());
    m_lAllGroups.addTail(pGroup);
    pGroup->sName = sName;
    pGroup->sText = getLocalizedString(sName);
    pGroup->sPluralText = pGroup->sText + " x$N$";
    pGroup->bStarting = true;
    pCtx->pGroup = pGroup;
    pCtx->pItem = nullptr;
    pCtx->pAction = nullptr;
    pCtx->nDefaultClass = HOItem::CLASS_HIDDENOBJECT;
    pCtx->hDefaultTags.removeAll();
}

// Adds an item to the open group and makes it the current one. Class and default tags are copied
// at this moment, so only what was set before the Item line takes effect.
void HiddenObjectCore::readItem(HOLoadCtx* pCtx, KEL::List<KEL::String>& lTokens)
{
    KEL_FUNC();
    HOItemPtr pItem = createItem();
    pCtx->pItem = pItem;
    pItem->nLayer = 0;
    KEL_ASSERT(pCtx->pGroup);
    pItem->pGroup = pCtx->pGroup;
    pItem->nClass = pCtx->nDefaultClass;
    pItem->nState = HOItem::STATE_INSCENE;
    if (pItem->nClass == HOItem::CLASS_HIDDENOBJECT)
        pItem->hTags.setAt("hintable", KEL::String());
    // The id is stored in lower case. Picture names and action keys are built from it, so "Item
    // Apple" leads to "apple_f" and "apple:click".
    pItem->sId = lTokens.getAt(1).toLower();
    pCtx->pGroup->lItems.addTail(pItem);
    // Ends the previous item's action; a Do line now needs an Action line of its own.
    pCtx->pAction = nullptr;
    KEL::List<KEL::String> lNames = pCtx->hDefaultTags.getKeys();
    // Runs after the "hintable" default above, so a group-wide tag of the same name replaces its
    // value.
    for (int i = 0; i < lNames.getLength(); ++i)
        pItem->hTags.setAt(lNames.getAt(i), pCtx->hDefaultTags.getAt(lNames.getAt(i)));
    m_lAllItems.addTail(pItem);
    m_hAllItems.setAt(pItem->sId, pItem);
}

// One line may name several triggers for a single action: "Action click use" under the item
// "apple" files the same HOAction as "apple:click" and "apple:use". Under a group the prefix is
// the group's name, and outside both there is none.
void HiddenObjectCore::readAction(HOLoadCtx* pCtx, KEL::List<KEL::String>& lTokens)
{
    KEL_FUNC();
    KEL::String sPrefix;
    if (pCtx->pItem)
        sPrefix = pCtx->pItem->sId + ":";
    else if (pCtx->pGroup)
        sPrefix = pCtx->pGroup->sName + ":";
    pCtx->pAction = nullptr;
    for (int i = 1; i < lTokens.getLength(); ++i) {
        KEL::String sKey = sPrefix + lTokens.getAt(i).toLower();
        // Only the first key may already exist, and the action then joins it as a further
        // alternative. The others go through setAction, which asserts that the key is new or
        // already leads to this action.
        if (i == 1)
            pCtx->pAction = addAction(sKey);
        else
            setAction(sKey, pCtx->pAction);
        if (pCtx->pItem) {
            // The action is listed once for each key, so lActions can hold the same pointer more
            // than once.
            pCtx->pItem->lActions.addTail(pCtx->pAction);
            // A scene item that reacts to something gets this tag without the script asking for
            // it; one with no Action line does not.
            if (pCtx->pItem->nClass == HOItem::CLASS_SCENEITEM)
                pCtx->pItem->hTags.setAt("notpenalty", KEL::String());
        } else if (pCtx->pGroup) {
            pCtx->pGroup->lActions.addTail(pCtx->pAction);
        }
    }
}

// ---------------------------------------------------------------------------
// Pictures and sprites

KEL::String HiddenObjectCore::getItemImageName(HOItemPtr pItem, int nImageType)
{
    KEL_FUNC();
    // Tested before the class, because the "_hs" name holds for items of every class, while "_f"
    // and "_p" are used here for hidden objects only.
    if (nImageType == IMAGE_HOTSPOT)
        return pItem->sId + "_hs";
    if (pItem->nClass != HOItem::CLASS_HIDDENOBJECT)
        return pItem->sId;
    if (nImageType == IMAGE_FOUND)
        return pItem->sId + "_f";
    if (nImageType == IMAGE_PLACED)
        return pItem->sId + "_p";
    KEL_THROW(FatalErrorException, KEL::String::format("Unknown ImageType %d", nImageType));
}

// Used wherever an insertion point is going to be moved. With the cached picture itself, centring
// one item would move the anchor for everyone else who uses that picture.
ImagePtr HiddenObjectCore::copyImage(char const* psName)
{
    KEL_FUNC();
    // The copy shares the pixels; its insertion point is its own.
    return GameApp::getInstance()->getImage(psName)->clone(false);
}

// Fills in the pictures and the sprite according to the class. The sprite is only prepared here;
// insertItem is what adds it to the scene.
void HiddenObjectCore::createItemSprite(HOItemPtr pItem)
{
    KEL_FUNC();
    GameApp* pApp = GameApp::getInstance();
    // The item's pictures and their side files are looked up as one.
    GameApp::LookupRun run(pApp);
    switch (pItem->nClass) {
    case HOItem::CLASS_INVENTORY:
        pItem->pAnimSprite = nullptr;
        pItem->pImage = copyImage(pItem->sId);
        pItem->pImage->setInsPoint(ALIGN_HCENTER | ALIGN_VCENTER);
        return;
    case HOItem::CLASS_GLOBAL:
        return;
    case HOItem::CLASS_SCENEITEM: {
        KEL::String sAnimation = pItem->sId + ".anim";
        if (pApp->hasResource(sAnimation)) {
            // Only the animated sprite, anchored where the background is.
            pItem->pAnimSprite = new AnimSprite(pApp->getAnimation(sAnimation), m_pBackground->getPosition(), 11);
            pItem->pSprite = pItem->pAnimSprite;
            return;
        }
        pItem->pAnimSprite = nullptr;
        KEL::String sName = pItem->sId;
        // Looks for the plain id first, then "_p", then "_f". The last name is not tested, so when
        // none of them exists the copy below is asked for the "_f" name.
        if (!pApp->hasImage(sName)) {
            sName = pItem->sId + "_p";
            if (!pApp->hasImage(sName))
                sName = pItem->sId + "_f";
        }
        // Two separate copies: placeItemSprite moves the insertion point of the one it is given,
        // and pImage must not move with it.
        pItem->pImage = copyImage(sName);
        placeItemSprite(pItem, copyImage(sName));
        return;
    }
    case HOItem::CLASS_HIDDENOBJECT: {
        KEL::String sFound = getItemImageName(pItem, IMAGE_FOUND);
        KEL::String sPlaced = getItemImageName(pItem, IMAGE_PLACED);
        // The picture in the scene is the placed one if there is one, else the found one. pImage
        // is taken from the found picture in both cases.
        ImagePtr pPicture = pApp->hasImage(sPlaced) ? copyImage(sPlaced) : copyImage(sFound);
        pItem->pImage = copyImage(sFound);
        pItem->pImage->setInsPoint(ALIGN_HCENTER | ALIGN_VCENTER);
        placeItemSprite(pItem, pPicture);
        // The tag sits on one item but marks its whole group; the second test keeps a group with
        // several fixed items from being listed twice.
        if (pItem->hTags.hasKey("fixed") && !m_lFixedGroups.containsValue(pItem->pGroup))
            m_lFixedGroups.addTail(pItem->pGroup);
        // Gives the object a click that finds it, unless the item or its group already has a
        // "find" under some trigger. If the script has its own "click" actions without one, this
        // is added as the last alternative and runs only when the conditions of none of them hold.
        if (!itemHasCommand(pItem, "find")) {
            HOAction* pAction = addAction(pItem->sId + ":" + "click");
            pItem->lActions.addTail(pAction);
            pAction->lCommands.addTail(KEL::List<KEL::String>(KEL::String("find")));
        }
        return;
    }
    default:
        KEL_THROW(FatalErrorException, KEL::String::format("Unknown Item Class : %d", pItem->nClass));
    }
}

// Builds the sprite of a still picture and puts it in its place in the scene. It changes the
// insertion point of pPicture, so the caller must pass a copy.
void HiddenObjectCore::placeItemSprite(HOItemPtr pItem, ImagePtr pPicture)
{
    KEL_FUNC();
    GameApp* pApp = GameApp::getInstance();
    pItem->pSprite = new Sprite(pPicture, 0, 0, 11);
    pItem->pAnimSprite = nullptr;
    KEL::String sHotspot = getItemImageName(pItem, IMAGE_HOTSPOT);
    if (pApp->hasImage(sHotspot))
        pItem->pHotspotImage = pApp->getImage(sHotspot);
    // Item pictures are drawn on canvases of the background's size: the
    // canvas centred on the background's canvas puts the object in place.
    Point backgroundCentre = m_pBackground->getBoundingRect().getCenter();
    // Example: a 1024 by 768 background with its corner at 0, 0 has its centre at 512, 384. An
    // item canvas of the same size centred there covers it exactly, so an object drawn at 200, 300
    // appears at 200, 300.
    pPicture->setInsPoint(ALIGN_HCENTER | ALIGN_VCENTER);
    pItem->pSprite->setPosition(backgroundCentre, true);
    if (acceptsScopeEffect(pItem))
        addSpriteToScopeEffects(pItem->pSprite);
    pPicture->setInsPoint(ALIGN_HCENTER | ALIGN_VCENTER);
    pItem->pSprite->setPosition(backgroundCentre);
    // The anchor on the centre of the visible pixels: scaling and turning
    // act around the object itself.
    pItem->pSprite->setPosition(pItem->pSprite->getContentsBoundingRect().getCenter(), true);
}

// ---------------------------------------------------------------------------
// Placing

void HiddenObjectCore::insertItem(HOItemPtr pItem)
{
    // Puts an item into play by class and state. Inventory items go to the inventory list and map
    // only, without a sprite; the rest join the scene lists, except hidden objects in
    // STATE_HIDDEN.
    KEL_FUNC();
    if (pItem->nClass == HOItem::CLASS_INVENTORY) {
        m_lInventory.addTail(pItem);
        m_hInventory.setAt(pItem->sId, pItem);
        return;
    }
    // Done before the hidden state is looked at, so the group counts as present in the scene even
    // when its first object is still hidden. The test keeps each group in the list once.
    if (pItem->nClass == HOItem::CLASS_HIDDENOBJECT && !m_lSceneGroups.containsValue(pItem->pGroup))
        m_lSceneGroups.addTail(pItem->pGroup);
    if (pItem->nClass == HOItem::CLASS_HIDDENOBJECT && pItem->nState == HOItem::STATE_HIDDEN) {
        // The rest is left to setItemInScene; the lines below, which list the item and add its
        // sprite, are not run for it in this call.
        setItemInScene(pItem, true);
        return;
    }
    m_lSceneItems.addTail(pItem);
    m_hSceneItems.setAt(pItem->sId, pItem);
    // An item without a sprite (a global item) joins the lists only.
    if (pItem->pSprite && !pItem->pSprite->getMode()) {
        addSprite(pItem->pSprite);
        if (pItem->pAnimSprite) {
            // An item can be inserted again with the same sprite, so the controller is added only
            // when there is none yet.
            if (!pItem->pAnimSprite->findController<SCPlayAnimation>(0))
                pItem->pAnimSprite->addController(new SCPlayAnimation(false, false));
            KEL::String sSequence = pItem->sAnimSequence.getLength() ? pItem->sAnimSequence : KEL::String("default");
            pItem->pAnimSprite->setSequence(sSequence, 0.0f, -1);
            // The item's stored sequence and frame are applied, in that order, as the frame is one
            // of the sequence just set.
            pItem->pAnimSprite->setFrame(pItem->nAnimFrame, 0.0f);
        }
    }
    if (pItem->pSprite)
        pItem->pSprite->setZOrder(pItem->nLayer + 11);
}

// ---------------------------------------------------------------------------
// Action table

HOAction* HiddenObjectCore::addAction(char const* psKey)
{
    KEL_FUNC();
    KEL::String sKey = KEL::String(psKey).toLower();
    HOAction* pAction = new HOAction;
    m_lActions.addTail(pAction);
    // The index operator supplies an empty list for a key seen for the first time.
    m_hActions[sKey].addTail(pAction);
    return pAction;
}

// Tells only that the key is known. getAction can still return null for it when no alternative's
// conditions hold.
bool HiddenObjectCore::hasAction(char const* psKey)
{
    KEL_FUNC();
    return m_hActions.hasKey(KEL::String(psKey).toLower());
}

// Returns the first alternative whose conditions all hold at the time of the call. With A needing
// "open" and B without conditions after it, A is returned while "open" is set and B otherwise; in
// the reverse order A would never be reached.
HOAction* HiddenObjectCore::getAction(char const* psKey)
{
    KEL_FUNC();
    KEL::String sKey = KEL::String(psKey).toLower();
    if (!m_hActions.hasKey(sKey))
        return nullptr;
    KEL::List<HOAction*>& lAlternatives = m_hActions.getAt(sKey);
    for (int i = 0; i < lAlternatives.getLength(); ++i) {
        HOAction* pAction = lAlternatives.getAt(i);
        bool bHolds = true;
        for (int j = 0; j < pAction->lConditions.getLength() && bHolds; ++j)
            bHolds = evaluateCondition(pAction->lConditions.getAt(j));
        if (bHolds)
            return pAction;
    }
    return nullptr;
}

// Files an existing action under one more key and makes it the only alternative there. It is not
// added to m_lActions again, so that list holds each action once however many keys lead to it.
void HiddenObjectCore::setAction(char const* psKey, HOAction* pAction)
{
    KEL_FUNC();
    KEL::String sName = KEL::String(psKey).toLower();
    KEL_ASSERT(!hasAction(sName) || getAction(sName) == pAction);
    KEL::List<HOAction*> lOnly;
    lOnly.addTail(pAction);
    m_hActions.setAt(sName, lOnly);
}

// Walks the expression tree. A node without children is a condition name, a node with only a right
// child is "not", and a node with both is "and" or "or".
bool HiddenObjectCore::evaluateCondition(KEL::Expression* pNode)
{
    KEL_FUNC();
    if (!pNode->m_pLeft && !pNode->m_pRight) {
        KEL::String sName = pNode->m_sToken.toLower();
        // A name counts as true when either list holds it, so an unknown name is simply false. It
        // is looked up in lower case, and the lists must hold it that way to match.
        return m_lGlobalConditions.containsValue(sName) || m_lConditions.containsValue(sName);
    }
    KEL::String sOperator = pNode->m_sToken.toLower();
    if (!pNode->m_pLeft) {
        bool bValue = evaluateCondition(pNode->m_pRight);
        if (sOperator != "not")
            KEL_THROW(FatalErrorException, KEL::String::format("Invalid unary operator '%s'", (char const*)sOperator));
        return !bValue;
    }
    if (!pNode->m_pRight)
        KEL_THROW(FatalErrorException, "Broken expression tree");
    // For "door" and not "key", with only "door" set, the left side is true, the right side turns
    // false into true, and the result is true. The right side is not visited when the left one
    // already decides.
    if (sOperator == "and")
        return evaluateCondition(pNode->m_pLeft) && evaluateCondition(pNode->m_pRight);
    if (sOperator == "or")
        return evaluateCondition(pNode->m_pLeft) || evaluateCondition(pNode->m_pRight);
    KEL_THROW(FatalErrorException, KEL::String::format("Invalid binary operator '%s'", (char const*)sOperator));
}

// Makes sure the item has commands to run, taking pending keys from the front until one yields
// some. Returns false only when both lists are empty.
bool HiddenObjectCore::fetchNextAction(HOItemPtr pItem)
{
    KEL_FUNC();
    KEL_ASSERT(notNULL(pItem));
    while (pItem->lActionCommands.isEmpty()) {
        if (pItem->lPendingActions.isEmpty())
            return false;
        KEL::String sKey = pItem->lPendingActions.remove(0);
        // The key is resolved when its turn comes and not when it was queued, so conditions that
        // have changed in between are respected.
        HOAction* pAction = getAction(sKey);
        m_sLastAction = sKey;
        // Keys without a fitting action, or whose action has no commands, are dropped and the loop
        // takes the next one. m_sLastAction records them all the same.
        if (pAction)
            pItem->lActionCommands = pAction->lCommands;
    }
    return true;
}

// Searches the item's own actions and those of its group for a command starting with the word.
// Triggers and conditions are ignored, so one "find" in a group action is enough for all its
// items.
bool HiddenObjectCore::itemHasCommand(HOItemPtr pItem, char const* psWord)
{
    KEL_FUNC();
    KEL::String sWord = KEL::String(psWord).toLower();
    // Holds pointers to the lists themselves, which stay valid because nothing in this method
    // changes the item or the group.
    KEL::List<KEL::List<HOAction*> const*> lSources;
    lSources.addTail(&pItem->lActions);
    if (pItem->pGroup)
        lSources.addTail(&pItem->pGroup->lActions);
    for (int s = 0; s < lSources.getLength(); ++s) {
        KEL::List<HOAction*> const& lActions = *lSources.getAt(s);
        for (int i = 0; i < lActions.getLength(); ++i) {
            KEL::List<KEL::List<KEL::String> > const& lCommands = lActions.getAt(i)->lCommands;
            for (int j = 0; j < lCommands.getLength(); ++j)
                if (!lCommands.getAtRef(j).isEmpty() && lCommands.getAtRef(j).getAt(0).toLower() == sWord)
                    return true;
        }
    }
    return false;
}
