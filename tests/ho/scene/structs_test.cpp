// The records of a scene: a new item's values, the saved form of an item
// (version 2, and version 1 read back), and groups that save nothing.
#include "ho/testutil/scene_test_util.h"

#include "kel/memstream.h"
#include "kel/objectstreamer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace scenetest;
using Bytes = std::vector<unsigned char>;

class SceneRecordsTest : public SceneFixture {
protected:
    template <class T>
    static Bytes written(T const& object)
    {
        KEL::MemStream stream;
        {
            KEL::ObjectStreamer streamer(&stream, false);
            object.persistTo(streamer);
        }
        return Bytes(stream.getBuffer(), stream.getBuffer() + stream.getSize());
    }
    template <class T>
    static void read(T& object, Bytes bytes)
    {
        KEL::MemStream stream(bytes.data(), (int)bytes.size());
        KEL::ObjectStreamer streamer(&stream, false);
        object.persistFrom(streamer);
    }
};

TEST_F(SceneRecordsTest, ANewItemWaitsWithNoOutcome)
{
    HOItem item;
    EXPECT_EQ(HOItem::OUTCOME_NONE, item.nOutcome);
    EXPECT_TRUE(item.bActivated);
    EXPECT_EQ(-1, item.nSelectedOffsetX);
    EXPECT_EQ(-1, item.nSelectedOffsetY);
    EXPECT_EQ(HOItem::STATE_INSCENE, item.nState);
    EXPECT_EQ(97, item.hTags.getTableSize());
    // Without sprites the centre is the screen's.
    EXPECT_EQ(Point(400, 300), item.getCenter());
}

TEST_F(SceneRecordsTest, AnItemsDynamicStateSurvivesItsSavedForm)
{
    HOItem item;
    item.nState = HOItem::STATE_POSTPONED;
    item.hTags.setAt("ribbon", "");
    item.hTags.setAt("colour", "red");
    item.lActionCommands.addTail(KEL::List<KEL::String>(KEL::String("say"), KEL::String("$ITEM")));
    item.lActionCommands.addTail(KEL::List<KEL::String>(KEL::String("find")));
    item.lPendingActions.addTail("key:found");
    item.nOutcome = 1;
    item.nSavedState = 3;
    item.nSavedOutcome = 2;
    item.bActivated = false;
    Bytes bytes = written(item);
    ASSERT_GE(bytes.size(), 7u);
    // Signature, version, the state as 32 bits, then a separator.
    EXPECT_EQ((Bytes{5, 2, 1, 0, 0, 0, 0}), Bytes(bytes.begin(), bytes.begin() + 7));
    // The end: no animation ("" and frame 0), not activated.
    EXPECT_EQ((Bytes{0x12, 0, 0, 0, 0, 0, 0}), Bytes(bytes.end() - 7, bytes.end()));

    HOItem copy;
    read(copy, bytes);
    EXPECT_EQ(HOItem::STATE_POSTPONED, copy.nState);
    EXPECT_EQ(KEL::String("red"), copy.hTags.getAt("colour"));
    EXPECT_TRUE(copy.hTags.hasKey("ribbon"));
    ASSERT_EQ(2, copy.lActionCommands.getLength());
    EXPECT_EQ(KEL::String("say $ITEM"), copy.lActionCommands.getAt(0).join(" "));
    EXPECT_EQ(KEL::String("key:found"), copy.lPendingActions.join(" "));
    EXPECT_EQ(1, copy.nOutcome);
    EXPECT_EQ(3, copy.nSavedState);
    EXPECT_EQ(2, copy.nSavedOutcome);
    EXPECT_FALSE(copy.bActivated);
    EXPECT_TRUE(copy.sAnimSequence == "");
    EXPECT_EQ(0, copy.nAnimFrame);
}

TEST_F(SceneRecordsTest, OlderAndDamagedItemRecords)
{
    HOItem item;
    item.nState = HOItem::STATE_FOUND;
    Bytes v2 = written(item);
    // Version 1 has no saved state and outcome: 8 bytes fewer.
    Bytes v1 = v2;
    v1[1] = 1;
    size_t nSaved = v1.size() - 7 - 8;
    v1.erase(v1.begin() + (long)nSaved, v1.begin() + (long)nSaved + 8);
    HOItem fromV1;
    fromV1.nSavedState = 9;
    fromV1.nSavedOutcome = 9;
    fromV1.pSprite = new Sprite();
    read(fromV1, v1);
    EXPECT_EQ(0, fromV1.nSavedState);
    EXPECT_EQ(0, fromV1.nSavedOutcome);
    // Found, with a sprite: the sprite goes fully transparent.
    EXPECT_EQ(0.0f, fromV1.pSprite->getAlpha());
    // Written again, it is version 2.
    EXPECT_EQ(v2, written(fromV1));
    // Any byte but 1 reads as not activated.
    Bytes two = v2;
    two.back() = 2;
    HOItem item2;
    read(item2, two);
    EXPECT_FALSE(item2.bActivated);
    Bytes v0 = v2;
    v0[1] = 0;
    HOItem item0;
    EXPECT_EQ("Assertion failed : nVersion >= 1", failure([&] { read(item0, v0); }));
}

TEST_F(SceneRecordsTest, GroupsSaveNothing)
{
    HOGroup group;
    group.sName = "tools";
    EXPECT_EQ((Bytes{5}), written(group));
    read(group, Bytes{5});
    EXPECT_EQ(KEL::String("tools"), group.sName);
}

} // namespace
