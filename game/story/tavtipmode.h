// TAVTipData, the layout of a tip popup, and TAVTipMode, the popup that
// shows a tip. For now the popup is a plain dialog: the text in the middle
// of the screen, gone at the next click or key. It reads no layout yet.
#ifndef GAME_STORY_TAVTIPMODE_H
#define GAME_STORY_TAVTIPMODE_H

#include "engine/app/dialogmode.h"
#include "engine/gfx/point.h"
#include "engine/gfx/rect.h"
#include "kel/list_impl.h"
#include "kel/refcount.h"
#include "kel/str.h"

class TAVTipData : public KEL::RefCountedObject {
public:
    TAVTipData();
    virtual ~TAVTipData();

    Point m_ptPosition;          // the popup's place, (400, 300) unless set
    KEL::List<Rect> m_lHighlights; // rectangles of the screen to point out
    bool m_bFlagA;
    bool m_bFlagB;
};

class TAVTipMode : public DialogMode {
public:
    // The text as shown; the layout may be null (the default layout).
    TAVTipMode(char const* psText, TAVTipData* pData);
    virtual ~TAVTipMode();

    virtual void onInit();
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);
    virtual bool onKeyDown(int nKey, int nModifiers);

    KEL::String getText() const { return m_sText; }
    TAVTipData* getTipData() const { return m_pData.getObject(); }

private:
    KEL::String m_sText;
    KEL::SmartPtr<TAVTipData> m_pData;
};

#endif // GAME_STORY_TAVTIPMODE_H
