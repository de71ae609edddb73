// What a window test's last frame showed, kept as a PNG file under the
// build folder (BUILD/screenshots/NAME.png), so that a person can look at
// the screen the test checked.
#ifndef TESTS_GAME_FRAME_SHOT_UTIL_H
#define TESTS_GAME_FRAME_SHOT_UTIL_H

#include "engine/testutil/tiles_test_util.h"

#include "engine/gfx/image.h"
#include "engine/gfx/pngwriter.h"
#include "kel/file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace frameshot {

// Writes the driver's last captured frame (read back bottom-up) top-down
// as BUILD/screenshots/NAME.png; the path written.
inline std::string save(tilestest::CapturingDriver* pDriver, ImageFactory* pFactory, char const* psName)
{
    int const nWidth = tilestest::CapturingDriver::WIDTH;
    int const nHeight = tilestest::CapturingDriver::HEIGHT;
    std::string sFolder = std::string(TAV_BINARY_DIR) + "/screenshots";
    mkdir(sFolder.c_str(), 0755);
    std::string sPath = sFolder + "/" + psName + ".png";
    if (pDriver->m_vFrame.size() != (size_t)nWidth * nHeight * 4) {
        ADD_FAILURE() << "no frame for " << sPath;
        return sPath;
    }
    std::vector<unsigned char> vRows((size_t)nWidth * nHeight * 4);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth * 4; ++x) {
            unsigned char c = pDriver->m_vFrame[(size_t)(nHeight - 1 - y) * nWidth * 4 + x];
            // The window has no transparency: every pixel opaque.
            vRows[(size_t)y * nWidth * 4 + x] = (x % 4 == 3) ? 255 : c;
        }
    ImagePtr pImage = pFactory->createImage(vRows.data(), nWidth, nHeight, 32, nWidth * 4, 0x000000ffu,
                                            0x0000ff00u, 0x00ff0000u, 0xff000000u);
    KEL::File file(sPath.c_str(), KEL::File::MODE_WRITE);
    writePNG(pImage.getObject(), &file);
    return sPath;
}

} // namespace frameshot

#endif // TESTS_GAME_FRAME_SHOT_UTIL_H
