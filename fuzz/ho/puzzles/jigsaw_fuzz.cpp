// Jigsaw definition files: read and set up, then played a little: every
// piece pressed, dragged towards the picture's place (the dragger drops it
// at once, as no button is held), turned by the right button and the
// wheel, with updates between. The pictures the sample jigsaws name are
// plain opaque blocks made in memory, so that the pieces' lines are read.
#include "ho/puzzles/pz-jigsaw.h"

#include "testutil/puzzle_fuzz_util.h"

namespace {

// The picture names of the sample jigsaws (the seeds), made once.
void makePictures(GameApp* pApp)
{
    static bool s_bMade = false;
    if (s_bMade)
        return;
    s_bMade = true;
    char const* const apsNames[] = {"background", "jigsaw_1", "jigsaw_2", "jigsaw_3", "jigsaw_4", "jigsaw_1_h",
                                    "jigsaw_2_h", "jigsaw_3_h", "jigsaw_4_h", "jigsaw_end", "jigsaw_s1",
                                    "jigsaw_s2", "jigsaw_s3", "jigsaw_s4", "jigsaw_s5", "jigsaw_s6",
                                    "jigsaw_s1_inv", "jigsaw_s2_inv", "jigsaw_s3_inv", "jigsaw_s4_inv",
                                    "jigsaw_s5_inv", "jigsaw_s6_inv", "jigsaw_s_end", "jigsaw_s_overlay0",
                                    "jigsaw_s_overlay1"};
    for (char const* psName : apsNames) {
        ImagePtr pImage = pApp->createImage(40, 30, true);
        pImage->fill(Color(200, 100, 50, 255));
        pApp->getImageCache().add(psName, pImage, true);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    makePictures(puzzlefuzz::World::get().app());
    return puzzlefuzz::with<PuzzleJigsaw>("Jigsaw", pData, nSize, [](PuzzleJigsaw& jigsaw) {
        int nPieces = jigsaw.getPieceCount();
        for (int i = 0; i < nPieces && i < 8; ++i) {
            Point p = jigsaw.getPiece(i)->getSprite()->getPosition();
            Point goal = Point(300, 225) + jigsaw.getPiece(i)->getSprite()->getImage()->getInsPoint();
            jigsaw.onMouseButtonDown(1, (int)p.x, (int)p.y);
            jigsaw.onMouseMove((int)goal.x, (int)goal.y);
            jigsaw.onMouseButtonUp(1, (int)goal.x, (int)goal.y);
            jigsaw.onUpdate(0.5f);
            jigsaw.onMouseButtonUp(4, (int)p.x, (int)p.y);
            jigsaw.onUpdate(0.5f);
            jigsaw.onMouseButtonUp(i % 2 ? 8 : 16, (int)p.x, (int)p.y);
            jigsaw.onCallback(i % 2 ? PuzzleJigsaw::CB_STRIP_BACK : PuzzleJigsaw::CB_STRIP_FORWARD, nullptr);
            jigsaw.onUpdate(0.5f);
        }
        for (int i = 0; i < 10; ++i)
            jigsaw.onUpdate(0.5f);
    });
}
