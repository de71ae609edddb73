// Glyph-image fonts: fonts whose glyphs are cut out of one picture, the
// font image.
//
// The font image holds seven lines of glyphs, top to bottom. Column 0
// carries two marker pixels per line (the first two non-transparent pixels
// found going down from the previous line's lower marker); the rows strictly
// between them are the line's strip. In a strip the glyphs are runs of
// columns holding a non-transparent pixel, separated by fully transparent
// columns, in the order of the line's character list (FONT_IMAGE_LINES);
// every list begins with "A", whose top sets the line's cap.
//
// BitmapFont draws the glyphs in their painted colours; SimpleFont treats
// them as shapes drawn in the text colour with a shadow, from glyph sets
// tinted once per colour and cached. Text is bytes; codes above 127 are
// Latin-1.
#ifndef ENGINE_BITMAPFONT_H
#define ENGINE_BITMAPFONT_H

#include "engine/ui/font.h"
#include "kel/hash_impl.h"

enum { FONT_IMAGE_LINE_COUNT = 7 };
// The characters of each line of a font image, as Latin-1 bytes.
extern char const* const FONT_IMAGE_LINES[FONT_IMAGE_LINE_COUNT];

class BitmapFontBase : public Font {
public:
    BitmapFontBase();
    virtual ~BitmapFontBase();

    virtual bool hasGlyph(unsigned char c);
    // Glyph widths plus the char spacing after each; a byte without glyph
    // adds the space width, except CR and LF, which end a line.
    virtual int getTextWidth(char const* psText);
    virtual int getLineHeight();
    virtual int getSize();

    // Builds the glyphs and metrics from a font image.
    virtual void load(ImagePtr pImage) = 0;
    virtual int getCharSpacing();
    virtual void setCharSpacing(int nSpacing);
    virtual void setSpaceWidth(int nWidth);
    virtual int getSpaceWidth();
    // copySettings from the other font, then its three metrics.
    virtual void copyBitmapSettings(BitmapFontBase* pOther);
    // The glyph table: 256 entries indexed by byte, null for no glyph.
    virtual ImagePtr* getGlyphs() = 0;

    // Cuts a font image into a new table of 256 glyphs (owned by the
    // caller, delete[]) and its metrics. A font image without an "A" glyph
    // throws FatalErrorException.
    static ImagePtr* cutGlyphs(ImagePtr pImage, int& nCharSpacing, int& nSpaceWidth, int& nLineHeight);
    // Draws one byte at (x, y) with the glyph's insertion point there and
    // returns the advance.
    static int drawGlyph(Image* pTarget, unsigned char c, int nX, int nY, BitmapFontBase* pFont, ImagePtr* pTable);

protected:
    int m_nCharSpacing;
    int m_nLineHeight;
    int m_nSpaceWidth;
};

// Owns one glyph table.
class ImagePtrArrayWrapper : public KEL::RefCountedObject {
public:
    ImagePtrArrayWrapper();
    virtual ~ImagePtrArrayWrapper();
    void setArray(ImagePtr* pArray);
    ImagePtr* getArray() const { return m_pArray; }

private:
    ImagePtr* m_pArray;
};

class BitmapFont : public BitmapFontBase {
public:
    BitmapFont();
    virtual ~BitmapFont();

    virtual KEL::SmartPtr<Font> clone();
    virtual void drawLine(ImagePtr pImage, int nX, int nY, char const* psText);
    virtual KEL::String getSourceName();
    virtual void load(ImagePtr pImage);
    virtual ImagePtr* getGlyphs();

    // Registers the font class "BitmapFont".
    static void registerFactory();

private:
    KEL::SmartPtr<ImagePtrArrayWrapper> m_pGlyphs;
    KEL::String m_sName;
};

// The glyphs of a SimpleFont and their tinted copies, shared by clones.
class SimpleFontCore : public KEL::RefCountedObject {
public:
    SimpleFontCore();
    virtual ~SimpleFontCore();
    virtual int getLineHeight();
    virtual int getCharSpacing();
    virtual int getSpaceWidth();
    // The text in the font's colour, each glyph's shadow (when on) drawn
    // just before it.
    virtual void drawString(ImagePtr pImage, int nX, int nY, char const* psText, Font* pFont);

    void load(ImagePtr pImage);
    ImagePtr* getGlyphs();
    void prepareTint(Color const& color);
    ImagePtr* getTintedGlyphs(Color const& color);
    // How many tinted tables exist.
    int getTintCount() const;

private:
    SimpleFontCore(SimpleFontCore const&) = delete;
    SimpleFontCore& operator=(SimpleFontCore const&) = delete;

    KEL::Hash<Color, ImagePtr*> m_hTinted;
    ImagePtr* m_pGlyphs;
    int m_nCharSpacing;
    int m_nLineHeight;
    int m_nSpaceWidth;
};

class SimpleFont : public BitmapFontBase {
public:
    SimpleFont();
    virtual ~SimpleFont();

    virtual KEL::SmartPtr<Font> clone();
    virtual void drawLine(ImagePtr pImage, int nX, int nY, char const* psText);
    virtual KEL::String getSourceName();
    virtual void load(ImagePtr pImage);
    virtual ImagePtr* getGlyphs();

    // Takes the core and its metrics.
    void setCore(KEL::SmartPtr<SimpleFontCore> pCore);
    KEL::SmartPtr<SimpleFontCore> getCore() const { return m_pCore; }

    // Registers the font class "SimpleFont".
    static void registerFactory();

private:
    KEL::SmartPtr<SimpleFontCore> m_pCore;
    KEL::String m_sName;
};

class BitmapFontFactory : public FontFactory {
public:
    // A new BitmapFont loaded from the image named by the first argument.
    virtual KEL::SmartPtr<Font> createFont(KEL::List<KEL::String>& lArgs);
};

class SimpleFontFactory : public FontFactory {
public:
    virtual KEL::SmartPtr<Font> createFont(KEL::List<KEL::String>& lArgs);
};

#endif // ENGINE_BITMAPFONT_H
