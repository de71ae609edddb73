// The layout table: column widths from plain and spanning cells, free
// space, cell boxes and placement by alignment, layer z-orders, nested and
// framed tables, attached and named objects, visibility and release.
#include "engine/testutil/image_test_util.h"
#include "engine/testutil/text_test_util.h"

#include "engine/anim/scimage.h"
#include "engine/app/gameapp.h"
#include "engine/app/gamemode.h"
#include "engine/ui/uitable.h"
#include "kel/error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace texttest;

namespace {

class TableTest : public TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        m_pTheme = makeTheme();
        m_pMode = new GameMode;
        m_pTable = new Table(m_pMode);
    }
    void TearDown() override
    {
        m_pTable = TablePtr();
        delete m_pMode;
        m_pTheme = KEL::SmartPtr<Theme>();
        TextFixture::TearDown();
    }

    SpritePtr box(int nWidth, int nHeight)
    {
        return SpritePtr(new Sprite(m_pApp->createImage(nWidth, nHeight, false), 0, 0, 0));
    }
    // A cell of that span holding a box, in the table given.
    SpritePtr cell(Table* pTable, int nSpan, int nWidth, int nHeight = 10, int nAlign = 9)
    {
        SpritePtr pBox = box(nWidth, nHeight);
        pTable->newCell(nSpan);
        pTable->addObject(pBox.getObject(), nAlign);
        return pBox;
    }
    SpritePtr cell(int nSpan, int nWidth, int nHeight = 10, int nAlign = 9)
    {
        return cell(m_pTable.getObject(), nSpan, nWidth, nHeight, nAlign);
    }
    std::vector<int> widths(int nRow)
    {
        m_pTable->getWidth();
        std::vector<int> v;
        for (int c = 0; c < m_pTable->getCellCount(nRow); ++c)
            v.push_back(m_pTable->getCell(nRow, c)->nWidth);
        return v;
    }

    // A frame style of solid pieces: corners 10 x 10, edges 30 long and 10
    // thick, a 16-px back; the edges fixed or not.
    void frameStyle(char const* psName, bool bFixed)
    {
        std::string sFixed = bFixed ? " fixed\n" : "\n";
        std::string sText = std::string("framestyle ") + psName + "\n" +
                            "frame ul corner\nframe ur corner\nframe ll corner\nframe lr corner\n"
                            "frame back back\n"
                            "frame top h" + sFixed + "frame bottom h" + sFixed + "frame left v" + sFixed +
                            "frame right v" + sFixed;
        std::string sFile = std::string("t") + std::to_string(++m_nFiles) + ".theme";
        addFiles({{"corner.png", surfacetest::solidPng(10, 10, Color(200, 0, 0, 255))},
                  {"h.png", surfacetest::solidPng(30, 10, Color(0, 200, 0, 255))},
                  {"v.png", surfacetest::solidPng(10, 30, Color(0, 200, 0, 255))},
                  {"back.png", surfacetest::solidPng(16, 16, Color(0, 0, 200, 255))},
                  {sFile, sText}});
        m_pTheme->load(sFile.c_str());
    }

    KEL::SmartPtr<Theme> m_pTheme;
    GameMode* m_pMode = nullptr;
    TablePtr m_pTable;
    int m_nFiles = 0;
};

TEST_F(TableTest, ColumnWidthsFromPlainAndSpanningCells)
{
    struct Case {
        char const* psName;
        std::vector<std::vector<int>> rows; // per cell: span, width (0: an empty cell)
        std::vector<int> firstRowWidths;
        int nTableWidth;
    } const aCases[] = {
        {"one column takes its widest cell", {{1, 40}, {1, 60}}, {60}, 60},
        {"a spanning cell scales the columns", {{1, 50, 1, 30}, {2, 100}}, {62, 38}, 100},
        {"empty columns take the span's whole width", {{1, 0, 1, 40}, {2, 100}}, {100, 40}, 140},
        {"three empty columns share it", {{1, 0, 1, 0, 1, 0}, {3, 100}}, {33, 33, 34}, 100},
        {"a narrow span changes nothing", {{1, 50, 1, 30}, {2, 60}}, {50, 30}, 80},
    };
    for (Case const& c : aCases) {
        m_pTable = new Table(m_pMode);
        for (std::vector<int> const& row : c.rows) {
            m_pTable->newRow();
            for (size_t i = 0; i < row.size(); i += 2) {
                if (row[i + 1] > 0)
                    cell(row[i], row[i + 1]);
                else
                    m_pTable->newCell(row[i]);
            }
        }
        EXPECT_EQ(c.firstRowWidths, widths(0)) << c.psName;
        EXPECT_EQ(c.nTableWidth, m_pTable->getWidth()) << c.psName;
    }
}

TEST_F(TableTest, FreeSpaceGoesToStretchableColumnsAndEveryRow)
{
    // Minimum 200, columns 50 and 50 with spacing 5: 95 free, 47 each.
    cell(1, 50);
    cell(1, 50);
    m_pTable->setColumnSpacing(5);
    m_pTable->setSize(200, 0);
    EXPECT_EQ(std::vector<int>({97, 97}), widths(0));
    EXPECT_EQ(199, m_pTable->getWidth());

    // A column of fixed cells keeps its width; with no stretchable column
    // the table stays below its minimum.
    m_pTable = new Table(m_pMode);
    cell(1, 50);
    m_pTable->setCellFlags(Cell::CF_FIXED);
    cell(1, 50);
    m_pTable->setSize(200, 0);
    EXPECT_EQ(std::vector<int>({50, 150}), widths(0));
    m_pTable = new Table(m_pMode);
    cell(1, 50);
    m_pTable->setCellFlags(Cell::CF_FIXED);
    m_pTable->setSize(200, 0);
    EXPECT_EQ(50, m_pTable->getWidth());

    // Free height is shared by every row, an empty one included, and the
    // empty row does not move the rows below it.
    m_pTable = new Table(m_pMode);
    SpritePtr pTop = cell(1, 20, 10);
    m_pTable->newRow();
    m_pTable->newRow();
    SpritePtr pBottom = cell(1, 20, 20);
    m_pTable->setSize(0, 60);
    EXPECT_EQ(60, m_pTable->getHeight());
    m_pTable->setPosition(100, 50);
    EXPECT_EQ(50, pTop->getY());
    EXPECT_EQ(50 + 10 + 10, pBottom->getY());
}

TEST_F(TableTest, CellsArePlacedByAlignmentWithLayersStackedInZ)
{
    // A cell spanning 30 + 40 with spacing 10 is 70 wide; the next cell
    // starts 80 to the right.
    cell(1, 30);
    cell(1, 40);
    cell(1, 25);
    m_pTable->newRow();
    SpritePtr pSpan = cell(2, 10, 10, ALIGN_RIGHT | ALIGN_BOTTOM);
    SpritePtr pNext = cell(1, 10, 30);
    SpritePtr pCentred = box(6, 6);
    m_pTable->addObject(pCentred.getObject(), ALIGN_HCENTER | ALIGN_VCENTER);
    m_pTable->setColumnSpacing(10);
    m_pTable->setZOrder(100);
    m_pTable->setPosition(Point(5.5f, 7.9f));
    EXPECT_EQ(70, m_pTable->getCell(1, 0)->nWidth);
    EXPECT_EQ(5 + 70 - 10, pSpan->getX());
    EXPECT_EQ(7 + 10 + 30 - 10, pSpan->getY());
    EXPECT_EQ(5 + 80, pNext->getX());
    // Centred: (25 - 6) / 2 and (30 - 6) / 2.
    EXPECT_EQ(5 + 80 + 9, pCentred->getX());
    EXPECT_EQ(7 + 10 + 12, pCentred->getY());
    // Layers from the table's z + 3 in steps of 10, every cell again.
    EXPECT_EQ(103, pSpan->getZOrder());
    EXPECT_EQ(103, pNext->getZOrder());
    EXPECT_EQ(113, pCentred->getZOrder());
    m_pTable->setLayerZOrder(0, 1);
    m_pTable->relayout();
    EXPECT_EQ(101, pCentred->getZOrder());

    // A layer grown wider than its cell since the last reflow, right-aligned,
    // sits left of the cell.
    m_pTable = new Table(m_pMode);
    SpritePtr pWide = cell(1, 40, 10, ALIGN_RIGHT);
    m_pTable->setPosition(100, 0);
    pWide->setImage(m_pApp->createImage(60, 10, false));
    m_pTable->setPosition(100, 0);
    EXPECT_EQ(80, pWide->getX());

    // Insertion-point cells put the image's top-left where the alignment
    // puts the sprite.
    m_pTable = new Table(m_pMode);
    SpritePtr pHot = box(20, 20);
    pHot->getImage()->setInsPoint(ALIGN_HCENTER | ALIGN_VCENTER);
    m_pTable->addObject(pHot.getObject(), 9);
    m_pTable->setCellFlags(Cell::CF_INS_POINT);
    m_pTable->setPosition(40, 40);
    EXPECT_EQ(50, pHot->getX());
    EXPECT_EQ(50, pHot->getY());
}

TEST_F(TableTest, EmptyTablesSizesAndVisibility)
{
    // Without rows: 0 x 0, also with a row spacing.
    m_pTable->setRowSpacing(5);
    EXPECT_EQ(0, m_pTable->getWidth());
    EXPECT_EQ(0, m_pTable->getHeight());
    // currentCell makes one row with one cell of span 1.
    KEL::SmartPtr<Cell> pCell = m_pTable->currentCell();
    EXPECT_EQ(1, m_pTable->getRowCount());
    EXPECT_EQ(1, m_pTable->getCellCount(0));
    EXPECT_EQ(1, pCell->nSpan);
    EXPECT_EQ("List index out of range : 3 (have 1)",
              messageOf<KEL::FatalErrorException>([&] { m_pTable->getCellCount(3); }));

    // setSize under resize flag 1 changes only the width; the next getSize
    // reflows.
    m_pTable = new Table(m_pMode);
    cell(1, 30, 40);
    m_pTable->setResizeFlags(1);
    m_pTable->setSize(200, 100);
    EXPECT_FALSE(m_pTable->isLaidOut());
    EXPECT_EQ(200, m_pTable->getWidth());
    EXPECT_EQ(40, m_pTable->getHeight());
    EXPECT_TRUE(m_pTable->isLaidOut());

    // A sprite of another mode is laid out but not added again.
    GameMode other;
    SpritePtr pForeign = box(10, 10);
    other.addSprite(pForeign);
    m_pTable->addObject(pForeign.getObject(), 9);
    EXPECT_EQ(&other, pForeign->getMode());
    m_pTable->setPosition(3, 4);
    EXPECT_EQ(3, pForeign->getX());
    m_pTable->releaseContents();
    EXPECT_FALSE(other.hasSprite(pForeign));

    // Hidden: every object, no re-layout; hidden sprites then measure 0.
    m_pTable = new Table(m_pMode);
    SpritePtr pA = cell(1, 30, 20);
    m_pTable->setPosition(0, 0);
    m_pTable->setVisible(false);
    EXPECT_FALSE(pA->isVisible());
    EXPECT_TRUE(m_pTable->isLaidOut());
    m_pTable->relayout();
    EXPECT_EQ(0, m_pTable->getWidth());
}

TEST_F(TableTest, NestedTablesFillTheirCellsAndAreFoundByName)
{
    TablePtr pInner(new Table(m_pMode));
    SpritePtr pLeft = cell(pInner.getObject(), 1, 20);
    pInner->nameLastObject("left");
    SpritePtr pRight = cell(pInner.getObject(), 1, 20);
    TablePtr pDeep(new Table(m_pMode));
    cell(pDeep.getObject(), 1, 5);
    pDeep->nameLastObject("deep");
    pInner->newCell(1);
    pInner->addObject(pDeep.getObject(), 9);

    cell(1, 100);
    m_pTable->newRow();
    m_pTable->addObject(pInner.getObject(), 9);
    m_pTable->setPosition(10, 0);
    // The inner table fills its cell: 55 free, 18 to each of three columns.
    EXPECT_EQ(99, pInner->getWidth());
    EXPECT_EQ(10, pLeft->getX());
    EXPECT_EQ(10 + 38, pRight->getX());
    EXPECT_EQ(10, pInner->getPosition().x);
    EXPECT_EQ(10, pLeft->getY());

    EXPECT_EQ(pLeft.getObject(), m_pTable->findObject("left").getObject());
    EXPECT_TRUE(notNULL(m_pTable->findObject("deep")));
    EXPECT_TRUE(isNULL(m_pTable->findObject("nothing")));
    EXPECT_TRUE(isNULL(pDeep->findObject("left")));
    EXPECT_EQ("Table::nameLastObject : the current cell holds no object to name 'x'",
              messageOf<KEL::FatalErrorException>([&] {
                  m_pTable->newRow();
                  m_pTable->nameLastObject("x");
              }));

    // Shallow lists hold the table's own sprites, deep ones the nested ones.
    EXPECT_EQ(1, m_pTable->getSprites(false).getLength());
    EXPECT_EQ(4, m_pTable->getSprites(true).getLength());

    // Release: sprites leave the mode, layers stay empty.
    m_pTable->releaseContents();
    EXPECT_FALSE(m_pMode->hasSprite(pLeft));
    EXPECT_EQ(3, m_pTable->getRowCount());
    EXPECT_TRUE(isNULL(m_pTable->getLayerObject(1, 0, 0)));
    m_pTable->clear();
    EXPECT_EQ(0, m_pTable->getRowCount());
}

TEST_F(TableTest, AttachedSpritesSitOnTheContentBox)
{
    cell(1, 60, 40);
    SpritePtr pSide = box(4, 4);
    m_pMode->addSprite(pSide);
    m_pTable->setZOrder(20);
    m_pTable->attachSprite(pSide, ALIGN_RIGHT | ALIGN_VCENTER, 7);
    m_pTable->setPosition(100, 100);
    EXPECT_EQ(160, pSide->getX());
    EXPECT_EQ(120, pSide->getY());
    EXPECT_EQ(27, pSide->getZOrder());
    EXPECT_EQ(1, m_pTable->getAttachedSprites().getLength());
    EXPECT_EQ(1, m_pTable->getSprites(true).getLength());
    m_pTable->setVisible(false);
    EXPECT_FALSE(pSide->isVisible());
    m_pTable->releaseAttachedSprites();
    EXPECT_FALSE(m_pMode->hasSprite(pSide));
    EXPECT_EQ(0, m_pTable->getAttachedSprites().getLength());
}

TEST_F(TableTest, AttachedAnimatedSpritesPlayTheirSequenceWhereTheyAre)
{
    cell(1, 60, 40);
    AnimationPtr pAnim = new Animation(10.0f);
    pAnim->addSequence("default", true, 10.0f);
    for (int i = 0; i < 3; ++i)
        pAnim->addFrame("default", new imagetest::MemImage(4 + i, 4, true), 1);
    KEL::SmartPtr<AnimSprite> pWalker = new AnimSprite(pAnim, 0, 0, 0);
    pWalker->setFrame(1, -1.0f);
    m_pMode->addSprite(pWalker);
    m_pTable->attachSprite(pWalker, ALIGN_LEFT | ALIGN_TOP, 1);
    ASSERT_NE(nullptr, pWalker->findController<SCPlayAnimation>(0));
    // Not restarted at frame 0: the next frame comes after its time.
    pWalker->updateControllers(0.05f);
    EXPECT_EQ(1, pWalker->getFrame());
    pWalker->updateControllers(0.06f);
    EXPECT_EQ(2, pWalker->getFrame());
    // A plain sprite gets no controller.
    SpritePtr pSide = box(4, 4);
    m_pTable->attachSprite(pSide, ALIGN_LEFT, 0);
    EXPECT_EQ(nullptr, pSide->findController<SCPlayAnimation>(0));
}

TEST_F(TableTest, FramedTablesSitInsideTheirFrame)
{
    frameStyle("plain", false);
    SpritePtr pContent = cell(1, 50, 30);
    m_pTable->setFrameStyle("plain");
    m_pTable->setZOrder(5);
    m_pTable->setPosition(100, 100);
    TablePtr pFrame = m_pTable->getFrameTable();
    ASSERT_TRUE(notNULL(pFrame));
    // Border 10 all round, from the edge pieces.
    EXPECT_EQ(Point(90, 90), pFrame->getPosition());
    EXPECT_EQ(70, pFrame->getWidth());
    EXPECT_EQ(50, pFrame->getHeight());
    EXPECT_EQ(5, pFrame->getZOrder());
    EXPECT_EQ(8, pContent->getZOrder());
    EXPECT_EQ(100, pContent->getX());
    // The frame's sprites come first among the deep ones.
    KEL::List<SpritePtr> lSprites = m_pTable->getSprites(true);
    EXPECT_EQ(pContent, lSprites.getTail());
    EXPECT_GT(lSprites.getLength(), 5);
    SpritePtr pCorner = lSprites.getAt(0);
    EXPECT_EQ(90, pCorner->getX());
    EXPECT_TRUE(m_pMode->hasSprite(pCorner));

    // Moving keeps the frame; another style of the same border and size
    // builds a new one.
    m_pTable->setPosition(120, 100);
    EXPECT_EQ(pFrame, m_pTable->getFrameTable());
    EXPECT_EQ(110, pCorner->getX());
    frameStyle("plain2", false);
    m_pTable->setFrameStyle("plain2");
    m_pTable->relayout();
    EXPECT_NE(pFrame, m_pTable->getFrameTable());
    EXPECT_FALSE(m_pMode->hasSprite(pCorner));

    // Whole pieces: asked 70 x 50, built 80 x 50 (corners 20 and two 30s
    // across, one 30 down), centred on the wanted box.
    frameStyle("whole", true);
    m_pTable->setFrameStyle("whole");
    m_pTable->relayout();
    pFrame = m_pTable->getFrameTable();
    EXPECT_EQ(80, pFrame->getWidth());
    EXPECT_EQ(50, pFrame->getHeight());
    EXPECT_EQ(Point(105, 90), pFrame->getPosition());

    // Nested, a framed table is measured with its border and placed inside it.
    TablePtr pOuter(new Table(m_pMode));
    cell(pOuter.getObject(), 1, 10);
    pOuter->newRow();
    pOuter->addObject(m_pTable.getObject(), 9);
    pOuter->setPosition(0, 0);
    EXPECT_EQ(70, pOuter->getWidth());
    EXPECT_EQ(10 + 50, pOuter->getHeight());
    EXPECT_EQ(10, pContent->getX());
    EXPECT_EQ(20, pContent->getY());

    // Unframed: the frame goes at the next placement; releaseAll takes all.
    m_pTable->setFramed(false);
    pFrame = m_pTable->getFrameTable();
    m_pTable->relayout();
    EXPECT_TRUE(isNULL(m_pTable->getFrameTable()));
    m_pTable->setFrameStyle("plain");
    m_pTable->relayout();
    lSprites = m_pTable->getSprites(true);
    pOuter->releaseAll();
    for (int i = 0; i < lSprites.getLength(); ++i)
        EXPECT_FALSE(m_pMode->hasSprite(lSprites.getAt(i))) << i;
    EXPECT_TRUE(isNULL(m_pTable->getFrameTable()));
}

} // namespace
