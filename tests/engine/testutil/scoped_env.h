// An environment variable set for the life of an object.
#ifndef TESTS_ENGINE_SCOPED_ENV_H
#define TESTS_ENGINE_SCOPED_ENV_H

#include <stdlib.h>
#include <string>

namespace enginetest {

// Sets (or, with null, removes) an environment variable for the life of
// the object.
class ScopedEnv {
public:
    ScopedEnv(char const* psName, char const* psValue) : m_sName(psName)
    {
        char const* psOld = getenv(psName);
        m_bHadValue = psOld != nullptr;
        if (psOld)
            m_sOld = psOld;
        if (psValue)
            setenv(psName, psValue, 1);
        else
            unsetenv(psName);
    }
    ~ScopedEnv()
    {
        if (m_bHadValue)
            setenv(m_sName.c_str(), m_sOld.c_str(), 1);
        else
            unsetenv(m_sName.c_str());
    }

private:
    std::string m_sName;
    std::string m_sOld;
    bool m_bHadValue;
};

} // namespace enginetest

#endif // TESTS_ENGINE_SCOPED_ENV_H
