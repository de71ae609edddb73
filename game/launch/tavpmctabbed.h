// TAVPMCTabbed: the game frame for puzzles drawn as a folder with eight
// tabs ("<engine>%tabbed"). A click on a tab's area brings that tab to the
// front and shows its tip beside the picture; when the puzzle is finished
// a popup picture grows in over it and the player's next click ends the
// puzzle. Everything else is the game frame's.
//
// Its keywords stand in the puzzle's definition file and are read before
// the puzzle sees the line (keywords in any case; the images of the tabs
// are numbered 1 to 8):
//   PopUp <image> <x> <y>          the end popup (plus the Offset), z 102
//   TabActiveFormat <pattern>      the picture of tab n in front, z 100
//   TabHotSpot <pattern>           tab n's clickable area (its opaque
//                                  pixels), drawn invisible at z 0
//   TipFormat <pattern>            the string key of tab n's tip
//   TipFont <theme font>, TipPosition <x> <y> (plus the Offset),
//   TipLabelWidth <n> (440), TipLabelHeight <n> (50)
// Patterns take exactly one integer conversion, the tab number (see
// ho/puzzles/namepattern.h); image patterns are lower-cased, the tip
// pattern and the font stay as written. Without a PopUp line the puzzle
// ends at once when it is finished.
#ifndef GAME_LAUNCH_TAVPMCTABBED_H
#define GAME_LAUNCH_TAVPMCTABBED_H

#include "game/launch/tavpzcustomizer.h"

class TAVPMCTabbed : public TAVPuzzleModeCustomizer {
public:
    enum { TAB_COUNT = 8 };
    enum { HOTSPOT_Z = 0, TAB_Z = 100, TAB_TIP_Z = 101, POPUP_Z = 102 };

    TAVPMCTabbed(ICallbackTarget* pHost, PuzzleMode* pPuzzle);
    virtual ~TAVPMCTabbed();

    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);
    virtual void onPuzzleInit();
    // After the popup: the click ends the puzzle. Before: a click on a
    // tab's area is consumed (and brings that tab to the front).
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);
    virtual void onPuzzleFinished();
    // The tip label shows the current tab's tip.
    virtual void updateTabTip();

    // ---- Read access for the tests
    int getCurrentTab() const { return m_nCurrentTab; }
    bool isPopupShown() const { return m_bPopupShown; }
    SpritePtr getPopup() const { return m_pPopup; }
    SpritePtr getActiveTab(int nIndex) const { return m_lActiveTabs.getAt(nIndex); }
    SpritePtr getHotSpot(int nIndex) const { return m_lHotSpots.getAt(nIndex); }
    KEL::SmartPtr<Label> getTabTipLabel() const { return m_pTabTipLabel; }
    KEL::String getTipFont() const { return m_sTipFont; }
    KEL::String getTipFormat() const { return m_sTipFormat; }
    KEL::String getHotSpotFormat() const { return m_sHotSpotFormat; }
    KEL::String getActiveTabFormat() const { return m_sActiveTabFormat; }
    int getTipLabelWidth() const { return m_nTipLabelWidth; }
    int getTipLabelHeight() const { return m_nTipLabelHeight; }

protected:
    // The tip text of the current tab.
    KEL::String currentTipText();

    KEL::List<SpritePtr> m_lActiveTabs;
    KEL::List<SpritePtr> m_lHotSpots;
    KEL::SmartPtr<Label> m_pTabTipLabel;
    SpritePtr m_pPopup;
    KEL::String m_sTipFont;
    KEL::String m_sHotSpotFormat;
    KEL::String m_sActiveTabFormat;
    KEL::String m_sTipFormat;
    Point m_ptTipPosition;
    int32_t m_nTipLabelWidth;
    int32_t m_nTipLabelHeight;
    int32_t m_nCurrentTab;
    bool m_bPopupShown;
};

#endif // GAME_LAUNCH_TAVPMCTABBED_H
