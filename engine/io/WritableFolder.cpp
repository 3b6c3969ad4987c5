#include "engine/io/WritableFolder.h"

#include <cstdlib>

#include "engine/io/PathSafety.h"
#include "engine/io/PosixFile.h"

namespace eng {

std::string writableFolderFrom(const char* xdgDataHome, const char* home) {
    // A relative $XDG_DATA_HOME is invalid by the XDG rules and must be ignored; obeying it
    // would scatter saves into whatever folder the game was started from.
    if (xdgDataHome && xdgDataHome[0] == '/') return joinPath(xdgDataHome, kWritableFolderName);
    std::string base = home && home[0] ? std::string(home) : posix::homeFromPasswordDatabase();
    if (base.empty()) return {};
    return joinPath(joinPath(base, ".local/share"), kWritableFolderName);
}

std::string defaultWritableFolder() {
    return writableFolderFrom(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

}  // namespace eng
