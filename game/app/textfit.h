// Text fitting: the largest size of a TrueType font at which a text,
// wrapped at a box's width, fits into the box.
#ifndef GAME_TEXTFIT_H
#define GAME_TEXTFIT_H

#include "engine/gfx/rect.h"
#include "engine/ui/font.h"
#include "kel/refcount.h"
#include "kel/str.h"

// The smallest size tried: a text that fits at no larger size gets it.
enum { FIT_TEXT_MIN_SIZE = 6 };

// Tries the start size, then one size smaller after another, down to
// FIT_TEXT_MIN_SIZE; the first size whose wrapped lines are neither higher
// nor wider than the box wins. psWrapped, when given, receives the lines
// of the returned font joined with "\n". The font draws no shadow.
KEL::SmartPtr<Font> fitTextFont(char const* psFont, int nStartSize, char const* psText, Rect const& box,
                                KEL::String* psWrapped = nullptr);

#endif // GAME_TEXTFIT_H
