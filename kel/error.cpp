// The exception family.
#include "kel/error.h"

#include "kel/exclog.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace KEL {

namespace {

// Heap copy of a text; a null text is kept as null (the getters then give
// the empty text), and so is a copy that finds no memory: an exception that
// is being built must not fail on its own.
char* copyText(char const* szText)
{
    return szText ? strdup(szText) : nullptr;
}

} // namespace

Exception::Exception(char const* szFile, int nLine, char const* szMessage)
    : m_callStack(), m_szMessage(nullptr), m_szFile(nullptr), m_nLine(nLine)
{
    // The snapshot above is taken before this constructor records itself,
    // so the innermost frame is the function that raises the exception.
    KEL_FUNC();
    setMessage(szMessage);
    m_szFile = copyText(szFile);

    // Exception log: when the log is set, this exception's block is
    // written to it here.
    writeExceptionLogBlock(*this);
}

Exception::Exception(Exception const& other)
    : m_callStack(), m_szMessage(nullptr), m_szFile(nullptr), m_nLine(other.m_nLine)
{
    KEL_FUNC();
    m_szMessage = copyText(other.m_szMessage);
    m_szFile = copyText(other.m_szFile);
}

Exception::~Exception()
{
    free(m_szMessage);
    free(m_szFile);
    m_szMessage = nullptr;
    m_szFile = nullptr;
    // m_callStack releases itself.
}

char const* Exception::getClassName() const
{
    return "Exception";
}

char const* Exception::getMessage() const
{
    return m_szMessage ? m_szMessage : "";
}

void Exception::setMessage(char const* szMessage)
{
    KEL_FUNC();
    // Copy first: the new text may be the current message itself.
    char* szCopy = copyText(szMessage);
    free(m_szMessage);
    m_szMessage = szCopy;
}

char const* Exception::getFile() const
{
    return m_szFile ? m_szFile : "";
}

int Exception::getLine() const
{
    return m_nLine;
}

KEL_DEFINE_EXCEPTION_CLASS(FatalErrorException)
KEL_DEFINE_EXCEPTION_CLASS(AssertFailException)
KEL_DEFINE_EXCEPTION_CLASS(BadStateException)
KEL_DEFINE_EXCEPTION_CLASS(BadParmException)
KEL_DEFINE_EXCEPTION_CLASS(BadStreamFormatException)
KEL_DEFINE_EXCEPTION_CLASS(ResourceException)
KEL_DEFINE_EXCEPTION_CLASS(FileAccessException)

void debugPrint(char const* szFormat, ...)
{
    KEL_FUNC();
    va_list args;
    va_start(args, szFormat);
    String sText = String::vformat(szFormat, args);
    va_end(args);
    fputs(sText, stdout);
    fputc('\n', stdout);
}

} // namespace KEL
