// Headline definition files: read and set up as at the first push (the
// first headline scattered; its dialogs are dropped unshown), then played:
// each part of the current headline picked up, put on its slot and
// released, the animation and the next headline called for, a few
// headlines long, with updates in between.
#include "game/puzzles/pz-headline.h"
#include "game/story/talkdialog.h"

#include "testutil/bounded_reader.h"
#include "testutil/puzzle_fuzz_util.h"

namespace {

enum { MAX_HEADLINES = 4 };

class FuzzHeadline : public fuzzutil::BoundedReader<PuzzleHeadline> {
public:
    using BoundedReader::BoundedReader;
    void showTalkDialog(TalkDialog* pDialog) override { delete pDialog; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    return puzzlefuzz::framed<FuzzHeadline>("headline", pData, nSize, [](FuzzHeadline& puzzle, PuzzleModeCustomizer&) {
        puzzle.onInit();
        for (int nHeadline = 0; nHeadline < MAX_HEADLINES && !puzzle.isSolved(); ++nHeadline) {
            TAVHeadline* pHeadline = puzzle.getHeadlines().getAt(puzzle.getHeadlineIndex());
            // Slots in reverse order, so that some parts first take a
            // slot another part expects and are displaced from it.
            for (int i = pHeadline->slots.getLength() - 1; i >= 0; --i) {
                TAVHeadlineSlot* pSlot = pHeadline->slots.getAt(i);
                SpritePtr pSprite = pSlot->expectedPart->sprite;
                Point from = pSprite->getPosition();
                puzzle.onMouseButtonDown(1, (int)from.x, (int)from.y);
                if (puzzle.getHeadlineDragger()->isDragging())
                    puzzle.getHeadlineDragger()->getDraggable()->getSprite()->setPosition(pSlot->position);
                puzzle.onMouseButtonUp(1, (int)pSlot->position.x, (int)pSlot->position.y);
                puzzle.onUpdate(0.5f);
                puzzle.onUpdate(0.6f);
            }
            for (int nId = 0; nId <= 4; ++nId)
                puzzle.onCallback(nId, nullptr);
            puzzle.onUpdate(0.5f);
        }
        for (int i = 0; i < 4; ++i)
            puzzle.onUpdate(0.5f);
    });
}
