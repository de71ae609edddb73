// The font class "TrueType": SDLTTFFactory makes SDLTrueTypeFont objects
// that measure and draw UTF-8 text with SDL_ttf from font files read
// through the resource lookups, and keeps the 15 fonts used last open.
// SDLTTFData holds one opened SDL_ttf font and keeps SDL_ttf initialised
// while any font is open.
//
// Arguments of the class: the font file, the point size, then any of the
// words "bold", "italic", "underline".
#ifndef ENGINE_SDL_TRUETYPE_H
#define ENGINE_SDL_TRUETYPE_H

#include "engine/ui/font.h"
#include "kel/hash_impl.h"
#include "kel/list_impl.h"

#include <SDL_ttf.h>

namespace KEL {
class Resource;
}

class SDLTTFData : public KEL::RefCountedObject {
public:
    SDLTTFData();
    virtual ~SDLTTFData();

    TTF_Font* m_pFont;
    SDL_RWops* m_pRWOps;
    KEL::SmartPtr<KEL::Resource> m_pResource;

    // The number of SDLTTFData objects alive.
    static int s_nTTFUseCount;

private:
    SDLTTFData(SDLTTFData const&) = delete;
    SDLTTFData& operator=(SDLTTFData const&) = delete;
};

class SDLTrueTypeFont : public Font {
public:
    SDLTrueTypeFont();
    virtual ~SDLTrueTypeFont();

    // Opens the named resource at a point size; style bits 1 bold, 2
    // italic, 4 underline. A file SDL_ttf cannot read throws
    // FatalErrorException naming it. The file's bytes are read through the
    // resource lookups unless the caller hands them over (fonts of one file
    // share its bytes).
    void open(char const* psName, int nSize, int nStyle,
              KEL::SmartPtr<KEL::Resource> pBytes = KEL::SmartPtr<KEL::Resource>());

    virtual KEL::SmartPtr<Font> clone();
    virtual void drawLine(ImagePtr pImage, int nX, int nY, char const* psText);
    // Always true.
    virtual bool hasGlyph(unsigned char c);
    virtual int getTextWidth(char const* psText);
    virtual int getLineHeight();
    virtual int getSize();
    virtual KEL::String getSourceName();
    // copySettings from the other font, then its point size.
    virtual void copyFrom(SDLTrueTypeFont* pOther);

    KEL::SmartPtr<SDLTTFData> getData() const { return m_pData; }
    KEL::String getFileName() const { return m_sFileName; }

private:
    KEL::SmartPtr<SDLTTFData> m_pData;
    int m_nSize;
    KEL::String m_sFileName;
};

class SDLTTFFactory : public FontFactory {
public:
    // Fonts kept open; the largest point size a font line may ask for.
    enum { CACHE_SIZE = 15, MAX_POINT_SIZE = 1024 };

    SDLTTFFactory();
    virtual ~SDLTTFFactory();

    // A clone of the cached font of the arguments, opened on a miss.
    virtual KEL::SmartPtr<Font> createFont(KEL::List<KEL::String>& lArgs);
    // Index 0 is the point size, the list's second element.
    virtual bool setIntArg(KEL::List<KEL::String>& lArgs, int nIndex, int nValue);
    virtual int getIntArg(KEL::List<KEL::String> const& lArgs, int nIndex);

    // Drops the cached fonts (they hold this factory: the owner of the
    // factory calls this before letting it go).
    void clearCache();
    // The cache keys, least recently used first.
    KEL::List<KEL::String> getCacheKeys() const { return m_lFontKeys; }
    // The font files whose bytes the open fonts share, by resolved name.
    KEL::List<KEL::String> getSharedFileNames() const { return m_hFontFiles.getKeys(); }

    static int s_nFontCacheHits;
    static int s_nFontCacheMisses;

private:
    // The bytes of the resolved file, read once for every font opened on
    // it while any of them lives (a font file is large, and a theme opens
    // the same one at many sizes).
    KEL::SmartPtr<KEL::Resource> getFontFile(KEL::String const& sFile, KEL::String const& sResolved);
    // Forgets the files that no font uses any more.
    void releaseUnusedFontFiles();

    KEL::Hash<KEL::String, KEL::SmartPtr<Font> > m_hFonts;
    KEL::List<KEL::String> m_lFontKeys;
    KEL::Hash<KEL::String, KEL::SmartPtr<KEL::Resource> > m_hFontFiles;
};

#endif // ENGINE_SDL_TRUETYPE_H
