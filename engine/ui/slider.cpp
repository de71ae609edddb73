/*
 * Turns pointer positions into a value in a range and draws that value as a track with a thumb on
 * it. Mouse events reach SliderBase directly or through the thumb, become a distance along the
 * track, then a value; setValue stores it, redraws and fires the callback. The horizontal and
 * vertical classes only pass the axis to shared routines. Drawing sets the track image first and
 * places the thumb last, as the thumb is centred across that image. setup has to run from the
 * constructors of the derived classes, since it draws through virtual methods that SliderBase
 * leaves pure.
 */
#include "engine/ui/slider.h"

#include "engine/gfx/spritemode.h"
#include "engine/gfx/pictures.h"
#include "engine/ui/theme.h"
#include "engine/ui/uiservices.h"
#include "kel/callstack.h"

namespace {

// Gives a borrowed pointer, null without UI services or a theme; callers use it within one
// function and do not store it.
Theme* currentTheme()
{
    IUiServices* pUi = uiServices();
    return pUi ? pUi->getTheme().getObject() : nullptr;
}

int lengthOf(ImagePtr const& pImage, bool bAlongY)
{
    if (isNULL(pImage))
        return 0;
    return bAlongY ? pImage->getHeight() : pImage->getWidth();
}

} // namespace

// ---------------------------------------------------------------------------
// SliderThumb

SliderThumb::SliderThumb(ImagePtr pImage, SliderBase* pSlider) : Control(0, 0, 0, true), m_pSlider(pSlider)
{
    KEL_FUNC();
    setImage(pImage);
}

SliderThumb::~SliderThumb()
{
}

bool SliderThumb::onMouseButtonDown(int nButton)
{
    KEL_FUNC();
    setFocusable(true);
    setFocus();
    // Once the slider has cleared its pointer, the thumb answers false here instead of calling it.
    return m_pSlider != nullptr && m_pSlider->onMouseButtonDown(nButton);
}

bool SliderThumb::onMouseButtonUp(int nButton)
{
    KEL_FUNC();
    dropFocus();
    setFocusable(false);
    return m_pSlider != nullptr && m_pSlider->onMouseButtonUp(nButton);
}

void SliderThumb::onMouseMove(int nX, int nY)
{
    KEL_FUNC();
    if (m_pSlider != nullptr)
        m_pSlider->onMouseMove(nX, nY);
}

// ---------------------------------------------------------------------------
// SliderBase

SliderBase::SliderBase(ImagePtr pFirst, ImagePtr pSecond, ImagePtr pThumb, int nCallbackId, int nMin, int nMax,
                       int nValue)
    : Control(0, 0, 0, true), m_nStyle(STYLE_EMPTYFULL), m_pSecondImage(pSecond), m_pFirstImage(pFirst),
      m_pThumbImage(pThumb), m_nMin(nMin), m_nMax(nMax), m_nValue(nValue), m_nThumbStart(0), m_nThumbEnd(0),
      m_fMinScale(1.0f), m_fMaxScale(1.0f), m_bDragging(false), m_ptGrabOffset(0.0f, 0.0f)
{
    KEL_FUNC();
    // There is no callback target yet, only the id; onAddedToMode fills in the mode.
    setCallback(nullptr, nCallbackId, nullptr);
}

SliderBase::SliderBase(int nCallbackId, int nMin, int nMax, int nValue)
    : Control(0, 0, 0, true), m_nStyle(STYLE_EMPTYFULL), m_nMin(nMin), m_nMax(nMax), m_nValue(nValue),
      m_nThumbStart(0), m_nThumbEnd(0), m_fMinScale(1.0f), m_fMaxScale(1.0f), m_bDragging(false),
      m_ptGrabOffset(0.0f, 0.0f)
{
    KEL_FUNC();
    setCallback(nullptr, nCallbackId, nullptr);
    if (Theme* pTheme = currentTheme())
        pTheme->getSliderImages(m_pFirstImage, m_pSecondImage, m_pThumbImage);
}

SliderBase::~SliderBase()
{
    // The thumb may outlive the slider in another holder's hands, so its pointer back is cleared.
    if (notNULL(m_pThumb))
        static_cast<SliderThumb*>(m_pThumb.getObject())->setSlider(nullptr);
}

void SliderBase::setup()
{
    KEL_FUNC();
    setHitMode(HIT_CONTENTS);
    Theme* pTheme = currentTheme();
    if (pTheme != nullptr)
        pTheme->getSliderScale(m_fMinScale, m_fMaxScale);
    // With the insertion point in the middle, setPosition in placeThumb places the thumb's centre.
    if (notNULL(m_pThumbImage))
        m_pThumbImage->setInsPoint(ALIGN_HCENTER | ALIGN_VCENTER);
    // Made before setStyle below, which draws and places the thumb.
    m_pThumb = new SliderThumb(m_pThumbImage, this);
    int nStyle = pTheme != nullptr ? pTheme->getSliderStyle() : STYLE_EMPTYFULL;
    // This style can only have come from the theme, so pTheme is not null here.
    if (nStyle == STYLE_FRONTBACK)
        m_pColorScale = pictures()->getImage(pTheme->getSliderColorScale());
    setStyle(nStyle);
}

float SliderBase::getFraction() const
{
    if (m_nMax <= m_nMin)
        return 0.0f;
    // Values outside the range are cut off at the ends: in 0 to 10, a value of 25 gives 2.5 and so
    // 1.
    float f = (float)(m_nValue - m_nMin) / (float)(m_nMax - m_nMin);
    return f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
}

int SliderBase::getThumbHalf(bool bAlongY) const
{
    return lengthOf(m_pThumbImage, bAlongY) / 2;
}

void SliderBase::setValue(int nValue)
{
    KEL_FUNC();
    // Stops a drag within one step from redrawing and firing again and again.
    if (nValue == m_nValue)
        return;
    m_nValue = nValue;
    // Drawn before the callback fires, so the owner finds the new value both stored and shown.
    updateImage();
    if (getMode() != nullptr)
        fireCallback();
}

void SliderBase::setValueFromPoint(Point const& point)
{
    KEL_FUNC();
    int nDistance = getTrackPosition(point) - m_nThumbStart;
    int nTravel = m_nThumbEnd - m_nThumbStart;
    int nSteps = m_nMax - m_nMin;
    int nValue = m_nMin;
    // Without steps or travel every point means the minimum.
    if (nSteps > 0 && nTravel != 0) {
        // For results from zero up, the added 0.5 makes the cast below round to the nearest step:
        // with 0 to 10 over a travel of 100, distance 47 gives 5.2 and so 5.
        float fValue = (float)m_nMin + (float)nSteps * (float)nDistance / (float)nTravel + 0.5f;
        // Far points are brought near the range before they become ints.
        if (fValue < (float)m_nMin - 1.0f)
            fValue = (float)m_nMin - 1.0f;
        // A float beyond the range of int has no defined conversion, hence the limit before the
        // cast. The spare step on each side is removed after it: 13.5 in 0 to 10 becomes 11, then
        // 10.
        if (fValue > (float)m_nMax + 1.0f)
            fValue = (float)m_nMax + 1.0f;
        nValue = (int)fValue;
        nValue = nValue < m_nMin ? m_nMin : nValue > m_nMax ? m_nMax : nValue;
    }
    setValue(nValue);
}

void SliderBase::setStyle(int nStyle)
{
    KEL_FUNC();
    m_nStyle = nStyle;
    updateImage();
}

// Moves the thumb and the fill for the same value; no callback fires.
void SliderBase::setThumbRange(int nStart, int nEnd)
{
    KEL_FUNC();
    m_nThumbStart = nStart;
    m_nThumbEnd = nEnd;
    updateImage();
}

bool SliderBase::onMouseButtonDown(int)
{
    KEL_FUNC();
    m_bDragging = true;
    Point ptMouse = uiServices()->getMousePosition();
    // A thumb centred at x 150 and pressed at 153 gives an offset of 3, which is taken off every
    // later pointer position, so the thumb does not jump. A press elsewhere has no offset and
    // brings the centre to the pointer.
    if (notNULL(m_pThumb) && m_pThumb->pointInsideImage(ptMouse))
        m_ptGrabOffset = ptMouse - m_pThumb->getPosition();
    else
        m_ptGrabOffset = Point(0.0f, 0.0f);
    setValueFromPoint(ptMouse - m_ptGrabOffset);
    // A press on the bare track gives the thumb the focus too, so that the drag goes on through
    // it.
    if (notNULL(m_pThumb)) {
        m_pThumb->setFocusable(true);
        m_pThumb->setFocus();
    }
    return true;
}

void SliderBase::onMouseMove(int nX, int nY)
{
    KEL_FUNC();
    if (m_bDragging)
        setValueFromPoint(Point((float)nX, (float)nY) - m_ptGrabOffset);
}

bool SliderBase::onMouseButtonUp(int)
{
    KEL_FUNC();
    // Needed for a release that reaches the slider directly; one that comes through the thumb has
    // dropped the focus already.
    if (notNULL(m_pThumb)) {
        m_pThumb->releaseFocus();
        m_pThumb->setFocusable(false);
    }
    m_bDragging = false;
    m_ptGrabOffset = Point(0.0f, 0.0f);
    return true;
}

void SliderBase::onPositionChanged()
{
    KEL_FUNC();
    Control::onPositionChanged();
    // The thumb is a separate sprite and does not follow the slider by itself.
    if (notNULL(m_pThumb))
        updateThumb();
}

void SliderBase::onAddedToMode()
{
    KEL_FUNC();
    Control::onAddedToMode();
    // Replaces the callback target set before, keeping the id and the data.
    setCallback(getMode(), getCallbackId(), getCallbackData());
    if (notNULL(m_pThumb)) {
        getMode()->addInputSprite(m_pThumb.getObject());
        // Placed again because placeThumb sets the z order only once the thumb is in a mode.
        updateThumb();
    }
}

void SliderBase::onRemovedFromMode()
{
    KEL_FUNC();
    // The thumb goes first, while the slider can still be asked for its mode.
    if (notNULL(m_pThumb) && getMode() != nullptr)
        getMode()->removeSprite(m_pThumb.getObject());
    Control::onRemovedFromMode();
}

// ---------------------------------------------------------------------------
// The geometry of both tracks, told the axis

void SliderBase::setupTrack(bool bAlongY)
{
    KEL_FUNC();
    // The class name is needed: a plain setup() would reach the derived override, which calls
    // setupTrack again without end.
    SliderBase::setup();
    int nFrom = -1;
    int nTo = -1;
    Theme* pTheme = currentTheme();
    if (pTheme != nullptr && pTheme->getSliderRange(nFrom, nTo)) {
        m_nThumbStart = nFrom;
        m_nThumbEnd = nTo;
    } else {
        m_nThumbStart = 0;
        m_nThumbEnd = lengthOf(m_pSecondImage, bAlongY);
    }
    // setup has already drawn once with the old travel; this drawing uses the new one.
    updateImage();
}

// Undoes the offsets placeThumb adds: with the slider at x 100 and a thumb 20 long, point 160
// gives 50. The thumb start is still included, and setValueFromPoint subtracts it.
int SliderBase::trackPosition(Point const& point, bool bAlongY)
{
    if (bAlongY)
        return (int)(point.y - (float)getY() - (float)getThumbHalf(true));
    return (int)(point.x - (float)getX() - (float)getThumbHalf(false));
}

void SliderBase::placeThumb(bool bAlongY)
{
    KEL_FUNC();
    if (isNULL(m_pThumb))
        return;
    float fFraction = getFraction();
    int nHalf = getThumbHalf(bAlongY);
    // From 10 to 110, a fraction of 0.25 gives 35.
    int nAlong = m_nThumbStart + (int)((float)(m_nThumbEnd - m_nThumbStart) * fFraction);
    // Half the track image's size across the axis, so the thumb sits on its middle line.
    int nAcross = lengthOf(getImage(), !bAlongY) / 2;
    if (bAlongY)
        m_pThumb->setPosition(getX() + nAcross, getY() + nHalf + nAlong);
    else
        m_pThumb->setPosition(getX() + nHalf + nAlong, getY() + nAcross);
    if (m_pThumb->getMode() != nullptr)
        m_pThumb->setZOrder(getZOrder() + 1);
    m_pThumb->setScale(m_fMinScale + (m_fMaxScale - m_fMinScale) * fFraction);
}

int SliderBase::getFill() const
{
    if (m_nMax <= m_nMin)
        return m_nThumbStart;
    int nValue = m_nValue < m_nMin ? m_nMin : m_nValue > m_nMax ? m_nMax : m_nValue;
    // Multiplies before dividing, as 3 / 10 alone would be 0 in integers; the product has to fit
    // an int. Value 3 in 0 to 10 with a travel from 0 to 50 gives 15.
    return m_nThumbStart + (nValue - m_nMin) * (m_nThumbEnd - m_nThumbStart) / (m_nMax - m_nMin);
}

void SliderBase::renderTrack(bool bAlongY)
{
    KEL_FUNC();
    // Any style other than 0 is drawn this way.
    if (m_nStyle != STYLE_EMPTYFULL) {
        setImage(m_pSecondImage);
        if (notNULL(m_pColorScale)) {
            int nLength = lengthOf(m_pColorScale, bAlongY);
            int nAt = (int)((float)nLength * getFraction());
            // At the maximum the index equals the length, one past the last pixel: 100 becomes 99.
            if (nAt >= nLength - 1)
                nAt = nLength - 1;
            // A scale of length 0 leaves -1 above.
            if (nAt < 0)
                nAt = 0;
            setTint(bAlongY ? m_pColorScale->getPixel(0, nAt) : m_pColorScale->getPixel(nAt, 0));
        }
    } else if (isNULL(m_pFirstImage) || isNULL(m_pSecondImage)) {
        setImage(ImagePtr());
    } else {
        // The track starts half a thumb in, so the thumb's centre can reach
        // both of its ends.
        int nThumb = lengthOf(m_pThumbImage, bAlongY);
        int nHalf = nThumb / 2;
        int nFill = getFill();
        int nSecond = lengthOf(m_pSecondImage, bAlongY);
        // The travel may come from the theme and need not match the image, so the fill is kept
        // within the second image's length.
        nFill = nFill < 0 ? 0 : nFill > nSecond ? nSecond : nFill;
        IPictures* pPictures = pictures();
        ImagePtr pTrack;
        if (bAlongY) {
            pTrack = pPictures->createImage(m_pFirstImage->getWidth(), nThumb + m_pFirstImage->getHeight(), true);
            pTrack->copy(m_pFirstImage.getObject(), 0, nHalf);
            if (nFill > 0)
                pTrack->copy(m_pSecondImage.getObject(), Rect(0, 0, m_pSecondImage->getWidth(), nFill), 0, nHalf);
        } else {
            // Half a thumb is added at each end: a 200 wide image and a thumb of 20 give 220, with
            // the image at 10. Drawing on a new image leaves the pixels of the first one as they
            // were for the next rendering.
            pTrack = pPictures->createImage(nThumb + m_pFirstImage->getWidth(), m_pFirstImage->getHeight(), true);
            pTrack->copy(m_pFirstImage.getObject(), nHalf, 0);
            if (nFill > 0)
                pTrack->copy(m_pSecondImage.getObject(), Rect(0, 0, nFill, m_pSecondImage->getHeight()), nHalf, 0);
        }
        setImage(pTrack);
    }
    updateThumb();
}

// ---------------------------------------------------------------------------
// HSlider and VSlider

HSlider::HSlider(ImagePtr pFirst, ImagePtr pSecond, ImagePtr pThumb, int nCallbackId, int nMin, int nMax, int nValue)
    : SliderBase(pFirst, pSecond, pThumb, nCallbackId, nMin, nMax, nValue)
{
    KEL_FUNC();
    // By now the object counts as an HSlider, so the virtual calls made by setup find the methods
    // below.
    setup();
}

HSlider::HSlider(int nCallbackId, int nMin, int nMax, int nValue) : SliderBase(nCallbackId, nMin, nMax, nValue)
{
    KEL_FUNC();
    setup();
}

HSlider::~HSlider()
{
}

void HSlider::setup()
{
    setupTrack(false);
}

int HSlider::getTrackPosition(Point const& point)
{
    return trackPosition(point, false);
}

void HSlider::updateThumb()
{
    placeThumb(false);
}

void HSlider::updateImage()
{
    renderTrack(false);
}

VSlider::VSlider(ImagePtr pFirst, ImagePtr pSecond, ImagePtr pThumb, int nCallbackId, int nMin, int nMax, int nValue)
    : SliderBase(pFirst, pSecond, pThumb, nCallbackId, nMin, nMax, nValue)
{
    KEL_FUNC();
    setup();
}

VSlider::VSlider(int nCallbackId, int nMin, int nMax, int nValue) : SliderBase(nCallbackId, nMin, nMax, nValue)
{
    KEL_FUNC();
    setup();
}

VSlider::~VSlider()
{
}

// The axis passed here has to agree with the three methods below, or drawing and dragging would
// measure along different directions.
void VSlider::setup()
{
    setupTrack(true);
}

int VSlider::getTrackPosition(Point const& point)
{
    return trackPosition(point, true);
}

void VSlider::updateThumb()
{
    placeThumb(true);
}

// Reached through SliderBase whenever value, style or travel changes; it also places the thumb.
void VSlider::updateImage()
{
    renderTrack(true);
}
