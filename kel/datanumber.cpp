/*
 * Turns texts into range-checked numbers in layers. scanInt and scanFloat only parse; readDataInt
 * and readDataFloat add the field's range and word the reason for a refusal; dataInt and dataFloat
 * throw that reason with the place appended. checkDataValue makes a similar range check on a
 * number that has already been computed.
 */
#include "kel/datanumber.h"

#include "kel/callstack.h"
#include "kel/error.h"

#include <ctype.h>
#include <errno.h>
#include <float.h>
#include <limits.h>
#include <math.h>
#include <stdlib.h>

namespace KEL {

namespace {

// Data texts are short; a long one is cut in the message.
String shownText(char const* psText)
{
    String sText(psText ? psText : "");
    // A 41-character text is shown as its first 40 plus three dots; one of 40 is shown whole.
    return sText.getLength() > 40 ? sText.left(40) + "..." : sText;
}

} // namespace

bool scanInt(char const* psText, int* pnValue)
{
    *pnValue = 0;
    if (psText == nullptr)
        return true;
    char const* p = psText;
    // The cast is needed because isspace is undefined for negative char values, which bytes above
    // 127 can be.
    while (isspace((unsigned char)*p))
        ++p;
    bool bNegative = false;
    if (*p == '+' || *p == '-') {
        bNegative = *p == '-';
        ++p;
    }
    // Counted towards the negative end, which holds one more than the
    // positive one.
    long long nValue = 0;
    while (*p >= '0' && *p <= '9') {
        nValue = nValue * 10 + (*p - '0');
        // Tested after each digit, so a long run of digits is refused before it can overflow the
        // long long. 2147483648 gets through here, since "-2147483648" is a valid int; without the
        // minus sign it is refused after the loop.
        if (nValue > (long long)INT_MAX + 1)
            return false;
        ++p;
    }
    if (!bNegative && nValue > INT_MAX)
        return false;
    *pnValue = (int)(bNegative ? -nValue : nValue);
    return true;
}

bool scanFloat(char const* psText, float* pfValue)
{
    *pfValue = 0.0f;
    if (psText == nullptr)
        return true;
    // Parsing as double lets "1e39" arrive as a finite value that the FLT_MAX test refuses before
    // the narrowing; "1e400" arrives as infinity.
    double fValue = strtod(psText, nullptr);
    if (!isfinite(fValue) || fabs(fValue) > (double)FLT_MAX)
        return false;
    *pfValue = (float)fValue;
    return true;
}

bool readDataInt(char const* psText, int nMin, int nMax, char const* psWhat, int* pnValue, String* psProblem)
{
    int nValue = 0;
    // The scan result must be tested first: a failed scan leaves 0, which could well lie inside
    // the range.
    if (scanInt(psText, &nValue) && nValue >= nMin && nValue <= nMax) {
        *pnValue = nValue;
        return true;
    }
    *pnValue = 0;
    if (psProblem)
        *psProblem = String::format("%s '%s' out of range (%d to %d)", psWhat, (char const*)shownText(psText), nMin,
                                    nMax);
    return false;
}

bool readDataFloat(char const* psText, float fMin, float fMax, char const* psWhat, float* pfValue,
                   String* psProblem)
{
    float fValue = 0.0f;
    bool bFinite = scanFloat(psText, &fValue);
    if (bFinite && fValue >= fMin && fValue <= fMax) {
        *pfValue = fValue;
        return true;
    }
    *pfValue = 0.0f;
    if (psProblem) {
        // bFinite tells the two refusals apart, since a failed scan leaves only 0 in fValue.
        if (bFinite)
            *psProblem = String::format("%s '%s' out of range (%g to %g)", psWhat, (char const*)shownText(psText),
                                        (double)fMin, (double)fMax);
        else
            *psProblem = String::format("%s '%s' is not a finite number", psWhat, (char const*)shownText(psText));
    }
    return false;
}

int dataInt(char const* psText, int nMin, int nMax, char const* psWhat, char const* psWhere)
{
    KEL_FUNC();
    int nValue = 0;
    String sProblem;
    // sProblem is filled only on failure; a null psWhere adds nothing to it.
    if (!readDataInt(psText, nMin, nMax, psWhat, &nValue, &sProblem))
        KEL_THROW(FatalErrorException, sProblem + (psWhere ? psWhere : ""));
    return nValue;
}

float dataFloat(char const* psText, float fMin, float fMax, char const* psWhat, char const* psWhere)
{
    KEL_FUNC();
    float fValue = 0.0f;
    String sProblem;
    if (!readDataFloat(psText, fMin, fMax, psWhat, &fValue, &sProblem))
        KEL_THROW(FatalErrorException, sProblem + (psWhere ? psWhere : ""));
    return fValue;
}

int dataCoord(char const* psText, char const* psWhat, char const* psWhere)
{
    return dataInt(psText, -DATA_NUMBER_LIMIT, DATA_NUMBER_LIMIT, psWhat, psWhere);
}

int checkDataValue(double fValue, int nMin, int nMax, char const* psWhat, char const* psWhere)
{
    KEL_FUNC();
    // Written as a negated "in range" so that NaN, which fails both comparisons, is refused too.
    // The fraction counts: 10.5 is beyond a maximum of 10.
    if (!(fValue >= (double)nMin && fValue <= (double)nMax)) {
        String sValue = isfinite(fValue) ? String::format("%.0f", fValue) : String("not a finite number");
        KEL_THROW(FatalErrorException, String::format("%s %s out of range (%d to %d)%s", psWhat, (char const*)sValue,
                                                      nMin, nMax, psWhere ? psWhere : ""));
    }
    // Truncates towards zero, so 9.7 returns 9 and -2.7 returns -2; the check above guarantees
    // that the value fits an int.
    return (int)fValue;
}

} // namespace KEL
