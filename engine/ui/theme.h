// Theme: where the user interface finds its look. Named button styles,
// named frame styles, named fonts, named cursors, the separator, slider and
// radio-button images and settings, and the prefix of caption images.
//
// A new theme already holds built-in defaults (the system font
// "System::DefaultFont" and the grey frame style "System::DefaultFrame");
// Theme::load reads a theme file into it. Button-style, frame-style,
// frame-part, state and sound-event names are lower-cased before they are
// stored or looked up; font names are exact; cursor names from the theme
// file are stored lower-cased and looked up unchanged.
//
// The theme also offers the process-wide registry of font factories, by
// lower-cased font-class name, as static operations.
#ifndef ENGINE_THEME_H
#define ENGINE_THEME_H

#include "engine/gfx/color.h"
#include "engine/gfx/image.h"
#include "engine/gfx/rect.h"
#include "engine/ui/font.h"
#include "kel/hash_impl.h"
#include "kel/list_impl.h"
#include "kel/random.h"
#include "kel/refcount.h"
#include "kel/str.h"

class ISpriteMode;
class Sample;
class Table;

namespace KEL {
class TokenFileReader;
}

// The state index of a button face; 4 means all four in the style setters.
enum ButtonState {
    BS_NORMAL = 0,
    BS_PUSHED = 1,
    BS_HIGHLIGHT = 2,
    BS_DISABLED = 3,
    BS_ALL = 4
};

// The 17 pieces of a frame style.
enum FramePart {
    FP_TOP = 0,
    FP_BOTTOM = 1,
    FP_LEFT = 2,
    FP_RIGHT = 3,
    FP_UL = 4,
    FP_UR = 5,
    FP_LL = 6,
    FP_LR = 7,
    FP_LT = 8,
    FP_LB = 9,
    FP_RT = 10,
    FP_RB = 11,
    FP_TL = 12,
    FP_TR = 13,
    FP_BL = 14,
    FP_BR = 15,
    FP_BACK = 16,
    FP_COUNT = 17
};

struct ButtonStyle {
    ButtonStyle();
    ~ButtonStyle();

    KEL::String sFontName[4];   // empty: the font "Theme::Button"
    ImagePtr pImage[4];
    int nTextOffsetX[4];
    int nTextOffsetY[4];
    Color cTextColor[4];
    bool bUseTextColor[4];
    bool bResize;
    int nCapLeft;
    int nCapRight;
    bool bTileCenter;
    int nTextMargin;
    KEL::Hash<KEL::String, KEL::List<KEL::SmartPtr<Sample> > > hSounds;
    KEL::Hash<KEL::String, bool> hSoundSet;

private:
    ButtonStyle(ButtonStyle const&) = delete;
    ButtonStyle& operator=(ButtonStyle const&) = delete;
};

struct Decoration {
    Decoration();
    ~Decoration();

    ImagePtr pImage;
    bool bIgnoreSize;
};

struct FrameStyle {
    FrameStyle();
    virtual ~FrameStyle();

    Rect rBorder;
    ImagePtr lFramePart[FP_COUNT];
    bool bFrameFixed[FP_COUNT];
    KEL::List<KEL::SmartPtr<Image> > lFramePartImages[FP_COUNT];
    KEL::List<Decoration*> lDecorations[FP_COUNT];
    bool bHasBorder;
    bool bHasAlpha;
    bool bBorderSet;

private:
    FrameStyle(FrameStyle const&) = delete;
    FrameStyle& operator=(FrameStyle const&) = delete;
};

class Theme : public KEL::RefCountedObject {
public:
    // An empty theme with its built-in defaults; reads the application's
    // language for the font suffix.
    Theme();
    virtual ~Theme();

    // ---- Built-in defaults
    void loadDefaults();
    // Frame styles without "border_udlr" get the sizes of their edges.
    void computeFrameBorders();

    // ---- The theme file
    // Reads the named resource into the theme; every failure stops the
    // load with an exception and keeps what was applied before.
    void load(char const* psFileName);
    // Reads one font block; the reader stands on the "font" line and is
    // left on the closing "}" line.
    void loadFontSpec(KEL::String const& sName, KEL::TokenFileReader* pReader);

    // ---- Fonts
    void setFont(KEL::String const& sName, KEL::SmartPtr<Font> pFont);
    bool hasFont(KEL::String const& sName);
    // A private copy of the font stored under the name followed by the
    // suffix, else under the name; a missing one is reported and gives a
    // copy of "System::DefaultFont".
    KEL::SmartPtr<Font> getFont(KEL::String const& sName);
    void setFontSuffix(KEL::String const& sSuffix);
    KEL::String getFontSuffix() const { return m_sFontSuffix; }
    // The names of the stored fonts.
    KEL::List<KEL::String> getFontNames() const;

    // ---- Cursors
    void setCursor(KEL::String const& sName, ImagePtr pImage);
    void setDefaultCursor(ImagePtr pImage);
    // The stored image (not a copy); a missing name is reported and gives
    // the default cursor; null when there is none.
    ImagePtr getCursor(KEL::String const& sName);
    ImagePtr getDefaultCursor();
    bool hasCursor(KEL::String const& sName) const;

    // ---- Button styles
    bool hasButtonStyle(char const* psName) const;
    // The unnamed style for a null name; a missing one raises the hash's
    // "Hash key not found : " error.
    ButtonStyle* getButtonStyle(char const* psName) const;
    void setButtonTextOffset(int nX, int nY, int nState, char const* psStyle);
    void setButtonTextColor(Color const& color, int nState, char const* psStyle);
    int getButtonStyleCount() const;
    // The names of the styles, the unnamed one included once it exists.
    KEL::List<KEL::String> getButtonStyleNames() const;

    // ---- Button faces and sounds (theme_buttons.cpp)
    // The face of a button for a caption, a ButtonState, a width (-1: the
    // natural width; honoured only by resizing styles) and a style, built
    // once and kept in the application's image cache. An unknown style
    // throws FatalErrorException "Unknown button style '<name>'".
    ImagePtr buildButtonImage(char const* psCaption, int nState, int nWidth, char const* psStyle);
    // One sample of the style's "highlighted" (respectively "clicked")
    // sounds, or of the unnamed style's when the style has none of its own.
    void playButtonHoverSound(char const* psStyle);
    void playButtonClickSound(char const* psStyle);

    // ---- Frame styles
    bool hasFrameStyle(char const* psName) const;
    FrameStyle* getFrameStyle(char const* psName) const;
    bool hasFrameBorder(char const* psName) const;
    Rect getFrameBorder(char const* psName) const;
    int getFrameStyleCount() const;
    KEL::List<KEL::String> getFrameStyleNames() const;
    void addFramePart(FrameStyle* pStyle, KEL::String const& sPart, ImagePtr pImage, bool bFixed);
    // The process-wide table of frame-part names.
    static KEL::Hash<KEL::String, int>& getFramePartTable();

    // ---- Framed panels (theme_frames.cpp)
    // Edges are read from their first corner to their second: top (ul, tl,
    // top, tr, ur) and bottom (ll, bl, bottom, br, lr) along x, left (ul,
    // lt, left, lb, ll) and right (ur, rt, right, rb, lr) along y. A piece's
    // length is its size along the edge, its thickness the size across.
    void setFramePart(FrameStyle* pStyle, char const* psPart, ImagePtr pImage, bool bFixed);
    ImagePtr getFrameBackground(char const* psStyle) const;
    // No part but "back", and a "back" image.
    bool isFrameBackgroundOnly(char const* psStyle) const;
    bool hasFrameBorderParts(char const* psStyle) const;
    // The real length of one edge asked for nLength, with its number of
    // side pieces (even, half at each end) and of middle pieces. An edge
    // without fixed pieces keeps the length and repeats its middle; one with
    // fixed pieces is made of whole pieces and can come out longer. Pieces
    // of zero length are left out with a runtime warning.
    void fitFrameEdge(FrameStyle* pStyle, bool bIsY, int nLCorner, int nLSide, int nMid, int nRSide, int nRCorner,
                      int nLength, int& nFitted, int& nSides, int& nMids);
    // The size the style's edges can build for the one wanted; a style
    // without border parts builds any size.
    void fitFrameSize(int& nWidth, int& nHeight, char const* psStyle);
    // The piece cut to a thickness on the frame's outer side: the top rows
    // (left columns) with bKeepFirst, else the bottom rows (right columns).
    ImagePtr cutFramePart(ImagePtr pImage, int nThickness, bool bIsY, bool bKeepFirst);
    // A new image filled from (0, 0) with copies of the style's back piece.
    ImagePtr buildFrameBackground(int nWidth, int nHeight, char const* psStyle);
    // One edge as a one-row (horizontal, corners included) or one-column
    // (vertical, corners left out) table of piece sprites.
    KEL::SmartPtr<Table> buildFrameStrip(ISpriteMode* pMode, bool bIsY, int nLength, int nThickness, int nLCorner,
                                         int nLSide, int nMid, int nRSide, int nRCorner, char const* psStyle);
    // The whole framed panel as a table of sprites of the mode: edge strips
    // around a tiled centre, with one random decoration per decorated part.
    KEL::SmartPtr<Table> buildFramedTable(ISpriteMode* pMode, int nWidth, int nHeight, char const* psStyle);
    // The frame that framed tables put around their content.
    KEL::SmartPtr<Table> buildFrameTable(ISpriteMode* pMode, int nWidth, int nHeight, char const* psStyle);
    // One edge drawn into the panel image, from the first corner on: half
    // the side pieces, the middles, the other half; each piece a random one
    // of the images given for its part.
    void drawFrameEdge(FrameStyle* pStyle, bool bIsY, int nLCorner, int nLSide, int nMid, int nRSide,
                       ImagePtr pTarget, int nSides, int nMids, int nFixed);
    // The framed panel as one image, cached by the application under
    // "Frm::<style>::<w>x<h>" of the fitted size.
    ImagePtr buildFrameImage(int nWidth, int nHeight, char const* psStyle);
    void setCacheFrames(bool bCache) { m_bCacheFrames = bCache; }

    // ---- Separators, sliders, radio buttons
    // A missing long separator becomes a blank 10 x 10 image, a missing
    // short one the long one.
    ImagePtr getLongSeparator();
    ImagePtr getShortSeparator();
    void getRadioButtonImages(ImagePtr& pUnchecked, ImagePtr& pChecked);
    void getSliderImages(ImagePtr& pFirst, ImagePtr& pSecond, ImagePtr& pThumb);
    bool getSliderRange(int& nFrom, int& nTo) const;
    void getSliderScale(float& fFirst, float& fSecond) const;
    int getSliderStyle() const { return m_nSliderStyle; }
    KEL::String getSliderColorScale() const { return m_sSliderFrontImage; }

    KEL::String getFileName() const { return m_sFileName; }
    KEL::String getTextPrefix() const { return m_sTextPrefix; }
    bool getCacheFrames() const { return m_bCacheFrames; }
    KEL::Random& getRandom() { return m_random; }

    // ---- The font-factory registry
    static void registerFontFactory(KEL::String const& sClassName, KEL::SmartPtr<FontFactory> pFactory);
    static void unregisterFontFactory(KEL::String const& sClassName);
    static bool hasFontFactory(KEL::String const& sClassName);
    // A new font of the class; an unknown class throws FatalErrorException
    // "Can't find factory for font class '<class>'".
    static KEL::SmartPtr<Font> createFont(KEL::String sClassName, KEL::List<KEL::String> lArgs);

private:
    Theme(Theme const&) = delete;
    Theme& operator=(Theme const&) = delete;

    static KEL::Hash<KEL::String, KEL::SmartPtr<FontFactory> >& getFontFactories();
    // The state of a state name; an unknown one raises the hash's error.
    static int stateOf(KEL::String const& sName);
    // Reads one theme-file line; false for an unknown keyword.
    bool applyLine(KEL::List<KEL::String>& lTokens, KEL::TokenFileReader* pReader);
    // " in '<theme file>' at line <n>" for the reader's current line.
    KEL::String describeLine(KEL::TokenFileReader* pReader) const;
    // The caption image of a button face, from the cache or found or drawn.
    ImagePtr buttonCaption(KEL::String const& sKey, KEL::String const& sCaption, int nState, ButtonStyle* pStyle);
    void playButtonSound(char const* psStyle, char const* psEvent);

    KEL::Hash<KEL::String, ButtonStyle*> m_hBtnStyle;
    KEL::Hash<KEL::String, FrameStyle*> m_hFrmStyle;
    KEL::Hash<KEL::String, KEL::SmartPtr<Font> > m_hFonts;
    KEL::String m_sFontSuffix;
    ImagePtr m_pLongSeparator;
    ImagePtr m_pShortSeparator;
    KEL::String m_sFileName;
    KEL::String m_sTextPrefix;
    KEL::Hash<KEL::String, KEL::SmartPtr<Image> > m_hCursors;
    bool m_bCacheFrames;
    ImagePtr m_pSliderImage2;
    ImagePtr m_pSliderImage1;
    ImagePtr m_pSliderImage3;
    int m_nSliderRangeA;
    int m_nSliderRangeB;
    float m_fSliderScaleA;
    float m_fSliderScaleB;
    int m_nSliderStyle;
    KEL::String m_sSliderFrontImage;
    ImagePtr m_pRadioImage1;
    ImagePtr m_pRadioImage2;
    KEL::Random m_random;

    // The styles the lines of a load act on.
    ButtonStyle* m_pCurButtonStyle;
    FrameStyle* m_pCurFrameStyle;
};

#endif // ENGINE_THEME_H
