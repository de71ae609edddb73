// The folders that belong to the user who runs the program: the home
// folder, the user name, the working folder, the resolved form of a path and
// the per-user data folder. Every result is a new String; nothing is kept.
#ifndef KEL_FOLDERS_H
#define KEL_FOLDERS_H

#include "kel/str.h"

namespace KEL {

// $HOME when set (also when empty), else the home folder of the password
// database entry of the real user, else the empty string. No '/' is added.
String getHomeFolder();
// $USER, or $LOGNAME when USER is unset or empty; the empty string when
// both are.
String getUserName();
// The working folder, always ending in '/'; the empty string when getcwd
// fails.
String getCurrentFolder();
// The absolute, resolved form of the path; the empty string when it cannot
// be resolved (for example when it does not exist).
String getRealPath(char const* psPath);
// The per-user data folder for a sub-path whose parts are separated by '\\'
// or '/': the configuration folder ($XDG_CONFIG_HOME when it is an absolute
// path, else the home folder followed by ".config/"), created when missing,
// followed by each part of the sub-path, created level by level, each
// followed by '/'. When a level cannot be created the result ends at the
// deepest level that exists. The empty string when there is no home folder.
String getUserDataFolder(char const* psSubPath);

} // namespace KEL

#endif // KEL_FOLDERS_H
