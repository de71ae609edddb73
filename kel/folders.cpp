#include "kel/folders.h"

#include "kel/callstack.h"
#include "kel/file.h"
#include "kel/filereplace.h"
#include "kel/list_impl.h"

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

// Creates every missing level of an absolute folder path (the configuration
// folder may lie several levels below anything that exists). Levels that
// cannot be created are left to show up as missing later.
void createFolderLevels(String const& sFolder)
{
    KEL_FUNC();
    List<String> lParts = sFolder.split("/");
    String sPath;
    int nParts = lParts.getLength();
    for (int i = 0; i < nParts; ++i) {
        sPath += "/";
        sPath += lParts[i];
        if (!File::isDirectory(sPath))
            ::mkdir(sPath, 0700);
    }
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

    // The platform's per-user configuration folder.
    String sFolder;
    String sConfig = getEnvironment("XDG_CONFIG_HOME");
    if (sConfig.getLength() > 0 && sConfig[0] == '/') {
        sFolder = sConfig;
        if (!endsWithSlash(sFolder))
            sFolder += "/";
        if (!File::isDirectory(sFolder))
            createFolderLevels(sFolder);
    } else {
        sFolder = sHome;
        if (!endsWithSlash(sFolder))
            sFolder += "/";
        sFolder += ".config/";
        if (!File::isDirectory(sFolder))
            ::mkdir(sFolder, 0700);
    }

    // The sub-path, level by level, each from the one above it.
    String sFailure;
    String sResult = FileReplace::makeFolders(sFolder, psSubPath, sFailure);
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
