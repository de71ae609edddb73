// The theme's framed panels: fitting the edges of a frame style to whole
// pieces, cutting pieces to a thickness, tiling the background, and
// building a panel either as a table of piece sprites or as one image.
#include "engine/core/log.h"
#include "engine/gfx/pictures.h"
#include "engine/ui/theme.h"

#include "engine/gfx/spritemode.h"
#include "engine/gfx/sprite.h"
#include "engine/ui/uitable.h"
#include "kel/callstack.h"
#include "kel/error.h"

namespace {

// The edges: first corner, first side, middle, last side, last corner.
int const s_aTopEdge[5] = {FP_UL, FP_TL, FP_TOP, FP_TR, FP_UR};
int const s_aBottomEdge[5] = {FP_LL, FP_BL, FP_BOTTOM, FP_BR, FP_LR};
// Vertical edges run from top to bottom, so FP_UL opens both this edge and the top one;
// buildFrameStrip relies on that to tell which side of a piece is the outer one.
int const s_aLeftEdge[5] = {FP_UL, FP_LT, FP_LEFT, FP_LB, FP_LL};
int const s_aRightEdge[5] = {FP_UR, FP_RT, FP_RIGHT, FP_RB, FP_LR};

// Indexed by the FP_ values, so a new or moved part needs its name at the same position.
char const* const s_apsPartNames[FP_COUNT] = {"top", "bottom", "left", "right", "ul", "ur", "ll", "lr", "lt",
                                              "lb",  "rt",     "rb",   "tl",    "tr", "bl", "br", "back"};

// Along the edge: the height for vertical edges, the width for horizontal ones.
int lengthOf(ImagePtr const& pImage, bool bIsY)
{
    // A missing piece counts as zero length, which lets callers add up corners without testing
    // them for null.
    return isNULL(pImage) ? 0 : pImage->getDimension(bIsY);
}

void warnZeroLength(char const* psWhere, int nPart)
{
    engineWarning(0, "%s : frame piece '%s' has no length and is left out", psWhere, s_apsPartNames[nPart]);
}

// A piece of the style, or null when it is missing or (with a warning) of
// zero length along the edge.
ImagePtr usablePiece(FrameStyle* pStyle, int nPart, bool bIsY, char const* psWhere)
{
    ImagePtr pImage = pStyle->lFramePart[nPart];
    // Callers divide by the length of the piece or advance a loop by it, so a zero length is
    // turned into a missing piece here.
    if (notNULL(pImage) && lengthOf(pImage, bIsY) <= 0) {
        warnZeroLength(psWhere, nPart);
        return ImagePtr();
    }
    return pImage;
}

// The first nLength pixels along the edge (from nStart on).
ImagePtr cutAlong(ImagePtr const& pImage, bool bIsY, int nStart, int nLength)
{
    if (bIsY)
        return pImage->createSubImage(0, nStart, pImage->getWidth(), nLength, false);
    return pImage->createSubImage(nStart, 0, nLength, pImage->getHeight(), false);
}

// The thickness of an edge: its middle piece's size across the edge, or,
// for an edge of side pieces only, the first side's, else the corner's.
int thicknessOf(FrameStyle* pStyle, int nMid, int nSide, int nCorner, bool bHorizontalEdge)
{
    // For a horizontal edge the flag is true and getDimension gives the height; for a vertical
    // edge it gives the width. With none of the three pieces present the thickness is 0.
    int const aParts[3] = {nMid, nSide, nCorner};
    for (int i = 0; i < 3; ++i)
        if (notNULL(pStyle->lFramePart[aParts[i]]))
            return pStyle->lFramePart[aParts[i]]->getDimension(bHorizontalEdge);
    return 0;
}

// Tried from a random start, wrapping round: the first decoration of the
// part whose image exists and that ignores size or fits the panel.
Decoration* chooseDecoration(FrameStyle* pStyle, int nPart, int nWidth, int nHeight, KEL::Random& random)
{
    KEL::List<Decoration*>& lDecorations = pStyle->lDecorations[nPart];
    int nCount = lDecorations.getLength();
    if (nCount == 0)
        return nullptr;
    // With 3 decorations and a start of 2 the order is 2, 0, 1, so each is tried once. One that
    // has no image or does not fit passes its turn to the next, and null comes back when none is
    // usable.
    int nStart = random.getInt(0, nCount - 1);
    for (int i = 0; i < nCount; ++i) {
        Decoration* pDecoration = lDecorations.getAt((nStart + i) % nCount);
        if (isNULL(pDecoration->pImage))
            continue;
        if (pDecoration->bIgnoreSize ||
            (pDecoration->pImage->getWidth() <= nWidth && pDecoration->pImage->getHeight() <= nHeight))
            return pDecoration;
    }
    return nullptr;
}

// Copied when the piece has an alpha channel, else drawn.
void putPiece(Image* pTarget, Image* pPiece, int nX, int nY)
{
    if (pPiece->hasAlphaChannel())
        pTarget->copy(pPiece, nX, nY);
    else
        pTarget->draw(pPiece, nX, nY);
}

} // namespace

void Theme::setFramePart(FrameStyle* pStyle, char const* psPart, ImagePtr pImage, bool bFixed)
{
    addFramePart(pStyle, KEL::String(psPart), pImage, bFixed);
}

// Null for a style without a back piece, a case in which buildFrameBackground and buildFramedTable
// throw.
ImagePtr Theme::getFrameBackground(char const* psStyle) const
{
    return getFrameStyle(psStyle)->lFramePart[FP_BACK];
}

// A style with neither border nor back piece gives false, so this is not simply the opposite of
// hasFrameBorderParts.
bool Theme::isFrameBackgroundOnly(char const* psStyle) const
{
    FrameStyle* pStyle = getFrameStyle(psStyle);
    return !pStyle->bHasBorder && notNULL(pStyle->lFramePart[FP_BACK]);
}

bool Theme::hasFrameBorderParts(char const* psStyle) const
{
    return getFrameStyle(psStyle)->bHasBorder;
}

// Works out the final length of one edge and the number of pieces that fill it. If neither the
// middle nor a side is fixed, the edge keeps nLength; otherwise it grows by whole pieces until it
// is at least nLength, so nFitted can exceed the request. nSides counts both sides together and is
// even. fitFrameSize uses just the length, while buildFrameImage hands the counts on to
// drawFrameEdge.
void Theme::fitFrameEdge(FrameStyle* pStyle, bool bIsY, int nLCorner, int nLSide, int nMid, int nRSide,
                         int nRCorner, int nLength, int& nFitted, int& nSides, int& nMids)
{
    KEL_FUNC();
    bool bFixed = pStyle->bFrameFixed[nMid] || pStyle->bFrameFixed[nLSide] || pStyle->bFrameFixed[nRSide];
    int nCorners = lengthOf(pStyle->lFramePart[nLCorner], bIsY) + lengthOf(pStyle->lFramePart[nRCorner], bIsY);
    nSides = 0;
    nMids = 0;
    if (!bFixed) {
        // The middle repeats and the end of the edge cuts its last copy.
        nFitted = nLength;
        // For a length of 100, corners of 10 and a middle of 30, 80 / 30 + 1 gives 3 copies. A
        // middle of 40 also gives 3, the last starting where the far corner lies; buildFrameImage
        // draws the corners after the edges, so they cover it. nSides stays 0, so an edge that is
        // not fixed gets no side pieces in the image.
        ImagePtr pMid = usablePiece(pStyle, nMid, bIsY, "Theme::fitFrameEdge");
        if (notNULL(pMid))
            nMids = (nLength - nCorners) / lengthOf(pMid, bIsY) + 1;
        return;
    }
    KEL_ASSERT(notNULL(pStyle->lFramePart[nLCorner]));
    KEL_ASSERT(notNULL(pStyle->lFramePart[nRCorner]));
    // Side pieces are counted in pairs and drawn half before and half after the middle, so one
    // without the other cannot be laid out.
    KEL_ASSERT(isNULL(pStyle->lFramePart[nLSide]) == isNULL(pStyle->lFramePart[nRSide]));
    KEL_ASSERT(pStyle->bFrameFixed[nLSide] == pStyle->bFrameFixed[nRSide]);
    if (pStyle->bFrameFixed[nLSide])
        KEL_ASSERT(pStyle->bFrameFixed[nMid] || isNULL(pStyle->lFramePart[nMid]));
    ImagePtr pLSide = pStyle->lFramePart[nLSide];
    ImagePtr pRSide = pStyle->lFramePart[nRSide];
    bool bHaveSides = notNULL(pLSide);
    int nSideSize = 0;
    if (bHaveSides) {
        // Indexed by bIsY: entry 0 is the width, entry 1 the height. Both sides must have the same
        // length along the edge, as one size stands for the pair from here on.
        int lSide1Size[2] = {pLSide->getWidth(), pLSide->getHeight()};
        int lSide2Size[2] = {pRSide->getWidth(), pRSide->getHeight()};
        KEL_ASSERT(lSide1Size[bIsY] == lSide2Size[bIsY]);
        nSideSize = lSide1Size[bIsY];
        // A side of zero length would add nothing to the total in the loop below, so the pair is
        // treated as absent.
        if (nSideSize <= 0) {
            warnZeroLength("Theme::fitFrameEdge", nLSide);
            bHaveSides = false;
        }
    }
    ImagePtr pMid = usablePiece(pStyle, nMid, bIsY, "Theme::fitFrameEdge");
    bool bHaveMid = notNULL(pMid);
    int nMidSize = bHaveMid ? lengthOf(pMid, bIsY) : 0;
    int nTotal = nCorners;
    // With sides, one middle is placed first and pairs of sides grow around it; without sides the
    // middle itself repeats. For a length of 100, corners of 10, a middle of 30 and sides of 15,
    // the total runs 20, 50, 80, 110: one middle, four sides and a fitted length of 110.
    while (nTotal < nLength) {
        if (bHaveSides && (nMids > 0 || !bHaveMid)) {
            nSides += 2;
            nTotal += 2 * nSideSize;
        } else if (bHaveMid) {
            nMids += 1;
            nTotal += nMidSize;
        } else {
            KEL_ASSERT(bHaveSides);
        }
    }
    nFitted = nTotal;
}

// Changes the size in place to the one at which the edges come out right. It can grow but not
// shrink, and fitting a size that is already fitted leaves it as it is, so callers may pass
// either. A style without a border keeps the requested size.
void Theme::fitFrameSize(int& nWidth, int& nHeight, char const* psStyle)
{
    KEL_FUNC();
    FrameStyle* pStyle = getFrameStyle(psStyle);
    if (!pStyle->bHasBorder)
        return;
    // The piece counts are required by fitFrameEdge but not used here; each call overwrites them.
    int nTopW = 0, nBotW = 0, nLeftH = 0, nRightH = 0;
    int nSides = 0, nMids = 0;
    int const* t = s_aTopEdge;
    int const* b = s_aBottomEdge;
    int const* l = s_aLeftEdge;
    int const* r = s_aRightEdge;
    fitFrameEdge(pStyle, false, t[0], t[1], t[2], t[3], t[4], nWidth, nTopW, nSides, nMids);
    fitFrameEdge(pStyle, false, b[0], b[1], b[2], b[3], b[4], nWidth, nBotW, nSides, nMids);
    fitFrameEdge(pStyle, true, l[0], l[1], l[2], l[3], l[4], nHeight, nLeftH, nSides, nMids);
    fitFrameEdge(pStyle, true, r[0], r[1], r[2], r[3], r[4], nHeight, nRightH, nSides, nMids);
    // Opposite edges are fitted separately from the same request and must agree, or the panel
    // would not be a rectangle. Their pieces therefore need lengths that add up alike.
    KEL_ASSERT(nTopW == nBotW);
    KEL_ASSERT(nLeftH == nRightH);
    nWidth = nTopW;
    nHeight = nLeftH;
}

// Limits a piece to nThickness pixels across its edge. With bKeepFirst the left or top part stays,
// otherwise the right or bottom part: a right-hand piece 20 wide cut to 12 keeps columns 8 to 19.
// A piece that is already thin enough comes back uncut, and null stays null.
ImagePtr Theme::cutFramePart(ImagePtr pImage, int nThickness, bool bIsY, bool bKeepFirst)
{
    KEL_FUNC();
    if (isNULL(pImage))
        return pImage;
    int nAcross = pImage->getDimension(!bIsY);
    if (nThickness >= nAcross)
        return pImage;
    // buildFramedTable can arrive at a negative thickness when a thin edge shares the loss with a
    // thick one: 30 and 2 in a height of 4 become 16 and -12.
    if (nThickness < 0)
        nThickness = 0;
    int nStart = bKeepFirst ? 0 : nAcross - nThickness;
    if (bIsY)
        return pImage->createSubImage(nStart, 0, nThickness, pImage->getHeight(), false);
    return pImage->createSubImage(0, nStart, pImage->getWidth(), nThickness, false);
}

// Tiles the back piece over the whole panel from the top-left corner, with the last column and row
// running over the panel's edge where the size is no multiple of the piece. buildFrameImage uses
// the result as the canvas for its border, so the background also lies beneath the frame pieces.
ImagePtr Theme::buildFrameBackground(int nWidth, int nHeight, char const* psStyle)
{
    KEL_FUNC();
    FrameStyle* pStyle = getFrameStyle(psStyle);
    ImagePtr pBack = pStyle->lFramePart[FP_BACK];
    if (isNULL(pBack))
        KEL_THROW(FatalErrorException, KEL::String::format("Theme::buildFrameBackground : frame style '%s' has no "
                                                           "back piece",
                                                           psStyle ? psStyle : ""));
    ImagePtr pPanel = pictures()->createImage(nWidth, nHeight, pStyle->bHasAlpha);
    int nBackW = pBack->getWidth();
    int nBackH = pBack->getHeight();
    // The tiling loops advance by these sizes and would not end at zero, so the panel is returned
    // without a background.
    if (nBackW <= 0 || nBackH <= 0) {
        warnZeroLength("Theme::buildFrameBackground", FP_BACK);
        return pPanel;
    }
    for (int y = 0; y < nHeight; y += nBackH)
        for (int x = 0; x < nWidth; x += nBackW)
            putPiece(pPanel.getObject(), pBack.getObject(), x, y);
    return pPanel;
}

// Builds one edge as a row of cells or, for a vertical edge, as a column of rows. Just the
// horizontal strips hold corners, so a corner shared by two edges is placed once; nLength still
// includes the corners' own lengths in both cases. Where fitFrameEdge counts whole pieces, this
// cuts pieces to fill the space exactly.
KEL::SmartPtr<Table> Theme::buildFrameStrip(ISpriteMode* pMode, bool bIsY, int nLength, int nThickness, int nLCorner,
                                            int nLSide, int nMid, int nRSide, int nRCorner, char const* psStyle)
{
    KEL_FUNC();
    FrameStyle* pStyle = getFrameStyle(psStyle);
    KEL::SmartPtr<Table> pStrip(new Table(pMode));
    pStrip->setLayerZOrder(0, 1);
    // The top and left edges start at FP_UL and keep the first pixels of a piece, the bottom and
    // right edges keep the last, so squeezing an edge removes its inner side.
    bool bKeepFirst = nLCorner == FP_UL;
    auto place = [&](ImagePtr pImage) {
        if (bIsY)
            pStrip->newRow();
        else
            pStrip->newCell(1);
        pStrip->addObject(SpritePtr(new Sprite(pImage, 0, 0, 0)), ALIGN_LEFT | ALIGN_TOP);
    };
    auto cut = [&](ImagePtr pImage) { return cutFramePart(pImage, nThickness, bIsY, bKeepFirst); };

    if (!bIsY) {
        KEL_ASSERT(notNULL(pStyle->lFramePart[nLCorner]));
        place(cut(pStyle->lFramePart[nLCorner]));
    }
    KEL_ASSERT(isNULL(pStyle->lFramePart[nLSide]) == isNULL(pStyle->lFramePart[nRSide]));
    KEL_ASSERT(pStyle->bFrameFixed[nLSide] == pStyle->bFrameFixed[nRSide]);
    if (pStyle->bFrameFixed[nLSide])
        KEL_ASSERT(pStyle->bFrameFixed[nMid] || isNULL(pStyle->lFramePart[nMid]));

    // The space left for middle and sides; corners longer than the strip leave none.
    int nSpace = nLength - lengthOf(pStyle->lFramePart[nLCorner], bIsY) -
                 lengthOf(pStyle->lFramePart[nRCorner], bIsY);
    if (nSpace < 0)
        nSpace = 0;
    // Cutting changes the thickness, not the length along the edge, so the nonzero length that
    // usablePiece ensures still holds for the divisions below.
    ImagePtr pMid = cut(usablePiece(pStyle, nMid, bIsY, "Theme::buildFrameStrip"));
    ImagePtr pLSide = cut(usablePiece(pStyle, nLSide, bIsY, "Theme::buildFrameStrip"));
    ImagePtr pRSide = cut(usablePiece(pStyle, nRSide, bIsY, "Theme::buildFrameStrip"));
    bool bHaveSides = notNULL(pLSide) && notNULL(pRSide);

    if (!bHaveSides) {
        // A middle left out for its zero length leaves the space empty.
        if (isNULL(pStyle->lFramePart[nMid]))
            KEL_ASSERT(notNULL(pMid));
        if (notNULL(pMid)) {
            int nMidLength = lengthOf(pMid, bIsY);
            // A space of 100 and a middle of 30 give three whole copies, and the 10 pixels left
            // over are filled from the start of a fourth.
            for (int n = nSpace / nMidLength; n > 0; --n) {
                place(pMid);
                nSpace -= nMidLength;
            }
            if (nSpace > 0)
                place(cutAlong(pMid, bIsY, 0, nSpace));
        }
    } else if (notNULL(pMid) && nSpace < lengthOf(pMid, bIsY)) {
        // Too short for the middle: only as much of it as there is room for.
        if (nSpace > 0)
            place(cutAlong(pMid, bIsY, 0, nSpace));
    } else {
        // The middle takes its length first and the sides share the rest. With a space of 100, a
        // middle of 30 and sides of 20, each half is 35: a cut piece of 15 and a whole side, then
        // the middle, then a whole side and a cut piece of 15.
        if (notNULL(pMid))
            nSpace -= lengthOf(pMid, bIsY);
        int nFirstHalf = nSpace / 2;
        int nSide = lengthOf(pLSide, bIsY);
        if (nFirstHalf % nSide != 0) {
            // The rest is the end of the side piece, the part that meets the
            // next whole piece.
            int nRest = nFirstHalf % nSide;
            place(cutAlong(pLSide, bIsY, nSide - nRest, nRest));
        }
        for (int n = nFirstHalf / nSide; n > 0; --n)
            place(pLSide);
        if (notNULL(pMid))
            place(pMid);
        // Taken as a difference, not as nSpace / 2, so that an odd pixel is not lost: 71 splits
        // into 35 and 36.
        int nSecondHalf = nSpace - nFirstHalf;
        int nSecond = lengthOf(pRSide, bIsY);
        for (int n = nSecondHalf / nSecond; n > 0; --n)
            place(pRSide);
        // The cut piece comes last here and first in the other half, so both cuts lie next to the
        // corners and whole sides meet the middle.
        if (nSecondHalf % nSecond != 0)
            place(cutAlong(pRSide, bIsY, 0, nSecondHalf % nSecond));
    }

    if (!bIsY) {
        KEL_ASSERT(notNULL(pStyle->lFramePart[nRCorner]));
        place(cut(pStyle->lFramePart[nRCorner]));
    }
    return pStrip;
}

// Lays the panel out as the top strip, a row of left strip, tiled centre and right strip, and the
// bottom strip, then attaches decorations. The size is fitted first, so the table may come out
// larger than requested. Unlike buildFrameImage, it narrows edges that would overlap on a small
// panel and uses the style's single pieces instead of random variants.
KEL::SmartPtr<Table> Theme::buildFramedTable(ISpriteMode* pMode, int nWidth, int nHeight, char const* psStyle)
{
    KEL_FUNC();
    fitFrameSize(nWidth, nHeight, psStyle);
    FrameStyle* pStyle = getFrameStyle(psStyle);
    KEL::SmartPtr<Table> pPanel(new Table(pMode));
    pPanel->setLayerZOrder(0, 1);

    // A style of only a back piece is just the tiled centre.
    KEL::SmartPtr<Table> pTopStrip, pBottomStrip, pLeftStrip, pRightStrip;
    int nInnerW = nWidth;
    int nInnerH = nHeight;
    if (pStyle->bHasBorder) {
        // Thicknesses, squeezed on their inner side when they meet.
        int nTop = thicknessOf(pStyle, FP_TOP, FP_TL, FP_UL, true);
        int nBottom = thicknessOf(pStyle, FP_BOTTOM, FP_BL, FP_LL, true);
        // The two edges share the excess, and the odd pixel comes off the bottom one: 20 and 15 in
        // a height of 30 become 18 and 12.
        if (nTop + nBottom > nHeight) {
            int nExcess = nTop + nBottom - nHeight;
            nTop -= nExcess / 2;
            nBottom -= nExcess - nExcess / 2;
        }
        int nLeft = thicknessOf(pStyle, FP_LEFT, FP_LT, FP_UL, false);
        int nRight = thicknessOf(pStyle, FP_RIGHT, FP_RT, FP_UR, false);
        if (nLeft + nRight > nWidth) {
            int nExcess = nLeft + nRight - nWidth;
            nLeft -= nExcess / 2;
            nRight -= nExcess - nExcess / 2;
        }

        int const* t = s_aTopEdge;
        int const* b = s_aBottomEdge;
        int const* l = s_aLeftEdge;
        int const* r = s_aRightEdge;
        pTopStrip =
            buildFrameStrip(pMode, false, nWidth, nTop, t[0], t[1], t[2], t[3], t[4], psStyle);
        pBottomStrip =
            buildFrameStrip(pMode, false, nWidth, nBottom, b[0], b[1], b[2], b[3], b[4], psStyle);
        // The side edges fill what the top and bottom strips leave: there the
        // corners are as high as those strips' thicknesses, which can differ
        // from the corners' own heights.
        ImagePtr* p = pStyle->lFramePart;
        // buildFrameStrip subtracts the corners' own heights from its length, so they are added
        // here to cancel out. With a height of 100, strips of 18 and 12 and corners of 20, the
        // call passes 110 and the strip fills 70.
        int nBetween = nHeight - nTop - nBottom;
        pLeftStrip =
            buildFrameStrip(pMode, true, nBetween + lengthOf(p[FP_UL], true) + lengthOf(p[FP_LL], true), nLeft, l[0],
                            l[1], l[2], l[3], l[4], psStyle);
        pRightStrip =
            buildFrameStrip(pMode, true, nBetween + lengthOf(p[FP_UR], true) + lengthOf(p[FP_LR], true), nRight, r[0],
                            r[1], r[2], r[3], r[4], psStyle);

        // Measured on the finished strips, since a piece thinner than the edge's thickness is not
        // widened to it.
        nInnerW = nWidth - pLeftStrip->getWidth() - pRightStrip->getWidth();
        nInnerH = nHeight - pTopStrip->getHeight() - pBottomStrip->getHeight();
        if (nInnerW < 0)
            nInnerW = 0;
        if (nInnerH < 0)
            nInnerH = 0;
    }

    // The tiled centre: whole back pieces, then the rests cut from the
    // back's top-left corner; the last row is always made.
    KEL::SmartPtr<Table> pCentre(new Table(pMode));
    pCentre->setLayerZOrder(0, 1);
    ImagePtr pBack = pStyle->lFramePart[FP_BACK];
    if (isNULL(pBack))
        KEL_THROW(FatalErrorException, KEL::String::format("Theme::buildFramedTable : frame style '%s' has no "
                                                           "back piece",
                                                           psStyle ? psStyle : ""));
    int nBackW = pBack->getWidth();
    int nBackH = pBack->getHeight();
    // A back piece without size would stop the row loops from advancing; the centre then stays
    // empty and the border is still built.
    if (nBackW <= 0 || nBackH <= 0) {
        warnZeroLength("Theme::buildFramedTable", FP_BACK);
    } else {
        // An inner size of 250 by 130 over a back piece of 100 by 100 gives a column rest of 50 by
        // 100, a row rest of 100 by 30 and a corner rest of 50 by 30.
        ImagePtr pColRest = pBack->createSubImage(0, 0, nInnerW % nBackW, nBackH, false);
        ImagePtr pRowRest = pBack->createSubImage(0, 0, nBackW, nInnerH % nBackH, false);
        ImagePtr pCornerRest = pBack->createSubImage(0, 0, nInnerW % nBackW, nInnerH % nBackH, false);
        // Fills one row with whole pieces and closes it with the rest, which is left out when the
        // inner width is an exact multiple.
        auto makeRow = [&](ImagePtr pWhole, ImagePtr pRest) {
            int x = nInnerW;
            while (x >= nBackW) {
                pCentre->addObject(SpritePtr(new Sprite(pWhole, 0, 0, 0)), ALIGN_LEFT | ALIGN_TOP);
                pCentre->newCell(1);
                x -= nBackW;
            }
            if (x > 0)
                pCentre->addObject(SpritePtr(new Sprite(pRest, 0, 0, 0)), ALIGN_LEFT | ALIGN_TOP);
            pCentre->newRow();
        };
        for (int y = nInnerH; y >= nBackH; y -= nBackH)
            makeRow(pBack, pColRest);
        makeRow(pRowRest, pCornerRest);
    }

    int const nAlign = ALIGN_LEFT | ALIGN_TOP;
    // A style without a border returns here, before the decorations are chosen; buildFrameImage
    // also skips them for such a style.
    if (!pStyle->bHasBorder) {
        pPanel->addObject(pCentre.getObject(), nAlign);
        return pPanel;
    }
    // The top and bottom strips span the three columns that the left strip, centre and right strip
    // take up in the row between.
    pPanel->newCell(3);
    pPanel->addObject(pTopStrip.getObject(), nAlign);
    pPanel->newRow();
    pPanel->newCell(1);
    pPanel->addObject(pLeftStrip.getObject(), nAlign);
    pPanel->newCell(1);
    pPanel->addObject(pCentre.getObject(), nAlign);
    pPanel->newCell(1);
    pPanel->addObject(pRightStrip.getObject(), nAlign);
    pPanel->newRow();
    pPanel->newCell(3);
    pPanel->addObject(pBottomStrip.getObject(), nAlign);

    static int const s_aDecorated[8][2] = {
        {FP_TOP, ALIGN_TOP | ALIGN_HCENTER},    {FP_BOTTOM, ALIGN_BOTTOM | ALIGN_HCENTER},
        {FP_LEFT, ALIGN_VCENTER | ALIGN_LEFT},  {FP_RIGHT, ALIGN_VCENTER | ALIGN_RIGHT},
        {FP_UL, ALIGN_LEFT | ALIGN_TOP},        {FP_UR, ALIGN_RIGHT | ALIGN_TOP},
        {FP_LL, ALIGN_LEFT | ALIGN_BOTTOM},     {FP_LR, ALIGN_RIGHT | ALIGN_BOTTOM}};
    // All four edges and all four corners can carry a decoration here, while buildFrameImage
    // handles the corners alone. Whether one fits is judged against the whole fitted panel, not
    // against its edge.
    for (int i = 0; i < 8; ++i) {
        Decoration* pDecoration = chooseDecoration(pStyle, s_aDecorated[i][0], nWidth, nHeight, m_random);
        if (pDecoration == nullptr)
            continue;
        SpritePtr pSprite(new Sprite(pDecoration->pImage, 0, 0, 0));
        pMode->addSprite(pSprite);
        pPanel->attachSprite(pSprite, s_aDecorated[i][1], 1);
    }
    return pPanel;
}

KEL::SmartPtr<Table> Theme::buildFrameTable(ISpriteMode* pMode, int nWidth, int nHeight, char const* psStyle)
{
    return buildFramedTable(pMode, nWidth, nHeight, psStyle);
}

// Draws what lies between the two corners: half of the sides, the middles, then the other half.
// nSides and nMids must come from fitFrameEdge for the same edge. nFixed is the position across
// the edge, a y for horizontal edges and an x for vertical ones, and the caller draws the corners
// itself.
void Theme::drawFrameEdge(FrameStyle* pStyle, bool bIsY, int nLCorner, int nLSide, int nMid, int nRSide,
                          ImagePtr pTarget, int nSides, int nMids, int nFixed)
{
    KEL_FUNC();
    // Shared by the three drawPieces calls below, so each group starts where the one before it
    // ended.
    int nAt = lengthOf(pStyle->lFramePart[nLCorner], bIsY);
    auto drawPieces = [&](int nPart, int nCount) {
        KEL::List<KEL::SmartPtr<Image> >& lVariants = pStyle->lFramePartImages[nPart];
        if (nCount <= 0 || lVariants.isEmpty())
            return;
        for (int i = 0; i < nCount; ++i) {
            // The counts were worked out from the style's single piece, so the variants of a part
            // need that same length for the edge to end at its far corner.
            ImagePtr pPiece = KEL::Random::pick(lVariants);
            int nPieceLength = lengthOf(pPiece, bIsY);
            if (nPieceLength <= 0) {
                warnZeroLength("Theme::drawFrameEdge", nPart);
                continue;
            }
            if (bIsY)
                putPiece(pTarget.getObject(), pPiece.getObject(), nFixed, nAt);
            else
                putPiece(pTarget.getObject(), pPiece.getObject(), nAt, nFixed);
            nAt += nPieceLength;
        }
    };
    drawPieces(nLSide, nSides / 2);
    drawPieces(nMid, nMids);
    drawPieces(nRSide, nSides / 2);
}

// Builds the panel as one image in layers: background, edges, corners, then corner decorations.
// With m_bCacheFrames set, a later request for the same style and fitted size gets the stored
// image, including the variants and decorations that were picked at random when it was built.
ImagePtr Theme::buildFrameImage(int nWidth, int nHeight, char const* psStyle)
{
    KEL_FUNC();
    FrameStyle* pStyle = getFrameStyle(psStyle);
    IPictures* pPictures = pictures();
    int const* t = s_aTopEdge;
    int const* b = s_aBottomEdge;
    int const* l = s_aLeftEdge;
    int const* r = s_aRightEdge;
    // These starting values serve a style without a border, whose panel keeps the requested size
    // and has no pieces to count.
    int nTopW = nWidth, nBotW = nWidth, nLeftH = nHeight, nRightH = nHeight;
    int aSides[4] = {0, 0, 0, 0};
    int aMids[4] = {0, 0, 0, 0};
    if (pStyle->bHasBorder) {
        fitFrameEdge(pStyle, false, t[0], t[1], t[2], t[3], t[4], nWidth, nTopW, aSides[0], aMids[0]);
        fitFrameEdge(pStyle, false, b[0], b[1], b[2], b[3], b[4], nWidth, nBotW, aSides[1], aMids[1]);
        fitFrameEdge(pStyle, true, l[0], l[1], l[2], l[3], l[4], nHeight, nLeftH, aSides[2], aMids[2]);
        fitFrameEdge(pStyle, true, r[0], r[1], r[2], r[3], r[4], nHeight, nRightH, aSides[3], aMids[3]);
    }
    KEL_ASSERT(nTopW == nBotW);
    KEL_ASSERT(nLeftH == nRightH);
    int W = nTopW;
    int H = nLeftH;

    // The key holds the fitted size, so the fit has to come before the lookup: requests for 100
    // and 105 that both fit to 110 share one image.
    KEL::String sKey = KEL::String::format("Frm::%s::%dx%d", psStyle ? psStyle : "", W, H);
    if (m_bCacheFrames && pPictures->isImageCached(sKey))
        return pPictures->getImage(sKey);

    ImagePtr pPanel = buildFrameBackground(W, H, psStyle);
    if (pStyle->bHasBorder) {
        ImagePtr* p = pStyle->lFramePart;
        // The lower-left corner's height places the whole bottom row and the upper-right corner's
        // width the whole right column. The lower-right corner is placed by both, so it needs the
        // same height and width to end flush with the panel.
        int nLLHeight = lengthOf(p[FP_LL], true);
        int nURWidth = lengthOf(p[FP_UR], false);
        drawFrameEdge(pStyle, false, t[0], t[1], t[2], t[3], pPanel, aSides[0], aMids[0], 0);
        drawFrameEdge(pStyle, false, b[0], b[1], b[2], b[3], pPanel, aSides[1], aMids[1], H - nLLHeight);
        drawFrameEdge(pStyle, true, l[0], l[1], l[2], l[3], pPanel, aSides[2], aMids[2], 0);
        drawFrameEdge(pStyle, true, r[0], r[1], r[2], r[3], pPanel, aSides[3], aMids[3], W - nURWidth);
        // Corners go on after the edges because the last middle of an edge that is not fixed can
        // reach into the far corner's place.
        if (notNULL(p[FP_UL]))
            putPiece(pPanel.getObject(), p[FP_UL].getObject(), 0, 0);
        if (notNULL(p[FP_UR]))
            putPiece(pPanel.getObject(), p[FP_UR].getObject(), W - nURWidth, 0);
        if (notNULL(p[FP_LL]))
            putPiece(pPanel.getObject(), p[FP_LL].getObject(), 0, H - nLLHeight);
        if (notNULL(p[FP_LR]))
            putPiece(pPanel.getObject(), p[FP_LR].getObject(), W - nURWidth, H - nLLHeight);

        int const aCorners[4] = {FP_UL, FP_UR, FP_LL, FP_LR};
        for (int i = 0; i < 4; ++i) {
            Decoration* pDecoration = chooseDecoration(pStyle, aCorners[i], W, H, m_random);
            if (pDecoration == nullptr)
                continue;
            Image* pImage = pDecoration->pImage.getObject();
            bool bRight = aCorners[i] == FP_UR || aCorners[i] == FP_LR;
            bool bBottom = aCorners[i] == FP_LL || aCorners[i] == FP_LR;
            pPanel->draw(pImage, bRight ? W - pImage->getWidth() : 0, bBottom ? H - pImage->getHeight() : 0);
        }
    }
    // Stored after the last drawing step, so that a later hit gets the complete panel.
    if (m_bCacheFrames)
        pPictures->addImage(sKey, pPanel, false);
    return pPanel;
}
