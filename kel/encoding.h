// Report text encoder: turns bytes into printable text and back, three bytes
// to four characters, so that any bytes can travel inside a web address.
// The grouping and bit order are those of Base64, but the 64 characters are
// the report alphabet below and no '=' padding is added: a last group of one
// or two bytes is encoded as if the missing bytes were zero.
#ifndef KEL_ENCODING_H
#define KEL_ENCODING_H

#include "kel/str.h"

namespace KEL {

class MemStream;

// The 64 characters of report text; the character at position v stands for
// the six-bit value v. Every character is URL-safe and appears once.
extern char const* const g_pReportAlphabet;

// Encodes nCount bytes: 4 characters for every started group of 3 bytes, the
// empty text for a count of 0 or less.
String encodeBytes(unsigned char const* pBytes, int nCount);

// Decodes report text into a new, written memory stream that the caller owns
// (read it through getBuffer and getSize, or createReader). Every group of 4
// characters gives 3 bytes; a character outside the alphabet counts as 63,
// and a last group of fewer than 4 characters is completed with the
// alphabet's character for 0. A null text decodes as the empty text.
MemStream* decodeBytes(char const* szText);

} // namespace KEL

#endif // KEL_ENCODING_H
