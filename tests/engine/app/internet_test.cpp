// Web addresses reach the opener program as one unchanged argument, without
// the game waiting for it; fatal signals reach the crash handler.
#include "engine/app/internet.h"
#include "engine/app/sighandler.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string readFile(std::string const& sPath)
{
    std::ifstream in(sPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool exists(std::string const& sPath)
{
    struct stat st;
    return stat(sPath.c_str(), &st) == 0;
}

// Waits up to ten seconds for a file the opener writes.
bool waitFor(std::string const& sPath)
{
    for (int i = 0; i < 1000; ++i) {
        if (exists(sPath))
            return true;
        usleep(10000);
    }
    return false;
}

// An opener that records its argument count and arguments, one a line, but
// only once the test lets it go on: if the game waited for the opener, the
// call would never return.
class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char aTemplate[] = "/tmp/tav-opener-XXXXXX";
        ASSERT_NE(mkdtemp(aTemplate), nullptr);
        m_sDir = aTemplate;
        m_sScript = m_sDir + "/opener.sh";
        std::ofstream script(m_sScript);
        script << "#!/bin/sh\n"
               << "while [ ! -e '" << m_sDir << "/go' ]; do sleep 0.01; done\n"
               << "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '"
               << m_sDir << "/args.tmp'\n"
               << "mv '" << m_sDir << "/args.tmp' '" << m_sDir << "/args'\n";
        script.close();
        chmod(m_sScript.c_str(), 0755);
        setenv("TAV_URL_OPENER", m_sScript.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("TAV_URL_OPENER");
        std::string sCommand = "rm -rf '" + m_sDir + "'";
        EXPECT_EQ(system(sCommand.c_str()), 0);
    }

    // Opens the address, releases the opener and returns what it received.
    std::string open(char const* psAddress)
    {
        unlink((m_sDir + "/go").c_str());
        unlink((m_sDir + "/args").c_str());
        EXPECT_TRUE(launchWebAddress(psAddress));
        std::ofstream(m_sDir + "/go").close();
        EXPECT_TRUE(waitFor(m_sDir + "/args"));
        return readFile(m_sDir + "/args");
    }

    std::string m_sDir;
    std::string m_sScript;
};

TEST_F(UrlOpenerTest, AddressArrivesAsOneUnchangedArgument)
{
    struct Case {
        char const* psGiven;
        char const* psReceived;
    } const aCases[] = {
        {"https://example.org/a?b=1&c=2", "https://example.org/a?b=1&c=2"},
        {"HTTP://Example.org/", "HTTP://Example.org/"},
        {"example.org/games", "http://example.org/games"},
        // Only the beginning counts: a scheme later in the text does not
        // let another scheme or a local path through.
        {"file:///etc/passwd?u=http://x", "http://file:///etc/passwd?u=http://x"},
        {"/tmp/x", "http:///tmp/x"},
        {"a b\"c;d $(touch e) `f` 'g'", "http://a b\"c;d $(touch e) `f` 'g'"},
    };
    for (Case const& c : aCases)
        EXPECT_EQ(open(c.psGiven), std::string("1\n") + c.psReceived + "\n") << c.psGiven;
    EXPECT_FALSE(exists(m_sDir + "/e"));
}

TEST_F(UrlOpenerTest, FreeOpenUrlUsesTheSameHandOver)
{
    unlink((m_sDir + "/args").c_str());
    openURL("example.org");
    std::ofstream(m_sDir + "/go").close();
    ASSERT_TRUE(waitFor(m_sDir + "/args"));
    EXPECT_EQ(readFile(m_sDir + "/args"), "1\nhttp://example.org\n");
}

TEST(UrlTest, QuerySeparator)
{
    EXPECT_STREQ(appendQuerySeparator("http://a/b"), "http://a/b?");
    EXPECT_STREQ(appendQuerySeparator("http://a/b?x=1"), "http://a/b?x=1&");
    EXPECT_STREQ(appendQuerySeparator(""), "?");
}

TEST(UrlTest, MissingOpenerIsNotAFailureOfTheGame)
{
    setenv("TAV_URL_OPENER", "/nonexistent/opener", 1);
    // The exec fails in the detached process; the call itself returns and
    // says that no opener started.
    EXPECT_FALSE(launchWebAddress("example.org"));
    unsetenv("TAV_URL_OPENER");
}

int g_nLastSignal = 0;

} // namespace

// This program's crash handler records the signal instead of ending it.
void onFatalSignal(int nSignal)
{
    g_nLastSignal = nSignal;
}

TEST(SignalTest, FatalSignalsReachTheCrashHandler)
{
    initSignals();
    for (int nSignal : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS}) {
        g_nLastSignal = 0;
        raise(nSignal);
        EXPECT_EQ(g_nLastSignal, nSignal);
    }
    for (int nSignal : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS})
        signal(nSignal, SIG_DFL);
}
