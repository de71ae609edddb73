// The world of a fuzz target that reads through a windowless application:
// the application, started once for the process, with a memory provider in
// front of the others that serves each input under a name. A target
// derives its own world from FuzzWorld<itself> (a friend of it), adds what
// its reader needs in its constructor and reaches it through get().
#ifndef FUZZ_TESTUTIL_FUZZ_WORLD_H
#define FUZZ_TESTUTIL_FUZZ_WORLD_H

#include "tests/engine/testutil/headless_app.h"

#include "engine/app/gameapp.h"
#include "kel/resource.h"

#include <stddef.h>
#include <string.h>

namespace fuzzworld {

template <class T>
class FuzzWorld {
public:
    // The one world of the process, never deleted: the application outlives
    // every input.
    static T& get()
    {
        static T* s_pWorld = new T();
        return *s_pWorld;
    }

    // Serves the bytes under the name until the next call (a copy that ends
    // in a zero byte).
    void serve(char const* psName, void const* pData, size_t nSize)
    {
        unsigned char* pBytes = new unsigned char[nSize + 1];
        if (nSize > 0)
            memcpy(pBytes, pData, nSize);
        pBytes[nSize] = 0;
        m_pFiles->addResource(psName, new KEL::Resource((int)nSize, pBytes, true));
    }
    // Forgets the pictures an input loaded.
    void forget() { m_pApp->purgeUnusedImages(); }
    GameApp* app() { return m_pApp; }

protected:
    explicit FuzzWorld(bool bSystemImages = true)
        : m_pApp(headless::startApp(bSystemImages)), m_pFiles(new KEL::MemoryResourceProvider())
    {
        m_pApp->addResourceProvider(m_pFiles, false);
    }

    GameApp* m_pApp;
    KEL::MemoryResourceProvider* m_pFiles; // owned by the application
};

} // namespace fuzzworld

#endif // FUZZ_TESTUTIL_FUZZ_WORLD_H
