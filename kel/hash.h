// Hash codes and printable key texts for the three basic key kinds of the
// hash table: texts, integers and pointers. The table picks the overload by
// the type of its key.
#ifndef KEL_HASH_H
#define KEL_HASH_H

#include "kel/str.h"

#include <stdint.h>

// h = h * 31 + c over every byte of the text taken as a signed char, the
// terminating zero included (so the code is 31 times the plain polynomial
// code). The text must not be null.
uint32_t hashCode(char const* psText);
// The int's own 32 bits.
uint32_t hashCode(int nValue);
// The pointer's value (its low 32 bits).
uint32_t hashCode(void const* pValue);

namespace KEL {

// "\"text\"": the text between two double quotes, nothing escaped.
String hashCodeStr(char const* psText);
// "%d"
String hashCodeStr(int nValue);
// "0x%08X" of the low 32 bits of the pointer.
String hashCodeStr(void const* pValue);

} // namespace KEL

#endif
