// Label: the text control. Its sprite image is its text drawn with its
// font, on a private copy of its background image's pixels when it has one, rebuilt on
// every change of text, font, background, margin, line count or width (a
// value set to the one it already has changes nothing).
// A label never takes the focus, reacts to no input and fires nothing.
//
// Fonts are never changed in place: a changed alignment, colour or shadow
// gives the label a changed copy of its font, so a font shared with other
// labels stays as it was. With a mask text the label shows the mask once
// per character of its text (a password field).
#ifndef ENGINE_LABEL_H
#define ENGINE_LABEL_H

#include "engine/gfx/point.h"
#include "engine/ui/control.h"
#include "engine/ui/font.h"
#include "kel/str.h"

class Label : public Control {
public:
    Label(char const* psText, int nX, int nY, int nZOrder, int nFixedWidth, bool bEnabled);
    Label(char const* psText, int nX, int nY, int nZOrder, ImagePtr pBackground, bool bEnabled);
    Label(char const* psText, Point const& position, int nZOrder);
    Label(char const* psText, int nX, int nY, int nZOrder);
    explicit Label(char const* psText);
    virtual ~Label();

    // A new text renders; the text the label has already changes nothing.
    virtual void setText(char const* psText);
    // The margin around the text on every side; -1 is automatic: a line
    // centred on the background when there is one (0 when the background
    // is lower than a line), else a sixth of the line height.
    virtual int getMargin();
    virtual void setMargin(int nMargin);
    // The fixed width, or the width of the text in the label's font.
    virtual int getContentWidth();

    KEL::String getText() const { return m_sText; }
    // The text, or the mask text once per character of the text.
    KEL::String getDisplayText() const;
    // Shown from the next rendering on.
    void setMaskText(KEL::String const& sMask) { m_sMaskText = sMask; }
    KEL::String getMaskText() const { return m_sMaskText; }

    void setFont(KEL::SmartPtr<Font> pFont);
    // The current theme's font of that name (or its fallback).
    void setFont(char const* psName);
    KEL::SmartPtr<Font> getFont() const { return m_pFont; }
    void setTextAlign(int nAlign);
    void setTextColor(Color const& color);
    void setShadowColor(Color const& color);

    // Null removes the background.
    void setBackground(ImagePtr pBackground);
    ImagePtr getBackground() const { return m_pBackground; }
    // A framed panel of the theme's frame style as the background, its
    // insertion point at (x, y). The label keeps an image object of its own
    // over the panel's pixels, so the insertion point does not move the
    // panel that the image cache shares with others.
    void setFrameBackground(int nWidth, int nHeight, char const* psStyle, int nX, int nY);

    void setLineCount(int nLines);
    int getLineCount() const { return m_nLineCount; }
    // The number of lines the text wraps into at the fixed width (1 without
    // a fixed width, or for no lines).
    void updateLineCount();
    void setFixedWidth(int nWidth, bool bRecount);
    int getFixedWidth() const { return m_nFixedWidth; }

    void updateImage() override;

protected:
    void init();
    // The label's own changed copy of its font, drawn with unless it draws
    // exactly as the font it replaces.
    void adoptFont(KEL::SmartPtr<Font> pCopy, bool bDrawsAlike);

    KEL::String m_sText;
    KEL::SmartPtr<Font> m_pFont;
    ImagePtr m_pBackground;
    int32_t m_nFixedWidth;
    int32_t m_nLineCount;
    int32_t m_nMargin;
    KEL::String m_sMaskText;
};

typedef KEL::SmartPtr<Label> LabelPtr;

#endif // ENGINE_LABEL_H
