// NamedScriptReader: a token file reader that knows the name of the text it
// reads and, for every piece of the text between line ends, the line of the
// file it starts on, for error texts (the token reader numbers pieces, and
// blank lines make no piece).
#ifndef ENGINE_NAMEDSCRIPTREADER_H
#define ENGINE_NAMEDSCRIPTREADER_H

#include "kel/callstack.h"
#include "kel/list_impl.h"
#include "kel/str.h"
#include "kel/tokenfilereader.h"

class NamedScriptReader : public KEL::TokenFileReader {
public:
    NamedScriptReader(char const* psText, char const* psName) : KEL::TokenFileReader(psText), m_sName(psName)
    {
        KEL_FUNC();
        int nLine = 1;
        bool bInPiece = false;
        for (char const* p = psText; *p; ++p) {
            if (*p == '\r' || *p == '\n') {
                if (*p == '\r' && p[1] == '\n')
                    ++p;
                ++nLine;
                bInPiece = false;
            } else if (!bInPiece) {
                m_lPieceLines.addTail(nLine);
                bInPiece = true;
            }
        }
    }

    // The file line of the current line.
    int getFileLine() const
    {
        int nPiece = getLineNumber();
        return nPiece >= 0 && nPiece < m_lPieceLines.getLength() ? m_lPieceLines.getAt(nPiece) : nPiece + 1;
    }

    KEL::String m_sName;

private:
    KEL::List<int> m_lPieceLines;
};

#endif // ENGINE_NAMEDSCRIPTREADER_H
