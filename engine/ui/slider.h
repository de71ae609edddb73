// Sliders: an integer between a minimum and a maximum chosen by dragging a
// thumb along a track. SliderBase holds the value, the range, the images
// and the dragging; HSlider and VSlider give the geometry of a horizontal
// and of a vertical track (along x, respectively y; the minimum at the
// left, respectively the top).
//
// The thumb is a control of its own (SliderThumb), a second sprite of the
// slider's mode kept one z step above the slider, that hands its mouse
// events to the slider; it holds its mode's focus (the mouse capture) from
// the press that starts a drag to the release. Every change of the value
// fires the slider's callback; the owner reads the value.
//
// The track has two styles (the theme's "sliderstyle"):
//   0 "emptyfull": the first image, with the second drawn over it from the
//     track's start up to the value;
//   1 "frontback": the second image, tinted with the colour that the
//     theme's colour scale has at the value.
// The thumb's centre travels from the slider's position plus half the
// thumb's length, between the thumb start (the minimum) and the thumb end
// (the maximum); its scale goes from the theme's first "sliderscale" value
// at the minimum to the second at the maximum.
//
// A range whose maximum is not above its minimum, or an empty travel, has
// no steps: the value mapped from a point is then the minimum and the
// thumb and the track show the minimum. Values outside the range are kept
// as they are but shown at the nearer end.
#ifndef ENGINE_SLIDER_H
#define ENGINE_SLIDER_H

#include "engine/gfx/point.h"
#include "engine/ui/control.h"

class SliderBase;

class SliderThumb : public Control {
public:
    // At (0, 0), z 0, enabled, showing the image (none: invisible).
    SliderThumb(ImagePtr pImage, SliderBase* pSlider);
    virtual ~SliderThumb();

    // Takes the focus (focusable first), then hands the press on.
    bool onMouseButtonDown(int nButton) override;
    // Drops the focus (and stops being focusable), then hands it on.
    bool onMouseButtonUp(int nButton) override;
    void onMouseMove(int nX, int nY) override;

    SliderBase* getSlider() const { return m_pSlider; }
    // The slider forgets its thumb this way when it goes.
    void setSlider(SliderBase* pSlider) { m_pSlider = pSlider; }

protected:
    SliderBase* m_pSlider; // not owned
};

class SliderBase : public Control {
public:
    enum { STYLE_EMPTYFULL = 0, STYLE_FRONTBACK = 1 };

    // The first (style 0: the whole track), second (style 0: the part up to
    // the value; style 1: the track) and thumb images.
    SliderBase(ImagePtr pFirst, ImagePtr pSecond, ImagePtr pThumb, int nCallbackId, int nMin, int nMax, int nValue);
    // The theme's slider images.
    SliderBase(int nCallbackId, int nMin, int nMax, int nValue);
    virtual ~SliderBase();

    virtual void setValueFromPoint(Point const& point);
    // The hit mode, the theme's scales and style, the thumb; renders.
    virtual void setup();
    // Where along the track a screen point puts the thumb's centre.
    virtual int getTrackPosition(Point const& point) = 0;
    // Places, layers and scales the thumb for the value.
    virtual void updateThumb() = 0;
    void updateImage() override = 0;

    int getValue() const { return m_nValue; }
    // A new value is stored as it is, renders and, in a mode, fires.
    void setValue(int nValue);
    int getMin() const { return m_nMin; }
    int getMax() const { return m_nMax; }
    int getStyle() const { return m_nStyle; }
    void setStyle(int nStyle);
    void setThumbRange(int nStart, int nEnd);
    int getThumbStart() const { return m_nThumbStart; }
    int getThumbEnd() const { return m_nThumbEnd; }
    bool isDragging() const { return m_bDragging; }
    Point getGrabOffset() const { return m_ptGrabOffset; }
    KEL::SmartPtr<Control> getThumb() const { return m_pThumb; }
    ImagePtr getFirstImage() const { return m_pFirstImage; }
    ImagePtr getSecondImage() const { return m_pSecondImage; }
    ImagePtr getThumbImage() const { return m_pThumbImage; }
    ImagePtr getColorScale() const { return m_pColorScale; }

    // ---- Sprite
    // Any button starts a drag: the thumb jumps to the pointer, or keeps
    // the grabbed point under it when the press is on the thumb.
    bool onMouseButtonDown(int nButton) override;
    void onMouseMove(int nX, int nY) override;
    // Ends the drag; always consumed.
    bool onMouseButtonUp(int nButton) override;
    void onPositionChanged() override;
    // The mode becomes the callback target; the thumb joins its input
    // sprites.
    void onAddedToMode() override;
    // The thumb leaves the mode with the slider.
    void onRemovedFromMode() override;

protected:
    // (value - minimum) / (maximum - minimum), within 0 and 1; 0 for a
    // range without steps.
    float getFraction() const;
    // Half the thumb image's length along the track.
    int getThumbHalf(bool bAlongY) const;
    // The geometry both tracks share, along x or along y.
    void setupTrack(bool bAlongY);
    int trackPosition(Point const& point, bool bAlongY);
    void placeThumb(bool bAlongY);
    void renderTrack(bool bAlongY);
    // Where the second image stops covering the first in style 0, for the
    // value brought into the range.
    int getFill() const;

    int32_t m_nStyle;
    ImagePtr m_pColorScale;
    ImagePtr m_pSecondImage;
    ImagePtr m_pFirstImage;
    ImagePtr m_pThumbImage;
    KEL::SmartPtr<Control> m_pThumb;
    int32_t m_nMin;
    int32_t m_nMax;
    int32_t m_nValue;
    int32_t m_nThumbStart;
    int32_t m_nThumbEnd;
    float m_fMinScale;
    float m_fMaxScale;
    bool m_bDragging;
    Point m_ptGrabOffset;
};

class HSlider : public SliderBase {
public:
    HSlider(ImagePtr pFirst, ImagePtr pSecond, ImagePtr pThumb, int nCallbackId, int nMin, int nMax, int nValue);
    HSlider(int nCallbackId, int nMin, int nMax, int nValue);
    virtual ~HSlider();

    // The travel from the theme's "sliderrange", else 0 to the second
    // image's width.
    void setup() override;
    int getTrackPosition(Point const& point) override;
    void updateThumb() override;
    void updateImage() override;
};

class VSlider : public SliderBase {
public:
    VSlider(ImagePtr pFirst, ImagePtr pSecond, ImagePtr pThumb, int nCallbackId, int nMin, int nMax, int nValue);
    VSlider(int nCallbackId, int nMin, int nMax, int nValue);
    virtual ~VSlider();

    // The travel from the theme's "sliderrange", else 0 to the second
    // image's height.
    void setup() override;
    int getTrackPosition(Point const& point) override;
    void updateThumb() override;
    void updateImage() override;
};

#endif // ENGINE_SLIDER_H
