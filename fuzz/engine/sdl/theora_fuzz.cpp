// Movies: an Ogg file opened by the Theora movie reader and played in
// steps of a 25th of a second until it finishes (or a bounded number of
// steps), every due frame converted to a picture. The reader plays only a
// folder's file, so the input is written to a folder of its own in memory
// (tmpfs) that a folder provider serves. Audio stays off: the sound stream's
// headers are read, its packets are not decoded.
#include "engine/sdl/sdl_theora.h"
#include "engine/ui/text_fuzz_world.h"

#include "testutil/fuzz_util.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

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

    void write(uint8_t const* pData, size_t nSize)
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    static MovieFolder s_folder;
    s_folder.write(pData, nSize);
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
