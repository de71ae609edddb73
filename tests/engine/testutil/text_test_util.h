// Test world of the text tests: the headless SDL surface world with the
// built-in resources, the three font classes registered and, on request, a
// theme; and a font double that measures every byte as a fixed width and
// records the lines it is asked to draw.
#ifndef TESTS_ENGINE_TEXT_TEST_UTIL_H
#define TESTS_ENGINE_TEXT_TEST_UTIL_H

#include "engine/testutil/surface_test_util.h"

#include "engine/sdl/sdl_truetype.h"
#include "engine/sound/dummyaudio.h"
#include "engine/sound/soundtrackmanager.h"
#include "engine/ui/bitmapfont.h"
#include "engine/ui/font.h"
#include "engine/ui/theme.h"

#include <string>
#include <vector>

namespace texttest {

using surfacetest::SurfaceFixture;

// Every byte but the line break is nCharWidth pixels wide; lines are
// nLineHeight high. drawLine records "x,y:text".
class FakeFont : public Font {
public:
    int m_nCharWidth = 10;
    int m_nLineHeight = 10;
    std::vector<std::string>* m_pDraws;
    std::vector<std::string> m_draws;

    FakeFont() : m_pDraws(&m_draws) {}

    KEL::SmartPtr<Font> clone() override
    {
        FakeFont* pFont = new FakeFont();
        pFont->m_nCharWidth = m_nCharWidth;
        pFont->m_nLineHeight = m_nLineHeight;
        pFont->copySettings(this);
        pFont->setFactory(getFactory(), getFactoryArgs());
        return pFont;
    }
    void drawLine(ImagePtr, int nX, int nY, char const* psText) override
    {
        m_pDraws->push_back(std::to_string(nX) + "," + std::to_string(nY) + ":" + psText);
    }
    bool hasGlyph(unsigned char) override { return true; }
    int getTextWidth(char const* psText) override
    {
        int nWidest = 0;
        int nCurrent = 0;
        for (char const* p = psText; p && *p; ++p) {
            if (*p == '\n') {
                nWidest = nCurrent > nWidest ? nCurrent : nWidest;
                nCurrent = 0;
            } else {
                nCurrent += m_nCharWidth;
            }
        }
        return nCurrent > nWidest ? nCurrent : nWidest;
    }
    int getLineHeight() override { return m_nLineHeight; }
    int getSize() override { return m_nLineHeight; }
    KEL::String getSourceName() override { return "fake"; }
};

// Makes FakeFonts of the size given as argument 0 and records the
// arguments it was asked with; stores itself in them as the TrueType
// factory does.
class SizedFakeFactory : public FontFactory {
public:
    int m_nCreated = 0;
    KEL::SmartPtr<Font> createFont(KEL::List<KEL::String>& lArgs) override
    {
        ++m_nCreated;
        FakeFont* pFont = new FakeFont();
        int nSize = KEL::String::toInt(lArgs.getAt(0));
        pFont->m_nCharWidth = nSize;
        pFont->m_nLineHeight = nSize;
        pFont->setFactory(this, lArgs);
        return pFont;
    }
    bool setIntArg(KEL::List<KEL::String>& lArgs, int nIndex, int nValue) override
    {
        if (nIndex != 0)
            return false;
        lArgs.setAt(0, KEL::String::format("%d", nValue));
        return true;
    }
    int getIntArg(KEL::List<KEL::String> const& lArgs, int nIndex) override
    {
        return nIndex == 0 ? KEL::String::toInt(lArgs.getAt(0)) : -1;
    }
};

inline std::vector<std::string> lines(KEL::List<KEL::String> const& lLines)
{
    std::vector<std::string> result;
    for (int i = 0; i < lLines.getLength(); ++i)
        result.push_back((char const*)lLines.getAt(i));
    return result;
}

// The surface world with what the platform start-up gives the text code:
// the system images and built-in resources, the glyph-font classes and a
// TrueType factory of its own.
class TextFixture : public SurfaceFixture {
protected:
    void SetUp() override
    {
        SurfaceFixture::SetUp();
        m_pApp->initSystemImages();
        BitmapFont::registerFactory();
        SimpleFont::registerFactory();
        m_pTTF = new SDLTTFFactory();
        Theme::registerFontFactory("TrueType", m_pTTF.getObject());
    }
    void TearDown() override
    {
        m_pApp->setTheme(KEL::SmartPtr<Theme>());
        m_pTTF->clearCache();
        m_pTTF = KEL::SmartPtr<SDLTTFFactory>();
        Theme::unregisterFontFactory("TrueType");
        Theme::unregisterFontFactory("BitmapFont");
        Theme::unregisterFontFactory("SimpleFont");
        SurfaceFixture::TearDown();
    }

    KEL::SmartPtr<Theme> makeTheme()
    {
        KEL::SmartPtr<Theme> pTheme(new Theme());
        m_pApp->setTheme(pTheme);
        return pTheme;
    }

    // Silent samples and music, and a soundtrack manager, as the platform
    // start-up gives them.
    void enableSound()
    {
        m_audio.init();
        m_pApp->m_pAudioDriver = &m_audio;
        m_pApp->getSampleCache().setLoader(m_audio.getSampleLoader());
        m_pApp->getMusicCache().setLoader(m_audio.getMusicLoader());
        if (!m_pApp->m_pSoundtrackManager)
            m_pApp->m_pSoundtrackManager = new SoundtrackManager();
    }

    // A blank image with an alpha channel.
    ImagePtr canvas(int nWidth, int nHeight) { return m_pApp->createImage(nWidth, nHeight, true); }

    KEL::SmartPtr<SDLTTFFactory> m_pTTF;
    DummyAudioDriver m_audio;
};

template <class E, class F>
std::string messageOf(F fn)
{
    try {
        fn();
    } catch (E& e) {
        return e.getMessage();
    }
    return "(no exception)";
}

} // namespace texttest

#endif // TESTS_ENGINE_TEXT_TEST_UTIL_H
