/*
 * Checks the dialogue keys of definition lines while they are read, so that a bad key stops the
 * loading with the place of its line, and fills counters into texts. The checks end in failAt,
 * which does not return.
 */
#include "game/puzzles/pzlines.h"

#include "ho/modes/puzzlemode.h"

#include "engine/gfx/scriptreader.h"
#include "game/story/talkdialog.h"
#include "kel/error.h"

namespace {

// describeLocation is for readers only; this opens it to the helpers.
class LineWhere : public ScriptReader {
public:
    static KEL::String of(KEL::TokenFileReader* pReader) { return describeLocation(pReader); }
};

} // namespace

namespace pzlines {

void failAt(KEL::String const& sText, KEL::TokenFileReader* pReader)
{
    KEL_THROW(FatalErrorException, sText + LineWhere::of(pReader));
}

void requireDialogue(char const* psPuzzle, KEL::String const& sKey, KEL::TokenFileReader* pReader)
{
    if (!TalkDialog::isShowable(sKey))
        failAt(KEL::String(psPuzzle) + " : the dialogue '" + sKey + "' names no string", pReader);
}

void requireDialogueCommand(char const* psPuzzle, KEL::List<KEL::String> const& lTokens,
                            KEL::TokenFileReader* pReader)
{
    if (lTokens.getLength() < 2 || lTokens.getAt(0).toLower() != "do")
        return;
    KEL::String sWord = lTokens.getAt(1).toLower();
    // nKey is the index of the first key word. "Do DialogPopup box INTRO 2" has it at 3, which
    // gives the key "INTRO 2"; 0 marks any other command. A line that ends just before its key
    // passes the length test and has an empty key checked.
    int nKey = sWord == "dialog" ? 2 : sWord == "dialogpopup" ? 3 : sWord == "dialogpopupoffset" ? 5 : 0;
    if (nKey == 0 || lTokens.getLength() < nKey)
        return;
    // Joined as the command joins them when it runs.
    KEL::List<KEL::String> lKey;
    for (int i = nKey; i < lTokens.getLength(); ++i)
        lKey.addTail(lTokens.getAt(i));
    KEL::String sKey = lKey.join(" ");
    if (sKey.toLower().find("$item") < 0)
        requireDialogue(psPuzzle, sKey, pReader);
}

KEL::String fillNumbers(char const* psText, int nFirst, int nSecond)
{
    KEL::String sOut;
    int nUsed = 0;
    char const* p = psText ? psText : "";
    while (*p) {
        // The pair "%%" is tested first, so "%%d" becomes "%d" and takes no number. With 3 and 7,
        // "%d of %d, 100%%" becomes "3 of 7, 100%". A lone "%" at the end is copied, as p[1] is
        // then the terminator.
        if (p[0] == '%' && p[1] == '%') {
            sOut = sOut + KEL::String("%");
            p += 2;
        } else if (p[0] == '%' && nUsed < 2 && (p[1] == 'd' || p[1] == 'i' || p[1] == 'u')) {
            sOut = sOut + KEL::String::format("%d", nUsed == 0 ? nFirst : nSecond);
            ++nUsed;
            p += 2;
        } else {
            char ac[2] = {*p, 0};
            sOut = sOut + KEL::String(ac);
            ++p;
        }
    }
    return sOut;
}

} // namespace pzlines
