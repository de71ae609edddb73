// JournalMode: the notebook of the case being played, an open book over the
// map (which stays drawn but is neither updated nor given input). Its two
// facing pages show one journal chapter at a time: a title on each page and
// the chapter's text wrapped at 270 pixels, 16 lines a page. The chapters
// from the case record's oldest readable one to its newest unlocked one
// can be read; the journal opens on the first spread of the newest.
//
// The back (0) and next (1) buttons turn a spread, across chapters, with a
// page-turn animation ("journal.anim" forwards, "journal_bw.anim"
// backwards) and the sound "page_turn"; both stay disabled while a page
// turns. Close (2), Escape or a click outside the book closes it, with a
// shrink and a fade. Losing the input focus opens the in-game menu
// (Continue, Options, Save and exit) over it.
#ifndef GAME_MENUS_JOURNALMODE_H
#define GAME_MENUS_JOURNALMODE_H

#include "engine/app/gamemode.h"
#include "engine/gfx/animsprite.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/menus/caselist.h"
#include "kel/list_impl.h"

class TAVCaseSaveData;

class JournalMode : public GameMode {
public:
    enum {
        CB_BACK = 0,
        CB_NEXT = 1,
        CB_CLOSE = 2,
        CB_FOCUS_LOST = 3,
        CB_OPENED = 4,
        CB_CLOSED = 5,
        CB_TURNED_BACK = 6,
        CB_TURNED_FORWARD = 7
    };
    // Each page of the open book is PAGE_WIDTH wide from the spine (the
    // book's middle); its title and text keep the same margin from the
    // spine as from the page's outer edge.
    enum {
        LINES_PER_PAGE = 16,
        PAGE_WIDTH = 300,
        TEXT_WIDTH = 260,
        PAGE_MARGIN = (PAGE_WIDTH - TEXT_WIDTH) / 2,
        TITLE_WIDTH = TEXT_WIDTH,
        TITLE_HEIGHT = 40
    };

    // The case is not owned. Its record (the current case of g_pProfile)
    // must give readable chapters: 0 <= oldest <= newest < the number of
    // chapters; other indexes are refused with BadStateException.
    explicit JournalMode(Case* pCase);
    virtual ~JournalMode();

    virtual bool hasNextPage();
    virtual bool hasPreviousPage();
    virtual void updatePageButtons(bool bEnable);
    virtual void layoutChapter();
    virtual void fillPage(bool bLeft);
    virtual void fadeInPageText(bool bLeft);
    // After each page turn has started; empty here.
    virtual void onPageTurn(bool bForward);
    virtual void playPageTurn(bool bForward);

    virtual void onInit();
    virtual void onCallback(int nId, void* pData);
    virtual bool onKeyDown(int nKey, int nModifiers);
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);
    virtual void onDeactivate();

    // The number of pages of a text of that many lines: a page for each
    // 16 lines begun, at least one.
    static int pageCountFor(int nLines);

    JournalChapter* getChapter() const { return m_pChapter; }
    int getChapterIndex() const;
    int getPage() const { return m_nPage; }
    int getPageCount() const { return m_nPageCount; }
    KEL::List<KEL::String> const& getLines() const { return m_lLines; }
    bool isClosing() const { return m_bClosing; }
    KEL::SmartPtr<Button> getBackButton() const { return m_pBackButton; }
    KEL::SmartPtr<Button> getNextButton() const { return m_pNextButton; }
    KEL::SmartPtr<Button> getCloseButton() const { return m_pCloseButton; }
    KEL::SmartPtr<Label> getText(bool bLeft) const { return bLeft ? m_pLeftText : m_pRightText; }
    KEL::SmartPtr<Label> getTitle(bool bLeft) const { return bLeft ? m_pLeftTitle : m_pRightTitle; }
    SpritePtr getBook() const { return m_pBackground; }
    KEL::SmartPtr<AnimSprite> getPageTurnSprite() const { return m_pPageTurnSprite; }

private:
    KEL::SmartPtr<TAVCaseSaveData> caseRecord() const;
    void turn(bool bForward);
    void startClosing();

    KEL::SmartPtr<AnimSprite> m_pPageTurnSprite;
    SpritePtr m_pBackground;
    bool m_bClosing;
    KEL::SmartPtr<Button> m_pBackButton;
    KEL::SmartPtr<Button> m_pNextButton;
    KEL::SmartPtr<Button> m_pCloseButton;
    KEL::SmartPtr<Label> m_pLeftText;
    KEL::SmartPtr<Label> m_pLeftTitle;
    KEL::SmartPtr<Label> m_pRightText;
    KEL::SmartPtr<Label> m_pRightTitle;
    Case* m_pCase;
    JournalChapter* m_pChapter;
    KEL::List<KEL::String> m_lLines;
    int m_nPageCount;
    int m_nPage;
};

#endif // GAME_MENUS_JOURNALMODE_H
