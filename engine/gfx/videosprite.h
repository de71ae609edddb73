// Movies on the screen. IVideoSpriteImpl is the platform's movie decoder
// (IPlatform::createVideoStream makes one); VideoSprite is the sprite that
// owns a decoder, drives it every frame and shows the frames it returns as
// its image, so a movie is placed, scaled and layered like any sprite.
#ifndef ENGINE_VIDEOSPRITE_H
#define ENGINE_VIDEOSPRITE_H

#include "engine/gfx/image.h"
#include "engine/gfx/sprite.h"

class IVideoSpriteImpl {
public:
    virtual ~IVideoSpriteImpl() {}

    // Opens the movie; false when the file is not there.
    virtual bool open(char const* psFileName) = 0;
    // Advances the movie by the elapsed seconds; the new frame, or null
    // when no new frame fell due.
    virtual ImagePtr update(float fSeconds) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual bool isFinished() = 0;
    // The picture size.
    virtual int getWidth() = 0;
    virtual int getHeight() = 0;
    // 0 to 1.
    virtual void setVolume(float fVolume) = 0;
    // While set the movie's sound replaces the mixer's output instead of
    // being mixed into it.
    virtual void setExclusiveAudio(bool bExclusive) = 0;
    virtual bool isExclusiveAudio() = 0;
    // The movie clock in seconds.
    virtual float getTime() = 0;
    // Moves the clock forward to the target time in seconds.
    virtual void seek(float fTarget) = 0;
};

class VideoSprite : public Sprite {
public:
    // An empty sprite with the platform's decoder opened on the movie, then
    // exclusive audio, volume 1 and play. A movie that cannot be opened is
    // reported through GameApp::reportMissingResource and leaves the sprite
    // empty: not playing, never finished. Corrupt movies throw the
    // decoder's exception.
    explicit VideoSprite(char const* psFileName);
    // Deletes the decoder (its sound stops, its picture is freed).
    virtual ~VideoSprite();

    // The movie's picture size, whether or not a frame is shown yet; 0
    // without a decoder.
    virtual int getWidth();
    virtual int getHeight();

    // One frame of the movie while playing: the volume is passed on again,
    // the decoder advances, and a new frame becomes the sprite's image. At
    // the end of the movie playing stops and finished is set; the last
    // frame shown stays.
    virtual void update(float fSeconds);

    void play();
    void pause();
    bool isPlaying() const { return m_bPlaying; }
    bool isFinished() const { return m_bFinished; }
    // The movie's own volume, 0 to 1; the decoder gets it scaled by the
    // player's sound volume (0 to 255) / 255.
    void setVolume(float fVolume);
    float getVolume() const { return m_fVolume; }
    void setExclusiveAudio(bool bExclusive);
    bool isExclusiveAudio();
    // 0 without a decoder.
    float getTime();
    // Forward only (the decoder throws for a target in the past).
    void seek(float fTarget);

    // Null only when the platform makes no decoder; a movie that did not
    // open keeps its (unopened) decoder.
    IVideoSpriteImpl* getDecoder() const { return m_pDecoder; }

private:
    VideoSprite(VideoSprite const&) = delete;
    VideoSprite& operator=(VideoSprite const&) = delete;

    // The player's sound volume x the movie's volume / 255.
    float decoderVolume() const;

    IVideoSpriteImpl* m_pDecoder; // owned
    bool m_bPlaying;
    bool m_bFinished;
    float m_fVolume;
};

#endif // ENGINE_VIDEOSPRITE_H
