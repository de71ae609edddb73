// XML pull parser; see xml.h.
#include "kel/xml.h"

#include "kel/callstack.h"

#include <string.h>

namespace KEL {

namespace {

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Bytes that end a tag name.
inline bool endsTagName(char c)
{
    return c == '>' || c == '/' || isBlank(c);
}

// Bytes that end an attribute name.
inline bool endsAttributeName(char c)
{
    return c == '=' || isBlank(c);
}

} // namespace

XMLParser::XMLParser()
    : m_pCursor(nullptr), m_nType(0), m_nState(0), m_bSpecial(false), m_bValueDecoded(false),
      m_bHasText(false)
{
    KEL_FUNC();
    reset();
}

XMLParser::~XMLParser()
{
}

void XMLParser::setText(char const* psText)
{
    KEL_FUNC();
    m_sText = psText;
    reset();
}

void XMLParser::reset()
{
    KEL_FUNC();
    m_pCursor = m_sText;
    m_nType = NODE_NONE;
    m_nState = 0;
    m_bSpecial = false;
    m_sError = "";
    m_lTagStack.removeAll();
}

String XMLParser::getValue()
{
    KEL_FUNC();
    if (!m_bValueDecoded && m_nType == NODE_TEXT) {
        // The ampersand pass comes third, so "&amp;lt;" reads "&lt;" while
        // "&amp;quot;" reads as a double quote.
        m_sValue = m_sValue.replace("&lt;", "<")
                       .replace("&gt;", ">")
                       .replace("&amp;", "&")
                       .replace("&apos;", "'")
                       .replace("&quot;", "\"");
        m_bValueDecoded = true;
    }
    return m_sValue;
}

bool XMLParser::fail(char const* psError)
{
    m_sError = psError;
    return false;
}

void XMLParser::skipBlanks()
{
    while (isBlank(*m_pCursor))
        ++m_pCursor;
}

bool XMLParser::next()
{
    KEL_FUNC();
    for (;;) {
        if (*m_pCursor == 0)
            return false;
        m_sName = "";
        m_sValue = "";
        m_nType = NODE_NONE;
        m_bHasText = false;

        if (m_nState == 0) {
            // Text up to the next tag, delivered exactly as written (runs of
            // indentation included).
            char const* pStart = m_pCursor;
            while (*m_pCursor != 0 && *m_pCursor != '<')
                ++m_pCursor;
            if (m_pCursor != pStart) {
                m_sValue.assign(pStart, (int)(m_pCursor - pStart));
                m_bHasText = true;
            }
            m_nState = 1;
            if (*m_pCursor == '<')
                ++m_pCursor;
            if (m_bHasText) {
                m_nType = NODE_TEXT;
                m_bValueDecoded = false;
                return true;
            }
            continue;
        }

        if (m_nState == 1) {
            // Just after a '<' (the state is entered only there, or at the
            // end of the text, which the test above has caught).
            m_bSpecial = false;
            if (*m_pCursor == '?') {
                ++m_pCursor;
                m_bSpecial = true;
                return readOpeningTag();
            }
            if (*m_pCursor == '/') {
                ++m_pCursor;
                return readClosingTag();
            }
            if (strncmp(m_pCursor, "!--", 3) == 0) {
                m_pCursor += 3;
                m_nType = NODE_COMMENT;
                if (!readDelimited("-->"))
                    continue; // unterminated: never delivered
                return true;
            }
            if (strncmp(m_pCursor, "![CDATA[", 8) == 0) {
                m_pCursor += 8;
                m_nType = NODE_TEXT;
                m_bValueDecoded = false;
                if (!readDelimited("]]>"))
                    continue;
                return true;
            }
            return readOpeningTag();
        }

        // State 2: inside a tag, after its name.
        skipBlanks();
        if (*m_pCursor == 0)
            continue;
        if (*m_pCursor == '>') {
            // The end of an opening tag yields no node.
            ++m_pCursor;
            m_nState = 0;
            continue;
        }
        if ((*m_pCursor == '/' && !m_bSpecial) || (*m_pCursor == '?' && m_bSpecial))
            return readTagEnd();
        return readAttribute();
    }
}

// Comment or CDATA content up to psEnd, which is stepped over. At the end of
// the text the cursor stays on the terminator and false is returned.
bool XMLParser::readDelimited(char const* psEnd)
{
    KEL_FUNC();
    char const* pEnd = strstr(m_pCursor, psEnd);
    if (pEnd == nullptr) {
        m_pCursor += strlen(m_pCursor);
        return false;
    }
    m_sValue.assign(m_pCursor, (int)(pEnd - m_pCursor));
    m_pCursor = pEnd + strlen(psEnd);
    m_nState = 0;
    return true;
}

bool XMLParser::readTagName()
{
    KEL_FUNC();
    m_nState = 2;
    skipBlanks();
    char const* pStart = m_pCursor;
    while (*m_pCursor != 0 && !endsTagName(*m_pCursor))
        ++m_pCursor;
    if (*m_pCursor == 0)
        return fail("XMLParser::next : end of text inside a tag name");
    m_sName.assign(pStart, (int)(m_pCursor - pStart));
    return true;
}

bool XMLParser::readOpeningTag()
{
    KEL_FUNC();
    if (!readTagName())
        return false;
    m_lTagStack.addHead(m_sName);
    m_nType = m_bSpecial ? NODE_SPECIAL_OPEN : NODE_OPEN;
    return true;
}

bool XMLParser::readClosingTag()
{
    KEL_FUNC();
    if (!readTagName())
        return false;
    if (m_lTagStack.isEmpty())
        return fail(String::format("XMLParser::next : closing tag %s without an open tag",
                                   (char const*)m_sName));
    String sOpen = m_lTagStack.remove(0);
    if (sOpen != m_sName) {
        m_sError = String::format("Mismatched tag close : open %s, close %s", (char const*)sOpen,
                                  (char const*)m_sName);
        return false;
    }
    // The '>' is consumed by the next call.
    m_nType = NODE_CLOSE;
    return true;
}

// A '/' (or '?' in a special tag) inside a tag: the end of an empty-element
// or special tag.
bool XMLParser::readTagEnd()
{
    KEL_FUNC();
    ++m_pCursor;
    skipBlanks();
    if (*m_pCursor == 0)
        return fail("XMLParser::next : end of text inside a tag end");
    if (m_lTagStack.isEmpty())
        return fail("XMLParser::next : tag end without an open tag");
    String sOpen = m_lTagStack.remove(0);
    if (*m_pCursor != '>') {
        m_sError = String::format("Bad tag close : open %s %s, found '%c'", (char const*)sOpen,
                                  m_bSpecial ? "[special]" : "", *m_pCursor);
        return false;
    }
    ++m_pCursor;
    m_sName = sOpen;
    m_nType = m_bSpecial ? NODE_SPECIAL_CLOSE : NODE_CLOSE;
    m_bSpecial = false;
    m_nState = 0;
    return true;
}

// An attribute: the name up to a blank or '=', then everything up to the
// next double quote is skipped, and the value runs to the double quote
// after it. The state stays 2.
bool XMLParser::readAttribute()
{
    KEL_FUNC();
    char const* pStart = m_pCursor;
    while (*m_pCursor != 0 && !endsAttributeName(*m_pCursor))
        ++m_pCursor;
    if (*m_pCursor == 0)
        return fail("XMLParser::next : end of text inside an attribute");
    m_sName.assign(pStart, (int)(m_pCursor - pStart));
    char const* pOpen = strchr(m_pCursor, '"');
    char const* pClose = pOpen != nullptr ? strchr(pOpen + 1, '"') : nullptr;
    if (pClose == nullptr) {
        m_pCursor += strlen(m_pCursor);
        return fail("XMLParser::next : end of text inside an attribute");
    }
    m_sValue.assign(pOpen + 1, (int)(pClose - pOpen - 1));
    m_pCursor = pClose + 1;
    m_nType = NODE_ATTRIBUTE;
    return true;
}

} // namespace KEL
