// KEL::String: storage, construction, assignment, concatenation, comparison,
// search, substrings, number conversion and printf-style formatting.
//
// These are the most called functions of the system; the small ones below
// (constructors, assignment, operators, search, cuts) do not record
// themselves on the call-stack recorder, the formatting functions do.
#include "kel/str.h"

#include "kel/datanumber.h"

#include "kel/callstack.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace KEL {

namespace {

enum {
    DEFAULT_REQUEST = 32,
    FORMAT_BUFFER_SIZE = 4096,
    // vsnprintf is told one byte less than the buffer holds, so at most
    // 4094 bytes of text and the terminator are written.
    FORMAT_LIMIT = FORMAT_BUFFER_SIZE - 1
};

// Shared working space of the formatting functions (main thread only).
char s_acFormatBuffer[FORMAT_BUFFER_SIZE];

inline int compareText(char const* psA, char const* psB)
{
    return strcmp(psA ? psA : "", psB ? psB : "");
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and destruction

String::String()
    : m_pData(nullptr), m_nCapacity(-1)
{
    allocate(DEFAULT_REQUEST);
}

String::String(char const* psText)
    : m_pData(nullptr), m_nCapacity(-1)
{
    assign(psText);
}

String::String(char const* psText, int nCount)
    : m_pData(nullptr), m_nCapacity(-1)
{
    if (psText == nullptr)
        allocate(nCount + 1);
    else
        assign(psText, nCount);
}

String::String(char c)
    : m_pData(nullptr), m_nCapacity(-1)
{
    assign(" ");
    m_pData[0] = c;
}

String::String(String const& sOther)
    : m_pData(nullptr), m_nCapacity(-1)
{
    assign(sOther.m_pData);
}

String::~String()
{
    delete[] m_pData;
    m_pData = nullptr;
}

// ---------------------------------------------------------------------------
// Storage

void String::allocate(int nRequest)
{
    if (nRequest < 0)
        nRequest = 0;
    // A request of n always leaves room for n bytes and a terminator: a new
    // buffer is the smallest multiple of 4 above n, and a buffer is kept only
    // while it is larger than n as well. (Keeping one of exactly n bytes let
    // callers that write the zero at index n run one byte past it.)
    if (m_pData != nullptr && m_nCapacity > nRequest) {
        m_pData[0] = 0;
        return;
    }
    delete[] m_pData;
    int nSize = (nRequest & ~3) + 4;
    m_pData = new char[nSize];
    m_nCapacity = nSize;
    m_pData[0] = 0;
}

// ---------------------------------------------------------------------------
// Assignment

void String::assign(char const* psText)
{
    if (psText == m_pData && m_pData != nullptr)
        return;
    if (psText == nullptr) {
        allocate(DEFAULT_REQUEST);
        return;
    }
    size_t nLength = strlen(psText);
    // A text inside our own buffer fits it, so allocate keeps the buffer;
    // memmove copes with the overlap.
    allocate((int)nLength + 1);
    memmove(m_pData, psText, nLength + 1);
}

void String::assign(char const* psText, int nCount)
{
    if (psText == m_pData && m_pData != nullptr)
        return;
    if (psText == nullptr) {
        allocate(DEFAULT_REQUEST);
        return;
    }
    if (nCount < 0)
        nCount = 0;
    size_t nLength = strnlen(psText, (size_t)nCount);
    bool bInside = m_pData != nullptr && psText > m_pData && psText < m_pData + m_nCapacity;
    if (!bInside)
        allocate(nCount);
    memmove(m_pData, psText, nLength);
    m_pData[nLength] = 0;
}

String& String::operator=(String const& sOther)
{
    if (&sOther != this)
        assign(sOther.m_pData);
    return *this;
}

String& String::operator=(char const* psText)
{
    assign(psText);
    return *this;
}

String& String::operator=(char c)
{
    allocate(2);
    m_pData[0] = c;
    m_pData[1] = 0;
    return *this;
}

// ---------------------------------------------------------------------------
// Appending and concatenation

String& String::append(char const* psText)
{
    size_t nLength = strlen(m_pData);
    size_t nAdd = strlen(psText);
    int nNeeded = (int)(nLength + nAdd + 1);
    if (m_nCapacity >= nNeeded) {
        memmove(m_pData + nLength, psText, nAdd + 1);
        return *this;
    }
    int nSize = (nNeeded & ~3) + 4;
    char* pNew = new char[nSize];
    memcpy(pNew, m_pData, nLength);
    // psText may be our own buffer: it is freed only after the copy.
    memcpy(pNew + nLength, psText, nAdd + 1);
    delete[] m_pData;
    m_pData = pNew;
    m_nCapacity = nSize;
    return *this;
}

String& String::operator+=(char const* psText)
{
    return append(psText);
}

String& String::operator+=(char c)
{
    char acText[2] = { c, 0 };
    return append(acText);
}

String String::operator+(String const& sOther) const
{
    String sResult(*this);
    sResult.append(sOther.m_pData ? sOther.m_pData : "");
    return sResult;
}

String String::operator+(char const* psText) const
{
    String sResult(*this);
    sResult.append(psText);
    return sResult;
}

String operator+(char const* psText, String const& sString)
{
    String sResult(psText);
    sResult.append(sString);
    return sResult;
}

// ---------------------------------------------------------------------------
// Comparison

bool String::operator==(char const* psText) const
{
    if (psText == nullptr)
        return m_pData[0] == 0;
    return strcmp(m_pData, psText) == 0;
}

bool String::operator!=(char const* psText) const
{
    return !(*this == psText);
}

bool String::operator==(String const& sOther) const
{
    return *this == static_cast<char const*>(sOther.m_pData);
}

bool String::operator!=(String const& sOther) const
{
    return !(*this == static_cast<char const*>(sOther.m_pData));
}

bool String::operator<(String const& sOther) const { return compareText(m_pData, sOther.m_pData) < 0; }
bool String::operator<(char const* psText) const { return compareText(m_pData, psText) < 0; }
bool String::operator>(String const& sOther) const { return compareText(m_pData, sOther.m_pData) > 0; }
bool String::operator>(char const* psText) const { return compareText(m_pData, psText) > 0; }
bool String::operator<=(String const& sOther) const { return compareText(m_pData, sOther.m_pData) <= 0; }
bool String::operator<=(char const* psText) const { return compareText(m_pData, psText) <= 0; }
bool String::operator>=(String const& sOther) const { return compareText(m_pData, sOther.m_pData) >= 0; }
bool String::operator>=(char const* psText) const { return compareText(m_pData, psText) >= 0; }

bool operator==(char const* psText, String const& sString) { return sString == psText; }
bool operator!=(char const* psText, String const& sString) { return sString != psText; }
bool operator<(char const* psText, String const& sString) { return compareText(psText, sString) < 0; }
bool operator>(char const* psText, String const& sString) { return compareText(psText, sString) > 0; }
bool operator<=(char const* psText, String const& sString) { return compareText(psText, sString) <= 0; }
bool operator>=(char const* psText, String const& sString) { return compareText(psText, sString) >= 0; }

// ---------------------------------------------------------------------------
// Search

int String::find(char const* psText, int nStart) const
{
    char const* p = strstr(m_pData + nStart, psText);
    return p ? (int)(p - m_pData) : -1;
}

int String::find(char c, int nStart) const
{
    char const* p = strchr(m_pData + nStart, c);
    return p ? (int)(p - m_pData) : -1;
}

int String::findLast(char c) const
{
    char const* p = strrchr(m_pData, c);
    return p ? (int)(p - m_pData) : -1;
}

int String::findFirstOf(char const* psSet, int nStart) const
{
    // The smallest index at or after nStart holding any byte of the set:
    // what searching for each byte of the set in turn and keeping the
    // smallest hit gives, in one pass.
    if (psSet == nullptr)
        return -1;
    char const* p = strpbrk(m_pData + nStart, psSet);
    return p ? (int)(p - m_pData) : -1;
}

// ---------------------------------------------------------------------------
// Element access

char& String::operator[](int nIndex)
{
    if (nIndex < 0)
        nIndex += (int)strlen(m_pData);
    return m_pData[nIndex];
}

char String::operator[](int nIndex) const
{
    if (nIndex < 0)
        nIndex += (int)strlen(m_pData);
    return m_pData[nIndex];
}

// ---------------------------------------------------------------------------
// Substrings

String String::substring(int nFrom, int nTo) const
{
    int nCount = nTo - nFrom + 1;
    if (nCount < 0)
        nCount = 0;
    return String(m_pData + nFrom, nCount);
}

String String::substring(int nFrom) const
{
    int nLength = getLength();
    if (nFrom < 0)
        nFrom = 0; // the whole text either way
    if (nLength > nFrom)
        return right(nLength - nFrom);
    return String();
}

String String::left(int nCount) const
{
    int nLength = getLength();
    if (nCount < 0)
        nCount += nLength;
    if (nCount < 0)
        nCount = 0;
    if (nCount > nLength)
        nCount = nLength;
    return String(m_pData, nCount);
}

String String::right(int nCount) const
{
    long long nLength = getLength();
    long long nStart = nLength - nCount;
    // A count of zero or less keeps the last byte rather than nothing.
    if (nStart >= nLength)
        nStart = nLength - 1;
    if (nStart < 0)
        nStart = 0;
    return String(m_pData + nStart);
}

// ---------------------------------------------------------------------------
// Lengths and numbers (utf8Length lives with the other UTF-8 operations)

int String::getLength() const
{
    return (int)strlen(m_pData);
}

int String::toInt(char const* psText)
{
    // As atoi reads it, except that digits beyond an int read as 0 like any
    // other text that is no int.
    int nValue = 0;
    scanInt(psText, &nValue);
    return nValue;
}

float String::toFloat(char const* psText)
{
    // As atof reads it; NaN, the infinities and numbers beyond a float read
    // as 0.
    float fValue = 0.0f;
    scanFloat(psText, &fValue);
    return fValue;
}

// ---------------------------------------------------------------------------
// Formatting

int String::sprintf(char const* psFormat, ...)
{
    KEL_FUNC();
    va_list args;
    va_start(args, psFormat);
    if (psFormat == nullptr)
        s_acFormatBuffer[0] = 0;
    else
        vsnprintf(s_acFormatBuffer, FORMAT_LIMIT, psFormat, args);
    va_end(args);
    assign(s_acFormatBuffer);
    return getLength();
}

String String::format(char const* psFormat, ...)
{
    KEL_FUNC();
    va_list args;
    va_start(args, psFormat);
    String sResult = vformat(psFormat, args);
    va_end(args);
    return sResult;
}

String String::vformat(char const* psFormat, va_list args)
{
    KEL_FUNC();
    if (psFormat == nullptr)
        return String();
    vsnprintf(s_acFormatBuffer, FORMAT_LIMIT, psFormat, args);
    return String(s_acFormatBuffer);
}

String String::formatGrouped(int nValue, char const* psSeparator)
{
    KEL_FUNC();
    if (psSeparator == nullptr || psSeparator[0] == 0)
        return format("%d", nValue);

    String sDigits = format("%d", nValue);
    bool bNegative = sDigits[0] == '-';
    if (bNegative)
        sDigits = sDigits.substring(1);

    String sResult("");
    while (sDigits.getLength() > 2) {
        sResult = sDigits.right(3) + psSeparator + sResult;
        sDigits = sDigits.left(-3);
    }
    if (sDigits.getLength() > 0)
        sResult = sDigits + psSeparator + sResult;

    // Drop the separator behind the last group.
    sResult = sResult.left(sResult.getLength() - (int)strlen(psSeparator));
    if (bNegative)
        sResult = "-" + sResult;
    return sResult;
}

} // namespace KEL
