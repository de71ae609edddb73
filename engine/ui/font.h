// Font: the abstract font of the user interface, and FontFactory, the maker
// of the fonts of one font class.
//
// Font holds the text settings every font shares (colours, shadow,
// alignment, line spacing, line trimming, the factory and arguments it was
// made from) and does, once for all fonts, the wrapping of text into lines,
// the aligned multi-line drawing into an image and the justified drawing of
// one line. Concrete fonts (the glyph-image fonts of bitmapfont.h, the
// TrueType font of the SDL back end) supply the glyph-level work: measuring,
// drawing one line, the line height, cloning.
//
// Fonts are made by font-class name through the registry of factories that
// Theme offers as static operations (theme.h).
#ifndef ENGINE_FONT_H
#define ENGINE_FONT_H

#include "engine/gfx/color.h"
#include "engine/gfx/image.h"
#include "engine/gfx/rect.h"
#include "kel/list_impl.h"
#include "kel/refcount.h"
#include "kel/str.h"

class Font;

class FontFactory : public KEL::RefCountedObject {
public:
    FontFactory();
    virtual ~FontFactory();

    // A new font of the factory's class made from the arguments.
    virtual KEL::SmartPtr<Font> createFont(KEL::List<KEL::String>& lArgs) = 0;
    // Writes integer argument nIndex into the list; false (and nothing
    // written) when the class has no such argument.
    virtual bool setIntArg(KEL::List<KEL::String>& lArgs, int nIndex, int nValue);
    virtual bool setStringArg(KEL::List<KEL::String>& lArgs, int nIndex, char const* psValue);
    // Integer argument nIndex of the list; -1 when the class has none.
    virtual int getIntArg(KEL::List<KEL::String> const& lArgs, int nIndex);
    virtual KEL::String getStringArg(KEL::List<KEL::String> const& lArgs, int nIndex);
};

class Font : public KEL::RefCountedObject {
public:
    Font();
    virtual ~Font();

    // A new font of the same class showing the same glyphs, with this
    // font's settings, factory and arguments.
    virtual KEL::SmartPtr<Font> clone() = 0;
    // One line with its top-left corner at (x, y): the shadow first (when
    // on) at (x + offset, y + offset), then the text. An empty text draws
    // nothing.
    virtual void drawLine(ImagePtr pImage, int nX, int nY, char const* psText) = 0;
    // Wraps the text at the rectangle's width, draws it aligned and returns
    // in rect the rectangle actually covered.
    virtual void drawText(ImagePtr pImage, Rect& rect, char const* psText);
    // The same; the covered rectangle is dropped.
    virtual void drawText(ImagePtr pImage, Rect const& rect, char const* psText);
    // Whether the font can show the byte.
    virtual bool hasGlyph(unsigned char c) = 0;
    // Width in pixels; for a text with line breaks, its widest line.
    virtual int getTextWidth(char const* psText) = 0;
    virtual int getLineHeight() = 0;
    // The nominal size the font was opened with.
    virtual int getSize() = 0;
    // The resource the font was loaded from.
    virtual KEL::String getSourceName() = 0;

    virtual void setTrimLines(bool bTrim);
    virtual bool getTrimLines();
    virtual void setTextColor(Color const& color);
    virtual Color getTextColor();
    virtual void setDrawShadow(bool bShadow);
    virtual bool getDrawShadow();
    virtual void setShadowColor(Color const& color);
    virtual Color getShadowColor();
    virtual void setShadowOffset(int nOffset);
    virtual int getShadowOffset();
    // AlignFlags: 1 left, 2 right, 4 centre, 7 justified; 32 centres the
    // text vertically in drawText (the other vertical bits change nothing).
    virtual void setTextAlign(int nAlign);
    virtual int getTextAlign();
    virtual int getExtraLineSpacing();
    virtual void setExtraLineSpacing(int nSpacing);
    // The other font's settings through its getters and this font's
    // setters; factory and arguments are not copied.
    virtual void copySettings(Font* pOther);
    virtual void setFactory(KEL::SmartPtr<FontFactory> pFactory, KEL::List<KEL::String> const& lArgs);
    virtual KEL::List<KEL::String> getFactoryArgs();
    virtual KEL::SmartPtr<FontFactory> getFactory();
    // One line spread over nWidth pixels: the words at their widths with
    // equal gaps (the remainder of the division is not distributed); a
    // single word is drawn unspread.
    virtual void drawJustifiedLine(ImagePtr pImage, int nX, int nY, int nWidth, char const* psText);

    // The lines of a text for a width: hard breaks stay at the end of their
    // line, a word wider than the width stands alone on its line.
    KEL::List<KEL::String> wrapText(char const* psText, int nWidth);
    // The rectangle a wrapped text needs inside an area, its bottom limited
    // to the area's.
    Rect measureTextRect(Rect area, char const* psText);

    // Shorter names some callers use for the same operations.
    int getHeight() { return getLineHeight(); }
    KEL::List<KEL::String> getArgs() { return getFactoryArgs(); }
    void setAlignment(int nAlign) { setTextAlign(nAlign); }
    int getAlignment() { return getTextAlign(); }

private:
    Font(Font const&) = delete;
    Font& operator=(Font const&) = delete;

    bool m_bTrimLines;
    Color m_cTextColor;
    bool m_bDrawShadow;
    Color m_cShadowColor;
    int m_nShadowOffset;
    int m_nTextAlign;
    int m_nExtraLineSpacing;
    KEL::List<KEL::String> m_lFactoryArgs;
    KEL::SmartPtr<FontFactory> m_pFactory;
};

typedef KEL::SmartPtr<Font> FontPtr;

#endif // ENGINE_FONT_H
