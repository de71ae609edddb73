// Hash codes and key texts of the hash table's basic key kinds.
#include "kel/hash.h"

#include "kel/callstack.h"

uint32_t hashCode(char const* psText)
{
    uint32_t h = 0;
    char const* p = psText;
    for (;;) {
        // Bytes 0x80 to 0xFF count as -128 to -1; the zero takes part too.
        signed char c = (signed char)*p;
        h = h * 31u + (uint32_t)(int32_t)c;
        if (c == 0)
            break;
        ++p;
    }
    return h;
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
