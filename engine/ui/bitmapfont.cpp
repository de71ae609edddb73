/*
 * Cuts a picture into one image per character and draws text with those images. A load runs
 * cutGlyphs, which records the picture's transparency, finds the strips and glyph runs, and fills
 * a 256-entry table along with the char spacing, space width and line height. BitmapFont keeps its
 * table in a reference-counted wrapper, SimpleFont in a core that also caches a recoloured table
 * per colour. Clones share the wrapper or core but hold their own metrics. Both drawing paths end
 * in drawGlyph, which takes the spacing from the font passed in, so fonts sharing one table can
 * still be spaced differently.
 */
#include "engine/ui/bitmapfont.h"

#include "engine/gfx/pictures.h"
#include "engine/ui/theme.h"
#include "kel/callstack.h"
#include "kel/error.h"

#include <stdio.h>

// cutGlyphs pairs the bytes of a list with the glyph runs of the strip purely by position. Adding
// or removing a character here without the same change in the pictures shifts every later glyph of
// that line to the wrong byte.
char const* const FONT_IMAGE_LINES[FONT_IMAGE_LINE_COUNT] = {
    "ABCDEFGHIJKLMN\xD1OPQRSTUVWXYZ\xC1\xC9\xCD\xD3\xDA",
    "Aabcdefghijklmn\xF1opqrstuvwxyz\xE1\xE9\xED\xF3\xFA",
    "A0123456789\xE4\xF6\xC4\xD6\xE0\xE2\xC0\xC2\xE8\xEA\xC8\xCA\xEE\xEF\xCE\xCF\xF4\xD4\xF9\xFB\xD9\xDB",
    "A,.;:=_'\"",
    "A\xA1!\xBF?(){}[]",
    "A@#$%&\\~|",
    "A+-*/<>\xAA\xBA",
};

namespace {

// The transparency of every canvas pixel of a font image, read once.
class TransparencyMap {
public:
    // The floor of 1 on each side keeps the array size positive for an empty picture; the loops
    // then store nothing.
    explicit TransparencyMap(Image* pImage)
        : m_nWidth(pImage->getWidth()), m_nHeight(pImage->getHeight()),
          m_pbClear(new bool[(m_nWidth > 0 ? m_nWidth : 1) * (m_nHeight > 0 ? m_nHeight : 1)])
    {
        for (int y = 0; y < m_nHeight; ++y)
            for (int x = 0; x < m_nWidth; ++x)
                m_pbClear[y * m_nWidth + x] = pImage->isTransparent(x, y, 0);
    }
    ~TransparencyMap() { delete[] m_pbClear; }

    int width() const { return m_nWidth; }
    int height() const { return m_nHeight; }
    // Stored row by row, so in a picture 10 wide the pixel (3, 2) is entry 23. Nothing is range
    // checked; callers keep both coordinates inside the picture.
    bool clear(int nX, int nY) const { return m_pbClear[nY * m_nWidth + nX]; }
    // Column x over rows y0 .. y1 - 1.
    bool columnClear(int nX, int nY0, int nY1) const
    {
        for (int y = nY0; y < nY1; ++y)
            if (!clear(nX, y))
                return false;
        // An empty row range counts as clear, which makes a strip of height 0 look like one long
        // gap without glyphs.
        return true;
    }
    // Row y over columns x0 .. x1 - 1.
    bool rowClear(int nY, int nX0, int nX1) const
    {
        for (int x = nX0; x < nX1; ++x)
            if (!clear(x, nY))
                return false;
        return true;
    }

private:
    // The map owns its array, so a copy would delete it a second time.
    TransparencyMap(TransparencyMap const&) = delete;
    TransparencyMap& operator=(TransparencyMap const&) = delete;

    // The two sizes must stay declared before m_pbClear: members are initialised in declaration
    // order, and the array size is computed from them.
    int m_nWidth;
    int m_nHeight;
    bool* m_pbClear;
};

} // namespace

// ---------------------------------------------------------------------------
// BitmapFontBase

BitmapFontBase::BitmapFontBase() : m_nCharSpacing(0), m_nLineHeight(0), m_nSpaceWidth(0)
{
}

BitmapFontBase::~BitmapFontBase()
{
}

bool BitmapFontBase::hasGlyph(unsigned char c)
{
    ImagePtr* pTable = getGlyphs();
    return pTable != nullptr && notNULL(pTable[c]);
}

// Returns the width of the widest line. With glyphs A and B 10 and 8 wide and a spacing of 1, "AB"
// LF "A" gives 11 + 9 = 20 for the first line and 11 for the second, so 20. The spacing after a
// line's last glyph is included. Null text is 0 wide.
int BitmapFontBase::getTextWidth(char const* psText)
{
    KEL_FUNC();
    if (psText == nullptr)
        return 0;
    ImagePtr* pTable = getGlyphs();
    int nWidest = 0;
    int nCurrent = 0;
    // Read as unsigned bytes, because a plain char may be signed and would turn codes above 127
    // into negative table indexes.
    for (unsigned char const* p = (unsigned char const*)psText; *p; ++p) {
        if (pTable != nullptr && notNULL(pTable[*p])) {
            nCurrent += pTable[*p]->getWidth() + m_nCharSpacing;
        } else if (*p == 10 || *p == 13) {
            // CR LF ends a line twice; the second time nCurrent is 0, so the pair does no harm to
            // the result.
            if (nCurrent > nWidest)
                nWidest = nCurrent;
            nCurrent = 0;
        } else {
            nCurrent += m_nSpaceWidth;
        }
    }
    // The last line has no terminator to record it, so it is compared here.
    return nCurrent > nWidest ? nCurrent : nWidest;
}

int BitmapFontBase::getLineHeight()
{
    return m_nLineHeight;
}

int BitmapFontBase::getSize()
{
    return m_nLineHeight;
}

int BitmapFontBase::getCharSpacing()
{
    return m_nCharSpacing;
}

void BitmapFontBase::setCharSpacing(int nSpacing)
{
    m_nCharSpacing = nSpacing;
}

void BitmapFontBase::setSpaceWidth(int nWidth)
{
    m_nSpaceWidth = nWidth;
}

int BitmapFontBase::getSpaceWidth()
{
    return m_nSpaceWidth;
}

void BitmapFontBase::copyBitmapSettings(BitmapFontBase* pOther)
{
    KEL_FUNC();
    copySettings(pOther);
    m_nCharSpacing = pOther->getCharSpacing();
    m_nSpaceWidth = pOther->getSpaceWidth();
    m_nLineHeight = pOther->getLineHeight();
}

// Works down the picture one strip at a time and, inside a strip, from left to right. The three
// metrics are written only at the end, so a call that throws leaves the caller's values as they
// were.
ImagePtr* BitmapFontBase::cutGlyphs(ImagePtr pImage, int& nCharSpacing, int& nSpaceWidth, int& nLineHeight)
{
    KEL_FUNC();
    KEL_ASSERT(pImage);
    KEL::setCallStackNote(pImage->getName());
    TransparencyMap map(pImage.getObject());
    int nWidth = map.width();
    int nHeight = map.height();
    ImagePtr* pTable = new ImagePtr[256];
    int nGapSum = 0;
    int nGapCount = 0;
    int nCap = 0;
    // Starting at -1 makes the first marker search begin at row 0.
    int nPrevLower = -1;
    bool bMarkersFound = true;
    for (int nLine = 0; nLine < FONT_IMAGE_LINE_COUNT && bMarkersFound; ++nLine) {
        unsigned char const* pChars = (unsigned char const*)FONT_IMAGE_LINES[nLine];
        int nCount = (int)KEL::String(FONT_IMAGE_LINES[nLine]).getLength();
        // Declared outside the try block so that the handler can still report how many glyphs were
        // done.
        int i = 0;
        try {
            // The two markers of the line in column 0.
            int nUpper = -1;
            int nLower = -1;
            for (int y = nPrevLower + 1; y < nHeight && nWidth > 0; ++y) {
                if (!map.clear(0, y)) {
                    if (nUpper < 0) {
                        nUpper = y;
                    } else {
                        nLower = y;
                        break;
                    }
                }
            }
            // Without a second marker there is no strip, and no later line can have one either, so
            // cutting stops. The characters of the remaining lines keep null entries.
            if (nLower < 0) {
                bMarkersFound = false;
                break;
            }
            // Set before any glyph is cut, so that a failure in this strip still lets the next
            // line start below it.
            nPrevLower = nLower;
            int nTop = nUpper + 1;
            // Both marker rows are excluded: markers at rows 0 and 12 give nTop 1 and a height of
            // 11, and the next search starts at row 13.
            int nStripHeight = nLower - nUpper - 1;
            int x = 0;
            while (x < nWidth && !map.columnClear(x, nTop, nLower))
                ++x;
            int nPrevEnd = 0;
            for (i = 0; i < nCount; ++i) {
                int nStart = x;
                // Skips the gap before the glyph. If it reaches the right edge, the strip holds
                // fewer glyphs than the list, and the characters left over get no entry from this
                // line.
                while (nStart < nWidth && map.columnClear(nStart, nTop, nLower))
                    ++nStart;
                if (nStart >= nWidth)
                    break;
                // Only gaps between two glyphs count; the margin before the first would distort
                // the average.
                if (i > 0) {
                    nGapSum += nStart - nPrevEnd;
                    ++nGapCount;
                }
                // A glyph may run up to the image's last column.
                int nEnd = nStart + 1;
                // nEnd is one past the last column. A glyph on columns 2 to 6 gives nStart 2, nEnd
                // 7 and width 5; if the next one starts at column 10, the gap is 3.
                while (nEnd < nWidth && !map.columnClear(nEnd, nTop, nLower))
                    ++nEnd;
                ImagePtr pGlyph = pImage->createSubImage(nStart, nTop, nEnd - nStart, nStripHeight, false);
                if (i == 0) {
                    // Counts the clear rows above the line's A. Every glyph of the line gets this
                    // cap as its insertion point, so the top of a capital lands on the y passed to
                    // drawGlyph while accents may rise above it. With a cap of 4, strip row 4 is
                    // drawn at y.
                    nCap = 0;
                    while (nCap < nStripHeight && map.rowClear(nTop + nCap, nStart, nEnd))
                        ++nCap;
                }
                // The A of the first line only supplies the cap. Later lines each store theirs, so
                // the last one cut becomes the A glyph and fixes the line height below.
                if (nLine > 0 || i > 0) {
                    pGlyph->setInsPoint(0, nCap);
                    pTable[pChars[i]] = pGlyph;
                }
                nPrevEnd = nEnd;
                x = nEnd;
            }
        } catch (KEL::Exception&) {
            // A failed cut ends only this line. Glyphs already stored stay in the table, and the
            // outer loop goes on with the next strip.
            KEL::String sWarning =
                KEL::String::format("Loading font : line %d has %d chars, expecting %d\n", nLine, i, nCount);
            fprintf(stderr, "WARNING : %s\n", (char const*)sWarning);
        }
    }
    if (isNULL(pTable[(unsigned char)'A'])) {
        // The caller has not received the table yet, so it must be freed before the throw.
        delete[] pTable;
        KEL_THROW(FatalErrorException,
                  KEL::String::format("Font image '%s' has no 'A' glyph", (char const*)pImage->getName()));
    }
    // The average painted gap, rounded down: gaps of 3, 4 and 4 give 11 / 3 = 3. A picture with no
    // gap to measure gets 6.
    nSpaceWidth = nGapCount > 0 ? nGapSum / nGapCount : 6;
    nCharSpacing = 1;
    nLineHeight = pTable[(unsigned char)'A']->getHeight() + 5;
    return pTable;
}

// Returns how far the caller must move right. A byte without a glyph draws nothing and moves by
// the space width; LF and CR are treated the same way here, so they do not start a new line.
int BitmapFontBase::drawGlyph(Image* pTarget, unsigned char c, int nX, int nY, BitmapFontBase* pFont,
                              ImagePtr* pTable)
{
    if (pTable == nullptr || isNULL(pTable[c]))
        return pFont->getSpaceWidth();
    Image* pGlyph = pTable[c].getObject();
    pTarget->draw(pGlyph, nX, nY);
    return pGlyph->getWidth() + pFont->getCharSpacing();
}

// ---------------------------------------------------------------------------
// ImagePtrArrayWrapper

ImagePtrArrayWrapper::ImagePtrArrayWrapper() : m_pArray(nullptr)
{
}

ImagePtrArrayWrapper::~ImagePtrArrayWrapper()
{
    delete[] m_pArray;
}

// Takes ownership of the array. Passing the array already held must not free it, hence the
// comparison.
void ImagePtrArrayWrapper::setArray(ImagePtr* pArray)
{
    if (pArray != m_pArray)
        delete[] m_pArray;
    m_pArray = pArray;
}

// ---------------------------------------------------------------------------
// BitmapFont

BitmapFont::BitmapFont()
{
}

BitmapFont::~BitmapFont()
{
}

KEL::SmartPtr<Font> BitmapFont::clone()
{
    KEL_FUNC();
    BitmapFont* pFont = new BitmapFont();
    // Held by a smart pointer from the start, so that an exception in the copying below releases
    // the new font.
    KEL::SmartPtr<Font> pResult(pFont);
    pFont->m_pGlyphs = m_pGlyphs;
    pFont->copyBitmapSettings(this);
    pFont->m_sName = m_sName;
    pFont->m_nLineHeight = m_nLineHeight;
    pFont->setFactory(getFactory(), getFactoryArgs());
    return pResult;
}

void BitmapFont::drawLine(ImagePtr pImage, int nX, int nY, char const* psText)
{
    KEL_FUNC();
    if (psText == nullptr || isNULL(pImage))
        return;
    ImagePtr* pTable = getGlyphs();
    for (unsigned char const* p = (unsigned char const*)psText; *p; ++p)
        nX += drawGlyph(pImage.getObject(), *p, nX, nY, this, pTable);
}

KEL::String BitmapFont::getSourceName()
{
    return m_sName;
}

void BitmapFont::load(ImagePtr pImage)
{
    KEL_FUNC();
    KEL_ASSERT(pImage);
    m_sName = pImage->getName();
    // A fresh wrapper, not setArray on the old one: clones share the old wrapper and would
    // otherwise have their glyphs replaced too.
    KEL::SmartPtr<ImagePtrArrayWrapper> pGlyphs(new ImagePtrArrayWrapper());
    pGlyphs->setArray(cutGlyphs(pImage, m_nCharSpacing, m_nSpaceWidth, m_nLineHeight));
    m_pGlyphs = pGlyphs;
}

ImagePtr* BitmapFont::getGlyphs()
{
    return notNULL(m_pGlyphs) ? m_pGlyphs->getArray() : nullptr;
}

void BitmapFont::registerFactory()
{
    KEL_FUNC();
    Theme::registerFontFactory("BitmapFont", new BitmapFontFactory());
}

// ---------------------------------------------------------------------------
// SimpleFontCore

SimpleFontCore::SimpleFontCore()
    : m_hTinted(97), m_pGlyphs(nullptr), m_nCharSpacing(0), m_nLineHeight(0), m_nSpaceWidth(0)
{
}

SimpleFontCore::~SimpleFontCore()
{
    // The hash holds raw pointers, so each tinted table has to be deleted by hand.
    KEL::List<ImagePtr*> lTables = m_hTinted.getValues();
    for (int i = 0; i < lTables.getLength(); ++i)
        delete[] lTables.getAt(i);
    m_hTinted.removeAll();
    delete[] m_pGlyphs;
}

int SimpleFontCore::getLineHeight()
{
    return m_nLineHeight;
}

int SimpleFontCore::getCharSpacing()
{
    return m_nCharSpacing;
}

int SimpleFontCore::getSpaceWidth()
{
    return m_nSpaceWidth;
}

void SimpleFontCore::load(ImagePtr pImage)
{
    KEL_FUNC();
    // Cut first, delete afterwards: if cutGlyphs throws, the old table is still in place.
    ImagePtr* pGlyphs = BitmapFontBase::cutGlyphs(pImage, m_nCharSpacing, m_nSpaceWidth, m_nLineHeight);
    delete[] m_pGlyphs;
    m_pGlyphs = pGlyphs;
}

ImagePtr* SimpleFontCore::getGlyphs()
{
    return m_pGlyphs;
}

// Makes the glyph table for one colour unless it exists. Entries stay until the core is destroyed,
// so each further text or shadow colour costs another full set of glyph images.
void SimpleFontCore::prepareTint(Color const& color)
{
    KEL_FUNC();
    if (m_hTinted.hasKey(color) || m_pGlyphs == nullptr)
        return;
    IPictures* pPictures = pictures();
    KEL_ASSERT(pPictures);
    ImagePtr* pTable = new ImagePtr[256];
    try {
        for (int c = 0; c < 256; ++c) {
            Image* pGlyph = m_pGlyphs[c].getObject();
            if (pGlyph == nullptr)
                continue;
            ImagePtr pTinted = pPictures->createImage(pGlyph->getWidth(), pGlyph->getHeight(), true);
            // A solid block of the colour takes its shape from the original glyph's mask. The
            // insertion point is copied as well, or the tinted glyph would sit at a different
            // height.
            pTinted->fill(color);
            pTinted->applyAlphaMask(pGlyph, 0);
            pTinted->setInsPoint(pGlyph->getInsPointX(), pGlyph->getInsPointY());
            pTable[c] = pTinted;
        }
    } catch (...) {
        delete[] pTable;
        throw;
    }
    // Stored only once complete, so a key in the hash always stands for a finished table.
    m_hTinted.setAt(color, pTable);
}

ImagePtr* SimpleFontCore::getTintedGlyphs(Color const& color)
{
    KEL_FUNC();
    prepareTint(color);
    // The key is still absent when no glyphs are loaded; drawGlyph takes the null table and just
    // advances.
    if (!m_hTinted.hasKey(color))
        return nullptr;
    return m_hTinted.getAt(color);
}

int SimpleFontCore::getTintCount() const
{
    return m_hTinted.getKeys().getLength();
}

void SimpleFontCore::drawString(ImagePtr pImage, int nX, int nY, char const* psText, Font* pFont)
{
    KEL_FUNC();
    if (psText == nullptr || isNULL(pImage) || pFont == nullptr)
        return;
    // The core is shared, so the spacing must come from the font that is drawing, which may have
    // changed its own.
    BitmapFontBase* pMetrics = dynamic_cast<BitmapFontBase*>(pFont);
    KEL_ASSERT(pMetrics);
    Image* pTarget = pImage.getObject();
    ImagePtr* pText = getTintedGlyphs(pFont->getTextColor());
    if (pFont->getDrawShadow()) {
        ImagePtr* pShadow = getTintedGlyphs(pFont->getShadowColor());
        int nD = pFont->getShadowOffset();
        for (unsigned char const* p = (unsigned char const*)psText; *p; ++p) {
            // The advance returned for the shadow is dropped; only the text glyph moves nX. At nX
            // 50 with offset 2, glyph width 8 and spacing 1, the shadow goes to 52, the glyph to
            // 50, and the next glyph to 59.
            BitmapFontBase::drawGlyph(pTarget, *p, nX + nD, nY + nD, pMetrics, pShadow);
            nX += BitmapFontBase::drawGlyph(pTarget, *p, nX, nY, pMetrics, pText);
        }
    } else {
        for (unsigned char const* p = (unsigned char const*)psText; *p; ++p)
            nX += BitmapFontBase::drawGlyph(pTarget, *p, nX, nY, pMetrics, pText);
    }
}

// ---------------------------------------------------------------------------
// SimpleFont

SimpleFont::SimpleFont()
{
}

SimpleFont::~SimpleFont()
{
}

KEL::SmartPtr<Font> SimpleFont::clone()
{
    KEL_FUNC();
    SimpleFont* pFont = new SimpleFont();
    KEL::SmartPtr<Font> pResult(pFont);
    pFont->setCore(m_pCore);
    // Must follow setCore, which resets the metrics to those of the core; this puts back any
    // spacing set on the font being cloned.
    pFont->copyBitmapSettings(this);
    pFont->m_sName = m_sName;
    pFont->setFactory(getFactory(), getFactoryArgs());
    return pResult;
}

void SimpleFont::drawLine(ImagePtr pImage, int nX, int nY, char const* psText)
{
    KEL_FUNC();
    if (notNULL(m_pCore))
        m_pCore->drawString(pImage, nX, nY, psText, this);
}

KEL::String SimpleFont::getSourceName()
{
    return m_sName;
}

void SimpleFont::load(ImagePtr pImage)
{
    KEL_FUNC();
    KEL_ASSERT(pImage);
    m_sName = pImage->getName();
    // Loading into a new core leaves clones that share the old one unchanged.
    KEL::SmartPtr<SimpleFontCore> pCore(new SimpleFontCore());
    pCore->load(pImage);
    setCore(pCore);
}

ImagePtr* SimpleFont::getGlyphs()
{
    return notNULL(m_pCore) ? m_pCore->getGlyphs() : nullptr;
}

void SimpleFont::setCore(KEL::SmartPtr<SimpleFontCore> pCore)
{
    m_pCore = pCore;
    // With a null core the font keeps its previous metrics.
    if (notNULL(pCore)) {
        m_nCharSpacing = pCore->getCharSpacing();
        m_nSpaceWidth = pCore->getSpaceWidth();
        m_nLineHeight = pCore->getLineHeight();
    }
}

void SimpleFont::registerFactory()
{
    KEL_FUNC();
    Theme::registerFontFactory("SimpleFont", new SimpleFontFactory());
}

// ---------------------------------------------------------------------------
// Factories

KEL::SmartPtr<Font> BitmapFontFactory::createFont(KEL::List<KEL::String>& lArgs)
{
    KEL_FUNC();
    KEL::SmartPtr<BitmapFont> pFont(new BitmapFont());
    // The argument list must hold at least one entry, the image name.
    pFont->load(pictures()->getImage(lArgs.getAt(0)));
    // The returned smart pointer takes its reference before the local pFont drops its own, so the
    // font survives the return.
    return pFont.getObject();
}

KEL::SmartPtr<Font> SimpleFontFactory::createFont(KEL::List<KEL::String>& lArgs)
{
    KEL_FUNC();
    KEL::SmartPtr<SimpleFont> pFont(new SimpleFont());
    pFont->load(pictures()->getImage(lArgs.getAt(0)));
    return pFont.getObject();
}
