// The user's own folders as the freedesktop base-directory rules name them. Every program of the
// suite that files something under them (desktop entries, file associations, settings) asks here.
#pragma once

#include <string>

namespace platform {

// $HOME when it is an absolute path, else the account's home folder from the user database; empty
// when neither is known.
std::string UserHomeDirectory();

// $XDG_DATA_HOME when it is an absolute path (a relative one is invalid and ignored), else
// <home>/.local/share; empty when there is no home folder either.
std::string UserDataHome();

// $XDG_CONFIG_HOME when it is an absolute path, else <home>/.config; empty when there is no home.
std::string UserConfigHome();

}  // namespace platform
