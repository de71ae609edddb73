// GameApp: the theme and cursor, the system images and built-in resources,
// the string tables and the choice of language.
#include "engine/app/gameapp.h"

#include "engine/app/gamemode.h"
#include "engine/gfx/videodriver.h"
#include "engine/gfx/image.h"
#include "engine/ui/control.h"
#include "engine/ui/systemfont.h"
#include "engine/ui/theme.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/file.h"
#include "kel/resource.h"
#include "kel/xml.h"

#include <stdlib.h>

// ---------------------------------------------------------------------------
// Theme and cursor

KEL::SmartPtr<Theme> GameApp::getTheme() const
{
    return m_pTheme;
}

void GameApp::setTheme(KEL::SmartPtr<Theme> pTheme)
{
    // A null theme is accepted: it is stored, the cursor stays as it was, and the controls are
    // still told. The member is set before the controls hear of the change, so whatever they reach
    // through getTheme() is already the new theme.
    KEL_FUNC();
    m_pTheme = pTheme;
    if (notNULL(pTheme))
        setCursorImage(pTheme->getDefaultCursor());
    // Every control of every mode on the stack redraws itself in the new
    // look (over a snapshot: a redraw may change what a mode holds).
    for (int i = 0; i < m_lModes.getLength(); ++i) {
        // The list holds smart pointers, so a sprite that a redraw takes off its mode stays alive
        // until the inner loop is done.
        KEL::List<SpritePtr> lSprites = m_lModes.getAt(i)->getSprites();
        for (int j = 0; j < lSprites.getLength(); ++j)
            if (Control* pControl = dynamic_cast<Control*>(lSprites.getAt(j).getObject()))
                pControl->onThemeChanged();
    }
}

void GameApp::reloadTheme(char const* psFileName)
{
    // The file is read into a fresh theme, which is installed after load() has returned; if load()
    // throws, the current theme stays in use.
    KEL_FUNC();
    KEL::SmartPtr<Theme> pTheme(new Theme());
    pTheme->load(psFileName);
    setTheme(pTheme);
}

void GameApp::setCursorImage(KEL::SmartPtr<Image> pImage)
{
    KEL_FUNC();
    IVideoDriver* pDriver = getVideoDriver();
    if (pDriver != nullptr)
        pDriver->setCursorImage(pImage.getObject());
}

void GameApp::initSystemImages()
{
    KEL_FUNC();
    KEL::SmartPtr<Image> pOverlay = createImage(80, 60, false);
    KEL_ASSERT(pOverlay);
    pOverlay->setSurfaceAlpha(128);
    addImage("greyoverlaypatch", pOverlay, true);
    addImage("empty", createImage(2, 2, true), true);
    KEL::MemoryResourceProvider* pProvider = new KEL::MemoryResourceProvider();
    // The bytes are the program's own; the resource does not own them.
    pProvider->addResource("Corvane::SystemFont.png",
                           new KEL::Resource(g_nSystemFontPngSize, (void*)g_acSystemFontPng, false));
    addResourceProvider(pProvider, true);
}

// ---------------------------------------------------------------------------
// String-table readers

KEL::String decodeStringEscapes(KEL::String const& sValue)
{
    KEL_FUNC();
    KEL::String sResult;
    char const* p = sValue;
    int nLength = sValue.getLength();
    // An escape shrinks two characters to one and nothing grows, so the input's length plus the
    // terminator is room enough.
    sResult.allocate(nLength + 1);
    char* pOut = sResult.getBuffer();
    for (int i = 0; i < nLength; ++i) {
        char c = p[i];
        // A backslash that ends the text has no partner and is copied as it is.
        if (c == '\\' && i + 1 < nLength) {
            char n = p[i + 1];
            // Zero doubles as the mark of an unknown escape. For "\q" the backslash is copied by
            // the code below and the q follows in the next round, so both survive.
            char cDecoded = 0;
            if (n == 'n')
                cDecoded = '\n';
            else if (n == 'r')
                cDecoded = '\r';
            else if (n == 't')
                cDecoded = '\t';
            else if (n == '\\')
                cDecoded = '\\';
            if (cDecoded != 0) {
                *pOut++ = cDecoded;
                // Steps over the escape's second character. Without it the second backslash of
                // "\\n" would be read again and pair with the n as a line feed; as it is, the
                // result is a backslash and an n.
                ++i;
                continue;
            }
        }
        *pOut++ = c;
    }
    *pOut = 0;
    // Built again from the terminated buffer, so that the length is that of the decoded text and
    // not of the larger allocation.
    return KEL::String(sResult.getBuffer());
}

namespace {

bool isBlank(char c)
{
    // False for the terminating zero as well, which is what stops the blank-skipping loops of
    // loadStringTableText at the end of a line.
    return c == ' ' || c == '\t';
}

// The line without its comment: "#" starts one unless it is escaped;
// "\#" becomes "#", and "\\" is kept whole so that the backslash it stands
// for protects nothing after it.
KEL::String stripComment(char const* psLine, int nLength)
{
    KEL::String sOut;
    // The result is at most as long as the line, since an escape writes one or two characters for
    // the two it reads.
    sOut.allocate(nLength + 1);
    char* pOut = sOut.getBuffer();
    for (int i = 0; i < nLength; ++i) {
        char c = psLine[i];
        // For example "A \# b # c" gives "A # b ", while in "\\#x" the two backslashes pair up
        // first and the "#" after them starts a comment.
        if (c == '\\' && i + 1 < nLength && (psLine[i + 1] == '\\' || psLine[i + 1] == '#')) {
            // Both backslashes go out because decodeStringEscapes runs later on the value and
            // makes one of them; dropping one here would let the other escape the character after
            // it.
            if (psLine[i + 1] == '\\')
                *pOut++ = '\\';
            *pOut++ = psLine[i + 1];
            ++i;
            continue;
        }
        if (c == '#')
            break;
        *pOut++ = c;
    }
    *pOut = 0;
    return KEL::String(sOut.getBuffer());
}

} // namespace

void loadStringTableText(char const* psText, KEL::Hash<KEL::String, KEL::String>* pTable, char const* psName)
{
    // A line is a key, blanks and a text; a line whose key is "." adds its text to the key before
    // it. A null text loads nothing, and keys already in the table are kept unless a line sets
    // them again.
    KEL_FUNC();
    KEL_ASSERT(pTable);
    if (psText == nullptr)
        return;
    // Read as unsigned, because a plain char may be signed and would then not compare equal to
    // 0xEF.
    unsigned char const* pStart = (unsigned char const*)psText;
    // Skips a UTF-8 byte order mark, which would otherwise become part of the first key. The tests
    // stop at the first mismatch, so a text shorter than three bytes is not read past its
    // terminator.
    if (pStart[0] == 0xEF && pStart[1] == 0xBB && pStart[2] == 0xBF)
        pStart += 3;
    KEL::String sPrevKey;
    bool bHavePrev = false;
    int nLine = 1;
    char const* p = (char const*)pStart;
    // Line feeds alone are counted, so "\r\n" is one line. Empty lines are swallowed here and
    // after each line, and still counted.
    while (*p == '\r' || *p == '\n')
        nLine += *p++ == '\n';
    while (*p) {
        char const* pEnd = p;
        while (*pEnd && *pEnd != '\r' && *pEnd != '\n')
            ++pEnd;
        // Saved before the line ends are skipped, so that an error names the line itself and not
        // the next one with text.
        int nThisLine = nLine;
        KEL::String sLine = stripComment(p, (int)(pEnd - p));
        p = pEnd;
        while (*p == '\r' || *p == '\n')
            nLine += *p++ == '\n';
        // Blank and comment lines leave sPrevKey alone, so a "." line may follow them and still
        // continue the key above.
        if (sLine.trim().getLength() == 0)
            continue;
        char const* q = sLine;
        while (isBlank(*q))
            ++q;
        char const* pKeyEnd = q;
        while (*pKeyEnd && !isBlank(*pKeyEnd))
            ++pKeyEnd;
        // Upper case, as getString() and hasString() look keys up.
        KEL::String sKey = KEL::String(q, (int)(pKeyEnd - q)).toUpper().trim();
        char const* pValue = pKeyEnd;
        while (isBlank(*pValue))
            ++pValue;
        // Decoded after the line has been split: a \t or \n in the text is then content and cannot
        // act as a separator. It is also how a text can begin with a tab, since real blanks before
        // it are skipped.
        KEL::String sValue = decodeStringEscapes(pValue);
        if (sKey == ".") {
            if (!bHavePrev)
                KEL_THROW(FatalErrorException,
                          KEL::String::format("loadStringTableText : '%s' line %d continues no key",
                                              psName ? psName : "", nThisLine));
            // Joined with nothing in between: "HELLO Good" followed by ". \nday" makes "Good", a
            // line feed and "day". A space between the parts has to come from the texts
            // themselves.
            KEL::String sJoined = pTable->getAt(sPrevKey) + sValue;
            pTable->setAt(sPrevKey, sJoined);
            continue;
        }
        // A repeated key takes the later text, and a key alone on its line gets an empty one.
        pTable->setAt(sKey, sValue);
        sPrevKey = sKey;
        bHavePrev = true;
    }
}

// The texts of the rows' cells, in document order, paired into keys and
// texts. Office suites write an empty cell as a Cell without Data, and
// leave cells out altogether with ss:Index giving the next one's column
// (counted from 1 in each row), and leave out the empty cells at a row's
// end, which the Table's ss:ExpandedColumnCount still counts: each such
// cell counts as an empty text, so that the keys after it keep their own
// texts. An empty key is passed over with its text.
void loadStringTableXml(char const* psText, KEL::Hash<KEL::String, KEL::String>* pTable)
{
    KEL_FUNC();
    KEL_ASSERT(pTable);
    KEL::XMLParser parser;
    parser.setText(psText);
    // The pairing state runs on from row to row: starting a row resets the columns but not a
    // pending key. This is why left-out cells must be counted; one missed cell would turn every
    // later text into a key and every key into a text.
    KEL::String sKey;
    bool bHaveKey = false;
    auto addText = [&](KEL::String const& sText) {
        if (!bHaveKey) {
            sKey = sText.toUpper();
            bHaveKey = true;
            return;
        }
        // Real blanks at the start are cut before decoding, so a leading \t escape survives.
        if (sKey.getLength() > 0)
            pTable->setAt(sKey, decodeStringEscapes(sText.trimLeft()));
        bHaveKey = false;
    };
    // nCount empty cells: a pending key takes the first; two more make an
    // empty pair, which sets nothing.
    auto addEmptyCells = [&](long nCount) {
        // With a key pending and nCount 3, the first cell gives the key an empty text and the
        // other two cancel out. With nCount 2, one is left over and becomes an empty key, which
        // swallows the next text. The parity test spares a loop over what may be millions of
        // columns.
        if (nCount > 0 && bHaveKey) {
            addText(KEL::String());
            --nCount;
        }
        if (nCount % 2 != 0) {
            sKey = KEL::String();
            bHaveKey = true;
        }
    };
    long nColumn = 0;      // of the cell of a row being read, 0 outside one
    long nNextColumn = 1;  // of the row's next cell
    long nColumns = 0;     // the table's, 0 when it does not say
    bool bCellHasText = false;
    bool bInCellTag = false;
    bool bInTableTag = false;
    // A number of a cell's or table's attribute: 1 to the columns a
    // spreadsheet can have, else 0.
    auto columnNumber = [&]() -> long {
        // Kept in a local because pEnd points into it. If strtol reads no digits, pEnd stays at
        // the start and the result is 0; a number too big for a long comes back as its limit and
        // fails the range test.
        KEL::String sNumber = parser.getValue();
        char* pEnd = nullptr;
        long nNumber = strtol(sNumber, &pEnd, 10);
        return pEnd != (char const*)sNumber && nNumber >= 1 && nNumber <= (1L << 24) ? nNumber : 0;
    };
    while (parser.next()) {
        int nType = parser.getType();
        // The two flags hold just for the attributes reported right after their own tag; any other
        // node ends that stretch, so an ss:Index of some inner tag is not taken for the cell's.
        if (nType != KEL::XMLParser::NODE_ATTRIBUTE) {
            bInCellTag = false;
            bInTableTag = false;
        }
        // Index 0 is the innermost tag. While a tag opens it is on the stack itself, so its parent
        // is at 1; when it closes it is already off, so its parent is at 0.
        KEL::List<KEL::String> const& lStack = parser.getTagStack();
        switch (nType) {
        case KEL::XMLParser::NODE_OPEN: {
            KEL::String sName = parser.getName().toLower();
            if (sName == "row") {
                nNextColumn = 1;
                nColumn = 0;
            } else if (sName == "table") {
                // Each table starts without a known width, so that the count of the table before
                // it does not pad this one's rows.
                nColumns = 0;
                bInTableTag = true;
            } else if (sName == "cell" && lStack.getLength() >= 2 && lStack.getAt(1).toLower() == "row") {
                nColumn = nNextColumn;
                bCellHasText = false;
                bInCellTag = true;
            }
            break;
        }
        case KEL::XMLParser::NODE_ATTRIBUTE:
            if (bInCellTag && parser.getName().toLower() == "ss:index") {
                // A column before this one is never read again.
                long nIndex = columnNumber();
                // With column 2 expected and an ss:Index of 4, two empty cells are added and the
                // cell becomes column 4. An unusable number is 0 and fails this test.
                if (nIndex > nColumn) {
                    addEmptyCells(nIndex - nColumn);
                    nColumn = nIndex;
                }
            } else if (bInTableTag && parser.getName().toLower() == "ss:expandedcolumncount") {
                nColumns = columnNumber();
            }
            break;
        case KEL::XMLParser::NODE_CLOSE:
            // nNextColumn - 1 is the last column read. In a table of 2 columns a row with one cell
            // leaves it at 1, so one empty cell is added; a row without cells is padded to the
            // full width.
            if (parser.getName().toLower() == "row" && nColumns > 0 && nNextColumn - 1 < nColumns)
                addEmptyCells(nColumns - (nNextColumn - 1));
            if (nColumn > 0 && parser.getName().toLower() == "cell" && lStack.getLength() >= 1 &&
                lStack.getAt(0).toLower() == "row") {
                if (!bCellHasText)
                    addEmptyCells(1);
                nNextColumn = nColumn + 1;
                nColumn = 0;
            }
            break;
        case KEL::XMLParser::NODE_TEXT:
            // Takes text lying directly in a Data of a Cell of a Row. Text elsewhere, such as the
            // white space between tags, would upset the pairing.
            if (lStack.getLength() < 3 || lStack.getAt(0).toLower() != "data" ||
                lStack.getAt(1).toLower() != "cell" || lStack.getAt(2).toLower() != "row")
                break;
            addText(parser.getValue());
            bCellHasText = true;
            break;
        default:
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// String lookups

void GameApp::loadStringTable(char const* psName)
{
    // Both loaders write into the same m_hStrings, so several tables add up and a later one
    // replaces the keys it shares with an earlier one.
    KEL_FUNC();
    KEL::setCallStackNote(psName);
    KEL::SmartPtr<KEL::Resource> pResource = getResource(psName);
    KEL::String sText = pResource->toString();
    KEL::String sName(psName);
    if (sName.right(4).toLower() == ".xml")
        loadStringTableXml(sText, &m_hStrings);
    else
        loadStringTableText(sText, &m_hStrings, psName);
}

char const* GameApp::getString(char const* psKey) const
{
    // The result points into the table or is psKey itself. The caller must not free it, nor use it
    // after the entry changes or its own key string has gone.
    KEL::String sKey = KEL::String(psKey).toUpper();
    if (KEL::Hash<KEL::String, KEL::String>::Node* pNode = m_hStrings.findNode(sKey))
        return pNode->value;
    // An unknown key is its own text, so a missing string shows up on screen as its key;
    // hasString() tells the two cases apart.
    return psKey;
}

bool GameApp::hasString(char const* psKey) const
{
    return m_hStrings.hasKey(KEL::String(psKey).toUpper());
}

KEL::List<KEL::String> GameApp::getStringKeys() const
{
    return m_hStrings.getKeys();
}

void GameApp::dumpStringNames()
{
    KEL_FUNC();
    log("U: ----- String names -----\n");
    KEL::List<KEL::String> lKeys = m_hStrings.getKeys();
    for (int i = 0; i < lKeys.getLength(); ++i)
        log("U: %s\n", (char const*)lKeys.getAt(i));
    log("U: ------------------------\n");
}

// ---------------------------------------------------------------------------
// Language

KEL::String GameApp::getCommandLineLanguage() const
{
    // The first "--lang" decides. When nothing follows it, or when it is absent, the language is
    // "en".
    int nCount = m_lArgs.getLength();
    for (int i = 0; i < nCount; ++i) {
        if (m_lArgs.getAt(i) == "--lang")
            return i + 1 < nCount ? m_lArgs.getAt(i + 1) : KEL::String("en");
    }
    return "en";
}

KEL::Hash<KEL::String, KEL::List<KEL::String> > GameApp::getInstalledLanguages(
    KEL::List<KEL::String> const& lPatterns, char const* psDefault, bool bKeepIncomplete)
{
    // Maps each language code to a list with one file name per pattern, in the patterns' order.
    // With the patterns "data" and "sound", "Data_DE.dat" is shortened to "data_de" and fills slot
    // 0 of "de".
    KEL_FUNC();
    KEL::Hash<KEL::String, KEL::List<KEL::String> > hInstalled(97);
    int nPatterns = lPatterns.getLength();
    KEL::SmartPtr<KEL::Directory> pFolder(new KEL::Directory("."));
    KEL::List<KEL::SmartPtr<KEL::DirEntry> > lEntries = pFolder->getEntries();
    for (int i = 0; i < lEntries.getLength(); ++i) {
        KEL::String sName = lEntries.getAt(i)->m_sName;
        // Lower case is what the patterns are compared with, so a pattern holding capitals matches
        // nothing.
        KEL::String sShort = sName.replace(".dat", "").toLower();
        KEL::String sCode(psDefault);
        int nUnderscore = sShort.find('_');
        if (nUnderscore >= 0)
            sCode = sShort.substring(nUnderscore + 1);
        int nSlot = -1;
        // The first pattern that the name starts with wins; a pattern that begins with another one
        // must therefore stand before it in the list.
        for (int j = 0; j < nPatterns && nSlot < 0; ++j) {
            KEL::String const& sPattern = lPatterns.getAtRef(j);
            if (sShort.left(sPattern.getLength()) == sPattern)
                nSlot = j;
        }
        if (nSlot < 0)
            continue;
        if (!hInstalled.hasKey(sCode)) {
            // Every slot starts as an empty string, which then means that this pattern has no file
            // for the language.
            KEL::List<KEL::String> lSlots;
            for (int j = 0; j < nPatterns; ++j)
                lSlots.addTail("");
            hInstalled.setAt(sCode, lSlots);
        }
        // The name is kept in its own spelling, without the changes made for matching, so that it
        // can be opened. A second file for the same slot replaces the first.
        hInstalled.getAt(sCode).setAt(nSlot, sName);
    }
    if (!bKeepIncomplete) {
        // The keys are copied out first, since entries are removed during the walk.
        KEL::List<KEL::String> lCodes = hInstalled.getKeys();
        for (int i = 0; i < lCodes.getLength(); ++i) {
            if (hInstalled.getAt(lCodes.getAt(i)).containsValue(""))
                hInstalled.removeKey(lCodes.getAt(i));
        }
    }
    return hInstalled;
}

KEL::String GameApp::pickLanguage(KEL::Hash<KEL::String, KEL::List<KEL::String> > const& hInstalled,
                                  KEL::List<KEL::String> const& lPreferred)
{
    // The order of lPreferred is the order of preference. If none is installed, the first key the
    // hash lists is taken; an empty string means that nothing is installed.
    KEL_FUNC();
    for (int i = 0; i < lPreferred.getLength(); ++i) {
        if (hInstalled.hasKey(lPreferred.getAt(i)))
            return lPreferred.getAt(i);
    }
    KEL::List<KEL::String> lCodes = hInstalled.getKeys();
    if (lCodes.getLength() > 0)
        return lCodes.getAt(0);
    return KEL::String();
}

KEL::String GameApp::getPreferredLanguage(KEL::List<KEL::String> const& lPatterns,
                                          KEL::List<KEL::String> const& lPreferred, char const* psDefault)
{
    // Makes the same choice as chooseLanguage() but leaves m_sLanguage alone and logs no warning.
    KEL_FUNC();
    KEL::Hash<KEL::String, KEL::List<KEL::String> > hInstalled = getInstalledLanguages(lPatterns, psDefault, false);
    KEL::List<KEL::String> lWanted(lPreferred);
    // The command line counts just when the caller states no preference.
    if (lWanted.getLength() == 0)
        lWanted.addTail(getCommandLineLanguage());
    KEL::String sCode = pickLanguage(hInstalled, lWanted);
    if (sCode.getLength() == 0)
        KEL_THROW(FatalErrorException, "No installed languages found");
    return sCode;
}

KEL::List<KEL::String> GameApp::chooseLanguage(KEL::List<KEL::String> const& lPatterns,
                                               KEL::List<KEL::String> const& lPreferred, char const* psDefault)
{
    KEL_FUNC();
    KEL::Hash<KEL::String, KEL::List<KEL::String> > hInstalled = getInstalledLanguages(lPatterns, psDefault, false);
    KEL::List<KEL::String> lWanted(lPreferred);
    if (lWanted.getLength() == 0)
        lWanted.addTail(getCommandLineLanguage());
    KEL::String sCode = pickLanguage(hInstalled, lWanted);
    if (sCode.getLength() == 0)
        KEL_THROW(FatalErrorException, "No installed languages found");
    // Reached when the first choice was not available, even if a later one of the caller's choices
    // was.
    if (lWanted.getLength() > 0 && sCode != lWanted.getAt(0)) {
        // Say which parts of the wanted language are missing: the patterns
        // it has no entry for (all of them when it has none).
        KEL::String sWanted = lWanted.getAt(0);
        // The incomplete languages are needed here: hInstalled has already lost them, and with
        // them the knowledge of which files were there. For a wanted "de" with "data" present and
        // "sound" absent, the message names "sound_de".
        KEL::Hash<KEL::String, KEL::List<KEL::String> > hAll = getInstalledLanguages(lPatterns, psDefault, true);
        KEL::String sMissing;
        for (int i = 0; i < lPatterns.getLength(); ++i) {
            if (hAll.hasKey(sWanted) && hAll.getAt(sWanted).getAt(i).getLength() > 0)
                continue;
            if (sMissing.getLength() > 0)
                sMissing += ", ";
            sMissing += lPatterns.getAt(i) + "_" + sWanted;
        }
        log("G: WARNING: Language '%s' is not installed (missing %s), using '%s'\n", (char const*)sWanted,
            (char const*)sMissing, (char const*)sCode);
    }
    m_sLanguage = sCode.toLower();
    // One file name per pattern, none of them empty, because incomplete languages were dropped.
    // The lookup uses sCode as the hash spells it, not the lower-case copy.
    return KEL::List<KEL::String>(hInstalled.getAt(sCode));
}

KEL::String GameApp::getLanguage() const
{
    return m_sLanguage;
}

KEL::String GameApp::fillNumber(char const* psText, int nValue)
{
    // Fills the first %d, %i or %u by hand instead of passing the text to a format function, so a
    // stray %s in a translated text is plain characters and reads no argument. "%d of 100%%" with
    // 5 gives "5 of 100%".
    KEL_FUNC();
    KEL::String sResult;
    bool bFilled = false;
    for (char const* p = psText ? psText : ""; *p; ++p) {
        if (p[0] == '%' && p[1] == '%') {
            sResult += '%';
            // A second number mark is copied unchanged, and so is a "%" at the end, where p[1] is
            // the terminator.
            ++p;
        } else if (!bFilled && p[0] == '%' && (p[1] == 'd' || p[1] == 'i' || p[1] == 'u')) {
            sResult += KEL::String::format("%d", nValue);
            bFilled = true;
            ++p;
        } else {
            sResult += *p;
        }
    }
    return sResult;
}
