// Damage of a zlib stream that zlib's inflate alone does not notice: one
// byte of the deflate data changed such that the data still inflates to
// its end (to other bytes), or one byte of the Adler-32 check at the end.
#ifndef TESTS_ENGINE_TESTUTIL_ZLIB_DAMAGE_H
#define TESTS_ENGINE_TESTUTIL_ZLIB_DAMAGE_H

#include <string.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace zlibdamage {

// The stream with a byte of its second half changed that still inflates;
// empty when none does.
inline std::string changedInsideTheData(std::string const& sStream)
{
    for (size_t nAt = sStream.size() / 2; nAt + 4 < sStream.size(); ++nAt) {
        std::string sChanged = sStream;
        sChanged[nAt] = (char)(sChanged[nAt] ^ 0x10);
        z_stream z;
        memset(&z, 0, sizeof z);
        if (inflateInit2(&z, -15) != Z_OK)
            return std::string();
        std::vector<unsigned char> out(1 << 20);
        z.next_in = (Bytef*)&sChanged[2];
        z.avail_in = (uInt)(sChanged.size() - 6);
        z.next_out = out.data();
        z.avail_out = (uInt)out.size();
        int nResult = inflate(&z, Z_FINISH);
        inflateEnd(&z);
        if (nResult == Z_STREAM_END)
            return sChanged;
    }
    return std::string();
}

// The stream with the last byte of its check changed.
inline std::string changedCheck(std::string const& sStream)
{
    std::string sChanged = sStream;
    if (!sChanged.empty())
        sChanged[sChanged.size() - 1] = (char)(sChanged[sChanged.size() - 1] ^ 0x01);
    return sChanged;
}

} // namespace zlibdamage

#endif // TESTS_ENGINE_TESTUTIL_ZLIB_DAMAGE_H
