// The configuration file: its path, its exact bytes, loading with defaults
// and clamped volumes, damaged files kept aside, safe replacement, the
// settings derived from the table and the exit hook's saving step.
#include "engine/testutil/engine_test_util.h"
#include "engine/testutil/small_disk.h"
#include "engine/testutil/zlib_damage.h"
#include "kel/testutil/child_process.h"
#include "kel/testutil/permissions.h"
#include "kel/testutil/table_rows.h"
#include "kel/testutil/skipped_rows.h"

#include "kel/error.h"
#include "kel/filereplace.h"
#include "kel/memstream.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace enginetest;

namespace {

using testchild::reportOfChild;
using testperm::obeyPermissions;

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

// Where the symbolic link at the path leads ("" when it is none).
std::string linkText(std::string const& sPath)
{
    struct stat info;
    if (lstat(sPath.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return std::string();
    char acLink[4096];
    ssize_t nLength = readlink(sPath.c_str(), acLink, sizeof acLink);
    return nLength > 0 ? std::string(acLink, (size_t)nLength) : std::string();
}

// The permission bits of the file at the path (not followed), or -1.
int modeOf(std::string const& sPath)
{
    struct stat info;
    return lstat(sPath.c_str(), &info) == 0 ? (int)(info.st_mode & 07777) : -1;
}

// Makes the process an ordinary user who owns the files and folders
// given: nobody, when it runs as root, with every folder under sTop open
// to be searched; anybody else is one already. False when that fails.
bool becomeOwnerOf(std::string const& sTop, std::vector<std::string> const& owned)
{
    if (geteuid() != 0)
        return true;
    struct passwd const* pNobody = getpwnam("nobody");
    uid_t const nUser = pNobody ? pNobody->pw_uid : 65534;
    gid_t const nGroup = pNobody ? pNobody->pw_gid : 65534;
    if (chmod(sTop.c_str(), 0755) != 0 || system(("chmod -R a+X '" + sTop + "'").c_str()) != 0)
        return false;
    for (std::string const& sPath : owned)
        if (lchown(sPath.c_str(), nUser, nGroup) != 0)
            return false;
    return setgroups(0, nullptr) == 0 && setgid(nGroup) == 0 && setuid(nUser) == 0 && geteuid() == nUser;
}

// Sets or clears the file's immutable flag, which keeps root too from
// replacing it; false where the file system or the process's powers
// allow no such flag.
bool setImmutable(std::string const& sPath, bool bOn)
{
    int nFd = open(sPath.c_str(), O_RDONLY);
    if (nFd < 0)
        return false;
    int nFlags = 0;
    bool bOk = ioctl(nFd, FS_IOC_GETFLAGS, &nFlags) == 0;
    nFlags = bOn ? (nFlags | FS_IMMUTABLE_FL) : (nFlags & ~FS_IMMUTABLE_FL);
    bOk = bOk && ioctl(nFd, FS_IOC_SETFLAGS, &nFlags) == 0;
    close(nFd);
    return bOk;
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
        saveEnv("XDG_STATE_HOME", m_sOldState, m_bHadState);
        // The user's folder for copies lies in the home folder too.
        unsetenv("XDG_STATE_HOME");
        setenv("HOME", m_home.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_home.path() + "/config").c_str(), 1);
        GameApp::setConfigFile("tav", "Quillmark\\TavishChronicles");
        m_sFolder = m_home.path() + "/config/Quillmark/TavishChronicles";
        m_sPath = m_sFolder + "/tav.dat";
    }
    void TearDown() override
    {
        GameApp::setConfigFilePath(m_sOldConfigFile.c_str());
        // No copy of a later test's goes under this test's home folder.
        KEL::FileReplace::setCopyFolder("", "");
        restoreEnv("HOME", m_sOldHome, m_bHadHome);
        restoreEnv("XDG_CONFIG_HOME", m_sOldXdg, m_bHadXdg);
        restoreEnv("XDG_STATE_HOME", m_sOldState, m_bHadState);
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

    // The message of a save that fails, or "no failure".
    std::string failureOfSave(std::string const& sPath)
    {
        try {
            m_pApp->writeConfigFile(sPath.c_str());
        } catch (KEL::FileAccessException& e) {
            return e.getMessage();
        }
        return "no failure";
    }

    // A save of "A" set to "new" and the value sNoise (some 60 KB), cut off
    // part-way by the file-size limit in a child process after become()
    // there, as a power cut would stop it: the child's status, its exit
    // status 2 where become() could not be done.
    int cutSave(std::string const& sNoise, std::function<bool()> const& become)
    {
        return testchild::statusOfChild([&] {
            if (!become())
                return 2;
            struct rlimit limit = {4096, 4096};
            signal(SIGXFSZ, SIG_DFL);
            setrlimit(RLIMIT_FSIZE, &limit);
            m_pApp->setConfig("A", "new");
            m_pApp->setConfig("Noise", sNoise.c_str());
            try {
                m_pApp->writeConfigFile(m_sPath.c_str());
            } catch (KEL::FileAccessException&) {
            }
            return 0;
        });
    }

    // A folder of its own under the home folder, made anew.
    std::string freshFolder(std::string const& sName)
    {
        std::string const sFolder = m_home.path() + "/" + sName;
        EXPECT_EQ(0, system(("rm -rf '" + sFolder + "' && mkdir -p '" + sFolder + "'").c_str()));
        return sFolder;
    }

    // The configuration file becomes a symbolic link with the text.
    void linkConfig(std::string const& sTo)
    {
        unlink(m_sPath.c_str());
        ASSERT_EQ(0, symlink(sTo.c_str(), m_sPath.c_str())) << strerror(errno);
    }

    // One start (the tidying up, then the load) in a child that become()
    // has made the user the row runs as, its log at sLog (made for any
    // user to write): the value of "A" it loaded, or why there is none.
    std::string startInAChild(std::string const& sLog, std::function<bool()> const& become)
    {
        int nLog = open(sLog.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        EXPECT_GE(nLog, 0) << sLog;
        if (nLog < 0)
            return "no log";
        fchmod(nLog, 0666);
        close(nLog);
        return reportOfChild([&] {
            GameApp::closeLog();
            GameApp::openLog(sLog.c_str());
            if (!become())
                return std::string("no ordinary user to become");
            GameApp::removeConfigLeftovers(m_sPath.c_str());
            m_pApp->loadConfig();
            return std::string((char const*)m_pApp->getConfig("A"));
        });
    }

    // What starts of the game did in a child process after become() there:
    // each loads the configuration (which saves it at once) and saves it
    // again with "A" set to "new". A line for each start: its status, and
    // the message of a save that failed (the last start then), and what
    // the child's log holds. A become() that cannot be done gives the line
    // "skip".
    struct Starts {
        std::vector<std::string> lines;
        std::string sLog;
    };
    Starts startsInAChild(int nStarts, std::function<bool()> const& become)
    {
        std::string const sLog = m_home.path() + "/child.log";
        unlink(sLog.c_str());
        std::string const sReport = reportOfChild([&] {
            // A log any user may write.
            int nLog = open(sLog.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
            if (nLog < 0 || fchmod(nLog, 0666) != 0)
                return std::string("no log\n");
            close(nLog);
            GameApp::closeLog();
            GameApp::openLog(sLog.c_str());
            if (!become())
                return std::string("skip\n");
            std::string sLines;
            for (int i = 0; i < nStarts; ++i) {
                std::string sFailure;
                try {
                    m_pApp->loadConfig();
                    m_pApp->setConfig("A", "new");
                    m_pApp->saveConfig();
                } catch (KEL::FileAccessException& e) {
                    sFailure = std::string(" ") + (char const*)e.getMessage();
                }
                sLines += std::to_string(m_pApp->getConfigStatus()) + sFailure + "\n";
                if (!sFailure.empty())
                    break;
            }
            return sLines;
        });
        Starts starts;
        for (size_t nAt = 0; nAt < sReport.size();) {
            size_t nEnd = std::min(sReport.find('\n', nAt), sReport.size());
            starts.lines.push_back(sReport.substr(nAt, nEnd - nAt));
            nAt = nEnd + 1;
        }
        starts.sLog = readFile(sLog);
        return starts;
    }

    // The starts of nChildren processes one after another, each as
    // startsInAChild(nStarts, become): their lines and logs in order.
    Starts startsInChildren(int nChildren, int nStarts, std::function<bool()> const& become)
    {
        Starts all;
        for (int i = 0; i < nChildren; ++i) {
            Starts const starts = startsInAChild(nStarts, become);
            all.lines.insert(all.lines.end(), starts.lines.begin(), starts.lines.end());
            all.sLog += starts.sLog;
        }
        return all;
    }

    // What a save through the link to sTarget (or of the file itself, when
    // sTarget is the configuration's path) left when something made the
    // target unwritable: the save's message, whether the file sKept kept
    // its bytes and its mode and the link its place, and what the target's
    // folder holds. The save runs in a child process after refuse() there;
    // a refuse() that cannot be done here gives the report "skip".
    struct RefusedSave {
        std::string sMessage;
        bool bKept = false, bLinked = false;
        std::vector<std::string> targetFolder;
    };
    bool refusedSave(std::string const& sTarget, std::string const& sKept, std::function<bool()> const& refuse,
                     RefusedSave& result)
    {
        if (sTarget != m_sPath)
            linkConfig(sTarget);
        std::string const sOld = readFile(sKept);
        int const nOldMode = modeOf(sKept);
        std::string const sTargetFolder = sTarget.substr(0, sTarget.rfind('/'));
        std::string const sLink = sTarget != m_sPath ? sTarget : std::string();
        std::string const sReport = reportOfChild([&] {
            if (!refuse())
                return std::string("skip");
            m_pApp->setConfig("A", "new");
            std::string sMessage = failureOfSave(m_sPath);
            bool bKept = readFile(sKept) == sOld && modeOf(sKept) == nOldMode;
            sMessage += std::string("\n") + (bKept ? "kept" : "changed");
            sMessage += std::string("\n") + (linkText(m_sPath) == sLink ? "linked" : "not linked");
            for (std::string const& sName : folderEntries(sTargetFolder))
                sMessage += "\n" + sName;
            return sMessage;
        });
        if (sReport == "skip")
            return false;
        std::vector<std::string> lines;
        for (size_t nAt = 0; nAt <= sReport.size();) {
            size_t nEnd = std::min(sReport.find('\n', nAt), sReport.size());
            lines.push_back(sReport.substr(nAt, nEnd - nAt));
            nAt = nEnd + 1;
        }
        EXPECT_GE(lines.size(), 3u) << sReport;
        lines.resize(std::max<size_t>(lines.size(), 3));
        result.sMessage = lines[0];
        result.bKept = lines[1] == "kept";
        result.bLinked = lines[2] == "linked";
        result.targetFolder.assign(lines.begin() + 3, lines.end());
        // Nothing but the link is in its folder.
        EXPECT_EQ(std::vector<std::string>{"tav.dat"}, folderEntries(m_sFolder));
        return true;
    }

    TempFolder m_home;
    std::string m_sFolder;
    std::string m_sPath;
    std::string m_sOldConfigFile, m_sOldHome, m_sOldXdg, m_sOldState;
    bool m_bHadHome = false, m_bHadXdg = false, m_bHadState = false;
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

    // The first damage again (a read-only file started once more, say):
    // its bytes are kept already, and no fourth copy is made.
    writeBytes(m_sPath, damaged[0]);
    m_pApp->loadConfig();
    EXPECT_EQ(2, m_pApp->getConfigStatus());
    EXPECT_EQ((std::vector<std::string>{"tav.dat", "tav.dat.bad", "tav.dat.bad.1", "tav.dat.bad.2"}),
              folderEntries(m_sFolder));
    EXPECT_NE(std::string::npos, logText().find("G: Bad config already kept as " + m_sPath + ".bad\n"));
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

    // A folder in the file's place is refused as opening it for writing
    // refuses it, and nothing is made.
    std::string sTarget = m_sFolder + "/folder.dat";
    ASSERT_EQ(0, mkdir(sTarget.c_str(), 0700));
    writeBytes(sTarget + "/inside", "x");
    EXPECT_EQ("GameApp::writeConfigFile : could not save " + sTarget + ": Is a directory, opening " + sTarget,
              failureOfSave(sTarget));
    EXPECT_EQ((std::vector<std::string>{"folder.dat", "tav.dat"}), folderEntries(m_sFolder));
    EXPECT_EQ(sOld, readFile(m_sPath));

    // A file mounted over the file, which a rename may not take away, is
    // written in place: the save goes on, the mounted file takes the new
    // bytes, and no temporary file or copy is left.
    std::string const sMount = freshFolder("mount");
    std::string const sMounted = sMount + "/mounted.dat";
    m_pApp->writeConfigFile(sMounted.c_str());
    std::string const sUnder = readFile(sMounted);
    writeBytes(sMount + "/over", "the file mounted over it");
    std::string const sReport = reportOfChild([&] {
        if (!smalldisk::ownMounts() || mount((sMount + "/over").c_str(), sMounted.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return std::string("skip");
        m_pApp->setConfig("A", "mounted");
        std::string sResult = failureOfSave(sMounted);
        for (std::string const& sName : folderEntries(sMount))
            sResult += " " + sName;
        return sResult;
    });
    if (sReport == "skip")
        GTEST_SKIP() << "no mount can be made here";
    EXPECT_EQ("no failure mounted.dat over", sReport);
    EXPECT_EQ("mounted", filePairs(sMount + "/over")["A"]);
    EXPECT_EQ(sUnder, readFile(sMounted)) << "the file under the mount changed";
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
// the file) names the file and the system's reason; the old file stays,
// whether the save went to a temporary file or into the file itself (one
// with a second name), whose old bytes are put back, and nothing is left
// beside it.
TEST_F(ConfigTest, AWriteTheSystemRefusesNamesTheFileAndTheReasonAndKeepsTheOldFile)
{
    testrows::eachRow({false, true}, [&](bool bInPlace) {
        SCOPED_TRACE(bInPlace ? "written in place" : "by rename");
        EXPECT_EQ(0, system(("rm -f '" + m_sFolder + "'/*").c_str()));
        writeConfig({{"A", "old"}});
        std::string sOld = readFile(m_sPath);
        if (bInPlace) {
            ASSERT_EQ(0, link(m_sPath.c_str(), (m_sFolder + "/second.dat").c_str()));
        }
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
        std::string const sStart = "GameApp::writeConfigFile : could not save " + m_sPath +
                                   ": File too large, writing " + m_sPath + (bInPlace ? "" : ".tmp.");
        EXPECT_EQ(sStart, sMessage.substr(0, sStart.size())) << sMessage;
        std::string const sEnd = "; the file saved before stays";
        ASSERT_GE(sMessage.size(), sEnd.size());
        EXPECT_EQ(sEnd, sMessage.substr(sMessage.size() - sEnd.size()));
        if (bInPlace) {
            EXPECT_EQ(sStart + sEnd, sMessage);
        }
        EXPECT_EQ(sOld, readFile(m_sPath));
        EXPECT_EQ(bInPlace ? (std::vector<std::string>{"second.dat", "tav.dat"}) : std::vector<std::string>{"tav.dat"},
                  folderEntries(m_sFolder));
    });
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
    // The child tells what it saw in one text: "skip", or the message, a
    // line, whether the old file stayed, and what the folder holds.
    std::string const sReport = reportOfChild([&] {
        if (!smalldisk::mountAt(sDisk, 64))
            return std::string("skip");
        m_pApp->setConfig("A", "old");
        m_pApp->writeConfigFile(sPath.c_str());
        std::string sOld = readFile(sPath);
        smalldisk::fill(sDisk + "/filler");
        m_pApp->setConfig("Noise", noise().c_str());
        std::string sResult = failureOfSave(sPath);
        sResult += std::string("\n") + (readFile(sPath) == sOld ? "old file whole" : "old file changed");
        for (std::string const& sName : folderEntries(sDisk))
            sResult += " " + sName;
        return sResult;
    });
    if (sReport == "skip")
        GTEST_SKIP() << "no small file system can be mounted here";
    std::string const sStart = "GameApp::writeConfigFile : could not save " + sPath +
                               ": the disk is full (No space left on device), writing " + sPath + ".tmp.";
    EXPECT_EQ(sStart, sReport.substr(0, sStart.size())) << sReport;
    std::string const sEnd = "; the file saved before stays\nold file whole filler tav.dat";
    ASSERT_GE(sReport.size(), sEnd.size()) << sReport;
    EXPECT_EQ(sEnd, sReport.substr(sReport.size() - sEnd.size())) << sReport;
}

// ---- A configuration file that is a symbolic link (kept in a synced
// folder, say) is saved through the link: the link stays and leads to the
// new file.

TEST_F(ConfigTest, ALinkedFileIsSavedThroughItsLinkWhichStays)
{
    struct Case {
        char const* psName;
        char const* psLink;   // the link's text, $ for the case's folder
        char const* psSecond; // a second link "links/next.dat" with this text, or null
        bool bTargetExists;
    } const aCases[] = {
        {"absolute", "$/synced/mine.dat", nullptr, true},
        {"relative", "../../../case/synced/mine.dat", nullptr, true},
        // The second link's text is read against its own folder.
        {"a chain of two", "$/links/next.dat", "../synced/mine.dat", true},
        {"to a file not made yet", "$/synced/mine.dat", nullptr, false},
    };
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        std::string const sCase = freshFolder("case");
        ASSERT_EQ(0, mkdir((sCase + "/synced").c_str(), 0700));
        std::string const sTarget = sCase + "/synced/mine.dat";
        m_pApp->clearConfig();
        m_pApp->setConfig("A", "old");
        if (c.bTargetExists)
            m_pApp->writeConfigFile(sTarget.c_str());
        std::string sLink = c.psLink;
        if (sLink[0] == '$')
            sLink = sCase + sLink.substr(1);
        linkConfig(sLink);
        if (c.psSecond) {
            ASSERT_EQ(0, mkdir((sCase + "/links").c_str(), 0700));
            ASSERT_EQ(0, symlink(c.psSecond, (sCase + "/links/next.dat").c_str()));
        }

        // Read through the link, then saved through it at once.
        m_pApp->loadConfig();
        EXPECT_EQ(c.bTargetExists ? 1 : 3, m_pApp->getConfigStatus());
        std::map<std::string, std::string> expected = DEFAULTS;
        if (c.bTargetExists)
            expected["A"] = "old";
        EXPECT_EQ(expected, table());
        EXPECT_EQ(expected, filePairs(sTarget));

        m_pApp->setConfig("A", "new");
        m_pApp->saveConfig();
        expected["A"] = "new";
        EXPECT_EQ(expected, filePairs(sTarget));
        EXPECT_EQ(sLink, linkText(m_sPath)) << "the link was replaced";
        if (c.psSecond) {
            EXPECT_EQ(c.psSecond, linkText(sCase + "/links/next.dat"));
        }
        // No temporary file is left, beside the link or the file.
        EXPECT_EQ(std::vector<std::string>{"tav.dat"}, folderEntries(m_sFolder));
        EXPECT_EQ(std::vector<std::string>{"mine.dat"}, folderEntries(sCase + "/synced"));
        m_pApp->clearConfig();
        m_pApp->readConfigFile(m_sPath.c_str());
        EXPECT_EQ(1, m_pApp->getConfigStatus());
        EXPECT_EQ(expected, table());
    });
}

class RefusingApp : public ConfigApp {
public:
    bool acceptConfigTable(KEL::Hash<KEL::String, KEL::String> const&, KEL::String& sWhy) override
    {
        sWhy = "refused";
        return false;
    }
};

// A damaged file behind a link is kept aside beside itself, not beside
// the link, and the link stays for the saves that follow.
TEST_F(ConfigTest, ADamagedLinkedFileIsKeptBesideItselfAndTheLinkStays)
{
    struct Case {
        char const* psName;
        bool bRefused; // a table that reads whole, which the application refuses
    } const aCases[] = {{"unreadable", false}, {"refused", true}};
    for (Case const& c : aCases) {
        SCOPED_TRACE(c.psName);
        std::string const sSynced = freshFolder("synced");
        std::string const sTarget = sSynced + "/mine.dat";
        m_pApp->clearConfig();
        m_pApp->setConfig("A", "kept");
        m_pApp->writeConfigFile(sTarget.c_str());
        if (!c.bRefused)
            writeBytes(sTarget, "not a configuration file");
        std::string const sDamaged = readFile(sTarget);
        replaceApp(c.bRefused ? new RefusingApp : new ConfigApp);
        linkConfig(sTarget);

        m_pApp->loadConfig();
        EXPECT_EQ(2, m_pApp->getConfigStatus());
        EXPECT_EQ(sDamaged, readFile(sTarget + ".bad"));
        EXPECT_EQ(sTarget, linkText(m_sPath));
        EXPECT_EQ(std::vector<std::string>{"tav.dat"}, folderEntries(m_sFolder));
        EXPECT_EQ((std::vector<std::string>{"mine.dat", "mine.dat.bad"}), folderEntries(sSynced));
        EXPECT_NE(std::string::npos, logText().find("G: Bad config kept as " + sTarget + ".bad\n"));

        m_pApp->setConfig("B", "next");
        m_pApp->saveConfig();
        EXPECT_EQ("next", filePairs(sTarget)["B"]);
        EXPECT_EQ(sTarget, linkText(m_sPath));
        EXPECT_EQ(sDamaged, readFile(sTarget + ".bad")) << "the kept copy changed with the file";
    }
}

// The leftovers of cut-off saves through a link lie beside the file the
// link leads to, named after it.
TEST_F(ConfigTest, LeftoversOfSavesThroughALinkAreRemovedBesideTheFile)
{
    std::string const sSynced = freshFolder("synced");
    writeConfig({{"A", "kept"}});
    ASSERT_EQ(0, rename(m_sPath.c_str(), (sSynced + "/mine.dat").c_str()));
    linkConfig(sSynced + "/mine.dat");
    writeBytes(sSynced + "/mine.dat.tmp.AbC123", "half a save");
    writeBytes(sSynced + "/tav.dat.tmp.AbC123", "another file's");
    GameApp::removeConfigLeftovers(m_sPath.c_str());
    EXPECT_EQ((std::vector<std::string>{"mine.dat", "tav.dat.tmp.AbC123"}), folderEntries(sSynced));
    EXPECT_EQ(sSynced + "/mine.dat", linkText(m_sPath));
    EXPECT_NE(std::string::npos,
              logText().find("G: Removed " + sSynced + "/mine.dat.tmp.AbC123, left by a save that was cut off\n"));
}

// Links that lead round in a loop, or on further than the system follows,
// have no file to save to: the save says so and changes nothing.
TEST_F(ConfigTest, LinksWithoutAnEndAreNamedAndNothingChanges)
{
    struct Case {
        char const* psName;
        int nLinks; // in a row from the configuration file to chain/target.dat; 0: a loop
        char const* psLoop;
    } const aCases[] = {
        {"a link to itself", 0, "tav.dat"},
        {"two links to each other", 0, "$/other.dat"},
        {"the longest chain the system follows", 40, nullptr},
        {"one link more", 41, nullptr},
    };
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        std::string const sChain = freshFolder("chain");
        std::string const sTarget = sChain + "/target.dat";
        if (c.nLinks == 0) {
            std::string sLoop = c.psLoop;
            if (sLoop[0] == '$') {
                sLoop = sChain + sLoop.substr(1);
                ASSERT_EQ(0, symlink(m_sPath.c_str(), sLoop.c_str()));
            }
            linkConfig(sLoop);
        } else {
            linkConfig(sChain + "/1.dat");
            for (int i = 1; i < c.nLinks; ++i)
                ASSERT_EQ(0, symlink(i + 1 < c.nLinks ? (std::to_string(i + 1) + ".dat").c_str() : "target.dat",
                                     (sChain + "/" + std::to_string(i) + ".dat").c_str()));
        }
        std::string const sLink = linkText(m_sPath);
        std::vector<std::string> const before = folderEntries(sChain);
        m_pApp->clearConfig();
        m_pApp->setConfig("A", "new");
        std::string const sMessage = failureOfSave(m_sPath);
        if (c.nLinks == 40) {
            EXPECT_EQ("no failure", sMessage);
            EXPECT_EQ((std::map<std::string, std::string>{{"A", "new"}}), filePairs(sTarget));
            return;
        }
        EXPECT_EQ("GameApp::writeConfigFile : could not save " + m_sPath +
                      ": its links lead round in a loop or further than 40 links (Too many levels of symbolic links)",
                  sMessage);
        EXPECT_EQ(sLink, linkText(m_sPath));
        EXPECT_EQ(before, folderEntries(sChain));
        EXPECT_EQ(std::vector<std::string>{"tav.dat"}, folderEntries(m_sFolder));
    });
}

// A link to a place the save cannot reach: the message names the file
// and the system's reason, and nothing is lost: the file keeps its bytes,
// the link stays. (A folder the user may not write is no such place: the
// file is written in place, as a later test shows.)
TEST_F(ConfigTest, ASaveThroughALinkToAnUnwritablePlaceNamesTheFileAndLosesNothing)
{
    std::string const sStart = "GameApp::writeConfigFile : could not save " + m_sPath + " (a link to ";
    // A "folder" on the link's way that is a file.
    std::string const sPlain = freshFolder("plain") + "/file";
    writeBytes(sPlain, "a file, not a folder");
    RefusedSave result;
    ASSERT_TRUE(refusedSave(sPlain + "/mine.dat", sPlain, [] { return true; }, result));
    EXPECT_EQ(sStart + sPlain + "/mine.dat): Not a directory, opening " + sPlain + "/mine.dat.tmp", result.sMessage);
    EXPECT_TRUE(result.bKept);
    EXPECT_TRUE(result.bLinked);
}

TEST_F(ConfigTest, ASaveThroughALinkToAReadOnlyDiskLosesNothing)
{
    std::string const sDisk = freshFolder("disk");
    std::string const sTarget = sDisk + "/mine.dat";
    m_pApp->setConfig("A", "old");
    m_pApp->writeConfigFile(sTarget.c_str());
    RefusedSave result;
    if (!refusedSave(sTarget, sTarget, [&] { return smalldisk::readOnlyAt(sDisk); }, result))
        GTEST_SKIP() << "no read-only mount can be made here";
    EXPECT_EQ("GameApp::writeConfigFile : could not save " + m_sPath + " (a link to " + sTarget +
                  "): Read-only file system, opening " + sTarget + "; the file saved before stays",
              result.sMessage);
    EXPECT_TRUE(result.bKept);
    EXPECT_TRUE(result.bLinked);
    EXPECT_EQ(std::vector<std::string>{"mine.dat"}, result.targetFolder);
}

// A file that may not be replaced (immutable), by root too: the save is
// refused before anything is made.
TEST_F(ConfigTest, ALinkedFileThatMayNotBeReplacedIsNamedAndKept)
{
    std::string const sSynced = freshFolder("synced");
    std::string const sTarget = sSynced + "/mine.dat";
    m_pApp->setConfig("A", "old");
    m_pApp->writeConfigFile(sTarget.c_str());
    if (!setImmutable(sTarget, true))
        GTEST_SKIP() << "no immutable file can be made here";
    RefusedSave result;
    bool bRan = refusedSave(sTarget, sTarget, [] { return true; }, result);
    EXPECT_TRUE(setImmutable(sTarget, false));
    ASSERT_TRUE(bRan);
    EXPECT_EQ("GameApp::writeConfigFile : could not save " + m_sPath + " (a link to " + sTarget +
                  "): Operation not permitted, opening " + sTarget + "; the file saved before stays",
              result.sMessage);
    EXPECT_TRUE(result.bKept);
    EXPECT_TRUE(result.bLinked);
    EXPECT_EQ(std::vector<std::string>{"mine.dat"}, result.targetFolder);
}

// In a sticky folder that others may write (the configuration kept in
// /tmp, say), root follows a link to the file or to the log only where
// the system's rule for such folders would: the link is root's own, or
// the folder owner's. Another user's link ends the start naming it, and
// neither the file nor the log it leads to is read, written or copied
// aside. A whole copy and a temporary file that user plants beside a cut
// file are neither put back nor removed: the log names them. An ordinary
// user's own links in its own such folder are followed too; the rest
// needs root, who makes the files and links of another user.
TEST_F(ConfigTest, InAStickySharedFolderOnlyTheLinksTheSystemFollowsAreFollowed)
{
    bool const bRoot = geteuid() == 0;
    uid_t const nSelf = geteuid();
    struct passwd const* pNobody = getpwnam("nobody");
    uid_t const nUser = pNobody ? pNobody->pw_uid : 65534;
    gid_t const nGroup = bRoot ? (pNobody ? pNobody->pw_gid : 65534) : getegid();
    struct Case {
        char const* psName;
        uid_t nFolderOwner;
        uid_t nLinkOwner; // as that user made them
        bool bFollowed;
    } const aCases[] = {
        {"the process's own links", nSelf, nSelf, true},
        {"the folder owner's links", nUser, nUser, true},
        {"another user's links", nSelf, nUser, false},
    };
    std::string const sRootOnly = "only root makes the files and links of another user";
    // The rows, and the copies planted beside a cut file.
    testrows::SkippedRows skipped(sizeof aCases / sizeof aCases[0] + 1);
    std::string const sTheirs = freshFolder("theirs");
    std::string const sTheirFile = sTheirs + "/their.dat", sTheirLog = sTheirs + "/their.log";
    std::string const sLink = m_sFolder + "/tav.log";
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        if (!bRoot && (c.nFolderOwner != nSelf || c.nLinkOwner != nSelf)) {
            skipped.skip(c.psName, sRootOnly);
            return;
        }
        // Run as nobody, the other user would be the test's own.
        if (!c.bFollowed && nSelf == nUser) {
            skipped.skip(c.psName, "the test runs as nobody, the user it gives the other user's links to");
            return;
        }
        EXPECT_EQ(0, system(("rm -f '" + m_sFolder + "'/* '" + sTheirs + "'/*").c_str()));
        writeConfig({{"A", "theirs"}});
        ASSERT_EQ(0, rename(m_sPath.c_str(), sTheirFile.c_str()));
        writeBytes(sTheirLog, "their log\n");
        std::string const sBefore = readFile(sTheirFile);
        if (bRoot) {
            ASSERT_EQ(0, chown(sTheirFile.c_str(), nUser, nGroup));
            ASSERT_EQ(0, chown(sTheirLog.c_str(), nUser, nGroup));
        }
        ASSERT_EQ(0, symlink(sTheirFile.c_str(), m_sPath.c_str()));
        ASSERT_EQ(0, symlink(sTheirLog.c_str(), sLink.c_str()));
        ASSERT_EQ(0, lchown(m_sPath.c_str(), c.nLinkOwner, nGroup));
        ASSERT_EQ(0, lchown(sLink.c_str(), c.nLinkOwner, nGroup));
        ASSERT_EQ(0, chown(m_sFolder.c_str(), c.nFolderOwner, nGroup));
        ASSERT_EQ(0, chmod(m_sFolder.c_str(), 01777));

        GameApp::closeLog();
        GameApp::openLog(sLink.c_str());
        GameApp::log("G: the process's line\n");
        GameApp::closeLog();
        GameApp::openLog(m_temp.file("test.log").c_str());
        std::string sFailure;
        try {
            m_pApp->loadConfig();
        } catch (KEL::FileAccessException& e) {
            sFailure = (char const*)e.getMessage();
        }
        std::string const sSave = failureOfSave(m_sPath);
        if (c.bFollowed) {
            EXPECT_EQ("", sFailure);
            EXPECT_EQ(1, m_pApp->getConfigStatus());
            EXPECT_EQ("theirs", filePairs(sTheirFile)["A"]);
            EXPECT_EQ("no failure", sSave);
            EXPECT_EQ("their log\nG: the process's line\n", readFile(sTheirLog));
        } else {
            std::string const sWhy = ": the link " + m_sPath +
                                     " stands in a sticky folder that others may write, and neither this user nor "
                                     "the folder's owner made it, so it is not followed";
            EXPECT_EQ("GameApp::readConfigFile : could not read " + m_sPath + sWhy, sFailure);
            EXPECT_EQ("GameApp::writeConfigFile : could not save " + m_sPath + sWhy, sSave);
            EXPECT_EQ(sBefore, readFile(sTheirFile));
            EXPECT_EQ("their log\n", readFile(sTheirLog));
        }
        EXPECT_EQ((std::vector<std::string>{"tav.dat", "tav.log"}), folderEntries(m_sFolder));
        EXPECT_EQ((std::vector<std::string>{"their.dat", "their.log"}), folderEntries(sTheirs));
    });

    // Root's own file cut, and what the other user planted beside it.
    if (!bRoot) {
        skipped.skip("the copies another user planted beside a cut file", sRootOnly);
        skipped.skipTestIfNoneRan();
        return;
    }
    EXPECT_EQ(0, system(("rm -f '" + m_sFolder + "'/*").c_str()));
    ASSERT_EQ(0, chown(m_sFolder.c_str(), 0, 0));
    writeConfig({{"A", "root's"}});
    std::string const sWhole = readFile(m_sPath);
    writeBytes(m_sPath, sWhole.substr(0, sWhole.size() / 2));
    std::string const sPlanted = m_sPath + ".kept.Plant1", sTemp = m_sPath + ".tmp.Plant2";
    writeConfig({{"A", "planted"}});
    ASSERT_EQ(0, rename(m_sPath.c_str(), sPlanted.c_str()));
    writeBytes(m_sPath, sWhole.substr(0, sWhole.size() / 2));
    writeBytes(sTemp, "planted");
    ASSERT_EQ(0, chown(sPlanted.c_str(), nUser, nGroup));
    ASSERT_EQ(0, chown(sTemp.c_str(), nUser, nGroup));
    std::string const sPlantedBytes = readFile(sPlanted);
    GameApp::removeConfigLeftovers(m_sPath.c_str());
    m_pApp->loadConfig();
    chmod(m_sFolder.c_str(), 0700);
    EXPECT_EQ(2, m_pApp->getConfigStatus());
    EXPECT_EQ(DEFAULTS, table());
    std::string const sLog = logText();
    for (std::string const& sLeft : {sTemp, sPlanted})
        EXPECT_NE(std::string::npos, sLog.find("G: WARNING: Left " + sLeft +
                                               " as it is: it is not this user's file (its owner is user " +
                                               std::to_string(nUser) + ")\n"))
            << sLog;
    EXPECT_EQ(sPlantedBytes, readFile(sPlanted));
    EXPECT_EQ("planted", readFile(sTemp));
    EXPECT_EQ((std::vector<std::string>{"tav.dat", "tav.dat.bad", "tav.dat.kept.Plant1", "tav.dat.tmp.Plant2"}),
              folderEntries(m_sFolder));
}

// ---- A save keeps what the player set on the file it replaces.

// An access list as the system stores it, of entries of a tag (1 the
// owner, 2 a user, 4 the group, 0x10 the mask, 0x20 others), permission
// bits and the user's id (0xffffffff for the tags that name nobody).
std::string accessList(std::vector<std::array<uint32_t, 3>> const& entries)
{
    std::string sList;
    auto put = [&](uint32_t nValue, int nBytes) {
        for (int i = 0; i < nBytes; ++i)
            sList += (char)((nValue >> (8 * i)) & 0xff);
    };
    put(2, 4);
    for (auto const& entry : entries) {
        put(entry[0], 2);
        put(entry[1], 2);
        put(entry[2], 4);
    }
    return sList;
}

uint32_t const NO_ID = 0xffffffff;

// The access list "user::rw- user:<user>:r-- group::--- mask::r--
// other::---": the permission bits show 0640, yet the file's group may not
// read it.
std::string accessListFor(uint32_t nUser)
{
    return accessList({{0x01, 6, NO_ID}, {0x02, 4, nUser}, {0x04, 0, NO_ID}, {0x10, 4, NO_ID}, {0x20, 0, NO_ID}});
}

// The default list "user::rw- user:<user>:rw- group::r-- mask::rw-
// other::r--" of a folder: a file made there with the bits 0666 (the log,
// say) gets it as its access list, whatever the umask, and so the bits
// 0664.
std::string defaultListFor(uint32_t nUser)
{
    return accessList({{0x01, 6, NO_ID}, {0x02, 6, nUser}, {0x04, 4, NO_ID}, {0x10, 6, NO_ID}, {0x20, 4, NO_ID}});
}

std::string accessListOf(std::string const& sPath)
{
    char acList[1024];
    ssize_t nLength = getxattr(sPath.c_str(), "system.posix_acl_access", acList, sizeof acList);
    return nLength > 0 ? std::string(acList, (size_t)nLength) : std::string();
}

// Each start's save replaces the file with the new one, which has the old
// one's permission bits, owner and group (where root saves a file of
// somebody else's) and access list, through the link too, and no
// moment's temporary file is left. A damaged file hands them on the same
// way, and so does its copy kept aside. A file saved for the first time
// gets what the system gives a new file in its folder: the umask's bits,
// or the folder's default access list.
TEST_F(ConfigTest, ASaveKeepsThePermissionsOwnerAndAccessListOfTheFileItReplaces)
{
    struct passwd const* pNobody = getpwnam("nobody");
    uid_t const nNobody = pNobody ? pNobody->pw_uid : 65534;
    gid_t const nNoGroup = pNobody ? pNobody->pw_gid : 65534;
    bool const bRoot = geteuid() == 0;
    struct Case {
        char const* psName;
        int nMode;          // -1: no file yet
        bool bLinked;       // the configuration is a link to the file
        bool bNobodys;      // the file is nobody's (where the test is root)
        bool bAccessList;   // the file has accessListFor(nobody); with no
                            // file, its folder has defaultListFor(nobody)
        bool bDamaged;      // the file is no configuration
    } const aCases[] = {
        {"private", 0600, false, false, false, false},
        {"readable by its group, somebody else's", 0640, false, true, false, false},
        {"read-only", 0444, false, false, false, false},
        {"private, the target of a link", 0600, true, false, false, false},
        {"with an access list", 0640, false, false, true, false},
        {"damaged, private", 0600, false, false, false, true},
        {"damaged, somebody else's, with an access list", 0640, false, true, true, true},
        {"no file yet", -1, false, false, false, false},
        {"no file yet, in a folder with a default access list", -1, false, false, true, false},
    };
    testrows::SkippedRows skipped(sizeof aCases / sizeof aCases[0]);
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        // Only root's power over permissions writes a read-only file; for
        // anybody else it is refused, as the next test shows.
        if (c.nMode == 0444 && !bRoot) {
            skipped.skip(c.psName, "only root may write a read-only file");
            return;
        }
        std::string const sSynced = freshFolder("synced");
        std::string const sTarget = c.bLinked ? sSynced + "/mine.dat" : m_sPath;
        EXPECT_EQ(0, system(("rm -f '" + m_sFolder + "'/*").c_str()));
        if (c.bLinked)
            linkConfig(sTarget);
        struct stat before = {};
        std::string sDamaged;
        if (c.nMode >= 0) {
            m_pApp->clearConfig();
            m_pApp->setConfig("A", "old");
            m_pApp->writeConfigFile(sTarget.c_str());
            if (c.bDamaged) {
                sDamaged = "not a configuration";
                writeBytes(sTarget, sDamaged);
            }
            if (c.bNobodys && bRoot) {
                ASSERT_EQ(0, chown(sTarget.c_str(), nNobody, nNoGroup));
            }
            ASSERT_EQ(0, chmod(sTarget.c_str(), (mode_t)c.nMode));
            if (c.bAccessList) {
                std::string const sList = accessListFor(nNobody);
                if (setxattr(sTarget.c_str(), "system.posix_acl_access", sList.data(), sList.size(), 0) != 0) {
                    skipped.skip(c.psName, std::string("no access list can be set here: ") + strerror(errno));
                    return;
                }
                ASSERT_EQ(c.nMode, modeOf(sTarget));
            }
            ASSERT_EQ(0, lstat(sTarget.c_str(), &before));
        } else if (c.bAccessList) {
            std::string const sList = defaultListFor(nNobody);
            if (setxattr(m_sFolder.c_str(), "system.posix_acl_default", sList.data(), sList.size(), 0) != 0) {
                skipped.skip(c.psName, std::string("no default access list can be set here: ") + strerror(errno));
                return;
            }
        }
        // Held open, the old file keeps its number from the new ones.
        int const nHeld = c.nMode >= 0 ? open(sTarget.c_str(), O_RDONLY) : -1;
        mode_t const nOldMask = umask(027);
        m_pApp->loadConfig();
        m_pApp->setConfig("A", "new");
        m_pApp->saveConfig();
        if (nHeld >= 0)
            close(nHeld);
        // A file the system makes in the folder, as the log is made.
        std::string const sMadeThere = m_sFolder + "/made-there";
        int const nMadeThere = open(sMadeThere.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        close(nMadeThere);
        umask(nOldMask);
        removexattr(m_sFolder.c_str(), "system.posix_acl_default");

        std::map<std::string, std::string> expected = DEFAULTS;
        expected["A"] = "new";
        EXPECT_EQ(expected, filePairs(sTarget));
        struct stat after = {};
        ASSERT_EQ(0, lstat(sTarget.c_str(), &after));
        EXPECT_TRUE(S_ISREG(after.st_mode));
        if (c.nMode >= 0) {
            EXPECT_EQ(c.nMode, (int)(after.st_mode & 07777));
            EXPECT_NE(before.st_ino, after.st_ino) << "the file was written over, not replaced";
            EXPECT_EQ(before.st_uid, after.st_uid);
            EXPECT_EQ(before.st_gid, after.st_gid);
            EXPECT_EQ(accessListOf(sTarget), c.bAccessList ? accessListFor(nNobody) : std::string());
        } else {
            EXPECT_EQ(geteuid(), after.st_uid);
            EXPECT_EQ(c.bAccessList ? 0664 : 0640, (int)(after.st_mode & 07777));
            EXPECT_EQ(modeOf(sMadeThere), modeOf(sTarget));
            EXPECT_EQ(c.bAccessList ? defaultListFor(nNobody) : std::string(), accessListOf(sTarget));
            EXPECT_EQ(accessListOf(sMadeThere), accessListOf(sTarget));
        }
        std::vector<std::string> kept = {c.bLinked ? "mine.dat" : "tav.dat"};
        if (c.bDamaged) {
            // The copy kept aside has what the damaged file had.
            std::string const sBad = sTarget + ".bad";
            EXPECT_EQ(sDamaged, readFile(sBad));
            struct stat bad = {};
            ASSERT_EQ(0, lstat(sBad.c_str(), &bad));
            EXPECT_EQ(c.nMode, (int)(bad.st_mode & 07777));
            EXPECT_EQ(before.st_uid, bad.st_uid);
            EXPECT_EQ(before.st_gid, bad.st_gid);
            EXPECT_EQ(accessListOf(sBad), c.bAccessList ? accessListFor(nNobody) : std::string());
            kept.push_back(c.bLinked ? "mine.dat.bad" : "tav.dat.bad");
        }
        if (c.bLinked) {
            EXPECT_EQ(sTarget, linkText(m_sPath));
            EXPECT_EQ(kept, folderEntries(sSynced));
            kept = {"tav.dat"};
        }
        kept.push_back("made-there");
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, folderEntries(m_sFolder));
    });
    skipped.skipTestIfNoneRan();
}

// A file the player may not write is not replaced, though its folder
// would let it be: the save fails as opening the file for writing does,
// naming the file, and leaves its bytes and its mode and no temporary
// file. The save runs as an ordinary user who owns the file and its folder
// (nobody, where the tests run as root).
TEST_F(ConfigTest, AReadOnlyFileIsNotReplacedForAnOrdinaryUser)
{
    for (bool bLinked : {false, true}) {
        SCOPED_TRACE(bLinked ? "the target of a link" : "the file itself");
        std::string const sSynced = freshFolder("synced");
        std::string const sTarget = bLinked ? sSynced + "/mine.dat" : m_sPath;
        unlink(m_sPath.c_str());
        m_pApp->clearConfig();
        m_pApp->setConfig("A", "old");
        m_pApp->writeConfigFile(sTarget.c_str());
        ASSERT_EQ(0, chmod(sTarget.c_str(), 0444));
        std::string const sFolder = bLinked ? sSynced : m_sFolder;
        RefusedSave result;
        ASSERT_TRUE(refusedSave(sTarget, sTarget, [&] { return becomeOwnerOf(m_home.path(), {sFolder, sTarget}); },
                                result))
            << "no ordinary user to save as";
        std::string const sNamed = bLinked ? m_sPath + " (a link to " + sTarget + ")" : m_sPath;
        EXPECT_EQ("GameApp::writeConfigFile : could not save " + sNamed + ": Permission denied, opening " + sTarget +
                      "; the file saved before stays",
                  result.sMessage);
        EXPECT_TRUE(result.bKept);
        EXPECT_TRUE(result.bLinked);
        EXPECT_EQ(std::vector<std::string>{bLinked ? "mine.dat" : "tav.dat"}, result.targetFolder);
    }
}

// A file of an ordinary user keeps its bytes and its rights. A damaged
// private one is replaced by a private file, and its copy kept aside is
// private too; a damaged read-only one is copied aside, not moved, and
// not replaced: the start ends as for any read-only file, both files as
// they were. A whole file the user may not read (0200) is no first start:
// the start ends naming it and why, and it keeps every byte. A damaged
// file in a folder the user may not write, where no copy can be made, is
// not written over: the start ends saying so.
TEST_F(ConfigTest, AnOrdinaryUsersFileKeepsItsBytesAndItsRights)
{
    struct Case {
        char const* psName;
        int nMode;
        bool bDamaged;
        bool bFolderWritable;
        char const* psLine; // the start's line, $ for the file's path
        bool bKeptAside;
    } const aCases[] = {
        {"damaged, private", 0600, true, true, "2", true},
        {"damaged, read-only", 0444, true, true,
         "2 GameApp::writeConfigFile : could not save $: Permission denied, opening $; the file saved before stays",
         true},
        {"whole, unreadable", 0200, false, true,
         "1 GameApp::readConfigFile : could not read $: Permission denied, opening $; it stays as it was", false},
        {"damaged, in a folder the user may not write", 0600, true, false,
         "2 GameApp::readConfigFile : could not keep the damaged $ aside as $.bad (Permission denied); $ stays as "
         "it was",
         false},
    };
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        ASSERT_EQ(0, chmod(m_sFolder.c_str(), 0700));
        EXPECT_EQ(0, system(("rm -f '" + m_sFolder + "'/*").c_str()));
        if (c.bDamaged) {
            writeBytes(m_sPath, "damaged");
        } else {
            writeConfig({{"PLAYER_MANAGER_PLAYER_PROFILE_DATA", std::string(800, 'p').c_str()}});
        }
        std::string const sBefore = readFile(m_sPath);
        ASSERT_EQ(0, chmod(m_sPath.c_str(), (mode_t)c.nMode));
        ASSERT_EQ(0, chmod(m_sFolder.c_str(), c.bFolderWritable ? 0700 : 0500));
        std::vector<std::string> owned = {m_sPath};
        if (c.bFolderWritable)
            owned.push_back(m_sFolder);
        Starts const starts = startsInAChild(1, [&] { return becomeOwnerOf(m_home.path(), owned); });
        std::string sLine = c.psLine;
        for (size_t nAt; (nAt = sLine.find('$')) != std::string::npos;)
            sLine.replace(nAt, 1, m_sPath);
        EXPECT_EQ(std::vector<std::string>{sLine}, starts.lines);
        EXPECT_EQ(c.nMode, modeOf(m_sPath));
        if (sLine == "2") {
            std::map<std::string, std::string> expected = DEFAULTS;
            expected["A"] = "new";
            EXPECT_EQ(expected, filePairs(m_sPath));
        } else {
            // A file its user may not read (nor the test, unless it is
            // root) is read back once it may be.
            if (!(c.nMode & 0400)) {
                ASSERT_EQ(0, chmod(m_sPath.c_str(), (mode_t)(c.nMode | 0400)));
            }
            EXPECT_EQ(sBefore, readFile(m_sPath));
        }
        std::vector<std::string> kept = {"tav.dat"};
        if (c.bKeptAside) {
            EXPECT_EQ(sBefore, readFile(m_sPath + ".bad"));
            EXPECT_EQ(c.nMode, modeOf(m_sPath + ".bad"));
            struct stat file = {}, bad = {};
            ASSERT_EQ(0, lstat(m_sPath.c_str(), &file));
            ASSERT_EQ(0, lstat((m_sPath + ".bad").c_str(), &bad));
            EXPECT_EQ(file.st_uid, bad.st_uid);
            kept.push_back("tav.dat.bad");
        }
        EXPECT_EQ(kept, folderEntries(m_sFolder));
    });
    chmod(m_sFolder.c_str(), 0700);
}

// ---- Where a rename would not keep what the file is, the save writes
// into the file itself, as opening it for writing does.

// A configuration that is a character device, or a link to one (to
// /dev/null, as a player tells a program to keep nothing), takes the saves
// as they are: the game goes on, as root and as an ordinary user, nothing
// is made, moved or renamed beside the device, and the device stays what
// it was. Reading it finds no file, so every start is a first start. The
// device has the numbers of /dev/null and lies in the test's own folder,
// where root makes it; for anybody else the link leads to /dev/null
// itself.
TEST_F(ConfigTest, ASaveIntoACharacterDeviceGoesOnAndTheDeviceStays)
{
    bool const bRoot = geteuid() == 0;
    struct Case {
        char const* psName;
        bool bLinked; // the configuration is a link to devices/null
        bool bUser;   // saved by an ordinary user
    } const aCases[] = {
        {"a link to a device", true, false},
        {"a link to a device, saved by an ordinary user", true, true},
        {"the file itself a device", false, false},
    };
    testrows::SkippedRows skipped(sizeof aCases / sizeof aCases[0]);
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        if (!bRoot && !c.bLinked) {
            skipped.skip(c.psName, "only root may make a device");
            return;
        }
        std::string const sDevices = bRoot ? freshFolder("devices") : std::string("/dev");
        std::string const sDevice = c.bLinked ? sDevices + "/null" : m_sPath;
        unlink(m_sPath.c_str());
        if (bRoot) {
            ASSERT_EQ(0, mknod(sDevice.c_str(), S_IFCHR | 0666, makedev(1, 3))) << strerror(errno);
            ASSERT_EQ(0, chmod(sDevice.c_str(), 0666));
        }
        if (c.bLinked)
            linkConfig(sDevice);
        struct stat before = {};
        ASSERT_EQ(0, lstat(sDevice.c_str(), &before));
        ASSERT_TRUE(S_ISCHR(before.st_mode));
        ASSERT_EQ(makedev(1, 3), before.st_rdev);
        ASSERT_EQ(0666, (int)(before.st_mode & 07777));
        std::vector<std::string> const devices = folderEntries(sDevices);
        Starts const starts = startsInAChild(2, [&] { return !c.bUser || becomeOwnerOf(m_home.path(), {m_sFolder}); });
        EXPECT_EQ((std::vector<std::string>{"3", "3"}), starts.lines);
        EXPECT_EQ(std::string::npos, starts.sLog.find("WARNING")) << starts.sLog;
        struct stat after = {};
        ASSERT_EQ(0, lstat(sDevice.c_str(), &after));
        EXPECT_TRUE(S_ISCHR(after.st_mode));
        EXPECT_EQ(makedev(1, 3), after.st_rdev);
        EXPECT_EQ(before.st_ino, after.st_ino);
        EXPECT_EQ(0666, (int)(after.st_mode & 07777));
        EXPECT_EQ(std::vector<std::string>{"tav.dat"}, folderEntries(m_sFolder));
        if (c.bLinked) {
            EXPECT_EQ(sDevice, linkText(m_sPath));
            if (bRoot) {
                EXPECT_EQ(std::vector<std::string>{"null"}, folderEntries(sDevices));
            } else {
                // The system's folder of devices: nothing named after the
                // device came or went.
                auto const namedNull = [](std::vector<std::string> names) {
                    names.erase(std::remove_if(names.begin(), names.end(),
                                               [](std::string const& s) { return s.compare(0, 4, "null") != 0; }),
                                names.end());
                    return names;
                };
                EXPECT_EQ(namedNull(devices), namedNull(folderEntries(sDevices)));
            }
        }
    });
    skipped.skipTestIfNoneRan();
}

// A named pipe (held open by the test, a reader waiting on it), a socket
// or a block device (of numbers no device has) in the configuration's
// place ends the start: its save fails naming the file and what it is. It
// is never opened: nothing goes into the pipe, the start does not wait on
// it, and nothing is made beside it.
TEST_F(ConfigTest, APipeASocketOrABlockDeviceEndsTheStartNamingWhatItIs)
{
    struct Case {
        char const* psName;
        bool bLinked; // the configuration is a link to nodes/node
        char const* psWhat;
    } const aCases[] = {
        {"a named pipe held open", false, "a named pipe"},
        {"a link to a socket", true, "a socket"},
        {"a link to a block device of no device", true, "a block device"},
    };
    testrows::SkippedRows skipped(sizeof aCases / sizeof aCases[0]);
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        std::string const sNodes = freshFolder("nodes");
        std::string const sNode = c.bLinked ? sNodes + "/node" : m_sPath;
        unlink(m_sPath.c_str());
        int nHeld = -1;
        std::string const sWhat = c.psWhat;
        if (sWhat == "a named pipe") {
            ASSERT_EQ(0, mkfifo(sNode.c_str(), 0666));
            nHeld = open(sNode.c_str(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(nHeld, 0) << strerror(errno);
        } else if (sWhat == "a socket") {
            nHeld = socket(AF_UNIX, SOCK_STREAM, 0);
            struct sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            ASSERT_LT(sNode.size(), sizeof address.sun_path);
            memcpy(address.sun_path, sNode.c_str(), sNode.size() + 1);
            ASSERT_EQ(0, bind(nHeld, (struct sockaddr const*)&address, sizeof address)) << strerror(errno);
            ASSERT_EQ(0, listen(nHeld, 1));
        } else if (geteuid() != 0) {
            skipped.skip(c.psName, "only root may make a device");
            return;
        } else {
            ASSERT_EQ(0, mknod(sNode.c_str(), S_IFBLK | 0666, makedev(4095, 1048575))) << strerror(errno);
        }
        if (c.bLinked)
            linkConfig(sNode);
        struct stat before = {};
        ASSERT_EQ(0, lstat(sNode.c_str(), &before));
        std::vector<std::string> const nodeFolder = folderEntries(c.bLinked ? sNodes : m_sFolder);
        std::string sMessage = "no failure";
        try {
            m_pApp->loadConfig();
        } catch (KEL::FileAccessException& e) {
            sMessage = e.getMessage();
        }
        std::string const sNamed = c.bLinked ? m_sPath + " (a link to " + sNode + ")" : m_sPath;
        EXPECT_EQ("GameApp::writeConfigFile : could not save " + sNamed + ": it is " + sWhat +
                      "; a save writes only to a regular file or a character device",
                  sMessage);
        EXPECT_EQ(3, m_pApp->getConfigStatus());
        struct stat after = {};
        ASSERT_EQ(0, lstat(sNode.c_str(), &after));
        EXPECT_EQ(before.st_mode, after.st_mode);
        EXPECT_EQ(before.st_ino, after.st_ino);
        EXPECT_EQ(nodeFolder, folderEntries(c.bLinked ? sNodes : m_sFolder));
        if (sWhat == "a named pipe") {
            char acByte[1];
            EXPECT_GE(0, read(nHeld, acByte, 1)) << "the save wrote into the pipe";
        }
        if (nHeld >= 0)
            close(nHeld);
    });
    skipped.skipTestIfNoneRan();
}

// A file that a rename would change, or that the system will not let a
// rename replace, is written in place: one with a second name (both names
// see the save); another owner's file in a group the user shares, in a
// folder the user may write (its owner keeps it, and reading it); a file
// in a folder the saving process may not write (an ordinary user's, or
// root's without its power over permissions); a file with a note of its
// owner's (a user attribute), or the no-dump flag, or both, which a new
// file would not have; a file whose name leaves no room for the temporary
// file's (the system refuses that name as too long); a file mounted in the
// file's place (as a container is given one file), and such a file in a
// folder mounted read-only. The file stays the same file with its owner,
// group, bits and the rest; the copy kept of its old bytes while it is
// written goes once the new ones are on the disk, and where the folder
// allows no copy the log says so once. The rows that need another owner's
// file run as root only.
TEST_F(ConfigTest, ASaveWritesIntoTheFileWhereARenameWouldNotKeepIt)
{
    bool const bRoot = geteuid() == 0;
    struct passwd const* pNobody = getpwnam("nobody");
    gid_t const nNoGroup = pNobody ? pNobody->pw_gid : 65534;
    uid_t const nOther = 1000;
    // The test's own user and group: root's where it runs as root.
    uid_t const nSelf = geteuid();
    gid_t const nSelfGroup = getegid();
    enum { ROOT, USER, ROOT_OBEYING };
    enum { NOT_MOUNTED, MOUNTED, MOUNTED_IN_A_READ_ONLY_FOLDER };
    struct Case {
        char const* psName;
        int nSaver;       // who saves: the test's user (root), nobody, or that user without a power over permissions
        bool bLinked;     // the configuration links to shared/t.dat, shared/ being closed to the saver
        bool bSecondName; // the file has a second name, second.dat
        bool bNote;       // the file has the attribute user.note
        bool bNoDump;     // the file has the no-dump flag
        bool bLongName;   // the file's name leaves no room for ".tmp." and six letters
        int nMount;       // shared/t.dat is mounted over the configuration (in the saver's own mounts)
        uid_t nOwner;
        gid_t nGroup;
        int nMode;
        char const* psNoCopy; // the reason the log gives once for no copy beside the file, where the user's own
                              // folder takes none either (null: one of them takes it)
    } const aCases[] = {
        {"a file with a second name", ROOT, false, true, false, false, false, NOT_MOUNTED, nSelf, nSelfGroup, 0644,
         nullptr},
        {"another owner's file in a group the user shares", USER, false, false, false, false, false, NOT_MOUNTED,
         nOther, nNoGroup, 0660, nullptr},
        {"a link into a folder the user may not write", USER, true, false, false, false, false, NOT_MOUNTED, 0,
         nNoGroup, 0660, "Permission denied"},
        {"a link into a folder the saver may not write without a power over permissions", ROOT_OBEYING, true, false,
         false, false, false, NOT_MOUNTED, nSelf, nSelfGroup, 0644, nullptr},
        {"a file with a note of its owner's", ROOT, false, false, true, false, false, NOT_MOUNTED, nSelf, nSelfGroup,
         0644, nullptr},
        {"a file with the no-dump flag", ROOT, false, false, false, true, false, NOT_MOUNTED, nSelf, nSelfGroup, 0644,
         nullptr},
        {"a file with a note and a flag of its owner's", ROOT, false, false, true, true, false, NOT_MOUNTED, nSelf,
         nSelfGroup, 0644, nullptr},
        {"a file whose name leaves no room for the temporary file's", ROOT, false, false, false, false, true,
         NOT_MOUNTED, nSelf, nSelfGroup, 0644, nullptr},
        {"a file mounted in the file's place", ROOT, false, false, false, false, false, MOUNTED, nSelf, nSelfGroup,
         0644, nullptr},
        {"a file mounted in the file's place in a read-only folder", ROOT, false, false, false, false, false,
         MOUNTED_IN_A_READ_ONLY_FOLDER, nSelf, nSelfGroup, 0644, nullptr},
    };
    std::string const sNote = "the player's own note";
    // 250 bytes: "<name>.tmp." and six more is past the 255 a name may have.
    std::string const sLongName = std::string(246, 'n') + ".dat";
    testrows::SkippedRows skipped(sizeof aCases / sizeof aCases[0]);
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        if (!bRoot && (c.nOwner != nSelf || c.nSaver == USER)) {
            skipped.skip(c.psName, "only root gives a file to another owner and saves as another user");
            return;
        }
        EXPECT_EQ(0, system(("rm -f '" + m_sFolder + "'/*").c_str()));
        std::string const sShared = freshFolder("shared");
        std::string const sConfig = c.bLongName ? m_sFolder + "/" + sLongName : m_sPath;
        std::string const sTarget = c.bLinked || c.nMount ? sShared + "/t.dat" : sConfig;
        std::string const sTargetFolder = c.bLinked ? sShared : m_sFolder;
        // The file the saver's messages name.
        std::string const sSaved = c.bLinked ? sTarget : sConfig;
        writeConfig({{"A", "old"}});
        if (c.bLinked || c.nMount) {
            ASSERT_EQ(0, system(("cp '" + m_sPath + "' '" + sTarget + "'").c_str()));
            if (c.bLinked)
                linkConfig(sTarget);
        }
        if (c.bLongName) {
            ASSERT_EQ(0, rename(m_sPath.c_str(), sConfig.c_str())) << strerror(errno);
            GameApp::setConfigFilePath(sConfig.c_str());
        }
        ASSERT_EQ(0, chown(sTarget.c_str(), c.nOwner, c.nGroup));
        ASSERT_EQ(0, chmod(sTarget.c_str(), (mode_t)c.nMode));
        if (c.bSecondName) {
            ASSERT_EQ(0, link(sTarget.c_str(), (m_sFolder + "/second.dat").c_str()));
        }
        if (c.bNote && setxattr(sTarget.c_str(), "user.note", sNote.data(), sNote.size(), 0) != 0) {
            skipped.skip(c.psName, std::string("no user attribute can be set here: ") + strerror(errno));
            return;
        }
        if (c.bNoDump) {
            int nFd = open(sTarget.c_str(), O_RDONLY);
            int nFlags = 0;
            bool bFlag = nFd >= 0 && ioctl(nFd, FS_IOC_GETFLAGS, &nFlags) == 0;
            nFlags |= FS_NODUMP_FL;
            bFlag = bFlag && ioctl(nFd, FS_IOC_SETFLAGS, &nFlags) == 0;
            int const nError = errno;
            close(nFd);
            if (!bFlag) {
                skipped.skip(c.psName, std::string("no file flag can be set here: ") + strerror(nError));
                return;
            }
        }
        ASSERT_EQ(0, chmod(sShared.c_str(), c.nSaver == ROOT_OBEYING ? 0555 : 0755));
        struct stat before = {};
        ASSERT_EQ(0, lstat(sTarget.c_str(), &before));

        // Held open, the old file keeps its number from the new ones.
        int const nHeld = open(sTarget.c_str(), O_RDONLY);
        EXPECT_GE(nHeld, 0) << strerror(errno);
        Starts const starts = startsInAChild(2, [&] {
            if (c.nMount) {
                if (!smalldisk::ownMounts())
                    return false;
                if (c.nMount == MOUNTED_IN_A_READ_ONLY_FOLDER && !smalldisk::readOnlyAt(m_sFolder))
                    return false;
                if (mount(sTarget.c_str(), m_sPath.c_str(), nullptr, MS_BIND, nullptr) != 0)
                    return false;
            }
            if (c.nSaver == USER)
                return becomeOwnerOf(m_home.path(), {m_sFolder});
            return c.nSaver == ROOT || obeyPermissions();
        });
        if (nHeld >= 0)
            close(nHeld);
        chmod(sShared.c_str(), 0755);
        GameApp::setConfigFilePath(m_sPath.c_str());
        if (starts.lines == std::vector<std::string>{"skip"}) {
            skipped.skip(c.psName, c.nMount ? "no mount can be made here" : "the saver cannot be made here");
            return;
        }
        EXPECT_EQ((std::vector<std::string>{"1", "1"}), starts.lines);
        std::map<std::string, std::string> expected = DEFAULTS;
        expected["A"] = "new";
        EXPECT_EQ(expected, filePairs(sTarget));
        struct stat after = {};
        ASSERT_EQ(0, lstat(sTarget.c_str(), &after));
        EXPECT_EQ(before.st_ino, after.st_ino) << "the file was replaced";
        EXPECT_EQ(c.nOwner, after.st_uid);
        EXPECT_EQ(c.nGroup, after.st_gid);
        EXPECT_EQ(c.nMode, (int)(after.st_mode & 07777));
        std::vector<std::string> kept = {c.bLinked ? "t.dat" : c.bLongName ? sLongName : "tav.dat"};
        if (c.bSecondName) {
            EXPECT_EQ(2u, (unsigned)after.st_nlink);
            EXPECT_EQ(expected, filePairs(m_sFolder + "/second.dat"));
            kept = {"second.dat", "tav.dat"};
        }
        if (c.bNote) {
            char acNote[256];
            ssize_t nNote = getxattr(sTarget.c_str(), "user.note", acNote, sizeof acNote);
            EXPECT_EQ(sNote, std::string(acNote, (size_t)std::max<ssize_t>(nNote, 0))) << "the note was lost";
        }
        if (c.bNoDump) {
            int nFd = open(sTarget.c_str(), O_RDONLY);
            int nFlags = 0;
            EXPECT_TRUE(nFd >= 0 && ioctl(nFd, FS_IOC_GETFLAGS, &nFlags) == 0);
            EXPECT_NE(0, nFlags & FS_NODUMP_FL) << "the flag was lost";
            close(nFd);
        }
        if (c.nMount) {
            EXPECT_EQ(std::vector<std::string>{"t.dat"}, folderEntries(sShared));
            EXPECT_EQ("old", filePairs(m_sPath)["A"]) << "the file under the mount changed";
        }
        EXPECT_EQ(kept, folderEntries(sTargetFolder)) << "a copy or a temporary file was left";
        std::string const sNoCopy = c.psNoCopy ? "G: WARNING: " + sSaved +
                                                     " is saved in place with no copy of the file saved before kept "
                                                     "beside it (" +
                                                     c.psNoCopy + ", making " + sSaved +
                                                     ".kept) nor in the user's own folder (could not make the folder " +
                                                     m_home.path() +
                                                     "/.local/state: Permission denied): a save cut off there loses "
                                                     "it\n"
                                               : std::string();
        EXPECT_EQ(sNoCopy, starts.sLog) << "said once, where no copy can be kept";
        // A copy kept in the user's own folder goes with the save.
        EXPECT_EQ(std::vector<std::string>{}, folderEntries(m_home.path() + "/.local/state/Quillmark/TavishChronicles"));
    });
    skipped.skipTestIfNoneRan();
}

// ---- A save written in place that is cut off.

// Gives the process back the powers obeyPermissions took.
void regainPowers()
{
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct aData[2];
    if (syscall(SYS_capget, &header, aData) != 0)
        return;
    for (__user_cap_data_struct& data : aData)
        data.effective = data.permitted;
    syscall(SYS_capset, &header, aData);
}

// The file-size limit kills a child process part-way through the new
// bytes of a save written in place (the file has a second name), as a
// power cut would stop it: the file is cut, and the copy of the file saved
// before lies beside it. The next start puts that one back and keeps the
// cut one aside; of two whole copies (one more made by the test, older or
// newer, and both go. A copy beside a whole file (a save cut off after its
// last byte, before the copy went) only goes; one the start cannot read
// stays there, and the log names it. A copy that is not whole (cut off
// while it was made, before the file was touched) or another user's copy
// stays while the file is not whole, and the log names it; one the start
// cannot read may hold the only whole save, and the start ends naming it,
// the file and the copy as they were.
TEST_F(ConfigTest, AStartPutsBackTheFileSavedBeforeASaveInPlaceThatWasCutOff)
{
    enum { WHOLE, CUT, ANOTHER_USERS, UNREADABLE };
    enum { NO_OTHER, OLDER, NEWER };
    struct Case {
        char const* psName;
        bool bFileWhole; // the save's last byte was written
        int nCopy;
        int nOtherCopy;          // a whole copy of the newer file, older or newer than the save's
        char const* psCopyName;  // the six letters the save's copy is renamed to, or null
        char const* psOtherName; // the six letters of the other copy's name
    } const aCases[] = {
        {"the file cut, its copy whole", false, WHOLE, NO_OTHER, nullptr, nullptr},
        {"the file whole, its copy too", true, WHOLE, NO_OTHER, nullptr, nullptr},
        {"the file whole, its copy unreadable", true, UNREADABLE, NO_OTHER, nullptr, nullptr},
        {"the file cut, its copy too", false, CUT, NO_OTHER, nullptr, nullptr},
        {"the file cut, its copy another user's", false, ANOTHER_USERS, NO_OTHER, nullptr, nullptr},
        {"the file cut, its copy unreadable", false, UNREADABLE, NO_OTHER, nullptr, nullptr},
        {"the file cut, an older whole copy beside its copy", false, WHOLE, OLDER, nullptr, "Other1"},
        {"the file cut, a newer whole copy beside its copy", false, WHOLE, NEWER, nullptr, "Other1"},
        // Listed by name, the newer copy comes first, then last.
        {"the file cut, the newer of two whole copies named to come first", false, WHOLE, NEWER, "zzzzzz", "AAAAAA"},
        {"the file cut, the newer of two whole copies named to come last", false, WHOLE, NEWER, "AAAAAA", "zzzzzz"},
    };
    std::string const sNoise = noise();
    std::string const sSecond = m_sFolder + "/second.dat";
    testrows::SkippedRows skipped(sizeof aCases / sizeof aCases[0]);
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        if (c.nCopy == ANOTHER_USERS && geteuid() != 0) {
            skipped.skip(c.psName, "only root gives a file to another user");
            return;
        }
        EXPECT_EQ(0, system(("rm -f '" + m_sFolder + "'/*").c_str()));
        GameApp::closeLog();
        remove(m_temp.file("test.log").c_str());
        GameApp::openLog(m_temp.file("test.log").c_str());
        writeConfig({{"A", "newer"}});
        std::string const sNewer = readFile(m_sPath);
        writeConfig({{"A", "old"}});
        std::string const sOld = readFile(m_sPath);
        ASSERT_EQ(0, link(m_sPath.c_str(), sSecond.c_str()));

        int const nStatus = cutSave(sNoise, [] { return true; });
        ASSERT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGXFSZ) << "the save was not cut off";
        std::vector<std::string> entries = folderEntries(m_sFolder);
        ASSERT_EQ(3u, entries.size());
        std::string sCopyName = entries[2];
        EXPECT_EQ("tav.dat.kept.", sCopyName.substr(0, 13));
        if (c.psCopyName) {
            std::string const sRenamed = std::string("tav.dat.kept.") + c.psCopyName;
            ASSERT_EQ(0, rename((m_sFolder + "/" + sCopyName).c_str(), (m_sFolder + "/" + sRenamed).c_str()));
            sCopyName = sRenamed;
        }
        std::string const sCopy = m_sFolder + "/" + sCopyName;
        EXPECT_EQ(sOld, readFile(sCopy));
        std::string const sCut = readFile(m_sPath);
        EXPECT_EQ(4096u, sCut.size());
        if (c.bFileWhole)
            writeBytes(m_sPath, sNewer);
        if (c.nCopy == CUT)
            writeBytes(sCopy, sOld.substr(0, sOld.size() / 2));
        if (c.nCopy == ANOTHER_USERS) {
            ASSERT_EQ(0, chown(sCopy.c_str(), 1000, 1000));
        }
        if (c.nCopy == UNREADABLE) {
            ASSERT_EQ(0, chmod(sCopy.c_str(), 0200));
        }
        std::string const sOther =
            m_sFolder + "/tav.dat.kept." + (c.psOtherName ? c.psOtherName : "");
        if (c.nOtherCopy != NO_OTHER) {
            // Which copy is newer is the test's choice, not the clock's.
            writeBytes(sOther, sNewer);
            time_t const nSaved = 1600000000;
            time_t const nOther = nSaved + (c.nOtherCopy == NEWER ? 100 : -100);
            struct timespec const aSaved[2] = {{nSaved, 0}, {nSaved, 0}}, aOther[2] = {{nOther, 0}, {nOther, 0}};
            ASSERT_EQ(0, utimensat(AT_FDCWD, sCopy.c_str(), aSaved, 0));
            ASSERT_EQ(0, utimensat(AT_FDCWD, sOther.c_str(), aOther, 0));
        }

        // Root cannot be kept from reading a file but by giving up its
        // power over permissions, for the start.
        bool const bObeying = c.nCopy == UNREADABLE && geteuid() == 0;
        if (bObeying) {
            ASSERT_TRUE(obeyPermissions());
        }
        GameApp::removeConfigLeftovers(m_sPath.c_str());
        if (bObeying)
            regainPowers();
        std::string sFailure;
        try {
            m_pApp->loadConfig();
        } catch (KEL::FileAccessException& e) {
            sFailure = e.getMessage();
        }
        // The start ends where the copy it cannot read may be the save.
        bool const bEnds = !c.bFileWhole && c.nCopy == UNREADABLE;
        EXPECT_EQ(bEnds ? "GameApp::readConfigFile : could not read " + sCopy + ", the copy of " + m_sPath +
                              " kept by a save written in place: Permission denied; " + m_sPath +
                              " is not whole and the copy may hold its only whole save, so the file and every "
                              "copy of it stay as they are"
                        : std::string(),
                  sFailure);
        std::string const sRemoved = "G: Removed " + sCopy + ", left by a save that was cut off\n";
        std::string const sBadLines = "G: ** Bad config, using defaults **\nG: Bad config kept as " + m_sPath + ".bad\n";
        std::string const sUnreadable = "G: WARNING: Left " + sCopy + " as it is: it cannot be read (Permission denied)\n";
        std::string sLog;
        std::vector<std::string> kept = {"second.dat", "tav.dat"};
        std::string sExpected = "old";
        if (c.bFileWhole) {
            sExpected = "newer";
            if (c.nCopy == UNREADABLE) {
                sLog = sUnreadable;
                kept.push_back(sCopyName);
            } else {
                sLog = sRemoved;
            }
        } else if (c.nCopy == WHOLE) {
            std::string const sPutBack = c.nOtherCopy == NEWER ? sOther : sCopy;
            if (c.nOtherCopy == NEWER)
                sExpected = "newer";
            sLog = "G: Bad config kept as " + m_sPath + ".bad\nG: Put the save kept in " + sPutBack + " back into " +
                   m_sPath + ", which a save cut off had left part-written\n";
            if (c.nOtherCopy == NO_OTHER)
                sLog += sRemoved;
            kept.push_back("tav.dat.bad");
        } else if (bEnds) {
            sLog = sUnreadable;
            kept.push_back(sCopyName);
        } else {
            sExpected = "";
            if (c.nCopy == ANOTHER_USERS)
                sLog = "G: WARNING: Left " + sCopy + " as it is: it is not this user's file (its owner is user 1000)\n";
            else
                sLog = "G: WARNING: Left " + sCopy + " as it is: " + m_sPath + ", the file it copies, is not whole\n";
            sLog += sBadLines;
            kept.push_back("tav.dat.bad");
            kept.push_back(sCopyName);
        }
        if (c.nOtherCopy == NO_OTHER) {
            EXPECT_EQ(sLog, logText());
        } else {
            // Both copies go, in the order the folder lists them.
            std::string const sText = logText();
            EXPECT_EQ(sLog, sText.substr(0, sLog.size()));
            EXPECT_NE(std::string::npos, sText.find(sRemoved, sLog.size())) << sText;
            EXPECT_NE(std::string::npos,
                      sText.find("G: Removed " + sOther + ", left by a save that was cut off\n", sLog.size()))
                << sText;
        }
        EXPECT_EQ(sExpected.empty() ? 2 : 1, m_pApp->getConfigStatus());
        if (bEnds)
            EXPECT_EQ(sCut, readFile(m_sPath));
        else if (sExpected.empty())
            EXPECT_EQ(DEFAULTS, table());
        else
            EXPECT_EQ(sExpected, table()["A"]);
        if (!c.bFileWhole && !bEnds) {
            EXPECT_EQ(sCut, readFile(m_sPath + ".bad"));
        }
        if (c.nCopy != WHOLE) {
            EXPECT_EQ(c.nCopy == UNREADABLE ? 0200 : 0600, modeOf(sCopy)) << "the copy left changed";
            chmod(sCopy.c_str(), 0600);
            EXPECT_EQ(c.nCopy == CUT ? sOld.substr(0, sOld.size() / 2) : sOld, readFile(sCopy))
                << "the copy left changed";
        }
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, folderEntries(m_sFolder));
        EXPECT_EQ(readFile(m_sPath), readFile(sSecond)) << "the file is no longer the second name's";
    });
    skipped.skipTestIfNoneRan();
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

// ---- What a save and a start do beside the file, and what they trust.

// The names of a folder's entries that start with the text.
std::vector<std::string> entriesStartingWith(std::string const& sFolder, std::string const& sStart)
{
    std::vector<std::string> names;
    for (std::string const& sName : folderEntries(sFolder))
        if (sName.compare(0, sStart.size(), sStart) == 0)
            names.push_back(sName);
    return names;
}

// A save written in place where no copy of the file saved before can be
// made beside it, cut off after the file was truncated (by the file-size
// limit, part-way through the new bytes): the copy went to the user's own
// folder for copies (0700, under the state folder), and the next start
// puts it back from there, the cut file written over where it cannot be
// kept aside, and the copy goes. For the user's own file in the user's own
// folder that it may not write, as an ordinary user, and for a file
// mounted writable into a read-only folder.
TEST_F(ConfigTest, ACutSaveInPlaceWithNoCopyBesideItIsPutBackFromTheUsersOwnFolder)
{
    enum { OWN_READ_ONLY_FOLDER, MOUNTED_IN_A_READ_ONLY_FOLDER };
    struct Case {
        char const* psName;
        int nKind;
    } const aCases[] = {
        {"the user's own file in a folder of its own it may not write", OWN_READ_ONLY_FOLDER},
        {"a file mounted writable into a read-only folder", MOUNTED_IN_A_READ_ONLY_FOLDER},
    };
    std::string const sNoise = noise();
    std::string const sState = m_home.path() + "/.local/state";
    std::string const sCopies = sState + "/Quillmark/TavishChronicles";
    std::string const sShared = m_home.path() + "/shared";
    struct passwd const* pNobody = getpwnam("nobody");
    uid_t const nNobody = pNobody ? pNobody->pw_uid : 65534;
    gid_t const nNoGroup = pNobody ? pNobody->pw_gid : 65534;
    testrows::SkippedRows skipped(sizeof aCases / sizeof aCases[0]);
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        chmod(m_sFolder.c_str(), 0755);
        EXPECT_EQ(0, system(("rm -rf '" + m_sFolder + "'/* '" + m_home.path() + "/.local' '" + sShared + "'").c_str()));
        ASSERT_EQ(0, system(("mkdir -p '" + sShared + "' '" + m_home.path() + "/.local'").c_str()));
        writeConfig({{"A", "old"}});
        std::string const sOld = readFile(m_sPath);
        // The file the saves write into.
        std::string const sFile = c.nKind == MOUNTED_IN_A_READ_ONLY_FOLDER ? sShared + "/t.dat" : m_sPath;
        if (c.nKind == MOUNTED_IN_A_READ_ONLY_FOLDER) {
            ASSERT_EQ(0, system(("cp '" + m_sPath + "' '" + sFile + "'").c_str()));
        } else if (geteuid() == 0) {
            ASSERT_EQ(0, chown(m_sFolder.c_str(), nNobody, nNoGroup));
            ASSERT_EQ(0, chown(m_sPath.c_str(), nNobody, nNoGroup));
            ASSERT_EQ(0, chown((m_home.path() + "/.local").c_str(), nNobody, nNoGroup));
        }
        if (c.nKind == OWN_READ_ONLY_FOLDER) {
            ASSERT_EQ(0, chmod(m_sFolder.c_str(), 0555));
        }
        // What each start in a child becomes first: false where it cannot.
        auto become = [&] {
            if (c.nKind == MOUNTED_IN_A_READ_ONLY_FOLDER)
                return smalldisk::ownMounts() && smalldisk::readOnlyAt(m_sFolder) &&
                       mount(sFile.c_str(), m_sPath.c_str(), nullptr, MS_BIND, nullptr) == 0;
            return becomeOwnerOf(m_home.path(), {});
        };
        // The save, cut off.
        int const nStatus = cutSave(sNoise, become);
        if (WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 2) {
            skipped.skip(c.psName, c.nKind == MOUNTED_IN_A_READ_ONLY_FOLDER
                                       ? "no mount of the test's own can be made here"
                                       : "no ordinary user to become");
            return;
        }
        ASSERT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGXFSZ) << "the save was not cut off";
        EXPECT_EQ(4096u, readFile(sFile).size());
        std::vector<std::string> const copies = entriesStartingWith(sCopies, "tav.dat.");
        ASSERT_EQ(1u, copies.size());
        std::string const sCopy = sCopies + "/" + copies[0];
        EXPECT_EQ(sOld, readFile(sCopy));
        EXPECT_EQ(0600, modeOf(sCopy));
        EXPECT_EQ(0700, modeOf(sCopies));
        EXPECT_EQ(0700, modeOf(sState));

        // The next start.
        std::string const sLog = m_home.path() + "/start.log";
        unlink(sLog.c_str());
        std::string const sValue = startInAChild(sLog, become);
        EXPECT_EQ("old", sValue);
        EXPECT_EQ("old", filePairs(sFile)["A"]);
        std::string const sText = readFile(sLog);
        EXPECT_NE(std::string::npos, sText.find("G: Put the save kept in " + sCopy + " back into " + m_sPath +
                                                ", which a save cut off had left part-written\n"))
            << sText;
        EXPECT_NE(std::string::npos, sText.find("G: Removed " + sCopy + ", left by a save that was cut off\n"))
            << sText;
        EXPECT_EQ(std::vector<std::string>{}, folderEntries(sCopies));
        EXPECT_EQ(std::vector<std::string>{"tav.dat"}, folderEntries(m_sFolder));
    });
    chmod(m_sFolder.c_str(), 0755);
    skipped.skipTestIfNoneRan();
}

// Sets or clears the append-only flag of a folder (which lets files be
// made in it but none removed); false where the system allows none.
bool setAppendOnly(std::string const& sFolder, bool bOn)
{
    int nFd = open(sFolder.c_str(), O_RDONLY | O_DIRECTORY);
    if (nFd < 0)
        return false;
    int nFlags = 0;
    bool bOk = ioctl(nFd, FS_IOC_GETFLAGS, &nFlags) == 0;
    nFlags = bOn ? (nFlags | FS_APPEND_FL) : (nFlags & ~FS_APPEND_FL);
    bOk = bOk && ioctl(nFd, FS_IOC_SETFLAGS, &nFlags) == 0;
    close(nFd);
    return bOk;
}

// A folder that takes new files but keeps them (append-only): the file a
// save made that cannot be removed is said once, and no save makes
// another, each start a process of its own; the saves still land, in
// place, their copies in the user's own folder.
TEST_F(ConfigTest, AFolderThatKeepsWhatIsMadeInItHoldsOneLeftoverAfterThreeStarts)
{
    writeConfig({{"A", "old"}});
    if (!setAppendOnly(m_sFolder, true))
        GTEST_SKIP() << "no folder can be made append-only here (root on a file system that keeps the flag)";
    // A start tidies up what saves cut off left, then loads and saves.
    Starts const starts = startsInChildren(3, 1, [&] {
        GameApp::removeConfigLeftovers(m_sPath.c_str());
        return true;
    });
    std::vector<std::string> const& lines = starts.lines;
    std::string const& sLogs = starts.sLog;
    std::vector<std::string> const entries = folderEntries(m_sFolder);
    setAppendOnly(m_sFolder, false);
    EXPECT_EQ((std::vector<std::string>{"1", "1", "1"}), lines);
    EXPECT_GE(2u, entries.size()) << "more than one leftover";
    EXPECT_EQ("new", filePairs(m_sPath)["A"]);
    ASSERT_EQ(2u, entries.size());
    std::string const sLeftover = m_sFolder + "/" + entries[1];
    EXPECT_EQ("tav.dat.tmp.", entries[1].substr(0, 12));
    // Said once by the save that made it, then by each start that finds it.
    std::string const sSaid = "G: WARNING: " + sLeftover +
                              " could not be removed (Operation not permitted): no more such files are made beside "
                              "it while the game runs\n";
    std::string const sFound = "G: WARNING: Could not remove " + sLeftover + ": Operation not permitted\n";
    EXPECT_EQ(sSaid + sFound + sFound, sLogs);
    EXPECT_EQ(std::vector<std::string>{}, folderEntries(m_home.path() + "/.local/state/Quillmark/TavishChronicles"));
}

// In a sticky folder others may write, another user's files are not the
// user's: another user's copy holding the damaged file's very bytes is no
// copy of the user's (the user's own is kept beside it), another user's
// configuration is not written over and another user's log takes no line.
TEST_F(ConfigTest, AnotherUsersFilesInAStickySharedFolderAreNotTakenForTheUsers)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "another user's files are made by root";
    struct passwd const* pNobody = getpwnam("nobody");
    uid_t const nNobody = pNobody ? pNobody->pw_uid : 65534;
    gid_t const nNoGroup = pNobody ? pNobody->pw_gid : 65534;
    // Gives the file to the other user.
    auto giveAway = [&](std::string const& sPath) { return chown(sPath.c_str(), nNobody, nNoGroup) == 0; };
    struct Case {
        char const* psName;
        std::function<void()> check;
    } const aCases[] = {
        {"another user's copy of the damaged bytes",
         [&] {
             std::string const sDamaged = "not a configuration";
             writeBytes(m_sPath, sDamaged);
             writeBytes(m_sPath + ".bad", sDamaged);
             ASSERT_TRUE(giveAway(m_sPath + ".bad"));
             m_pApp->loadConfig();
             EXPECT_EQ(2, m_pApp->getConfigStatus());
             EXPECT_NE(std::string::npos, logText().find("G: Bad config kept as " + m_sPath + ".bad.1\n"))
                 << logText();
             EXPECT_EQ(sDamaged, readFile(m_sPath + ".bad.1"));
             struct stat info = {};
             ASSERT_EQ(0, lstat((m_sPath + ".bad.1").c_str(), &info));
             EXPECT_EQ(0u, (unsigned)info.st_uid);
         }},
        {"another user's configuration",
         [&] {
             writeConfig({{"A", "theirs"}});
             std::string const sTheirs = readFile(m_sPath);
             ASSERT_TRUE(giveAway(m_sPath));
             ASSERT_EQ(0, chmod(m_sPath.c_str(), 0666));
             EXPECT_EQ("GameApp::writeConfigFile : could not save " + m_sPath +
                           ": it stands in a sticky folder that others may write, and neither this user nor the "
                           "folder's owner made it, so it is not written, opening " +
                           m_sPath + "; the file saved before stays",
                       failureOfSave(m_sPath));
             EXPECT_EQ(sTheirs, readFile(m_sPath));
         }},
        {"another user's log",
         [&] {
             std::string const sLog = m_sFolder + "/tav.log";
             writeBytes(sLog, "");
             ASSERT_TRUE(giveAway(sLog));
             ASSERT_EQ(0, chmod(sLog.c_str(), 0666));
             GameApp::closeLog();
             GameApp::openLog(sLog.c_str());
             GameApp::log("G: a line\n");
             GameApp::closeLog();
             EXPECT_EQ("", readFile(sLog));
         }},
    };
    for (Case const& c : aCases) {
        SCOPED_TRACE(c.psName);
        chmod(m_sFolder.c_str(), 0755);
        EXPECT_EQ(0, system(("rm -f '" + m_sFolder + "'/*").c_str()));
        EXPECT_EQ(0, chmod(m_sFolder.c_str(), 01777));
        c.check();
    }
    chmod(m_sFolder.c_str(), 0755);
}

// The levels of the game's folder in a sticky configuration folder others
// may write: another user's link at the first level, to a folder of that
// user's whose configuration links to a file of root's, is not followed
// (the game is given no configuration file, so its start ends); the
// folder owner's link is followed.
TEST_F(ConfigTest, AnotherUsersLinkAtALevelOfTheGamesFolderIsNotFollowed)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "another user's link is made by root";
    struct passwd const* pNobody = getpwnam("nobody");
    uid_t const nNobody = pNobody ? pNobody->pw_uid : 65534;
    gid_t const nNoGroup = pNobody ? pNobody->pw_gid : 65534;
    std::string const sShared = freshFolder("shared");
    std::string const sTheirs = freshFolder("theirs");
    std::string const sSecret = m_home.path() + "/secret.dat";
    writeBytes(sSecret, "root's own bytes");
    ASSERT_EQ(0, chmod(sSecret.c_str(), 0600));
    ASSERT_EQ(0, chmod(sShared.c_str(), 01777));
    ASSERT_EQ(0, mkdir((sTheirs + "/TavishChronicles").c_str(), 0777));
    ASSERT_EQ(0, symlink(sSecret.c_str(), (sTheirs + "/TavishChronicles/tav.dat").c_str()));
    ASSERT_EQ(0, system(("chown -hR nobody '" + sTheirs + "'").c_str()));
    setenv("XDG_CONFIG_HOME", sShared.c_str(), 1);
    std::string const sLink = sShared + "/Quillmark";
    testrows::eachRow({true, false}, [&](bool bTheirs) {
        SCOPED_TRACE(bTheirs ? "another user's link" : "the folder owner's link");
        unlink(sLink.c_str());
        ASSERT_EQ(0, symlink(sTheirs.c_str(), sLink.c_str()));
        if (bTheirs) {
            ASSERT_EQ(0, lchown(sLink.c_str(), nNobody, nNoGroup));
        }
        GameApp::setConfigFile("tav", "Quillmark\\TavishChronicles");
        if (bTheirs) {
            EXPECT_EQ("the link " + sLink +
                          " stands in a sticky folder that others may write, and neither this user nor the folder's "
                          "owner made it, so it is not followed",
                      std::string(GameApp::getUserFolderFailure()));
            EXPECT_EQ("", configPath());
        } else {
            EXPECT_EQ("", std::string(GameApp::getUserFolderFailure()));
            EXPECT_EQ(sShared + "/Quillmark/TavishChronicles/tav.dat", configPath());
        }
    });
    setenv("XDG_CONFIG_HOME", (m_home.path() + "/config").c_str(), 1);
}

// Root's start with the configuration in an ordinary user's folder (an
// XDG_CONFIG_HOME that su without "-" keeps): the user's links and
// folders lead root only into what the user holds. A link of the user's
// at a level of the game's folder or at tav.dat that leads to a file only
// root may read and write (in root's 0700 folder, the file 0600) ends the
// start naming the link, the file as it was; a folder the user holds
// whole (the user's own absolute link to the user's own folder in it)
// takes root's saves, and so does one with nothing of the game's in it
// yet, start after start.
TEST_F(ConfigTest, RootsStartIsLedByAnOrdinaryUsersLinksOnlyIntoWhatTheUserHolds)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "an ordinary user's folder and links are made by root";
    struct passwd const* pNobody = getpwnam("nobody");
    uid_t const nNobody = pNobody ? pNobody->pw_uid : 65534;
    std::string const sUser = m_home.path() + "/user";
    std::string const sConfig = sUser + "/config";
    std::string const sGame = sConfig + "/Quillmark/TavishChronicles";
    std::string const sRoots = m_home.path() + "/rootonly";
    std::string const sSecret = sRoots + "/TavishChronicles/tav.dat";
    std::string const sSecretBytes = "root's own bytes";
    std::string const sWhose = " is user " + std::to_string(nNobody) + "'s and leads to ";
    enum Link { NONE, AT_QUILLMARK, AT_TAVISH, AT_FILE, OWN_AT_QUILLMARK };
    struct Case {
        char const* psName;
        Link link;
        bool bFile;            // the user's tav.dat, holding "A" = "old"
        std::string sExpected; // what two starts say
    } const aCases[] = {
        {"the user's link at Quillmark to root's folder", AT_QUILLMARK, false,
         "the link " + sConfig + "/Quillmark" + sWhose + sRoots + ", which is root's, so it is not followed"},
        {"the user's link at TavishChronicles to root's folder", AT_TAVISH, false,
         "the link " + sGame + sWhose + sRoots + "/TavishChronicles, which is root's, so it is not followed"},
        {"the user's link at tav.dat to root's file", AT_FILE, false,
         "GameApp::readConfigFile : could not read " + sGame + "/tav.dat: the link " + sGame + "/tav.dat" + sWhose +
             sSecret + ", which is root's, so it is not followed"},
        {"a folder the user holds whole, the user's link to the user's own", OWN_AT_QUILLMARK, true, "1\n1\n"},
        {"a folder the user holds whole, nothing of the game's in it yet", NONE, false, "3\n1\n"},
    };
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        EXPECT_EQ(0, system(("rm -rf '" + sUser + "' '" + sRoots + "'").c_str()));
        ASSERT_EQ(0, system(("mkdir -p '" + sConfig + "' '" + sUser + "/game/TavishChronicles' '" + sRoots +
                             "/TavishChronicles'")
                                .c_str()));
        ASSERT_EQ(0, chmod(sRoots.c_str(), 0700));
        ASSERT_EQ(0, chmod((sRoots + "/TavishChronicles").c_str(), 0700));
        writeBytes(sSecret, sSecretBytes);
        ASSERT_EQ(0, chmod(sSecret.c_str(), 0600));
        if (c.link == AT_QUILLMARK) {
            ASSERT_EQ(0, symlink(sRoots.c_str(), (sConfig + "/Quillmark").c_str()));
        } else if (c.link == AT_TAVISH) {
            ASSERT_EQ(0, mkdir((sConfig + "/Quillmark").c_str(), 0755));
            ASSERT_EQ(0, symlink((sRoots + "/TavishChronicles").c_str(), sGame.c_str()));
        } else if (c.link == AT_FILE || c.link == OWN_AT_QUILLMARK) {
            ASSERT_EQ(0, symlink((sUser + "/game").c_str(), (sConfig + "/Quillmark").c_str()));
        }
        if (c.link == AT_FILE) {
            ASSERT_EQ(0, symlink(sSecret.c_str(), (sUser + "/game/TavishChronicles/tav.dat").c_str()));
        }
        if (c.bFile) {
            writeConfig({{"A", "old"}});
            ASSERT_EQ(0, system(("cp '" + m_sPath + "' '" + sUser + "/game/TavishChronicles/tav.dat'").c_str()));
        }
        ASSERT_EQ(0, system(("chown -hR nobody '" + sUser + "'").c_str()));
        std::string const sReport = reportOfChild([&] {
            setenv("XDG_CONFIG_HOME", sConfig.c_str(), 1);
            std::string sLines;
            for (int i = 0; i < 2; ++i) {
                GameApp::setConfigFile("tav", "Quillmark\\TavishChronicles");
                std::string const sFailure = (char const*)GameApp::getUserFolderFailure();
                if (!sFailure.empty())
                    return sLines + sFailure;
                try {
                    m_pApp->loadConfig();
                    m_pApp->setConfig("A", "new");
                    m_pApp->saveConfig();
                } catch (KEL::FileAccessException& e) {
                    return sLines + e.getMessage();
                }
                sLines += std::to_string(m_pApp->getConfigStatus()) + "\n";
            }
            return sLines;
        });
        EXPECT_EQ(c.sExpected, sReport);
        EXPECT_EQ(sSecretBytes, readFile(sSecret));
        EXPECT_EQ(0600, modeOf(sSecret));
        EXPECT_EQ(std::vector<std::string>{"tav.dat"}, folderEntries(sRoots + "/TavishChronicles"));
        EXPECT_EQ(std::vector<std::string>{"TavishChronicles"}, folderEntries(sRoots));
        if (c.link == NONE || c.link == OWN_AT_QUILLMARK) {
            std::string const sSaved = c.link == NONE ? sGame + "/tav.dat" : sUser + "/game/TavishChronicles/tav.dat";
            EXPECT_EQ("new", filePairs(sSaved)["A"]);
            struct stat info = {};
            ASSERT_EQ(0, lstat(sSaved.c_str(), &info));
            EXPECT_EQ(c.link == NONE ? 0 : nNobody, info.st_uid) << "a save by rename keeps the file's owner";
        }
    });
}

// The same for the copy folder: root's saves in place (root giving up its
// power over permissions, the game's folder 0555) with the state folder
// in an ordinary user's folder whose link at Quillmark leads to root's
// 0700 folder keep no copy there, and say so once, naming the link.
TEST_F(ConfigTest, RootsCopiesGoNowhereAnOrdinaryUsersLinkLeads)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "an ordinary user's folder and links are made by root";
    struct passwd const* pNobody = getpwnam("nobody");
    uid_t const nNobody = pNobody ? pNobody->pw_uid : 65534;
    std::string const sState = m_home.path() + "/user/state";
    std::string const sRoots = m_home.path() + "/rootonly";
    ASSERT_EQ(0, system(("mkdir -p '" + sState + "' '" + sRoots + "/TavishChronicles'").c_str()));
    ASSERT_EQ(0, chmod(sRoots.c_str(), 0700));
    ASSERT_EQ(0, symlink(sRoots.c_str(), (sState + "/Quillmark").c_str()));
    ASSERT_EQ(0, system(("chown -hR nobody '" + m_home.path() + "/user'").c_str()));
    writeConfig({{"A", "old"}});
    ASSERT_EQ(0, chmod(m_sFolder.c_str(), 0555));
    Starts const starts = startsInAChild(2, [&] {
        setenv("XDG_STATE_HOME", sState.c_str(), 1);
        GameApp::setConfigFile("tav", "Quillmark\\TavishChronicles");
        return obeyPermissions();
    });
    chmod(m_sFolder.c_str(), 0755);
    EXPECT_EQ((std::vector<std::string>{"1", "1"}), starts.lines);
    EXPECT_EQ("G: WARNING: " + m_sPath +
                  " is saved in place with no copy of the file saved before kept beside it (Permission denied, "
                  "making " +
                  m_sPath + ".kept) nor in the user's own folder (the link " + sState + "/Quillmark is user " +
                  std::to_string(nNobody) + "'s and leads to " + sRoots +
                  ", which is root's, so it is not followed): a save cut off there loses it\n",
              starts.sLog);
    EXPECT_EQ("new", filePairs(m_sPath)["A"]);
    EXPECT_EQ(std::vector<std::string>{"TavishChronicles"}, folderEntries(sRoots));
    EXPECT_EQ(std::vector<std::string>{}, folderEntries(sRoots + "/TavishChronicles"));
}

// Makes a save of the file sPath in sFolder one that keeps no copy
// anywhere: the folder, the user's own (nobody's where root runs the
// test, with the file), of mode 0555, and a file at sHome/afile where the
// state folder would be made. Gives the note such a save says; become is
// what a process does first to save so: it becomes that user, with its
// standard error appended to sErr (made empty, for anybody to write).
std::string keepNoCopyAnywhere(std::string const& sHome, std::string const& sFolder, std::string const& sPath,
                               std::string const& sErr, std::function<bool()>& become)
{
    std::string const sBlocker = sHome + "/afile";
    writeBytes(sBlocker, "not a folder");
    int nErr = open(sErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    EXPECT_GE(nErr, 0);
    fchmod(nErr, 0666);
    close(nErr);
    struct passwd const* pNobody = getpwnam("nobody");
    if (geteuid() == 0) {
        EXPECT_EQ(0, chown(sFolder.c_str(), pNobody ? pNobody->pw_uid : 65534, pNobody ? pNobody->pw_gid : 65534));
        EXPECT_EQ(0, chown(sPath.c_str(), pNobody ? pNobody->pw_uid : 65534, pNobody ? pNobody->pw_gid : 65534));
    }
    EXPECT_EQ(0, chmod(sFolder.c_str(), 0555));
    become = [sHome, sBlocker, sErr] {
        if (!becomeOwnerOf(sHome, {}))
            return false;
        setenv("XDG_STATE_HOME", (sBlocker + "/state").c_str(), 1);
        GameApp::setConfigFile("tav", "Quillmark\\TavishChronicles");
        fflush(stderr);
        int nFd = open(sErr.c_str(), O_WRONLY | O_APPEND);
        return nFd >= 0 && dup2(nFd, 2) == 2 && close(nFd) == 0;
    };
    return sPath + " is saved in place with no copy of the file saved before kept beside it (Permission denied, "
                   "making " +
           sPath + ".kept) nor in the user's own folder (could not make the folder " + sBlocker +
           "/state: Not a directory): a save cut off there loses it\n";
}

// A save written in place that can keep no copy anywhere (its folder, the
// user's own, takes none, and the user's folder for copies cannot be
// made) says so once while the game runs, in the log and on standard
// error, where the player sees it: three saves, one line each.
TEST_F(ConfigTest, ASaveThatKeepsNoCopyAnywhereSaysSoOnceOnStandardErrorToo)
{
    writeConfig({{"A", "old"}});
    std::string const sErr = m_home.path() + "/stderr.txt";
    std::function<bool()> become;
    std::string const sNote = keepNoCopyAnywhere(m_home.path(), m_sFolder, m_sPath, sErr, become);
    Starts const starts = startsInAChild(3, become);
    chmod(m_sFolder.c_str(), 0755);
    EXPECT_EQ((std::vector<std::string>{"1", "1", "1"}), starts.lines);
    EXPECT_EQ("new", filePairs(m_sPath)["A"]);
    EXPECT_EQ("G: WARNING: " + sNote, starts.sLog);
    EXPECT_EQ(std::string(program_invocation_short_name) + ": warning: " + sNote, readFile(sErr));
}

// ---- A risk said before it is run, and files and folders left alone.

// A save written in place with no copy kept anywhere (the user's own file
// in the user's own folder of mode 0555, no state folder that can be
// made) says so, in the log and on standard error, before its first write
// to the file: a save cut off there (by the file-size limit, part-way
// through the new bytes) has said it already.
TEST_F(ConfigTest, ASaveWithNoCopyAnywhereSaysSoBeforeItsFirstWrite)
{
    writeConfig({{"A", "old"}});
    std::string const sErr = m_home.path() + "/stderr.txt";
    std::string const sLog = m_home.path() + "/child.log";
    int nLog = open(sLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    ASSERT_GE(nLog, 0);
    fchmod(nLog, 0666);
    close(nLog);
    std::function<bool()> become;
    std::string const sNote = keepNoCopyAnywhere(m_home.path(), m_sFolder, m_sPath, sErr, become);
    int const nStatus = cutSave(noise(), [&] {
        if (!become())
            return false;
        GameApp::closeLog();
        GameApp::openLog(sLog.c_str());
        return true;
    });
    chmod(m_sFolder.c_str(), 0755);
    ASSERT_FALSE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 2) << "no ordinary user to become";
    ASSERT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGXFSZ) << "the save was not cut off";
    EXPECT_EQ(4096u, readFile(m_sPath).size());
    EXPECT_EQ("G: WARNING: " + sNote, readFile(sLog));
    EXPECT_EQ(std::string(program_invocation_short_name) + ": warning: " + sNote, readFile(sErr));
}

// The file whose reading the seam makes fail, and the seams that do it.
std::string s_sUnreadable;
int failReading(char const* psFile)
{
    return s_sUnreadable == psFile ? EIO : 0;
}
int s_nSyncError = 0;
std::string s_sUnsynced;
int failSync(char const* psFolder)
{
    return s_sUnsynced == psFolder ? s_nSyncError : 0;
}
KEL::FileReplace::Seams const FAILING_SEAMS = {nullptr, failReading, failSync, nullptr};

// The seams in force while it lives.
struct SeamsInForce {
    SeamsInForce() { KEL::FileReplace::setSeams(&FAILING_SEAMS); }
    ~SeamsInForce()
    {
        KEL::FileReplace::setSeams(nullptr);
        s_sUnreadable.clear();
        s_sUnsynced.clear();
    }
};

// A start (the tidying up, then the load) that cannot read the file named
// (an I/O error on every read, through the seam); the failure that ends
// it, "no failure" where it goes on.
std::string startThatCannotRead(GameApp* pApp, std::string const& sUnreadable, std::string const& sPath)
{
    SeamsInForce seams;
    s_sUnreadable = sUnreadable;
    GameApp::removeConfigLeftovers(sPath.c_str());
    try {
        pApp->loadConfig();
    } catch (KEL::FileAccessException& e) {
        return (char const*)e.getMessage();
    }
    return "no failure";
}

// A start that cannot read the file (an I/O error on every read), beside
// which a save cut off at the removal of its copy left an older copy: the
// file may be whole, so nothing is put over it; the start ends naming the
// file, and the file and the copy stay as they were.
TEST_F(ConfigTest, AStartThatCannotReadTheFileLeavesItAndTheCopyBesideIt)
{
    writeConfig({{"A", "older"}});
    std::string const sOlder = readFile(m_sPath);
    writeConfig({{"A", "newer"}});
    std::string const sNewer = readFile(m_sPath);
    std::string const sCopy = m_sFolder + "/tav.dat.kept.AbCd12";
    writeBytes(sCopy, sOlder);
    std::string const sFailure = startThatCannotRead(m_pApp, m_sPath, m_sPath);
    EXPECT_EQ("GameApp::readConfigFile : could not read " + m_sPath + ": Input/output error, reading " + m_sPath +
                  "; it stays as it was",
              sFailure);
    EXPECT_EQ(sNewer, readFile(m_sPath));
    EXPECT_EQ(sOlder, readFile(sCopy));
    EXPECT_EQ((std::vector<std::string>{"tav.dat", "tav.dat.kept.AbCd12"}), folderEntries(m_sFolder));
    EXPECT_NE(std::string::npos, logText().find("G: WARNING: Left " + sCopy + " as it is: " + m_sPath +
                                                ", the file it copies, cannot be read (Input/output error)\n"))
        << logText();
}

// A copy the start cannot read (an I/O error, through the seam) beside a
// file that a save cut off left at 0 bytes may hold the only whole save:
// the start ends naming the copy and why, the file and the copy as they
// were and nothing kept aside; the next start, which can read the copy,
// puts it back. For a copy beside the file and for one in the user's
// state folder (there named as copies were before they were named after
// the file's path: the file's name, device and inode).
TEST_F(ConfigTest, ACopyTheStartCannotReadBesideACutFileEndsTheStartAndStays)
{
    writeConfig({{"A", "old"}});
    std::string const sOld = readFile(m_sPath);
    std::string const sCopies = m_home.path() + "/.local/state/Quillmark/TavishChronicles";
    testrows::eachRow({false, true}, [&](bool bState) {
        SCOPED_TRACE(bState ? "a copy in the state folder" : "a copy beside the file");
        EXPECT_EQ(0, system(("rm -rf '" + m_sFolder + "'/* '" + m_home.path() + "/.local'").c_str()));
        writeBytes(m_sPath, "");
        struct stat file = {};
        ASSERT_EQ(0, stat(m_sPath.c_str(), &file));
        char acDeviceKey[64];
        snprintf(acDeviceKey, sizeof acDeviceKey, "tav.dat.%llx.%llx", (unsigned long long)file.st_dev,
                 (unsigned long long)file.st_ino);
        std::string const sCopy = bState ? sCopies + "/" + acDeviceKey + ".kept.AbCd12"
                                         : m_sFolder + "/tav.dat.kept.AbCd12";
        if (bState) {
            ASSERT_EQ(0, system(("mkdir -p '" + sCopies + "' && chmod -R 0700 '" + m_home.path() + "/.local'")
                                    .c_str()));
        }
        writeBytes(sCopy, sOld);
        ASSERT_EQ(0, chmod(sCopy.c_str(), 0600));
        std::vector<std::string> const entries = folderEntries(m_sFolder);
        std::string const sFailure = startThatCannotRead(m_pApp, sCopy, m_sPath);
        EXPECT_EQ("GameApp::readConfigFile : could not read " + sCopy + ", the copy of " + m_sPath +
                      " kept by a save written in place: Input/output error; " + m_sPath +
                      " is not whole and the copy may hold its only whole save, so the file and every copy of it "
                      "stay as they are",
                  sFailure);
        EXPECT_EQ("", readFile(m_sPath));
        EXPECT_EQ(sOld, readFile(sCopy));
        EXPECT_EQ(0600, modeOf(sCopy));
        EXPECT_EQ(entries, folderEntries(m_sFolder)) << "something was kept aside or removed";
        EXPECT_NE(std::string::npos,
                  logText().find("G: WARNING: Left " + sCopy + " as it is: it cannot be read (Input/output error)\n"))
            << logText();

        // The copy can be read at the next start.
        GameApp::removeConfigLeftovers(m_sPath.c_str());
        m_pApp->loadConfig();
        EXPECT_EQ(1, m_pApp->getConfigStatus());
        EXPECT_EQ("old", table()["A"]);
        EXPECT_EQ("old", filePairs(m_sPath)["A"]);
        EXPECT_EQ((std::vector<std::string>{"tav.dat", "tav.dat.bad"}), folderEntries(m_sFolder));
        EXPECT_EQ("", readFile(m_sPath + ".bad"));
        EXPECT_EQ(-1, access(sCopy.c_str(), F_OK)) << "the copy stayed";
        EXPECT_NE(std::string::npos, logText().find("G: Put the save kept in " + sCopy + " back into " + m_sPath +
                                                    ", which a save cut off had left part-written\n"))
            << logText();
    });
}

// The device number a file is seen to stand on, through the seam (0: the
// one it stands on).
dev_t s_nSeenDevice = 0;
dev_t seenDevice(char const*, dev_t nDevice)
{
    return s_nSeenDevice ? s_nSeenDevice : nDevice;
}
KEL::FileReplace::Seams const DEVICE_SEAMS = {nullptr, nullptr, nullptr, seenDevice};

// The copy in the user's state folder of a save written in place and cut
// off (by the file-size limit; the user's own file in a folder of its own
// it may not write, as nobody for root) is found by the file's path: a
// start that sees the file system under another device number than the
// save saw (a disk mounted again, through the seam) puts it back, and so
// does a start that finds it named as copies were before (the file's
// name, device and inode); the copy goes.
TEST_F(ConfigTest, TheStateFoldersCopyIsFoundByTheFilesPathWhateverItsDeviceNumber)
{
    enum { ANOTHER_DEVICE, NAMED_BY_DEVICE };
    struct Case {
        char const* psName;
        int nKind;
    } const aCases[] = {
        {"the file system under another device number at the next start", ANOTHER_DEVICE},
        {"a copy named by the file's device and inode", NAMED_BY_DEVICE},
    };
    std::string const sNoise = noise();
    std::string const sCopies = m_home.path() + "/.local/state/Quillmark/TavishChronicles";
    std::string const sLog = m_home.path() + "/start.log";
    struct passwd const* pNobody = getpwnam("nobody");
    uid_t const nNobody = pNobody ? pNobody->pw_uid : 65534;
    gid_t const nNoGroup = pNobody ? pNobody->pw_gid : 65534;
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        chmod(m_sFolder.c_str(), 0755);
        EXPECT_EQ(0, system(("rm -rf '" + m_sFolder + "'/* '" + m_home.path() + "/.local' '" + sLog + "'").c_str()));
        ASSERT_EQ(0, mkdir((m_home.path() + "/.local").c_str(), 0700));
        writeConfig({{"A", "old"}});
        if (geteuid() == 0) {
            ASSERT_EQ(0, chown(m_sFolder.c_str(), nNobody, nNoGroup));
            ASSERT_EQ(0, chown(m_sPath.c_str(), nNobody, nNoGroup));
            ASSERT_EQ(0, chown((m_home.path() + "/.local").c_str(), nNobody, nNoGroup));
        }
        ASSERT_EQ(0, chmod(m_sFolder.c_str(), 0555));
        struct stat file = {};
        ASSERT_EQ(0, stat(m_sPath.c_str(), &file));
        // What each process of the test becomes, seeing the device given.
        auto become = [&](dev_t nDevice) {
            s_nSeenDevice = nDevice;
            KEL::FileReplace::setSeams(&DEVICE_SEAMS);
            return becomeOwnerOf(m_home.path(), {});
        };
        bool const bMoved = c.nKind == ANOTHER_DEVICE;
        int const nStatus = cutSave(sNoise, [&] { return become(bMoved ? file.st_dev + 1 : 0); });
        ASSERT_FALSE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 2) << "no ordinary user to become";
        ASSERT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGXFSZ) << "the save was not cut off";
        std::vector<std::string> const copies = folderEntries(sCopies);
        ASSERT_EQ(1u, copies.size());
        std::string sCopy = sCopies + "/" + copies[0];
        if (c.nKind == NAMED_BY_DEVICE) {
            char acOldName[128];
            snprintf(acOldName, sizeof acOldName, "/tav.dat.%llx.%llx.kept.", (unsigned long long)file.st_dev,
                     (unsigned long long)file.st_ino);
            std::string const sOldName = sCopies + acOldName + copies[0].substr(copies[0].size() - 6);
            ASSERT_EQ(0, rename(sCopy.c_str(), sOldName.c_str()));
            sCopy = sOldName;
        }
        std::string const sValue = startInAChild(sLog, [&] { return become(bMoved ? file.st_dev + 2 : 0); });
        EXPECT_EQ("old", sValue);
        EXPECT_EQ("old", filePairs(m_sPath)["A"]);
        std::string const sText = readFile(sLog);
        EXPECT_NE(std::string::npos, sText.find("G: Put the save kept in " + sCopy + " back into " + m_sPath +
                                                ", which a save cut off had left part-written\n"))
            << sText;
        EXPECT_EQ(std::vector<std::string>{}, folderEntries(sCopies));
    });
    chmod(m_sFolder.c_str(), 0755);
}

// A copy beside the file that a start put back but could not remove (its
// folder of mode 0555 then; as root, a start without the power to write
// anywhere) is marked as older than the file: after a later save written
// in place (the file has a second name) is cut off with no copy kept
// anywhere, the next start puts that copy back all the same, but says in
// the log and on standard error that it is an older save and when it was
// kept, and keeps the cut file aside as a damaged one.
TEST_F(ConfigTest, AnOlderLeftoverPutBackIsSaidAsOlder)
{
    writeConfig({{"A", "old"}});
    std::string const sOld = readFile(m_sPath);
    ASSERT_EQ(0, link(m_sPath.c_str(), (m_sFolder + "/second.dat").c_str()));
    auto obey = [] { return geteuid() != 0 || obeyPermissions(); };
    // The first save cut off: its copy holds "old".
    int nStatus = cutSave(noise(), obey);
    ASSERT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGXFSZ) << "the save was not cut off";
    std::vector<std::string> const copies = entriesStartingWith(m_sFolder, "tav.dat.kept.");
    ASSERT_EQ(1u, copies.size());
    std::string const sCopy = m_sFolder + "/" + copies[0];
    // A start puts it back, and saves twice after, the copy staying.
    ASSERT_EQ(0, chmod(m_sFolder.c_str(), 0555));
    Starts const starts = startsInAChild(1, [&] {
        if (!obey())
            return false;
        GameApp::removeConfigLeftovers(m_sPath.c_str());
        return true;
    });
    EXPECT_EQ(std::vector<std::string>{"1"}, starts.lines);
    EXPECT_EQ("new", filePairs(m_sPath)["A"]);
    EXPECT_EQ(sOld, readFile(sCopy));
    EXPECT_NE(std::string::npos, starts.sLog.find("G: WARNING: Could not remove " + sCopy)) << starts.sLog;
    // A later save, with no copy kept anywhere, cut off.
    nStatus = cutSave(noise(), [&] {
        KEL::FileReplace::setCopyFolder("", "");
        return obey();
    });
    chmod(m_sFolder.c_str(), 0755);
    ASSERT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGXFSZ) << "the save was not cut off";
    std::string const sCut = readFile(m_sPath);
    ASSERT_EQ(4096u, sCut.size());
    ASSERT_EQ(std::vector<std::string>{copies[0]}, entriesStartingWith(m_sFolder, "tav.dat.kept."));
    // When it was kept is the test's choice, not the clock's.
    struct timespec const aKept[2] = {{1600000000, 0}, {1600000000, 0}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, sCopy.c_str(), aKept, 0));

    std::string const sErr = m_home.path() + "/stderr.txt";
    std::string const sLog = m_home.path() + "/start.log";
    std::string const sValue = reportOfChild([&] {
        int nErr = open(sErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (nErr < 0 || dup2(nErr, 2) != 2)
            return std::string("no standard error");
        close(nErr);
        setenv("TZ", "UTC", 1);
        GameApp::closeLog();
        GameApp::openLog(sLog.c_str());
        GameApp::removeConfigLeftovers(m_sPath.c_str());
        m_pApp->loadConfig();
        return std::string((char const*)m_pApp->getConfig("A"));
    });
    EXPECT_EQ("old", sValue);
    std::string const sSaid = "ut the older save kept in " + sCopy + " on Sun 13 Sep 2020 12:26:40 UTC back into " +
                              m_sPath +
                              ", which a save cut off had left part-written: it is older than the save that was "
                              "cut off, and what was saved after it is lost\n";
    std::string const sText = readFile(sLog);
    EXPECT_NE(std::string::npos, sText.find("G: WARNING: P" + sSaid)) << sText;
    EXPECT_EQ(std::string(program_invocation_short_name) + ": warning: p" + sSaid, readFile(sErr));
    EXPECT_EQ(sCut, readFile(m_sPath + ".bad"));
    EXPECT_EQ("old", filePairs(m_sPath)["A"]);
    EXPECT_EQ((std::vector<std::string>{"second.dat", "tav.dat", "tav.dat.bad"}), folderEntries(m_sFolder));
}

// A folder for copies that keeps what is made in it (the user's state
// folder set append-only) holds at most one leftover after three starts,
// each a process of the user's own that saves twice: the note that names
// the folder comes once, and later saves keep no copy there. Root sets
// the flag; the starts run as an ordinary user, whose own folder of mode
// 0555 takes no copy beside the file.
TEST_F(ConfigTest, AStateFolderThatKeepsWhatIsMadeInItHoldsOneLeftoverAfterThreeStarts)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root sets a folder append-only";
    writeConfig({{"A", "old"}});
    std::string const sCopies = m_home.path() + "/.local/state/Quillmark/TavishChronicles";
    ASSERT_EQ(0, system(("mkdir -p '" + sCopies + "' && chmod -R 0700 '" + m_home.path() + "/.local' && chown -R " +
                         "nobody '" + m_home.path() + "/.local' '" + m_sFolder + "'")
                            .c_str()));
    ASSERT_EQ(0, chmod(m_sFolder.c_str(), 0555));
    // Open to be searched before the flag keeps its mode as it is.
    ASSERT_EQ(0, chmod(m_home.path().c_str(), 0755));
    ASSERT_EQ(0, system(("chmod -R a+X '" + m_home.path() + "'").c_str()));
    if (!setAppendOnly(sCopies, true)) {
        chmod(m_sFolder.c_str(), 0755);
        GTEST_SKIP() << "no folder can be made append-only here";
    }
    Starts const starts = startsInChildren(3, 2, [&] {
        if (!becomeOwnerOf(m_home.path() + "/config", {}))
            return false;
        GameApp::removeConfigLeftovers(m_sPath.c_str());
        return true;
    });
    std::vector<std::string> const& lines = starts.lines;
    std::string const& sLogs = starts.sLog;
    std::vector<std::string> const copies = folderEntries(sCopies);
    setAppendOnly(sCopies, false);
    chmod(m_sFolder.c_str(), 0755);
    EXPECT_EQ((std::vector<std::string>(6, "1")), lines);
    EXPECT_EQ("new", filePairs(m_sPath)["A"]);
    ASSERT_EQ(1u, copies.size()) << "the leftovers piled up";
    // The save whose copy stayed was whole: the copy is marked as older.
    EXPECT_EQ(0400, modeOf(sCopies + "/" + copies[0]));
    std::string const sNote = "G: WARNING: the folder " + sCopies +
                              " keeps the files made in it (Operation not permitted, removing " + copies[0] +
                              "): no more copies are made there while the game runs\n";
    size_t const nAt = sLogs.find(sNote);
    EXPECT_NE(std::string::npos, nAt) << sLogs;
    EXPECT_EQ(std::string::npos, sLogs.find("keeps the files made in it (", nAt + sNote.size())) << sLogs;
}

// In the user's state folder set append-only (the user's own folder of
// mode 0555 takes no copy beside the file), the copy that a start's first
// save could not remove holds the save from before that start: after a
// later save is cut off with no copy kept (the start knows the folder
// keeps what is made in it), in a later start or in the same one, the
// next start puts that copy back and says it is an older save and when it
// was kept. Root sets the flag; the starts run as nobody.
TEST_F(ConfigTest, AnAppendOnlyStateFoldersLeftoverPutBackAfterALaterCutSaveIsSaidAsOlder)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root sets a folder append-only";
    std::string const sCopies = m_home.path() + "/.local/state/Quillmark/TavishChronicles";
    auto startAsNobody = [&] {
        if (!becomeOwnerOf(m_home.path() + "/config", {}))
            return false;
        setenv("TZ", "UTC", 1);
        GameApp::removeConfigLeftovers(m_sPath.c_str());
        return true;
    };
    testrows::SkippedRows skipped(2);
    testrows::eachRow({true, false}, [&](bool bLaterStart) {
        SCOPED_TRACE(bLaterStart ? "a later start's save cut off" : "the same start's later save cut off");
        chmod(m_sFolder.c_str(), 0755);
        EXPECT_EQ(0, system(("rm -rf '" + m_sFolder + "'/* '" + m_home.path() + "/.local'").c_str()));
        writeConfig({{"A", "old"}});
        ASSERT_EQ(0, system(("mkdir -p '" + sCopies + "' && chmod -R 0700 '" + m_home.path() +
                             "/.local' && chown -R nobody '" + m_home.path() + "/.local' '" + m_sFolder + "'")
                                .c_str()));
        ASSERT_EQ(0, chmod(m_sFolder.c_str(), 0555));
        ASSERT_EQ(0, chmod(m_home.path().c_str(), 0755));
        ASSERT_EQ(0, system(("chmod -R a+X '" + m_home.path() + "'").c_str()));
        if (!setAppendOnly(sCopies, true)) {
            skipped.skip(bLaterStart ? "later start" : "same start", "no folder can be made append-only here");
            return;
        }
        // The start whose first save keeps a copy of "old" it cannot
        // remove, and the save cut off after it.
        std::vector<std::string> firstLines = {"1"};
        if (bLaterStart)
            firstLines = startsInAChild(1, startAsNobody).lines;
        std::vector<std::string> const copies = folderEntries(sCopies);
        int const nStatus = cutSave(noise(), [&] {
            if (!startAsNobody())
                return false;
            if (!bLaterStart)
                m_pApp->loadConfig();
            return true;
        });
        std::vector<std::string> const after = folderEntries(sCopies);
        // When the copy was kept is the test's choice, not the clock's.
        std::string const sKept = after.size() == 1 ? sCopies + "/" + after[0] : std::string();
        struct timespec const aKept[2] = {{1600000000, 0}, {1600000000, 0}};
        bool const bTimed = !sKept.empty() && utimensat(AT_FDCWD, sKept.c_str(), aKept, 0) == 0;
        Starts const next = startsInAChild(1, startAsNobody);
        setAppendOnly(sCopies, false);
        chmod(m_sFolder.c_str(), 0755);
        EXPECT_EQ(std::vector<std::string>{"1"}, firstLines);
        ASSERT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGXFSZ) << "the save was not cut off";
        if (bLaterStart) {
            EXPECT_EQ(copies, after) << "the cut save kept a copy";
        }
        ASSERT_EQ(1u, after.size()) << "the cut save kept a copy";
        ASSERT_TRUE(bTimed);
        EXPECT_EQ(std::vector<std::string>{"1"}, next.lines);
        EXPECT_NE(std::string::npos, next.sLog.find("G: WARNING: Put the older save kept in " + sKept +
                                                    " on Sun 13 Sep 2020 12:26:40 UTC back into " + m_sPath +
                                                    ", which a save cut off had left part-written: it is older "
                                                    "than the save that was cut off, and what was saved after it "
                                                    "is lost\n"))
            << next.sLog;
    });
    chmod(m_sFolder.c_str(), 0755);
    skipped.skipTestIfNoneRan();
}

// Another user's link at the name of the kept damaged file, in a sticky
// shared folder, is passed over as their file would be: the copy goes to
// the next free name and the link stays, for root and for an ordinary
// user (whose link the other is then made by a third user).
TEST_F(ConfigTest, AnotherUsersLinkAtTheKeptFilesNameIsPassedOver)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "another user's link is made by root";
    struct passwd const* pNobody = getpwnam("nobody");
    uid_t const nNobody = pNobody ? pNobody->pw_uid : 65534;
    gid_t const nNoGroup = pNobody ? pNobody->pw_gid : 65534;
    ASSERT_EQ(0, chmod(m_sFolder.c_str(), 01777));
    std::string const sLinked = m_home.path() + "/theirs/tav.dat";
    std::string const sDamaged = "not a configuration";
    testrows::eachRow({false, true}, [&](bool bAsUser) {
        SCOPED_TRACE(bAsUser ? "an ordinary user" : "root");
        EXPECT_EQ(0, system(("rm -rf '" + m_sFolder + "'/* '" + m_home.path() + "/theirs'").c_str()));
        writeBytes(m_sPath, sDamaged);
        ASSERT_EQ(0, symlink(sLinked.c_str(), (m_sPath + ".bad").c_str()));
        ASSERT_EQ(0, lchown((m_sPath + ".bad").c_str(), bAsUser ? 1 : nNobody, bAsUser ? 1 : nNoGroup));
        if (bAsUser) {
            ASSERT_EQ(0, chown(m_sPath.c_str(), nNobody, nNoGroup));
        }
        std::string const sReport = reportOfChild([&] {
            if (bAsUser && !becomeOwnerOf(m_home.path(), {}))
                return std::string("no ordinary user to become");
            try {
                m_pApp->loadConfig();
            } catch (KEL::FileAccessException& e) {
                return std::string(e.getMessage());
            }
            return std::to_string(m_pApp->getConfigStatus());
        });
        EXPECT_EQ("2", sReport);
        EXPECT_EQ(sDamaged, readFile(m_sPath + ".bad.1"));
        EXPECT_EQ(sLinked, linkText(m_sPath + ".bad"));
        EXPECT_EQ(std::vector<std::string>{}, folderEntries(m_home.path() + "/theirs"));
    });
    chmod(m_sFolder.c_str(), 0755);
}

// For an ordinary user's process, a folder above the game's folder or
// the copy folder that another user holds is not used: another user's
// folder that all may write (made first in a sticky shared folder), and
// the user's own that others may write without the sticky bit. As the
// configuration's base the start ends naming it and why; as the state
// folder's base no copy is kept there, said once over two saves. (As
// root, the test runs these as nobody.)
TEST_F(ConfigTest, AFolderAboveTheGamesFolderThatOthersHoldIsNotUsed)
{
    struct passwd const* pNobody = getpwnam("nobody");
    uid_t const nNobody = pNobody ? pNobody->pw_uid : 65534;
    gid_t const nNoGroup = pNobody ? pNobody->pw_gid : 65534;
    bool const bRoot = geteuid() == 0;
    uid_t const nUser = bRoot ? nNobody : geteuid();
    struct Case {
        char const* psName;
        bool bAnotherUsers;
        char const* psVariable;
    } const aCases[] = {
        {"another user's folder open to all, as the configuration's base", true, "XDG_CONFIG_HOME"},
        {"another user's folder open to all, as the state folder", true, "XDG_STATE_HOME"},
        {"the user's own folder others may write, as the configuration's base", false, "XDG_CONFIG_HOME"},
        {"the user's own folder others may write, as the state folder", false, "XDG_STATE_HOME"},
    };
    std::string const sShared = freshFolder("shared");
    ASSERT_EQ(0, chmod(sShared.c_str(), 01777));
    std::string const sHeld = sShared + "/base";
    testrows::SkippedRows skipped(sizeof aCases / sizeof aCases[0]);
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        if (c.bAnotherUsers && !bRoot) {
            skipped.skip(c.psName, "another user's folder is made by root");
            return;
        }
        bool const bState = std::string(c.psVariable) == "XDG_STATE_HOME";
        chmod(m_sFolder.c_str(), 0755);
        EXPECT_EQ(0, system(("rm -rf '" + sHeld + "' '" + m_sFolder + "'/*").c_str()));
        ASSERT_EQ(0, mkdir(sHeld.c_str(), 0777));
        ASSERT_EQ(0, chmod(sHeld.c_str(), 0777));
        ASSERT_EQ(0, chown(sHeld.c_str(), c.bAnotherUsers ? 1 : nUser, c.bAnotherUsers ? 1 : nNoGroup));
        std::string const sWhy = c.bAnotherUsers ? "the folder " + sHeld +
                                                       " belongs to another user (user 1), so nothing of this "
                                                       "user's is kept below it"
                                                 : "others may write the folder " + sHeld +
                                                       " and it is not sticky, so nothing of this user's is kept "
                                                       "below it";
        if (!bState) {
            std::string const sReport = reportOfChild([&] {
                if (!becomeOwnerOf(m_home.path(), {}))
                    return std::string("no ordinary user to become");
                setenv("XDG_CONFIG_HOME", sHeld.c_str(), 1);
                GameApp::setConfigFile("tav", "Quillmark\\TavishChronicles");
                return std::string(GameApp::getUserFolderFailure()) + "\n" + configPath();
            });
            EXPECT_EQ(sWhy + "\n", sReport);
        } else {
            writeConfig({{"A", "old"}});
            if (bRoot) {
                ASSERT_EQ(0, chown(m_sFolder.c_str(), nNobody, nNoGroup));
                ASSERT_EQ(0, chown(m_sPath.c_str(), nNobody, nNoGroup));
            }
            ASSERT_EQ(0, chmod(m_sFolder.c_str(), 0555));
            Starts const starts = startsInAChild(2, [&] {
                if (!becomeOwnerOf(m_home.path(), {}))
                    return false;
                setenv("XDG_STATE_HOME", sHeld.c_str(), 1);
                GameApp::setConfigFile("tav", "Quillmark\\TavishChronicles");
                return true;
            });
            chmod(m_sFolder.c_str(), 0755);
            EXPECT_EQ((std::vector<std::string>{"1", "1"}), starts.lines);
            EXPECT_EQ("G: WARNING: " + m_sPath +
                          " is saved in place with no copy of the file saved before kept beside it (Permission "
                          "denied, making " +
                          m_sPath + ".kept) nor in the user's own folder (" + sWhy +
                          "): a save cut off there loses it\n",
                      starts.sLog);
        }
        EXPECT_EQ(std::vector<std::string>{}, folderEntries(sHeld));
    });
    skipped.skipTestIfNoneRan();
}

// A copy's folder that cannot be synced after the copy is written in it
// (an I/O error, through the seam) is said with the save's note: beside a
// file with a second name, and in the user's state folder for the user's
// own file in a folder of its own it may not write (as nobody, for root).
TEST_F(ConfigTest, AFolderThatCannotBeSyncedAfterACopyIsSaidWithTheNote)
{
    std::string const sCopies = m_home.path() + "/.local/state/Quillmark/TavishChronicles";
    testrows::eachRow({false, true}, [&](bool bState) {
        SCOPED_TRACE(bState ? "the state folder" : "the folder beside the file");
        chmod(m_sFolder.c_str(), 0755);
        EXPECT_EQ(0, system(("rm -rf '" + m_sFolder + "'/* '" + m_home.path() + "/.local' '" + m_home.path() +
                             "/second.dat'")
                                .c_str()));
        writeConfig({{"A", "old"}});
        if (bState) {
            ASSERT_EQ(0, system(("mkdir -p '" + m_home.path() + "/.local'").c_str()));
            if (geteuid() == 0) {
                ASSERT_EQ(0, system(("chown nobody '" + m_home.path() + "/.local' '" + m_sFolder + "' '" + m_sPath +
                                     "'")
                                        .c_str()));
            }
            ASSERT_EQ(0, chmod(m_sFolder.c_str(), 0555));
        } else {
            ASSERT_EQ(0, link(m_sPath.c_str(), (m_home.path() + "/second.dat").c_str()));
        }
        std::string const sFolder = bState ? sCopies : m_sFolder;
        std::string const sReport = reportOfChild([&] {
            if (bState && !becomeOwnerOf(m_home.path(), {}))
                return std::string("no ordinary user to become");
            SeamsInForce seams;
            s_sUnsynced = sFolder;
            s_nSyncError = EIO;
            KEL::String sFailure, sNote;
            std::string const sBytes = readFile(m_sPath);
            bool const bSaved = KEL::FileReplace::replace(m_sPath.c_str(), sBytes.data(), (int)sBytes.size(),
                                                          sFailure, sNote);
            return std::string(bSaved ? "saved" : (char const*)sFailure) + "\n" + (char const*)sNote;
        });
        std::string const sStart = "saved\nthe folder " + sFolder + " could not be synced after the copy " + sFolder +
                                   "/tav.dat.";
        std::string const sEnd = " was written (Input/output error): a save cut off may find no copy there";
        EXPECT_EQ(sStart, sReport.substr(0, sStart.size())) << sReport;
        ASSERT_GE(sReport.size(), sEnd.size());
        EXPECT_EQ(sEnd, sReport.substr(sReport.size() - sEnd.size())) << sReport;
    });
    chmod(m_sFolder.c_str(), 0755);
}

} // namespace
