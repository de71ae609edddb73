// TAVTipMode: one short help text over the running screen, the game's form
// of the framework's tips. A framed background, the text, an OK button and,
// when the layout asks, animated help arrows that point at spots of the
// screen below, and rectangles through which a click goes straight on to
// that screen (closing the tip). The modes below go on being drawn and
// updated.
//
// TAVTipData is the layout, shared by its creator and the popup; without
// one the popup is centred on the screen with its OK button and no arrows.
#ifndef GAME_STORY_TAVTIPMODE_H
#define GAME_STORY_TAVTIPMODE_H

#include "engine/app/gamemode.h"
#include "engine/gfx/point.h"
#include "engine/gfx/rect.h"
#include "engine/gfx/sprite.h"
#include "engine/ui/button.h"
#include "kel/list_impl.h"
#include "kel/refcount.h"
#include "kel/str.h"

// One help arrow: the point it points at and its turn in degrees.
class Arrow : public KEL::RefCountedObject {
public:
    Arrow();
    virtual ~Arrow();

    Point m_ptTarget;
    float m_fAngle;
};

class TAVTipData : public KEL::RefCountedObject {
public:
    // Centred on (400, 300), no arrows, no pass-through rectangles, the OK
    // button and the cursor shown.
    TAVTipData();
    virtual ~TAVTipData();

    // The popup's centre; the build moves it away from a first arrow that
    // falls inside the popup and writes the moved centre back.
    Point m_ptPosition;
    KEL::List<KEL::SmartPtr<Arrow> > m_lArrows;
    // Screen rectangles where a button release closes the tip and also
    // reaches the modes below.
    KEL::List<Rect> m_lPassRects;
    bool m_bShowOkButton;
    bool m_bShowCursor;
};

class TAVTipMode : public GameMode {
public:
    // The text as shown (already localised); a null layout is a new default
    // one. With pass-through rectangles, input the tip does not take goes
    // on to the modes below.
    TAVTipMode(char const* psText, TAVTipData* pData);
    virtual ~TAVTipMode();

    // Id 0 (the OK button) closes the tip: the modes pushed over it first,
    // then "pop_up_close" and the tip itself.
    virtual void onCallback(int nId, void* pData);
    virtual void onInit();
    // A release inside a pass-through rectangle closes the tip and is not
    // consumed; any other release is.
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);
    // Keeps the cursor visible.
    virtual void onUpdate(float fSeconds);

    // The picture of a help arrow as the tip draws it (not added to any
    // mode), and whether all of it lies on the screen.
    static SpritePtr newArrowSprite(Arrow const& arrow);
    static bool isArrowOnScreen(Arrow const& arrow);

    KEL::String getText() const { return m_sText; }
    TAVTipData* getTipData() const { return m_pTipData.getObject(); }
    KEL::SmartPtr<Button> getButton() const { return m_pButton; }

private:
    void close();

    KEL::String m_sText;
    KEL::SmartPtr<TAVTipData> m_pTipData;
    KEL::SmartPtr<Button> m_pButton;
};

#endif // GAME_STORY_TAVTIPMODE_H
