// Player profiles in the configuration: the escaped blob byte for byte,
// normalised names, lookups and their errors, blobs written with swapped
// integers, the limit of records, and a damaged blob kept aside with a log
// line while the other settings survive a restart (and a look at it that
// saves nothing).
#include "engine/testutil/engine_test_util.h"
#include "ho/testutil/bytes_util.h"
#include "kel/testutil/table_rows.h"

#include "ho/front/profilemanager.h"
#include "kel/error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace bytestest;

namespace {

typedef ProfileManagerImpl<ProfileData> PlainManager;

class ProfileManagerTest : public enginetest::AppFixture {
protected:
    void TearDown() override
    {
        delete m_pManager;
        m_pManager = nullptr;
        AppFixture::TearDown();
    }

    PlainManager& manager()
    {
        if (!m_pManager)
            m_pManager = new PlainManager;
        return *m_pManager;
    }
    std::string storedText() { return bytesOf(m_pApp->getConfig(ProfileManager::PROFILES_KEY)); }
    void store(std::string const& sText) { m_pApp->setConfig(ProfileManager::PROFILES_KEY, sText.c_str()); }
    // The payload of the records as they are now.
    std::string payload()
    {
        std::unique_ptr<KEL::MemStream> pData(KEL::stringToBinary(manager().encodeProfiles()));
        return bytesOf(*pData);
    }
    // The escaped text of a payload.
    static std::string escaped(std::string const& sPayload)
    {
        return bytesOf(KEL::binaryToString(sPayload.data(), (int)sPayload.size()));
    }

    PlainManager* m_pManager = nullptr;
};

TEST_F(ProfileManagerTest, OnePlainProfileAndNoProfileAreStoredAsTheirEscapedPayloads)
{
    manager().save();
    EXPECT_EQ(hexOf("05 01 01 01 01 01 01 01 01"), toHex(storedText()));

    manager().createProfile("abc");
    EXPECT_EQ(hexOf("05 01 00 00 00 12 03 61 62 63 00 12 03 61 62 63"), toHex(payload()));
    manager().save();
    EXPECT_EQ(hexOf("05 01 02 01 01 01 01 01 01 12 03 61 62 63 01 01 12 03 61 62 63"), toHex(storedText()));
    // The file holds it too: a new application reads it back.
    delete m_pManager;
    m_pManager = nullptr;
    m_pApp->clearConfig();
    m_pApp->loadConfig();
    manager().load();
    ASSERT_EQ(1, manager().getProfileCount());
    EXPECT_EQ("abc", std::string(manager().getProfile("ABC")->m_sName));

    // Zero profiles load as none.
    store(fromHex("05 01 01 01 01 01 01 01 01"));
    manager().load();
    EXPECT_EQ(0, manager().getProfileCount());
}

TEST_F(ProfileManagerTest, NamesAreFoundTrimmedAndLowerCasedAndKeptAsGiven)
{
    ProfileData* pAnna = manager().createProfile(" \tAnna \r\n");
    EXPECT_EQ(" \tAnna \r\n", std::string(pAnna->m_sName));
    EXPECT_TRUE(manager().hasProfile("ANNA"));
    EXPECT_EQ(pAnna, manager().getProfile("  anna"));
    manager().createProfile("Bob Smith");
    KEL::List<KEL::String> lNames = manager().getProfileNames();
    ASSERT_EQ(2, lNames.getLength());
    EXPECT_EQ("anna", std::string(lNames.getAt(0)));
    EXPECT_EQ("bob smith", std::string(lNames.getAt(1)));

    try {
        manager().createProfile("anna ");
        FAIL() << "a second anna";
    } catch (KEL::AssertFailException const& e) {
        EXPECT_STREQ("Assertion failed : !hasProfile(sName)", e.getMessage());
    }
    testrows::eachIndex(2, [&](int nRound) {
        try {
            if (nRound == 0)
                manager().getProfile("Nobody");
            else
                manager().deleteProfile("nobody");
            FAIL() << "nobody found";
        } catch (KEL::FatalErrorException const& e) {
            EXPECT_STREQ("Hash key not found : \"nobody\"", e.getMessage());
        }
    });

    // A name of 200 bytes has a two-byte length; names survive the round
    // trip through the escaped text with every byte value they hold.
    std::string sLong(200, 'x');
    sLong[5] = '\x01';
    manager().createProfile(sLong.c_str());
    std::string sPayload = payload();
    EXPECT_NE(std::string::npos, sPayload.find(fromHex("12 c8 01 78 78 78 78 78 01")));
    manager().save();
    manager().deleteProfile("ANNA");
    manager().load();
    ASSERT_EQ(3, manager().getProfileCount());
    EXPECT_EQ(sLong, std::string(manager().getProfile(sLong.c_str())->m_sName));
    EXPECT_EQ("anna", std::string(manager().getProfileNames().getAt(0)));

    // Deleting every record leaves the count 0 in the next save.
    KEL::List<KEL::String> lAll = manager().getProfileNames();
    for (int i = 0; i < lAll.getLength(); ++i)
        manager().deleteProfile(lAll.getAt(i));
    EXPECT_EQ(0, manager().getProfileCount());
    EXPECT_FALSE(manager().hasProfile("anna"));
    manager().save();
    EXPECT_EQ(hexOf("05 01 01 01 01 01 01 01 01"), toHex(storedText()));
}

// A payload with big-endian integers: 05, the count, the entries.
std::string bigEndianPayload(int nCount)
{
    std::string sPayload = fromHex("05");
    for (int nShift = 24; nShift >= 0; nShift -= 8)
        sPayload += (char)((nCount >> nShift) & 0xff);
    for (int i = 0; i < nCount; ++i) {
        char acName[16];
        snprintf(acName, sizeof acName, "p%03d", i);
        std::string sName = std::string("\x12\x04", 2) + acName;
        sPayload += sName + std::string(1, '\0') + sName;
    }
    return sPayload;
}

TEST_F(ProfileManagerTest, BlobsWithSwappedIntegersLoadWholeAndAHundredAndFirstProfileIsRefused)
{
    testrows::eachRow({1, 50, 100}, [&](int nCount) {
        store(escaped(bigEndianPayload(nCount)));
        manager().load();
        ASSERT_EQ(nCount, manager().getProfileCount()) << nCount;
        EXPECT_EQ("p000", std::string(manager().getProfileNames().getAt(0)));
        char acLast[16];
        snprintf(acLast, sizeof acLast, "p%03d", nCount - 1);
        EXPECT_TRUE(manager().hasProfile(acLast));
    });
    try {
        manager().createProfile("one too many");
        FAIL() << "a 101st profile";
    } catch (KEL::FatalErrorException const& e) {
        EXPECT_NE(nullptr, strstr(e.getMessage(), "ProfileManager::createProfile"));
    }
    EXPECT_EQ(100, manager().getProfileCount());
    EXPECT_FALSE(manager().hasProfile("one too many"));
    // Saved little-endian, read back the same.
    manager().save();
    manager().load();
    EXPECT_EQ(100, manager().getProfileCount());
}

TEST_F(ProfileManagerTest, ABlobThatDoesNotDecodeIsKeptAsideAndLoggedAndTheOtherSettingsSurvive)
{
    struct Case {
        char const* psWhat;
        std::string sPayload;
    };
    std::string sGood = fromHex("05 01 00 00 00 12 03 61 62 63 00 12 03 61 62 63");
    Case const aCases[] = {
        {"cut short", sGood.substr(0, sGood.size() - 2)},
        {"no string marker", fromHex("05 01 00 00 00 13 03 61 62 63 00 12 03 61 62 63")},
        {"a count beyond the bytes", fromHex("05 05 00 00 00 12 03 61 62 63 00 12 03 61 62 63")},
        {"the old signature, wrong", fromHex("01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00")},
        {"101 profiles with swapped integers", bigEndianPayload(101)},
        {"one name twice", fromHex("05 02 00 00 00 12 01 61 00 12 01 61 12 01 41 00 12 01 41")},
        // Lists that read as none: only the count 0 alone is the empty one.
        {"a count of 0 before a profile's bytes", fromHex("05 00 00 00 00 12 03 61 62 63 00 12 03 61 62 63")},
        {"a count of -1", fromHex("05 ff ff ff ff 12 03 61 62 63 00 12 03 61 62 63")},
        {"a count of -1 alone", fromHex("05 ff ff ff ff")},
        {"a count below 0 read either way", fromHex("05 80 00 00 80 12 03 61 62 63 00 12 03 61 62 63")},
        {"noise that reads as a count of 0", fromHex("05 00 00 00 00 9c 3e 07 d1 00 5a e2 41 ff 18 00 c7")},
        {"noise that reads as a count below 0", fromHex("05 d3 1f 6a e9 04 b7 00 58 2c 91 ee 00 73 0d a6 f1")},
        // Every byte belongs to a counted profile.
        {"one profile counted, two stored", sGood + fromHex("12 03 64 65 66 00 12 03 64 65 66")},
        {"one profile and 8 bytes more", sGood + fromHex("00 00 00 00 00 00 00 00")},
        {"two profiles with swapped integers and a byte more", bigEndianPayload(2) + fromHex("00")},
    };
    // Each blob is kept under its own key, numbered as the damaged
    // configuration files are: none replaces one kept before.
    std::vector<std::string> kept;
    auto backupKey = [](size_t n) {
        return std::string(ProfileManager::PROFILES_BACKUP_KEY) + (n > 0 ? "." + std::to_string(n) : "");
    };
    for (Case const& c : aCases) {
        SCOPED_TRACE(c.psWhat);
        std::string const sKey = backupKey(kept.size());
        manager().createProfile("kept in memory");
        m_pApp->setConfig("SoundVolume", "77");
        std::string sText = escaped(c.sPayload);
        store(sText);
        m_pApp->saveConfig();
        // A look at the blob says why it does not decode and saves nothing.
        EXPECT_NE("", std::string(PlainManager::checkStored(sText.c_str())));
        EXPECT_EQ(sText, storedText());
        manager().load();
        EXPECT_EQ(0, manager().getProfileCount());
        EXPECT_EQ(sText, bytesOf(m_pApp->getConfig(sKey.c_str())));
        EXPECT_NE(std::string::npos, logText().find("; their data is kept under " + sKey + "\n"));
        EXPECT_NE(std::string::npos, logText().find("G: WARNING: The stored profiles could not be read"));
        kept.push_back(sText);
        // The next save writes the empty set; the backup and the other
        // settings reach the next start.
        manager().save();
        m_pApp->clearConfig();
        m_pApp->loadConfig();
        EXPECT_EQ(1, m_pApp->getConfigStatus());
        EXPECT_EQ("77", std::string(m_pApp->getConfig("SoundVolume")));
        for (size_t i = 0; i < kept.size(); ++i)
            EXPECT_EQ(kept[i], bytesOf(m_pApp->getConfig(backupKey(i).c_str()))) << i;
        manager().load();
        EXPECT_EQ(0, manager().getProfileCount());
    }
    EXPECT_EQ("", std::string(PlainManager::checkStored(escaped(sGood).c_str())));
    EXPECT_EQ("", std::string(PlainManager::checkStored("")));
    // The count 0 alone is the list without players: nothing is kept and
    // nothing said.
    std::string const sNone = escaped(fromHex("05 00 00 00 00"));
    EXPECT_EQ("", std::string(PlainManager::checkStored(sNone.c_str())));
    std::string const sLogBefore = logText();
    store(sNone);
    manager().load();
    EXPECT_EQ(0, manager().getProfileCount());
    EXPECT_EQ("", bytesOf(m_pApp->getConfig(backupKey(kept.size()).c_str())));
    EXPECT_EQ(sLogBefore, logText());
    // A blob already kept is not kept again.
    store(kept[0]);
    manager().load();
    EXPECT_EQ("", bytesOf(m_pApp->getConfig(backupKey(kept.size()).c_str())));
    EXPECT_EQ(kept[0], bytesOf(m_pApp->getConfig(backupKey(0).c_str())));
}

TEST_F(ProfileManagerTest, AnAbsentEntryLeavesTheRecordsAndTheDestructorAlwaysSaves)
{
    manager().createProfile("Zoe");
    manager().load();
    EXPECT_EQ(1, manager().getProfileCount());
    EXPECT_EQ("", storedText());
    delete m_pManager;
    m_pManager = nullptr;
    m_pApp->clearConfig();
    m_pApp->loadConfig();
    EXPECT_EQ(hexOf("05 01 02 01 01 01 01 01 01 12 03 5a 6f 65 01 01 12 03 5a 6f 65"), toHex(storedText()));
}

} // namespace
