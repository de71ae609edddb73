/*
 * Turns typed characters and editing keys into changes of a label's text, and draws a caret into
 * the label's image while the box has the focus. An insertion or a Backspace moves the caret
 * first, then calls setText, which redraws, and then reports to the owner. The caret counts UTF-8
 * characters, not bytes, so the text is cut with the utf8 functions; it has to stay between 0 and
 * the text's length.
 */
#include "engine/ui/editbox.h"

#include "engine/gfx/spritemode.h"
#include "kel/callstack.h"

EditBox::EditBox(int nX, int nY, int nZOrder, int nFixedWidth, bool bEnabled)
    : Label("", nX, nY, nZOrder, nFixedWidth, bEnabled)
{
    KEL_FUNC();
    init();
}

EditBox::EditBox(int nX, int nY, int nZOrder, ImagePtr pBackground, bool bEnabled)
    : Label("", nX, nY, nZOrder, pBackground, bEnabled)
{
    KEL_FUNC();
    init();
}

EditBox::EditBox() : Label("", 0, 0, 0, 0, true)
{
    KEL_FUNC();
    init();
}

EditBox::~EditBox()
{
}

// Runs after the Label constructor, whose own init turned focusability off, so it is turned on
// again here. The id -1 keeps reportEdit silent until the owner sets another.
void EditBox::init()
{
    KEL_FUNC();
    m_nCaretPos = 0;
    setFocusable(true);
    m_nMaxLength = -1;
    setCallback(nullptr, -1, nullptr);
}

void EditBox::setAllowedChars(char const* psChars)
{
    m_sAllowedChars = psChars;
}

void EditBox::setForbiddenChars(char const* psChars)
{
    m_sForbiddenChars = psChars;
}

void EditBox::setCaretPos(int nPos)
{
    KEL_FUNC();
    int nCount = m_sText.utf8Length();
    if (nPos > nCount)
        nPos = nCount;
    if (nPos < 0)
        nPos = 0;
    m_nCaretPos = nPos;
    updateImage();
}

void EditBox::setText(char const* psText)
{
    KEL_FUNC();
    Label::setText(psText);
    int nCount = m_sText.utf8Length();
    // Needed although updateImage limits the caret too: without the focus updateImage returns
    // before that step.
    if (m_nCaretPos >= nCount)
        m_nCaretPos = nCount;
}

int EditBox::getContentWidth()
{
    int nWidth = Label::getContentWidth();
    if (hasFocus() && notNULL(m_pFont))
        nWidth += m_pFont->getTextWidth("__");
    return nWidth;
}

void EditBox::updateImage()
{
    KEL_FUNC();
    Label::updateImage();
    ImagePtr pImage = getImage();
    // onFocusLost relies on this return: the label has just been drawn anew, without a caret.
    if (!hasFocus() || isNULL(pImage) || isNULL(m_pFont))
        return;
    int nCount = m_sText.utf8Length();
    if (m_nCaretPos > nCount)
        m_nCaretPos = nCount;
    // The caret stands after the shown characters (the mask's, with one).
    int nMargin = getMargin();
    int nX = nMargin + m_pFont->getTextWidth(getDisplayText().utf8Left(m_nCaretPos));
    m_pFont->drawLine(pImage, nX, nMargin, "_");
    setImage(pImage);
}

void EditBox::onFocusGained()
{
    KEL_FUNC();
    setCaretPos(m_sText.utf8Length());
    updateImage();
}

void EditBox::onFocusLost()
{
    KEL_FUNC();
    updateImage();
}

void EditBox::onAddedToMode()
{
    KEL_FUNC();
    setCallback(getMode(), getCallbackId(), getCallbackData());
}

void EditBox::reportEdit()
{
    KEL_FUNC();
    if (getCallbackId() != -1)
        fireCallback();
}

bool EditBox::onChar(int nChar)
{
    KEL_FUNC();
    if (nChar == 0)
        return false;
    int nCount = m_sText.utf8Length();
    // A full box consumes the character, while one refused by the two sets below is reported as
    // unhandled.
    if (m_nMaxLength != -1 && nCount >= m_nMaxLength)
        return true;
    KEL::String sChar = KEL::String::fromCodePoint((unsigned int)nChar);
    if (m_sAllowedChars.getLength() > 0 && m_sAllowedChars.find(sChar, 0) < 0)
        return false;
    if (m_sForbiddenChars.getLength() > 0 && m_sForbiddenChars.find(sChar, 0) >= 0)
        return false;
    // With "abc" and the caret at 1, typing x gives "a" + "x" + "bc"; the caret moves to 2 before
    // setText, so the redraw already shows it there.
    KEL::String sNew = m_sText.utf8Left(m_nCaretPos) + sChar + m_sText.utf8Substring(m_nCaretPos);
    // The width is that of the real text, without the caret's room.
    if (m_nFixedWidth > 0 && notNULL(m_pFont) && m_pFont->getTextWidth(sNew) > m_nFixedWidth)
        return true;
    ++m_nCaretPos;
    setText(sNew);
    reportEdit();
    return true;
}

bool EditBox::onKeyDown(int nKey, int nModifiers)
{
    KEL_FUNC();
    int nCount = m_sText.utf8Length();
    if (nKey == KEY_BACKSPACE) {
        if (m_nCaretPos > 0) {
            // With "abc" and the caret at 2, the caret becomes 1 and the text "a" + "c".
            --m_nCaretPos;
            setText(m_sText.utf8Left(m_nCaretPos) + m_sText.utf8Substring(m_nCaretPos + 1));
        }
        reportEdit();
        return true;
    }
    if (nKey == KEY_DELETE) {
        if (m_nCaretPos < nCount)
            setText(m_sText.utf8Left(m_nCaretPos) + m_sText.utf8Substring(m_nCaretPos + 1));
        reportEdit();
        return true;
    }
    // Backspace and Delete are handled above and so work with any modifier. For the keys below, a
    // held Shift, for instance, makes the key unhandled.
    if ((nModifiers & ~MOD_LOCKS) != 0)
        return false;
    switch (nKey) {
    case KEY_LEFT:
        if (m_nCaretPos > 0)
            --m_nCaretPos;
        updateImage();
        return true;
    case KEY_RIGHT:
        if (m_nCaretPos < nCount)
            ++m_nCaretPos;
        updateImage();
        return true;
    case KEY_HOME:
        m_nCaretPos = 0;
        updateImage();
        return true;
    case KEY_END:
        m_nCaretPos = nCount;
        updateImage();
        return true;
    case KEY_ESCAPE:
    case KEY_RETURN:
    case KEY_TAB:
        if (ISpriteMode* pMode = getMode())
            pMode->asInputHandler()->onKeyDown(nKey, nModifiers);
        return true;
    default:
        return false;
    }
}
