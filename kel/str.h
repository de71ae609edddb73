#ifndef KEL_STR_H
#define KEL_STR_H

#include <cstdarg>

namespace KEL {

template <class T> class List;
class MemStream;

// The text type of the whole system: an owned, zero-terminated UTF-8 byte
// string. Indexes and lengths count bytes unless the name begins with utf8.
//
// Storage: a request for n bytes gets a buffer of (n & ~3) + 4 bytes (the
// smallest multiple of 4 above n); an empty string asks for 32 bytes. Growth
// is exact, and a buffer is kept for as long as it is larger than the
// request, so after a request of n there is always room for n bytes of text
// and the terminating zero at index n. Copies
// are eager (no sharing). No operation throws; a null C string given to a
// constructor, an assignment or a comparison stands for the empty text.
class String {
public:
    // Construction and destruction
    String();
    String(char const* psText);
    String(char const* psText, int nCount);
    String(char c);
    String(String const& sOther);
    // Takes the other's buffer; the other is left without one, fit only to
    // be assigned to or destroyed.
    String(String&& sOther) noexcept : m_pData(sOther.m_pData), m_nCapacity(sOther.m_nCapacity)
    {
        sOther.m_pData = nullptr;
        sOther.m_nCapacity = -1;
    }
    ~String();

    // Storage
    void allocate(int nRequest);
    char* getBuffer() { return m_pData; }
    operator char const*() const { return m_pData; }
    int getCapacity() const { return m_nCapacity; }

    // Assignment
    void assign(char const* psText);
    void assign(char const* psText, int nCount);
    String& operator=(String const& sOther);
    // Exchanges the buffers; the other keeps a valid text.
    String& operator=(String&& sOther) noexcept
    {
        char* pData = m_pData;
        int nCapacity = m_nCapacity;
        m_pData = sOther.m_pData;
        m_nCapacity = sOther.m_nCapacity;
        sOther.m_pData = pData;
        sOther.m_nCapacity = nCapacity;
        return *this;
    }
    String& operator=(char const* psText);
    String& operator=(char c);

    // Appending and concatenation
    String& append(char const* psText);
    String& operator+=(char const* psText);
    String& operator+=(char c);
    String operator+(String const& sOther) const;
    String operator+(char const* psText) const;

    // Comparison in unsigned byte order (as strcmp)
    bool operator==(char const* psText) const;
    bool operator!=(char const* psText) const;
    bool operator==(String const& sOther) const;
    bool operator!=(String const& sOther) const;
    bool operator<(String const& sOther) const;
    bool operator<(char const* psText) const;
    bool operator>(String const& sOther) const;
    bool operator>(char const* psText) const;
    bool operator<=(String const& sOther) const;
    bool operator<=(char const* psText) const;
    bool operator>=(String const& sOther) const;
    bool operator>=(char const* psText) const;

    // Search: a byte index, or -1 when nothing is found
    int find(char const* psText, int nStart = 0) const;
    int find(char c, int nStart = 0) const;
    int findLast(char c) const;
    int findFirstOf(char const* psSet, int nStart = 0) const;

    // Element access; a negative index counts from the end (-1 = last byte)
    char& operator[](int nIndex);
    char operator[](int nIndex) const;

    // Substrings by byte index (both ends of a range included)
    String substring(int nFrom, int nTo) const;
    String substring(int nFrom) const;
    String left(int nCount) const;
    String right(int nCount) const;

    // Lengths
    int getLength() const;
    int utf8Length() const;

    // Number conversion as atoi and atof read numbers; 0 for a null or empty
    // text, for an integer beyond an int and for a float that is not finite
    static int toInt(char const* psText);
    static float toFloat(char const* psText);

    // printf-style formatting; the output is cut after 4094 bytes
    int sprintf(char const* psFormat, ...) __attribute__((format(printf, 2, 3)));
    static String format(char const* psFormat, ...) __attribute__((format(printf, 1, 2)));
    static String vformat(char const* psFormat, va_list args) __attribute__((format(printf, 1, 0)));
    static String formatGrouped(int nValue, char const* psSeparator);

    // Text operations
    List<String> split(char const* psSeparators = nullptr) const;
    List<String> tokenize(List<String> const& lClasses, char const* psSingles) const;
    String trimLeft() const;
    String trimRight() const;
    String trim() const;
    String replace(char const* psSearch, char const* psReplacement) const;
    String replaceFirst(char const* psSearch, char const* psReplacement) const;
    String replaceNoCase(char const* psSearch, char const* psReplacement) const;
    static String commonPrefix(List<String> const& lStrings);

    // Case mapping (ASCII plus the accented Latin and Russian letters of the
    // case tables); the byte length never changes
    String toLower() const;
    String toUpper() const;
    // The two case tables: entry i of the lower-case table is the partner of
    // entry i of the upper-case table; each entry is one two-byte letter.
    static List<String> const& getLowerCaseChars();
    static List<String> const& getUpperCaseChars();

    // UTF-8 characters
    static String fromCodePoint(unsigned int nCodePoint);
    String utf8Left(int nCount) const;
    String utf8Right(int nCount) const;
    String utf8Substring(int nFrom, int nTo) const;
    String utf8Substring(int nFrom) const;

private:
    char* m_pData;
    int m_nCapacity;
};

String operator+(char const* psText, String const& sString);

bool operator==(char const* psText, String const& sString);
bool operator!=(char const* psText, String const& sString);
bool operator<(char const* psText, String const& sString);
bool operator>(char const* psText, String const& sString);
bool operator<=(char const* psText, String const& sString);
bool operator>=(char const* psText, String const& sString);

// Binary escape: any bytes (zero included) <-> a text without zero bytes.
// 0x00 is written as 01 01, 0x01 as 01 02, every other byte as itself.
String binaryToString(void const* pData, int nSize);
// Decodes an escaped text into a new growable memory stream owned by the
// caller.
MemStream* stringToBinary(char const* psText);

} // namespace KEL

#endif
