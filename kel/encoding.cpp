#include "kel/encoding.h"

#include <limits.h>

#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/memstream.h"

namespace KEL {

char const* const g_pReportAlphabet =
    "c9dshjGMZNalzOngQeB3SvKI2T4Lt1p6VAx_UJrbi8Xy-HDEuY7PWFo5kqRC0mwf";

String encodeBytes(unsigned char const* pBytes, int nCount)
{
    KEL_FUNC();
    String sResult;
    if (nCount <= 0) {
        return sResult;
    }
    KEL_ASSERT(pBytes);
    // 4 characters per started group of 3 bytes, plus the terminator, must
    // fit the string's int capacity.
    if (nCount > (INT_MAX / 4 - 1) * 3) {
        KEL_THROW(FatalErrorException,
                  String::format("encodeBytes : too many bytes %d", nCount));
    }
    int nGroups = (nCount + 2) / 3;
    int nLength = nGroups * 4;
    // The text is written straight into a buffer of its final size; growing
    // the string a character at a time would cost a scan and a copy each.
    sResult.allocate(nLength + 1);
    char* pOut = sResult.getBuffer();
    for (int i = 0; i < nCount; i += 3) {
        unsigned x = pBytes[i];
        unsigned y = i + 1 < nCount ? pBytes[i + 1] : 0;
        unsigned z = i + 2 < nCount ? pBytes[i + 2] : 0;
        *pOut++ = g_pReportAlphabet[x >> 2];
        *pOut++ = g_pReportAlphabet[((x & 3) << 4) | (y >> 4)];
        *pOut++ = g_pReportAlphabet[((y & 15) << 2) | (z >> 6)];
        *pOut++ = g_pReportAlphabet[z & 63];
    }
    *pOut = 0;
    return sResult;
}

MemStream* decodeBytes(char const* szText)
{
    KEL_FUNC();
    String sAlphabet(g_pReportAlphabet);
    String sText(szText);
    int nLength = sText.getLength();
    MemStream* pStream = new MemStream();
    try {
        for (int i = 0; i < nLength; i += 4) {
            int aValues[4];
            for (int k = 0; k < 4; ++k) {
                // Characters missing at the end of a short last group stand
                // for the value 0; a character outside the alphabet gives -1,
                // which the masks below turn into 63.
                aValues[k] = i + k < nLength ? sAlphabet.find(sText[i + k], 0) : 0;
            }
            int p = aValues[0];
            int q = aValues[1];
            int r = aValues[2];
            int s = aValues[3];
            pStream->writeByte((unsigned char)(((p & 63) << 2) | ((q & 48) >> 4)));
            pStream->writeByte((unsigned char)(((q & 15) << 4) | ((r & 60) >> 2)));
            pStream->writeByte((unsigned char)(((r & 3) << 6) | (s & 63)));
        }
    } catch (...) {
        delete pStream;
        throw;
    }
    return pStream;
}

} // namespace KEL
