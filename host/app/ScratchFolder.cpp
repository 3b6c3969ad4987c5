/*
 * Makes a uniquely named temporary folder and deletes it in the destructor, unless it was kept.
 */
#include "host/app/ScratchFolder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace host {

std::unique_ptr<ScratchFolder> ScratchFolder::make(std::string* error) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string name = (base / "velvetmirror-XXXXXX").string();
    // mkdtemp creates the folder and overwrites the X's in name, which then holds the real path.
    if (!::mkdtemp(name.data())) {
        *error = "cannot make a data folder in " + base.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<ScratchFolder>(new ScratchFolder(name.data()));
}

ScratchFolder::~ScratchFolder() {
    if (keep_ || path_.empty()) return;
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing.
    std::filesystem::remove_all(path_, ec);
}

}  // namespace host
