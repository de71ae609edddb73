// The theme file: every keyword, font blocks and their font classes, read
// into a fresh theme. The pictures a line names are the built-in ones
// ("empty", "greyoverlaypatch", "Corvane::SystemFont") or missing.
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
    });
    world.forget();
    return 0;
}
