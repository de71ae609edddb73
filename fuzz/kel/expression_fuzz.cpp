// Conditions: parsing into a tree and printing it.
#include "kel/expression.h"

#include "testutil/fuzz_util.h"

// Parses the input as one condition, prints a tree only when the parser returned one, deletes it,
// and then asks for the error text.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    fuzzutil::guarded([&] {
        KEL::ExpressionParser parser;
        KEL::Expression* pTree = parser.parse(fuzzutil::textOf(pData, nSize));
        if (pTree)
            pTree->toString();
        delete pTree;
        parser.getError();
    });
    return 0;
}
