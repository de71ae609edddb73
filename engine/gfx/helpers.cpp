/*
 * Turns position words of data files into canvas coordinates, and reports processor time between
 * checkpoints. The two jobs share no data: a position comes from its arguments and the image's
 * geometry, while each checkpoint stores its clock reading for the next one to measure from.
 */
#include "engine/gfx/helpers.h"

#include "engine/core/log.h"
#include "engine/gfx/image.h"
#include "engine/gfx/rect.h"
#include "kel/callstack.h"
#include "kel/datanumber.h"
#include "kel/error.h"
#include "kel/str.h"

#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <time.h>

namespace {

// Where the timing checkpoints report; both on for the whole run.
bool s_bClockToStdout = true;
bool s_bClockToLog = true;
// The processor clock at the start (0) and at the last checkpoint.
clock_t const s_nClockStart = 0;
clock_t s_nClockLast = 0;

} // namespace

int parsePositionSpec(char const* psSpec, Image* pImage, bool bHorizontal, char const* psWhere)
{
    KEL_FUNC();
    KEL_ASSERT(pImage != nullptr);
    KEL::String sWord(psSpec);
    int64_t nOffset = 0;
    // The sign stays with the offset: on a canvas 200 wide, "right-20" splits at index 5 into
    // "right" and -20, giving 180. A "+" anywhere takes precedence over an earlier "-".
    int nSign = sWord.find('+');
    if (nSign < 0)
        nSign = sWord.find('-');
    if (nSign >= 0) {
        nOffset = KEL::dataCoord(sWord.substring(nSign), "Position offset", psWhere);
        sWord = sWord.left(nSign);
    }

    int64_t nSize = bHorizontal ? pImage->getWidth() : pImage->getHeight();
    // Held in 64 bits so that adding the offset cannot wrap before the range check at the end.
    int64_t nCoord;
    if (sWord == "contents_center") {
        // This rectangle is relative to the insertion point, so adding that point back gives
        // canvas coordinates. With pixelX 10, insX 30 and 40 stored columns, left goes from -20 to
        // 10 and the centre is 30.
        Rect contents = pImage->getContentsRect();
        int nInsX = 0;
        int nInsY = 0;
        pImage->getInsPoint(&nInsX, &nInsY);
        contents.move(nInsX, nInsY);
        nCoord = bHorizontal ? contents.getLeft() + (int64_t)contents.getWidth() / 2
                             : contents.getTop() + (int64_t)contents.getHeight() / 2;
    } else if (sWord == "center" || sWord == "middle") {
        nCoord = nSize / 2;
    } else if (sWord == "right" || sWord == "bottom") {
        nCoord = nSize;
    } else if (sWord == "left" || sWord == "top") {
        nCoord = 0;
    } else {
        nCoord = KEL::dataCoord(sWord, "Position", psWhere);
    }

    // The coordinate goes on to sums with sizes and other positions.
    return KEL::checkDataValue((double)(nCoord + nOffset), -KEL::DATA_NUMBER_LIMIT, KEL::DATA_NUMBER_LIMIT,
                               KEL::String::format("Position '%s'", (char const*)KEL::String(psSpec).left(40)),
                               psWhere);
}

void clockCheckpoint(char const* psLabel)
{
    KEL_FUNC();
    clock_t nNow = clock();
    // The last reading starts at 0, so the first checkpoint shows the same figure twice.
    float fSinceLast = (float)((double)(nNow - s_nClockLast) / CLOCKS_PER_SEC);
    float fAccumulated = (float)((double)(nNow - s_nClockStart) / CLOCKS_PER_SEC);
    char const* psText = psLabel ? psLabel : "";
    if (s_bClockToStdout) {
        printf("CLOCK : %s : %5.2lf [acc %5.2lf]\n", psText, (double)fSinceLast, (double)fAccumulated);
        fflush(stdout);
    }
    if (s_bClockToLog) {
        KEL::String sLine = KEL::String::format("CLOCK : %s : %5.2lf [acc %5.2lf]\n", psText, (double)fSinceLast,
                                                (double)fAccumulated);
        // Passed as an argument, a "%" in the label is not taken as a format.
        engineLog("%s", (char const*)sLine);
    }
    // Keeps the reading taken on entry, so time spent reporting counts towards the next interval.
    s_nClockLast = nNow;
}
