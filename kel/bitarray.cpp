// Fixed-size bit array; see bitarray.h.
#include "kel/bitarray.h"

#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/str.h"

#include <string.h>

namespace KEL {

BitArray::BitArray() : m_pWords(nullptr), m_nWordCount(0)
{
}

BitArray::BitArray(int nBits) : m_pWords(nullptr), m_nWordCount(0)
{
    KEL_FUNC();
    resize(nBits);
}

BitArray::BitArray(BitArray const& other) : m_pWords(nullptr), m_nWordCount(0)
{
    KEL_FUNC();
    *this = other;
}

BitArray::~BitArray()
{
    delete[] m_pWords;
    m_pWords = nullptr;
    m_nWordCount = 0;
}

BitArray& BitArray::operator=(BitArray const& other)
{
    KEL_FUNC();
    if (&other == this)
        return *this;
    // One word more than the source: the last word stays zero.
    resize(32 * other.m_nWordCount);
    if (other.m_nWordCount > 0)
        memcpy(m_pWords, other.m_pWords, (size_t)other.m_nWordCount * sizeof(uint32_t));
    return *this;
}

void BitArray::resize(int nBits)
{
    KEL_FUNC();
    // A negative count would read as a huge unsigned one (half a gigabyte
    // for -1); sizes come from data such as collision shapes, so refuse it.
    if (nBits < 0)
        KEL_THROW(FatalErrorException, String::format("BitArray::resize : bad bit count %d", nBits));
    delete[] m_pWords;
    m_pWords = nullptr;
    m_nWordCount = 0;
    int32_t nWords = (int32_t)(((uint32_t)nBits >> 5) + 1);
    m_pWords = new uint32_t[nWords];
    memset(m_pWords, 0, (size_t)nWords * sizeof(uint32_t));
    m_nWordCount = nWords;
}

} // namespace KEL
