// Fakes of the services the engine's lower folders reach (engine/core/
// service.h), for tests of one folder that need no application: each
// installs itself while it lives and puts back what was installed before.
#ifndef TESTS_ENGINE_FAKE_SERVICES_H
#define TESTS_ENGINE_FAKE_SERVICES_H

#include "engine/gfx/pictures.h"
#include "engine/testutil/image_test_util.h"

#include <map>
#include <string>

namespace enginetest {

// Pictures from a table of names; blank images are MemImages.
class FakePictures : public IPictures {
public:
    FakePictures() : m_pPrevious(Service<IPictures>::get()) { Service<IPictures>::install(this); }
    ~FakePictures() override { Service<IPictures>::install(m_pPrevious); }

    ImagePtr getImage(char const* psName) override
    {
        auto it = m_mImages.find(psName);
        return it == m_mImages.end() ? ImagePtr() : it->second;
    }
    bool hasImage(char const* psName) override { return m_mImages.count(psName) > 0; }
    bool isImageCached(char const* psName) override { return hasImage(psName); }
    void addImage(char const* psName, ImagePtr pImage, bool) override { m_mImages[psName] = pImage; }
    ImagePtr createImage(int nWidth, int nHeight, bool bAlpha) override
    {
        return new imagetest::MemImage(nWidth, nHeight, bAlpha);
    }
    ImageFactory* getImageFactory() override { return nullptr; }
    IVideoSpriteImpl* createVideoStream() override { return nullptr; }

private:
    std::map<std::string, ImagePtr> m_mImages;
    IPictures* m_pPrevious;
};

} // namespace enginetest

#endif // TESTS_ENGINE_FAKE_SERVICES_H
