/*
 * Gives a test a real directory of its own to fill, made by the constructor, used as the base for
 * the relative names passed to path() and write(), and deleted by the destructor, with copying
 * disabled because two owners would delete the same directory.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace host::test {

// A fresh folder under the test temp folder, removed with everything in it.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::path(::testing::TempDir()) / "vm-host-XXXXXX").string();
        // mkdtemp replaces the X's inside pattern itself, so pattern already holds the real name
        // when it is copied.
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
        EXPECT_FALSE(path_.empty());
    }
    ~TempFolder() {
        // The error_code overload reports a failure here instead of throwing from a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path(const std::string& relative = {}) const {
        return relative.empty() ? path_ : (std::filesystem::path(path_) / relative).string();
    }
    std::string write(const std::string& relative, const std::string& content) const {
        const auto file = std::filesystem::path(path_) / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
        return file.string();
    }

  private:
    std::string path_;
};

}  // namespace host::test
