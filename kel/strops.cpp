// KEL::String: text operations on the whole text: splitting, tokenizing by
// character classes, trimming, search-and-replace and the common prefix of
// a list of strings.
#include "kel/str.h"

#include "kel/callstack.h"
#include "kel/list_impl.h"

#include <cstring>

namespace KEL {

namespace {

inline bool isBlank(char c)
{
    return c == ' ' || c == '\r' || c == '\n' || c == '\t';
}

// Builds text + prefix of length nFrom + psReplacement + text from nFrom +
// nCut, for every occurrence of the search text (or only the first one).
// Occurrences are found left to right without overlap, and the inserted
// replacement is never searched again.
String replaceOccurrences(char const* psText, char const* psSearch, char const* psReplacement,
                          bool bAll)
{
    size_t nSearch = strlen(psSearch);
    if (nSearch == 0)
        return String(psText);
    char const* pHit = strstr(psText, psSearch);
    if (pHit == nullptr)
        return String(psText);

    size_t nTextLength = strlen(psText);
    size_t nReplacement = strlen(psReplacement);
    size_t nHits = 0;
    for (char const* p = pHit; p != nullptr; p = strstr(p + nSearch, psSearch)) {
        ++nHits;
        if (!bAll)
            break;
    }
    size_t nResult = nTextLength - nHits * nSearch + nHits * nReplacement;

    String sResult;
    sResult.allocate((int)nResult + 1);
    char* pOut = sResult.getBuffer();
    char const* pIn = psText;
    for (size_t i = 0; i < nHits; ++i) {
        memcpy(pOut, pIn, (size_t)(pHit - pIn));
        pOut += pHit - pIn;
        memcpy(pOut, psReplacement, nReplacement);
        pOut += nReplacement;
        pIn = pHit + nSearch;
        if (i + 1 < nHits)
            pHit = strstr(pIn, psSearch);
    }
    size_t nRest = strlen(pIn);
    memcpy(pOut, pIn, nRest + 1);
    return sResult;
}

} // namespace

List<String> String::split(char const* psSeparators) const
{
    KEL_FUNC();
    char const* psSet = psSeparators ? psSeparators : " ";
    List<String> lResult;
    char const* p = m_pData;
    for (;;) {
        p += strspn(p, psSet);
        if (*p == 0)
            break;
        size_t nRun = strcspn(p, psSet);
        lResult.addTail(String(p, (int)nRun));
        p += nRun;
    }
    return lResult;
}

List<String> String::tokenize(List<String> const& lClasses, char const* psSingles) const
{
    KEL_FUNC();
    // Class of every byte value: the index of the first class string that
    // holds it, or the number of classes for a byte that none holds.
    int nClasses = lClasses.getLength();
    int anClass[256];
    for (int i = 0; i < 256; ++i)
        anClass[i] = -1;
    for (int nIndex = 0; nIndex < nClasses; ++nIndex) {
        for (unsigned char const* p = (unsigned char const*)(char const*)lClasses[nIndex]; *p; ++p) {
            if (anClass[*p] < 0)
                anClass[*p] = nIndex;
        }
    }
    for (int i = 0; i < 256; ++i) {
        if (anClass[i] < 0)
            anClass[i] = nClasses;
    }
    bool abSingle[256] = { false };
    if (psSingles != nullptr) {
        for (unsigned char const* p = (unsigned char const*)psSingles; *p; ++p)
            abSingle[*p] = true;
    }

    List<String> lResult;
    String sToken("");
    int nPrevious = -1; // -1: no run is open
    for (unsigned char const* p = (unsigned char const*)m_pData; *p; ++p) {
        char c = (char)*p;
        if (abSingle[*p]) {
            if (nPrevious >= 0)
                lResult.addTail(sToken);
            lResult.addTail(String(c));
            nPrevious = -1;
            continue;
        }
        int nClass = anClass[*p];
        if (nClass == nPrevious) {
            sToken += c;
        } else {
            if (nPrevious >= 0)
                lResult.addTail(sToken);
            sToken = c;
        }
        nPrevious = nClass;
    }
    if (nPrevious >= 0)
        lResult.addTail(sToken);
    return lResult;
}

String String::trimLeft() const
{
    KEL_FUNC();
    char const* p = m_pData;
    while (isBlank(*p))
        ++p;
    // A text made only of blanks comes back whole.
    if (*p == 0)
        return String(m_pData);
    return String(p);
}

String String::trimRight() const
{
    KEL_FUNC();
    String sResult(m_pData);
    char* pBuffer = sResult.getBuffer();
    int i = (int)strlen(pBuffer) - 1;
    while (i >= 0 && isBlank(pBuffer[i])) {
        pBuffer[i] = 0;
        --i;
    }
    return sResult;
}

String String::trim() const
{
    KEL_FUNC();
    return trimLeft().trimRight();
}

String String::replace(char const* psSearch, char const* psReplacement) const
{
    KEL_FUNC();
    return replaceOccurrences(m_pData, psSearch, psReplacement, true);
}

String String::replaceFirst(char const* psSearch, char const* psReplacement) const
{
    KEL_FUNC();
    return replaceOccurrences(m_pData, psSearch, psReplacement, false);
}

String String::replaceNoCase(char const* psSearch, char const* psReplacement) const
{
    KEL_FUNC();
    String sResult(m_pData);
    String sSearch = String(psSearch).toLower();
    int nSearch = sSearch.getLength();
    int nReplacement = (int)strlen(psReplacement);
    if (nSearch == 0)
        return sResult;
    // Lower-casing keeps every byte position, so an occurrence found in the
    // lower-cased copy is cut out of the text at the same index.
    int nAt = sResult.toLower().find(sSearch, 0);
    while (nAt >= 0) {
        sResult = sResult.left(nAt) + psReplacement + sResult.substring(nAt + nSearch);
        nAt = sResult.toLower().find(sSearch, nAt + nReplacement);
    }
    return sResult;
}

String String::commonPrefix(List<String> const& lStrings)
{
    KEL_FUNC();
    int nCount = lStrings.getLength();
    if (nCount == 0)
        return String("");

    String sSmallest = lStrings[0].toLower();
    String sLargest = sSmallest;
    int nSmallest = 0;
    for (int i = 1; i < nCount; ++i) {
        String sLower = lStrings[i].toLower();
        if (strcmp(sLower, sSmallest) < 0) {
            sSmallest = sLower;
            nSmallest = i;
        }
        if (strcmp(sLower, sLargest) > 0)
            sLargest = sLower;
    }

    // The smallest and the largest copy share exactly the prefix that all
    // copies share.
    char const* pA = sSmallest;
    char const* pB = sLargest;
    int nPrefix = 0;
    while (pA[nPrefix] != 0 && pA[nPrefix] == pB[nPrefix])
        ++nPrefix;
    return lStrings[nSmallest].left(nPrefix);
}

} // namespace KEL
