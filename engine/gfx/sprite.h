// Sprite: the base visual object. It places an image on the screen at a
// float position (the image's insertion point lands there), with a z-order,
// visibility, opacity, rotation and scale about that position, a colour
// tint, a blend mode, stencil-mask flags, an optional screen clip
// rectangle, an optional filled polygon, a hit-test mode, the sprite
// controllers it owns, named user data and an optional tooltip.
//
// Sprites are shared through SpritePtr. A sprite belongs to at most one
// mode at a time; the mode keeps it in its drawn, input and controlled
// layers and writes the sprite's registration handles for each of them.
// The video driver draws a sprite from its accessors every frame; the
// sprite caches nothing for drawing except the clipped copy of its image,
// rebuilt only when the clip, the position, the scale, the visibility or
// the image change.
#ifndef ENGINE_SPRITE_H
#define ENGINE_SPRITE_H

#include "engine/gfx/color.h"
#include "engine/gfx/image.h"
#include "engine/gfx/point.h"
#include "engine/gfx/rect.h"
#include "engine/gfx/visualobject.h"
#include "kel/hash_impl.h"
#include "kel/list_impl.h"
#include "kel/str.h"

#include <stddef.h>

#include <vector>

class ISpriteMode;
class IVideoDriver;
class Sprite;
class SpriteController;

typedef KEL::SmartPtr<Sprite> SpritePtr;

class Sprite : public IVisualObject {
public:
    // How hitTest decides.
    enum HitMode {
        HIT_OPAQUE = 0,   // stored pixels that are not fully transparent (any other value too)
        HIT_CONTENTS = 1, // the stored pixels
        HIT_IMAGE = 2     // the whole virtual canvas
    };
    enum BlendMode {
        BLEND_NORMAL = 0,  // source alpha, one minus source alpha
        BLEND_ADDITIVE = 1 // source alpha, one
    };
    enum MaskFlags {
        MASK_DRAW_COLOR = 1, // colour is written
        MASK_WRITE = 2,      // writes the stencil mask where alpha is above 0
        MASK_CLEAR = 4       // clears the stencil mask first
    };
    // The point that stands for "no position" of a tooltip.
    static Point noPosition() { return Point(-1000.0f, -1000.0f); }

    // No image at (0, 0), z 0; visible.
    Sprite();
    Sprite(int nX, int nY, int nZOrder);
    Sprite(Point const& position, int nZOrder);
    // The image found by name through the application.
    Sprite(char const* psImage, int nX, int nY, int nZOrder);
    Sprite(char const* psImage, Point const& position, int nZOrder);
    Sprite(ImagePtr pImage, int nX, int nY, int nZOrder);
    Sprite(ImagePtr pImage, Point const& position, int nZOrder);
    // Deletes the controllers still attached.
    virtual ~Sprite();

    // ---- IVisualObject
    // The image's virtual canvas; 0, 0 when invisible or without image.
    virtual void getSize(int* pWidth, int* pHeight);
    // Ignored: a sprite is as large as its image.
    virtual void setSize(int nWidth, int nHeight);
    virtual Point getSize();
    virtual void setSize(Point const& size);
    virtual int getWidth();
    virtual int getHeight();
    // Truncated towards zero.
    virtual void getPosition(int* pX, int* pY);
    virtual void setPosition(int nX, int nY);
    virtual void getPosition(float* pX, float* pY);
    virtual void setPosition(float fX, float fY);
    virtual Point getPosition();
    virtual void setPosition(Point const& position);
    virtual void move(Point const& delta);
    virtual int getZOrder();
    // A changed z re-sorts the sprite in its mode's drawn and input layers
    // (at the head of its new layer).
    virtual void setZOrder(int nZOrder);
    virtual bool isVisible();
    // Also refreshes the tooltip and the clipped image.
    virtual void setVisible(bool bVisible);
    virtual void setClipRect(Rect const& rect);
    virtual void clearClipRect();

    // ---- Sprite
    // A point of the screen bounding rectangle (the contents' one with
    // ALIGN_CONTENTS) chosen by AlignFlags; the position for 0.
    virtual Point getAlignedPosition(int nFlags);
    virtual void setPosition(int nX, int nY, bool bKeepImage);
    virtual void setPosition(float fX, float fY, bool bKeepImage);
    // The one position setter that stores. With bKeepImage the image stays
    // where it is on the screen and its insertion point (shared by every
    // sprite showing the image) moves under the new position.
    virtual void setPosition(Point const& position, bool bKeepImage);
    // Stored without clamping.
    virtual void setAlpha(float fAlpha);
    // Screen coordinates, by hit mode, on the display image; visibility is
    // not looked at.
    virtual bool hitTest(Point const& point);
    virtual void setHitMode(int nHitMode);
    virtual int getHitMode();
    virtual int getX();
    virtual int getY();
    // The screen rectangle of the display image's whole canvas (respectively
    // its stored pixels), rotated and scaled; all zero when the sprite is
    // invisible or has no display image.
    virtual Rect getBoundingRect();
    virtual Rect getContentsBoundingRect();

    // Controllers: owned from addController on; every controller that
    // leaves the list is deleted.
    // Appends, registers the sprite for controller updates with its mode,
    // then starts the controller. A sprite of no mode only appends and
    // starts: its mode registers it when the sprite is added to one.
    virtual void addController(SpriteController* pController);
    // Removes and deletes it; nothing for a controller not in the list.
    virtual void removeController(SpriteController* pController);
    // One frame of every controller, oldest first; done ones are deleted.
    // Nothing while paused.
    virtual void updateControllers(float fSeconds);
    // Runs every controller to its end; those that never end stay.
    virtual void finishControllers();
    virtual int getControllerCount();
    // 0 is the oldest; a bad index raises the list's error.
    virtual SpriteController* getController(int nIndex);
    virtual void deleteAllControllers();
    virtual bool areControllersPaused();
    virtual void pauseControllers();
    virtual void resumeControllers();
    // The first controller at nStart or later that is a T (or derives from
    // T), else null. T must be a complete controller class where this is
    // used.
    template <class T>
    T* findController(int nStart)
    {
        for (size_t i = nStart < 0 ? 0 : (size_t)nStart; i < m_vControllers.size(); ++i)
            if (T* pFound = dynamic_cast<T*>(m_vControllers[i]))
                return pFound;
        return nullptr;
    }

    // Input hooks, called by the owning mode's input routing; the button
    // is a flag (1 left, 2 middle, 4 right, 8 wheel up, 16 wheel down).
    // Each bool answer says whether the event was consumed.
    virtual void onMouseEnter();
    virtual void onMouseLeave();
    virtual void onMouseMove(int nX, int nY);
    virtual bool onMouseButtonDown(int nButton);
    virtual bool onMouseButtonUp(int nButton);
    virtual void onFocusGained();
    virtual void onFocusLost();
    virtual bool onKeyDown(int nKey, int nModifiers);
    virtual bool onKeyUp(int nKey, int nModifiers);
    virtual bool onChar(int nChar);

    // With the new position truncated towards zero, before it is stored.
    virtual void onPositionChanging(int nX, int nY);
    // After the position was stored: the clipped image, then the tooltip.
    virtual void onPositionChanged();
    virtual void onAddedToMode();
    // Removes the sprite's tooltip from the mode; tooltip and mode are
    // forgotten.
    virtual void onRemovedFromMode();
    // Tells the mode the tooltip's enabled state (the visibility) and its
    // area (the contents' bounding rectangle).
    virtual void updateTooltip();

    // ---- Image
    ImagePtr getImage() const { return m_pImage; }
    // The clipped copy while a clip rectangle is set, else the image.
    ImagePtr getDisplayImage() const { return m_pClipRect ? m_pClippedImage : m_pImage; }
    // Shows the sprite exactly when the image is not null.
    void setImage(ImagePtr pImage);
    // Through the application's image lookup.
    void setImage(char const* psName);

    // ---- Drawing attributes
    float getAlpha() const { return m_fAlpha; }
    // Degrees, clockwise on the screen; stored without wrapping.
    float getAngle() const { return m_fAngle; }
    void setAngle(float fAngle);
    Color getTint() const { return m_tint; }
    void setTint(Color const& tint);
    float getScaleX() const { return m_fScaleX; }
    float getScaleY() const { return m_fScaleY; }
    void getScale(float* pScaleX, float* pScaleY) const;
    Point getScale() const { return Point(m_fScaleX, m_fScaleY); }
    // The scale setters rebuild the clipped image while a clip is set.
    void setScale(float fScale);
    void setScale(float fScaleX, float fScaleY);
    void setScale(Point const& scale);
    void setBlendMode(int nBlendMode) { m_nBlendMode = nBlendMode; }
    int getBlendMode() const { return m_nBlendMode; }
    void setMaskMode(int nMaskMode) { m_nMaskMode = nMaskMode; }
    int getMaskMode() const { return m_nMaskMode; }
    void setMasked(bool bMasked) { m_bMasked = bMasked; }
    bool isMasked() const { return m_bMasked; }
    // The list itself; callers may edit it in place. Not empty: the sprite
    // is drawn as a filled polygon of these points.
    KEL::List<Point>& getPolygon() { return m_lPolygon; }
    void setPolygon(KEL::List<Point> const& lPoints);
    bool hasClipRect() const { return m_pClipRect != nullptr; }
    // A copy, or the all-zero rectangle without a clip.
    Rect getClipRect() const;
    // Rebuilds the clipped image from the image, the clip rectangle and the
    // screen rectangle of the contents.
    void updateClippedImage();

    // The z-order under its shorter name.
    int getZ() { return getZOrder(); }
    void setZ(int nZOrder) { setZOrder(nZOrder); }

    // ---- Coordinates
    // A screen point in image coordinates (origin at the top-left of the
    // display image's virtual canvas), and back.
    Point screenToImage(Point const& point);
    Point imageToScreen(Point const& point);

    // ---- Hit tests (screen coordinates, on the display image)
    bool pointInsideImage(Point const& point);
    bool pointInsideImage(int nX, int nY);
    bool pointInsideContents(Point const& point);
    // On a stored pixel whose alpha is above the threshold.
    bool pointInsideOpaque(Point const& point, int nThreshold);
    // Pixel-mask collision through both images' collision shapes (alpha
    // threshold 0..255, cell size, fill fraction 0.5); false when either
    // sprite has no image.
    bool collidesWith(SpritePtr pOther, int nAlphaThreshold, int nCellSize);

    // ---- Overlap of screen boxes: each sprite's display image rectangle
    // (the stored pixels, respectively the whole canvas) scaled and turned
    // with its sprite. Touching counts; a sprite without a display image
    // overlaps nothing.
    bool overlapsContents(SpritePtr pOther);
    bool overlaps(SpritePtr pOther);

    // ---- User data: named pointers the sprite never frees; names are
    // compared exactly. A name never stored raises the table's error.
    void setUserData(char const* psName, void* pData);
    void* getUserData(char const* psName) const;
    bool hasUserData(char const* psName) const;

    // ---- Mode
    // Called by the mode that adds the sprite; runs onAddedToMode.
    void setMode(ISpriteMode* pMode);
    ISpriteMode* getMode() const { return m_pMode; }

    // ---- Tooltip (kept by the owning mode, which the sprite needs)
    // Moves, fixes and retexts the tooltip the sprite has, or creates one
    // over the contents' bounding rectangle. noPosition() means the
    // tooltip follows the mouse.
    void setTooltip(char const* psText, Point const& position);
    // A theme button-style name for the sprite's existing tooltip.
    void setTooltipStyle(char const* psStyle);
    void removeTooltip();
    void* getTooltip() const { return m_hTooltip; }

    // A new sprite with the image, position, z and drawing attributes of
    // this one; controllers, user data, tooltip and mode are not copied.
    SpritePtr clone();

    // ---- The video driver every sprite draws through
    static void setVideoDriver(IVideoDriver* pDriver);
    static IVideoDriver* getVideoDriver();

private:
    friend class GameMode;

    void init(float fX, float fY, int nZOrder);
    // Empties the controller list, then deletes what it held.
    void deleteControllers();
    // screenToImage with the given image as reference.
    Point screenToImageOf(Point const& point, Image* pImage);
    // The screen rectangle of r, given relative to the insertion point.
    Rect toScreenRect(Rect const& r);
    // The user-data table, made when first needed.
    KEL::Hash<KEL::String, void*>& userData() const;
    // The screen box (centre, size, angle) of r, given relative to the
    // insertion point.
    void toScreenBox(Rect const& r, Point* pCenter, Point* pSize);

    static IVideoDriver* s_pVideoDriver;

    // Registration handles, written only by the owning mode: the node of
    // the sprite's layer in the mode's layer list and the sprite's own node
    // in that layer, for the drawn, input and controlled layers.
    void* m_hDrawnLayer;
    void* m_hDrawnNode;
    void* m_hInputLayer;
    void* m_hInputNode;
    void* m_hControlledLayer;
    void* m_hControlledNode;
    ISpriteMode* m_pMode;                          // not counted
    // Named pointers (not owned), in 97 buckets; made on first use.
    mutable KEL::SmartPtr<KEL::Hash<KEL::String, void*>> m_pUserData;
    ImagePtr m_pImage;
    int32_t m_nZOrder;
    bool m_bVisible;
    float m_fX;
    float m_fY;
    float m_fAlpha;
    float m_fAngle;
    Color m_tint;
    float m_fScaleX;
    float m_fScaleY;
    int32_t m_nMaskMode;
    int32_t m_nBlendMode;
    bool m_bMasked;
    // Owned, oldest first; one array, so the controller pass reads a
    // sprite's controllers without following a chain of nodes.
    std::vector<SpriteController*> m_vControllers;
    bool m_bControllersPaused;
    KEL::List<Point> m_lPolygon;
    Rect* m_pClipRect;                          // owned, null without a clip
    ImagePtr m_pClippedImage;
    void* m_hTooltip;                           // the tooltip's handle in the mode
    int32_t m_nHitMode;

    Sprite(Sprite const&) = delete;
    Sprite& operator=(Sprite const&) = delete;
};

#endif // ENGINE_SPRITE_H
