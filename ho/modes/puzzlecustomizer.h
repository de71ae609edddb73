// PuzzleModeCustomizer: the frame around a puzzle that belongs to the game
// rather than to the puzzle. It shows the Solve-later, Skip and Hint
// buttons (y 550, z 10072), dims the scene behind the puzzle, opens the
// in-game menu on Escape, passes the puzzle's callbacks on to the host (the
// mode that started it), sees every definition line before the puzzle
// does, and offers hooks for the skips, the puzzle's start, update and end
// and a count of misclicks. It keeps the tip manager it is given.
//
// The framework's class is a working frame with plain buttons; the game's
// frames derive from it. The creator of a puzzle makes its customizer,
// gives it a tip manager and hands it to the puzzle; it outlives a
// suspended puzzle and is not owned by it.
#ifndef HO_PUZZLECUSTOMIZER_H
#define HO_PUZZLECUSTOMIZER_H

#include "engine/core/callbacktarget.h"
#include "engine/gfx/scriptreader.h"
#include "engine/gfx/point.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "kel/list_impl.h"

class PuzzleMode;
class TipManager;

class PuzzleModeCustomizer : public ScriptReader, public ICallbackTarget {
public:
    // The frame buttons stand on this z and this row.
    enum { BUTTON_Z = 10072, BUTTON_Y = 550 };

    // The host hears the relayed callbacks; nothing is registered with the
    // puzzle.
    PuzzleModeCustomizer(ICallbackTarget* pHost, PuzzleMode* pPuzzle);
    virtual ~PuzzleModeCustomizer();

    // The line goes to the puzzle's processCommand.
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);

    // Dims the scene below (a black sprite at z 0 at half alpha).
    virtual void onPuzzleInit();
    virtual void onPuzzleLoaded();
    virtual void onPuzzleActivated();
    // 501, 502, 504, 505, 506 to the host (data: the puzzle's GameMode
    // part); 503 after useSkip; 50000 to the host; 50003 ends the puzzle,
    // then to the host; 1001 opens the in-game menu; others are dropped.
    virtual void onCallback(int nId, void* pData);
    virtual void onUpdate(float fSeconds);
    virtual bool onKeyUp(int nKey, int nModifiers);
    // Escape opens the in-game menu.
    virtual bool onKeyDown(int nKey, int nModifiers);
    virtual bool onMouseButtonDown(int nButton, int nX, int nY);
    virtual bool onMouseMove(int nX, int nY);
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);
    // Sends the puzzle CB_START_ENDING at once.
    virtual void onPuzzleFinished();
    virtual void onEndingStarted();
    // A shown button is made once and kept; hiding removes it.
    virtual void showSolveLaterButton(bool bShow);
    virtual void showSkipButton(bool bShow);
    virtual void showHintButton(bool bShow);
    virtual void setSkipEnabled(bool bEnabled);
    // Needs the frame label, which only a game's frame makes.
    virtual void setLabelText(char const* psText);
    virtual void setTipManager(TipManager* pTipManager);
    virtual ICallbackTarget* getHost();
    virtual int getSkipsLeft();
    virtual void useSkip();
    virtual void addSkip();
    virtual void setUIOffset(Point const& offset);
    // True when this misclick makes the limit within the window.
    virtual bool registerMisclick();
    virtual void clearMisclicks();
    virtual void onTooManyMisclicks();
    virtual int getMisclickLimit();
    virtual int getMisclickWindow();
    virtual int getReserved();

    PuzzleMode* getPuzzle() const { return m_pPuzzle; }
    KEL::SmartPtr<Button> getSolveLaterButton() const { return m_pSolveLaterButton; }
    KEL::SmartPtr<Button> getSkipButton() const { return m_pSkipButton; }
    KEL::SmartPtr<Button> getHintButton() const { return m_pHintButton; }

protected:
    // A new frame button with the caption, the id and its place on the row.
    KEL::SmartPtr<Button> addButton(char const* psCaption, int nId);
    void removeButton(KEL::SmartPtr<Button>& pButton);

    KEL::SmartPtr<Label> m_pLabel;
    KEL::SmartPtr<Button> m_pSolveLaterButton;
    KEL::SmartPtr<Button> m_pSkipButton;
    KEL::SmartPtr<Button> m_pHintButton;
    PuzzleMode* m_pPuzzle;        // not owned
    TipManager* m_pTipManager;    // not owned
    ICallbackTarget* m_pHost;     // not owned
    KEL::List<int> m_lMisclicks;  // tick counts, oldest first
    Point m_ptUIOffset;
};

#endif // HO_PUZZLECUSTOMIZER_H
