// FlashSprite: the sprite of a movie logo in the start-up splash screens.
// No movie player of that kind exists on this platform: the sprite is an
// inert placeholder that shows nothing and reports that it is not playing,
// so a splash screen moves past such a logo at once.
#ifndef ENGINE_FLASHSPRITE_H
#define ENGINE_FLASHSPRITE_H

#include "engine/gfx/point.h"
#include "engine/gfx/sprite.h"

class FlashSprite : public Sprite {
public:
    // The movie name and the flag are not used.
    FlashSprite(char const* psMovie, int nX, int nY, int nZOrder, bool bFlag);
    virtual ~FlashSprite();

    // Updates the movie state with 0 seconds.
    virtual void onAddedToMode();
    // Counts a wrap when the current frame went back; the time is not used.
    virtual void update(float fSeconds);

    int getCurrentFrame() const { return 0; }
    bool isPlaying() const { return false; }
    void play() {}
    void gotoFrame(int) {}
    int getLoopCount() const { return m_nLoopCount; }
    KEL::String getMovieName() const { return KEL::String(); }
    Point getMovieSize() const { return Point(0.0f, 0.0f); }

private:
    // The movie handle of a platform with a player; a placeholder here.
    struct Movie {};

    Movie* m_pMovie; // owned
    int32_t m_nLastFrame;
    int32_t m_nLoopCount;
};

#endif // ENGINE_FLASHSPRITE_H
