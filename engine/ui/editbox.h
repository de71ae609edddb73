// EditBox: the single-line text entry, a label that the player types into.
// It adds a caret (in UTF-8 characters of the text), a maximum length, sets
// of allowed and forbidden characters and the editing keys. A left or right
// click gives it its mode's keyboard focus; while focused it draws the
// caret ("_") and is wider by the width of "__", so the caret fits after
// the last character. Every edit fires the callback once the owner has set
// an id other than -1; the owner reads the text.
//
// Escape, Return and Tab (without modifier) are handed to the owning mode's
// own key handler and reported as consumed, so a dialog can be confirmed or
// cancelled while its edit box holds the focus.
#ifndef ENGINE_EDITBOX_H
#define ENGINE_EDITBOX_H

#include "engine/ui/label.h"

class EditBox : public Label {
public:
    // SDL 1.2 key codes and modifier bits the edit box reads.
    enum {
        KEY_BACKSPACE = 8,
        KEY_TAB = 9,
        KEY_RETURN = 13,
        KEY_ESCAPE = 27,
        KEY_DELETE = 127,
        KEY_RIGHT = 275,
        KEY_LEFT = 276,
        KEY_HOME = 278,
        KEY_END = 279,
        // Num Lock, Caps Lock, Mode and the reserved bit: a key held with
        // only these counts as pressed without modifier.
        MOD_LOCKS = 0x1000 | 0x2000 | 0x4000 | 0x8000
    };

    EditBox(int nX, int nY, int nZOrder, int nFixedWidth, bool bEnabled);
    EditBox(int nX, int nY, int nZOrder, ImagePtr pBackground, bool bEnabled);
    // At (0, 0), z 0, natural width, enabled.
    EditBox();
    virtual ~EditBox();

    // Null gives an empty set; the text entered stays as it is.
    void setAllowedChars(char const* psChars);
    void setForbiddenChars(char const* psChars);
    KEL::String getAllowedChars() const { return m_sAllowedChars; }
    KEL::String getForbiddenChars() const { return m_sForbiddenChars; }
    // In UTF-8 characters; -1 is no limit. Applies to typing only.
    void setMaxLength(int nLength) { m_nMaxLength = nLength; }
    int getMaxLength() const { return m_nMaxLength; }
    // Clamped to the text; renders.
    void setCaretPos(int nPos);
    int getCaretPos() const { return m_nCaretPos; }

    // ---- Label
    // A caret beyond the new text moves to its end; fires nothing.
    void setText(char const* psText) override;
    // Wider by "__" while focused.
    int getContentWidth() override;
    void updateImage() override;

    // ---- Sprite
    // The caret goes to the end of the text.
    void onFocusGained() override;
    void onFocusLost() override;
    bool onKeyDown(int nKey, int nModifiers) override;
    bool onChar(int nChar) override;
    // The mode becomes the callback target, with the id and data kept.
    void onAddedToMode() override;

protected:
    void init();
    // Fires the callback when the owner has set an id.
    void reportEdit();

    int32_t m_nCaretPos;
    int32_t m_nMaxLength;
    KEL::String m_sAllowedChars;
    KEL::String m_sForbiddenChars;
};

#endif // ENGINE_EDITBOX_H
