#pragma once

#include <string>

namespace eng {

// The folder name under the per-user data folder.
inline constexpr const char* kWritableFolderName = "velvetmirror";

// Where the game keeps what it writes, following the XDG base directory rules:
// $XDG_DATA_HOME/velvetmirror when that is a full path, else $HOME/.local/share/velvetmirror
// (the home from the password database when $HOME is unset). Empty when there is no home.
std::string defaultWritableFolder();

// The same rule on given values (either may be null), so it can be checked without touching
// the process environment.
std::string writableFolderFrom(const char* xdgDataHome, const char* home);

}  // namespace eng
