// MethodShortcuts: short access to the application's services for every
// mode (GameMode derives from it): the application, images by name, blank
// images, localised text, sound samples and theme cursors, and two static
// helpers for theme fonts, one of which picks the largest size at which a
// text fits a box.
#ifndef ENGINE_METHODSHORTCUTS_H
#define ENGINE_METHODSHORTCUTS_H

#include "kel/refcount.h"
#include "kel/str.h"

class Font;
class GameApp;
class Image;
class Sample;

class MethodShortcuts {
public:
    virtual ~MethodShortcuts();

    virtual GameApp* getApp();
    virtual KEL::SmartPtr<Image> getImage(char const* psName);
    virtual KEL::SmartPtr<Image> createImage(int nWidth, int nHeight, bool bAlpha);
    // The key's text in the current language, else the key itself.
    virtual char const* getString(char const* psKey);
    virtual KEL::SmartPtr<Sample> getSample(char const* psName);
    virtual KEL::SmartPtr<Image> getCursor(char const* psName);

    // A copy of the current theme's font of that name.
    static KEL::SmartPtr<Font> getFont(char const* psName);
    // A font with the look of the theme font, at the largest size not above
    // its own at which the text, wrapped at nMaxWidth, fits the box (its
    // lines, without the blank or break that ends them, no wider; strictly
    // lower; with bHeightIsLines nMaxHeight counts lines, at most that
    // many). Only fonts whose factory can change their size are
    // resized: others give "System::DefaultFont". When no size down to 6
    // fits, a copy of the theme font. psWrapped, when given, receives the
    // wrapped lines joined with "\n" of a size that fitted.
    static KEL::SmartPtr<Font> getFittedFont(char const* psName, int nMaxWidth, int nMaxHeight, char const* psText,
                                             KEL::String* psWrapped = nullptr, bool bHeightIsLines = false);
};

#endif // ENGINE_METHODSHORTCUTS_H
