#include "kel/tokenfilereader.h"

#include <limits.h>

#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/stream.h"

namespace KEL {

TokenFileReader::TokenFileReader(char const* sChunk)
    : m_nLineNumber(0)
{
    KEL_FUNC();
    KEL_ASSERT(sChunk);
    parse(sChunk);
}

TokenFileReader::TokenFileReader(Stream* pFile)
    : m_nLineNumber(0)
{
    KEL_FUNC();
    KEL_ASSERT(pFile);
    int nSize = pFile->getSize();
    if (nSize < 0 || nSize == INT_MAX) {
        KEL_THROW(FatalErrorException,
                  String::format("TokenFileReader::TokenFileReader : bad stream size %d", nSize));
    }
    // The string serves as the n + 1 byte buffer and frees it on every path.
    String sBuffer;
    sBuffer.allocate(nSize + 1);
    char* pBuffer = sBuffer.getBuffer();
    int nRead = nSize > 0 ? pFile->read(nSize, pBuffer) : 0;
    // A short read ends the text where the data ends.
    if (nRead < 0) {
        nRead = 0;
    } else if (nRead > nSize) {
        nRead = nSize;
    }
    pBuffer[nRead] = 0;
    parse(pBuffer);
}

TokenFileReader::~TokenFileReader()
{
    KEL_FUNC();
}

void TokenFileReader::parse(char const* sChunk)
{
    KEL_FUNC();
    String sText(sChunk);
    List<String> lPieces = sText.split("\r\n");
    int nPieces = lPieces.getLength();
    for (int nPiece = 0; nPiece < nPieces; ++nPiece) {
        String sPiece = lPieces.getAt(nPiece);

        // Cut the comment. "\#" is an escaped mark: all escapes of the piece
        // are resolved at once and the search goes on behind the mark found.
        int nSearch = 0;
        for (;;) {
            // Resolving escapes shortens the piece; a search start past its
            // end finds nothing.
            if (nSearch > sPiece.getLength()) {
                break;
            }
            int nMark = sPiece.find("#", nSearch);
            if (nMark < 0) {
                break;
            }
            if (nMark == 0) {
                sPiece = "";
                break;
            }
            if (sPiece[nMark - 1] == '\\') {
                sPiece = sPiece.replace("\\#", "#");
                nSearch = nMark;
                continue;
            }
            sPiece = sPiece.left(nMark);
            break;
        }

        sPiece = sPiece.trim();
        if (sPiece.getLength() > 0) {
            m_lLines.addTail(sPiece);
            m_lLineNumbers.addTail(nPiece);
        }
    }
    m_sLine = "";
    m_nLineNumber = 0;
}

bool TokenFileReader::atEnd() const
{
    KEL_FUNC();
    return m_lLines.getLength() == 0;
}

void TokenFileReader::nextLine()
{
    KEL_FUNC();
    // Both lists are checked before either changes: a failure leaves the
    // reader as it was.
    String sLine = m_lLines.getAt(0);
    int nNumber = m_lLineNumbers.getAt(0);
    m_lLines.remove(0);
    m_lLineNumbers.remove(0);
    m_sLine = sLine;
    m_nLineNumber = nNumber;
    m_lLineTokens = m_sLine.split(" \t");
}

String TokenFileReader::getLine() const
{
    KEL_FUNC();
    return m_sLine;
}

int TokenFileReader::getLineNumber() const
{
    KEL_FUNC();
    return m_nLineNumber;
}

List<String>& TokenFileReader::getTokens()
{
    KEL_FUNC();
    return m_lLineTokens;
}

String TokenFileReader::joinTokens(int nFirst) const
{
    KEL_FUNC();
    String sResult;
    int nCount = m_lLineTokens.getLength();
    for (int i = nFirst; i < nCount; ++i) {
        if (i > nFirst) {
            sResult += " ";
        }
        sResult += m_lLineTokens.getAt(i);
    }
    return sResult;
}

Hash<String, String> TokenFileReader::getKeyValues()
{
    KEL_FUNC();
    Hash<String, String> hTable(97);
    while (!atEnd()) {
        nextLine();
        hTable.setAt(getToken(m_lLineTokens, 0), getToken(m_lLineTokens, 1));
    }
    return hTable;
}

String TokenFileReader::getToken(List<String> const& lTokens, int nIndex)
{
    KEL_FUNC();
    return lTokens.getAt(nIndex);
}

} // namespace KEL
