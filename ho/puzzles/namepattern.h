// Picture names made from a pattern of a definition file and two numbers,
// such as "reel_%d_%02d". A pattern is data, so it is never handed to
// printf: it may hold literal text, "%%" and exactly two (or, where said,
// one) integer conversions ("%d" or "%i", with an optional "0" or "-" flag
// and a width of at most two digits), and nothing else; the pattern is
// checked when its line is read and expanded here.
#ifndef HO_NAMEPATTERN_H
#define HO_NAMEPATTERN_H

#include "kel/str.h"

namespace namepattern {

// Empty when the pattern is good, else what is wrong with it.
KEL::String check(char const* psPattern);
// The same for a pattern of nConversions numbers (one, for a name made
// from a single number).
KEL::String check(char const* psPattern, int nConversions);
// The pattern with its two conversions replaced by the numbers, in order.
// The pattern must have passed the check.
KEL::String expand(char const* psPattern, int nFirst, int nSecond);
// A pattern of one conversion with its number.
KEL::String expand(char const* psPattern, int nValue);

} // namespace namepattern

#endif // HO_NAMEPATTERN_H
