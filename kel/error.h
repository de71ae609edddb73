// The exception family of the system. Every failure that stops an operation
// throws a subclass of KEL::Exception, which carries the message, the source
// file and line of the throw, and a snapshot of the call stack taken when
// the exception was built.
#ifndef KEL_ERROR_H
#define KEL_ERROR_H

#include "kel/callstack.h"
#include "kel/str.h"

namespace KEL {

class Exception {
public:
    // The call-stack table as it was when the exception was built (or
    // copied). Read directly by the printers of stack traces.
    CallStackSnapshot m_callStack;

    Exception(char const* szFile, int nLine, char const* szMessage);
    // The copy takes message, file and line from the other exception and a
    // new snapshot of the call stack as it is at the time of copying.
    Exception(Exception const& other);
    Exception& operator=(Exception const&) = delete;
    virtual ~Exception();

    virtual char const* getClassName() const;
    virtual char const* getMessage() const;
    virtual void setMessage(char const* szMessage);
    virtual char const* getFile() const;
    virtual int getLine() const;

protected:
    char* m_szMessage; // owned heap copy
    char* m_szFile;    // owned heap copy
    int32_t m_nLine;
};

// Declares a subclass of KEL::Exception that adds nothing but its name.
// Other subsystems use it for their own exception classes (outside KEL too);
// the members are defined with KEL_DEFINE_EXCEPTION_CLASS in one source.
#define KEL_DECLARE_EXCEPTION_CLASS(Name)                          \
    class Name : public KEL::Exception {                           \
    public:                                                        \
        Name(char const* szFile, int nLine, char const* szMessage); \
        Name(Name const& other);                                   \
        virtual ~Name();                                           \
        virtual char const* getClassName() const;                  \
    }

#define KEL_DEFINE_EXCEPTION_CLASS(Name)                             \
    Name::Name(char const* szFile, int nLine, char const* szMessage) \
        : KEL::Exception(szFile, nLine, szMessage) {}                \
    Name::Name(Name const& other) : KEL::Exception(other) {}         \
    Name::~Name() {}                                                 \
    char const* Name::getClassName() const { return #Name; }

// Errors the program cannot go on from (bad indexes, bad script data, ...).
KEL_DECLARE_EXCEPTION_CLASS(FatalErrorException);
// A failed assertion (KEL_ASSERT).
KEL_DECLARE_EXCEPTION_CLASS(AssertFailException);
// An operation the object or the data at hand does not allow.
KEL_DECLARE_EXCEPTION_CLASS(BadStateException);
// A bad argument.
KEL_DECLARE_EXCEPTION_CLASS(BadParmException);
// Persisted data that does not have the expected form.
KEL_DECLARE_EXCEPTION_CLASS(BadStreamFormatException);
// A resource that is missing or cannot be loaded.
KEL_DECLARE_EXCEPTION_CLASS(ResourceException);
// A file that cannot be opened in the requested mode.
KEL_DECLARE_EXCEPTION_CLASS(FileAccessException);

// printf-style formatting to standard output, followed by a line feed.
void debugPrint(char const* szFormat, ...) __attribute__((format(printf, 1, 2)));

} // namespace KEL

// Throws KEL::ExceptionClass with this source file, this line and the text
// (a C string or a KEL::String, for example from KEL::String::format).
#define KEL_THROW(ExceptionClass, message) \
    throw KEL::ExceptionClass(KEL_SOURCE_FILE, __LINE__, (message))

// Throws KEL::AssertFailException "Assertion failed : <expr>" when expr is false.
#define KEL_ASSERT(expr)                                                        \
    do {                                                                        \
        if (!(expr))                                                            \
            throw KEL::AssertFailException(KEL_SOURCE_FILE, __LINE__,           \
                                           "Assertion failed : " #expr);        \
    } while (0)

#endif // KEL_ERROR_H
