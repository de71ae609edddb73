// IVisualObject: what layout code needs of anything it places on screen
// (sprites, and tables of sprites): size, position, z-order, visibility
// and a clip rectangle. It holds no data; Sprite implements every
// operation.
#ifndef ENGINE_VISUALOBJECT_H
#define ENGINE_VISUALOBJECT_H

#include "engine/gfx/point.h"
#include "kel/refcount.h"

class Rect;

class IVisualObject : public KEL::RefCountedObject {
public:
    virtual ~IVisualObject() {}

    virtual void getSize(int* pWidth, int* pHeight) = 0;
    virtual void setSize(int nWidth, int nHeight) = 0;
    virtual Point getSize() = 0;
    // Each coordinate truncated towards zero, then the int setter.
    virtual void setSize(Point const& size) { setSize((int)size.x, (int)size.y); }
    virtual int getWidth()
    {
        int nWidth = 0;
        int nHeight = 0;
        getSize(&nWidth, &nHeight);
        return nWidth;
    }
    virtual int getHeight()
    {
        int nWidth = 0;
        int nHeight = 0;
        getSize(&nWidth, &nHeight);
        return nHeight;
    }
    virtual void getPosition(int* pX, int* pY) = 0;
    virtual void setPosition(int nX, int nY) = 0;
    virtual void getPosition(float* pX, float* pY) = 0;
    virtual void setPosition(float fX, float fY) = 0;
    virtual Point getPosition() = 0;
    virtual void setPosition(Point const& position) = 0;
    virtual void move(Point const& delta) = 0;
    virtual int getZOrder() = 0;
    virtual void setZOrder(int nZOrder) = 0;
    virtual bool isVisible() = 0;
    virtual void setVisible(bool bVisible) = 0;
    virtual void setClipRect(Rect const& rect) = 0;
    virtual void clearClipRect() = 0;
};

#endif // ENGINE_VISUALOBJECT_H
