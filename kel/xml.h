// Pull parser over an XML document held in memory. The caller sets the text
// and calls next() repeatedly; after each successful call it reads the
// current node's type, name and value and may look at the names of the tags
// that enclose it. Nothing is built: there is only the current node and the
// stack of open tag names.
//
// The parser covers a subset of XML: elements with double-quoted
// attributes, text, comments, CDATA sections, empty-element tags and
// processing instructions (special tags). It checks that tags nest and
// reports the first error; it validates nothing else. Tag names are matched
// byte for byte; text is handled as bytes, so UTF-8 passes through.
#ifndef KEL_XML_H
#define KEL_XML_H

#include "kel/list_impl.h"
#include "kel/str.h"

namespace KEL {

class XMLParser {
public:
    // Node types.
    enum {
        NODE_NONE = 0,
        NODE_OPEN = 1,          // '<' and a name; also the start of "<x/>"
        NODE_ATTRIBUTE = 2,     // name and value as written (no entities)
        NODE_TEXT = 3,          // text between tags, or a CDATA section
        NODE_CLOSE = 4,         // "</x>", or the "/>" of an empty-element tag
        NODE_SPECIAL_OPEN = 5,  // "<?" and a name
        NODE_SPECIAL_CLOSE = 6, // the "?>" of a special tag
        NODE_COMMENT = 7        // the text between "<!--" and "-->"
    };

    XMLParser();
    virtual ~XMLParser();

    // Copies the document (null gives the empty text) and resets.
    void setText(char const* psText);
    // Back to the start of the text: no node, no error, no open tags. The
    // name and value of the last node are left as they were.
    void reset();

    // Reads the next node. True when one was read; false at the end of the
    // text or on an error (hasError tells them apart). Callers stop at the
    // first false and set a text or reset before reading again.
    bool next();

    int getType() const { return m_nType; }
    String getName() const { return m_sName; }
    // The current node's value. For a text node the entities &lt; &gt;
    // &amp; &apos; &quot; are replaced first (in that order), once.
    String getValue();

    // Names of the open tags, innermost at index 0. While a text node is
    // current, index 0 is the element that holds the text.
    List<String>& getTagStack() { return m_lTagStack; }
    List<String> const& getTagStack() const { return m_lTagStack; }

    bool hasError() const { return m_sError.getLength() != 0; }
    String getError() const { return m_sError; }

private:
    XMLParser(XMLParser const&) = delete;
    XMLParser& operator=(XMLParser const&) = delete;

    bool readOpeningTag();
    bool readClosingTag();
    bool readTagName();
    bool readAttribute();
    bool readTagEnd();
    bool readDelimited(char const* psEnd);
    void skipBlanks();
    bool fail(char const* psError);

    String m_sText;            // the document
    char const* m_pCursor;     // next byte of m_sText to read
    int32_t m_nType;           // type of the current node, 0 for none
    String m_sName;
    String m_sValue;
    int32_t m_nState;          // 0 between tags, 1 after '<', 2 inside a tag
    bool m_bSpecial;           // the tag being read was opened by "<?"
    List<String> m_lTagStack;  // open tags, innermost at the head
    String m_sError;           // error of the last next(), empty for none
    bool m_bValueDecoded;      // entities of the text node already replaced
    bool m_bHasText;           // the current run between tags held a byte
};

} // namespace KEL

#endif // KEL_XML_H
