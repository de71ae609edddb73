// Fixed-size set of bits packed into 32-bit words. The array is sized once
// (resize) and then set and tested by index; it never grows on its own.
// Bit i lives in word i >> 5 at bit position i & 31, counted from the least
// significant bit. A count of k words holds the indexes 0 to 32k - 1.
//
// setAt and getAt do no bounds checking: the owner sizes the array for the
// largest index it will use, and an array without words (default-built or
// destroyed) must be resized before any bit is touched.
#ifndef KEL_BITARRAY_H
#define KEL_BITARRAY_H

#include <stdint.h>

namespace KEL {

class BitArray {
public:
    BitArray();
    // Sized for nBits bits (see resize).
    explicit BitArray(int nBits);
    // A copy holds one more word than its source (see operator=).
    BitArray(BitArray const& other);
    virtual ~BitArray();

    // Makes this array a copy of the other: resized to 32 x (the other's
    // word count) bits, which gives one word more than the other holds, and
    // the other's words copied into the first words. Assigning an array to
    // itself changes nothing.
    BitArray& operator=(BitArray const& other);

    // Discards every bit and leaves (nBits >> 5) + 1 words, all zero, so
    // that index nBits itself always fits: 0 to 31 bits give one word, 32
    // give two. A negative count throws FatalErrorException.
    void resize(int nBits);

    // Sets bit i when bValue is true, clears it otherwise.
    void setAt(int i, bool bValue)
    {
        uint32_t nMask = (uint32_t)1 << (i & 31);
        if (bValue)
            m_pWords[i >> 5] |= nMask;
        else
            m_pWords[i >> 5] &= ~nMask;
    }

    // True when bit i is set.
    bool getAt(int i) const
    {
        return (m_pWords[i >> 5] & ((uint32_t)1 << (i & 31))) != 0;
    }

    // Number of words held (0 when the array has none).
    int getWordCount() const { return m_nWordCount; }
    // The words themselves, null when the array has none.
    uint32_t const* getWords() const { return m_pWords; }

private:
    uint32_t* m_pWords;   // owned array of m_nWordCount words, or null
    int32_t m_nWordCount;
};

} // namespace KEL

#endif // KEL_BITARRAY_H
