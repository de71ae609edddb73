// The theme file: every keyword, font blocks and their font classes, read
// into a fresh theme. The pictures a line names are the built-in ones
// ("empty", "greyoverlaypatch", "Corvane::SystemFont") or missing. Every
// button style the theme ends with builds its faces (natural and wide, each
// state) and every frame style its panel, as controls and dialogs build
// them.
#include "text_fuzz_world.h"

#include "testutil/fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    textfuzz::World& world = textfuzz::World::get();
    world.serve("fuzz.theme", pData, nSize);
    fuzzutil::guarded([&] {
        KEL::SmartPtr<Theme> pTheme(new Theme());
        pTheme->load("fuzz.theme");
        KEL::List<KEL::String> lFonts = pTheme->getFontNames();
        for (int i = 0; i < lFonts.getLength(); ++i)
            pTheme->getFont(lFonts.getAt(i))->wrapText("Fuzzing the theme", 40);
        KEL::List<KEL::String> lButtons = pTheme->getButtonStyleNames();
        for (int i = 0; i < lButtons.getLength(); ++i)
            for (int nState = 0; nState < 4; ++nState)
                for (int nWidth : {-1, 90})
                    fuzzutil::guarded([&] { pTheme->buildButtonImage("Fuzz", nState, nWidth, lButtons.getAt(i)); });
        KEL::List<KEL::String> lFrames = pTheme->getFrameStyleNames();
        for (int i = 0; i < lFrames.getLength(); ++i)
            for (int nSize : {1, 37})
                fuzzutil::guarded([&] { pTheme->buildFrameImage(nSize * 2, nSize, lFrames.getAt(i)); });
    });
    world.forget();
    return 0;
}
