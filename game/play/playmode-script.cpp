// PlayMode: the game's side of the scene script. Eight commands are handled
// before the scene engine sees a line; the item tags give the items their
// kinds in the game (letters, ribbons, unlisted, blockers, reflections).
#include "game/play/playmode.h"

#include "engine/app/gameapp.h"
#include "engine/sound/audiodriver.h"
#include "kel/callstack.h"
#include "kel/error.h"

namespace {

// The tokens from nFirst on, joined by single blanks.
KEL::String joinFrom(KEL::List<KEL::String> const& lTokens, int nFirst)
{
    // Stays empty when nFirst lies past the last token.
    KEL::String sResult;
    for (int i = nFirst; i < lTokens.getLength(); ++i) {
        if (i > nFirst)
            sResult += " ";
        sResult += lTokens.getAt(i);
    }
    return sResult;
}

bool hasTag(HOItemPtr pItem, char const* psTag)
{
    // Only the presence of the tag counts, not its value; activateItem sets one with an empty
    // value.
    return pItem->hTags.hasKey(psTag);
}

} // namespace

TAVHOSDialog::TAVHOSDialog(int nPlacement, int nKind, KEL::List<KEL::String> const& lTokens)
    : m_nType(nKind == 0 ? TYPE_DIALOG : TYPE_POPUP), m_nPlacement(nPlacement)
{
    KEL_FUNC();
    GameApp* pApp = GameApp::getInstance();
    // The name is both the key in the table of found dialogs and the key of the text. Lower case
    // makes two spellings of one name the same dialog.
    m_sName = lTokens.getAt(0).toLower();
    m_sItemId = lTokens.getAt(1).toLower();
    // A name without an entry among the strings takes its text from the script line itself. With
    // an entry, a popup puts the third token and a blank before the string, while a dialog shows
    // the string alone.
    if (!pApp->hasString(m_sName))
        m_sText = joinFrom(lTokens, 2).getLength() ? joinFrom(lTokens, 2) : lTokens.getAt(2);
    else if (m_nType == TYPE_POPUP)
        m_sText = lTokens.getAt(2) + " " + pApp->getString(m_sName);
    else
        m_sText = pApp->getString(m_sName);
}

TAVHOSDialog::~TAVHOSDialog()
{
}

bool PlayMode::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                              KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    // Puts the reading position behind the command word; the getInt calls of
    // "BackgroundMusicDelay" read on from there.
    setTokenCursor(1);
    // While a template is open its lines go straight to the script reader, past both the commands
    // below and those of HiddenObjectCore, so a "Background" in a template sets no background at
    // this point.
    if (pContext && pContext->m_pCurrentTemplate)
        return ScriptReader::processCommand(pContext, lTokens, pReader);
    // The look at the first token below needs one to be there.
    if (lTokens.isEmpty())
        return HiddenObjectCore::processCommand(pContext, lTokens, pReader);
    GameApp* pApp = GameApp::getInstance();
    KEL::String sWord = lTokens.getAt(0).toLower();

    if (sWord == "background") {
        KEL_ASSERT(lTokens.size() >= 2);
        SpritePtr pSprite;
        // Either the image name alone or the name with x, y and z: two tokens or five. Three or
        // four fail the assertion.
        if (lTokens.size() > 2) {
            KEL_ASSERT(lTokens.size() == 5);
            pSprite = new Sprite(pApp->getImage(lTokens.getAt(1)), KEL::String::toInt(lTokens.getAt(2)),
                                 KEL::String::toInt(lTokens.getAt(3)), KEL::String::toInt(lTokens.getAt(4)));
        } else {
            pSprite = new Sprite(pApp->getImage(lTokens.getAt(1)), 140, 0, 1);
        }
        addSprite(pSprite);
        m_pBackground = pSprite;
        addSpriteToScopeEffects(pSprite);
        return true;
    }
    if (sWord == "do") {
        KEL_ASSERT(lTokens.size() >= 2);
        // The engine carries out the action first; the game only adds its own note for one case.
        HiddenObjectCore::processCommand(pContext, lTokens, pReader);
        // "Do MarkGroupLabel Cup puzzle" notes "cup". The id is stored in lower case because
        // groupHasPuzzleMarkedItem compares it that way, and buildTaskLabels then puts the group
        // among the top labels.
        if (lTokens.getAt(1).toLower() == "markgrouplabel" && lTokens.getAt(3).toLower() == "puzzle")
            m_lPuzzleItems.addTail(lTokens.getAt(2).toLower());
        return true;
    }
    if (sWord == "onfound") {
        KEL_ASSERT(lTokens.size() >= 4);
        // A copy without the command word, so that place and kind can be taken off the front while
        // the line's own tokens stay as they are.
        KEL::List<KEL::String> lArgs;
        for (int i = 1; i < lTokens.getLength(); ++i)
            lArgs.addTail(lTokens.getAt(i));
        KEL::String sPlace = lArgs.getAt(0).toLower();
        // The place is optional. A first word that is no place leaves PLACE_ANY and is read as the
        // kind below.
        int nPlacement = TAVHOSDialog::PLACE_ANY;
        if (sPlace == "last")
            nPlacement = TAVHOSDialog::PLACE_LAST;
        else if (sPlace == "first")
            nPlacement = TAVHOSDialog::PLACE_FIRST;
        else if (sPlace == "mid")
            nPlacement = TAVHOSDialog::PLACE_MID;
        else if (sPlace.getLength() > 0 && sPlace[0] >= '0' && sPlace[0] <= '9')
            nPlacement = TAVHOSDialog::PLACE_NTH + KEL::String::toInt(sPlace);
        // Only a recognised place is taken off, so that the kind is the first argument in both
        // forms: "last dialog ..." and "dialog ...".
        if (nPlacement != TAVHOSDialog::PLACE_ANY)
            lArgs.remove(0);
        KEL::String sKind = lArgs.getAt(0).toLower();
        lArgs.remove(0);
        int nKind = 0;
        if (sKind == "dialog")
            nKind = 0;
        else if (sKind == "popup")
            nKind = 1;
        else
            KEL_THROW(FatalErrorException, "OnFound: only 'dialog' or 'popup' supported.");
        TAVHOSDialog* pDialog = new TAVHOSDialog(nPlacement, nKind, lArgs);
        // The table holds plain pointers, so the earlier dialog of the same name is deleted before
        // its entry goes. The later line in the script wins.
        if (m_hFoundDialogs.hasKey(pDialog->m_sName)) {
            delete m_hFoundDialogs.getAt(pDialog->m_sName);
            m_hFoundDialogs.removeKey(pDialog->m_sName);
        }
        m_hFoundDialogs.setAt(pDialog->m_sName, pDialog);
        return true;
    }
    if (sWord == "taskline") {
        KEL_ASSERT(lTokens.size() >= 3);
        // Added in script order as a top label. The labels made from groups are placed behind
        // these, see lastTopLabelIndex.
        TAVUILabelPtr pLabel = new TAVUILabel;
        pLabel->m_sName = lTokens.getAt(1);
        pLabel->m_sText = KEL::String(pApp->getString(joinFrom(lTokens, 2))).toUpper();
        pLabel->m_cColor = s_colorNormal;
        pLabel->m_nKind = TAVUILabel::KIND_TOP;
        pLabel->m_nGrow = 0;
        m_lTaskLabels.addTail(pLabel);
        return true;
    }
    if (sWord == "backgroundmusic") {
        KEL_ASSERT(lTokens.size() >= 2);
        // A second line replaces the earlier tracks and does not add to them.
        m_lMusic.removeAll();
        for (int i = 1; i < lTokens.getLength(); ++i)
            m_lMusic.addTail(lTokens.getAt(i));
        // The index is the upper end of the random pick in updateAmbientSound. With three tracks
        // it starts at 2, so all can be picked; the picked one moves to the tail and the end drops
        // to 1, which leaves the two not yet played.
        m_nMusicNext = m_lMusic.getLength() - 1;
        return true;
    }
    if (sWord == "backgroundmusicdelay") {
        KEL_ASSERT(lTokens.size() >= 3);
        // The order of the two reads matters: the first number is the shorter delay, the second
        // the longer.
        m_nMusicMinDelay = ScriptReader::getInt(lTokens);
        m_nMusicMaxDelay = ScriptReader::getInt(lTokens);
        KEL_ASSERT(m_nMusicMinDelay <= m_nMusicMaxDelay);
        return true;
    }
    if (sWord == "environmentalsound") {
        KEL_ASSERT(lTokens.size() >= 2);
        KEL::SmartPtr<Sample> pSample = pApp->getSample(lTokens.getAt(1));
        int nChannel = notNULL(pSample) ? pApp->playSample(pSample, false, -1) : -1;
        // The name is entered even with channel -1, when the sample is missing or found no
        // channel. updateAmbientSound goes through this table and tries such entries again.
        m_hEnvSounds.setAt(lTokens.getAt(1), nChannel);
        return true;
    }
    if (sWord == "randomsound") {
        KEL_ASSERT(lTokens.size() >= 4);
        RandomSound* pSound = new RandomSound;
        pSound->sName = lTokens.getAt(1);
        pSound->nMinDelay = KEL::String::toInt(lTokens.getAt(2));
        pSound->nMaxDelay = KEL::String::toInt(lTokens.getAt(3));
        // Checked by hand and not with KEL_ASSERT, because the sound is in no list yet and has to
        // be freed before the exception leaves.
        if (!(pSound->nMinDelay <= pSound->nMaxDelay)) {
            delete pSound;
            KEL_THROW(AssertFailException, "Assertion failed : pSound->nMinDelay <= pSound->nMaxDelay");
        }
        pSound->pTimer = new Timer(0.0f, 0);
        float fDelay = (float)m_Random.getDouble(pSound->nMinDelay, pSound->nMaxDelay);
        pSound->pTimer->setDuration(fDelay, true);
        // Starts the wait part of the way through, so that the sounds do not all run a full delay
        // from the scene's start: a delay of 10 and a draw of 0.25 give 2.5 seconds elapsed and
        // 7.5 to go.
        pSound->pTimer->setElapsed(fDelay * (float)m_Random.getDouble());
        m_lRandomSounds.addTail(pSound);
        return true;
    }
    return HiddenObjectCore::processCommand(pContext, lTokens, pReader);
}

HOItemPtr PlayMode::activateItem(HOItemPtr pItem)
{
    KEL_FUNC();
    // An item is activated once; later calls hand it back unchanged.
    if (pItem->bActivated)
        return pItem;
    pItem->bActivated = true;
    // A reflected item "cup" needs a partner "cup_r" in the script, or the scene stops with an
    // error. The partner becomes hintable and clickable only now, together with its item.
    if (hasTag(pItem, "reflected")) {
        KEL::String sId = pItem->sId + "_r";
        if (!m_hAllItems.hasKey(sId))
            KEL_THROW(FatalErrorException, KEL::String::format("Unknown item '%s'", (char const*)sId));
        HOItemPtr pReflection = m_hAllItems.getAt(sId);
        setItemTag(pReflection, "hintable", "");
        removeItemTag(pReflection, "notclickable");
    }
    return pItem;
}

HOItemPtr PlayMode::findBlocker()
{
    KEL_FUNC();
    // The first blocker in the scene's order; an empty pointer when there is none.
    for (int i = 0; i < m_lSceneItems.getLength(); ++i)
        if (hasTag(m_lSceneItems.getAt(i), "blocker"))
            return m_lSceneItems.getAt(i);
    return HOItemPtr();
}

bool PlayMode::isHintable(HOItemPtr pItem)
{
    KEL_FUNC();
    // The tests run from the strictest to the general one. Ribbons and letters are refused before
    // all else, whatever other tags they carry.
    if (hasTag(pItem, "ribbon") || hasTag(pItem, "letter"))
        return false;
    HOItemPtr pBlocker = findBlocker();
    // An item lying below the blocker is refused. The comparison is strict, so the blocker itself
    // and items at its own z pass on to the next tests.
    if (pBlocker && pBlocker->pSprite && pItem->pSprite &&
        pBlocker->pSprite->getZOrder() > pItem->pSprite->getZOrder())
        return false;
    if (pItem->nClass == HOItem::CLASS_SCENEITEM && hasTag(pItem, "hintable"))
        return true;
    // Unlisted items are asked about before the activation test: collectOpenGroups leaves out
    // groups that start with one, so no such group's label would activate them.
    if (pItem->nClass == HOItem::CLASS_HIDDENOBJECT && hasTag(pItem, "unlisted"))
        return HiddenObjectCore::isHintable(pItem);
    // An item whose label has not yet come into the visible part of the line gets no hint.
    if (!pItem->bActivated)
        return false;
    return HiddenObjectCore::isHintable(pItem);
}

HOItemList PlayMode::getUnlistedItems()
{
    KEL_FUNC();
    HOItemList lItems;
    for (int i = 0; i < m_lAllItems.getLength(); ++i)
        if (hasTag(m_lAllItems.getAt(i), "unlisted"))
            lItems.addTail(m_lAllItems.getAt(i));
    return lItems;
}

HOGroupList PlayMode::collectOpenGroups()
{
    KEL_FUNC();
    HOGroupList lGroups;
    for (int i = 0; i < m_lAllGroups.getLength(); ++i) {
        HOGroupPtr pGroup = m_lAllGroups.getAt(i);
        // Empty groups are skipped here because the next step reads the first item.
        if (pGroup == m_pGlobalGroup || pGroup->lItems.isEmpty())
            continue;
        HOItemPtr pFirst = pGroup->lItems.getAt(0);
        // The first item speaks for its whole group; tags on later items are not looked at.
        if (hasTag(pFirst, "ribbon") || hasTag(pFirst, "letter") || hasTag(pFirst, "unlisted"))
            continue;
        if (groupHasItemsLeft(pGroup))
            lGroups.addTail(pGroup);
    }
    // The mode goes along as user data, since the static comparison draws from its random numbers.
    lGroups.customSort(&PlayMode::compareTaskGroups, this);
    return lGroups;
}
