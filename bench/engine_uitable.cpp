// Table reflow against drawing:
//
//   BM_TableReflow     a table of 20 rows by 5 columns (every fifth row
//                      starts with a cell spanning two) whose every cell
//                      holds a nested 2 x 2 table of small sprites (384
//                      sprites, 97 tables), laid out again and placed: the
//                      measuring pass, the spans, the free width, the
//                      nested tables' own reflows and every sprite moved
//                      and ordered in z;
//   BM_DrawSamePixels  the same 384 pictures drawn into one 800 x 700 image
//                      at the places the table gave them.
//
// Both in the same run, so the layout's cost reads against the pixels it
// lays out. No window: the OpenGL driver only supplies its pixel formats,
// and images live in SDL surfaces. Timings mean something in a release
// build without sanitizers.
#include "tests/engine/testutil/headless_app.h"

#include "engine/app/gameapp.h"
#include "engine/app/gamemode.h"
#include "engine/gfx/sprite.h"
#include "engine/sdl/sdl_glvideo.h"
#include "engine/sdl/sdl_platform.h"
#include "engine/ui/bitmapfont.h"
#include "engine/ui/theme.h"
#include "engine/ui/uitable.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

namespace {

class TableWorld {
public:
    enum { ROWS = 20, COLUMNS = 5 };

    TableWorld()
    {
        m_pApp = headless::startApp();
        SimpleFont::registerFactory();
        m_pApp->setTheme(new Theme());
        m_pMode = new GameMode();

        // Pictures of a few sizes, so that columns and rows differ.
        ImagePtr apImages[4];
        for (int i = 0; i < 4; ++i) {
            apImages[i] = m_pApp->createImage(14 + 6 * i, 9 + 2 * i, true);
            apImages[i]->fill(Color((unsigned char)(60 * i), 120, 200, 255));
        }
        m_pTable = new Table(m_pMode);
        m_pTable->setSpacing(4);
        for (int r = 0; r < ROWS; ++r) {
            m_pTable->newRow();
            for (int c = 0; c < COLUMNS; ++c) {
                TablePtr pInner(new Table(m_pMode));
                pInner->setSpacing(1);
                for (int k = 0; k < 4; ++k) {
                    if (k == 2)
                        pInner->newRow();
                    pInner->newCell(1);
                    pInner->addObject(SpritePtr(new Sprite(apImages[(r + c + k) % 4], 0, 0, 0)).getObject(),
                                      k == 3 ? ALIGN_RIGHT | ALIGN_BOTTOM : ALIGN_HCENTER | ALIGN_VCENTER);
                }
                m_pTable->newCell(r % 5 == 4 && c == 0 ? 2 : 1);
                m_pTable->addObject(pInner.getObject(), ALIGN_HCENTER | ALIGN_VCENTER);
                if (r % 5 == 4 && c == 0)
                    ++c;
            }
        }
        m_pTable->setSize(760, 0);
        m_pTable->setPosition(20, 10);
        m_lSprites = m_pTable->getSprites(true);
    }

    GameApp* app() { return m_pApp; }
    Table* table() { return m_pTable.getObject(); }
    KEL::List<SpritePtr> const& sprites() const { return m_lSprites; }

private:
    GameApp* m_pApp;
    GameMode* m_pMode;
    TablePtr m_pTable;
    KEL::List<SpritePtr> m_lSprites;
};

TableWorld& world()
{
    // Kept to the end of the process.
    static TableWorld* s_pWorld = new TableWorld();
    return *s_pWorld;
}

void BM_TableReflow(benchmark::State& state)
{
    Table* pTable = world().table();
    for (auto _ : state) {
        pTable->relayout();
        benchmark::DoNotOptimize(pTable->getWidth());
    }
    state.counters["sprites"] = world().sprites().getLength();
    state.counters["height"] = pTable->getHeight();
}
BENCHMARK(BM_TableReflow)->Unit(benchmark::kMicrosecond);

void BM_DrawSamePixels(benchmark::State& state)
{
    KEL::List<SpritePtr> const& lSprites = world().sprites();
    ImagePtr pTarget = world().app()->createImage(800, 700, true);
    for (auto _ : state) {
        for (int i = 0; i < lSprites.getLength(); ++i) {
            Sprite* pSprite = lSprites.getAt(i).getObject();
            pTarget->draw(pSprite->getImage().getObject(), pSprite->getX(), pSprite->getY());
        }
        benchmark::ClobberMemory();
    }
    state.counters["sprites"] = lSprites.getLength();
}
BENCHMARK(BM_DrawSamePixels)->Unit(benchmark::kMicrosecond);

} // namespace
