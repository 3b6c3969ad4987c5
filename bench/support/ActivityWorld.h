#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/MenuWorld.h"
#include "engine/io/FileLookup.h"

namespace bench {

// The world of an activity's benchmarks: the menus' world (real assets, quiet host, silent
// audio, the launch's layout), ready once the activity's own pictures are drawn; one of them
// stands for all.
class ActivityWorld {
  public:
    explicit ActivityWorld(const char* picture) {
        if (!world_.engine().files().resolve(picture))
            missing_ = std::string("no \"") + picture + "\": build the assets first";
    }

    eng::Engine& engine() { return world_.engine(); }
    // False, with the benchmark skipped and told why, when the pictures are not there.
    bool ready(benchmark::State& state) const {
        if (missing_.empty()) return true;
        state.SkipWithError(missing_.c_str());
        return false;
    }
    // The error lines logged since the world was made: a missing picture makes a figure
    // meaningless.
    void report(benchmark::State& state) const {
        state.counters["errors"] = static_cast<double>(world_.errors());
    }

  private:
    MenuWorld world_;
    std::string missing_;
};

}  // namespace bench
