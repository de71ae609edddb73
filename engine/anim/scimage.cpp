/*
 * Changes the picture of a sprite over time, mostly by cutting a new sub-image from a source
 * picture kept by the controller and handing it to the sprite. The wipe takes its source from the
 * sprite in start, while the reveal and the progress bar fetch theirs by name in their
 * constructors. Each update turns elapsed time into a crop edge in whole pixels, and the crop is
 * then placed by the sprite's position (wipe) or by the crop's insertion point (reveal, progress
 * bar). SCPlayAnimation cuts nothing: it drives an AnimSprite and compares its frame number before
 * and after to find the sounds due.
 */
#include "engine/anim/scimage.h"

#include "engine/gfx/spritemode.h"
#include "engine/gfx/animsprite.h"
#include "engine/gfx/pictures.h"
#include "engine/sound/audiodriver.h"
#include "engine/sound/sounds.h"
#include "kel/callstack.h"
#include "kel/error.h"

namespace {

IPictures* picturesService()
{
    IPictures* pPictures = pictures();
    KEL_ASSERT(pPictures != nullptr);
    return pPictures;
}

void removeFromMode(SpritePtr pSprite)
{
    KEL_FUNC();
    // Null is an ordinary argument: SCWipe passes its second sprite, which exists only if the
    // first one was in a mode at start. A sprite that is in no mode is left as it is.
    if (pSprite && pSprite->getMode())
        pSprite->getMode()->removeSprite(pSprite);
}

} // namespace

// ---------------------------------------------------------------------------
// SCReplaceImage

SCReplaceImage::SCReplaceImage(char const* psName) : m_sName(psName)
{
}

SCReplaceImage::SCReplaceImage(ImagePtr pImage) : m_pImage(pImage)
{
}

bool SCReplaceImage::apply(SpritePtr pSprite)
{
    KEL_FUNC();
    // The image given at construction wins; the name is used only when that pointer is null.
    if (m_pImage)
        pSprite->setImage(m_pImage);
    else
        pSprite->setImage((char const*)m_sName);
    return true;
}

ImagePtr SCReplaceImage::getImage()
{
    return m_pImage;
}

// ---------------------------------------------------------------------------
// SCWipe

SCWipe::SCWipe(int nDirection, bool bSplit, float fDuration, bool bRemove)
    : m_nDirection(nDirection >= 0 && nDirection <= 3 ? nDirection : 0), m_bSplit(bSplit), m_nHeight(0),
      m_nWidth(0), m_nX0(0), m_nY0(0), m_bRemove(bRemove)
{
    KEL_FUNC();
    // Progress has to stop at 1, because update takes 1 - progress as the share left to show; a
    // negative share would put the edges of the crop in the wrong order.
    m_pTimer->setFlags(Timer::TF_CLAMP);
    m_pTimer->setDuration(fDuration, true);
}

void SCWipe::start(SpritePtr pSprite)
{
    KEL_FUNC();
    // Size, image and position are saved before the sprite is given a cropped picture. Every later
    // crop is measured on these values; measured on the sprite itself, each frame would cut a
    // piece out of the previous piece.
    m_nHeight = pSprite->getHeight();
    m_nWidth = pSprite->getWidth();
    m_pImage = pSprite->getImage();
    m_nX0 = pSprite->getX();
    m_nY0 = pSprite->getY();
    if (!m_bSplit || !m_pImage)
        return;
    int nH = m_nHeight;
    int nW = m_nWidth;
    ImagePtr pFirst;
    ImagePtr pSecond;
    Point second;
    // When split, 0 and 1 give the same top and bottom halves, and 2 and 3 the same left and right
    // halves. At height 100 and y 20 the first half has rows 0 to 49 and the second, rows 50 to
    // 99, is placed at y 70.
    if (m_nDirection <= 1) {
        pFirst = m_pImage->createSubImage(Rect(0, 0, nW, nH / 2), false);
        pSecond = m_pImage->createSubImage(Rect(0, nH / 2, nW, nH), false);
        second = Point((float)m_nX0, (float)(m_nY0 + nH / 2));
    } else {
        pFirst = m_pImage->createSubImage(Rect(0, 0, nW / 2, nH), false);
        pSecond = m_pImage->createSubImage(Rect(nW / 2, 0, nW, nH), false);
        second = Point((float)(m_nX0 + nW / 2), (float)m_nY0);
    }
    pSprite->setImage(pFirst);
    // Without a mode there is nowhere to show the other half.
    if (pSprite->getMode()) {
        m_pSecond = new Sprite(pSecond, (int)second.x, (int)second.y, pSprite->getZOrder());
        pSprite->getMode()->addSprite(m_pSecond);
    }
}

bool SCWipe::update(float fSeconds, SpritePtr pSprite)
{
    KEL_FUNC();
    if (!m_pImage)
        return true;
    m_pTimer->update(fSeconds);
    // The share of the picture still visible, falling from 1 to 0 as the timer runs.
    float r = 1.0f - m_pTimer->getProgress();
    float fH = (float)m_nHeight;
    float fW = (float)m_nWidth;
    if (!m_bSplit) {
        switch (m_nDirection) {
        case 0:
            pSprite->setImage(m_pImage->createSubImage(Rect(0, 0, m_nWidth, (int)(fH * r)), false));
            break;
        case 1:
            // The crop loses rows at its top, so the sprite has to move down by as many to keep
            // the rest in place. Height 100 at progress 0.25 gives r = 0.75: rows 25 to 99 show
            // and y becomes m_nY0 + 25. Only y is written from the saved start; x stays whatever
            // the sprite has now.
            pSprite->setImage(m_pImage->createSubImage(Rect(0, (int)(fH - fH * r), m_nWidth, m_nHeight), false));
            pSprite->setPosition(Point((float)pSprite->getX(), (float)(m_nY0 + m_nHeight) - fH * r));
            break;
        case 2:
            pSprite->setImage(m_pImage->createSubImage(Rect(0, 0, (int)(fW * r), m_nHeight), false));
            break;
        default:
            // The same for columns: the left edge of the crop and the sprite's x move right
            // together, and y is left to the sprite.
            pSprite->setImage(m_pImage->createSubImage(Rect((int)(fW - fW * r), 0, m_nWidth, m_nHeight), false));
            pSprite->setPosition(Point((float)(m_nX0 + m_nWidth) - fW * r, (float)pSprite->getY()));
            break;
        }
    } else {
        // Each half shrinks towards its own outer side. At height 100 and r = 0.5, h is 50, so a
        // is rows 0 to 24 and b rows 75 to 99. The first sprite needs no move, as its top left
        // corner stays; the second is placed at m_nY0 + 75.
        float h = (float)(m_nHeight / 2);
        float w = (float)(m_nWidth / 2);
        Rect a;
        Rect b;
        if (m_nDirection <= 1) {
            a = Rect(0, 0, m_nWidth, (int)(h * r));
            b = Rect(0, (int)(fH - h * r), m_nWidth, m_nHeight);
        } else {
            a = Rect(0, 0, (int)(w * r), m_nHeight);
            b = Rect((int)(fW - w * r), 0, m_nWidth, m_nHeight);
        }
        pSprite->setImage(m_pImage->createSubImage(a, false));
        if (m_pSecond) {
            m_pSecond->setImage(m_pImage->createSubImage(b, false));
            m_pSecond->setPosition(Point((float)(m_nX0 + b.left), (float)(m_nY0 + b.top)));
        }
    }
    if (!m_pTimer->isDone())
        return false;
    // Removal comes last, after the final crop has been set and only once the timer is done.
    if (m_bRemove)
        removeFromMode(pSprite);
    if (m_bSplit)
        removeFromMode(m_pSecond);
    return true;
}

// ---------------------------------------------------------------------------
// SCReveal

SCReveal::SCReveal(int nDirection, float fSpeed, char const* psImage)
    : m_nDirection(nDirection), m_fEdge(0.0f), m_nStep(1), m_fSpeed(fSpeed)
{
    KEL_FUNC();
    m_pImage = picturesService()->getImage(psImage);
    KEL_ASSERT(m_pImage);
    // The edge crosses the contents rectangle, not the full image. It begins on the side the
    // picture is uncovered from, and m_nStep carries the sign, so a positive speed leads to the
    // far side in every direction.
    m_rect = m_pImage->getContentsRect();
    switch (nDirection) {
    case 0:
        m_fEdge = (float)m_rect.bottom;
        m_nStep = -1;
        break;
    case 1:
        m_fEdge = (float)m_rect.top;
        m_nStep = 1;
        break;
    case 2:
        m_fEdge = (float)m_rect.left;
        m_nStep = 1;
        break;
    default:
        m_fEdge = (float)m_rect.right;
        m_nStep = -1;
        break;
    }
}

void SCReveal::start(SpritePtr pSprite)
{
    KEL_FUNC();
    // Zero seconds does not move the edge, but it gets past the unchanged-edge test in update, so
    // the starting strip is set at once.
    update(0.0f, pSprite);
}

bool SCReveal::update(float fSeconds, SpritePtr pSprite)
{
    KEL_FUNC();
    int nOld = (int)m_fEdge;
    m_fEdge = m_fEdge + m_fSpeed * ((float)m_nStep * fSeconds);
    bool bDone = false;
    // The edge is put exactly on the far side when it passes it, so a long frame cannot ask for
    // pixels outside the contents rectangle.
    if (m_nDirection == 0 && m_fEdge <= (float)m_rect.top) {
        m_fEdge = (float)m_rect.top;
        bDone = true;
    } else if (m_nDirection == 1 && m_fEdge >= (float)m_rect.bottom) {
        m_fEdge = (float)m_rect.bottom;
        bDone = true;
    } else if (m_nDirection == 2 && m_fEdge >= (float)m_rect.right) {
        m_fEdge = (float)m_rect.right;
        bDone = true;
    } else if (m_nDirection != 0 && m_nDirection != 1 && m_nDirection != 2 && m_fEdge <= (float)m_rect.left) {
        m_fEdge = (float)m_rect.left;
        bDone = true;
    }
    int nEdge = (int)m_fEdge;
    // Nothing new would show while the edge stays within the same pixel, so no sub-image is made:
    // a move from 85.9 to 85.2 keeps the picture. Zero seconds is let through for the call from
    // start.
    if (nEdge == nOld && fSeconds != 0.0f)
        return bDone;
    Rect visible;
    // The insertion point is the picture's origin as seen from the crop, hence the minus signs.
    // With direction 0, contents rows 10 to 109, a speed of 50 and 0.5 seconds gone, the edge is
    // at 85: rows 85 to 109 are cut out and an insertion y of -85 draws them 85 pixels below the
    // sprite's position.
    int nInsX = -m_rect.left;
    int nInsY = -m_rect.top;
    switch (m_nDirection) {
    case 0:
        visible = Rect(m_rect.left, nEdge, m_rect.right, m_rect.bottom);
        nInsY = -nEdge;
        break;
    case 1:
        visible = Rect(m_rect.left, m_rect.top, m_rect.right, nEdge);
        break;
    case 2:
        visible = Rect(m_rect.left, m_rect.top, nEdge, m_rect.bottom);
        break;
    default:
        visible = Rect(nEdge, m_rect.top, m_rect.right, m_rect.bottom);
        nInsX = -nEdge;
        break;
    }
    ImagePtr pPart = m_pImage->createSubImage(visible, false);
    pPart->setInsPoint(nInsX, nInsY);
    pSprite->setImage(pPart);
    return bDone;
}

// ---------------------------------------------------------------------------
// SCVerticalProgress

SCVerticalProgress::SCVerticalProgress(int nTarget, float fSpeed, char const* psImage)
    : m_fShown(0.0f), m_nTarget(nTarget), m_fSpeed(fSpeed)
{
    KEL_FUNC();
    m_pImage = picturesService()->getImage(psImage);
    KEL_ASSERT(m_pImage);
}

bool SCVerticalProgress::update(float fSeconds, SpritePtr pSprite)
{
    KEL_FUNC();
    int nOld = (int)m_fShown;
    m_fShown = m_fShown + m_fSpeed * fSeconds;
    // Stopping on the target also lets the comparison at the end be exact, since both sides are
    // then the same converted integer.
    if (m_fShown > (float)m_nTarget)
        m_fShown = (float)m_nTarget;
    int nShown = (int)m_fShown;
    // The picture is cut again only when the number of whole rows changes; fractions just add up
    // in m_fShown.
    if (nShown != nOld) {
        int nH = m_pImage->getHeight();
        int nW = m_pImage->getWidth();
        ImagePtr pPart = m_pImage->createSubImage(Rect(0, nH - nShown, nW, nH), false);
        // Moves the crop down by the rows still hidden. At height 100 with 30 rows shown, rows 70
        // to 99 are cut out and the insertion y is -70, so the last row stays put while the top
        // one climbs.
        pPart->setInsPoint(0, nShown - nH);
        pSprite->setImage(pPart);
    }
    return m_fShown == (float)m_nTarget;
}

// ---------------------------------------------------------------------------
// SCPlayAnimation

namespace {

// The frame's "sound" (its own, its sequence's or its animation's) once on
// any free channel; a name that no sample has plays nothing.
void playFrameSound(KEL::SmartPtr<Animation> pAnimation, KEL::String const& sSequence, int nFrame)
{
    KEL_FUNC();
    // The order matters: the property is asked for only after the animation and the frame are
    // known to exist.
    if (!pAnimation || !pAnimation->hasFrame(sSequence, nFrame) ||
        !pAnimation->hasFrameProp(sSequence, nFrame, "sound"))
        return;
    KEL::String sSound = pAnimation->getFrameProp(sSequence, nFrame, "sound");
    ISounds* pSounds = sounds();
    KEL_ASSERT(pSounds != nullptr);
    if (!pSounds->hasSample(sSound))
        return;
    KEL::SmartPtr<Sample> pSample = pSounds->getSample(sSound);
    if (pSample)
        pSounds->playSample(pSample, false, -1);
}

} // namespace

SCPlayAnimation::SCPlayAnimation(bool bRemove, bool bRestart) : m_bRemove(bRemove), m_bRestart(bRestart), m_fSpeed(1.0f)
{
}

void SCPlayAnimation::start(SpritePtr pSprite)
{
    KEL_FUNC();
    // Without restart the sprite keeps its frame and its playing state, so an animation that is
    // already stopped can be done at the first update.
    if (!m_bRestart)
        return;
    // Another kind of sprite is left alone here; the update refuses it.
    if (AnimSprite* pAS = dynamic_cast<AnimSprite*>(pSprite.getObject())) {
        pAS->setFrame(0, -1.0f);
        pAS->play();
    }
}

bool SCPlayAnimation::update(float fSeconds, SpritePtr pSprite)
{
    KEL_FUNC();
    AnimSprite* pAS = dynamic_cast<AnimSprite*>(pSprite.getObject());
    KEL_ASSERT(pAS);
    int nBefore = pAS->getFrame();
    pAS->update(m_fSpeed * fSeconds);
    int nAfter = pAS->getFrame();
    KEL::SmartPtr<Animation> pAnimation = pAS->getAnimation();
    KEL::String sSequence = pAS->getSequence();
    // A lower frame number is taken as a wrap past the end. Going from 6 to 1 in a sequence of 8
    // sounds frame 7 here, then -1 makes the loop below sound 0 and 1. Without a wrap, 2 to 4
    // sounds 3 and 4, and an unchanged frame sounds nothing.
    if (nBefore > nAfter) {
        int nCount = pAS->getFrameCount(nullptr);
        for (int f = nBefore + 1; f < nCount; ++f)
            playFrameSound(pAnimation, sSequence, f);
        nBefore = -1;
    }
    for (int f = nBefore + 1; f <= nAfter; ++f)
        playFrameSound(pAnimation, sSequence, f);
    // Asked only after the sounds, so the frames reached in the last step are still heard.
    if (pAS->isPlaying())
        return false;
    if (m_bRemove)
        removeFromMode(pSprite);
    return true;
}

void SCPlayAnimation::setSpeed(float fSpeed)
{
    m_fSpeed = fSpeed;
}

float SCPlayAnimation::getSpeed()
{
    return m_fSpeed;
}
