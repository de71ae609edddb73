// The layout engine of the table: the measuring pass (column widths, row
// heights, cell boxes and the table size from what the cells hold) and the
// placing pass (the frame, every cell object by its alignment, the layers'
// z-orders, the attached sprites). Sizes are whole pixels; every division
// truncates towards zero.
#include "engine/gfx/pictures.h"
#include "engine/ui/uiservices.h"
#include "engine/ui/uitable.h"

#include "engine/gfx/spritemode.h"
#include "engine/ui/theme.h"
#include "engine/ui/visualobj.h"
#include "kel/callstack.h"
#include "kel/error.h"

#include <stdio.h>
#include <stdlib.h>

// Build with TAV_TABLE_TRACE defined to print every reflow to stdout.
#ifdef TAV_TABLE_TRACE
#define TABLE_TRACE(...) printf(__VA_ARGS__)
#else
// The arguments vanish unevaluated, which is why indent() can exist in trace builds alone; the
// empty loop keeps a call one statement that needs its semicolon.
#define TABLE_TRACE(...) \
    do {                 \
    } while (0)
#endif

namespace {

// Reflows and placing passes under way, for the trace's indentation.
int s_nNesting = 0;

#ifdef TAV_TABLE_TRACE
char const* indent()
{
    static KEL::String s_sIndent;
    if (s_sIndent.getLength() != 4 * s_nNesting) {
        s_sIndent = "";
        for (int i = 0; i < s_nNesting; ++i)
            s_sIndent = s_sIndent + "    ";
    }
    return s_sIndent;
}
#endif

// Extends both lists together so that they stay equally long and one index serves both. A new
// column has width 0 and does not stretch until a cell that is not fixed covers it.
void growColumns(KEL::List<int>& lWidths, KEL::List<bool>& lStretch, int nCount)
{
    while (lWidths.getLength() < nCount) {
        lWidths.addTail(0);
        lStretch.addTail(false);
    }
}

} // namespace

// Works out the sizes from scratch: single-column cells set the column widths, spanning cells then
// widen them, free space is shared out, and the results go to the cells, their objects and the
// table. Setting m_bLaidOut at the end lets placeChildren skip this pass.
void Table::reflow()
{
    KEL_FUNC();
    ++s_nNesting;
    m_nWidth = 0;
    m_nHeight = 0;
    TABLE_TRACE("%s----- Reflow '%s' [%p] -----\n", indent(), (char const*)m_sName, (void*)this);

    KEL::List<int> lColWidths;
    KEL::List<bool> lStretch;
    KEL::List<int> lRowHeights;
    KEL::List<KEL::SmartPtr<Constraint> > lConstraints;

    // Measure.
    for (int r = 0; r < m_lRows.getLength(); ++r) {
        TABLE_TRACE("%s>>>>>> ROW\n", indent());
        Row& row = *m_lRows.getAt(r);
        int nRowHeight = 0;
        int nCol = 0;
        for (int c = 0; c < row.getLength(); ++c) {
            Cell* pCell = row.getAt(c).getObject();
            TABLE_TRACE("%s>>> CELL [Span = %d]\n", indent(), pCell->nSpan);
            pCell->nWidth = 0;
            int nContentW = 0;
            int nContentH = 0;
            for (int l = 0; l < pCell->lLayers.getLength(); ++l) {
                IVisualObject* pObject = pCell->lLayers.getAt(l)->pObject.getObject();
                if (pObject == nullptr) // released
                    continue;
                int nW = 0, nH = 0;
                measureObject(pObject, &nW, &nH);
                TABLE_TRACE("%sLayer : %d x %d\n", indent(), nW, nH);
                if (nW > nContentW)
                    nContentW = nW;
                if (nH > nContentH)
                    nContentH = nH;
            }
            if (nContentH > nRowHeight)
                nRowHeight = nContentH;
            // Runs before the indexing below, so that the columns this cell covers exist. One cell
            // that is not fixed is enough to make its columns stretchable; fixed cells in other
            // rows do not undo that.
            growColumns(lColWidths, lStretch, nCol + pCell->nSpan);
            if (!(pCell->nFlags & Cell::CF_FIXED))
                for (int i = nCol; i < nCol + pCell->nSpan; ++i)
                    lStretch[i] = true;
            // A single-column cell can raise its column at once. A spanning one waits until the
            // rows are all measured, since what it must add depends on the widths the
            // single-column cells end up with. A span of 0 counts for the row height but takes no
            // column.
            if (pCell->nSpan == 1) {
                if (nContentW > lColWidths[nCol])
                    lColWidths[nCol] = nContentW;
            } else if (pCell->nSpan > 1) {
                KEL::SmartPtr<Constraint> pConstraint(new Constraint());
                pConstraint->nFirst = nCol;
                pConstraint->nLast = nCol + pCell->nSpan - 1;
                pConstraint->nMin = nContentW;
                lConstraints.addTail(pConstraint);
            }
            nCol += pCell->nSpan;
        }
        // Added for empty rows too, with height 0, so that row r and lRowHeights[r] stay in step.
        lRowHeights.addTail(nRowHeight);
    }

    // Spanning cells, each seeing the widths the ones before it left.
    for (int i = 0; i < lConstraints.getLength(); ++i) {
        Constraint* pConstraint = lConstraints.getAt(i).getObject();
        int nSum = 0;
        KEL::List<int> lEmpty;
        for (int col = pConstraint->nFirst; col <= pConstraint->nLast; ++col) {
            nSum += lColWidths[col];
            if (lColWidths[col] == 0)
                lEmpty.addTail(col);
        }
        if (pConstraint->nMin <= nSum)
            continue;
        int nMin = pConstraint->nMin;
        if (lEmpty.getLength() > 0) {
            // The empty columns share the whole minimum; the others keep theirs.
            int n = lEmpty.getLength();
            // For columns 30, 0, 0 and a minimum of 101 the empty ones become 50 and 51, the last
            // one taking the remainder.
            for (int k = 0; k < n; ++k)
                lColWidths[lEmpty.getAt(k)] = nMin / n;
            lColWidths[lEmpty.getTail()] += nMin - n * (nMin / n);
        } else {
            // Scaled to the minimum, the rounding rest to the last column.
            int nNewSum = 0;
            // No column here is 0 wide, so nSum cannot be 0. Widths 10 and 20 with a minimum of 50
            // become 16 and 33, and the missing pixel makes the last 34.
            for (int col = pConstraint->nFirst; col <= pConstraint->nLast; ++col) {
                lColWidths[col] = lColWidths[col] * nMin / nSum;
                nNewSum += lColWidths[col];
            }
            lColWidths[pConstraint->nLast] += nMin - nNewSum;
        }
    }

    TABLE_TRACE("%s--------------\n", indent());
    TABLE_TRACE("%sDistributing free space - Min = %d x %d\n", indent(), m_nMinWidth, m_nMinHeight);

    // Free width to the stretchable columns, free height to every row.
    int nCols = lColWidths.getLength();
    int nSumW = 0;
    int nStretchable = 0;
    for (int i = 0; i < nCols; ++i) {
        nSumW += lColWidths[i];
        if (lStretch[i])
            ++nStretchable;
    }
    // With a minimum of 200, three stretchable columns adding up to 150 and a spacing of 5, 40
    // pixels are free; each column gains 13 and the table ends 199 wide. A negative value means
    // the content already exceeds the minimum, and nothing shrinks.
    int nFreeW = m_nMinWidth - nSumW - (nCols - 1) * m_nColSpacing;
    if (nFreeW > 0 && nCols > 0 && nStretchable > 0)
        for (int i = 0; i < nCols; ++i)
            if (lStretch[i])
                lColWidths[i] += nFreeW / nStretchable;
    int nRows = lRowHeights.getLength();
    int nSumH = 0;
    for (int i = 0; i < nRows; ++i)
        nSumH += lRowHeights[i];
    int nFreeH = m_nMinHeight - nSumH - (nRows - 1) * m_nRowSpacing;
    if (nFreeH > 0 && nRows > 0)
        for (int i = 0; i < nRows; ++i)
            lRowHeights[i] += nFreeH / nRows;

    // Cell boxes; the gaps between spanned columns are not part of a cell.
    for (int r = 0; r < m_lRows.getLength(); ++r) {
        Row& row = *m_lRows.getAt(r);
        int nCol = 0;
        for (int c = 0; c < row.getLength(); ++c) {
            Cell* pCell = row.getAt(c).getObject();
            pCell->nHeight = lRowHeights[r];
            pCell->nWidth = 0;
            for (int k = 0; k < pCell->nSpan && nCol < nCols; ++k, ++nCol)
                pCell->nWidth += lColWidths[nCol];
        }
    }

    // Every object gets its cell's size.
    for (int r = 0; r < m_lRows.getLength(); ++r) {
        // The cell sizes are final here: whatever an object makes of its new size does not change
        // them, and placeChildren measures it again before aligning.
        Row& row = *m_lRows.getAt(r);
        for (int c = 0; c < row.getLength(); ++c) {
            Cell* pCell = row.getAt(c).getObject();
            for (int l = 0; l < pCell->lLayers.getLength(); ++l)
                if (notNULL(pCell->lLayers.getAt(l)->pObject))
                    resizeObject(pCell->lLayers.getAt(l)->pObject.getObject(), pCell->nWidth, pCell->nHeight);
        }
    }

    int nWidth = 0;
    for (int i = 0; i < nCols; ++i)
        nWidth += lColWidths[i] + m_nColSpacing;
    nWidth -= m_nColSpacing;
    m_nWidth = nWidth > 0 ? nWidth : 0;
    // A table without rows is 0 high, not minus its row spacing.
    int nHeight = 0;
    for (int i = 0; i < nRows; ++i)
        nHeight += lRowHeights[i] + m_nRowSpacing;
    m_nHeight = nRows > 0 ? nHeight - m_nRowSpacing : 0;

    TABLE_TRACE("%s----- Reflow '%s' [%p] done - final size %d x %d -----\n", indent(), (char const*)m_sName,
                (void*)this, m_nWidth, m_nHeight);
    m_bLaidOut = true;
    --s_nNesting;
}

// Drops the previous overlay, lays out if needed, brings the frame up to date, then walks the rows
// and gives each remaining object its position and z-order. The frame comes after reflow because
// its size is built from m_nWidth and m_nHeight.
void Table::placeChildren()
{
    KEL_FUNC();
    for (int i = 0; i < m_lDebugSprites.getLength(); ++i) {
        Sprite* pSprite = m_lDebugSprites.getAt(i).getObject();
        if (pSprite->getMode() != nullptr)
            pSprite->getMode()->removeSprite(pSprite);
    }
    m_lDebugSprites.removeAll();

    ++s_nNesting;
    if (!m_bLaidOut)
        reflow();
    updateFrame();

    // The layout overlay: a light box per cell and a dark one per row.
    auto addDebugRect = [&](float fX, float fY, int nW, int nH, int nBase) {
        if (m_pMode == nullptr || nW <= 0 || nH <= 0)
            return;
        ImagePtr pImage = pictures()->createImage(nW, nH, false);
        // Each channel gets a random value from nBase to nBase + 63, so 192 yields light shades up
        // to 255 and 32 dark ones up to 95.
        pImage->fill(Color((unsigned char)(nBase + rand() % 64), (unsigned char)(nBase + rand() % 64),
                           (unsigned char)(nBase + rand() % 64), 255));
        SpritePtr pSprite(new Sprite(pImage, Point(fX, fY), getZOrder() + 2));
        m_pMode->addSprite(pSprite);
        m_lDebugSprites.addTail(pSprite);
    };

    float y = m_ptPosition.y;
    for (int r = 0; r < m_lRows.getLength(); ++r) {
        Row& row = *m_lRows.getAt(r);
        if (row.isEmpty())
            continue;
        float x = m_ptPosition.x;
        for (int c = 0; c < row.getLength(); ++c) {
            Cell* pCell = row.getAt(c).getObject();
            // z starts over in every cell, and a released layer uses up no step: with z-order 10,
            // offset 1 and step 1 the first two live layers get 11 and 12.
            int z = getZOrder() + m_nLayerZOffset;
            for (int l = 0; l < pCell->lLayers.getLength(); ++l) {
                CellLayer* pLayer = pCell->lLayers.getAt(l).getObject();
                IVisualObject* pObject = pLayer->pObject.getObject();
                if (pObject == nullptr)
                    continue;
                int w = 0, h = 0;
                measureObject(pObject, &w, &h);
                int dx = 0;
                // The right flag wins over the centre flag, and with neither the object stays at
                // the left edge. In a cell 100 wide an object of 31 moves by 69 or by 34; one
                // wider than its cell gets a negative offset.
                if (pLayer->nFlags & ALIGN_RIGHT)
                    dx += pCell->nWidth - w;
                else if (pLayer->nFlags & ALIGN_HCENTER)
                    dx += (pCell->nWidth - w) / 2;
                int dy = 0;
                if (pLayer->nFlags & ALIGN_BOTTOM)
                    dy += pCell->nHeight - h;
                else if (pLayer->nFlags & ALIGN_VCENTER)
                    dy += (pCell->nHeight - h) / 2;
                // Shifts by what the image's getInsPoint reports, on top of the alignment; objects
                // that are not sprites, and sprites without an image, keep the aligned place.
                if (pCell->nFlags & Cell::CF_INS_POINT) {
                    Sprite* pSprite = dynamic_cast<Sprite*>(pObject);
                    if (pSprite != nullptr && notNULL(pSprite->getImage())) {
                        int nInsX = 0, nInsY = 0;
                        pSprite->getImage()->getInsPoint(&nInsX, &nInsY);
                        dx += nInsX;
                        dy += nInsY;
                    }
                }
                placeObject(pObject, (int)(x + (float)dx), (int)(y + (float)dy));
                pObject->setZOrder(z);
                z += m_nLayerZStep;
            }
            if (m_bDebugDraw)
                addDebugRect(x + 3.0f, y + 3.0f, pCell->nWidth + m_nColSpacing - 5,
                             pCell->nHeight + m_nRowSpacing - 5, 192);
            x += (float)(pCell->nWidth + m_nColSpacing);
        }
        // reflow gave the cells of a row the same height, so the last one speaks for the row.
        int nLastHeight = row.getTail()->nHeight;
        if (m_bDebugDraw)
            addDebugRect(m_ptPosition.x, y, (int)(x - m_ptPosition.x) - 1, nLastHeight + m_nRowSpacing - 1, 32);
        y += (float)(nLastHeight + m_nRowSpacing);
    }
    --s_nNesting;
    // For an unframed table updateFrame returns before its own call of this, so that table's
    // sprites are placed here.
    placeAttachedSprites();
}

// Keeps a separate table as the frame, rebuilt only when border, built size or style changes and
// otherwise just moved or given a new z-order. The table must be laid out before the call.
void Table::updateFrame()
{
    KEL_FUNC();
    if (!m_bFramed) {
        if (notNULL(m_pFrameTable)) {
            m_pFrameTable->releaseContents();
            m_pFrameTable = KEL::SmartPtr<Table>();
        }
        m_sOldFrameSpec = "";
        return;
    }
    KEL::SmartPtr<Theme> pTheme = uiServices()->getTheme();
    KEL_ASSERT(notNULL(pTheme));
    Rect rBorder = pTheme->getFrameBorder(m_sFrameStyle);
    int nWantedW = m_nWidth + rBorder.left + rBorder.right + m_rFrameInset.left + m_rFrameInset.right;
    int nWantedH = m_nHeight + rBorder.top + rBorder.bottom + m_rFrameInset.top + m_rFrameInset.bottom;
    int nBuiltW = nWantedW;
    int nBuiltH = nWantedH;
    pTheme->fitFrameSize(nBuiltW, nBuiltH, m_sFrameStyle);
    // The style's name is in the change key: another style of the same
    // border and size is another frame.
    KEL::String sSpec = rBorder.toString() + KEL::String::format(" %d %d ", nBuiltW, nBuiltH) + m_sFrameStyle;
    // sSpec holds the two sizes and so is never empty; a missing frame table, whose key is empty,
    // is therefore built below before it is used.
    KEL_ASSERT(notNULL(m_pFrameTable) || m_sOldFrameSpec == "");
    // For a table at x 100 with inset 4, border 10 and a frame built 6 wider than wanted, the
    // frame starts at 100 - 4 - 3 - 10 = 83. An odd extra pixel goes to the right or bottom.
    Point ptFrame(m_ptPosition.x - (float)m_rFrameInset.left - (float)((nBuiltW - nWantedW) / 2) -
                      (float)rBorder.left,
                  m_ptPosition.y - (float)m_rFrameInset.top - (float)((nBuiltH - nWantedH) / 2) -
                      (float)rBorder.top);
    if (sSpec != m_sOldFrameSpec) {
        if (notNULL(m_pFrameTable))
            m_pFrameTable->releaseContents();
        m_pFrameTable = pTheme->buildFrameTable(m_pMode, nBuiltW, nBuiltH, m_sFrameStyle);
    }
    Point ptNow = m_pFrameTable->getPosition();
    if (ptNow.x != ptFrame.x || ptNow.y != ptFrame.y || !m_pFrameTable->isLaidOut())
        m_pFrameTable->setPosition(ptFrame);
    if (m_pFrameTable->getZOrder() != getZOrder())
        m_pFrameTable->setZOrder(getZOrder());
    m_sOldFrameSpec = sSpec;
    placeAttachedSprites();
}
