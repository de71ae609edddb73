// Random numbers: the 32-bit Mersenne Twister MT19937, seeded from the clock
// (the calendar time in seconds) when a generator is built. Generators are
// plain values; two built within the same second give the same draws.
#ifndef KEL_RANDOM_H
#define KEL_RANDOM_H

#include <stdint.h>

#include "kel/callstack.h"
#include "kel/list_impl.h"

namespace KEL {

class Random {
public:
    enum { STATE_SIZE = 624 };

    Random();
    virtual ~Random();

    // A double u with 0 <= u < 1 (exactly output / 2^32); one output.
    double getDouble();
    // An int in [nMin, nMax], both ends included; one output. When nMax is
    // below nMin the result is nMax.
    int getInt(int nMin, int nMax);
    // dMin + u * (dMax - dMin); one output.
    double getDouble(double dMin, double dMax);
    // u < 0.5; one output.
    bool getBool();

    // A copy of a random element of the list. Each element type has a
    // generator of its own, built on the first call. An empty list raises
    // the list's index error for index -1.
    template <class T>
    static T pick(List<T> const& lItems)
    {
        KEL_FUNC();
        static Random pRand;
        return lItems.getAt(pRand.getInt(0, lItems.getLength() - 1));
    }

    // Reorders the list in place: 2 x length times, a randomly chosen element
    // is moved to the tail. (Not a uniform permutation.) Each element type
    // has a generator of its own, built on the first call.
    template <class T>
    static void shuffle(List<T>& lItems)
    {
        KEL_FUNC();
        static Random pRand;
        int nLength = lItems.getLength();
        for (int i = 0; i < 2 * nLength; ++i) {
            int nIndex = pRand.getInt(0, nLength - 1);
            lItems.addTail(lItems.remove(nIndex));
        }
    }

    // Test seam: while set, every generator built afterwards (also the
    // first-call generators of pick and shuffle) is seeded with nSeed
    // instead of the clock. Not for use by the program itself.
    static void setFixedSeed(uint32_t nSeed);
    static void clearFixedSeed();
    // Seeds the C library's rand: with the fixed seed while one is set,
    // else with the calendar time.
    static void seedCLibrary();

protected:
    // The next tempered 32-bit output.
    uint32_t nextWord();
    // The double in [0, 1) that a 32-bit output stands for.
    double wordToDouble(uint32_t nWord) const;
    // The int in [nMin, nMax] that u in [0, 1) stands for.
    static int scaleToRange(double dUnit, int nMin, int nMax);

private:
    void seed(uint32_t nSeed);
    void regenerate();

    uint32_t m_aState[STATE_SIZE];
    int32_t m_nIndex;       // next state word; STATE_SIZE: regenerate first
    bool m_bLowWordFirst;   // word order of the double that getDouble assembles

    static bool s_bFixedSeed;
    static uint32_t s_nFixedSeed;
};

} // namespace KEL

#endif // KEL_RANDOM_H
