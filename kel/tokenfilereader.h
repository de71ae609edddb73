// Reader of keyword data files (line scripts, theme, emitter files, side
// files, alias files, the bonus-games list).
//
// The whole text is prepared when the reader is built: it is cut into pieces
// at CR and LF, each piece loses its comment ("#" to the end, "\#" stands for
// a literal "#") and is trimmed, and every piece that is left non-empty
// becomes one line, which remembers the number of the piece it came from.
// Afterwards lines are taken one at a time from the front and split into
// tokens at blanks and tabs, or all remaining lines are turned into a
// key/value table.
#ifndef KEL_TOKENFILEREADER_H
#define KEL_TOKENFILEREADER_H

#include "kel/str.h"
#include "kel/list_impl.h"
#include "kel/hash_impl.h"

namespace KEL {

class Stream;

class TokenFileReader {
public:
    // Prepares a copy of the text; a null text throws AssertFailException.
    explicit TokenFileReader(char const* sChunk);
    // Reads the whole stream (getSize bytes from its current position) and
    // prepares it; a zero byte in the data ends the text. The stream is not
    // owned. A null stream throws AssertFailException.
    explicit TokenFileReader(Stream* pFile);
    virtual ~TokenFileReader();

    // True when no prepared line is left to take.
    bool atEnd() const;
    // Takes the first remaining line and splits it into tokens. Throws the
    // list's index error when no line is left.
    void nextLine();
    // The current line (comment removed, escapes resolved, trimmed).
    String getLine() const;
    // The number of the piece of the text the current line came from.
    int getLineNumber() const;
    // The current line's tokens (never empty after nextLine).
    List<String>& getTokens();
    // The tokens from nFirst to the last, joined by single blanks; empty when
    // nFirst is at or past the token count. A negative index throws the
    // list's index error.
    String joinTokens(int nFirst) const;
    // Takes every remaining line and maps its first token to its second; a
    // later key replaces an earlier one. A line with a single token throws
    // the list's index error.
    Hash<String, String> getKeyValues();

    // The element of a token list at an index (the list's index error when
    // out of range).
    static String getToken(List<String> const& lTokens, int nIndex);

private:
    void parse(char const* sChunk);

    TokenFileReader(TokenFileReader const&) = delete;
    TokenFileReader& operator=(TokenFileReader const&) = delete;

    List<String> m_lLines;       // prepared lines not yet taken
    List<int> m_lLineNumbers;    // piece number of each entry of m_lLines
    String m_sLine;              // the current line
    int m_nLineNumber;           // the current line's number
    List<String> m_lLineTokens;  // the current line's tokens
};

} // namespace KEL

#endif // KEL_TOKENFILEREADER_H
