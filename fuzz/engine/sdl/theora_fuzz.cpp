// Movies: an Ogg file opened by the Theora movie reader and played in
// steps of a 25th of a second until it finishes (or a bounded number of
// steps), every due frame converted to a picture. The reader plays only a
// folder's file, so the input is written to a folder of its own in memory
// (tmpfs) that a folder provider serves. Audio stays off: the sound stream's
// headers are read, its packets are not decoded.
//
// Ogg pages carry a checksum, so nearly every change the fuzzer makes
// inside a page would only meet the page check. The target sets the
// checksum of every whole page of the input (a page whose header says
// "OggS") before the reader sees it; a second form of each input keeps
// the bytes as they are, chosen by the last byte's lowest bit.
#include "engine/sdl/sdl_theora.h"
#include "engine/ui/text_fuzz_world.h"

#include "testutil/fuzz_util.h"

#include <ogg/ogg.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Enough steps for the seeds (a few frames at 10 to 25 a second) and well
// past what one input of the size the fuzzer makes can hold.
int const kMaxSteps = 400;

struct MovieFolder {
    MovieFolder()
    {
        char const* psTop = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string sTemplate = std::string(psTop) + "/tav-fuzz-movie-XXXXXX";
        if (!mkdtemp(&sTemplate[0])) {
            perror("mkdtemp");
            abort();
        }
        m_sFolder = sTemplate;
        m_sFile = m_sFolder + "/fuzz.ogv";
        textfuzz::World::get().app()->addResourceProvider(new KEL::FilesystemResourceProvider(m_sFolder.c_str()),
                                                          true);
    }
    ~MovieFolder()
    {
        unlink(m_sFile.c_str());
        rmdir(m_sFolder.c_str());
    }

    void write(unsigned char const* pData, size_t nSize)
    {
        FILE* pFile = fopen(m_sFile.c_str(), "wb");
        if (!pFile || fwrite(pData, 1, nSize, pFile) != nSize || fclose(pFile) != 0) {
            perror(m_sFile.c_str());
            abort();
        }
    }

    std::string m_sFolder;
    std::string m_sFile;
};

// Sets the checksum of each whole page in the bytes.
void fixChecksums(std::vector<unsigned char>& vBytes)
{
    size_t nAt = 0;
    while (nAt + 27 <= vBytes.size()) {
        if (memcmp(&vBytes[nAt], "OggS", 4) != 0) {
            ++nAt;
            continue;
        }
        size_t nSegments = vBytes[nAt + 26];
        size_t nHeader = 27 + nSegments;
        if (nAt + nHeader > vBytes.size())
            return;
        size_t nBody = 0;
        for (size_t i = 0; i < nSegments; ++i)
            nBody += vBytes[nAt + 27 + i];
        if (nAt + nHeader + nBody > vBytes.size())
            return;
        ogg_page page;
        page.header = &vBytes[nAt];
        page.header_len = (long)nHeader;
        page.body = vBytes.data() + nAt + nHeader;
        page.body_len = (long)nBody;
        ogg_page_checksum_set(&page);
        nAt += nHeader + nBody;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    static MovieFolder s_folder;
    std::vector<unsigned char> vBytes(pData, pData + nSize);
    if (nSize > 0 && (pData[nSize - 1] & 1) == 0)
        fixChecksums(vBytes);
    s_folder.write(vBytes.data(), vBytes.size());
    fuzzutil::guarded([&] {
        SDLTheoraVideo movie;
        if (!movie.open("fuzz.ogv"))
            return;
        // Big pictures say nothing new about the reading and only slow it.
        if ((long)movie.getWidth() * movie.getHeight() > 256 * 256)
            return;
        movie.play();
        for (int nStep = 0; nStep < kMaxSteps && !movie.isFinished(); ++nStep)
            movie.update(0.04f);
    });
    return 0;
}
