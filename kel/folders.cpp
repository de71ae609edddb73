#include "kel/folders.h"

#include "kel/callstack.h"
#include "kel/filereplace.h"

#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace KEL {

namespace {

// The value of an environment variable; the empty string when it is unset.
String getEnvironment(char const* psName)
{
    KEL_FUNC();
    char const* psValue = getenv(psName);
    return String(psValue ? psValue : "");
}

bool endsWithSlash(String const& sText)
{
    int nLength = sText.getLength();
    return nLength > 0 && sText[nLength - 1] == '/';
}

} // namespace

String getHomeFolder()
{
    KEL_FUNC();
    char const* psHome = getenv("HOME");
    if (psHome)
        return String(psHome);
    struct passwd* pEntry = getpwuid(getuid());
    if (pEntry == nullptr || pEntry->pw_dir == nullptr)
        return String("");
    return String(pEntry->pw_dir);
}

String getUserName()
{
    KEL_FUNC();
    String sName = getEnvironment("USER");
    if (sName.getLength() == 0)
        sName = getEnvironment("LOGNAME");
    return sName;
}

String getCurrentFolder()
{
    KEL_FUNC();
    char aBuffer[4096];
    if (!getcwd(aBuffer, sizeof(aBuffer)))
        return String("");
    String sFolder(aBuffer);
    if (!endsWithSlash(sFolder))
        sFolder += "/";
    return sFolder;
}

String getRealPath(char const* psPath)
{
    KEL_FUNC();
    if (psPath == nullptr)
        return String("");
    char* psResolved = realpath(psPath, nullptr);
    if (!psResolved)
        return String("");
    String sResult(psResolved);
    free(psResolved);
    return sResult;
}

String getUserDataFolder(char const* psSubPath, String* psFailure)
{
    KEL_FUNC();
    if (psFailure)
        *psFailure = String();
    String sHome = getHomeFolder();
    if (sHome.getLength() == 0)
        return String("");

    // The platform's per-user configuration folder: what is missing of it
    // (all its levels below the top, or the home folder's .config) is made
    // with the levels of the sub-path, each only in a folder the rules for
    // other users' folders allow.
    String sFolder;
    String sAbove;
    String sConfig = getEnvironment("XDG_CONFIG_HOME");
    if (sConfig.getLength() > 0 && sConfig[0] == '/') {
        sFolder = sConfig;
        if (!endsWithSlash(sFolder))
            sFolder += "/";
        sAbove = "/";
    } else {
        sFolder = sHome;
        if (!endsWithSlash(sFolder))
            sFolder += "/";
        sAbove = sFolder;
        sFolder += ".config/";
    }

    // The sub-path, level by level, each from the one above it.
    String sFailure;
    String sResult = FileReplace::makeFolders(sFolder, psSubPath, sFailure, sAbove);
    if (psFailure)
        *psFailure = sFailure;
    return sResult;
}

String getUserStateFolder()
{
    KEL_FUNC();
    String sState = getEnvironment("XDG_STATE_HOME");
    if (sState.getLength() > 0 && sState[0] == '/')
        return sState;
    String sHome = getHomeFolder();
    if (sHome.getLength() == 0)
        return String("");
    if (!endsWithSlash(sHome))
        sHome += "/";
    return sHome + ".local/state";
}

} // namespace KEL
