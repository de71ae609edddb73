// DialogMode: the base of every modal dialog. Its visible content is one
// framed layout table that the dialog centres on the screen whenever it
// becomes the top mode, over a half-transparent dim overlay that covers the
// modes below. Input never passes below a dialog. The add operations put
// pictures and texts into a table the dialog owns (its layout table, or a
// table nested in a cell): each becomes a sprite of the dialog and a layer
// of the table's current cell. The forms without a table go to the virtual
// forms with the layout table, so a subclass that overrides a table form
// changes both.
//
// CommonDialog: a dialog whose layout table holds a content table above a
// row of buttons, and which knows four button roles (yes, no, ok, cancel).
// A button, Return or Escape ends the dialog and then reports the role's id
// to the dialog's callback target. The buttons report to the dialog with
// the fixed ids of the roles: 1 ok, 2 yes, 3 cancel, 4 no.
//
// DlgMessage: a message with an "ok" button, built at the first push (so a
// font or frame style set before the push applies). DlgYesNo: a question
// with "yes" and "no" buttons, built by its constructor.
#ifndef ENGINE_DIALOGMODE_H
#define ENGINE_DIALOGMODE_H

#include "engine/app/gamemode.h"
#include "engine/ui/button.h"
#include "engine/ui/font.h"
#include "engine/ui/label.h"
#include "engine/ui/uitable.h"
#include "kel/str.h"

class DialogMode : public GameMode {
public:
    // true: the modes below are drawn; false: drawn and updated.
    explicit DialogMode(bool bDrawBelowOnly);
    virtual ~DialogMode();

    // The dim overlay behind the content.
    virtual void onInit();
    // Hides the table; the sprites stay until the dialog is deleted.
    virtual void onEnd();
    // Shows the cursor and centres the dialog again.
    virtual void onActivated();

    virtual KEL::SmartPtr<Table> getTable();
    // Lays the table out, centres it on the screen and shows it. The
    // argument is not looked at.
    virtual void centerOnScreen(bool bUnused);
    virtual void addImage(char const* psName, int nAlign);
    virtual void addImage(ImagePtr pImage, int nAlign);
    virtual KEL::SmartPtr<Label> addText(char const* psText, int nAlign);
    // An image when one has the name, else the string-table text of the
    // name, else the name itself; the label, or null for an image.
    virtual KEL::SmartPtr<Label> addItem(char const* psName, int nAlign);
    virtual void addImage(KEL::SmartPtr<Table> pTable, char const* psName, int nAlign);
    virtual void addImage(KEL::SmartPtr<Table> pTable, ImagePtr pImage, int nAlign);
    // A label wider than the maximum text width wraps at that width.
    virtual KEL::SmartPtr<Label> addText(KEL::SmartPtr<Table> pTable, char const* psText, int nAlign);
    virtual KEL::SmartPtr<Label> addItem(KEL::SmartPtr<Table> pTable, char const* psName, int nAlign);

    // For the labels made later; those made before keep theirs.
    void setFont(KEL::SmartPtr<Font> pFont);
    KEL::SmartPtr<Font> getFont() const { return m_pFont; }
    void setMaxTextWidth(int nWidth);
    int getMaxTextWidth() const { return m_nMaxTextWidth; }
    // The frame of the layout table, switched on, in the theme's style.
    void setFrameStyle(char const* psStyle);

protected:
    KEL::SmartPtr<Table> m_pTable;
    int32_t m_nMaxTextWidth;
    KEL::SmartPtr<Font> m_pFont;
};

class CommonDialog : public DialogMode {
public:
    // The callback ids of the dialog's own buttons.
    enum { CD_OK = 1, CD_YES = 2, CD_CANCEL = 3, CD_NO = 4 };

    // The target (may be null) hears which role ended the dialog.
    explicit CommonDialog(ICallbackTarget* pTarget);
    virtual ~CommonDialog();

    // The ids of the buttons: 2 yes, 4 no, 1 ok, 3 cancel; others nothing.
    virtual void onCallback(int nId, void* pData);
    using DialogMode::addImage;
    using DialogMode::addText;
    // Each in a new row of the content table.
    virtual void addImage(char const* psName, int nAlign);
    virtual KEL::SmartPtr<Label> addText(char const* psText, int nAlign);
    // Return: yes, else ok; Escape: cancel, else no; consumed only when the
    // dialog has that role.
    virtual bool onKeyDown(int nKey, int nModifiers);
    // End the dialog, then report the role's id (when the role and a
    // target exist).
    virtual void onYes();
    virtual void onNo();
    virtual void onOk();
    virtual void onCancel();
    virtual KEL::SmartPtr<Table> getContentTable();
    virtual KEL::SmartPtr<Table> getButtonTable();
    // At the end of the row of buttons; the dialog shows the button and
    // gives it the mouse.
    virtual void addButton(KEL::SmartPtr<Button> pButton);

    int getYesId() const { return m_nYesId; }
    int getNoId() const { return m_nNoId; }
    int getOkId() const { return m_nOkId; }
    int getCancelId() const { return m_nCancelId; }

protected:
    void endWithRole(int nRoleId);

    int32_t m_nYesId; // -1: no such role
    int32_t m_nNoId;
    int32_t m_nOkId;
    int32_t m_nCancelId;
    ICallbackTarget* m_pTarget; // not owned, may be null
    KEL::SmartPtr<Table> m_pContentTable;
    KEL::SmartPtr<Table> m_pButtonTable;
};

class DlgYesNo : public CommonDialog {
public:
    // The message may be null or empty; a message wider than the maximum
    // text width wraps there.
    DlgYesNo(ICallbackTarget* pTarget, char const* psMessage, int nYesId, int nNoId);
};

class DlgMessage : public CommonDialog {
public:
    // The message may be null or empty: only the button then.
    DlgMessage(ICallbackTarget* pTarget, char const* psMessage, int nOkId);
    virtual ~DlgMessage();

    // The message, laid out 600 pixels wide, and the "ok" button; centred.
    virtual void onInit();

    KEL::String getMessage() const { return m_sMessage; }

protected:
    KEL::String m_sMessage;
};

#endif // ENGINE_DIALOGMODE_H
