// Sprite holders: the topmost sprite at a point (by bounding rectangle of
// the stored pixels, optionally by their alpha), and the removal of lists
// of sprites, both through a mode and through a holder that keeps the
// interface's own removal of all sprites.
#include "engine/testutil/modes_test_util.h"

#include "engine/anim/spriteholder.h"

#include <gtest/gtest.h>

using namespace modestest;
using imagetest::MemImage;
using imagetest::MemImagePtr;

namespace {

class SpriteHolderTest : public ModesFixture {
protected:
    void SetUp() override
    {
        ModesFixture::SetUp();
        m_pMode = ownMode("M");
    }

    RecordingSpritePtr add(std::string const& sName, int nX, int nY, int nZ, int nWidth = 10, int nHeight = 10)
    {
        RecordingSpritePtr pSprite = sprite(sName, nX, nY, nZ, nWidth, nHeight);
        m_pMode->addSprite(pSprite);
        return pSprite;
    }

    std::string nameAt(float fX, float fY, KEL::List<SpritePtr> const& lSprites, bool bPixelTest = false,
                       int nThreshold = 0)
    {
        ISpriteHolder* pHolder = m_pMode;
        SpritePtr pFound = pHolder->findSpriteAt(Point(fX, fY), lSprites, bPixelTest, nThreshold);
        if (!pFound)
            return "none";
        RecordingSprite* pNamed = dynamic_cast<RecordingSprite*>(pFound.getObject());
        return pNamed ? pNamed->m_sName : "?";
    }

    enginetest::RecordingMode* m_pMode = nullptr;
};

KEL::List<SpritePtr> listOf(std::initializer_list<SpritePtr> sprites)
{
    KEL::List<SpritePtr> lSprites;
    for (SpritePtr const& p : sprites)
        lSprites.addTail(p);
    return lSprites;
}

TEST_F(SpriteHolderTest, HighestZWinsWhereverItStandsInTheList)
{
    RecordingSpritePtr pLow = add("low", 0, 0, 5);
    RecordingSpritePtr pHigh = add("high", 5, 5, 7);
    EXPECT_EQ("high", nameAt(6, 6, listOf({pLow, pHigh})));
    EXPECT_EQ("high", nameAt(6, 6, listOf({pHigh, pLow})));
    EXPECT_EQ("low", nameAt(2, 2, listOf({pHigh, pLow})));
    EXPECT_EQ("none", nameAt(50, 50, listOf({pHigh, pLow})));
    EXPECT_EQ("none", nameAt(6, 6, KEL::List<SpritePtr>()));
}

TEST_F(SpriteHolderTest, AmongEqualZTheFirstInTheListWins)
{
    RecordingSpritePtr pA = add("a", 0, 0, 3);
    RecordingSpritePtr pB = add("b", 5, 5, 3);
    EXPECT_EQ("a", nameAt(6, 6, listOf({pA, pB})));
    EXPECT_EQ("b", nameAt(6, 6, listOf({pB, pA})));
    // The mode's own list: the sprite added last heads its layer (drawn
    // first, beneath the others) and so wins.
    EXPECT_EQ("b", nameAt(6, 6, m_pMode->getSprites()));
}

TEST_F(SpriteHolderTest, EdgesHiddenSpritesAndRotatedBounds)
{
    RecordingSpritePtr pSprite = add("s", 10, 20, 0, 10, 10);
    KEL::List<SpritePtr> lSprites = listOf({pSprite});
    EXPECT_EQ("s", nameAt(10, 20, lSprites));
    EXPECT_EQ("s", nameAt(19.9f, 29.9f, lSprites));
    EXPECT_EQ("none", nameAt(20, 25, lSprites)); // right edge
    EXPECT_EQ("none", nameAt(15, 30, lSprites)); // bottom edge
    pSprite->setVisible(false);
    EXPECT_EQ("none", nameAt(15, 25, lSprites));
    pSprite->setVisible(true);

    // Turned by 45 degrees about its top-left: the bounds reach to the
    // left of the position, and a corner of those bounds outside the
    // turned picture still finds it without the pixel test.
    pSprite->setAngle(45.0f);
    Rect r = pSprite->getContentsBoundingRect();
    EXPECT_LT(r.left, 10);
    EXPECT_EQ("s", nameAt((float)r.left + 0.5f, (float)r.top + 0.5f, lSprites));
    EXPECT_EQ("none", nameAt((float)r.left + 0.5f, (float)r.top + 0.5f, lSprites, true, 0));
}

TEST_F(SpriteHolderTest, PixelTestLooksAtTheAlphaAboveTheThreshold)
{
    // Columns of alpha 0, 128 and 129.
    MemImagePtr pImage = new MemImage(3, 1, true);
    pImage->paint([](int x, int) { return Color(255, 255, 255, (unsigned char)(x == 0 ? 0 : x == 1 ? 128 : 129)); });
    RecordingSpritePtr pSprite = new RecordingSprite("p", pImage, 0, 0, 0);
    m_pMode->addSprite(pSprite);
    KEL::List<SpritePtr> lSprites = listOf({pSprite});
    EXPECT_EQ("p", nameAt(0.5f, 0.5f, lSprites, false, 0));
    EXPECT_EQ("none", nameAt(0.5f, 0.5f, lSprites, true, 0));
    EXPECT_EQ("p", nameAt(1.5f, 0.5f, lSprites, true, 0));
    EXPECT_EQ("none", nameAt(1.5f, 0.5f, lSprites, true, 128));
    EXPECT_EQ("p", nameAt(2.5f, 0.5f, lSprites, true, 128));
}

TEST_F(SpriteHolderTest, ModeRemovesListsOfSpritesThroughItsRemoval)
{
    RecordingSpritePtr pA = add("a", 0, 0, 0);
    RecordingSpritePtr pB = add("b", 0, 0, 1);
    RecordingSpritePtr pC = add("c", 0, 0, 2);
    m_pMode->addInputSprite(pB);
    takeEvents();
    ISpriteHolder* pHolder = m_pMode;
    pHolder->removeSprites(listOf({pC, pB}));
    EXPECT_EQ((Events{"c.removed", "b.removed"}), takeEvents());
    EXPECT_FALSE(pHolder->hasSprite(pB));
    EXPECT_FALSE(pHolder->isInputSprite(pB));
    EXPECT_TRUE(pHolder->hasSprite(pA));
    EXPECT_EQ(1, pHolder->getSprites().getLength());
}

// A holder of its own that keeps the interface's removal of all sprites.
class ListHolder : public ISpriteHolder {
public:
    KEL::List<SpritePtr> m_lSprites;
    std::vector<std::string> m_removed;

    bool hasSprite(SpritePtr pSprite) override { return m_lSprites.containsValue(pSprite); }
    SpritePtr addSprite(SpritePtr pSprite) override
    {
        m_lSprites.addTail(pSprite);
        return pSprite;
    }
    void removeSprite(SpritePtr pSprite) override
    {
        m_lSprites.removeValue(pSprite);
        RecordingSprite* pNamed = dynamic_cast<RecordingSprite*>(pSprite.getObject());
        m_removed.push_back(pNamed ? pNamed->m_sName : "?");
    }
    bool isInputSprite(SpritePtr) override { return false; }
    SpritePtr addInputSprite(SpritePtr pSprite) override { return addSprite(pSprite); }
    void removeInputSprite(SpritePtr) override {}
    KEL::List<SpritePtr> getSprites() override { return m_lSprites; }
};

TEST_F(SpriteHolderTest, RemoveAllSpritesOfTheInterfaceRemovesEachDrawnSprite)
{
    KEL::SmartPtr<ListHolder> pHolder = new ListHolder;
    pHolder->addSprite(sprite("x", 0, 0, 0));
    pHolder->addSprite(sprite("y", 0, 0, 0));
    pHolder->addSprite(sprite("z", 0, 0, 0));
    pHolder->removeAllSprites();
    EXPECT_EQ((std::vector<std::string>{"x", "y", "z"}), pHolder->m_removed);
    EXPECT_TRUE(pHolder->m_lSprites.isEmpty());
}

} // namespace
