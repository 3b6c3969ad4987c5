#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/base/Log.h"

// The game's menu screens built from the real assets, as the program runs them, for the
// screen benchmarks.
namespace bench {

// The folders the program searches from the build tree: the source tree's assets and the
// pictures the build draws, each root followed by its subfolders in name order (the data
// is kept sorted by kind while the game asks for bare names).
std::vector<std::string> gameAssetFolders();

// A fresh engine searching the real assets, a host that takes every call the menus make and
// does nothing, a silent audio player, the launch's layout (768 × 1024, button scale 0.75),
// a language, and the font map that goes with the assets. Info and debug lines are dropped;
// errors are counted and printed, since a missing asset makes a figure meaningless.
class MenuWorld {
  public:
    explicit MenuWorld(int languageId = 13);
    ~MenuWorld();
    MenuWorld(const MenuWorld&) = delete;
    MenuWorld& operator=(const MenuWorld&) = delete;

    eng::Engine& engine() { return engine_; }
    // Empty when the assets the menus need are all there; otherwise what is missing.
    const std::string& missing() const { return missing_; }
    // Error lines logged since the world was made.
    size_t errors() const;

  private:
    eng::Engine engine_;
    eng::LogSink previousSink_;
    std::filesystem::path dataDir_;
    std::string missing_;
    size_t errorsBefore_ = 0;
};

}  // namespace bench
