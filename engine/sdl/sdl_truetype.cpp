/*
 * Opens fonts with SDL_ttf, keeps them in a cache and draws text with them. createFont turns its
 * arguments into a cache key; a miss opens one SDLTrueTypeFont on the file's bytes and stores it,
 * and hit and miss alike hand out a clone. Clones share one SDLTTFData, so the opened font, its
 * stream and its bytes live until the last holder lets go, even after the cache has dropped its
 * entry. The bytes are shared more widely still, between fonts of different size or style on the
 * same file.
 */
#include "engine/sdl/sdl_truetype.h"

#include "engine/app/gameapp.h"
#include "engine/sdl/sdl_image.h"
#include "kel/callstack.h"
#include "kel/datanumber.h"
#include "kel/error.h"
#include "kel/resource.h"

int SDLTTFData::s_nTTFUseCount = 0;
int SDLTTFFactory::s_nFontCacheHits = 0;
int SDLTTFFactory::s_nFontCacheMisses = 0;

// ---------------------------------------------------------------------------
// SDLTTFData

SDLTTFData::SDLTTFData() : m_pFont(nullptr), m_pRWOps(nullptr)
{
    KEL_FUNC();
    // The first object starts SDL_ttf; later ones find it running and just raise the count, which
    // tells the destructor when to call TTF_Quit.
    if (!TTF_WasInit()) {
        KEL_ASSERT(s_nTTFUseCount == 0);
        TTF_Init();
    }
    ++s_nTTFUseCount;
}

SDLTTFData::~SDLTTFData()
{
    KEL_FUNC();
    // The font reads from the stream and the stream from the resource's memory, so they go in that
    // order: font, stream, bytes.
    if (m_pFont)
        TTF_CloseFont(m_pFont);
    m_pFont = nullptr;
    if (m_pRWOps)
        SDL_FreeRW(m_pRWOps);
    m_pRWOps = nullptr;
    // A destructor must not throw: broken bookkeeping is left as it is.
    if (TTF_WasInit() && s_nTTFUseCount > 0) {
        if (--s_nTTFUseCount == 0)
            TTF_Quit();
    }
    m_pResource = KEL::SmartPtr<KEL::Resource>();
}

// ---------------------------------------------------------------------------
// SDLTrueTypeFont

SDLTrueTypeFont::SDLTrueTypeFont() : m_nSize(0)
{
}

SDLTrueTypeFont::~SDLTrueTypeFont()
{
}

void SDLTrueTypeFont::open(char const* psName, int nSize, int nStyle, KEL::SmartPtr<KEL::Resource> pBytes)
{
    KEL_FUNC();
    KEL::setCallStackNote(psName);
    m_sFileName = psName;
    KEL::SmartPtr<KEL::Resource> pResource = pBytes ? pBytes : GameApp::getInstance()->getResource(psName);
    KEL_ASSERT(pResource);
    // The stream reads the resource's memory in place and copies nothing, which is why SDLTTFData
    // holds the resource for as long as the font.
    SDL_RWops* pRWOps = SDL_RWFromMem(pResource->getData(), pResource->getSize());
    KEL_ASSERT(pRWOps);
    KEL::SmartPtr<SDLTTFData> pData(new SDLTTFData());
    m_pData = pData;
    pData->m_pResource = pResource;
    pData->m_pRWOps = pRWOps;
    // The 0 tells SDL_ttf to leave the stream alone when the font closes, since SDLTTFData frees
    // it. Stream and bytes are stored before this call, so they are released with the data object
    // even when the open fails and the throw below is taken.
    pData->m_pFont = TTF_OpenFontRW(pRWOps, 0, nSize);
    m_nSize = nSize;
    if (pData->m_pFont == nullptr)
        KEL_THROW(FatalErrorException, KEL::String::format("SDLTrueTypeFont::open : '%s' is no font SDL_ttf can read : %s",
                                                           psName, TTF_GetError()));
    if (nStyle != 0) {
        int nFlags = 0;
        if (nStyle & 1)
            nFlags |= TTF_STYLE_BOLD;
        if (nStyle & 2)
            nFlags |= TTF_STYLE_ITALIC;
        if (nStyle & 4)
            nFlags |= TTF_STYLE_UNDERLINE;
        // The style is set on the shared TTF_Font and so holds for all clones; a bold italic font
        // arrives here as nStyle 3.
        TTF_SetFontStyle(pData->m_pFont, nFlags);
    }
}

KEL::SmartPtr<Font> SDLTrueTypeFont::clone()
{
    KEL_FUNC();
    SDLTrueTypeFont* pFont = new SDLTrueTypeFont();
    KEL::SmartPtr<Font> pResult(pFont);
    // Sharing the data spares the clone a second open of the file; the settings, the size, the
    // factory and the file name are copied one by one.
    pFont->m_pData = m_pData;
    pFont->copyFrom(this);
    pFont->setFactory(getFactory(), getFactoryArgs());
    pFont->m_sFileName = m_sFileName;
    return pResult;
}

void SDLTrueTypeFont::copyFrom(SDLTrueTypeFont* pOther)
{
    KEL_FUNC();
    copySettings(pOther);
    m_nSize = pOther->m_nSize;
}

void SDLTrueTypeFont::drawLine(ImagePtr pImage, int nX, int nY, char const* psText)
{
    KEL_FUNC();
    if (psText == nullptr || *psText == 0 || isNULL(pImage) || isNULL(m_pData))
        return;
    TTF_Font* pFont = m_pData->m_pFont;
    // The shadow is drawn first so that the text covers it where the two overlap.
    if (getDrawShadow()) {
        Color shadow = getShadowColor();
        SDL_Color c = {shadow.r, shadow.g, shadow.b, 0};
        ImagePtr pShadow(new SDLImage(TTF_RenderUTF8_Blended(pFont, psText, c)));
        int nOffset = getShadowOffset();
        pImage->draw(pShadow.getObject(), nX + nOffset, nY + nOffset);
    }
    Color text = getTextColor();
    SDL_Color c = {text.r, text.g, text.b, 0};
    ImagePtr pText(new SDLImage(TTF_RenderUTF8_Blended(pFont, psText, c)));
    pImage->draw(pText.getObject(), nX, nY);
}

bool SDLTrueTypeFont::hasGlyph(unsigned char)
{
    return true;
}

int SDLTrueTypeFont::getTextWidth(char const* psText)
{
    KEL_FUNC();
    if (psText == nullptr || isNULL(m_pData))
        return 0;
    int nWidest = 0;
    char const* p = psText;
    // Each pass measures up to the next newline and the widest line wins: "ab\nabcd" gives the
    // width of "abcd". A newline at the very end adds no further pass, and empty text gives 0.
    while (*p) {
        char const* pEnd = p;
        while (*pEnd && *pEnd != '\n')
            ++pEnd;
        KEL::String sLine(p, (int)(pEnd - p));
        int nW = 0;
        int nH = 0;
        if (TTF_SizeUTF8(m_pData->m_pFont, sLine, &nW, &nH) != 0)
            KEL_THROW(FatalErrorException, KEL::String::format("TTF_SizeUTF8 failed : %s\n", SDL_GetError()));
        if (nW > nWidest)
            nWidest = nW;
        p = *pEnd ? pEnd + 1 : pEnd;
    }
    return nWidest;
}

int SDLTrueTypeFont::getLineHeight()
{
    return notNULL(m_pData) ? TTF_FontHeight(m_pData->m_pFont) : 0;
}

int SDLTrueTypeFont::getSize()
{
    return m_nSize;
}

KEL::String SDLTrueTypeFont::getSourceName()
{
    return m_sFileName;
}

// ---------------------------------------------------------------------------
// SDLTTFFactory

SDLTTFFactory::SDLTTFFactory() : m_hFonts(97), m_hFontFiles(97)
{
}

SDLTTFFactory::~SDLTTFFactory()
{
}

KEL::SmartPtr<Font> SDLTTFFactory::createFont(KEL::List<KEL::String>& lArgs)
{
    KEL_FUNC();
    KEL::String sFile = lArgs.getAt(0);
    KEL::String sResolved = GameApp::getInstance()->findResource(sFile);
    // A file resolved to fonts/a.ttf with the arguments 12 and Bold gives the key
    // "fonts/a.ttf::12::bold". The order of the words counts, so "bold italic" and "italic bold"
    // are two entries.
    KEL::String sKey = sResolved;
    for (int i = 1; i < lArgs.getLength(); ++i)
        sKey += "::" + lArgs.getAt(i);
    sKey = sKey.toLower();
    if (m_hFonts.hasKey(sKey)) {
        ++s_nFontCacheHits;
        // Moving the key to the tail marks it as used last; the eviction below takes keys from the
        // head.
        m_lFontKeys.removeValue(sKey);
        m_lFontKeys.addTail(sKey);
        return m_hFonts.getAt(sKey)->clone();
    }
    ++s_nFontCacheMisses;
    int nStyle = 0;
    for (int i = 2; i < lArgs.getLength(); ++i) {
        KEL::String sWord = lArgs.getAt(i).toLower();
        if (sWord == "bold")
            nStyle |= 1;
        else if (sWord == "italic")
            nStyle |= 2;
        else if (sWord == "underline")
            nStyle |= 4;
    }
    // The point size goes to the rasteriser, which makes pictures of it.
    int nSize = KEL::dataInt(lArgs.getAt(1), 1, MAX_POINT_SIZE, "Font size",
                             " in the font class line '" + lArgs.join(" ") + "'");
    KEL::SmartPtr<SDLTrueTypeFont> pFont(new SDLTrueTypeFont());
    // An unreadable file throws here, before the table and the key list are touched, so both keep
    // holding the same keys.
    pFont->open(sFile, nSize, nStyle, getFontFile(sFile, sResolved));
    m_hFonts.setAt(sKey, pFont.getObject());
    m_lFontKeys.addTail(sKey);
    // The sixteenth font pushes out the key at index 0. The new key stands at the tail and is not
    // the one removed; clones of the evicted font keep its data open.
    while (m_lFontKeys.getLength() > CACHE_SIZE) {
        KEL::String sOld = m_lFontKeys.getAt(0);
        m_lFontKeys.remove(0);
        m_hFonts.removeKey(sOld);
    }
    pFont->setFactory(this, lArgs);
    return pFont->clone();
}

KEL::SmartPtr<KEL::Resource> SDLTTFFactory::getFontFile(KEL::String const& sFile, KEL::String const& sResolved)
{
    KEL_FUNC();
    // Clearing out first means that a file whose last font is gone is read again, even when it is
    // the one asked for now.
    releaseUnusedFontFiles();
    // A name the lookups cannot resolve is left to the font's own read,
    // which reports it.
    if (sResolved.getLength() == 0)
        return KEL::SmartPtr<KEL::Resource>();
    if (KEL::Hash<KEL::String, KEL::SmartPtr<KEL::Resource> >::Node* pNode = m_hFontFiles.findNode(sResolved))
        return pNode->value;
    KEL::SmartPtr<KEL::Resource> pBytes = GameApp::getInstance()->getResource(sFile);
    if (pBytes)
        m_hFontFiles.setAt(sResolved, pBytes);
    return pBytes;
}

void SDLTTFFactory::releaseUnusedFontFiles()
{
    KEL_FUNC();
    // The keys are a copy, so entries can be removed from the table while the loop runs.
    KEL::List<KEL::String> lFiles = m_hFontFiles.getKeys();
    for (int i = 0; i < lFiles.getLength(); ++i) {
        KEL::String const& sFile = lFiles.getAtRef(i);
        // The table's reference and this one: no font holds the bytes.
        if (KEL::SmartPtr<KEL::Resource>(m_hFontFiles.getAt(sFile)).getRefCount() <= 2)
            m_hFontFiles.removeKey(sFile);
    }
}

void SDLTTFFactory::clearCache()
{
    KEL_FUNC();
    // The fonts go before the files, because a cached font still counts as a user of its bytes.
    // Files behind clones that live elsewhere stay in the table.
    m_hFonts.removeAll();
    m_lFontKeys.removeAll();
    releaseUnusedFontFiles();
}

bool SDLTTFFactory::setIntArg(KEL::List<KEL::String>& lArgs, int nIndex, int nValue)
{
    if (nIndex != 0)
        return FontFactory::setIntArg(lArgs, nIndex, nValue);
    lArgs.setAt(1, KEL::String::format("%d", nValue));
    return true;
}

int SDLTTFFactory::getIntArg(KEL::List<KEL::String> const& lArgs, int nIndex)
{
    if (nIndex != 0)
        return FontFactory::getIntArg(lArgs, nIndex);
    return KEL::String::toInt(lArgs.getAt(1));
}
