// Test doubles for the tests of sprites, of the sprites of a mode and of
// input routing: a platform that also makes in-memory images, sprites and
// controllers that record their hooks into the shared event record, a
// render walk that records what the video driver would draw, and a fixture
// that builds the application over them.
#ifndef TESTS_ENGINE_MODES_TEST_UTIL_H
#define TESTS_ENGINE_MODES_TEST_UTIL_H

#include "engine/testutil/engine_test_util.h"
#include "engine/testutil/image_test_util.h"

#include "engine/app/gamemode.h"
#include "engine/gfx/sprite.h"
#include "engine/anim/spritecontroller.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace modestest {

using enginetest::events;
using enginetest::record;
using Events = std::vector<std::string>;

// The fake platform with an image factory of in-memory images.
class ImagePlatform : public enginetest::FakePlatform {
public:
    ImageFactory* getImageFactory() override { return &m_factory; }

private:
    imagetest::TestImageFactory m_factory;
};

// An opaque image (no alpha channel) of that size, insertion point (insX, insY).
inline ImagePtr makeImage(int nWidth, int nHeight, int nInsX = 0, int nInsY = 0)
{
    imagetest::MemImagePtr pImage = new imagetest::MemImage(nWidth, nHeight, false);
    pImage->setInsPoint(nInsX, nInsY);
    return pImage;
}

// A sprite that records its hooks as "<name>.<hook>"; each answer of an
// input hook can be set, and each hook can run an action of the test.
class RecordingSprite : public Sprite {
public:
    RecordingSprite(std::string const& sName, ImagePtr pImage, int nX, int nY, int nZ)
        : Sprite(pImage, nX, nY, nZ), m_sName(sName)
    {
        // The whole canvas answers hit tests.
        setHitMode(HIT_IMAGE);
    }
    ~RecordingSprite() override
    {
        if (m_pDeleted)
            *m_pDeleted = true;
    }

    std::string m_sName;
    bool* m_pDeleted = nullptr;
    bool m_bConsumeDown = false;
    bool m_bConsumeUp = false;
    bool m_bConsumeKeys = false;
    std::function<void()> m_onDown, m_onUp, m_onEnter, m_onLeave;

    void onMouseEnter() override
    {
        record(m_sName + ".enter");
        if (m_onEnter)
            m_onEnter();
    }
    void onMouseLeave() override
    {
        record(m_sName + ".leave");
        if (m_onLeave)
            m_onLeave();
    }
    void onMouseMove(int nX, int nY) override
    {
        record(m_sName + ".move " + std::to_string(nX) + "," + std::to_string(nY));
    }
    bool onMouseButtonDown(int nButton) override
    {
        record(m_sName + ".down " + std::to_string(nButton));
        if (m_onDown)
            m_onDown();
        return m_bConsumeDown;
    }
    bool onMouseButtonUp(int nButton) override
    {
        record(m_sName + ".up " + std::to_string(nButton));
        if (m_onUp)
            m_onUp();
        return m_bConsumeUp;
    }
    void onFocusGained() override { record(m_sName + ".focus"); }
    void onFocusLost() override { record(m_sName + ".blur"); }
    bool onKeyDown(int nKey, int) override
    {
        record(m_sName + ".keydown " + std::to_string(nKey));
        return m_bConsumeKeys;
    }
    bool onKeyUp(int nKey, int) override
    {
        record(m_sName + ".keyup " + std::to_string(nKey));
        return m_bConsumeKeys;
    }
    bool onChar(int nChar) override
    {
        record(m_sName + ".char " + std::to_string(nChar));
        return m_bConsumeKeys;
    }
    void onAddedToMode() override { record(m_sName + ".added"); }
    void onRemovedFromMode() override
    {
        record(m_sName + ".removed");
        Sprite::onRemovedFromMode();
    }
};

typedef KEL::SmartPtr<RecordingSprite> RecordingSpritePtr;

// A controller that records its calls as "<name>.<call>" and is done after
// a number of updates (never with a negative number); each update can run
// an action of the test, and the alpha it writes shows the order of writes.
class RecordingController : public SpriteController {
public:
    explicit RecordingController(std::string const& sName, int nUpdates = -1, bool* pDeleted = nullptr)
        : m_sName(sName), m_nUpdatesLeft(nUpdates), m_pDeleted(pDeleted)
    {
    }
    ~RecordingController() override
    {
        record(m_sName + ".deleted");
        if (m_pDeleted)
            *m_pDeleted = true;
    }

    void start(SpritePtr) override { record(m_sName + ".start"); }
    bool update(float fSeconds, SpritePtr pSprite) override
    {
        record(m_sName + ".update " + std::to_string((int)(fSeconds * 1000.0f + 0.5f)));
        if (m_fAlpha >= 0.0f)
            pSprite->setAlpha(m_fAlpha);
        if (m_onUpdate)
            m_onUpdate(pSprite);
        if (m_nUpdatesLeft < 0)
            return false;
        return --m_nUpdatesLeft <= 0;
    }
    bool finish(SpritePtr) override
    {
        record(m_sName + ".finish");
        return m_bFinishes;
    }

    std::string m_sName;
    int m_nUpdatesLeft;
    bool* m_pDeleted;
    bool m_bFinishes = true;
    float m_fAlpha = -1.0f;
    std::function<void(SpritePtr)> m_onUpdate;
};

// The video driver's render walk over the stack, as the drawing of sprites
// relies on it: from the lowest drawn mode up to the top, each active and
// visible mode (cleared to black first with flag 32), its drawn layers in
// order, each visible sprite with a display image. Records
// "draw <name>" for recording sprites and "draw ?" for others.
inline void recordRenderWalk()
{
    GameApp* pApp = GameApp::getInstance();
    for (int i = pApp->getLowestDrawnModeIndex(); i >= 0; --i) {
        GameMode* pMode = pApp->getModeAt(i);
        if (!pMode->isActive() || !pMode->isVisible())
            continue;
        if (pMode->getFlags() & GameMode::MF_CLEAR_SCREEN)
            record("clear");
        SpriteLayers const& lLayers = pMode->getSpriteLayers();
        for (int j = 0; j < lLayers.getLength(); ++j) {
            SpriteLayer* pLayer = lLayers.getAt(j);
            for (int k = 0; k < pLayer->getLength(); ++k) {
                SpritePtr pSprite = pLayer->getAt(k);
                if (!pSprite->isVisible() || isNULL(pSprite->getDisplayImage()))
                    continue;
                RecordingSprite* pNamed = dynamic_cast<RecordingSprite*>(pSprite.getObject());
                record("draw " + (pNamed ? pNamed->m_sName : std::string("?")));
            }
        }
    }
}

// Only the "draw ..." and "clear" entries of a record.
inline Events drawsOf(Events const& all)
{
    Events result;
    for (std::string const& s : all)
        if (s.compare(0, 5, "draw ") == 0 || s == "clear")
            result.push_back(s);
    return result;
}

// The application over the fake platform with images; the video driver's
// render runs the recording walk.
class ModesFixture : public enginetest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        delete m_pPlatform;
        m_pPlatform = new ImagePlatform;
        m_pApp->setPlatform(m_pPlatform);
        m_pVideo = m_pPlatform->m_pVideo;
        m_pVideo->m_onRender = [] { recordRenderWalk(); };
    }
    void TearDown() override
    {
        AppFixture::TearDown();
        events().clear();
    }

    // A recording sprite with an opaque w x h image at (x, y), insertion
    // point at the image's top-left.
    static RecordingSpritePtr sprite(std::string const& sName, int nX, int nY, int nZ, int nWidth = 10,
                                     int nHeight = 10)
    {
        return new RecordingSprite(sName, makeImage(nWidth, nHeight), nX, nY, nZ);
    }

    // Pushes a new recording mode (owned by the stack from then on).
    enginetest::RecordingMode* push(std::string const& sName, int nFlags = GameMode::MF_DEFAULT)
    {
        enginetest::RecordingMode* pMode = new enginetest::RecordingMode(sName);
        pMode->setFlags(nFlags);
        m_pApp->pushMode(pMode);
        return pMode;
    }

    void setMouse(int nX, int nY)
    {
        m_pPlatform->m_nMouseX = nX;
        m_pPlatform->m_nMouseY = nY;
    }

    // The names drawn by one render, in order.
    Events draws()
    {
        events().clear();
        m_pVideo->render();
        return drawsOf(takeEvents());
    }
};

} // namespace modestest

#endif // TESTS_ENGINE_MODES_TEST_UTIL_H
