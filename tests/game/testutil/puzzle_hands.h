// What a test's player does to a puzzle in the game's window: real X
// pointer moves, clicks, presses, drags and keys, with the game's frames
// between them. The window fixtures hand one of these to the puzzle
// solvers, so that a solver works the same on a clock the test moves and
// in the game running in real time.
// Include "engine/testutil/sdl_test_util.h" first.
#ifndef TESTS_GAME_PUZZLE_HANDS_H
#define TESTS_GAME_PUZZLE_HANDS_H

#include "engine/testutil/sdl_test_util.h"

#include "engine/gfx/sprite.h"
#include "engine/app/gameapp.h"

#include <functional>

namespace puzzlehands {

class Hands {
public:
    // The fixture's own ways: one frame of the game; frames until a
    // condition holds (false when it did not within the fixture's limit);
    // the pointer moved to a window point and seen there by the game; game
    // time passing by that many seconds.
    Hands(GameApp* pApp, sdltest::XInput* pInput, std::function<void()> frame,
          std::function<bool(std::function<bool()> const&)> until, std::function<bool(int, int)> moveTo,
          std::function<void(float)> passTime)
        : m_pApp(pApp), m_pInput(pInput), m_frame(std::move(frame)), m_until(std::move(until)),
          m_moveTo(std::move(moveTo)), m_passTime(std::move(passTime))
    {
    }

    GameApp* app() const { return m_pApp; }
    sdltest::XInput* input() const { return m_pInput; }
    void frame() { m_frame(); }
    void frames(int nCount)
    {
        for (int i = 0; i < nCount; ++i)
            m_frame();
    }
    bool until(std::function<bool()> const& condition) { return m_until(condition); }
    bool moveTo(int nX, int nY) { return m_moveTo(nX, nY); }
    bool moveTo(Point p) { return m_moveTo((int)p.x, (int)p.y); }
    void passTime(float fSeconds) { m_passTime(fSeconds); }

    // The left button pressed or released where the pointer is, then a
    // frame so that the game takes it.
    void press(unsigned nButton = 1)
    {
        m_pInput->button(nButton, true);
        frames(2);
    }
    void release(unsigned nButton = 1)
    {
        m_pInput->button(nButton, false);
        frames(2);
    }
    // A left click at the window point; true once the condition holds
    // after it (no condition: a few frames).
    bool click(Point p, std::function<bool()> const& condition = nullptr)
    {
        if (!moveTo(p))
            return false;
        m_pInput->click(1);
        if (!condition) {
            frames(3);
            return true;
        }
        return until(condition);
    }
    bool click(int nX, int nY, std::function<bool()> const& condition = nullptr)
    {
        return click(Point((float)nX, (float)nY), condition);
    }
    // A click on the middle of the sprite's bounding box.
    bool clickSprite(SpritePtr pSprite, std::function<bool()> const& condition = nullptr)
    {
        return click(pSprite->getBoundingRect().getCenter(), condition);
    }
    // A drag with the left button from one window point to another, the
    // pointer moving there in steps, as a hand does.
    bool drag(Point from, Point to, int nSteps = 8)
    {
        if (!moveTo(from))
            return false;
        press();
        for (int i = 1; i <= nSteps; ++i) {
            Point p(from.x + (to.x - from.x) * (float)i / (float)nSteps,
                    from.y + (to.y - from.y) * (float)i / (float)nSteps);
            if (!moveTo(p))
                return false;
        }
        release();
        return true;
    }
    void tap(KeySym nSym)
    {
        m_pInput->tap(nSym);
        frames(2);
    }

private:
    GameApp* m_pApp;
    sdltest::XInput* m_pInput;
    std::function<void()> m_frame;
    std::function<bool(std::function<bool()> const&)> m_until;
    std::function<bool(int, int)> m_moveTo;
    std::function<void(float)> m_passTime;
};

} // namespace puzzlehands

#endif // TESTS_GAME_PUZZLE_HANDS_H
