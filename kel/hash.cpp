// Hash codes and key texts of the hash table's basic key kinds.
#include "kel/hash.h"

#include <string.h>

#include "kel/callstack.h"

uint32_t hashCode(char const* psText)
{
    // h = h * 31 + c over the bytes and the terminating zero, bytes 0x80 to
    // 0xFF counting as -128 to -1; four bytes a step keep the multiplications
    // off one long chain.
    size_t nLength = strlen(psText);
    signed char const* p = reinterpret_cast<signed char const*>(psText);
    uint32_t h = 0;
    size_t i = 0;
    for (; i + 4 <= nLength; i += 4)
        h = h * 923521u + (uint32_t)(int32_t)p[i] * 29791u + (uint32_t)(int32_t)p[i + 1] * 961u +
            (uint32_t)(int32_t)p[i + 2] * 31u + (uint32_t)(int32_t)p[i + 3];
    for (; i < nLength; ++i)
        h = h * 31u + (uint32_t)(int32_t)p[i];
    // The zero adds nothing but one more step.
    return h * 31u;
}

uint32_t hashCode(int nValue)
{
    return (uint32_t)nValue;
}

uint32_t hashCode(void const* pValue)
{
    return (uint32_t)(uintptr_t)pValue;
}

namespace KEL {

String hashCodeStr(char const* psText)
{
    KEL_FUNC();
    String sResult("\"");
    sResult += psText;
    sResult += "\"";
    return sResult;
}

String hashCodeStr(int nValue)
{
    KEL_FUNC();
    return String::format("%d", nValue);
}

String hashCodeStr(void const* pValue)
{
    KEL_FUNC();
    return String::format("0x%08X", (unsigned int)(uintptr_t)pValue);
}

} // namespace KEL
