// PlayMode: the task line. Labels are made from the task-line groups and
// the script's "Taskline" lines, shown with their vowels hidden and the
// count of items left, laid out from the top of the panel down to its
// bottom limit, crossed off when their group is complete and removed.
#include "game/play/playmode.h"

#include "engine/anim/sccolor.h"
#include "engine/anim/scmotion.h"
#include "engine/anim/scscale.h"
#include "engine/anim/sctiming.h"
#include "engine/app/gameapp.h"
#include "engine/gfx/image.h"
#include "engine/sound/audiodriver.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/random.h"

namespace {

int const CENTRED = ALIGN_HCENTER | ALIGN_VCENTER;

bool firstItemHasTag(HOGroupPtr pGroup, char const* psTag)
{
    // An empty group has no first item and so no tag.
    return !pGroup->lItems.isEmpty() && pGroup->lItems.getAt(0)->hTags.hasKey(psTag);
}

bool isQuoted(HOGroupPtr pGroup)
{
    return pGroup->sText.getLength() > 0 && pGroup->sText[0] == '"';
}

void centreInsPoint(SpritePtr pSprite)
{
    // The insertion point belongs to the image and not to the sprite, so it is set again after a
    // label's text has changed.
    if (pSprite && pSprite->getImage())
        pSprite->getImage()->setInsPoint(CENTRED);
}

// Removes every controller of type T from the sprite.
template <class T>
void removeControllers(SpritePtr pSprite)
{
    if (!pSprite)
        return;
    // Asks for index 0 each time, because every removal changes what the next search finds; ends
    // when none of the type is left.
    while (T* pController = pSprite->findController<T>(0))
        pSprite->removeController(pController);
}

} // namespace

// ---------------------------------------------------------------------------
// Text

KEL::String PlayMode::labelDisplayText(TAVUILabelPtr pLabel, bool bHideVowels)
{
    KEL_FUNC();
    HOGroupPtr pGroup = findTaskGroup(pLabel->m_sName);
    // A label without an open group, such as one from a "Taskline" line, counts as one item and so
    // gets no number.
    int nCount = pGroup ? countRemainingItems(pGroup) : 1;
    KEL::String sSuffix = nCount > 1 ? KEL::String::format(" x%d", nCount) : KEL::String();
    // A finished group shows its whole name, without blanks or number.
    if (nCount == 0 || !bHideVowels)
        return pLabel->m_sText + sSuffix;
    KEL::String sAll = MethodShortcuts::getString("AllVowels");
    // The upper-case copy is only for comparing; the characters shown come from the label's own
    // text at the same index. Both are walked by character and not by byte, so an accented letter
    // counts as one.
    KEL::String sUpper = pLabel->m_sText.toUpper();
    KEL::String sResult;
    int nLength = sUpper.utf8Length();
    // With A and E among the vowels, "APPLE" with E already shown and three items left becomes
    // "_PPLE x3".
    for (int i = 0; i < nLength; ++i) {
        KEL::String sChar = sUpper.utf8Substring(i, i);
        if (sAll.find(sChar) < 0)
            sResult += pLabel->m_sText.utf8Substring(i, i);
        else if (pLabel->m_sShownLetters.find(sChar) >= 0)
            sResult += pLabel->m_sText.utf8Substring(i, i);
        else
            sResult += "_";
    }
    return sResult + sSuffix;
}

void PlayMode::refreshLabelText(TAVUILabelPtr pLabel)
{
    KEL_FUNC();
    // Labels have no control until buildTaskLine has run.
    if (!pLabel->m_pLabel)
        return;
    KEL::String sText = labelDisplayText(pLabel, true);
    // An unchanged text leaves the label as it is, which spares the font fitting and a new
    // measurement in the layout.
    if (sText == pLabel->m_pLabel->getText())
        return;
    // One line of the row, at the style's size or as much smaller as a
    // long name needs.
    pLabel->m_pLabel->setFont(getFittedFont("TAV::ItemNames", TASK_WIDTH, 1, sText, nullptr, true));
    pLabel->m_pLabel->setText(sText);
    centreInsPoint(pLabel->m_pLabel);
    // Tells layoutTaskLine to count the lines and centre the picture again before it uses the
    // height.
    pLabel->m_bLaidOut = false;
}

void PlayMode::refreshTaskLine()
{
    KEL_FUNC();
    for (int i = 0; i < m_lTaskLabels.getLength(); ++i)
        refreshLabelText(m_lTaskLabels.getAt(i));
    // Comes after all the texts, since a new text can change a label's height and with it the rows
    // below.
    layoutTaskLine(false);
}

// ---------------------------------------------------------------------------
// Building and layout

void PlayMode::buildTaskLine()
{
    KEL_FUNC();
    // Expects labels that have no sprites yet: the pointers are set without a look at what they
    // held, and sprites already in the mode would stay there with nothing pointing to them.
    for (int i = 0; i < m_lTaskLabels.getLength(); ++i) {
        TAVUILabelPtr pLabel = m_lTaskLabels.getAt(i);
        pLabel->m_pLabel = new Label("", 0, 0, 1112, TASK_WIDTH, true);
        addSprite(pLabel->m_pLabel);
        pLabel->m_pLabel->setFont("TAV::ItemNames");
        pLabel->m_pStrike1 = new Sprite("item_strikethrough", 0, 0, 1113);
        addSprite(pLabel->m_pStrike1);
        // The strike lines exist from the start but stay invisible until crossOffLabel raises
        // their alpha.
        pLabel->m_pStrike1->setAlpha(0.0f);
        pLabel->m_pStrike2 = new Sprite("item_strikethrough", 0, 0, 1113);
        addSprite(pLabel->m_pStrike2);
        pLabel->m_pStrike2->setAlpha(0.0f);
        // May cross the label off at once. crossOffLabel leaves its colour and growth in the
        // label, so the two calls further down repeat those values and do not bring back the old
        // ones.
        updateLabel(pLabel);
        pLabel->m_pBullet = new Sprite("ui_bullet", 0, 0, 1112);
        centreInsPoint(pLabel->m_pBullet);
        addSprite(pLabel->m_pBullet);
        setLabelColor(pLabel, pLabel->m_cColor, true);
        setLabelGrow(pLabel, pLabel->m_nGrow);
        pLabel->m_pLabel->setTextAlign(ALIGN_LEFT);
    }
    layoutTaskLine(true);
}

void PlayMode::stopLabelMoves(TAVUILabelPtr pLabel)
{
    // Takes off movements only; fades, tints and the pulse go on.
    removeControllers<SCLinearPath>(pLabel->m_pLabel);
    removeControllers<SCLinearPath>(pLabel->m_pBullet);
    removeControllers<SCLinearPath>(pLabel->m_pStrike1);
    removeControllers<SCLinearPath>(pLabel->m_pStrike2);
}

void PlayMode::moveSprite(SpritePtr pSprite, Point const& to, bool bImmediate)
{
    if (!pSprite)
        return;
    if (bImmediate)
        pSprite->setPosition(to);
    else
        pSprite->addController(new SCLinearPath(pSprite->getPosition(), to, 0.5f, SCLinearPath::BY_DURATION));
}

Point PlayMode::strikeOffset(LabelPtr pControl, int nLine)
{
    // The line (2 pixels thick) through the middle of the rows the
    // letters of the line take in the label's picture.
    int nLines = std::max(1, pControl->getLineCount());
    int nLineHeight = pControl->getHeight() / nLines;
    int nTop = nLineHeight * nLine, nBottom = nTop + nLineHeight;
    // The range starts turned inside out, so that the first letter pixel sets both ends and a row
    // without any can be told by its bottom not lying below its top.
    int nInkTop = nBottom, nInkBottom = nTop;
    if (ImagePtr pImage = pControl->getImage()) {
        pImage->prepareForPixelAccess();
        for (int y = nTop; y < nBottom && y < pImage->getHeight(); ++y)
            for (int x = 0; x < pImage->getWidth(); ++x)
                if (pImage->getPixel(x, y).a > 128) {
                    // One pixel that is more than half opaque marks the whole row as used, so the
                    // rest of the row is skipped.
                    nInkTop = std::min(nInkTop, y);
                    nInkBottom = std::max(nInkBottom, y + 1);
                    break;
                }
    }
    // No letters found, or no picture: the middle of the line's height is used.
    if (nInkBottom <= nInkTop)
        return Point(0.0f, (float)(nTop + nLineHeight / 2 - 1));
    return Point(0.0f, (float)((nInkTop + nInkBottom) / 2 - 1));
}

void PlayMode::layoutTaskLine(bool bImmediate)
{
    KEL_FUNC();
    // Every label takes its row from the ones before it, so the whole list is walked even when
    // only one label has changed.
    int nY = TASK_TOP;
    for (int i = 0; i < m_lTaskLabels.getLength(); ++i) {
        TAVUILabelPtr pLabel = m_lTaskLabels.getAt(i);
        LabelPtr pControl = pLabel->m_pLabel;
        if (!pControl)
            continue;
        int nX = TASK_X;
        // A label 20 pixels high gets its centre exactly on nY.
        int nTop = nY - 10;
        nY += TASK_STEP;
        if (!pLabel->m_bLaidOut) {
            pControl->updateLineCount();
            centreInsPoint(pControl);
            pLabel->m_bLaidOut = true;
        }
        int nHeight = pControl->getHeight();
        // A taller label pushes the following rows down by half its height. At a height of 40 its
        // top is at nY - 7, its centre at nY + 13, and the next row starts 20 pixels lower than
        // usual.
        if (pControl->getLineCount() > 1) {
            nY += nHeight / 2;
            nTop += 3;
        }
        Point target((float)nX, (float)(nTop + nHeight / 2));
        // All labels share one x, so y alone tells a move. The stored point is the target and not
        // the present place, so a label still on its way to the same row is not started again.
        if (target.y != pLabel->m_ptPos.y) {
            stopLabelMoves(pLabel);
            pLabel->m_ptPos = target;
            int nWidth = pControl->getWidth();
            // The control is placed by its centre, while strikeOffset counts from the top left
            // corner of its picture.
            Point corner(target.x - (float)(nWidth / 2), target.y - (float)(nHeight / 2));
            moveSprite(pControl, target, bImmediate);
            moveSprite(pLabel->m_pBullet, Point((float)BULLET_X, target.y + 1.0f), bImmediate);
            // The strike lines run through the middle of each line of
            // letters.
            moveSprite(pLabel->m_pStrike1, corner + strikeOffset(pControl, 0), bImmediate);
            moveSprite(pLabel->m_pStrike2, corner + strikeOffset(pControl, 1), bImmediate);
        }
        // The bottom edge has to fit, not just the centre. Labels that do not fit stay in the
        // list, invisible, and come up as the ones above them are removed.
        if ((int)target.y + nHeight / 2 <= TASK_BOTTOM) {
            // The first time a label fits, its group's items are activated, which opens them to
            // hints. Labels without a group only enter the list.
            if (!m_lShownLabels.containsValue(pLabel)) {
                m_lShownLabels.addTail(pLabel);
                HOGroupPtr pGroup = findTaskGroup(pLabel->m_sName);
                if (pGroup)
                    for (int j = 0; j < pGroup->lItems.getLength(); ++j)
                        activateItem(pGroup->lItems.getAt(j));
                if (!bImmediate) {
                    pControl->addController(new SCLinearFade(0.0f, 1.0f, 0.5f, true));
                    if (pLabel->m_pBullet)
                        pLabel->m_pBullet->addController(new SCLinearFade(0.0f, 1.0f, 0.5f, true));
                    // Skips the alpha step below, which would set a label at zero to full at once
                    // and spoil the fade.
                    continue;
                }
            }
            // Acts on a label that is fully invisible only, so one in mid-fade or dimmed by
            // crossing off keeps its alpha. While the line is hidden, nothing is raised here.
            if (m_bTaskLineVisible && pControl->getAlpha() == 0.0f) {
                pControl->setAlpha(1.0f);
                if (pLabel->m_pBullet)
                    pLabel->m_pBullet->setAlpha(1.0f);
            }
        } else {
            pControl->setAlpha(0.0f);
            if (pLabel->m_pBullet)
                pLabel->m_pBullet->setAlpha(0.0f);
        }
    }
}

void PlayMode::shuffleTaskLine()
{
    KEL_FUNC();
    // Shuffles from the first inventory label on; the labels before it keep their places. Without
    // an inventory label the order stays as it was built.
    int nFirst = -1;
    for (int i = 0; i < m_lShownLabels.getLength(); ++i)
        if (m_lShownLabels.getAt(i)->m_nKind == TAVUILabel::KIND_INVENTORY) {
            nFirst = i;
            break;
        }
    if (nFirst < 0)
        return;
    KEL::Random random;
    int nLast = m_lShownLabels.getLength() - 1;
    for (int i = nFirst; i <= nLast; ++i) {
        int j = random.getInt(i, nLast);
        if (j == i)
            continue;
        // An inventory label at i swaps only with index 8 or later: from index 3, a draw of 5
        // leaves it there and a draw of 9 moves it. With eight labels or fewer shown this swap
        // never happens.
        if (m_lShownLabels.getAt(i)->m_nKind == TAVUILabel::KIND_INVENTORY && j < 8)
            continue;
        // The same indices are swapped in both lists, so the shown labels have to stand at the
        // same places in the full list. The sprites move only with the next layout.
        m_lShownLabels.swap(i, j);
        m_lTaskLabels.swap(i, j);
    }
}

// ---------------------------------------------------------------------------
// Finds, crossing off, removal

void PlayMode::updateLabel(TAVUILabelPtr pLabel)
{
    KEL_FUNC();
    // The text comes first: a finished group's full name has to be in the control before
    // crossOffLabel measures its width for the strike.
    refreshLabelText(pLabel);
    HOGroupPtr pGroup = findTaskGroup(pLabel->m_sName);
    if (pGroup && countRemainingItems(pGroup) == 0)
        crossOffLabel(pLabel);
}

void PlayMode::crossOffLabel(TAVUILabelPtr pLabel)
{
    KEL_FUNC();
    // A label already on its way out (its text refreshed by a letter found
    // later) keeps its one removal: two removal callbacks on one label
    // would each wait for the other to finish, and the scene never ends.
    if (pLabel->m_bCrossedOff && pLabel->m_pLabel && pLabel->m_pLabel->findController<SCCallbackWhenDone>(0))
        return;
    pLabel->m_bCrossedOff = true;
    KEL::SmartPtr<Sample> pSample = GameApp::getInstance()->getSample("cross_off");
    if (notNULL(pSample))
        GameApp::getInstance()->playSample(pSample, false, -1);
    LabelPtr pControl = pLabel->m_pLabel;
    // Without a control there is nothing to strike or fade and no removal callback is set; the
    // label keeps just its mark.
    if (!pControl)
        return;
    if (pControl->getImage())
        pControl->getImage()->setInsPoint(0, 0);
    pControl->updateLineCount();
    centreInsPoint(pControl);
    KEL::List<SpritePtr> lStrikes;
    lStrikes.addTail(pLabel->m_pStrike1);
    // The second strike is used only for a name that runs over more than one line.
    if (pControl->getLineCount() > 1)
        lStrikes.addTail(pLabel->m_pStrike2);
    for (int i = 0; i < lStrikes.getLength(); ++i) {
        SpritePtr pStrike = lStrikes.getAt(i);
        if (!pStrike || !pStrike->getImage())
            continue;
        int nImageWidth = pStrike->getImage()->getWidth();
        // Stretches the strike to the label's width: a label of 150 and a picture of 100 give 1.5.
        // A picture without width keeps 1.
        float fScaleX = nImageWidth > 0 ? (float)pControl->getWidth() / (float)nImageWidth : 1.0f;
        pStrike->setAlpha(0.75f);
        pStrike->setScale(0.0f);
        pStrike->addController(new SCDelayController(0.1f, new SCScale(0.0f, fScaleX, 1.0f, 1.0f, 0.5f)));
    }
    pControl->addController(new SCDelayController(0.5f, new SCLinearFade(1.0f, 0.25f, 0.5f, true)));
    // Hands the label over as a plain pointer, so it has to stay in the task list until the
    // callback has come back for it.
    pControl->addController(new SCCallbackWhenDone(this, CB_LABEL_REMOVED, pLabel.getObject()));
    setLabelColor(pLabel, s_colorHighlight, false);
    // The pulse has to end here, because the removal callback waits for the label's other
    // controllers.
    setLabelGrow(pLabel, 0);
}

void PlayMode::removeLabel(TAVUILabelPtr pLabel)
{
    KEL_FUNC();
    // A label crossed off while still waiting below the line goes too, or
    // the scene could never complete.
    int nIndex = m_lTaskLabels.indexOf(pLabel);
    // Also covers a label that has been removed already: nothing happens.
    if (nIndex < 0)
        return;
    // The label may hold the last reference to itself through the lists.
    TAVUILabelPtr pKeep = pLabel;
    removeSprite(pLabel->m_pLabel);
    removeSprite(pLabel->m_pBullet);
    removeSprite(pLabel->m_pStrike1);
    removeSprite(pLabel->m_pStrike2);
    m_lTaskLabels.remove(nIndex);
    // The index from the full list is used for the shown list too, which works because both keep
    // the same order. A label still waiting below has an index past the shown list's end.
    if (nIndex < m_lShownLabels.getLength())
        m_lShownLabels.remove(nIndex);
    HOGroupPtr pGroup = findTaskGroup(pLabel->m_sName);
    // The finished group leaves the open groups, so findTaskGroup no longer returns it.
    if (pGroup)
        m_lTaskGroups.removeValue(pGroup);
    // Moves the rows below up with a slide and lets the next waiting label fade in, which
    // activates its items.
    layoutTaskLine(false);
    updateItemCountLabel();
}

void PlayMode::setLabelColor(TAVUILabelPtr pLabel, Color const& color, bool bImmediate)
{
    KEL_FUNC();
    // The bullet is left out: colour and pulse apply to the name and its strike lines.
    SpritePtr aSprites[3] = {pLabel->m_pLabel, pLabel->m_pStrike1, pLabel->m_pStrike2};
    for (SpritePtr const& pSprite : aSprites) {
        if (!pSprite)
            continue;
        // An earlier tint still running would fight with the new one over the colour.
        removeControllers<SCLinearTint>(pSprite);
        if (bImmediate)
            pSprite->setTint(color);
        else
            pSprite->addController(new SCLinearTint(pSprite->getTint(), color, 0.5f));
    }
    // The label records the final colour at once, even while the tint is still on its way there.
    pLabel->m_cColor = color;
}

void PlayMode::setLabelGrow(TAVUILabelPtr pLabel, int nGrow)
{
    KEL_FUNC();
    SpritePtr aSprites[3] = {pLabel->m_pLabel, pLabel->m_pStrike1, pLabel->m_pStrike2};
    for (SpritePtr const& pSprite : aSprites) {
        if (!pSprite)
            continue;
        // Checked for each sprite so that a repeated call with 1 does not add a second pulse.
        bool bPulses = pSprite->findController<SCSinusoidScale>(0) != nullptr;
        if (nGrow == 0) {
            removeControllers<SCSinusoidScale>(pSprite);
            // The pulse may be stopped at any size between 0.9 and 1.1, so the normal size is set
            // again.
            pSprite->setScale(1.0f);
        } else if (nGrow == 1 && !bPulses) {
            pSprite->addController(new SCSinusoidScale(0.9f, 1.1f, 1.0f, 0.0f));
        }
    }
    // Values other than 0 and 1 change no sprite and are only stored.
    pLabel->m_nGrow = nGrow;
}

void PlayMode::setTaskLineVisible(bool bVisible)
{
    KEL_FUNC();
    // Set before anything else; layoutTaskLine reads it and leaves invisible labels alone while
    // the line is hidden.
    m_bTaskLineVisible = bVisible;
    for (int i = 0; i < m_lShownLabels.getLength(); ++i) {
        TAVUILabelPtr pLabel = m_lShownLabels.getAt(i);
        if (bVisible) {
            // Showing fades in from a quarter, while hiding below takes effect at once.
            if (pLabel->m_pBullet)
                pLabel->m_pBullet->addController(new SCLinearFade(0.25f, 1.0f, 0.5f, true));
            if (pLabel->m_pLabel)
                pLabel->m_pLabel->addController(new SCLinearFade(0.25f, 1.0f, 0.5f, true));
        } else {
            if (pLabel->m_pBullet)
                pLabel->m_pBullet->setAlpha(0.0f);
            if (pLabel->m_pLabel)
                pLabel->m_pLabel->setAlpha(0.0f);
            GameApp::log("SL:: Label %s, set alpha 0\n", (char const*)pLabel->m_sText);
        }
    }
    if (m_pItemCountLabel)
        m_pItemCountLabel->setAlpha(bVisible ? 1.0f : 0.0f);
}

// ---------------------------------------------------------------------------
// Look-ups and group tests

TAVUILabelPtr PlayMode::findLabelByName(char const* psName)
{
    // Upper and lower case do not matter here, unlike in findTaskGroup. The first match wins; no
    // match gives an empty pointer.
    KEL::String sName = KEL::String(psName).toLower();
    for (int i = 0; i < m_lTaskLabels.getLength(); ++i)
        if (m_lTaskLabels.getAt(i)->m_sName.toLower() == sName)
            return m_lTaskLabels.getAt(i);
    return TAVUILabelPtr();
}

HOGroupPtr PlayMode::findTaskGroup(char const* psId)
{
    KEL::String sId(psId);
    // Compares exactly, which fits because buildTaskLabels copies the group's name into the label
    // unchanged.
    for (int i = 0; i < m_lTaskGroups.getLength(); ++i)
        if (m_lTaskGroups.getAt(i)->sName == sId)
            return m_lTaskGroups.getAt(i);
    return HOGroupPtr();
}

int PlayMode::lastTopLabelIndex()
{
    // Counts only the unbroken run of top labels at the head of the list. With none the result is
    // -1, so that the caller's + 1 inserts at the front.
    int nLast = -1;
    for (int i = 0; i < m_lTaskLabels.getLength(); ++i) {
        if (m_lTaskLabels.getAt(i)->m_nKind != TAVUILabel::KIND_TOP)
            break;
        nLast = i;
    }
    return nLast;
}

bool PlayMode::groupHasItemsLeft(HOGroupPtr pGroup)
{
    for (int i = 0; i < pGroup->lItems.getLength(); ++i) {
        HOItemPtr pItem = pGroup->lItems.getAt(i);
        // The order of the items counts: an item of another class answers no for the whole group,
        // unless a hidden object still to be found stands before it.
        if (pItem->nClass != HOItem::CLASS_HIDDENOBJECT)
            return false;
        if (pItem->nState == HOItem::STATE_INSCENE || pItem->nState == HOItem::STATE_HIDDEN)
            return true;
    }
    return false;
}

bool PlayMode::groupHasPuzzleMarkedItem(HOGroupPtr pGroup)
{
    for (int i = 0; i < pGroup->lItems.getLength(); ++i)
        if (m_lPuzzleItems.containsValue(pGroup->lItems.getAt(i)->sId.toLower()))
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// Groups and their labels

void PlayMode::rebuildOpenGroups()
{
    KEL_FUNC();
    m_lTaskGroups.removeAll();
    // Each call sorts anew with random draws, so the order of plain groups can differ from the
    // last one.
    m_lTaskGroups = collectOpenGroups();
}

bool PlayMode::compareTaskGroups(HOGroupPtr a, HOGroupPtr b, void* pUser)
{
    // Quoted groups and groups tagged "fixed" end up at opposite ends: a quoted a gives true, and
    // so does a fixed b. Quotes are tested first and win over the tag.
    if (isQuoted(a))
        return true;
    if (isQuoted(b))
        return false;
    if (firstItemHasTag(b, "fixed"))
        return true;
    if (firstItemHasTag(a, "fixed"))
        return false;
    // Between two plain groups chance decides, which mixes the task line anew for each build.
    return static_cast<PlayMode*>(pUser)->m_Random.getBool();
}

void PlayMode::buildTaskLabels()
{
    KEL_FUNC();
    // The first place behind the scripted top labels; it moves on only when another top label is
    // added.
    int nInsert = lastTopLabelIndex() + 1;
    for (int i = 0; i < m_lTaskGroups.getLength(); ++i) {
        HOGroupPtr pGroup = m_lTaskGroups.getAt(i);
        TAVUILabelPtr pLabel = new TAVUILabel;
        pLabel->m_sName = pGroup->sName;
        pLabel->m_sText = pGroup->sText.toUpper();
        pLabel->m_cColor = s_colorNormal;
        pLabel->m_nGrow = 0;
        // Tested first, so a quoted group whose first item is an inventory item still counts as
        // inventory.
        if (firstItemHasTag(pGroup, "inventory")) {
            pLabel->m_nKind = TAVUILabel::KIND_INVENTORY;
            // The index stays, so later labels go in before this one. After one scripted label T,
            // the groups inventory A, quoted Q, inventory B give T, Q, B, A, with the normal
            // labels behind them.
            m_lTaskLabels.addAt(nInsert, pLabel);
        } else if (isQuoted(pGroup) || firstItemHasTag(pGroup, "aboveblocker") || groupHasPuzzleMarkedItem(pGroup)) {
            pLabel->m_nKind = TAVUILabel::KIND_TOP;
            m_lTaskLabels.addAt(nInsert, pLabel);
            ++nInsert;
        } else {
            pLabel->m_nKind = TAVUILabel::KIND_NORMAL;
            m_lTaskLabels.addTail(pLabel);
        }
    }
}

void PlayMode::updateItemCountLabel()
{
    KEL_FUNC();
    if (!m_pItemCountLabel)
        return;
    // Counts labels and not items: a group with three items left adds one, and labels waiting
    // below the panel's limit are included.
    m_pItemCountLabel->setText(GameApp::fillNumber(MethodShortcuts::getString("HOItemCount"), m_lTaskLabels.getLength()));
    centreInsPoint(m_pItemCountLabel);
}

bool PlayMode::labelHasVowel(TAVUILabelPtr pLabel, KEL::String sLetter)
{
    KEL_FUNC();
    KEL::String sText = pLabel->m_sText.toUpper();
    // Each vowel has its own string of the characters that count as it: the letter "A" reads
    // "Vowel_A". The text is put in upper case but these characters are not, so the string has to
    // hold them in upper case.
    KEL::String sChars = MethodShortcuts::getString(KEL::String("Vowel_") + sLetter);
    int nLength = sChars.utf8Length();
    for (int i = 0; i < nLength; ++i)
        if (sText.find(sChars.utf8Substring(i, i)) != -1)
            return true;
    return false;
}

void PlayMode::processNextItem()
{
    KEL_FUNC();
    // The groups come first, since buildTaskLine looks them up for the counts in the texts and for
    // the items to activate. The engine's own step runs last, on the finished line.
    rebuildOpenGroups();
    buildTaskLine();
    HiddenObjectCore::processNextItem();
}
