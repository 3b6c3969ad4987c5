#pragma once

#include <string>
#include <string_view>

namespace eng {

// File names come from game data, level scripts and saved state, so they are checked before
// they are glued onto a folder. Only the shape of the name is judged, never its spelling:
// spaces, parentheses, '@', odd capitals and trailing blanks ("GOOD JOB .mp3") are all fine.

// Why a name that must stay inside one folder (no subfolders) is unsafe, or nullptr when it is
// safe. Refused: empty, NUL bytes, any '/', and "." or "..".
const char* bareNameProblem(std::string_view name);

// Why a relative name that may reach into subfolders of its folder ("fx/fire.plist") is unsafe,
// or nullptr when it is safe. Refused: empty, NUL bytes, a leading '/', a trailing '/', and
// any component that is "..", "." or empty.
const char* relativeNameProblem(std::string_view name);

// True for a name meant as a full path, which is used as given.
inline bool isFullPath(std::string_view name) {
    return !name.empty() && name.front() == '/';
}

// The name as it can be put in a log line: control bytes and backslashes escaped, quotes
// around it, cut after a sane length so a hostile name cannot flood the log.
std::string printableName(std::string_view name);

// a + "/" + b without doubling the slash.
std::string joinPath(std::string_view folder, std::string_view name);

}  // namespace eng
