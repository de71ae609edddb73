// The exception log: the block every exception writes while a log stream
// is set, and the reference the log holds on its stream.
#include "kel/error.h"
#include "kel/exclog.h"
#include "kel/memstream.h"

#include "stream_test_util.h"

#include <gtest/gtest.h>

#include <string>

using namespace streamtest;

namespace {

std::string textOf(KEL::MemStream& stream)
{
    return stream.getBuffer() ? std::string((char const*)stream.getBuffer(), (size_t)stream.getSize()) : "";
}

// A log stream that reports its deletion.
class WatchedStream : public KEL::MemStream {
public:
    explicit WatchedStream(bool& bDeleted) : m_bDeleted(bDeleted) {}
    ~WatchedStream() { m_bDeleted = true; }

private:
    bool& m_bDeleted;
};

// A log stream that throws on every write.
class ThrowingStream : public KEL::MemStream {
public:
    int write(int, void const*) override
    {
        ++m_nWrites;
        KEL_THROW(BadStateException, "log write failed");
    }
    int m_nWrites = 0;
};

class ExceptionLogTest : public ::testing::Test {
protected:
    void TearDown() override { KEL::setExceptionLog(KEL::SmartPtr<KEL::Stream>()); }
};

std::string const s_sRule = "---------------------\n";

TEST_F(ExceptionLogTest, NoLogIsSetAtFirstAndNothingIsWritten)
{
    EXPECT_FALSE(KEL::getExceptionLog());
    KEL::FatalErrorException e("file.cpp", 1, "text");
    EXPECT_STREQ("text", e.getMessage());
}

TEST_F(ExceptionLogTest, EveryExceptionWritesItsBlockNamingException)
{
    KEL::SmartPtr<KEL::MemStream> pLog(new KEL::MemStream());
    KEL::setExceptionLog(pLog);
    EXPECT_EQ(2, pLog.getRefCount());
    { KEL::BadStateException e("logfile.cpp", 32, "KEL::LogFile::read : LogFiles can't be read"); }
    EXPECT_EQ(s_sRule + "Exception in file logfile.cpp, line 32 : \n"
                  "KEL::LogFile::read : LogFiles can't be read\n" + s_sRule,
              textOf(*pLog));

    // Thrown exceptions too, with the message unchanged and its own line
    // feed followed by the block's.
    int nLine = 0;
    try {
        nLine = __LINE__ + 1;
        KEL_THROW(BadStreamFormatException, "100%d done\n");
    } catch (KEL::Exception& e) {
        EXPECT_STREQ("BadStreamFormatException", e.getClassName());
    }
    std::string sExpected = s_sRule + "Exception in file exclog_test.cpp, line " + std::to_string(nLine) +
                            " : \n100%d done\n\n" + s_sRule;
    std::string sText = textOf(*pLog);
    ASSERT_GE(sText.size(), sExpected.size());
    EXPECT_EQ(sExpected, sText.substr(sText.size() - sExpected.size()));
}

TEST_F(ExceptionLogTest, SettingTheSameStreamKeepsItsCount)
{
    bool bDeleted = false;
    KEL::SmartPtr<KEL::Stream> pLog(new WatchedStream(bDeleted));
    KEL::setExceptionLog(pLog);
    EXPECT_EQ(2, pLog.getRefCount());
    KEL::setExceptionLog(pLog);
    EXPECT_EQ(2, pLog.getRefCount());
    {
        KEL::SmartPtr<KEL::Stream> pGot = KEL::getExceptionLog();
        EXPECT_EQ(pLog, pGot);
        EXPECT_EQ(3, pLog.getRefCount());
    }
    pLog = KEL::SmartPtr<KEL::Stream>();
    EXPECT_FALSE(bDeleted); // the log holds the last reference
    KEL::setExceptionLog(KEL::SmartPtr<KEL::Stream>());
    EXPECT_TRUE(bDeleted);
    EXPECT_FALSE(KEL::getExceptionLog());
}

TEST_F(ExceptionLogTest, ReplacingTheLogDropsTheOldStream)
{
    bool bFirstDeleted = false;
    KEL::setExceptionLog(new WatchedStream(bFirstDeleted));
    KEL::SmartPtr<KEL::MemStream> pSecond(new KEL::MemStream());
    KEL::setExceptionLog(pSecond);
    EXPECT_TRUE(bFirstDeleted);
    { KEL::FatalErrorException e("a.cpp", 2, "m"); }
    EXPECT_EQ(s_sRule + "Exception in file a.cpp, line 2 : \nm\n" + s_sRule, textOf(*pSecond));
}

TEST_F(ExceptionLogTest, LogThatFailsChangesNothingInTheException)
{
    KEL::SmartPtr<ThrowingStream> pLog(new ThrowingStream());
    KEL::setExceptionLog(pLog);
    KEL::FatalErrorException e("b.cpp", 3, "still built");
    EXPECT_STREQ("still built", e.getMessage());
    EXPECT_STREQ("b.cpp", e.getFile());
    EXPECT_EQ(3, e.getLine());
    // The exception thrown by the first write wrote no block of its own,
    // and the block was abandoned.
    EXPECT_EQ(1, pLog->m_nWrites);
}

} // namespace
