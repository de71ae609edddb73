/*
 * Judges a resource name by its characters alone, without asking the file system.
 */
#include "game/story/resourcename.h"

#include <string.h>

bool isPlainResourceName(char const* psName)
{
    if (!psName || psName[0] == '/' || psName[0] == '\\' || psName[0] == '~')
        return false;
    // A drive letter ("C:") is absolute too.
    if (psName[0] != 0 && psName[1] == ':')
        return false;
    // Only a whole path part counts: "a/../b" is refused, "a..b" and "..." pass.
    for (char const* p = psName; (p = strstr(p, "..")) != nullptr; p += 2) {
        bool bStart = p == psName || p[-1] == '/' || p[-1] == '\\';
        bool bEnd = p[2] == 0 || p[2] == '/' || p[2] == '\\';
        if (bStart && bEnd)
            return false;
    }
    return true;
}
