// Scene scripts of the game's hidden-object puzzle: the file read as at the
// first push (its own Background, StartDescendingLayer and layered Item
// lines over the scene's and the frame's keywords), the groups opened with
// their silhouettes, every item clicked (dialog commands end at once, with
// no dialog pushed), a hint and a few seconds of updates.
#include "game/puzzles/pz-tav-ho.h"
#include "game/story/talkdialog.h"

#include "testutil/bounded_reader.h"
#include "testutil/puzzle_fuzz_util.h"

namespace {

enum { MAX_CLICKS = 64 };

class FuzzRoom : public fuzzutil::BoundedReader<TAVPzHo> {
public:
    using BoundedReader::BoundedReader;
    void showTalkDialog(TalkDialog* pDialog, HOItemPtr pItem) override
    {
        delete pDialog;
        onCallback(CB_COMMAND_DONE, pItem.getObject());
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    return puzzlefuzz::framed<FuzzRoom>("hiddenobject", pData, nSize, [](FuzzRoom& room, PuzzleModeCustomizer&) {
        room.onInit();
        HOItemList lItems = room.getAllItems();
        for (int i = 0; i < lItems.getLength() && i < MAX_CLICKS; ++i) {
            if (isNULL(lItems.getAt(i)->pSprite))
                continue;
            Point p = lItems.getAt(i)->pSprite->getContentsBoundingRect().getCenter();
            room.onMouseButtonUp(1, (int)p.x, (int)p.y);
            room.onUpdate(0.5f);
        }
        room.pickHintItem();
        for (int i = 0; i < 4; ++i)
            room.onUpdate(0.5f);
    });
}
