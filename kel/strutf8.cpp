// KEL::String: UTF-8 characters (encoding one code point, counting and
// cutting by characters) and the binary escape that carries any bytes,
// zero bytes included, as a text.
#include "kel/str.h"

#include "kel/callstack.h"

#include <cstring>

namespace KEL {

namespace {

// Size of the character that begins with byte c, decided from that byte
// alone. A byte that cannot begin a character (a continuation byte 0x80 to
// 0xBF, or 0xF8 to 0xFF) counts as a character of one byte.
inline int charSize(unsigned char c)
{
    if (c < 0xC0)
        return 1;
    if (c < 0xE0)
        return 2;
    if (c < 0xF0)
        return 3;
    if (c < 0xF8)
        return 4;
    return 1;
}

// One character on from p (which is not at the terminator); never passes
// the terminating zero, so a character cut short by the end counts once.
inline char const* nextChar(char const* p)
{
    int n = charSize((unsigned char)*p);
    while (n-- > 0 && *p != 0)
        ++p;
    return p;
}

int countChars(char const* p)
{
    int nCount = 0;
    while (*p != 0) {
        p = nextChar(p);
        ++nCount;
    }
    return nCount;
}

// Position after nChars characters, or the terminator if the text is shorter.
char const* skipChars(char const* p, int nChars)
{
    while (nChars > 0 && *p != 0) {
        p = nextChar(p);
        --nChars;
    }
    return p;
}

} // namespace

int String::utf8Length() const
{
    return countChars(m_pData);
}

String String::fromCodePoint(unsigned int nCodePoint)
{
    KEL_FUNC();
    char acBytes[5];
    unsigned int c = nCodePoint;
    if (c < 0x80) {
        acBytes[0] = (char)c;
        acBytes[1] = 0;
    } else if (c < 0x800) {
        acBytes[0] = (char)(0xC0 + (c >> 6));
        acBytes[1] = (char)(0x80 + (c & 0x3F));
        acBytes[2] = 0;
    } else if (c < 0x10000) {
        acBytes[0] = (char)(0xE0 + (c >> 12));
        acBytes[1] = (char)(0x80 + ((c >> 6) & 0x3F));
        acBytes[2] = (char)(0x80 + (c & 0x3F));
        acBytes[3] = 0;
    } else {
        // No range check: values beyond U+10FFFF keep the four-byte form
        // (the first byte is the low 8 bits of 0xF0 + (c >> 18)).
        acBytes[0] = (char)(0xF0 + (c >> 18));
        acBytes[1] = (char)(0x80 + ((c >> 12) & 0x3F));
        acBytes[2] = (char)(0x80 + ((c >> 6) & 0x3F));
        acBytes[3] = (char)(0x80 + (c & 0x3F));
        acBytes[4] = 0;
    }
    return String(acBytes);
}

String String::utf8Left(int nCount) const
{
    KEL_FUNC();
    if (nCount < 0)
        nCount += countChars(m_pData);
    if (nCount < 0)
        return String("");
    char const* pEnd = skipChars(m_pData, nCount);
    return String(m_pData, (int)(pEnd - m_pData));
}

String String::utf8Right(int nCount) const
{
    KEL_FUNC();
    long long nChars = countChars(m_pData);
    long long nStart = nChars - nCount;
    if (nStart < 0)
        nStart = 0;
    // A count of zero or less keeps the last character rather than nothing.
    if (nStart >= nChars)
        nStart = nChars - 1;
    if (nStart < 0)
        nStart = 0;
    return String(skipChars(m_pData, (int)nStart));
}

String String::utf8Substring(int nFrom, int nTo) const
{
    KEL_FUNC();
    return utf8Left(nTo + 1).utf8Right(nTo - nFrom + 1);
}

String String::utf8Substring(int nFrom) const
{
    KEL_FUNC();
    int nChars = countChars(m_pData);
    if (nFrom >= nChars)
        return String("");
    if (nFrom < 0)
        nFrom = 0; // the whole text, as the last count - from characters would give
    return utf8Right(nChars - nFrom);
}

String binaryToString(void const* pData, int nSize)
{
    KEL_FUNC();
    if (nSize <= 0 || pData == nullptr)
        return String("");
    unsigned char const* pBytes = static_cast<unsigned char const*>(pData);
    char* pText = new char[2 * (size_t)nSize + 2];
    char* pOut = pText;
    for (int i = 0; i < nSize; ++i) {
        unsigned char c = pBytes[i];
        if (c == 0x00) {
            *pOut++ = 0x01;
            *pOut++ = 0x01;
        } else if (c == 0x01) {
            *pOut++ = 0x01;
            *pOut++ = 0x02;
        } else {
            *pOut++ = (char)c;
        }
    }
    *pOut = 0;
    String sResult(pText);
    delete[] pText;
    return sResult;
}

} // namespace KEL
