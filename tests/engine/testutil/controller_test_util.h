// Helpers for the tests of sprite controllers: a fixture with one mode that
// owns one sprite, frame steps through the mode's controller pass, a
// callback target that records its calls, and a controller that records
// what the base class drives (start, apply, and the timer's progress).
#ifndef TESTS_ENGINE_CONTROLLER_TEST_UTIL_H
#define TESTS_ENGINE_CONTROLLER_TEST_UTIL_H

#include "engine/testutil/modes_test_util.h"

#include "engine/anim/spritecontroller.h"
#include "engine/core/callbacktarget.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

namespace controllertest {

using modestest::Events;
using enginetest::record;

// Records "<name>.callback <id>" for every callback.
class RecordingTarget : public ICallbackTarget {
public:
    explicit RecordingTarget(std::string const& sName = "target") : m_sName(sName) {}
    void onCallback(int nId, void* pData) override
    {
        record(m_sName + ".callback " + std::to_string(nId));
        m_pLastData = pData;
        ++m_nCalls;
    }

    std::string m_sName;
    void* m_pLastData = nullptr;
    int m_nCalls = 0;
};

// A controller on the base class's update and finish: it records its start
// and every apply with the timer's progress ("<name>.apply 0.50"), writes
// the progress as the sprite's alpha, and is done when its timer is done
// (never when it is an oscillator).
class ProgressController : public SpriteController {
public:
    enum Use { TWEEN, WAIT, OSCILLATOR };
    ProgressController(std::string const& sName, Use eUse, float fDuration, bool* pDeleted = nullptr)
        : m_sName(sName), m_eUse(eUse), m_pDeleted(pDeleted)
    {
        if (eUse == TWEEN)
            setTween(fDuration);
        else if (eUse == WAIT)
            m_pTimer->setDuration(fDuration, true);
    }
    ~ProgressController() override
    {
        record(m_sName + ".deleted");
        if (m_pDeleted)
            *m_pDeleted = true;
    }
    void start(SpritePtr) override { record(m_sName + ".start"); }
    bool apply(SpritePtr pSprite) override
    {
        char sText[64];
        snprintf(sText, sizeof(sText), ".apply %.2f", m_eUse == OSCILLATOR ? m_pTimer->getElapsed()
                                                                             : m_pTimer->getProgress());
        record(m_sName + sText);
        pSprite->setAlpha(m_pTimer->getProgress());
        return m_eUse != OSCILLATOR && m_pTimer->isDone();
    }

    std::string m_sName;
    Use m_eUse;
    bool* m_pDeleted;
};

// One mode (owned by the test) with one sprite: a 10 x 10 opaque image at
// (0, 0), z 0.
class ControllerFixture : public modestest::ModesFixture {
protected:
    void SetUp() override
    {
        ModesFixture::SetUp();
        m_pMode = ownMode("M");
        m_pSprite = new Sprite(modestest::makeImage(10, 10), 0, 0, 0);
        m_pMode->addSprite(m_pSprite);
    }
    void TearDown() override
    {
        m_pSprite = SpritePtr();
        ModesFixture::TearDown();
    }

    // n frames of the mode's update (its controller pass) with dt each.
    void frames(int n, float fSeconds)
    {
        for (int i = 0; i < n; ++i)
            m_pMode->update(fSeconds);
    }
    // Adds a controller to the sprite; returns it.
    template <class T>
    T* add(T* pController)
    {
        m_pSprite->addController(pController);
        return pController;
    }
    bool inMode() const { return m_pSprite->getMode() == m_pMode; }
    // The events since the last call, without the mode's own update hook.
    Events take()
    {
        Events result;
        for (std::string const& s : takeEvents())
            if (s != "M.onUpdate")
                result.push_back(s);
        return result;
    }

    enginetest::RecordingMode* m_pMode = nullptr;
    SpritePtr m_pSprite;
};

} // namespace controllertest

#endif // TESTS_ENGINE_CONTROLLER_TEST_UTIL_H
