// Named particle emitters of a scene: the four commands, their delays and
// keys, one-shot bursts, and the emitter records in a scene save (the same
// bytes again after a restore, the rest of a delay kept, bad file names
// refused with the scene left fresh).
#include "ho/testutil/base_scene_util.h"

#include "kel/memstream.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace scenetest;

const char* const SCRIPT = "Group things\nItem key\nItem cup\n"
                           "Group walls\nClass sceneitem\nItem door\n";
const std::vector<std::string> PICTURES = {"key", "cup", "door"};

class SceneEmitterTest : public BaseSceneFixture {
protected:
    void SetUp() override
    {
        BaseSceneFixture::SetUp();
        ParticleEmitter::clearDefinitionCache();
        addSolidPicture("glow", 4, 4, Color(255, 255, 255, 255));
        // Long-lived particles: ten of them once the emitter has run a
        // little.
        addScript("puff.emitter", "image glow\nemissionrate 100\nmaxparticles 10\nlifetimerange 50 50\n");
    }
    void TearDown() override
    {
        BaseSceneFixture::TearDown();
        ParticleEmitter::clearDefinitionCache();
    }
    BaseScene* scene() { return base(SCRIPT, PICTURES); }
    BaseScene* fresh() { return base(SCRIPT, PICTURES, false); }

    static int particles(BaseScene* pScene, char const* psKey)
    {
        HOParticleEmitter* p = pScene->getEmitter(psKey);
        return p ? p->m_pEmitter->getParticleCount() : -1;
    }
    static std::string records(BaseScene* pScene)
    {
        std::string s;
        KEL::List<KEL::String> lKeys = pScene->getEmitterKeys();
        std::vector<std::string> v;
        for (int i = 0; i < lKeys.getLength(); ++i) {
            HOParticleEmitter* p = pScene->getEmitter(lKeys.getAt(i));
            v.push_back(std::string((char const*)lKeys.getAt(i)) + "=" + (char const*)p->m_sFile + "@" +
                        std::to_string(p->m_nX) + "," + std::to_string(p->m_nY) + " z" + std::to_string(p->m_nLayer) +
                        " wait" + std::to_string(p->getRemainingDelay()));
        }
        std::sort(v.begin(), v.end());
        for (std::string const& r : v)
            s += r + ";";
        return s;
    }
    static std::string bytes(HOSaveData const& data)
    {
        std::unique_ptr<KEL::MemStream> p(KEL::stringToBinary(data.sData));
        return std::string((char const*)p->getBuffer(), (size_t)p->getSize());
    }
};

TEST_F(SceneEmitterTest, NamedEmittersWaitOutTheirDelaysThenRun)
{
    BaseScene* pScene = scene();
    pScene->run("door", "addparticleemitter puff 50 60 5 Smoke 2");
    pScene->run("door", "addparticleemitter puff 70 80");
    pScene->run("cup", "additememitter puff key");
    EXPECT_EQ("door_emitter_emitter=puff.emitter@70,80 z0 wait0;"
              "key_emitter_emitter=puff.emitter@" +
                  std::to_string(pScene->item("key")->pSprite->getX()) + "," +
                  std::to_string(pScene->item("key")->pSprite->getY()) + " z" +
                  std::to_string(pScene->item("key")->pSprite->getZOrder()) +
                  " wait0;"
                  "smoke_emitter=puff.emitter@50,60 z5 wait2;",
              records(pScene));
    // An unnamed emitter is named by its item and "_emitter", and the key
    // adds "_emitter" again.
    // Nothing emits before the first frame; the undelayed ones run in it.
    EXPECT_EQ(0, particles(pScene, "door_emitter_emitter"));
    pScene->onUpdate(1.0f);
    EXPECT_EQ(10, particles(pScene, "door_emitter_emitter"));
    EXPECT_EQ(10, particles(pScene, "key_emitter_emitter"));
    EXPECT_EQ(0, particles(pScene, "smoke_emitter"));
    pScene->onUpdate(0.9f);
    EXPECT_EQ(0, particles(pScene, "smoke_emitter"));
    pScene->onUpdate(0.2f);
    EXPECT_EQ(10, particles(pScene, "smoke_emitter"));
    // The particles take the record's layer.
    EXPECT_EQ(5, pScene->getEmitter("smoke_emitter")->m_pEmitter->getParticles().getAt(0)->getSprite()->getZOrder());
}

TEST_F(SceneEmitterTest, ReplacingAndRemovingKeepOrDropTheParticles)
{
    BaseScene* pScene = scene();
    pScene->run("door", "addparticleemitter puff 50 60 0 smoke");
    pScene->onUpdate(0.5f);
    ASSERT_EQ(0, pScene->getParticles().getLength());
    // A new emitter of the same name: the old one's particles fly on.
    pScene->run("door", "addparticleemitter puff 10 10 0 SMOKE");
    EXPECT_EQ(10, pScene->getParticles().getLength());
    EXPECT_EQ(0, particles(pScene, "smoke_emitter"));
    EXPECT_EQ(10, pScene->getEmitter("smoke_emitter")->m_nX);
    pScene->onUpdate(0.5f);
    // "removeparticleemitter" hands them over too, "killparticleemitter"
    // takes them along.
    pScene->run("door", "removeparticleemitter Smoke");
    EXPECT_EQ(20, pScene->getParticles().getLength());
    EXPECT_EQ(nullptr, pScene->getEmitter("smoke_emitter"));
    pScene->run("door", "addparticleemitter puff 10 10 0 fire");
    pScene->onUpdate(0.5f);
    ASSERT_EQ(10, particles(pScene, "fire_emitter"));
    pScene->run("door", "killparticleemitter fire");
    EXPECT_EQ(20, pScene->getParticles().getLength());
    EXPECT_TRUE(pScene->getEmitterKeys().isEmpty());
    // Removing a name that is not there changes nothing.
    pScene->run("door", "removeparticleemitter fire");
    EXPECT_EQ(20, pScene->getParticles().getLength());
    // Two unnamed item emitters on one item: the second replaces the first.
    pScene->run("door", "additememitter puff");
    pScene->run("door", "additememitter puff door 7");
    EXPECT_EQ(1, pScene->getEmitterKeys().getLength());
    EXPECT_EQ(7, pScene->getEmitter("door_emitter_emitter")->m_nLayer);
}

TEST_F(SceneEmitterTest, BadEmitterCommandsFailWithTheirMessages)
{
    BaseScene* pScene = scene();
    EXPECT_EQ("Need at least emitter name", failure([&] { pScene->run("door", "additememitter"); }));
    pScene = scene();
    EXPECT_EQ("Item not found: ghost", failure([&] { pScene->run("door", "additememitter puff ghost"); }));
    pScene = scene();
    EXPECT_NE("", failure([&] { pScene->run("door", "addparticleemitter puff 1"); }));
    pScene = scene();
    EXPECT_NE("", failure([&] { pScene->run("door", "addparticleemitter missing 1 2"); }));
    EXPECT_TRUE(pScene->getEmitterKeys().isEmpty());
}

TEST_F(SceneEmitterTest, ABurstLeavesItsParticlesToTheMode)
{
    BaseScene* pScene = scene();
    pScene->run("door", "emitteronce puff 30 40 0 5");
    ASSERT_EQ(5, pScene->getParticles().getLength());
    EXPECT_EQ(1122, pScene->getParticles().getAt(0)->getSprite()->getZOrder());
    EXPECT_TRUE(pScene->getEmitterKeys().isEmpty());
    pScene->run("door", "emitteronce puff 30 40 3 -1");
    EXPECT_EQ(15, pScene->getParticles().getLength());
    EXPECT_EQ(1125, pScene->getParticles().getAt(5)->getSprite()->getZOrder());
}

TEST_F(SceneEmitterTest, EmittersSaveAndRestartFromTheirRecords)
{
    BaseScene* pScene = scene();
    pScene->run("door", "addparticleemitter puff 50 60 5 smoke 3");
    pScene->run("door", "addparticleemitter puff 70 80 2 spark");
    pScene->run("door", "addparticleemitter puff 90 10 1 late 1");
    // Half way into the second second of the wait: two seconds are left.
    pScene->onUpdate(1.5f);
    ASSERT_EQ(10, particles(pScene, "spark_emitter"));
    HOSaveData saved;
    pScene->saveState(&saved);
    std::string sRecords = records(pScene);
    EXPECT_EQ("late_emitter=puff.emitter@90,10 z1 wait0;smoke_emitter=puff.emitter@50,60 z5 wait2;"
              "spark_emitter=puff.emitter@70,80 z2 wait0;",
              sRecords);

    BaseScene* pRestored = fresh();
    pRestored->loadState(&saved);
    EXPECT_EQ(sRecords, records(pRestored));
    HOSaveData again;
    pRestored->saveState(&again);
    EXPECT_EQ(bytes(saved), bytes(again));
    // Every emitter starts afresh: the running ones in the first frame,
    // the waiting one two seconds later.
    EXPECT_EQ(0, particles(pRestored, "spark_emitter"));
    pRestored->onUpdate(1.9f);
    EXPECT_EQ(10, particles(pRestored, "spark_emitter"));
    EXPECT_EQ(0, particles(pRestored, "smoke_emitter"));
    pRestored->onUpdate(0.2f);
    EXPECT_EQ(10, particles(pRestored, "smoke_emitter"));
}

TEST_F(SceneEmitterTest, BadEmitterRecordsInASaveFailAndLeaveTheSceneFresh)
{
    addScript("sub/fx.emitter", "image glow\nmaxparticles 1\n");
    BaseScene* pScene = scene();
    pScene->run("door", "addparticleemitter puff 50 60 5 smoke 3");
    HOSaveData saved;
    pScene->saveState(&saved);
    std::string s = bytes(saved);
    size_t nAt = s.find("puff.emitter");
    ASSERT_NE(std::string::npos, nAt);
    BaseScene* pTarget = fresh();

    struct Case {
        char const* psName;   // twelve bytes, in place of "puff.emitter"
        char const* psError;  // part of the message
    };
    const Case aCases[] = {
        {"/tmp.emitter", "is not an emitter file name"},
        {"../f.emitter", "is not an emitter file name"},
        {"c:/x.emitter", "is not an emitter file name"},
        {"puff.emittex", "is not an emitter file name"},
        {"miss.emitter", "emitter file 'miss.emitter' not found"},
    };
    for (Case const& c : aCases) {
        std::string sBad = s;
        sBad.replace(nAt, 12, c.psName);
        HOSaveData bad;
        bad.sData = KEL::binaryToString(sBad.data(), (int)sBad.size());
        std::string sError = failure([&] { pTarget->loadState(&bad); });
        EXPECT_NE(std::string::npos, sError.find(c.psError)) << c.psName << ": " << sError;
        EXPECT_TRUE(pTarget->getEmitterKeys().isEmpty()) << c.psName;
        EXPECT_TRUE(pTarget->m_lSceneItems.isEmpty()) << c.psName;
    }

    // A record named by a back-reference to nothing read before.
    std::string sBack = s;
    size_t nTag = nAt - 2 - 4 - 1; // tag, index, string header and length
    ASSERT_EQ('\0', sBack[nTag]);
    sBack[nTag] = '\x01';
    sBack[nTag + 1] = '\x09';
    HOSaveData back;
    back.sData = KEL::binaryToString(sBack.data(), (int)sBack.size());
    EXPECT_EQ("AlreadyLoaded failed", failure([&] { pTarget->loadState(&back); }));

    // Two records: a key saved twice is refused; a back-reference to the
    // first record gives the second key a record of its own.
    pScene->run("door", "addparticleemitter puff 10 20 1 spark");
    HOSaveData two;
    pScene->saveState(&two);
    std::string s2 = bytes(two);
    size_t nFirst = s2.find("puff.emitter");
    size_t nSecond = s2.find("puff.emitter", nFirst + 1);
    ASSERT_NE(std::string::npos, nSecond);
    size_t nSmoke = s2.find("smoke_emitter"), nSpark = s2.find("spark_emitter");
    ASSERT_NE(std::string::npos, nSmoke);
    ASSERT_NE(std::string::npos, nSpark);
    std::string sTwice = s2;
    sTwice.replace(nSpark, 13, "smoke_emitter");
    HOSaveData twice;
    twice.sData = KEL::binaryToString(sTwice.data(), (int)sTwice.size());
    EXPECT_NE(std::string::npos, failure([&] { pTarget->loadState(&twice); }).find("saved twice"));
    EXPECT_TRUE(pTarget->getEmitterKeys().isEmpty());
    // The record: tag, index, string header, length, 12 bytes, 4 ints.
    size_t nTag1 = nFirst - 7, nTag2 = nSecond - 7;
    std::string sShared = s2.substr(0, nTag2) + "\x01" + s2.substr(nTag1 + 1, 4) + s2.substr(nTag2 + 35);
    HOSaveData shared;
    shared.sData = KEL::binaryToString(sShared.data(), (int)sShared.size());
    BaseScene* pShared = fresh();
    pShared->loadState(&shared);
    ASSERT_EQ(2, pShared->getEmitterKeys().getLength());
    HOParticleEmitter* pA = pShared->getEmitter("smoke_emitter");
    HOParticleEmitter* pB = pShared->getEmitter("spark_emitter");
    ASSERT_TRUE(pA && pB);
    EXPECT_NE(pA, pB);
    EXPECT_EQ(pA->m_nX, pB->m_nX);
    EXPECT_EQ(pA->m_nLayer, pB->m_nLayer);

    // Cut at every length.
    for (size_t n = 0; n < s.size(); ++n) {
        HOSaveData cut;
        cut.sData = KEL::binaryToString(s.data(), (int)n);
        EXPECT_NE("", failure([&] { pTarget->loadState(&cut); })) << "cut at " << n;
        ASSERT_TRUE(pTarget->getEmitterKeys().isEmpty()) << "cut at " << n;
    }
    // A file in a sub-folder is a resource name like any other.
    HOSaveData sub;
    pScene->run("door", "addparticleemitter sub/fx 1 2");
    pScene->saveState(&sub);
    pTarget->loadState(&sub);
    EXPECT_NE(nullptr, pTarget->getEmitter("door_emitter_emitter"));
    EXPECT_EQ(KEL::String("sub/fx.emitter"), pTarget->getEmitter("door_emitter_emitter")->m_sFile);
}

} // namespace
