// Numbers read from data files. Every reader of outside text (scripts,
// animations, emitters, the theme, side files of images, saved commands)
// takes its numbers through these, so that a number beyond its field's
// range stops the read with an error that names the field, the text, the
// range and the place, before any arithmetic sees it.
//
// Integers are read as atoi reads them: leading blanks, a sign, the digits
// up to the first other character; a text with no digits reads as 0. A
// number whose digits go beyond an int is out of range whatever the field.
// Floats are read as atof reads them (a text that is no number is 0); NaN
// and the infinities are refused.
#ifndef KEL_DATANUMBER_H
#define KEL_DATANUMBER_H

#include "kel/str.h"

namespace KEL {

enum {
    // The widest position, size, offset, layer or z value a data file may
    // give either way.
    DATA_NUMBER_LIMIT = 1 << 20
};

// The leading integer of the text into *pnValue; false (and 0) when its
// digits go beyond an int.
bool scanInt(char const* psText, int* pnValue);
// The leading float of the text into *pfValue; false (and 0) when it reads
// as NaN or an infinity, or lies beyond a float.
bool scanFloat(char const* psText, float* pfValue);

// The number into *pnValue (or *pfValue) when it is in [min, max]; else an
// empty result is false and psProblem (when given) gets the reason:
// "<what> '<text>' out of range (<min> to <max>)" or
// "<what> '<text>' is not a finite number".
bool readDataInt(char const* psText, int nMin, int nMax, char const* psWhat, int* pnValue, String* psProblem);
bool readDataFloat(char const* psText, float fMin, float fMax, char const* psWhat, float* pfValue,
                   String* psProblem);

// The throwing forms: FatalErrorException with the reason followed by
// psWhere (" in 'file' at line 3", or whatever the reader names its place).
int dataInt(char const* psText, int nMin, int nMax, char const* psWhat, char const* psWhere);
float dataFloat(char const* psText, float fMin, float fMax, char const* psWhat, char const* psWhere);
// A position, size, offset, layer or z value: within +-DATA_NUMBER_LIMIT.
int dataCoord(char const* psText, char const* psWhat, char const* psWhere);
// A value already read (a float position, a sum of a number and an offset)
// checked against the range, then returned as an int.
int checkDataValue(double fValue, int nMin, int nMax, char const* psWhat, char const* psWhere);

} // namespace KEL

#endif // KEL_DATANUMBER_H
