// The configuration file: its path, its exact bytes, loading with defaults
// and clamped volumes, damaged files kept aside, safe replacement, the
// settings derived from the table and the exit hook's saving step.
#include "engine/testutil/engine_test_util.h"
#include "engine/testutil/small_disk.h"
#include "engine/testutil/zlib_damage.h"

#include "kel/error.h"
#include "kel/memstream.h"

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <zlib.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace enginetest;

namespace {

// The test application with the table and the path in reach.
class ConfigApp : public TestApp {
public:
    using GameApp::m_hConfig;
    using GameApp::s_sConfigFile;
};

std::string configPath()
{
    return std::string((char const*)ConfigApp::s_sConfigFile);
}

std::string inflateAll(std::string const& sCompressed)
{
    std::vector<unsigned char> buffer(1 << 16);
    uLongf nSize = (uLongf)buffer.size();
    int nResult = uncompress(buffer.data(), &nSize, (Bytef const*)sCompressed.data(), (uLong)sCompressed.size());
    if (nResult != Z_OK)
        return std::string("<inflate failed>");
    return std::string((char const*)buffer.data(), nSize);
}

// Decodes the inflated bytes independently of the library: 05 00 13, the
// pair count, then 12-tagged strings. Fails the test on anything else.
std::vector<std::pair<std::string, std::string>> decodePairs(std::string const& sBytes)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t nPos = 0;
    auto varint = [&]() {
        uint32_t nValue = 0;
        int nShift = 0;
        while (nPos < sBytes.size()) {
            unsigned char c = (unsigned char)sBytes[nPos++];
            nValue |= (uint32_t)(c & 0x7F) << nShift;
            if (!(c & 0x80))
                return nValue;
            nShift += 7;
        }
        ADD_FAILURE() << "count runs past the end";
        return nValue;
    };
    auto str = [&]() {
        if (nPos >= sBytes.size() || (unsigned char)sBytes[nPos] != 0x12) {
            ADD_FAILURE() << "no string tag at " << nPos;
            return std::string();
        }
        ++nPos;
        uint32_t nLength = varint();
        std::string s = sBytes.substr(nPos, nLength);
        nPos += nLength;
        return s;
    };
    if (sBytes.size() < 4 || sBytes.substr(0, 3) != std::string("\x05\x00\x13", 3)) {
        ADD_FAILURE() << "bad header";
        return pairs;
    }
    nPos = 3;
    uint32_t nCount = varint();
    for (uint32_t i = 0; i < nCount; ++i) {
        std::string sKey = str();
        std::string sValue = str();
        pairs.emplace_back(sKey, sValue);
    }
    EXPECT_EQ(sBytes.size(), nPos) << "bytes after the last pair";
    return pairs;
}

std::map<std::string, std::string> filePairs(std::string const& sPath)
{
    std::map<std::string, std::string> result;
    for (auto const& pair : decodePairs(inflateAll(readFile(sPath))))
        result[pair.first] = pair.second;
    return result;
}

void writeBytes(std::string const& sPath, std::string const& sBytes)
{
    FILE* pFile = fopen(sPath.c_str(), "wb");
    ASSERT_NE(nullptr, pFile);
    fwrite(sBytes.data(), 1, sBytes.size(), pFile);
    fclose(pFile);
}

std::vector<std::string> folderEntries(std::string const& sFolder)
{
    std::vector<std::string> names;
    DIR* pDir = opendir(sFolder.c_str());
    if (!pDir)
        return names;
    while (dirent* pEntry = readdir(pDir)) {
        std::string sName = pEntry->d_name;
        if (sName != "." && sName != "..")
            names.push_back(sName);
    }
    closedir(pDir);
    std::sort(names.begin(), names.end());
    return names;
}

std::map<std::string, std::string> const DEFAULTS = {
    {"Fullscreen", "TRUE"}, {"SoundVolume", "255"}, {"MusicVolume", "255"}, {"CustomCursor", "YES"}};

// The application over the fake platform, with HOME and XDG_CONFIG_HOME
// in a temporary folder and the configuration file in its per-user folder.
class ConfigTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        replaceApp(new ConfigApp);
        m_sOldConfigFile = configPath();
        saveEnv("HOME", m_sOldHome, m_bHadHome);
        saveEnv("XDG_CONFIG_HOME", m_sOldXdg, m_bHadXdg);
        setenv("HOME", m_home.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_home.path() + "/config").c_str(), 1);
        GameApp::setConfigFile("tav", "Quillmark\\TavishChronicles");
        m_sFolder = m_home.path() + "/config/Quillmark/TavishChronicles";
        m_sPath = m_sFolder + "/tav.dat";
    }
    void TearDown() override
    {
        GameApp::setConfigFilePath(m_sOldConfigFile.c_str());
        restoreEnv("HOME", m_sOldHome, m_bHadHome);
        restoreEnv("XDG_CONFIG_HOME", m_sOldXdg, m_bHadXdg);
        AppFixture::TearDown();
    }

    void replaceApp(TestApp* pApp)
    {
        delete m_pApp;
        m_pApp = pApp;
        m_pPlatform = new FakePlatform;
        m_pApp->setPlatform(m_pPlatform);
        m_pVideo = m_pPlatform->m_pVideo;
    }

    static void saveEnv(char const* psName, std::string& sValue, bool& bHad)
    {
        char const* psValue = getenv(psName);
        bHad = psValue != nullptr;
        sValue = psValue ? psValue : "";
    }
    static void restoreEnv(char const* psName, std::string const& sValue, bool bHad)
    {
        if (bHad)
            setenv(psName, sValue.c_str(), 1);
        else
            unsetenv(psName);
    }

    // The configuration table as a map.
    std::map<std::string, std::string> table()
    {
        std::map<std::string, std::string> result;
        ConfigApp* pApp = dynamic_cast<ConfigApp*>(m_pApp);
        if (!pApp) {
            ADD_FAILURE() << "not a ConfigApp";
            return result;
        }
        KEL::List<KEL::String> lKeys = pApp->m_hConfig.getKeys();
        for (int i = 0; i < lKeys.getLength(); ++i)
            result[(char const*)lKeys.getAt(i)] = (char const*)m_pApp->getConfig(lKeys.getAt(i));
        return result;
    }

    // Writes a configuration file holding exactly these pairs.
    void writeConfig(std::map<std::string, std::string> const& pairs)
    {
        m_pApp->clearConfig();
        for (auto const& pair : pairs)
            m_pApp->setConfig(pair.first.c_str(), pair.second.c_str());
        m_pApp->writeConfigFile(m_sPath.c_str());
        m_pApp->clearConfig();
    }

    TempFolder m_home;
    std::string m_sFolder;
    std::string m_sPath;
    std::string m_sOldConfigFile, m_sOldHome, m_sOldXdg;
    bool m_bHadHome = false, m_bHadXdg = false;
};

TEST_F(ConfigTest, PathIsBaseNameInThePerUserFolder)
{
    EXPECT_EQ(m_sPath, configPath());
    struct stat info;
    EXPECT_EQ(0, stat(m_sFolder.c_str(), &info)) << "the folder is made level by level";
}

TEST_F(ConfigTest, FileBytesAreZlibOverTheObjectStreamOfTheTable)
{
    m_pApp->clearConfig();
    m_pApp->setConfig("A", "xyz");
    m_pApp->writeConfigFile(m_sPath.c_str());

    std::string sFile = readFile(m_sPath);
    ASSERT_GE(sFile.size(), 2u);
    // zlib framing at the best compression level.
    EXPECT_EQ(0x78, (unsigned char)sFile[0]);
    EXPECT_EQ(0xDA, (unsigned char)sFile[1]);
    EXPECT_EQ(std::string("\x05\x00\x13\x01\x12\x01"
                          "A\x12\x03xyz",
                          12),
              inflateAll(sFile));
    // Nothing but the file is left in the folder: the temporary file was
    // renamed over it.
    EXPECT_EQ(std::vector<std::string>{"tav.dat"}, folderEntries(m_sFolder));
}

TEST_F(ConfigTest, LongValuesUseMultiByteLengths)
{
    m_pApp->clearConfig();
    std::string sLong(200, 'v');
    m_pApp->setConfig("K", sLong.c_str());
    m_pApp->writeConfigFile(m_sPath.c_str());
    std::string sBytes = inflateAll(readFile(m_sPath));
    EXPECT_EQ(std::string("\x05\x00\x13\x01\x12\x01K\x12\xC8\x01", 10), sBytes.substr(0, 10));
    EXPECT_EQ((std::map<std::string, std::string>{{"K", sLong}}), filePairs(m_sPath));
}

TEST_F(ConfigTest, KeysAndValuesOfEveryLengthReadBack)
{
    // 36 bytes fill a new string's buffer exactly: the reader must still find
    // room for the terminator.
    std::map<std::string, std::string> pairs;
    for (size_t nLength : {1u, 35u, 36u, 37u, 200u})
        pairs[std::string(nLength, 'k')] = std::string(nLength, 'v');
    writeConfig(pairs);
    m_pApp->readConfigFile(m_sPath.c_str());
    EXPECT_EQ(1, m_pApp->getConfigStatus());
    EXPECT_EQ(pairs, table());
}

TEST_F(ConfigTest, TableIsReadFromAnyStream)
{
    writeConfig({{"A", "1"}, {"B", "two"}});
    std::string sFile = readFile(m_sPath);
    KEL::MemStream whole(&sFile[0], (int)sFile.size());
    KEL::Hash<KEL::String, KEL::String> hTable(97);
    EXPECT_TRUE(GameApp::readConfigTable(&whole, hTable));
    EXPECT_EQ(2, hTable.getKeys().getLength());
    EXPECT_EQ("two", std::string(hTable.getAt("B")));

    // Cut before the table's end, the bytes are not a table. (Only the
    // zlib checksum after the table is never needed.)
    for (size_t nCut : {(size_t)0, (size_t)2, sFile.size() / 2}) {
        KEL::MemStream cut(&sFile[0], (int)nCut);
        KEL::Hash<KEL::String, KEL::String> hCut(97);
        EXPECT_FALSE(GameApp::readConfigTable(&cut, hCut)) << nCut;
    }
}

TEST_F(ConfigTest, FirstStartUsesDefaultsAndWritesThem)
{
    EXPECT_EQ(0, m_pApp->getConfigStatus());
    m_pApp->loadConfig();
    EXPECT_EQ(3, m_pApp->getConfigStatus());
    EXPECT_EQ(DEFAULTS, table());
    EXPECT_EQ(DEFAULTS, filePairs(m_sPath));
    EXPECT_EQ(std::string::npos, logText().find("Bad config"));

    // The second start reads what the first one wrote.
    m_pApp->clearConfig();
    m_pApp->loadConfig();
    EXPECT_EQ(1, m_pApp->getConfigStatus());
    EXPECT_EQ(DEFAULTS, table());
}

TEST_F(ConfigTest, VolumesAreClampedAndUnknownKeysPassThrough)
{
    struct Case {
        char const* psStored;
        char const* psLoaded;
    };
    Case const cases[] = {{"300", "255"}, {"-5", "0"}, {"abc", "0"}, {"128", "128"},
                          {"0", "0"},     {"255", "255"}, {"256", "255"}, {"12abc", "12"}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.psStored);
        writeConfig({{"SoundVolume", c.psStored},
                     {"MusicVolume", c.psStored},
                     {"Fullscreen", "FALSE"},
                     {"PLAYER_MANAGER_PLAYER_PROFILE_DATA", "profiles"}});
        m_pApp->loadConfig();
        EXPECT_EQ(1, m_pApp->getConfigStatus());
        std::map<std::string, std::string> expected = {{"SoundVolume", c.psLoaded},
                                                       {"MusicVolume", c.psLoaded},
                                                       {"Fullscreen", "FALSE"},
                                                       {"CustomCursor", "YES"},
                                                       {"PLAYER_MANAGER_PLAYER_PROFILE_DATA", "profiles"}};
        EXPECT_EQ(expected, table());
        // Saved so at once.
        EXPECT_EQ(expected, filePairs(m_sPath));
    }
}

TEST_F(ConfigTest, DamagedFilesAreKeptAsideAndReplacedByDefaults)
{
    // A valid file cut short, bytes that are not a configuration at all,
    // and a file with one byte changed inside its data or in its check.
    writeConfig({{"PLAYER_MANAGER_PLAYER_PROFILE_DATA", std::string(300, 'p').c_str()}, {"Fullscreen", "FALSE"}});
    std::string sValid = readFile(m_sPath);
    std::string sInside = zlibdamage::changedInsideTheData(sValid);
    ASSERT_FALSE(sInside.empty()) << "no byte of the data can change and still inflate";
    std::string sCheck = zlibdamage::changedCheck(sValid);
    std::string const damaged[] = {sValid.substr(0, sValid.size() / 2), std::string("not a configuration file"),
                                   std::string(), sInside, sCheck};
    for (std::string const& sDamaged : damaged) {
        SCOPED_TRACE(sDamaged.size());
        GameApp::closeLog();
        remove(m_temp.file("test.log").c_str());
        GameApp::openLog(m_temp.file("test.log").c_str());
        remove((m_sPath + ".bad").c_str());
        writeBytes(m_sPath, sDamaged);

        m_pApp->loadConfig();
        EXPECT_EQ(2, m_pApp->getConfigStatus());
        EXPECT_EQ(DEFAULTS, table());
        EXPECT_EQ(DEFAULTS, filePairs(m_sPath));
        // The damaged bytes are kept beside the new file.
        EXPECT_EQ(sDamaged, readFile(m_sPath + ".bad"));
        EXPECT_EQ("G: ** Bad config, using defaults **\nG: Bad config kept as " + m_sPath + ".bad\n", logText());
        EXPECT_EQ((std::vector<std::string>{"tav.dat", "tav.dat.bad"}), folderEntries(m_sFolder));
    }
}

TEST_F(ConfigTest, EachDamagedFileIsKeptUnderTheNextFreeName)
{
    std::string const damaged[] = {"first damage", "second damage", "third damage"};
    std::string const kept[] = {".bad", ".bad.1", ".bad.2"};
    for (int i = 0; i < 3; ++i) {
        writeBytes(m_sPath, damaged[i]);
        m_pApp->loadConfig();
        EXPECT_EQ(2, m_pApp->getConfigStatus());
    }
    // Every earlier copy is still there, none replaced.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(damaged[i], readFile(m_sPath + kept[i])) << kept[i];
    EXPECT_EQ((std::vector<std::string>{"tav.dat", "tav.dat.bad", "tav.dat.bad.1", "tav.dat.bad.2"}),
              folderEntries(m_sFolder));
    EXPECT_EQ(DEFAULTS, filePairs(m_sPath));
    EXPECT_NE(std::string::npos, logText().find("G: Bad config kept as " + m_sPath + ".bad.2\n"));
}

// The temporary files of saves cut off before their rename go; files of
// other names, and a folder of the temporary name, stay.
TEST_F(ConfigTest, LeftoversOfCutOffSavesAreRemoved)
{
    writeConfig({{"A", "kept"}});
    for (char const* psName : {"tav.dat.tmp.AbC123", "tav.dat.tmp.zz09ZZ", "tav.dat.tmp", "tav.dat.tmp.abc12",
                               "tav.dat.tmp.abc1234", "tav.dat.tmp.ab-123", "tav.dat.bad", "other.dat.tmp.abc123",
                               "xtav.dat.tmp.abc123"})
        writeBytes(m_sFolder + "/" + psName, psName);
    ASSERT_EQ(0, mkdir((m_sFolder + "/tav.dat.tmp.folder").c_str(), 0700));
    GameApp::removeConfigLeftovers(m_sPath.c_str());
    EXPECT_EQ((std::vector<std::string>{"other.dat.tmp.abc123", "tav.dat", "tav.dat.bad", "tav.dat.tmp",
                                        "tav.dat.tmp.ab-123", "tav.dat.tmp.abc12", "tav.dat.tmp.abc1234",
                                        "tav.dat.tmp.folder", "xtav.dat.tmp.abc123"}),
              folderEntries(m_sFolder));
    EXPECT_NE(std::string::npos,
              logText().find("G: Removed " + m_sFolder + "/tav.dat.tmp.AbC123, left by a save that was cut off\n"));
    EXPECT_EQ((std::map<std::string, std::string>{{"A", "kept"}}), filePairs(m_sPath));
}

TEST_F(ConfigTest, ReadingADamagedFileLeavesTheTableUntouched)
{
    writeBytes(m_sPath, "garbage");
    m_pApp->setConfig("Kept", "1");
    m_pApp->readConfigFile(m_sPath.c_str());
    EXPECT_EQ(2, m_pApp->getConfigStatus());
    EXPECT_EQ((std::map<std::string, std::string>{{"Kept", "1"}}), table());
}

TEST_F(ConfigTest, ReadingMergesIntoTheTable)
{
    writeConfig({{"A", "file"}, {"B", "file"}});
    m_pApp->setConfig("A", "memory");
    m_pApp->setConfig("C", "memory");
    m_pApp->readConfigFile(m_sPath.c_str());
    EXPECT_EQ(1, m_pApp->getConfigStatus());
    EXPECT_EQ((std::map<std::string, std::string>{{"A", "file"}, {"B", "file"}, {"C", "memory"}}), table());

    m_pApp->readConfigFile((m_sFolder + "/absent.dat").c_str());
    EXPECT_EQ(3, m_pApp->getConfigStatus());
}

TEST_F(ConfigTest, FailedWritesRaiseAndLeaveNoTemporaryFile)
{
    writeConfig({{"A", "old"}});
    std::string sOld = readFile(m_sPath);
    EXPECT_THROW(m_pApp->writeConfigFile((m_sFolder + "/missing/tav.dat").c_str()), KEL::FileAccessException);

    EXPECT_EQ(sOld, readFile(m_sPath));

    // A replacement that fails after the new bytes were written (the target
    // is a folder) reports it and leaves no temporary file behind.
    std::string sTarget = m_sFolder + "/folder.dat";
    ASSERT_EQ(0, mkdir(sTarget.c_str(), 0700));
    writeBytes(sTarget + "/inside", "x");
    try {
        m_pApp->writeConfigFile(sTarget.c_str());
        ADD_FAILURE() << "no exception";
    } catch (KEL::FileAccessException& e) {
        EXPECT_EQ(0u, std::string(e.getMessage()).find("GameApp::writeConfigFile : cannot replace '" + sTarget + "'"))
            << e.getMessage();
    }
    EXPECT_EQ((std::vector<std::string>{"folder.dat", "tav.dat"}), folderEntries(m_sFolder));
    EXPECT_EQ(sOld, readFile(m_sPath));
}

// A value that does not compress: its file is some 60 KB whatever the
// level.
std::string noise()
{
    std::string sNoise;
    uint32_t nState = 12345;
    for (int i = 0; i < 60000; ++i) {
        nState = nState * 1103515245u + 12345u;
        sNoise += (char)('!' + (nState >> 16) % 90);
    }
    return sNoise;
}

// A write the system refuses part-way (here a file-size limit far below
// the file) names the file and the system's reason; the old file stays.
TEST_F(ConfigTest, AWriteTheSystemRefusesNamesTheFileAndTheReasonAndKeepsTheOldFile)
{
    writeConfig({{"A", "old"}});
    std::string sOld = readFile(m_sPath);
    m_pApp->setConfig("Noise", noise().c_str());
    struct rlimit oldLimit;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &oldLimit));
    struct rlimit smallLimit = oldLimit;
    smallLimit.rlim_cur = 4096;
    void (*pOldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &smallLimit));
    std::string sMessage;
    try {
        m_pApp->writeConfigFile(m_sPath.c_str());
    } catch (KEL::FileAccessException& e) {
        sMessage = e.getMessage();
    }
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    signal(SIGXFSZ, pOldHandler);
    std::string const sStart =
        "GameApp::writeConfigFile : could not save " + m_sPath + ": File too large, writing " + m_sPath + ".tmp.";
    EXPECT_EQ(sStart, sMessage.substr(0, sStart.size())) << sMessage;
    std::string const sEnd = "; the file saved before stays";
    ASSERT_GE(sMessage.size(), sEnd.size());
    EXPECT_EQ(sEnd, sMessage.substr(sMessage.size() - sEnd.size()));
    EXPECT_EQ(sOld, readFile(m_sPath));
    EXPECT_EQ((std::vector<std::string>{"tav.dat"}), folderEntries(m_sFolder));
}

// On a disk that is full the save says so with the system's reason and
// names the file; the old file stays whole and no temporary file is left.
// The disk is a small file system of the test's own, filled up (skipped
// where the system allows the test no mount).
TEST_F(ConfigTest, AFullDiskIsNamedAndTheOldFileStays)
{
    std::string const sDisk = m_sFolder + "/disk";
    ASSERT_EQ(0, mkdir(sDisk.c_str(), 0700));
    std::string const sPath = sDisk + "/tav.dat";
    int aPipe[2];
    ASSERT_EQ(0, pipe(aPipe));
    pid_t nChild = fork();
    ASSERT_GE(nChild, 0);
    if (nChild == 0) {
        // The child tells what it saw in one text: "skip", or the message,
        // a line, whether the old file stayed, and what the folder holds.
        close(aPipe[0]);
        std::string sReport = "skip";
        if (smalldisk::mountAt(sDisk, 64)) {
            m_pApp->setConfig("A", "old");
            m_pApp->writeConfigFile(sPath.c_str());
            std::string sOld = readFile(sPath);
            smalldisk::fill(sDisk + "/filler");
            m_pApp->setConfig("Noise", noise().c_str());
            sReport = "no failure";
            try {
                m_pApp->writeConfigFile(sPath.c_str());
            } catch (KEL::FileAccessException& e) {
                sReport = e.getMessage();
            }
            sReport += std::string("\n") + (readFile(sPath) == sOld ? "old file whole" : "old file changed");
            for (std::string const& sName : folderEntries(sDisk))
                sReport += " " + sName;
        }
        if (write(aPipe[1], sReport.data(), sReport.size()) < 0) {
        }
        _exit(0);
    }
    close(aPipe[1]);
    std::string sReport;
    char acBuffer[4096];
    for (ssize_t n; (n = read(aPipe[0], acBuffer, sizeof acBuffer)) > 0;)
        sReport.append(acBuffer, (size_t)n);
    close(aPipe[0]);
    int nStatus = 0;
    ASSERT_EQ(nChild, waitpid(nChild, &nStatus, 0));
    ASSERT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << sReport;
    if (sReport == "skip")
        GTEST_SKIP() << "no small file system can be mounted here";
    std::string const sStart = "GameApp::writeConfigFile : could not save " + sPath +
                               ": the disk is full (No space left on device), writing " + sPath + ".tmp.";
    EXPECT_EQ(sStart, sReport.substr(0, sStart.size())) << sReport;
    std::string const sEnd = "; the file saved before stays\nold file whole filler tav.dat";
    ASSERT_GE(sReport.size(), sEnd.size()) << sReport;
    EXPECT_EQ(sEnd, sReport.substr(sReport.size() - sEnd.size())) << sReport;
}

TEST_F(ConfigTest, DerivedSettings)
{
    struct Case {
        char const* psFullscreen; // null: absent
        char const* psCursor;
        char const* psBPP;
        bool bFullscreen;
        bool bCursor;
        int nFlags;
    };
    Case const cases[] = {
        {"TRUE", "YES", "24", true, true, 9},   {"true", "no", nullptr, true, true, 1},
        {"FALSE", "NO", nullptr, false, false, 0}, {"False", "", "32", false, true, 12},
        {nullptr, nullptr, "16", false, true, 4}, {"tRuE", "No", "15", true, true, 5},
        {"yes", "NO ", "abc", false, true, 0},  {"TRUE", "YES", "8", true, true, 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.psFullscreen ? c.psFullscreen : "-") + "/" + (c.psCursor ? c.psCursor : "-") +
                     "/" + (c.psBPP ? c.psBPP : "-"));
        m_pApp->clearConfig();
        if (c.psFullscreen)
            m_pApp->setConfig("Fullscreen", c.psFullscreen);
        if (c.psCursor)
            m_pApp->setConfig("CustomCursor", c.psCursor);
        if (c.psBPP)
            m_pApp->setConfig("BPP", c.psBPP);
        EXPECT_EQ(c.bFullscreen, m_pApp->isFullscreenConfigured());
        EXPECT_EQ(c.bCursor, m_pApp->isCustomCursorEnabled());
        EXPECT_EQ(c.nFlags, m_pApp->getConfigVideoFlags());
    }
}

class RefusingCursorDriver : public FakeVideoDriver {
public:
    std::vector<bool> m_asked;
    void setCustomCursor(bool bCustom) override { m_asked.push_back(bCustom); }
    bool isCustomCursor() override { return false; }
};

TEST_F(ConfigTest, CustomCursorStoresWhatTheDriverAccepted)
{
    m_pApp->setCustomCursor(false);
    EXPECT_EQ(KEL::String("NO"), m_pApp->getConfig("CustomCursor"));
    m_pApp->setConfig("CustomCursor", "whatever");
    m_pApp->applyCustomCursorSetting();
    EXPECT_TRUE(m_pVideo->m_bCustomCursor);
    EXPECT_EQ(KEL::String("YES"), m_pApp->getConfig("CustomCursor"));

    RefusingCursorDriver* pRefusing = new RefusingCursorDriver;
    delete m_pPlatform->m_pVideo;
    m_pPlatform->m_pVideo = pRefusing;
    m_pApp->setCustomCursor(true);
    EXPECT_EQ(std::vector<bool>{true}, pRefusing->m_asked);
    EXPECT_EQ(KEL::String("NO"), m_pApp->getConfig("CustomCursor"));
}

TEST_F(ConfigTest, ExitStoresTheCurrentSettingsAndSaves)
{
    m_pApp->loadConfig();
    m_pApp->setConfig("SoundVolume", "17");
    m_pApp->setConfig("MusicVolume", "18");

    // The silent driver: the stored volumes stay.
    m_pVideo->m_bFullscreen = false;
    m_pApp->onExit();
    std::map<std::string, std::string> expected = {
        {"Fullscreen", "FALSE"}, {"SoundVolume", "17"}, {"MusicVolume", "18"}, {"CustomCursor", "YES"}};
    EXPECT_EQ(expected, filePairs(m_sPath));

    // The real driver: the current volumes go in.
    FakeAudioDriver audio;
    m_pApp->m_pAudioDriver = &audio;
    m_pApp->m_bAudioEnabled = true;
    m_pApp->setSoundVolume(100);
    m_pApp->setMusicVolume(200);
    m_pVideo->m_bFullscreen = true;
    m_pApp->onExit();
    m_pApp->m_pAudioDriver = nullptr;
    m_pApp->m_bAudioEnabled = false;
    expected = {{"Fullscreen", "TRUE"}, {"SoundVolume", "100"}, {"MusicVolume", "200"}, {"CustomCursor", "YES"}};
    EXPECT_EQ(expected, filePairs(m_sPath));
}

class ExtraDefaultsApp : public ConfigApp {
public:
    void setDefaultConfig() override
    {
        GameApp::setDefaultConfig();
        setConfig("CurrentPlayerName", "");
    }
};

TEST_F(ConfigTest, SubclassDefaultsJoinTheEngineDefaults)
{
    replaceApp(new ExtraDefaultsApp);
    m_pApp->loadConfig();
    std::map<std::string, std::string> expected = DEFAULTS;
    expected["CurrentPlayerName"] = "";
    EXPECT_EQ(expected, table());
}

} // namespace
