// The resource caches: ResCache on its own (sharing, the dropping rule,
// pinning, read-only mode, loader failures) and the application's image,
// sample and music lookups over it (case and aliases, the fatal messages of
// missing images and samples, placeholders, purging, the statistics).
#include "engine/testutil/engine_test_util.h"
#include "engine/testutil/image_test_util.h"

#include "engine/app/rescache.h"
#include "kel/error.h"
#include "kel/resource.h"

#include <string.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace enginetest;
using imagetest::MemImage;

namespace {

// Copies the list into a standard vector, which the test macros can compare and print. The order
// is kept, and KeysKeepTheirOrderThroughRemovals relies on that.
std::vector<std::string> asVector(KEL::List<KEL::String> const& lNames)
{
    std::vector<std::string> result;
    for (int i = 0; i < lNames.getLength(); ++i)
        result.push_back((char const*)lNames.getAt(i));
    return result;
}

// ---------------------------------------------------------------------------
// ResCache on its own

class Thing : public KEL::RefCountedObject {
public:
    explicit Thing(std::string const& sName) : m_sName(sName) {}
    std::string m_sName;
};

// The loads are logged so that a test can tell a cache hit from a miss: a hit adds nothing to
// m_loads.
class ThingLoader : public IResourceLoader<Thing> {
public:
    std::set<std::string> m_known;
    std::vector<std::string> m_loads;
    bool m_bAnswerNull = false;

    Thing* load(char const* psName) override
    {
        // Logged before either failure below, so m_loads counts attempts, not successes.
        m_loads.push_back(psName);
        // Comes before the check of m_known, so even a known name such as "a" is answered with
        // null.
        if (m_bAnswerNull)
            return nullptr;
        if (!m_known.count(psName))
            KEL_THROW(ResourceException, KEL::String::format("Thing '%s' not found", psName));
        // The new object is handed over without a holder; the cache's smart pointer becomes its
        // first reference.
        return new Thing(psName);
    }
    bool exists(char const* psName) override { return m_known.count(psName) != 0; }
};

class ResCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_loader.m_known = {"a", "b", "c", "d", "e", "f", "g", "h"};
        m_cache.setLoader(&m_loader);
    }
    // Declared before the cache, so it is destroyed after it: the cache is given a plain pointer
    // to this loader and must not outlive it.
    ThingLoader m_loader;
    ResCache<Thing> m_cache;
};

TEST_F(ResCacheTest, LoadsOnceAndShares)
{
    KEL::SmartPtr<Thing> pFirst = m_cache.get("a");
    KEL::SmartPtr<Thing> pSecond = m_cache.get("a");
    EXPECT_EQ(pFirst.getObject(), pSecond.getObject());
    EXPECT_EQ(std::vector<std::string>{"a"}, m_loader.m_loads);
    // One reference for the cache entry, one for pFirst and one for pSecond make 3; the
    // temporaries of the calls are gone by now.
    EXPECT_EQ(3, pFirst.getRefCount()) << "the cache and the two holders";
    EXPECT_TRUE(m_cache.has("a"));
    EXPECT_FALSE(m_cache.has("A")) << "the cache folds no case";

    // add replaces the entry of a name.
    KEL::SmartPtr<Thing> pOther = new Thing("other");
    // The last argument is the pin flag; false makes this an ordinary entry that a cleanup may
    // drop.
    m_cache.add("a", pOther, false);
    EXPECT_EQ(pOther.getObject(), m_cache.get("a").getObject());
    // pFirst and pSecond still share the old object, so its count is 2 and the difference 1. Had
    // the cache kept its reference, it would be 3 - 1 = 2.
    EXPECT_EQ(1, pFirst.getRefCount() - 1) << "the cache let go of the old object";
}

TEST_F(ResCacheTest, RemoveDropsOnlyWhatNobodyElseHolds)
{
    // False has two meanings: no such entry, as here, or an entry that someone still holds, as two
    // lines further on.
    EXPECT_FALSE(m_cache.remove("a")) << "absent";
    KEL::SmartPtr<Thing> pHeld = m_cache.get("a");
    EXPECT_FALSE(m_cache.remove("a"));
    EXPECT_TRUE(m_cache.has("a"));
    // Assigning an empty pointer gives up the test's reference. The cache is then the sole holder,
    // which is the condition for remove to succeed.
    pHeld = KEL::SmartPtr<Thing>();
    EXPECT_TRUE(m_cache.remove("a"));
    EXPECT_FALSE(m_cache.has("a"));
    // The result is discarded at once; the call matters for the second "a" it leaves in m_loads.
    m_cache.get("a");
    EXPECT_EQ((std::vector<std::string>{"a", "a"}), m_loader.m_loads) << "loaded again after the drop";
}

TEST_F(ResCacheTest, PinnedEntriesSurviveCleanupButNotRemoveAll)
{
    KEL::SmartPtr<Thing> pPinned = new Thing("pinned");
    m_cache.add("pinned", pPinned, true);
    // Nobody keeps this result, so "a" is the one entry that cleanup may drop; "b" is protected by
    // pHeld and "pinned" by its flag.
    m_cache.get("a");
    KEL::SmartPtr<Thing> pHeld = m_cache.get("b");
    // Without this release the entry would survive because it is held, and the test would prove
    // nothing about pinning.
    pPinned = KEL::SmartPtr<Thing>();

    m_cache.cleanup();
    std::vector<std::string> keys = asVector(m_cache.getKeys());
    // Sorted because this test is about which keys remain, not about the order in which the cache
    // lists them.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ((std::vector<std::string>{"b", "pinned"}), keys);

    // Unlike cleanup, this ignores both the pin and outside holders. It drops the cache's
    // reference but destroys no object that is still held, so pHeld ends with a count of 1.
    m_cache.removeAll();
    EXPECT_TRUE(m_cache.getKeys().isEmpty());
    EXPECT_EQ(1, pHeld.getRefCount()) << "a held object lives on";
    EXPECT_EQ("b", pHeld->m_sName);
}

TEST_F(ResCacheTest, ReadOnlyKeepsNothingNew)
{
    KEL::SmartPtr<Thing> pCached = m_cache.get("a");
    m_cache.setReadonly(true);
    EXPECT_TRUE(m_cache.getReadonly());
    // In read-only mode a miss still loads and returns an object, but makes no entry, so the
    // second request for "b" loads again.
    KEL::SmartPtr<Thing> pFirst = m_cache.get("b");
    KEL::SmartPtr<Thing> pSecond = m_cache.get("b");
    EXPECT_NE(pFirst.getObject(), pSecond.getObject());
    EXPECT_FALSE(m_cache.has("b"));
    EXPECT_EQ(pCached.getObject(), m_cache.get("a").getObject()) << "held entries are still served";
    // The last request for "a" adds no load: reading from existing entries is unaffected by the
    // mode.
    EXPECT_EQ((std::vector<std::string>{"a", "b", "b"}), m_loader.m_loads);
}

// Three failures with three outcomes: the loader's exception passes through, a null answer becomes
// the cache's own ResourceException, and a cache without a loader fails an assertion.
TEST_F(ResCacheTest, LoaderFailures)
{
    try {
        m_cache.get("zzz");
        ADD_FAILURE() << "no exception";
    } catch (KEL::ResourceException& e) {
        EXPECT_STREQ("Thing 'zzz' not found", e.getMessage());
    }
    // A failed load must leave no entry behind, or later requests would find an empty one.
    EXPECT_FALSE(m_cache.has("zzz"));

    m_loader.m_bAnswerNull = true;
    try {
        m_cache.get("a");
        ADD_FAILURE() << "no exception";
    } catch (KEL::ResourceException& e) {
        EXPECT_STREQ("ResCache::get() : 'a' not found", e.getMessage());
    }

    ResCache<Thing> noLoader;
    try {
        noLoader.get("a");
        ADD_FAILURE() << "no exception";
    } catch (KEL::AssertFailException& e) {
        EXPECT_STREQ("Assertion failed : m_pLoader != NULL", e.getMessage());
    }
}

TEST_F(ResCacheTest, KeysKeepTheirOrderThroughRemovals)
{
    for (char const* psName : {"a", "b", "c", "d", "e", "f", "g", "h"})
        m_cache.get(psName);
    // The cache's own listing serves as the reference, so the test assumes no particular order,
    // only that removals do not disturb it.
    std::vector<std::string> before = asVector(m_cache.getKeys());
    ASSERT_EQ(8u, before.size());
    m_cache.remove("c");
    m_cache.remove("f");
    std::vector<std::string> expected;
    // Filters the earlier listing. If it ran from a to h, the expected result would be a, b, d, e,
    // g, h.
    for (std::string const& sName : before)
        if (sName != "c" && sName != "f")
            expected.push_back(sName);
    EXPECT_EQ(expected, asVector(m_cache.getKeys()));
}

// ---------------------------------------------------------------------------
// The application's caches

// Pictures by name, found without regard to case as in the packs; makes
// blank MemImages of their sizes and records every load with its
// display-format flag.
class TestFactory : public ImageFactory {
public:
    // Keys must be lower case: names are lowered before the lookup, so a key with a capital would
    // never be found.
    std::map<std::string, std::pair<int, int>> m_sizes;
    std::vector<std::string> m_loads;
    // Set just before the simulated decoder failure, so that the expected message can contain the
    // line of the throw.
    int m_nBrokenLine = 0;

    // The plain load counts as a display-format load and is therefore logged without the " raw"
    // suffix.
    Image* load(char const* psName) override { return load(psName, true); }
    bool exists(char const* psName) override { return m_sizes.count(lower(psName)) != 0; }
    Image* load(char const* psName, bool bDisplayFormat) override
    {
        // Logs the spelling as received, before any folding. This shows what the application
        // passes on: getImage("Foo") arrives as "foo", loadImage("Foo", true) as "Foo".
        m_loads.push_back(std::string(psName) + (bDisplayFormat ? "" : " raw"));
        // An exact comparison, yet getImage("Broken") gets here because the application lowers the
        // name first.
        if (std::string(psName) == "broken") {
            // The throw must stay on the line directly after this one. A line inserted between
            // them would make the recorded number wrong and fail
            // AMissingImageEndsTheProgramWithItsName.
            m_nBrokenLine = __LINE__ + 1;
            KEL_THROW(ResourceException, "decoder failed");
        }
        auto it = m_sizes.find(lower(psName));
        if (it == m_sizes.end())
            KEL_THROW(ResourceException, KEL::String::format("Image '%s' not found", psName));
        return new MemImage(it->second.first, it->second.second, true);
    }
    ImagePtr createImage() override { return new MemImage(); }
    ImagePtr createImage(int nWidth, int nHeight, bool bAlpha) override
    {
        return new MemImage(nWidth, nHeight, bAlpha);
    }
    // Fails the test when called, so an unexpected use of this overload does not pass unnoticed as
    // a null image.
    ImagePtr createImage(void*, int, int, int, int, unsigned int, unsigned int, unsigned int, unsigned int) override
    {
        ADD_FAILURE() << "not used here";
        return ImagePtr();
    }

private:
    // The std::string is built before the temporary KEL::String dies at the end of the statement,
    // so no dangling pointer is returned.
    static std::string lower(char const* psName) { return (char const*)KEL::String(psName).toLower(); }
};

// The image cache's loader: the factory's plain load and exists.
class FactoryLoader : public IResourceLoader<Image> {
public:
    explicit FactoryLoader(ImageFactory* pFactory) : m_pFactory(pFactory) {}
    Image* load(char const* psName) override { return m_pFactory->load(psName); }
    bool exists(char const* psName) override { return m_pFactory->exists(psName); }

private:
    // Borrowed: the factory is a member of the platform, and this loader never deletes it.
    ImageFactory* m_pFactory;
};

class TestSample : public Sample {
public:
    explicit TestSample(char const* psName) { m_sName = psName; }
    float getVolume() override { return 1.0f; }
    void setVolume(float) override {}
};

class TestMusic : public Music {
public:
    float getVolume() override { return 1.0f; }
    void setVolume(float) override {}
};

// T is the type the cache stores. The pair of T and Made selects the specialisation of make that
// builds the object.
template <class T, class Made>
class NamedLoader : public IResourceLoader<T> {
public:
    std::set<std::string> m_known;
    std::vector<std::string> m_loads;
    T* load(char const* psName) override
    {
        m_loads.push_back(psName);
        // Names are matched exactly, without case folding, so "chime" is known and "Chime" is not.
        if (!m_known.count(psName))
            KEL_THROW(ResourceException, KEL::String::format("Sound '%s' could not be opened", psName));
        return make(psName);
    }
    bool exists(char const* psName) override { return m_known.count(psName) != 0; }

private:
    // Has no general body: another pair of types needs its own specialisation, or the program will
    // not link.
    static T* make(char const* psName);
};

// An explicit specialisation has to be declared before the first use that would instantiate it, so
// it stays above the fixture that holds the loaders.
template <>
Sample* NamedLoader<Sample, TestSample>::make(char const* psName)
{
    return new TestSample(psName);
}

template <>
Music* NamedLoader<Music, TestMusic>::make(char const*)
{
    return new TestMusic();
}

class ImagePlatform : public FakePlatform {
public:
    TestFactory m_factory;
    ImageFactory* getImageFactory() override { return &m_factory; }
};

class CacheTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The base fixture has already made an application. A new one is put in its place and
        // given the platform with the image factory before any cache is used.
        delete m_pApp;
        m_pApp = new TestApp;
        m_pImagePlatform = new ImagePlatform;
        m_pPlatform = m_pImagePlatform;
        m_pApp->setPlatform(m_pPlatform);
        // The pointers inherited from the base fixture must follow the new platform, or its
        // helpers would go on using the earlier one.
        m_pVideo = m_pPlatform->m_pVideo;
        m_pFactory = &m_pImagePlatform->m_factory;
        m_pFactory->m_sizes = {{"foo", {10, 10}}, {"bar", {20, 10}}, {"pic", {4, 4}}, {"a", {1, 1}},
                               {"b", {1, 1}},     {"c", {1, 1}},     {"d", {1, 1}},   {"big", {64, 32}}};
        m_pImageLoader = new FactoryLoader(m_pFactory);
        m_pApp->getImageCache().setLoader(m_pImageLoader);
        m_samples.m_known = {"click.wav", "chime"};
        m_music.m_known = {"track1"};
        m_pApp->getSampleCache().setLoader(&m_samples);
        m_pApp->getMusicCache().setLoader(&m_music);
    }
    void TearDown() override
    {
        // The base goes first, so that the image loader still exists while the application's side
        // is taken down.
        AppFixture::TearDown();
        delete m_pImageLoader;
    }

    // Supplies the alias file from memory, one "alias target" pair a line. The tests call it after
    // their first image lookups, so aliases have to take effect even when the provider is added
    // late.
    void aliases(char const* psText)
    {
        KEL::MemoryResourceProvider* pProvider = new KEL::MemoryResourceProvider();
        size_t nLength = strlen(psText);
        // The terminating zero is copied too but not counted in the resource's length: "Hero
        // Bar\n" takes 10 bytes and is registered with 9.
        unsigned char* pBytes = new unsigned char[nLength + 1];
        memcpy(pBytes, psText, nLength + 1);
        pProvider->addResource("image-alias.txt", new KEL::Resource((int)nLength, pBytes, true));
        m_pApp->addResourceProvider(pProvider, false);
    }

    std::vector<std::string> cachedNames()
    {
        std::vector<std::string> names = asVector(m_pApp->getCachedImageNames());
        // Sorted so that expectations do not depend on the cache's order. Capitals come before
        // small letters, hence "Gone" before "missing".
        std::sort(names.begin(), names.end());
        return names;
    }

    void reopenLog()
    {
        // The file is closed before it is removed, since some platforms refuse to delete an open
        // file. Afterwards the log holds only what is written from here on.
        GameApp::closeLog();
        remove(m_temp.file("test.log").c_str());
        GameApp::openLog(m_temp.file("test.log").c_str());
    }

    ImagePlatform* m_pImagePlatform = nullptr;
    TestFactory* m_pFactory = nullptr;
    FactoryLoader* m_pImageLoader = nullptr;
    NamedLoader<Sample, TestSample> m_samples;
    NamedLoader<Music, TestMusic> m_music;
};

TEST_F(CacheTest, ImageNamesFoldCaseAndFollowAliases)
{
    ImagePtr pFoo = m_pApp->getImage("Foo");
    EXPECT_EQ(pFoo.getObject(), m_pApp->getImage("foo").getObject());
    EXPECT_EQ(pFoo.getObject(), m_pApp->getImage("FOO").getObject());
    EXPECT_EQ(std::vector<std::string>{"foo"}, m_pFactory->m_loads);
    EXPECT_TRUE(m_pApp->isImageCached("fOo"));

    aliases("Hero Bar\n");
    ImagePtr pHero = m_pApp->getImage("HERO");
    EXPECT_EQ(pHero.getObject(), m_pApp->getImage("bar").getObject());
    // 20 is the width given to "bar" in SetUp, which shows that the alias led to the right
    // picture.
    EXPECT_EQ(20, pHero->getWidth());
    EXPECT_EQ((std::vector<std::string>{"foo", "bar"}), m_pFactory->m_loads);
    EXPECT_EQ((std::vector<std::string>{"bar", "foo"}), cachedNames()) << "only the alias target is entered";

    EXPECT_TRUE(m_pApp->hasImage("Hero"));
    EXPECT_TRUE(m_pApp->hasImage("PIC")) << "not cached, but the loader has it";
    EXPECT_FALSE(m_pApp->hasImage("nothing"));
    // hasImage asked the loader whether "pic" exists but did not load it, so there is still no
    // entry.
    EXPECT_FALSE(m_pApp->isImageCached("pic"));
}

TEST_F(CacheTest, AMissingImageEndsTheProgramWithItsName)
{
    struct Case {
        char const* psName;
        // A function rather than a string, because the line number in the second message is known
        // only after the factory has thrown.
        std::string (*fnExpected)(TestFactory const&);
    };
    Case const cases[] = {
        // The loader's own message says "not found": nothing is appended.
        {"Missing/Thing", [](TestFactory const&) { return std::string("[image] Missing/Thing"); }},
        // Otherwise its message, file and line follow in parentheses.
        {"Broken", [](TestFactory const& f) {
             return "[image] Broken (decoder failed [rescache_test.cpp:" + std::to_string(f.m_nBrokenLine) + "]\n)";
         }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.psName);
        try {
            m_pApp->getImage(c.psName);
            ADD_FAILURE() << "no exception";
        } catch (KEL::FatalErrorException& e) {
            EXPECT_EQ(c.fnExpected(*m_pFactory), std::string(e.getMessage()));
        }
    }
    EXPECT_TRUE(cachedNames().empty());
}

TEST_F(CacheTest, AtALowThresholdAMissingImageGivesAPlaceholder)
{
    m_pApp->setRuntimeWarningThreshold(5);
    ImagePtr pImage = m_pApp->getImage("missing");
    ASSERT_TRUE(pImage);
    EXPECT_EQ(100, pImage->getWidth());
    EXPECT_EQ(25, pImage->getHeight());
    Color const white(255, 255, 255, 255);
    // Top and bottom rows, then the left and right columns below: together the white frame of the
    // 100 x 25 picture.
    for (int x = 0; x < 100; ++x) {
        EXPECT_EQ(white, pImage->getPixel(x, 0)) << x;
        EXPECT_EQ(white, pImage->getPixel(x, 24)) << x;
    }
    for (int y = 0; y < 25; ++y) {
        EXPECT_EQ(white, pImage->getPixel(0, y)) << y;
        EXPECT_EQ(white, pImage->getPixel(99, y)) << y;
    }
    // The first pixel inside the corner is already transparent, so the frame is one pixel thick.
    EXPECT_EQ(Color(0, 0, 0, 0), pImage->getPixel(1, 1));
    EXPECT_EQ(Color(0, 0, 0, 0), pImage->getPixel(50, 12));

    EXPECT_EQ(pImage.getObject(), m_pApp->getImage("missing").getObject()) << "kept in the cache";
    // A single load attempt: the second request was served the cached placeholder and did not ask
    // the factory again.
    EXPECT_EQ(std::vector<std::string>{"missing"}, m_pFactory->m_loads);

    // It is entered under the name as asked for, which a mixed-case name
    // never finds again.
    ImagePtr pUpper = m_pApp->getImage("Gone");
    EXPECT_EQ((std::vector<std::string>{"Gone", "missing"}), cachedNames());
    // The lookup uses "gone" while the entry is called "Gone", so each request misses and makes a
    // new placeholder.
    EXPECT_NE(pUpper.getObject(), m_pApp->getImage("Gone").getObject());
}

TEST_F(CacheTest, SamplesAndMusic)
{
    KEL::SmartPtr<Sample> pClick = m_pApp->getSample("click.wav");
    ASSERT_TRUE(pClick);
    EXPECT_EQ(pClick.getObject(), m_pApp->getSample("click.wav").getObject());
    EXPECT_TRUE(m_pApp->hasSample("chime"));
    EXPECT_FALSE(m_pApp->hasSample("Chime")) << "sample names are used as passed";

    try {
        m_pApp->getSample("Boom.wav");
        ADD_FAILURE() << "no exception";
    } catch (KEL::FatalErrorException& e) {
        // Position 0 means that the message starts with this text. The file and line after the
        // bracket are left unchecked, so the loader may move within the file.
        EXPECT_EQ(0u, std::string(e.getMessage()).find("[sample] Boom.wav (Sound 'Boom.wav' could not be opened ["))
            << e.getMessage();
    }
    m_pApp->setRuntimeWarningThreshold(5);
    EXPECT_FALSE(m_pApp->getSample("Boom.wav")) << "a null sample at a low threshold";

    KEL::SmartPtr<Music> pTrack = m_pApp->getMusic("track1");
    EXPECT_EQ(pTrack.getObject(), m_pApp->getMusic("track1").getObject());
    EXPECT_TRUE(m_pApp->hasMusic("track1"));
    // The threshold is still 5 here, yet a missing track throws: the setting that softens missing
    // images and samples does not apply to music.
    try {
        m_pApp->getMusic("track9");
        ADD_FAILURE() << "no exception";
    } catch (KEL::ResourceException& e) {
        EXPECT_STREQ("Sound 'track9' could not be opened", e.getMessage()) << "music failures pass unchanged";
    }

    // Both holders must let go first, because a cached object that is still held is not removed.
    pClick = KEL::SmartPtr<Sample>();
    pTrack = KEL::SmartPtr<Music>();
    EXPECT_TRUE(m_pApp->removeCachedSample("click.wav"));
    EXPECT_TRUE(m_pApp->removeCachedMusic("track1"));
    EXPECT_FALSE(m_pApp->removeCachedMusic("track1"));
}

TEST_F(CacheTest, CachingCanBeSwitchedOffForAScope)
{
    ImagePtr pOld = m_pApp->getImage("foo");
    {
        DisableImageCache guard;
        ImagePtr pFirst = m_pApp->getImage("bar");
        ImagePtr pSecond = m_pApp->getImage("bar");
        EXPECT_NE(pFirst.getObject(), pSecond.getObject());
        EXPECT_FALSE(m_pApp->isImageCached("bar"));
        EXPECT_EQ(pOld.getObject(), m_pApp->getImage("foo").getObject());
        {
            // The inner guard has to restore the state it found, which is off, and not simply
            // switch caching on.
            DisableImageCache inner;
        }
        // The setter returns the previous state, so passing false here reads the state without
        // changing it.
        EXPECT_FALSE(m_pApp->setImageCacheEnabled(false)) << "still off after the inner guard";
    }
    EXPECT_TRUE(m_pApp->setImageCacheEnabled(true)) << "on again";
    m_pApp->getImage("bar");
    EXPECT_TRUE(m_pApp->isImageCached("bar"));
    // One load for "foo", two for "bar" while caching was off and one after it came back. The
    // request for "foo" inside the scope was served from its entry.
    EXPECT_EQ((std::vector<std::string>{"foo", "bar", "bar", "bar"}), m_pFactory->m_loads);
}

TEST_F(CacheTest, PurgingKeepsWhatIsHeldOrPinned)
{
    ImagePtr pHeld = m_pApp->getImage("foo");
    m_pApp->getImage("bar");
    // Entered under the lower-cased name "system" and pinned. Nothing but the cache holds it, so
    // the pin alone carries it through both purges.
    m_pApp->addImage("System", m_pFactory->createImage(2, 2, true), true);
    m_pApp->getSample("chime");
    KEL::SmartPtr<Music> pTrack = m_pApp->getMusic("track1");

    EXPECT_FALSE(m_pApp->removeCachedImage("FOO")) << "a sprite still holds it";
    // Covers images, samples and music in one call: "bar" and "chime" go, while "track1" stays
    // because pTrack holds it.
    m_pApp->purgeUnusedResources();
    EXPECT_EQ((std::vector<std::string>{"foo", "system"}), cachedNames());
    EXPECT_FALSE(m_pApp->getSampleCache().has("chime"));
    EXPECT_TRUE(m_pApp->getMusicCache().has("track1"));

    pHeld = ImagePtr();
    m_pApp->purgeUnusedImages();
    EXPECT_EQ(std::vector<std::string>{"system"}, cachedNames());
}

TEST_F(CacheTest, RemoveCachedImagesExceptAnEarlierListing)
{
    m_pApp->getImage("a");
    m_pApp->getImage("b");
    KEL::List<KEL::String> lBefore = m_pApp->getCachedImageNames();

    m_pApp->getImage("c");
    ImagePtr pStillShown = m_pApp->getImage("d");
    m_pApp->getImage("foo");
    // "c" and "foo" are neither listed nor held and go. "a" and "b" are kept by the listing
    // although nobody holds them, and "d" by pStillShown.
    m_pApp->removeCachedImagesExcept(lBefore);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "d"}), cachedNames());

    // An empty list protects nothing, so only being held still counts and "d" alone remains.
    m_pApp->removeCachedImagesExcept(KEL::List<KEL::String>());
    EXPECT_EQ(std::vector<std::string>{"d"}, cachedNames());
}

TEST_F(CacheTest, LoadImageUsesTheFlaggedLoad)
{
    ImagePtr pPic = m_pApp->loadImage("pic", false);
    EXPECT_EQ(std::vector<std::string>{"pic raw"}, m_pFactory->m_loads);
    // An existing entry wins over the flag: the picture loaded raw is returned although display
    // format is asked for now.
    EXPECT_EQ(pPic.getObject(), m_pApp->loadImage("pic", true).getObject());
    EXPECT_EQ(pPic.getObject(), m_pApp->getImage("PIC").getObject());

    // A mixed-case name is entered lower-cased but looked up as passed.
    ImagePtr pFoo = m_pApp->loadImage("Foo", true);
    // "Foo" adds a load under the spelling passed in, whereas getImage would have asked for "foo".
    EXPECT_EQ((std::vector<std::string>{"pic raw", "Foo"}), m_pFactory->m_loads);
    EXPECT_TRUE(m_pApp->isImageCached("foo"));
    EXPECT_NE(pFoo.getObject(), m_pApp->loadImage("Foo", true).getObject());

    // An alias counts when its target is cached.
    aliases("hero bar\n");
    ImagePtr pBar = m_pApp->getImage("bar");
    EXPECT_EQ(pBar.getObject(), m_pApp->loadImage("Hero", true).getObject());

    try {
        m_pApp->loadImage("broken", true);
        ADD_FAILURE() << "no exception";
    } catch (KEL::ResourceException& e) {
        EXPECT_STREQ("decoder failed", e.getMessage()) << "failures pass unchanged";
    }
}

TEST_F(CacheTest, StatisticsDump)
{
    ImagePtr pBig = m_pApp->getImage("big");
    // Not held, so it is listed with 0 references: the dump leaves out the cache's own. "big"
    // shows 1 for pBig.
    m_pApp->getImage("pic");
    reopenLog();
    m_pApp->dumpCacheStats();

    // Sizes are width x height x 4 bytes in whole KB: 64 x 32 x 4 = 8192 gives 8, and 4 x 4 x 4 =
    // 64 gives 0.
    std::map<std::string, std::string> lines = {
        {"big", "    8 KB                            big   64x 32  32 BPP [1 refs]\n"},
        {"pic", "    0 KB                            pic    4x  4  32 BPP [0 refs]\n"}};
    std::string sExpected = "========== Image cache stats ==========\n";
    // The dump lists images in the cache's order, so the expected lines are put together from the
    // unsorted listing.
    for (std::string const& sName : asVector(m_pApp->getCachedImageNames()))
        sExpected += lines[sName];
    sExpected += "Total size = 8 KB\n\n\n"
                 "========== Animation cache stats ==========\n"
                 "Total size = 0 KB (0 KB unique)\n\n\n";
    EXPECT_EQ(sExpected, logText());
}

} // namespace
