/*
 * Passes each request on to the one GameApp instance, looked up at the time of the call, so
 * nothing is held here between calls. Cursors and fonts come from the application's current theme,
 * which must exist by then. Font fitting starts from the plain theme lookup and then works by
 * trial: the base font's factory builds one size after another until the wrapped text fits.
 */
#include "engine/app/methodshortcuts.h"

#include "engine/app/gameapp.h"
#include "engine/gfx/image.h"
#include "engine/sound/audiodriver.h"
#include "engine/ui/font.h"
#include "engine/ui/theme.h"
#include "kel/callstack.h"
#include "kel/error.h"

MethodShortcuts::~MethodShortcuts()
{
}

GameApp* MethodShortcuts::getApp()
{
    return GameApp::getInstance();
}

KEL::SmartPtr<Image> MethodShortcuts::getImage(char const* psName)
{
    KEL_FUNC();
    return GameApp::getInstance()->getImage(psName);
}

KEL::SmartPtr<Image> MethodShortcuts::createImage(int nWidth, int nHeight, bool bAlpha)
{
    KEL_FUNC();
    return GameApp::getInstance()->createImage(nWidth, nHeight, bAlpha);
}

char const* MethodShortcuts::getString(char const* psKey)
{
    return GameApp::getInstance()->getString(psKey);
}

KEL::SmartPtr<Sample> MethodShortcuts::getSample(char const* psName)
{
    KEL_FUNC();
    return GameApp::getInstance()->getSample(psName);
}

KEL::SmartPtr<Image> MethodShortcuts::getCursor(char const* psName)
{
    KEL_FUNC();
    KEL::SmartPtr<Theme> pTheme = GameApp::getInstance()->getTheme();
    KEL_ASSERT(pTheme);
    return pTheme->getCursor(psName);
}

KEL::SmartPtr<Font> MethodShortcuts::getFont(char const* psName)
{
    KEL_FUNC();
    KEL::SmartPtr<Theme> pTheme = GameApp::getInstance()->getTheme();
    KEL_ASSERT(pTheme);
    return pTheme->getFont(psName);
}

KEL::SmartPtr<Font> MethodShortcuts::getFittedFont(char const* psName, int nMaxWidth, int nMaxHeight,
                                                   char const* psText, KEL::String* psWrapped, bool bHeightIsLines)
{
    KEL_FUNC();
    KEL::SmartPtr<Font> pBase = getFont(psName);
    // Argument 0 is the size. The loop changes only that entry of this list, so every trial font
    // shares the other arguments of the theme font.
    KEL::List<KEL::String> lArgs = pBase->getFactoryArgs();
    KEL::SmartPtr<FontFactory> pFactory = pBase->getFactory();
    if (isNULL(pFactory))
        return getFont("System::DefaultFont");
    // A theme font of size 5 or less skips the loop and comes back as a plain copy.
    for (int nSize = pFactory->getIntArg(lArgs, 0); nSize > 5; --nSize) {
        pFactory->setIntArg(lArgs, 0, nSize);
        KEL::SmartPtr<Font> pFont = pFactory->createFont(lArgs);
        KEL::List<KEL::String> lLines = pFont->wrapText(psText, nMaxWidth);
        int nLines = lLines.getLength();
        // Extra spacing counts between lines only: 3 lines of height 12 with spacing 2 need 36 + 4
        // = 40, so nMaxHeight must be at least 41.
        int nHeight = pFont->getLineHeight() * nLines + pFont->getExtraLineSpacing() * (nLines - 1);
        int nWidth = 0;
        for (int i = 0; i < nLines; ++i) {
            // The blank or line break that ends a wrapped line is not drawn.
            int nW = pFont->getTextWidth(lLines.getAt(i).trimRight());
            if (nW > nWidth)
                nWidth = nW;
        }
        // A line the wrap let through at this width fits it.
        bool bFits = nWidth <= nMaxWidth && (bHeightIsLines ? nLines <= nMaxHeight : nHeight < nMaxHeight);
        if (bFits) {
            // Written only on success; otherwise the caller's string keeps its old content.
            if (psWrapped != nullptr)
                *psWrapped = lLines.join("\n");
            pFont->copySettings(pBase.getObject());
            return pFont;
        }
    }
    return pBase->clone();
}
