// KEL::String: lower- and upper-case copies. The ASCII letters map as in the
// C locale; beyond them exactly the accented Latin and Russian letters of the
// two case tables map, every other character keeps its case.
//
// The tables are lists of two-byte letters paired by index. Mapping a text
// means: ASCII letters byte by byte, then every occurrence of each table
// letter replaced by its partner, entry after entry. Every table letter
// begins with 0xC3, 0xD0 or 0xD1 and continues with a byte from 0x80 to
// 0xBF, and no lead byte is a continuation byte, so occurrences of table
// letters can never overlap or be created by an earlier replacement. The
// entry-by-entry replacement therefore equals one pass that maps each
// letter where it stands, which is what toLower and toUpper do, through a
// lookup built from the tables.
#include "kel/str.h"

#include "kel/callstack.h"
#include "kel/list_impl.h"

namespace KEL {

namespace {

// Maps one lead byte (0xC3, 0xD0, 0xD1) and one following byte to the two
// bytes of the partner letter; a zero lead byte means "no partner".
struct PairMap {
    unsigned char m_acLead[3][64];
    unsigned char m_acSecond[3][64];
};

inline int leadSlot(unsigned char c)
{
    return c == 0xC3 ? 0 : c == 0xD0 ? 1 : c == 0xD1 ? 2 : -1;
}

struct CaseTables {
    List<String> m_lLowerCaseChars;
    List<String> m_lUpperCaseChars;
    PairMap m_toLower;
    PairMap m_toUpper;

    CaseTables()
    {
        KEL_FUNC();
        m_lUpperCaseChars.append(List<String>("\xC3\x81", "\xC3\x89", "\xC3\x8D", "\xC3\x93", "\xC3\x9A")); // Á É Í Ó Ú
        m_lUpperCaseChars.append(List<String>("\xC3\x80", "\xC3\x88", "\xC3\x8C", "\xC3\x92", "\xC3\x99")); // À È Ì Ò Ù
        m_lUpperCaseChars.append(List<String>("\xC3\x84", "\xC3\x8B", "\xC3\x8F", "\xC3\x96", "\xC3\x9C")); // Ä Ë Ï Ö Ü
        m_lUpperCaseChars.append(List<String>("\xC3\x82", "\xC3\x8A", "\xC3\x8E", "\xC3\x94", "\xC3\x9B")); // Â Ê Î Ô Û
        m_lUpperCaseChars.append(List<String>("\xC3\x91", "\xC3\x87"));                                     // Ñ Ç

        m_lLowerCaseChars.append(List<String>("\xC3\xA1", "\xC3\xA9", "\xC3\xAD", "\xC3\xB3", "\xC3\xBA")); // á é í ó ú
        m_lLowerCaseChars.append(List<String>("\xC3\xA0", "\xC3\xA8", "\xC3\xAC", "\xC3\xB2", "\xC3\xB9")); // à è ì ò ù
        m_lLowerCaseChars.append(List<String>("\xC3\xA4", "\xC3\xAB", "\xC3\xAF", "\xC3\xB6", "\xC3\xBC")); // ä ë ï ö ü
        m_lLowerCaseChars.append(List<String>("\xC3\xA2", "\xC3\xAA", "\xC3\xAE", "\xC3\xB4", "\xC3\xBB")); // â ê î ô û
        m_lLowerCaseChars.append(List<String>("\xC3\xB1", "\xC3\xA7"));                                     // ñ ç

        m_lUpperCaseChars.append(List<String>("А", "Б", "В", "Г", "Д", "Е", "Ё", "Ж", "З"));
        m_lUpperCaseChars.append(List<String>("И", "Й", "К", "Л", "М", "Н", "О", "П", "Р"));
        m_lUpperCaseChars.append(List<String>("С", "Т", "У", "Ф", "Х", "Ц", "Ч", "Ш", "Щ"));
        m_lUpperCaseChars.append(List<String>("Ъ", "Ы", "Ь", "Э", "Ю", "Я"));

        m_lLowerCaseChars.append(List<String>("а", "б", "в", "г", "д", "е", "ё", "ж", "з"));
        m_lLowerCaseChars.append(List<String>("и", "й", "к", "л", "м", "н", "о", "п", "р"));
        m_lLowerCaseChars.append(List<String>("с", "т", "у", "ф", "х", "ц", "ч", "ш", "щ"));
        m_lLowerCaseChars.append(List<String>("ъ", "ы", "ь", "э", "ю", "я"));

        buildMap(m_toLower, m_lUpperCaseChars, m_lLowerCaseChars);
        buildMap(m_toUpper, m_lLowerCaseChars, m_lUpperCaseChars);
    }

    // From letters lFrom to letters lTo, pairing entries by index. An entry
    // that occurs twice in lFrom keeps the partner of its first occurrence,
    // as the entry-by-entry replacement would.
    static void buildMap(PairMap& map, List<String> const& lFrom, List<String> const& lTo)
    {
        KEL_FUNC();
        for (int s = 0; s < 3; ++s) {
            for (int i = 0; i < 64; ++i) {
                map.m_acLead[s][i] = 0;
                map.m_acSecond[s][i] = 0;
            }
        }
        int nCount = lFrom.getLength();
        for (int i = 0; i < nCount; ++i) {
            unsigned char const* pFrom = (unsigned char const*)(char const*)lFrom[i];
            unsigned char const* pTo = (unsigned char const*)(char const*)lTo[i];
            int nSlot = leadSlot(pFrom[0]);
            if (nSlot < 0 || (pFrom[1] & 0xC0) != 0x80 || pFrom[2] != 0)
                continue; // not a letter of the kind the tables hold
            int nSecond = pFrom[1] & 0x3F;
            if (map.m_acLead[nSlot][nSecond] == 0) {
                map.m_acLead[nSlot][nSecond] = pTo[0];
                map.m_acSecond[nSlot][nSecond] = pTo[1];
            }
        }
    }
};

CaseTables const& caseTables()
{
    static CaseTables s_tables;
    return s_tables;
}

// Build the tables during static initialisation, before main, so that they
// are only read afterwards.
struct CaseTablesBuilder {
    CaseTablesBuilder() { caseTables(); }
} s_caseTablesBuilder;

// One pass: ASCII letters through the given offset range, table letters
// through the map. The text is changed in place; its length never changes.
inline void mapText(unsigned char* p, unsigned char cFirst, unsigned char cLast, PairMap const& map)
{
    for (; *p != 0; ++p) {
        unsigned char c = *p;
        if (c < 0x80) {
            if (c >= cFirst && c <= cLast)
                *p = (unsigned char)(c ^ 0x20);
            continue;
        }
        int nSlot = leadSlot(c);
        if (nSlot < 0)
            continue;
        unsigned char cNext = p[1];
        if ((cNext & 0xC0) != 0x80)
            continue;
        unsigned char cLead = map.m_acLead[nSlot][cNext & 0x3F];
        if (cLead != 0) {
            p[0] = cLead;
            p[1] = map.m_acSecond[nSlot][cNext & 0x3F];
            ++p;
        }
    }
}

} // namespace

List<String> const& String::getLowerCaseChars()
{
    return caseTables().m_lLowerCaseChars;
}

List<String> const& String::getUpperCaseChars()
{
    return caseTables().m_lUpperCaseChars;
}

String String::toLower() const
{
    KEL_FUNC();
    String sResult(m_pData);
    mapText((unsigned char*)sResult.m_pData, 'A', 'Z', caseTables().m_toLower);
    return sResult;
}

String String::toUpper() const
{
    KEL_FUNC();
    String sResult(m_pData);
    mapText((unsigned char*)sResult.m_pData, 'a', 'z', caseTables().m_toUpper);
    return sResult;
}

} // namespace KEL
