/*
 * Runs a movie from the sprite's update: while m_bPlaying is set, a call passes on the volume,
 * advances the decoder and swaps in the new frame, if one came. The constructor opens the movie
 * and starts it, so no separate play call is needed. play and pause keep m_bPlaying in step with
 * the decoder.
 */
#include "engine/gfx/videosprite.h"

#include "engine/gfx/pictures.h"
#include "engine/gfx/resources.h"
#include "engine/sound/sounds.h"
#include "kel/callstack.h"
#include "kel/error.h"

VideoSprite::VideoSprite(char const* psFileName)
    : Sprite(), m_pDecoder(nullptr), m_bPlaying(false), m_bFinished(false), m_fVolume(1.0f)
{
    KEL_FUNC();
    KEL_ASSERT(psFileName);
    // Nothing to draw until the first frame arrives.
    setVisible(false);
    IPictures* pPictures = pictures();
    KEL_ASSERT(pPictures);
    m_pDecoder = pPictures->createVideoStream();
    bool bOpened = false;
    try {
        bOpened = m_pDecoder && m_pDecoder->open(psFileName);
    } catch (...) {
        // The destructor does not run for a constructor that throws.
        delete m_pDecoder;
        m_pDecoder = nullptr;
        throw;
    }
    // Also reached when the platform made no decoder. Returning before play leaves m_bPlaying
    // false, so update returns at once.
    if (!bOpened) {
        resources()->reportMissingResource(psFileName);
        return;
    }
    setExclusiveAudio(true);
    setVolume(1.0f);
    play();
}

VideoSprite::~VideoSprite()
{
    KEL_FUNC();
    // The frame images wrap the decoder's picture: let go of the last one
    // before the picture goes.
    setImage(ImagePtr());
    delete m_pDecoder;
    m_pDecoder = nullptr;
}

int VideoSprite::getWidth()
{
    return m_pDecoder ? m_pDecoder->getWidth() : 0;
}

int VideoSprite::getHeight()
{
    return m_pDecoder ? m_pDecoder->getHeight() : 0;
}

float VideoSprite::decoderVolume() const
{
    // Sound volume 128 and movie volume 0.5 give 128 x 0.5 / 255, about 0.25.
    return (float)sounds()->getSoundVolume() * m_fVolume / 255.0f;
}

void VideoSprite::update(float fSeconds)
{
    KEL_FUNC();
    if (!m_bPlaying || !m_pDecoder)
        return;
    // Sent again here so that a change of the player's sound volume reaches a running movie.
    m_pDecoder->setVolume(decoderVolume());
    ImagePtr pFrame = m_pDecoder->update(fSeconds);
    if (m_pDecoder->isFinished()) {
        // The last frame shown stays; one that came with the end does not.
        m_bPlaying = false;
        m_bFinished = true;
        return;
    }
    // Null means that no new frame was due, so the image already shown stays.
    if (pFrame)
        setImage(pFrame);
}

void VideoSprite::play()
{
    KEL_FUNC();
    if (m_pDecoder)
        m_pDecoder->play();
    // Set even without a decoder; update checks for that itself.
    m_bPlaying = true;
    m_bFinished = false;
}

void VideoSprite::pause()
{
    KEL_FUNC();
    if (m_pDecoder)
        m_pDecoder->pause();
    // m_bFinished is left alone, so a movie paused after its end still counts as finished.
    m_bPlaying = false;
}

void VideoSprite::setVolume(float fVolume)
{
    KEL_FUNC();
    m_fVolume = fVolume;
    if (m_pDecoder)
        m_pDecoder->setVolume(decoderVolume());
}

void VideoSprite::setExclusiveAudio(bool bExclusive)
{
    KEL_FUNC();
    if (m_pDecoder)
        m_pDecoder->setExclusiveAudio(bExclusive);
}

bool VideoSprite::isExclusiveAudio()
{
    KEL_FUNC();
    return m_pDecoder && m_pDecoder->isExclusiveAudio();
}

float VideoSprite::getTime()
{
    KEL_FUNC();
    return m_pDecoder ? m_pDecoder->getTime() : 0.0f;
}

void VideoSprite::seek(float fTarget)
{
    KEL_FUNC();
    if (m_pDecoder)
        m_pDecoder->seek(fTarget);
}
