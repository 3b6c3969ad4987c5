#pragma once

#include <memory>
#include <string>

namespace host {

// A fresh folder under the system's temporary folder for a run that must not touch the
// player's own saves; removed with everything in it when the object goes, unless kept.
class ScratchFolder {
  public:
    // Null, with *error set, when no folder can be made.
    static std::unique_ptr<ScratchFolder> make(std::string* error);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    // Leaves the folder in place when the object goes.
    void keep() { keep_ = true; }

  private:
    explicit ScratchFolder(std::string path) : path_(std::move(path)) {}
    std::string path_;
    bool keep_ = false;
};

}  // namespace host
