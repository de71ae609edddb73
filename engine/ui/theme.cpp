/*
 * Keeps the look of the user interface in tables keyed by name and fills them from built-in
 * defaults and then from a theme file. Constructing a theme fills the shared frame-part table,
 * picks the font suffix and stores a default font and frame. load resets the unnamed styles and
 * hands each line to applyLine, which changes the current button or frame style or a member of the
 * theme, while a font block is read by loadFontSpec from the same reader. Frame borders are
 * computed last, once the edge images are known. The style tables hold raw pointers owned by the
 * theme, whereas fonts and images are held by smart pointers.
 */
#include "engine/ui/theme.h"

#include "engine/gfx/helpers.h"
#include "engine/core/namedscriptreader.h"
#include "engine/gfx/pictures.h"
#include "engine/gfx/resources.h"
#include "engine/sound/audiodriver.h"
#include "engine/sound/sounds.h"
#include "engine/sound/soundtrackmanager.h"
#include "engine/ui/bitmapfont.h"
#include "engine/ui/uiservices.h"
#include "kel/callstack.h"
#include "kel/datanumber.h"
#include "kel/error.h"
#include "kel/resource.h"
#include "kel/tokenfilereader.h"

// ---------------------------------------------------------------------------
// Style records

ButtonStyle::ButtonStyle()
    : bResize(false), nCapLeft(0), nCapRight(0), bTileCenter(false), nTextMargin(20), hSounds(97), hSoundSet(97)
{
    for (int i = 0; i < 4; ++i) {
        nTextOffsetX[i] = 0;
        nTextOffsetY[i] = 0;
        cTextColor[i] = Color(255, 255, 255, 255);
        bUseTextColor[i] = false;
    }
    // These two must follow the loop, which would otherwise set them back to 0. A pushed button
    // thus starts with a text offset of 3 in x and y, the other states with 0.
    nTextOffsetX[BS_PUSHED] = 3;
    nTextOffsetY[BS_PUSHED] = 3;
    // Both events exist from the start with an empty list, and hSoundSet records whether the style
    // was given sounds of its own. A "buttonsound" line adds to the list and turns the flag on.
    hSounds.setAt("clicked", KEL::List<KEL::SmartPtr<Sample> >());
    hSounds.setAt("highlighted", KEL::List<KEL::SmartPtr<Sample> >());
    hSoundSet.setAt("clicked", false);
    hSoundSet.setAt("highlighted", false);
}

ButtonStyle::~ButtonStyle()
{
}

Decoration::Decoration() : bIgnoreSize(false)
{
}

Decoration::~Decoration()
{
}

FrameStyle::FrameStyle() : rBorder(0, 0, 0, 0), bHasBorder(false), bHasAlpha(false), bBorderSet(false)
{
    for (int i = 0; i < FP_COUNT; ++i)
        bFrameFixed[i] = false;
}

FrameStyle::~FrameStyle()
{
    // The decorations are raw pointers owned by the style, so they are deleted here. The part
    // images are smart pointers and need no step of their own.
    for (int i = 0; i < FP_COUNT; ++i) {
        for (int j = 0; j < lDecorations[i].getLength(); ++j)
            delete lDecorations[i].getAt(j);
        lDecorations[i].removeAll();
    }
}

// ---------------------------------------------------------------------------
// Registries

namespace {

struct FramePartName {
    char const* psName;
    int nPart;
};

// Eighteen names lead to seventeen parts, because "down" and "bottom" both mean FP_BOTTOM. A name
// added here must be in lower case, since the lookups convert the wanted name first.
FramePartName const s_aFramePartNames[] = {
    {"top", FP_TOP}, {"bottom", FP_BOTTOM}, {"down", FP_BOTTOM}, {"left", FP_LEFT}, {"right", FP_RIGHT},
    {"ul", FP_UL},   {"ur", FP_UR},         {"ll", FP_LL},       {"lr", FP_LR},     {"lt", FP_LT},
    {"lb", FP_LB},   {"rt", FP_RT},         {"rb", FP_RB},       {"tl", FP_TL},     {"tr", FP_TR},
    {"bl", FP_BL},   {"br", FP_BR},         {"back", FP_BACK},
};

// Holders that live until the end of the process.
KEL::Hash<KEL::String, int>* s_pFramePartTable = nullptr;
KEL::Hash<KEL::String, KEL::SmartPtr<FontFactory> >* s_pFontFactories = nullptr;

// The destructor of the one static instance frees both tables at process exit. Setting the
// pointers back to null makes a getter called later create a new table instead of using a deleted
// one.
struct RegistryCleanup {
    ~RegistryCleanup()
    {
        delete s_pFramePartTable;
        s_pFramePartTable = nullptr;
        delete s_pFontFactories;
        s_pFontFactories = nullptr;
    }
} s_registryCleanup;

// Style, part, state, event and factory names pass through here both when stored and when looked
// up. A new access to one of those tables has to do the same, or names with capitals won't match.
KEL::String lower(KEL::String const& sText)
{
    return sText.toLower();
}

} // namespace

KEL::Hash<KEL::String, int>& Theme::getFramePartTable()
{
    // Created on first use and still empty at that point; the Theme constructor puts the names in.
    // A part lookup made before any theme was constructed finds nothing.
    if (s_pFramePartTable == nullptr)
        s_pFramePartTable = new KEL::Hash<KEL::String, int>(97);
    return *s_pFramePartTable;
}

KEL::Hash<KEL::String, KEL::SmartPtr<FontFactory> >& Theme::getFontFactories()
{
    // The pointer is null before any static constructor runs, so factories can be registered from
    // static objects of other source files, whatever their order.
    if (s_pFontFactories == nullptr)
        s_pFontFactories = new KEL::Hash<KEL::String, KEL::SmartPtr<FontFactory> >(97);
    return *s_pFontFactories;
}

void Theme::registerFontFactory(KEL::String const& sClassName, KEL::SmartPtr<FontFactory> pFactory)
{
    KEL_FUNC();
    getFontFactories().setAt(lower(sClassName), pFactory);
}

void Theme::unregisterFontFactory(KEL::String const& sClassName)
{
    KEL_FUNC();
    KEL::String sKey = lower(sClassName);
    // Checking first makes it harmless to unregister a name that was never registered.
    if (getFontFactories().hasKey(sKey))
        getFontFactories().removeKey(sKey);
}

bool Theme::hasFontFactory(KEL::String const& sClassName)
{
    return getFontFactories().hasKey(lower(sClassName));
}

KEL::SmartPtr<Font> Theme::createFont(KEL::String sClassName, KEL::List<KEL::String> lArgs)
{
    KEL_FUNC();
    // The name is a by-value parameter and is converted in place, so the error message below shows
    // it in lower case.
    sClassName = lower(sClassName);
    if (!getFontFactories().hasKey(sClassName))
        KEL_THROW(FatalErrorException,
                  KEL::String::format("Can't find factory for font class '%s'", (char const*)sClassName));
    // The local smart pointer keeps the factory alive during createFont, even if that call
    // unregisters the class.
    KEL::SmartPtr<FontFactory> pFactory = getFontFactories().getAt(sClassName);
    return pFactory->createFont(lArgs);
}

// ---------------------------------------------------------------------------
// Construction and defaults

Theme::Theme()
    : m_hBtnStyle(97), m_hFrmStyle(97), m_hFonts(97), m_hCursors(97), m_bCacheFrames(true), m_nSliderRangeA(-1),
      m_nSliderRangeB(-1), m_fSliderScaleA(1.0f), m_fSliderScaleB(1.0f), m_nSliderStyle(0),
      m_pCurButtonStyle(nullptr), m_pCurFrameStyle(nullptr)
{
    KEL_FUNC();
    KEL::Hash<KEL::String, int>& hParts = getFramePartTable();
    // Runs for each theme, though the table is shared by the process; later themes write the same
    // values again.
    for (unsigned i = 0; i < sizeof(s_aFramePartNames) / sizeof(s_aFramePartNames[0]); ++i)
        hParts.setAt(s_aFramePartNames[i].psName, s_aFramePartNames[i].nPart);
    IUiServices* pUi = uiServices();
    // With the language "de" the suffix is "_de", and getFont("Title") tries "Title_de" before
    // "Title". Without services or a language the suffix stays empty.
    if (pUi != nullptr && pUi->getLanguage().getLength() > 0)
        setFontSuffix(KEL::String("_") + pUi->getLanguage());
    loadDefaults();
}

Theme::~Theme()
{
    KEL_FUNC();
    // The table holds plain pointers, so the styles must be deleted before removeAll drops the
    // last record of them. The frame styles below need the same two steps.
    KEL::List<ButtonStyle*> lButtons = m_hBtnStyle.getValues();
    for (int i = 0; i < lButtons.getLength(); ++i)
        delete lButtons.getAt(i);
    m_hBtnStyle.removeAll();
    KEL::List<FrameStyle*> lFrames = m_hFrmStyle.getValues();
    for (int i = 0; i < lFrames.getLength(); ++i)
        delete lFrames.getAt(i);
    m_hFrmStyle.removeAll();
}

void Theme::loadDefaults()
{
    KEL_FUNC();
    IPictures* pPictures = pictures();
    KEL_ASSERT(pPictures);
    KEL::SmartPtr<SimpleFont> pFont(new SimpleFont());
    pFont->load(pPictures->getImage("Corvane::SystemFont"));
    setFont("System::DefaultFont", pFont.getObject());

    // Since this method is public and can run again, an existing default frame is deleted before
    // the new one takes its key; otherwise the old style would leak.
    FrameStyle* pStyle = new FrameStyle();
    KEL::String sKey = lower("System::DefaultFrame");
    if (m_hFrmStyle.hasKey(sKey))
        delete m_hFrmStyle.getAt(sKey);
    m_hFrmStyle.setAt(sKey, pStyle);
    Color grey(128, 128, 128, 255);
    // Corners are 5 x 5, the top and bottom edges 100 x 5, the side edges 5 x 100 and the back 100
    // x 100. Opposite edges, and all four corners, share one image object.
    ImagePtr pA = pPictures->createImage(5, 5, false);
    ImagePtr pB = pPictures->createImage(100, 5, false);
    ImagePtr pC = pPictures->createImage(5, 100, false);
    ImagePtr pD = pPictures->createImage(100, 100, false);
    pA->fill(grey);
    pB->fill(grey);
    pC->fill(grey);
    pD->fill(grey);
    addFramePart(pStyle, "back", pD, false);
    addFramePart(pStyle, "top", pB, false);
    addFramePart(pStyle, "bottom", pB, false);
    addFramePart(pStyle, "right", pC, false);
    addFramePart(pStyle, "left", pC, false);
    addFramePart(pStyle, "ul", pA, false);
    addFramePart(pStyle, "ur", pA, false);
    addFramePart(pStyle, "ll", pA, false);
    addFramePart(pStyle, "lr", pA, false);
    // The parts must be in place first. The default frame gets Rect(5, 5, 5, 5): the widths of the
    // left and right images and the heights of the top and bottom ones.
    computeFrameBorders();
}

void Theme::computeFrameBorders()
{
    KEL_FUNC();
    KEL::List<FrameStyle*> lFrames = m_hFrmStyle.getValues();
    for (int i = 0; i < lFrames.getLength(); ++i) {
        FrameStyle* pStyle = lFrames.getAt(i);
        // A border given by "border_udlr" wins over the image sizes. The other styles are computed
        // anew on each call, so repeated calls do no harm.
        if (pStyle->bBorderSet)
            continue;
        ImagePtr* p = pStyle->lFramePart;
        // Only the four straight edges count, not corners, side pieces or the back. Where a part
        // was given several images, lFramePart holds the last one, and its size is used; a missing
        // edge gives 0.
        pStyle->rBorder = Rect(notNULL(p[FP_LEFT]) ? p[FP_LEFT]->getWidth() : 0,
                               notNULL(p[FP_TOP]) ? p[FP_TOP]->getHeight() : 0,
                               notNULL(p[FP_RIGHT]) ? p[FP_RIGHT]->getWidth() : 0,
                               notNULL(p[FP_BOTTOM]) ? p[FP_BOTTOM]->getHeight() : 0);
    }
}

// ---------------------------------------------------------------------------
// Fonts and cursors

void Theme::setFont(KEL::String const& sName, KEL::SmartPtr<Font> pFont)
{
    m_hFonts.setAt(sName, pFont);
}

bool Theme::hasFont(KEL::String const& sName)
{
    // Tries the same two names as getFont, so true means that getFont will not fall back to the
    // default font.
    return m_hFonts.hasKey(sName + m_sFontSuffix) || m_hFonts.hasKey(sName);
}

KEL::SmartPtr<Font> Theme::getFont(KEL::String const& sName)
{
    KEL_FUNC();
    KEL::setCallStackNote(sName);
    KEL::String sLocal = sName + m_sFontSuffix;
    if (m_hFonts.hasKey(sLocal))
        return m_hFonts.getAt(sLocal)->clone();
    if (m_hFonts.hasKey(sName))
        return m_hFonts.getAt(sName)->clone();
    // The fallback below calls this method again with the default name. If that font is missing
    // too, this assertion stops what would otherwise be endless recursion.
    KEL_ASSERT(sName != "System::DefaultFont");
    IResources* pResources = resources();
    if (pResources != nullptr)
        pResources->reportMissingResource(KEL::String("[font] ") + sName);
    return getFont("System::DefaultFont");
}

void Theme::setFontSuffix(KEL::String const& sSuffix)
{
    m_sFontSuffix = sSuffix;
}

KEL::List<KEL::String> Theme::getFontNames() const
{
    return m_hFonts.getKeys();
}

void Theme::setCursor(KEL::String const& sName, ImagePtr pImage)
{
    if (m_hCursors.hasKey(sName))
        m_hCursors.removeKey(sName);
    m_hCursors.setAt(sName, pImage);
}

void Theme::setDefaultCursor(ImagePtr pImage)
{
    setCursor("", pImage);
}

ImagePtr Theme::getCursor(KEL::String const& sName)
{
    KEL_FUNC();
    if (m_hCursors.hasKey(sName))
        return m_hCursors.getAt(sName);
    // Only a non-empty name is reported and retried with "", the key of the default cursor. The
    // second call can't recurse again, and an absent default gives a null image without a report.
    if (sName.getLength() > 0) {
        IResources* pResources = resources();
        if (pResources != nullptr)
            pResources->reportMissingResource(KEL::String("[cursor] ") + sName);
        return getCursor("");
    }
    return ImagePtr();
}

ImagePtr Theme::getDefaultCursor()
{
    return getCursor("");
}

bool Theme::hasCursor(KEL::String const& sName) const
{
    return m_hCursors.hasKey(sName);
}

// ---------------------------------------------------------------------------
// Styles

bool Theme::hasButtonStyle(char const* psName) const
{
    return m_hBtnStyle.hasKey(lower(KEL::String(psName)));
}

ButtonStyle* Theme::getButtonStyle(char const* psName) const
{
    KEL_FUNC();
    return m_hBtnStyle.getAt(lower(KEL::String(psName)));
}

void Theme::setButtonTextOffset(int nX, int nY, int nState, char const* psStyle)
{
    ButtonStyle* pStyle = getButtonStyle(psStyle);
    for (int i = 0; i < 4; ++i) {
        // BS_ALL matches each of the four states. Any other value outside 0 to 3 matches none and
        // leaves the style unchanged.
        if (i == nState || nState == BS_ALL) {
            pStyle->nTextOffsetX[i] = nX;
            pStyle->nTextOffsetY[i] = nY;
        }
    }
}

void Theme::setButtonTextColor(Color const& color, int nState, char const* psStyle)
{
    ButtonStyle* pStyle = getButtonStyle(psStyle);
    for (int i = 0; i < 4; ++i) {
        if (i == nState || nState == BS_ALL) {
            pStyle->cTextColor[i] = color;
            // The flag tells a colour that was set from the white the constructor puts in, so
            // setting white explicitly still counts as a colour of its own.
            pStyle->bUseTextColor[i] = true;
        }
    }
}

int Theme::getButtonStyleCount() const
{
    return m_hBtnStyle.getKeys().getLength();
}

KEL::List<KEL::String> Theme::getButtonStyleNames() const
{
    return m_hBtnStyle.getKeys();
}

bool Theme::hasFrameStyle(char const* psName) const
{
    return m_hFrmStyle.hasKey(lower(KEL::String(psName)));
}

// The theme keeps ownership of the returned style. Don't hold the pointer across a load: a
// "framestyle" line deletes the style of that name, and load itself replaces the unnamed one.
FrameStyle* Theme::getFrameStyle(char const* psName) const
{
    KEL_FUNC();
    KEL::String sKey = lower(KEL::String(psName));
    KEL::setCallStackNote(sKey);
    KEL_ASSERT(m_hFrmStyle.hasKey(sKey));
    return m_hFrmStyle.getAt(sKey);
}

bool Theme::hasFrameBorder(char const* psName) const
{
    return getFrameStyle(psName)->bHasBorder;
}

Rect Theme::getFrameBorder(char const* psName) const
{
    return getFrameStyle(psName)->rBorder;
}

int Theme::getFrameStyleCount() const
{
    return m_hFrmStyle.getKeys().getLength();
}

KEL::List<KEL::String> Theme::getFrameStyleNames() const
{
    return m_hFrmStyle.getKeys();
}

// Leaves rBorder alone, so computeFrameBorders has to run after the last part was added. bHasAlpha
// and bHasBorder are only turned on here, never off.
void Theme::addFramePart(FrameStyle* pStyle, KEL::String const& sPart, ImagePtr pImage, bool bFixed)
{
    KEL_FUNC();
    int nPart = getFramePartTable().getAt(lower(sPart));
    pStyle->lFramePart[nPart] = pImage;
    // The list collects every image given for the part, while lFramePart above keeps just the
    // latest. Two "frame top" lines leave two images in the list and the second one in lFramePart.
    pStyle->lFramePartImages[nPart].addTail(pImage);
    if (notNULL(pImage) && pImage->hasAlphaChannel())
        pStyle->bHasAlpha = true;
    if (nPart != FP_BACK)
        pStyle->bHasBorder = true;
    if (bFixed)
        pStyle->bFrameFixed[nPart] = true;
}

// ---------------------------------------------------------------------------
// Separators, sliders, radio buttons

ImagePtr Theme::getLongSeparator()
{
    if (isNULL(m_pLongSeparator))
        m_pLongSeparator = pictures()->createImage(10, 10, true);
    return m_pLongSeparator;
}

ImagePtr Theme::getShortSeparator()
{
    // The long separator is created on the way if needed. Once taken over, the image is kept as
    // the short one, and a later "longseparator" line doesn't change it.
    if (isNULL(m_pShortSeparator))
        m_pShortSeparator = getLongSeparator();
    return m_pShortSeparator;
}

void Theme::getRadioButtonImages(ImagePtr& pUnchecked, ImagePtr& pChecked)
{
    if (isNULL(m_pRadioImage1))
        m_pRadioImage1 = pictures()->createImage(25, 25, true);
    if (isNULL(m_pRadioImage2))
        m_pRadioImage2 = pictures()->createImage(35, 35, true);
    pUnchecked = m_pRadioImage1;
    pChecked = m_pRadioImage2;
}

void Theme::getSliderImages(ImagePtr& pFirst, ImagePtr& pSecond, ImagePtr& pThumb)
{
    if (isNULL(m_pSliderImage1))
        m_pSliderImage1 = pictures()->createImage(100, 25, true);
    if (isNULL(m_pSliderImage2))
        m_pSliderImage2 = pictures()->createImage(100, 25, true);
    if (isNULL(m_pSliderImage3))
        m_pSliderImage3 = pictures()->createImage(25, 25, true);
    pFirst = m_pSliderImage1;
    pSecond = m_pSliderImage2;
    pThumb = m_pSliderImage3;
}

bool Theme::getSliderRange(int& nFrom, int& nTo) const
{
    nFrom = m_nSliderRangeA;
    nTo = m_nSliderRangeB;
    // The first value alone decides: -1 means that no range was given. Both outputs are written
    // even when the result is false.
    return m_nSliderRangeA != -1;
}

void Theme::getSliderScale(float& fFirst, float& fSecond) const
{
    fFirst = m_fSliderScaleA;
    fSecond = m_fSliderScaleB;
}

// ---------------------------------------------------------------------------
// The theme file

int Theme::stateOf(KEL::String const& sName)
{
    static char const* const s_apsStates[4] = {"normal", "pushed", "highlight", "disabled"};
    KEL::String sKey = lower(sName);
    // The position in the array is the state index, so the order of the words must match
    // ButtonState: "Pushed" gives 1, the value of BS_PUSHED.
    for (int i = 0; i < 4; ++i) {
        if (sKey == s_apsStates[i])
            return i;
    }
    // The same words as a failed lookup of the state table would give.
    KEL_THROW(FatalErrorException, "Hash key not found : " + KEL::HashKeyTraits<KEL::String>::text(sKey));
}

void Theme::load(char const* psFileName)
{
    KEL_FUNC();
    IResources* pResources = resources();
    KEL_ASSERT(pResources);
    m_sFileName = psFileName;
    // The default prefix comes from the file name, so "main.thm" gives "main.thm::". A
    // "textprefix" line in the file replaces it.
    m_sTextPrefix = m_sFileName + "::";

    // Lines that come before any "buttonstyle" or "framestyle" line act on the unnamed styles, so
    // each load starts with fresh ones. Named styles, fonts, cursors and images from earlier loads
    // stay.
    if (m_hBtnStyle.hasKey(""))
        delete m_hBtnStyle.getAt("");
    m_pCurButtonStyle = new ButtonStyle();
    m_hBtnStyle.setAt("", m_pCurButtonStyle);
    if (m_hFrmStyle.hasKey(""))
        delete m_hFrmStyle.getAt("");
    m_pCurFrameStyle = new FrameStyle();
    m_hFrmStyle.setAt("", m_pCurFrameStyle);

    m_nSliderRangeA = -1;
    m_nSliderRangeB = -1;
    m_fSliderScaleA = 1.0f;
    m_fSliderScaleB = 1.0f;
    m_nSliderStyle = 0;

    KEL::SmartPtr<KEL::Resource> pResource = pResources->getResource(psFileName);
    NamedScriptReader reader(pResource->toString(), psFileName);
    while (!reader.atEnd()) {
        reader.nextLine();
        KEL::setCallStackNote(KEL::String::format("%s line %d", psFileName, reader.getLineNumber()));
        KEL::List<KEL::String>& lTokens = reader.getTokens();
        // False comes back only for an unknown keyword, before the reader has moved, so token 0 is
        // still that keyword for the message.
        if (!applyLine(lTokens, &reader))
            KEL_THROW(BadStateException,
                      KEL::String::format("Theme::load : Unknown command %s", (char const*)lower(lTokens.getAt(0))));
    }
    // Edge images may be given anywhere below their "framestyle" line, so the sizes are settled
    // only after the last line. A load that throws doesn't get here.
    computeFrameBorders();
}

KEL::String Theme::describeLine(KEL::TokenFileReader* pReader) const
{
    NamedScriptReader* pNamed = dynamic_cast<NamedScriptReader*>(pReader);
    // A NamedScriptReader reports its own file line; for another reader 1 is added, so a line
    // number of 4 is shown as 5. A null reader gives 0.
    int nLine = pNamed ? pNamed->getFileLine() : pReader ? pReader->getLineNumber() + 1 : 0;
    return KEL::String::format(" in '%s' at line %d", (char const*)m_sFileName, nLine);
}

bool Theme::applyLine(KEL::List<KEL::String>& lTokens, KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    IPictures* pPictures = pictures();
    // The numbers of the line, checked where they are read.
    auto coord = [&](int nToken, char const* psWhat) {
        return KEL::dataCoord(lTokens.getAt(nToken), psWhat, describeLine(pReader));
    };
    KEL::String sKey = lower(lTokens.getAt(0));
    // The keyword isn't counted: "buttoncap 12" has one argument. Several commands use this count
    // to choose between a short and a long form.
    int nArgs = lTokens.getLength() - 1;
    // Taken before the line is applied. A "buttonstyle" or "framestyle" line changes the members,
    // which takes effect from the next line on.
    ButtonStyle* pButton = m_pCurButtonStyle;
    FrameStyle* pFrame = m_pCurFrameStyle;

    if (sKey == "buttonimage") {
        int nState = stateOf(lTokens.getAt(1));
        pButton->pImage[nState] = pPictures->getImage(lTokens.getAt(2));
    } else if (sKey == "buttonstyle") {
        KEL::String sName = lower(lTokens.getAt(1));
        // An existing style is reopened and keeps its settings, so a later file can change single
        // values of it. "framestyle" below starts from an empty style instead.
        if (!m_hBtnStyle.hasKey(sName))
            m_hBtnStyle.setAt(sName, new ButtonStyle());
        m_pCurButtonStyle = m_hBtnStyle.getAt(sName);
    } else if (sKey == "buttontextoffset") {
        int nState = stateOf(lTokens.getAt(1));
        pButton->nTextOffsetX[nState] = coord(2, "Text offset x");
        pButton->nTextOffsetY[nState] = coord(3, "Text offset y");
    } else if (sKey == "buttonsound") {
        KEL::String sEvent = lower(lTokens.getAt(1));
        KEL::SmartPtr<Sample> pSample = sounds()->getSample(lTokens.getAt(2));
        // Events other than the two made by the constructor get their list on first use. Repeated
        // lines for one event add samples instead of replacing them.
        if (!pButton->hSounds.hasKey(sEvent))
            pButton->hSounds.setAt(sEvent, KEL::List<KEL::SmartPtr<Sample> >());
        pButton->hSounds.getAt(sEvent).addTail(pSample);
        pButton->hSoundSet.setAt(sEvent, true);
    } else if (sKey == "buttonfont") {
        // "buttonfont Big" sets the font for all four states, "buttonfont pushed Big" for the
        // pushed one alone.
        if (nArgs == 1) {
            for (int i = 0; i < 4; ++i)
                pButton->sFontName[i] = lTokens.getAt(1);
        } else {
            int nState = stateOf(lTokens.getAt(1));
            pButton->sFontName[nState] = lTokens.getAt(2);
        }
    } else if (sKey == "buttoncap") {
        // A cap is cut from the button's picture.
        int nLeft = KEL::dataInt(lTokens.getAt(1), 0, Image::MAX_PICTURE_SIDE, "Button cap", describeLine(pReader));
        // One number serves both sides: "buttoncap 12" gives 12 and 12, "buttoncap 12 8" gives 12
        // and 8. Both are checked before either is stored, so a rejected line leaves the old caps.
        int nRight = nArgs == 1 ? nLeft
                                : KEL::dataInt(lTokens.getAt(2), 0, Image::MAX_PICTURE_SIDE, "Button cap",
                                               describeLine(pReader));
        pButton->nCapLeft = nLeft;
        pButton->nCapRight = nRight;
    } else if (sKey == "resizebuttons") {
        // Any word but "false" turns resizing on, whereas "tilecenter" below needs exactly "true".
        // Case doesn't matter in either.
        pButton->bResize = lower(lTokens.getAt(1)) != "false";
    } else if (sKey == "tilecenter") {
        pButton->bTileCenter = lower(lTokens.getAt(1)) == "true";
    } else if (sKey == "framestyle") {
        KEL::String sName = lower(lTokens.getAt(1));
        // A repeated name discards the old style with its parts and decorations; nothing is
        // merged. The current pointer moves to the new style at once, so it can't keep pointing at
        // the deleted one.
        if (m_hFrmStyle.hasKey(sName))
            delete m_hFrmStyle.getAt(sName);
        m_pCurFrameStyle = new FrameStyle();
        m_hFrmStyle.setAt(sName, m_pCurFrameStyle);
    } else if (sKey == "frame") {
        KEL::String sPart = lTokens.getAt(1);
        ImagePtr pImage = pPictures->getImage(lTokens.getAt(2));
        bool bFixed = false;
        // Options start at token 3, after the keyword, part and image. Words other than "fixed"
        // are ignored.
        for (int i = 3; i < lTokens.getLength(); ++i)
            if (lower(lTokens.getAt(i)) == "fixed")
                bFixed = true;
        addFramePart(pFrame, sPart, pImage, bFixed);
    } else if (sKey == "decoration") {
        int nPart = getFramePartTable().getAt(lower(lTokens.getAt(1)));
        ImagePtr pImage = pPictures->getImage(lTokens.getAt(2));
        // Created after the part and image lookups, so a failure there leaves no object behind.
        // The frame style deletes it in its destructor.
        Decoration* pDecoration = new Decoration();
        pDecoration->pImage = pImage;
        pDecoration->bIgnoreSize = nArgs >= 3 && lower(lTokens.getAt(3)) == "ignoresize";
        pFrame->lDecorations[nPart].addTail(pDecoration);
    } else if (sKey == "border_udlr") {
        int nUp = coord(1, "Border");
        int nDown = coord(2, "Border");
        int nLeft = coord(3, "Border");
        int nRight = coord(4, "Border");
        // The line gives up, down, left, right, but Rect takes left, top, right, bottom:
        // "border_udlr 4 6 8 10" becomes Rect(8, 4, 10, 6). The flag below keeps
        // computeFrameBorders from overwriting it.
        pFrame->rBorder = Rect(nLeft, nUp, nRight, nDown);
        pFrame->bBorderSet = true;
    } else if (sKey == "defaultcursor") {
        ImagePtr pImage = pPictures->getImage(lTokens.getAt(1));
        // The insertion point is set only when both coordinates are present; with any other count
        // the image keeps the one it has.
        if (nArgs == 3) {
            int nX = coord(2, "Cursor x");
            pImage->setInsPoint(nX, coord(3, "Cursor y"));
        }
        setDefaultCursor(pImage);
    } else if (sKey == "cursor") {
        KEL::String sName = lower(lTokens.getAt(1));
        ImagePtr pImage = pPictures->getImage(lTokens.getAt(2));
        if (nArgs == 4) {
            int nX = coord(3, "Cursor x");
            pImage->setInsPoint(nX, coord(4, "Cursor y"));
        }
        setCursor(sName, pImage);
    } else if (sKey == "longseparator") {
        m_pLongSeparator = pPictures->getImage(lTokens.getAt(1));
    } else if (sKey == "shortseparator") {
        m_pShortSeparator = pPictures->getImage(lTokens.getAt(1));
    } else if (sKey == "textprefix") {
        m_sTextPrefix = lTokens.getAt(1);
    } else if (sKey == "sliderimages") {
        // All three images are fetched before any member changes, so a failed lookup keeps the
        // previous set whole. The range, scale and radio-button commands work the same way.
        ImagePtr p1 = pPictures->getImage(lTokens.getAt(1));
        ImagePtr p2 = pPictures->getImage(lTokens.getAt(2));
        ImagePtr p3 = pPictures->getImage(lTokens.getAt(3));
        m_pSliderImage1 = p1;
        m_pSliderImage2 = p2;
        m_pSliderImage3 = p3;
    } else if (sKey == "sliderstyle") {
        KEL::String sStyle = lTokens.getAt(1);
        if (lower(sStyle) == "emptyfull") {
            m_nSliderStyle = 0;
        } else if (lower(sStyle) == "frontback") {
            KEL::String sImage = lTokens.getAt(2);
            m_nSliderStyle = 1;
            m_sSliderFrontImage = sImage;
        } else {
            KEL_THROW(FatalErrorException, KEL::String::format("Unknown slider style '%s'", (char const*)sStyle));
        }
    } else if (sKey == "sliderrange") {
        int nA = coord(1, "Slider range");
        int nB = coord(2, "Slider range");
        m_nSliderRangeA = nA;
        m_nSliderRangeB = nB;
    } else if (sKey == "sliderscale") {
        float fA = KEL::dataFloat(lTokens.getAt(1), -(float)KEL::DATA_NUMBER_LIMIT, (float)KEL::DATA_NUMBER_LIMIT,
                                  "Slider scale", describeLine(pReader));
        float fB = KEL::dataFloat(lTokens.getAt(2), -(float)KEL::DATA_NUMBER_LIMIT, (float)KEL::DATA_NUMBER_LIMIT,
                                  "Slider scale", describeLine(pReader));
        m_fSliderScaleA = fA;
        m_fSliderScaleB = fB;
    } else if (sKey == "radiobuttonimages") {
        ImagePtr p1 = pPictures->getImage(lTokens.getAt(1));
        ImagePtr p2 = pPictures->getImage(lTokens.getAt(2));
        m_pRadioImage1 = p1;
        m_pRadioImage2 = p2;
    } else if (sKey == "soundtrackscript") {
        KEL::String sFile = lTokens.getAt(1);
        SoundtrackManager* pManager = sounds()->getSoundtrackManager();
        if (pManager == nullptr)
            KEL_THROW(BadStateException, "Theme::load : no soundtrack manager for soundtrackscript " + sFile);
        pManager->readFile(sFile, nullptr);
    } else if (sKey == "font") {
        // A copy of the name is needed, because loadFontSpec moves this same reader through the
        // block while the name is still in use.
        KEL::String sName = lTokens.getAt(1);
        loadFontSpec(sName, pReader);
    } else if (sKey == "imagecopy") {
        ImagePtr pSource = pPictures->getImage(lTokens.getAt(1));
        KEL::String sName = lTokens.getAt(2);
        pPictures->addImage(sName, pSource->clone(false), false);
    } else if (sKey == "imageinspos") {
        ImagePtr pImage = pPictures->getImage(lTokens.getAt(1));
        KEL::String sX = lTokens.getAt(2).trim();
        KEL::String sY = lTokens.getAt(3).trim();
        int nX = parsePositionSpec(sX, pImage.getObject(), true, describeLine(pReader));
        int nY = parsePositionSpec(sY, pImage.getObject(), false, describeLine(pReader));
        pImage->setInsPoint(nX, nY);
    } else {
        return false;
    }
    return true;
}

void Theme::loadFontSpec(KEL::String const& sName, KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    KEL::SmartPtr<Font> pFont;
    // The font is built in a local pointer and stored only at "}". A block that fails halfway
    // therefore leaves any font already stored under the name as it was.
    for (;;) {
        pReader->nextLine();
        KEL::List<KEL::String>& lTokens = pReader->getTokens();
        KEL::String sKey = lower(lTokens.getAt(0));
        if (sKey == "{")
            continue;
        if (sKey == "}") {
            if (isNULL(pFont))
                KEL_THROW(BadStateException, "Theme::loadFontSpec : font " + sName + " has no class");
            setFont(sName, pFont);
            return;
        }
        if (sKey == "class") {
            KEL::String sClass = lTokens.getAt(1);
            KEL::List<KEL::String> lArgs;
            // Words after the class name go to the factory: "class Foo a b" passes the list a, b.
            for (int i = 2; i < lTokens.getLength(); ++i)
                lArgs.addTail(lTokens.getAt(i));
            // Replaces whatever font the block had so far, together with its settings, so "class"
            // or "copy" belongs before the setting lines.
            pFont = createFont(sClass, lArgs);
            continue;
        }
        if (sKey == "copy") {
            // The source is looked up with the language suffix, and a missing one gives the
            // default font, so this line needs the other font to be defined earlier.
            pFont = getFont(lTokens.getAt(1))->clone();
            continue;
        }
        // Keywords are checked before the font is, so a misspelt one is reported as unknown even
        // when the class line is missing too.
        bool bKnown = sKey == "copysettings" || sKey == "textcolor" || sKey == "shadowcolor" ||
                      sKey == "shadowoffset" || sKey == "textalign" || sKey == "extralinespacing" ||
                      sKey == "drawshadow";
        if (!bKnown)
            KEL_THROW(BadStateException,
                      KEL::String::format("Theme::loadFontSpec : Unknown command %s", (char const*)sKey));
        if (isNULL(pFont))
            KEL_THROW(BadStateException,
                      "Theme::loadFontSpec : font " + sName + " sets " + sKey + " before its class");
        if (sKey == "copysettings") {
            KEL::SmartPtr<Font> pOther = getFont(lTokens.getAt(1));
            pFont->copySettings(pOther.getObject());
        } else if (sKey == "textcolor" || sKey == "shadowcolor") {
            // Only the low eight bits of each number are kept: 255 stays 255, 256 becomes 0 and
            // 300 becomes 44. Alpha is always 255.
            Color color((unsigned char)(KEL::String::toInt(lTokens.getAt(1)) & 0xFF),
                        (unsigned char)(KEL::String::toInt(lTokens.getAt(2)) & 0xFF),
                        (unsigned char)(KEL::String::toInt(lTokens.getAt(3)) & 0xFF), 255);
            if (sKey == "textcolor")
                pFont->setTextColor(color);
            else
                pFont->setShadowColor(color);
        } else if (sKey == "shadowoffset") {
            pFont->setShadowOffset(KEL::dataCoord(lTokens.getAt(1), "Shadow offset", describeLine(pReader)));
        } else if (sKey == "textalign") {
            int nAlign = 0;
            // The words combine as flags, so "right vcenter" gives ALIGN_RIGHT | ALIGN_VCENTER.
            // "justify" assigns instead, dropping the words before it, while words after it are
            // still added. Unknown words are skipped, and no words give 0.
            for (int i = 1; i < lTokens.getLength(); ++i) {
                KEL::String sWord = lower(lTokens.getAt(i));
                if (sWord == "left")
                    nAlign |= ALIGN_LEFT;
                else if (sWord == "right")
                    nAlign |= ALIGN_RIGHT;
                else if (sWord == "hcenter")
                    nAlign |= ALIGN_HCENTER;
                else if (sWord == "top")
                    nAlign |= ALIGN_TOP;
                else if (sWord == "bottom")
                    nAlign |= ALIGN_BOTTOM;
                else if (sWord == "vcenter")
                    nAlign |= ALIGN_VCENTER;
                else if (sWord == "middle")
                    nAlign |= ALIGN_HCENTER | ALIGN_VCENTER;
                else if (sWord == "justify")
                    nAlign = 7;
            }
            pFont->setTextAlign(nAlign);
        } else if (sKey == "extralinespacing") {
            pFont->setExtraLineSpacing(
                KEL::dataCoord(lTokens.getAt(1), "Extra line spacing", describeLine(pReader)));
        } else if (sKey == "drawshadow") {
            pFont->setDrawShadow(lower(lTokens.getAt(1)) == "true");
        }
    }
}
