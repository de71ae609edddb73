/*
 * Checks number patterns and expands them without printf. Both check and expandNumbers walk the
 * text from left to right and hand each "%" to readConversion, so they accept the same syntax.
 * check turns a refusal into a message, while expandNumbers asserts, which is why a pattern has to
 * be checked first.
 */
#include "ho/puzzles/namepattern.h"

#include "kel/error.h"

#include <string>

namespace namepattern {

namespace {

// What one conversion asks for; readConversion adds to these defaults, so each conversion needs a
// fresh one.
struct Conversion {
    bool bLeft = false;
    bool bZero = false;
    int nWidth = 0;
};

// Reads the conversion after the "%" at nAt; returns the index after it,
// or -1 (with the reason) when it is not one of ours. "%%" gives the
// index after it and sets bPercent.
int readConversion(std::string const& s, size_t nAt, Conversion& conv, bool& bPercent, std::string& sWhy)
{
    size_t i = nAt + 1;
    bPercent = false;
    // Only a "%" directly after the first makes a literal percent sign; "%5%" fails at the
    // conversion letter below.
    if (i < s.size() && s[i] == '%') {
        bPercent = true;
        return (int)(i + 1);
    }
    // Leading zeros are used up here as flags, so "%02d" gives bZero and width 2, and "%00d" has
    // no width.
    while (i < s.size() && (s[i] == '0' || s[i] == '-')) {
        if (s[i] == '0')
            conv.bZero = true;
        else
            conv.bLeft = true;
        ++i;
    }
    int nDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        if (++nDigits > 2) {
            sWhy = "a width of more than two digits";
            return -1;
        }
        conv.nWidth = conv.nWidth * 10 + (s[i] - '0');
        ++i;
    }
    // This also refuses a pattern that ends inside a conversion, a precision and a length letter,
    // as in "%ld".
    if (i >= s.size() || (s[i] != 'd' && s[i] != 'i')) {
        sWhy = "a conversion other than %d or %i";
        return -1;
    }
    return (int)(i + 1);
}

} // namespace

KEL::String check(char const* psPattern)
{
    return check(psPattern, 2);
}

KEL::String check(char const* psPattern, int nWanted)
{
    std::string s = psPattern ? psPattern : "";
    int nConversions = 0;
    for (size_t i = 0; i < s.size();) {
        if (s[i] != '%') {
            ++i;
            continue;
        }
        Conversion conv;
        bool bPercent = false;
        std::string sWhy;
        int nNext = readConversion(s, i, conv, bPercent, sWhy);
        if (nNext < 0)
            return KEL::String(("'" + s + "' has " + sWhy).c_str());
        if (!bPercent)
            ++nConversions;
        i = (size_t)nNext;
    }
    // Literal percent signs were not counted: "%d%%" has one conversion.
    if (nConversions != nWanted) {
        std::string sWanted = nWanted == 1 ? "one number conversion" : nWanted == 2 ? "two number conversions"
                                                                                    : std::to_string(nWanted) +
                                                                                          " number conversions";
        return KEL::String(("'" + s + "' needs exactly " + sWanted + ", it has " + std::to_string(nConversions))
                               .c_str());
    }
    return KEL::String();
}

namespace {

KEL::String expandNumbers(char const* psPattern, int const* anNumbers, int nCount)
{
    std::string s = psPattern ? psPattern : "";
    std::string sOut;
    int nUsed = 0;
    for (size_t i = 0; i < s.size();) {
        if (s[i] != '%') {
            sOut += s[i++];
            continue;
        }
        Conversion conv;
        bool bPercent = false;
        std::string sWhy;
        int nNext = readConversion(s, i, conv, bPercent, sWhy);
        KEL_ASSERT(nNext > 0);
        i = (size_t)nNext;
        if (bPercent) {
            sOut += '%';
            continue;
        }
        KEL_ASSERT(nUsed < nCount);
        long long nValue = anNumbers[nUsed++];
        // The value is a long long, so negating the lowest int does not overflow.
        std::string sDigits = std::to_string(nValue < 0 ? -nValue : nValue);
        std::string sSign = nValue < 0 ? "-" : "";
        std::string sText;
        // The sign counts towards the width: -5 with "%03d" leaves 3 - 2 = 1 to fill and gives
        // "-05", with "%3d" it gives " -5". A text that is too long is not cut.
        int nPad = conv.nWidth - (int)(sSign.size() + sDigits.size());
        if (nPad <= 0)
            sText = sSign + sDigits;
        else if (conv.bLeft)
            sText = sSign + sDigits + std::string((size_t)nPad, ' ');
        else if (conv.bZero)
            sText = sSign + std::string((size_t)nPad, '0') + sDigits;
        else
            sText = std::string((size_t)nPad, ' ') + sSign + sDigits;
        sOut += sText;
    }
    return KEL::String(sOut.c_str());
}

} // namespace

KEL::String expand(char const* psPattern, int nFirst, int nSecond)
{
    int anNumbers[2] = {nFirst, nSecond};
    return expandNumbers(psPattern, anNumbers, 2);
}

KEL::String expand(char const* psPattern, int nValue)
{
    return expandNumbers(psPattern, &nValue, 1);
}

} // namespace namepattern
