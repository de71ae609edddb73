// TalkDialog: a short conversation over the current screen, a page at a
// time. Each line is a speech box with the speaker's portrait and the
// spoken text, boxes alternating right and left from the first line on;
// a Next button leads to the next page and a Done button closes the
// dialog, which then ends itself and notifies its opener once. Optionally
// a picture is shown in a frame above the first page.
//
// The dialogue is a string-table key or the text itself: lines separated
// by "%", each "speaker|text" (further fields are ignored). The speaker
// only picks the portrait "<speaker>_portrait_r" or "_l".
#ifndef GAME_TALKDIALOG_H
#define GAME_TALKDIALOG_H

#include "engine/app/gamemode.h"
#include "engine/ui/button.h"
#include "engine/sound/soundsample.h"

class TalkDialog : public GameMode, public CallbackTrigger {
public:
    // Shows the mouse cursor at once (remembering whether it was shown);
    // draws nothing until the first push. A null picture name is none.
    TalkDialog(char const* psDialogue, char const* psPopupImage, Point const& popupOffset);
    virtual ~TalkDialog();

    // The dimming, the first page, the picture in its frame and the opening
    // sound.
    virtual void onInit();
    // Id 1: the button (next page, or the closing effect on the last page);
    // id 0: the closing effect has ended.
    virtual void onCallback(int nId, void* pData);

    // The next page of lines and its button. A line with fewer than two
    // fields, or with an empty speaker or text, raises FatalErrorException
    // "Malformed dialogue line".
    void showNextLines();
    // Whether a dialog of the key or text can be shown: the key names a
    // string of the string tables, or the text itself has only
    // well-formed lines (the readers of definition files check their keys
    // with it, so that a key naming no string is refused where it is read).
    static bool isShowable(char const* psDialogue);

    KEL::List<KEL::String> const& getLines() const { return m_lLines; }
    int getLinesPerPage() const { return m_nLinesPerPage; }
    int getNextLine() const { return m_nNextLine; }
    KEL::List<SpritePtr> const& getShownSprites() const { return m_lShownSprites; }
    KEL::SmartPtr<Button> getButton() const { return m_pButton; }
    KEL::SmartPtr<SoundSample> getVoice() const { return m_pVoice; }

private:
    KEL::String m_sDialogue;
    KEL::String m_sPopupImage;
    Point m_ptPopupOffset;
    int32_t m_nLinesPerPage;
    KEL::List<KEL::String> m_lLines;
    int32_t m_nNextLine;
    KEL::List<SpritePtr> m_lShownSprites;
    KEL::SmartPtr<Button> m_pButton;
    bool m_bCursorWasVisible;
    KEL::SmartPtr<SoundSample> m_pVoice;
    bool m_bClosing;
};

#endif // GAME_TALKDIALOG_H
