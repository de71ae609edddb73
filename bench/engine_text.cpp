// Text layout and drawing:
//
//   BM_WrapWords/N        Font::wrapText of N words at 300 pixels with the
//                         built-in glyph font; the complexity fit shows
//                         the time growing with the number of words (each
//                         word costs one measure of the line it joins, so
//                         the whole is words x words per line).
//   BM_DrawParagraph/C    Font::drawText of a 1,000-character paragraph
//                         into a 400 x 600 image with each font class:
//                         0 SimpleFont (tinted, shadowed), 1 BitmapFont,
//                         2 TrueType (DejaVu Sans 16, shadowed).
//
// No window: the OpenGL driver only supplies its pixel formats, and images
// live in SDL surfaces. TrueType needs fonts-dejavu-core. Timings mean
// something in a release build without sanitizers.
#include "tests/engine/testutil/headless_app.h"

#include "engine/app/gameapp.h"
#include "engine/sdl/sdl_glvideo.h"
#include "engine/sdl/sdl_platform.h"
#include "engine/ui/bitmapfont.h"
#include "engine/ui/theme.h"
#include "kel/error.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <stdio.h>
#include <stdlib.h>

namespace {

class TextWorld {
public:
    TextWorld()
    {
        m_pApp = headless::startApp();
        m_pApp->addResourceFolder("/usr/share/fonts/truetype/dejavu", false);
        BitmapFont::registerFactory();
        SimpleFont::registerFactory();
        m_pApp->setTheme(new Theme());
    }

    KEL::SmartPtr<Font> font(int nClass)
    {
        KEL::List<KEL::String> lArgs;
        if (nClass == 2) {
            lArgs.addTail("DejaVuSans.ttf");
            lArgs.addTail("16");
            return Theme::createFont("TrueType", lArgs);
        }
        lArgs.addTail("Corvane::SystemFont");
        return Theme::createFont(nClass == 0 ? "SimpleFont" : "BitmapFont", lArgs);
    }

    GameApp* app() { return m_pApp; }

private:
    GameApp* m_pApp;
};

TextWorld& world()
{
    // Kept to the end of the process.
    static TextWorld* s_pWorld = new TextWorld();
    return *s_pWorld;
}

// Words of 2 to 9 letters in a fixed pattern.
KEL::String words(int nCount)
{
    static char const* const s_apsWords[] = {"the", "fog", "lay", "thick", "over", "harbour", "when",
                                             "Tavish", "read", "letter", "again", "slowly"};
    KEL::String sText;
    for (int i = 0; i < nCount; ++i) {
        if (i > 0)
            sText += ' ';
        sText += s_apsWords[(i * 7) % 12];
    }
    return sText;
}

void BM_WrapWords(benchmark::State& state)
{
    KEL::SmartPtr<Font> pFont = world().font(0);
    KEL::String sText = words((int)state.range(0));
    int nLines = 0;
    for (auto _ : state) {
        KEL::List<KEL::String> lLines = pFont->wrapText(sText, 300);
        nLines = lLines.getLength();
        benchmark::DoNotOptimize(nLines);
    }
    state.counters["lines"] = nLines;
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WrapWords)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Complexity(benchmark::oN);

void BM_DrawParagraph(benchmark::State& state)
{
    KEL::SmartPtr<Font> pFont = world().font((int)state.range(0));
    KEL::String sText = words(400).left(1000);
    ImagePtr pImage = world().app()->createImage(400, 600, true);
    for (auto _ : state) {
        Rect rect(0, 0, 400, 600);
        pFont->drawText(pImage, rect, sText);
        benchmark::DoNotOptimize(rect.bottom);
    }
    state.SetLabel(state.range(0) == 0 ? "SimpleFont" : state.range(0) == 1 ? "BitmapFont" : "TrueType");
}
BENCHMARK(BM_DrawParagraph)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
