// IPictures: the application's pictures as gfx, anim and ui use them (the
// image cache with its aliases, blank images and the platform's image
// factory and movie decoders). The application implements it and installs
// it (Service<IPictures>, engine/core/service.h).
#ifndef ENGINE_PICTURES_H
#define ENGINE_PICTURES_H

#include "engine/core/service.h"
#include "kel/refcount.h"

class IVideoSpriteImpl;
class Image;
class ImageFactory;

class IPictures {
public:
    virtual ~IPictures() {}
    // A missing image raises FatalErrorException above runtime-warning
    // threshold 5, else yields a placeholder.
    virtual KEL::SmartPtr<Image> getImage(char const* psName) = 0;
    virtual bool hasImage(char const* psName) = 0;
    virtual bool isImageCached(char const* psName) = 0;
    // Enters the image under the lower-cased name.
    virtual void addImage(char const* psName, KEL::SmartPtr<Image> pImage, bool bPinned) = 0;
    // A blank image from the platform's image factory.
    virtual KEL::SmartPtr<Image> createImage(int nWidth, int nHeight, bool bAlpha) = 0;
    // Null without a platform.
    virtual ImageFactory* getImageFactory() = 0;
    // A new movie decoder (owned by the caller); null without a platform.
    virtual IVideoSpriteImpl* createVideoStream() = 0;
};

inline IPictures* pictures()
{
    return Service<IPictures>::get();
}

#endif // ENGINE_PICTURES_H
