// The files of a fuzz target whose reader finds scripts through an
// application without a platform (includes, string tables): a memory
// provider of the one application of the process, both made at the first
// call, when fill(application, files) adds the target's fixed files.
#ifndef FUZZ_TESTUTIL_APP_FILES_H
#define FUZZ_TESTUTIL_APP_FILES_H

#include "engine/app/gameapp.h"
#include "kel/resource.h"

namespace fuzzutil {

template <class Fill>
KEL::MemoryResourceProvider* appFiles(Fill const& fill)
{
    static KEL::MemoryResourceProvider* s_pFiles = nullptr;
    if (!s_pFiles) {
        GameApp::openLog("/dev/null");
        GameApp* pApp = new GameApp; // lives as long as the process
        s_pFiles = new KEL::MemoryResourceProvider;
        pApp->addResourceProvider(s_pFiles, false);
        fill(pApp, s_pFiles);
    }
    return s_pFiles;
}

} // namespace fuzzutil

#endif // FUZZ_TESTUTIL_APP_FILES_H
