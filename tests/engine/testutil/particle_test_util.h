// The world of the particle tests: the application of the modes fixture
// with in-memory pictures found by name, emitter files served from texts
// the test writes, the particle generator seeded with a fixed seed and the
// definition cache emptied around every test.
#ifndef TESTS_ENGINE_PARTICLE_TEST_UTIL_H
#define TESTS_ENGINE_PARTICLE_TEST_UTIL_H

#include "engine/testutil/modes_test_util.h"

#include "engine/anim/particle.h"
#include "kel/error.h"
#include "kel/random.h"

#include <gtest/gtest.h>

#include <string>

namespace particletest {

using imagetest::library;
using imagetest::MemImage;
using imagetest::MemImagePtr;

class ParticleFixture : public modestest::ModesFixture {
protected:
    void SetUp() override
    {
        ModesFixture::SetUp();
        m_pApp->getImageCache().setLoader(m_pPlatform->getImageFactory());
        m_pApp->addResourceProvider(new imagetest::TextResourceProvider(), false);
        ParticleEmitter::clearDefinitionCache();
        KEL::Random::setFixedSeed(20261226);
        ParticleEmitter::resetRandom();
        // An opaque white 4 x 4 dot and an 8 x 1 ramp of reds.
        picture("dot", 4, 4, [](int, int) { return Color(255, 255, 255, 255); });
        picture("ramp", 8, 1, [](int x, int) { return Color((unsigned char)(x * 30), 0, 0, 255); });
        m_pMode = ownMode("M");
    }
    void TearDown() override
    {
        // Emitters and particles of the test go first: they hold sprites of
        // the mode, which the fixture deletes after the application.
        m_lKeep.removeAll();
        ParticleEmitter::clearDefinitionCache();
        KEL::Random::clearFixedSeed();
        ParticleEmitter::resetRandom();
        ModesFixture::TearDown();
        library() = imagetest::Library();
    }

    static void picture(std::string const& sName, int nWidth, int nHeight, std::function<Color(int, int)> fn)
    {
        library().mPictures[sName] = imagetest::Picture{nWidth, nHeight, true, fn};
    }
    static void file(std::string const& sName, std::string const& sText) { library().mResources[sName] = sText; }

    // An emitter of the test's mode with one image type of the dot.
    ParticleEmitterPtr dotEmitter()
    {
        ParticleEmitterPtr pEmitter = new ParticleEmitter(m_pMode);
        pEmitter->addImageType(m_pApp->getImage("dot"), 0);
        return pEmitter;
    }

    // The message of the exception of type E that fn raises; "" when none.
    template <class E, class F>
    static std::string messageOf(F fn)
    {
        try {
            fn();
        } catch (E& e) {
            return e.getMessage();
        } catch (KEL::Exception& e) {
            return std::string("other exception ") + e.getClassName() + ": " + e.getMessage();
        }
        return std::string();
    }

    enginetest::RecordingMode* m_pMode = nullptr;
    KEL::List<ParticlePtr> m_lKeep;
};

} // namespace particletest

#endif // TESTS_ENGINE_PARTICLE_TEST_UTIL_H
