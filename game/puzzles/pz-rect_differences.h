// PuzzleRectDifferences: spot the differences between two pictures side by
// side. Each difference is a rectangle of the screen and an overlay picture;
// a click inside the rectangle, or at the same place of the other picture,
// shows the overlay over both pictures. While the mouse is over the
// pictures a second cursor follows it in the other picture. A status label
// can show how many differences are left ($L$), in all ($T$) and found
// ($F$). Solved when every difference is found.
//
// Definition keywords (any case; other lines go to the common keywords):
//   Background <image> [<x> <y>]          the play area; the pictures'
//                                         distance is half its width
//   LeftImage <image> [<x> <y>], RightImage <image> [<x> <y>]
//   Diff <image> <left> <top> <right> <bottom>
//   Status <format> <font> <x> <y> [<width>]
//   SfxCorrect <sound>, SfxWrong <sound>
// Background, LeftImage and RightImage come before the Diff lines that use
// their layout.
#ifndef GAME_PUZZLES_PZ_RECT_DIFFERENCES_H
#define GAME_PUZZLES_PZ_RECT_DIFFERENCES_H

#include "game/launch/tavpzcustomizer.h"
#include "ho/modes/puzzlemode.h"

struct RectDiff {
    SpritePtr overlays[2]; // over the left and the right picture
    Rect area;
    bool found;
};

class PuzzleRectDifferences : public PuzzleMode, public IHintPointSource {
public:
    enum { PICTURE_Z = 10, OVERLAY_Z = 16, CURSOR_Z = 2000, STATUS_Z = 10071, FIRST_STATUS_Z = 10070 };
    // The layout every puzzle starts with: two pictures of 344 x 412.
    enum {
        DEFAULT_PICTURE_DISTANCE = 358,
        DEFAULT_RIGHT_X = 376,
        DEFAULT_HALF_HEIGHT = 206,
        DEFAULT_HALF_WIDTH = 172,
        DEFAULT_PICTURE_Y = 15,
        DEFAULT_LEFT_X = 18
    };
    // Most differences of one definition.
    enum { MAX_DIFFERENCES = 1000 };

    PuzzleRectDifferences(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles);
    virtual ~PuzzleRectDifferences();

    virtual bool onMouseButtonDown(int nButton, int nX, int nY);
    virtual bool onMouseMove(int nX, int nY);
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);
    virtual void onInit();
    // 501 while every difference is found and the ending has not started.
    virtual void onUpdate(float fSeconds);
    // Ids below 5 stay with the puzzle; the others go to the frame.
    virtual void onCallback(int nId, void* pData);
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);
    // Keeps the sprites with the mode until it is deleted.
    virtual void onEnd();
    // The centre of a random difference not yet found; false when none.
    virtual bool getHintPoint(Point& out);

    int countRemaining() const;
    bool allFound() const;
    void updateStatus();
    // The point's x in the other picture.
    float mirroredX(float fX) const;

    KEL::List<RectDiff*> const& getDifferences() const { return m_lDifferences; }
    Rect getPlayArea() const { return m_rcPlayArea; }
    KEL::SmartPtr<Label> getStatusLabel() const { return m_pStatusLabel; }
    SpritePtr getMirrorCursor() const { return m_pMirrorCursor; }
    int getPictureDistance() const { return m_nPictureDistance; }
    int getRightPictureX() const { return m_nRightPictureX; }
    int getHalfPictureHeight() const { return m_nHalfPictureHeight; }
    int getHalfPictureWidth() const { return m_nHalfPictureWidth; }
    int getPictureY() const { return m_nPictureY; }
    int getLeftPictureX() const { return m_nLeftPictureX; }

protected:
    void updateMirrorCursor(int nX, int nY);
    // The LeftImage and RightImage lines.
    void readPicture(KEL::List<KEL::String>& lTokens, bool bRight);

    KEL::String m_sDefinitionFile;
    Rect m_rcPlayArea;
    KEL::SmartPtr<Label> m_pStatusLabel;
    KEL::String m_sStatusFormat;
    SpritePtr m_pMirrorCursor;
    KEL::List<RectDiff*> m_lDifferences; // owned
    KEL::SmartPtr<SoundSample> m_pSfxCorrect;
    KEL::SmartPtr<SoundSample> m_pSfxWrong;
    // The layout of the two pictures: each puzzle keeps its own, so that a
    // puzzle made while another is put aside leaves that one's alone.
    int32_t m_nPictureDistance;
    int32_t m_nRightPictureX;
    int32_t m_nHalfPictureHeight;
    int32_t m_nHalfPictureWidth;
    int32_t m_nPictureY;
    int32_t m_nLeftPictureX;
};

#endif // GAME_PUZZLES_PZ_RECT_DIFFERENCES_H
