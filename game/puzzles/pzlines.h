// Small helpers shared by the game's puzzles for their definition lines:
// the place of a line for error texts, and counters filled into localised texts without ever handing a
// data text to printf.
#ifndef GAME_PUZZLES_PZLINES_H
#define GAME_PUZZLES_PZLINES_H

#include "kel/list_impl.h"
#include "kel/str.h"

namespace KEL {
class TokenFileReader;
}

namespace pzlines {

// FatalErrorException with the text and " in '<file>' at line N" of the
// line being read.
[[noreturn]] void failAt(KEL::String const& sText, KEL::TokenFileReader* pReader);
// A Dialog line's key: refused (failAt, "<puzzle> : the dialogue '<key>'
// names no string") unless a talk dialog can show it.
void requireDialogue(char const* psPuzzle, KEL::String const& sKey, KEL::TokenFileReader* pReader);
// A scene script's Do line (its tokens, "Do" first): when it gives a talk
// dialog command ("dialog <key...>", "dialogpopup <popup> <key...>" or
// "dialogpopupoffset <popup> <x> <y> <key...>"), its key is checked with
// requireDialogue. A key holding "$ITEM" names the running item and is left
// to the command; so are missing popup words.
void requireDialogueCommand(char const* psPuzzle, KEL::List<KEL::String> const& lTokens,
                            KEL::TokenFileReader* pReader);
// The text with its first two integer conversions ("%d", "%i" or "%u")
// replaced by the numbers in order and every "%%" by "%"; any other "%"
// stays as it is.
KEL::String fillNumbers(char const* psText, int nFirst, int nSecond);

} // namespace pzlines

#endif // GAME_PUZZLES_PZLINES_H
