#include "kel/error.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

class ErrorTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(0, KEL::getCallStackDepth()); }
    void TearDown() override { EXPECT_EQ(0, KEL::getCallStackDepth()); }
};

struct ThrowCase {
    char const* szClass;
    std::function<void()> raise;
};

int g_nThrowLine = 0;

TEST_F(ErrorTest, EverySubclassCarriesItsNameMessageFileAndLine)
{
    ThrowCase const cases[] = {
        {"FatalErrorException", [] { g_nThrowLine = __LINE__; KEL_THROW(FatalErrorException, "m"); }},
        {"AssertFailException", [] { g_nThrowLine = __LINE__; KEL_THROW(AssertFailException, "m"); }},
        {"BadStateException", [] { g_nThrowLine = __LINE__; KEL_THROW(BadStateException, "m"); }},
        {"BadParmException", [] { g_nThrowLine = __LINE__; KEL_THROW(BadParmException, "m"); }},
        {"BadStreamFormatException", [] { g_nThrowLine = __LINE__; KEL_THROW(BadStreamFormatException, "m"); }},
        {"ResourceException", [] { g_nThrowLine = __LINE__; KEL_THROW(ResourceException, "m"); }},
        {"FileAccessException", [] { g_nThrowLine = __LINE__; KEL_THROW(FileAccessException, "m"); }},
    };
    for (ThrowCase const& c : cases) {
        SCOPED_TRACE(c.szClass);
        try {
            c.raise();
            ADD_FAILURE() << "nothing thrown";
        } catch (KEL::Exception& e) {
            EXPECT_STREQ(c.szClass, e.getClassName());
            EXPECT_STREQ("m", e.getMessage());
            EXPECT_STREQ("error_test.cpp", e.getFile());
            EXPECT_EQ(g_nThrowLine, e.getLine());
        }
    }
    EXPECT_STREQ("Exception", KEL::Exception("x.cpp", 1, "m").getClassName());
}

TEST_F(ErrorTest, GettersAnswerWhatTheConstructorWasGiven)
{
    KEL::BadStateException e("logfile.cpp", 32, "KEL::LogFile::read : %d%s");
    EXPECT_STREQ("BadStateException", e.getClassName());
    EXPECT_STREQ("KEL::LogFile::read : %d%s", e.getMessage()); // never used as a format
    EXPECT_STREQ("logfile.cpp", e.getFile());
    EXPECT_EQ(32, e.getLine());
}

TEST_F(ErrorTest, SetMessageReplacesTheTextOnly)
{
    std::string sOriginal = "first";
    KEL::ResourceException e("res.cpp", 7, sOriginal.c_str());
    sOriginal = "changed"; // the exception keeps its own copy
    EXPECT_STREQ("first", e.getMessage());

    e.setMessage("second");
    EXPECT_STREQ("second", e.getMessage());
    EXPECT_STREQ("res.cpp", e.getFile());
    EXPECT_EQ(7, e.getLine());

    // Adding context from the current message, the way handlers do.
    e.setMessage(KEL::String::format("%s [while loading]", e.getMessage()));
    EXPECT_STREQ("second [while loading]", e.getMessage());
    e.setMessage(e.getMessage());
    EXPECT_STREQ("second [while loading]", e.getMessage());
}

TEST_F(ErrorTest, NullTextsReadAsEmpty)
{
    KEL::FatalErrorException e(nullptr, 0, nullptr);
    EXPECT_STREQ("", e.getMessage());
    EXPECT_STREQ("", e.getFile());
}

void raiseFromInner()
{
    KEL_FUNC();
    KEL::setCallStackNote("inner.txt");
    KEL_THROW(BadParmException, KEL::String::format("resource %s not found", "a.png"));
}

void raiseFromOuter()
{
    KEL_FUNC();
    KEL::setCallStackNote("outer.txt");
    raiseFromInner();
}

TEST_F(ErrorTest, SnapshotShowsTheRaisingCallsAfterUnwinding)
{
    try {
        raiseFromOuter();
        FAIL() << "nothing thrown";
    } catch (KEL::Exception& e) {
        EXPECT_EQ(0, KEL::getCallStackDepth());
        EXPECT_STREQ("resource a.png not found", e.getMessage());
        KEL::CallStackSnapshot const& stack = e.m_callStack;
        ASSERT_EQ(2, stack.m_nDepth); // the constructor is not a frame
        EXPECT_NE(nullptr, strstr(stack.m_pFunctionNames[0], "raiseFromOuter"));
        EXPECT_NE(nullptr, strstr(stack.m_pFunctionNames[1], "raiseFromInner"));
        EXPECT_STREQ("outer.txt", stack.m_pNotes[0]);
        EXPECT_STREQ("inner.txt", stack.m_pNotes[1]);
        EXPECT_STREQ("error_test.cpp", stack.m_pSourceFiles[1]);
    }
}

KEL::Exception* copyInside(KEL::Exception const& e)
{
    KEL_FUNC();
    return new KEL::Exception(e);
}

TEST_F(ErrorTest, CopyKeepsTheTextsAndTakesANewSnapshot)
{
    try {
        raiseFromOuter();
    } catch (KEL::Exception& e) {
        KEL::Exception* pCopy = copyInside(e);
        EXPECT_STREQ(e.getMessage(), pCopy->getMessage());
        EXPECT_NE(e.getMessage(), pCopy->getMessage());
        EXPECT_STREQ(e.getFile(), pCopy->getFile());
        EXPECT_EQ(e.getLine(), pCopy->getLine());
        ASSERT_EQ(1, pCopy->m_callStack.m_nDepth);
        EXPECT_NE(nullptr, strstr(pCopy->m_callStack.m_pFunctionNames[0], "copyInside"));
        delete pCopy;
        EXPECT_EQ(2, e.m_callStack.m_nDepth);
    }
    // A copy of a subclass keeps its identity (what throw does by value).
    KEL::FileAccessException source("file.cpp", 3, "File::File : 'x' does not exist");
    KEL::FileAccessException copy(source);
    EXPECT_STREQ("FileAccessException", copy.getClassName());
    EXPECT_STREQ("File::File : 'x' does not exist", copy.getMessage());
}

TEST_F(ErrorTest, AssertThrowsWithTheExpressionAsWritten)
{
    int nCalls = 0;
    auto count = [&nCalls] { return ++nCalls; };
    KEL_ASSERT(count() == 1); // passes, evaluated once
    EXPECT_EQ(1, nCalls);
    int const nLine = __LINE__ + 2;
    try {
        KEL_ASSERT(count() >= 2 && nCalls == 7);
        FAIL() << "nothing thrown";
    } catch (KEL::Exception& e) {
        EXPECT_STREQ("AssertFailException", e.getClassName());
        EXPECT_STREQ("Assertion failed : count() >= 2 && nCalls == 7", e.getMessage());
        EXPECT_STREQ("error_test.cpp", e.getFile());
        EXPECT_EQ(nLine, e.getLine());
    }
    EXPECT_EQ(2, nCalls);
}

TEST_F(ErrorTest, DebugPrintFormatsAndEndsTheLine)
{
    ::testing::internal::CaptureStdout();
    KEL::debugPrint("%s [%s:%d]", "100%d done", "error.cpp", 12);
    KEL::debugPrint("plain");
    EXPECT_EQ("100%d done [error.cpp:12]\nplain\n", ::testing::internal::GetCapturedStdout());
}

} // namespace
