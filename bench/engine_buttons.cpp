// Button faces: what it costs the theme to build them, against drawing the
// same pixels into one image. Three benchmarks in the same run:
//
//   BM_RebuildButtonFaces   100 faces with 100 different captions ("Button
//                           1" to "Button 100") of a resizing style with
//                           10-pixel caps on a 96 x 32 background: each
//                           caption drawn by the font into an image of its
//                           own, the face made, its middle repeated, the caps
//                           copied and the caption drawn on it, both put in
//                           the image cache; the cache is emptied between
//                           iterations (outside the timing);
//   BM_CachedButtonFaces    the same 100 requests answered from the cache;
//   BM_DrawSamePixels       the floor: the same background columns copied
//                           and the same captions drawn by the same font,
//                           all into one large image made once.
//
// Each reports faces per second (items_per_second). A release build here
// builds a face in about twice the time of the floor (some 110 against 50
// microseconds) and answers a cached one in about 1. The building costs an
// image and a cache entry per face and per caption above the floor; the
// cached answer costs a key and a lookup. Timings mean something in a
// release build without sanitizers; no display is needed.
#include "tests/engine/testutil/headless_app.h"

#include "engine/app/gameapp.h"
#include "engine/sdl/sdl_glvideo.h"
#include "engine/sdl/sdl_platform.h"
#include "engine/ui/bitmapfont.h"
#include "engine/ui/theme.h"
#include "kel/resource.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

namespace {

int const FACES = 100;

class ButtonWorld {
public:
    ButtonWorld()
    {
        m_pApp = headless::startApp();
        BitmapFont::registerFactory();
        SimpleFont::registerFactory();
        // An empty theme file gives the theme its unnamed styles.
        static char s_acTheme[] = "\n";
        KEL::MemoryResourceProvider* pProvider = new KEL::MemoryResourceProvider();
        pProvider->addResource("bench.theme", new KEL::Resource(1, s_acTheme, false));
        m_pApp->addResourceProvider(pProvider, true);
        m_pTheme = new Theme();
        m_pTheme->load("bench.theme");
        m_pApp->setTheme(m_pTheme);

        // A background whose columns differ, with an alpha channel.
        m_pBack = m_pApp->createImage(96, 32, true);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 96; ++x)
                m_pBack->setPixel(x, y, Color((unsigned char)(x * 2), 80, (unsigned char)(y * 6), 255));
        ButtonStyle* pStyle = m_pTheme->getButtonStyle(nullptr);
        for (int i = 0; i < 4; ++i)
            pStyle->pImage[i] = m_pBack;
        pStyle->bResize = true;
        pStyle->nCapLeft = 10;
        pStyle->nCapRight = 10;
        KEL::List<KEL::String> lArgs;
        lArgs.addTail("Corvane::SystemFont");
        KEL::SmartPtr<Font> pFont = Theme::createFont("SimpleFont", lArgs);
        pFont->setTextAlign(ALIGN_LEFT | ALIGN_VCENTER);
        m_pTheme->setFont("Theme::Button", pFont);
        for (int i = 0; i < FACES; ++i)
            m_lCaptions.addTail(KEL::String::format("Button %d", i + 1));
    }

    GameApp* app() { return m_pApp; }
    Theme* theme() { return m_pTheme.getObject(); }
    ImagePtr back() { return m_pBack; }
    KEL::String caption(int i) { return m_lCaptions.getAt(i); }

private:
    GameApp* m_pApp;
    KEL::SmartPtr<Theme> m_pTheme;
    ImagePtr m_pBack;
    KEL::List<KEL::String> m_lCaptions;
};

ButtonWorld& world()
{
    // Kept to the end of the process.
    static ButtonWorld* s_pWorld = new ButtonWorld();
    return *s_pWorld;
}

void BM_RebuildButtonFaces(benchmark::State& state)
{
    ButtonWorld& w = world();
    for (auto _ : state) {
        for (int i = 0; i < FACES; ++i)
            benchmark::DoNotOptimize(w.theme()->buildButtonImage(w.caption(i), BS_NORMAL, -1, "").getObject());
        state.PauseTiming();
        w.app()->getImageCache().cleanup();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * FACES);
}
BENCHMARK(BM_RebuildButtonFaces)->Unit(benchmark::kMicrosecond);

void BM_CachedButtonFaces(benchmark::State& state)
{
    ButtonWorld& w = world();
    for (int i = 0; i < FACES; ++i)
        w.theme()->buildButtonImage(w.caption(i), BS_NORMAL, -1, "");
    for (auto _ : state)
        for (int i = 0; i < FACES; ++i)
            benchmark::DoNotOptimize(w.theme()->buildButtonImage(w.caption(i), BS_NORMAL, -1, "").getObject());
    state.SetItemsProcessed(state.iterations() * FACES);
    w.app()->getImageCache().cleanup();
}
BENCHMARK(BM_CachedButtonFaces)->Unit(benchmark::kMicrosecond);

void BM_DrawSamePixels(benchmark::State& state)
{
    ButtonWorld& w = world();
    KEL::SmartPtr<Font> pFont = w.theme()->getFont("Theme::Button");
    ImagePtr pBack = w.back();
    // The widths the faces get: the caption and twice the 20-pixel margin.
    std::vector<int> widths;
    int nTotal = 0;
    for (int i = 0; i < FACES; ++i) {
        widths.push_back(pFont->getTextWidth(w.caption(i)) + 40);
        nTotal += widths.back();
    }
    // Ten rows of ten faces.
    ImagePtr pTarget = w.app()->createImage(nTotal / 10 + 200, 32 * 10, true);
    Rect rMiddle(10, 0, 86, 32);
    for (auto _ : state) {
        int nX = 0;
        for (int i = 0; i < FACES; ++i) {
            int nY = (i / 10) * 32;
            if (i % 10 == 0)
                nX = 0;
            int nWidth = widths[i];
            for (int x = 10; x < nWidth - 10; x += 76)
                pTarget->copy(pBack.getObject(), rMiddle, nX + x, nY);
            pTarget->copy(pBack.getObject(), Rect(0, 0, 10, 32), nX, nY);
            pTarget->copy(pBack.getObject(), Rect(86, 0, 96, 32), nX + nWidth - 10, nY);
            pFont->drawText(pTarget, Rect(nX + 20, nY, nX + nWidth - 20, nY + 32), w.caption(i));
            nX += nWidth;
        }
        benchmark::DoNotOptimize(pTarget.getObject());
    }
    state.SetItemsProcessed(state.iterations() * FACES);
}
BENCHMARK(BM_DrawSamePixels)->Unit(benchmark::kMicrosecond);

} // namespace
