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
// path, else the home folder followed by ".config/"), created when missing
// (the home folder itself is not), followed by each part of the sub-path,
// each followed by '/'. The missing levels of the configuration folder and
// the levels of the sub-path are made (0700) and opened each from the one
// above it, each only in a folder the rules allow
// (KEL::FileReplace::makeFolders: another user's link or folder in a
// sticky folder others may write is not used, no link or folder that an
// ordinary user holds leads into what another owner holds, nor, for a
// process that does not run as root, is a folder on the way used that
// another user who is not root holds or that others may write without the
// sticky bit). The empty string when there is no home folder, or when a
// level is no folder or cannot be made or used: *psFailure (where given)
// then names the level and why, and nothing goes to the level above, nor
// into a folder the rules refuse.
String getUserDataFolder(char const* psSubPath, String* psFailure = nullptr);
// The per-user state folder, where a program keeps what it needs of its
// own between runs but nobody edits: $XDG_STATE_HOME when it is an
// absolute path, else the home folder followed by ".local/state"; no '/'
// is added and nothing is made. The empty string when there is no home
// folder.
String getUserStateFolder();

} // namespace KEL

#endif // KEL_FOLDERS_H
