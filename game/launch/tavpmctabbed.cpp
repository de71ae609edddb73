/*
 * Stores the tab, tip and popup lines of the puzzle's definition while it is read, then builds the
 * sprites from them when the puzzle starts. One zero-based index, m_nCurrentTab, ties the parts
 * together: it selects from both sprite lists, and the patterns are expanded with the index plus
 * 1. Finishing the puzzle switches the mouse handler, through m_bPopupShown, from choosing tabs to
 * starting the ending. The lines must be read before onPuzzleInit, which throws when a tab image
 * pattern is absent.
 */
#include "game/launch/tavpmctabbed.h"

#include "engine/anim/scscale.h"
#include "engine/app/gameapp.h"
#include "engine/app/gamemode.h"
#include "engine/app/methodshortcuts.h"
#include "ho/modes/puzzlemode.h"
#include "ho/puzzles/namepattern.h"
#include "kel/callstack.h"
#include "kel/datanumber.h"
#include "kel/error.h"

namespace {

// A pattern of one number (the tab's), checked when its line is read.
KEL::String onePattern(KEL::String const& sPattern, char const* psKeyword, KEL::String const& sWhere)
{
    // The check hands back the reason for a refusal, and an empty text means the pattern is
    // accepted. Refusing it here lets the error name the line, which is no longer known when the
    // pattern is expanded.
    KEL::String sWhy = namepattern::check(sPattern, 1);
    if (sWhy.getLength() != 0)
        KEL_THROW(FatalErrorException, KEL::String("TAVPMCTabbed : bad ") + psKeyword + " pattern: " + sWhy + sWhere);
    return sPattern;
}

// Two numbers of a line from the index on, each within the data range; an
// error names the keyword and the line.
Point dataPoint(KEL::List<KEL::String> const& lTokens, int nAt, char const* psKeyword, KEL::String const& sWhere)
{
    KEL::String sWhat(psKeyword);
    int nX = KEL::dataCoord(lTokens.getAt(nAt), (char const*)(sWhat + " x"), sWhere);
    int nY = KEL::dataCoord(lTokens.getAt(nAt + 1), (char const*)(sWhat + " y"), sWhere);
    return Point((float)nX, (float)nY);
}

// The largest tip box a definition may ask for.
int const MAX_TIP_BOX = 4000;

} // namespace

TAVPMCTabbed::TAVPMCTabbed(ICallbackTarget* pHost, PuzzleMode* pPuzzle)
    : TAVPuzzleModeCustomizer(pHost, pPuzzle), m_ptTipPosition(0.0f, 0.0f), m_nTipLabelWidth(440),
      m_nTipLabelHeight(50), m_nCurrentTab(0), m_bPopupShown(false)
{
}

TAVPMCTabbed::~TAVPMCTabbed()
{
}

bool TAVPMCTabbed::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                  KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    setTokenCursor(1);
    // Lines inside an open template go to the base class unread, so a word such as "popup" there
    // is not taken for this frame's keyword. The empty test also protects the getAt(0) below.
    if ((pContext && notNULL(pContext->m_pCurrentTemplate)) || lTokens.isEmpty())
        return TAVPuzzleModeCustomizer::processCommand(pContext, lTokens, pReader);
    KEL::String sKeyword = lTokens.getAt(0).toLower();
    if (sKeyword == "popup") {
        PuzzleMode::requireTokens(lTokens, 4);
        KEL::String sImage = lTokens.getAt(1).toLower();
        Point at = dataPoint(lTokens, 2, "PopUp", describeLocation(pReader));
        // The popup is only stored here. onPuzzleFinished adds it to the mode and applies the
        // Offset, and a later PopUp line replaces this one.
        m_pPopup = new Sprite((char const*)sImage, (int)at.x, (int)at.y, (int)POPUP_Z);
    } else if (sKeyword == "tipfont") {
        PuzzleMode::requireTokens(lTokens, 2);
        m_sTipFont = lTokens.getAt(1);
    } else if (sKeyword == "tipformat") {
        PuzzleMode::requireTokens(lTokens, 2);
        m_sTipFormat = onePattern(lTokens.getAt(1), "TipFormat", describeLocation(pReader));
    } else if (sKeyword == "tipposition") {
        PuzzleMode::requireTokens(lTokens, 2);
        // The keyword, x and y make three tokens, while the call above asks for two. "TipPosition
        // 40" passes that call and is stopped here, before dataPoint reads index 2.
        if (lTokens.getLength() < 3)
            KEL_THROW(FatalErrorException, KEL::String::format("List index out of range : 2 (have 2)%s",
                                                               (char const*)describeLocation(pReader)));
        m_ptTipPosition = dataPoint(lTokens, 1, "TipPosition", describeLocation(pReader));
    } else if (sKeyword == "tiplabelwidth" || sKeyword == "tiplabelheight") {
        PuzzleMode::requireTokens(lTokens, 2);
        bool bWidth = sKeyword == "tiplabelwidth";
        int nValue = KEL::String::toInt(lTokens.getAt(1));
        // Both ends are allowed: 1 and 4000 pass, 0 and 4001 throw.
        if (nValue < 1 || nValue > MAX_TIP_BOX)
            KEL_THROW(FatalErrorException,
                      KEL::String::format("TAVPMCTabbed : %s must be 1 to %d, not %d%s",
                                          bWidth ? "TipLabelWidth" : "TipLabelHeight", MAX_TIP_BOX, nValue,
                                          (char const*)describeLocation(pReader)));
        if (bWidth)
            m_nTipLabelWidth = nValue;
        else
            m_nTipLabelHeight = nValue;
    } else if (sKeyword == "tabactiveformat") {
        PuzzleMode::requireTokens(lTokens, 2);
        m_sActiveTabFormat = onePattern(lTokens.getAt(1).toLower(), "TabActiveFormat", describeLocation(pReader));
    } else if (sKeyword == "tabhotspot") {
        PuzzleMode::requireTokens(lTokens, 2);
        m_sHotSpotFormat = onePattern(lTokens.getAt(1).toLower(), "TabHotSpot", describeLocation(pReader));
    } else {
        // An unknown keyword is the base class's to judge, and its answer is returned unchanged.
        return TAVPuzzleModeCustomizer::processCommand(pContext, lTokens, pReader);
    }
    return true;
}

KEL::String TAVPMCTabbed::currentTipText()
{
    if (m_sTipFormat.getLength() == 0)
        return KEL::String();
    // Index 2, the third tab, expands the pattern with 3; the result is a string key, not the text
    // itself.
    KEL::String sKey = namepattern::expand(m_sTipFormat, m_nCurrentTab + 1);
    return GameApp::getInstance()->getString(sKey);
}

void TAVPMCTabbed::onPuzzleInit()
{
    KEL_FUNC();
    TAVPuzzleModeCustomizer::onPuzzleInit();
    GameMode* pMode = m_pPuzzle;
    char const* apsMissing[2] = {nullptr, nullptr};
    if (m_sActiveTabFormat.getLength() == 0)
        apsMissing[0] = "TabActiveFormat";
    if (m_sHotSpotFormat.getLength() == 0)
        apsMissing[1] = "TabHotSpot";
    // Both patterns are required. If both are absent, the error names TabActiveFormat, the first
    // in the array.
    for (char const* psMissing : apsMissing)
        if (psMissing)
            KEL_THROW(FatalErrorException, KEL::String::format("TAVPMCTabbed::onPuzzleInit : the definition of '%s' "
                                                               "has no %s line",
                                                               (char const*)getPuzzleName(), psMissing));
    Point offset = m_pPuzzle->getOffset();
    for (int n = 1; n <= TAB_COUNT; ++n) {
        // Every tab picture stands at the same Offset, so the image itself must place its tab.
        // Adding them in order puts tab n at list index n - 1.
        SpritePtr pTab = new Sprite((char const*)namepattern::expand(m_sActiveTabFormat, n), offset, (int)TAB_Z);
        pMode->addSprite(pTab);
        pTab->setVisible(false);
        m_lActiveTabs.addTail(pTab);
        SpritePtr pHotSpot = new Sprite((char const*)namepattern::expand(m_sHotSpotFormat, n), offset, (int)HOTSPOT_Z);
        pMode->addSprite(pHotSpot);
        pHotSpot->setAlpha(0.0f);
        m_lHotSpots.addTail(pHotSpot);
    }
    m_lActiveTabs.getAt(m_nCurrentTab)->setVisible(true);

    Point at = m_ptTipPosition + offset;
    KEL::String sText = currentTipText();
    m_pTabTipLabel = new Label(sText, (int)at.x, (int)at.y, (int)TAB_TIP_Z, m_nTipLabelWidth, true);
    pMode->addSprite(m_pTabTipLabel.getObject());
    m_pTabTipLabel->setLineCount(5);
    m_pTabTipLabel->setFont(MethodShortcuts::getFittedFont(m_sTipFont, m_nTipLabelWidth, m_nTipLabelHeight, sText));
    m_bPopupShown = false;
}

void TAVPMCTabbed::updateTabTip()
{
    KEL_FUNC();
    if (isNULL(m_pTabTipLabel))
        return;
    KEL::String sText = currentTipText();
    m_pTabTipLabel->setText(sText);
    // The font is fitted to the text, so it has to be chosen again whenever the text changes.
    m_pTabTipLabel->setFont(MethodShortcuts::getFittedFont(m_sTipFont, m_nTipLabelWidth, m_nTipLabelHeight, sText));
}

bool TAVPMCTabbed::onMouseButtonUp(int, int nX, int nY)
{
    KEL_FUNC();
    if (m_bPopupShown) {
        // Clicks during the ending are still consumed but do not start it a second time.
        if (!m_pPuzzle->isEnding())
            startEnding();
        return true;
    }
    Point point((float)nX, (float)nY);
    // Where two areas overlap, the lower tab number wins, because the search stops at the first
    // hit.
    for (int i = 0; i < m_lHotSpots.getLength(); ++i) {
        if (!m_lHotSpots.getAt(i)->pointInsideOpaque(point, 0))
            continue;
        // The old picture is hidden before the index changes, so one tab stays in front. A click
        // on the front tab is consumed without any change.
        if (i != m_nCurrentTab) {
            m_lActiveTabs.getAt(m_nCurrentTab)->setVisible(false);
            m_nCurrentTab = i;
            m_lActiveTabs.getAt(m_nCurrentTab)->setVisible(true);
            updateTabTip();
        }
        return true;
    }
    return false;
}

void TAVPMCTabbed::onPuzzleFinished()
{
    KEL_FUNC();
    // False means the skip still awaits its confirmation; this method is called again once the
    // player confirms.
    if (!beginEnd())
        return;
    if (isNULL(m_pPopup)) {
        // Nothing to show: the puzzle ends as in the plain frame.
        if (!m_pPuzzle->isEnding())
            startEnding();
        return;
    }
    // A second run would add the sprite and the Offset again: a popup at x 100 with an Offset of
    // 10 would move from 110 to 120.
    if (m_bPopupShown)
        return;
    GameMode* pMode = m_pPuzzle;
    pMode->addSprite(m_pPopup);
    m_pPopup->setPosition(m_pPopup->getPosition() + m_pPuzzle->getOffset());
    m_pPopup->setScale(0.5f);
    m_pPopup->addController(new SCScale(0.5f, 1.0f, 1.0f));
    m_pPopup->getImage()->setInsPoint(36);
    m_bPopupShown = true;
}
