// XML: every node of a document, its name, value and the open tags.
#include "kel/xml.h"

#include "testutil/fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    fuzzutil::guarded([&] {
        KEL::XMLParser parser;
        parser.setText(fuzzutil::textOf(pData, nSize));
        for (size_t i = 0; parser.next(); ++i) {
            if (i > nSize)
                abort(); // every node takes at least one byte
            parser.getName();
            parser.getValue();
            parser.getValue(); // decoded once, the same again
            if (parser.getTagStack().getLength() > 0)
                parser.getTagStack()[0].getLength();
        }
        parser.getError();
    });
    return 0;
}
