#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/io/SettingsStore.h"

namespace {

// One full save of a settings store the size the game keeps (50 keys of every type), through
// the whole atomic path: temp file, fsync, rename, folder fsync. The folder is on the same file
// system as the test temp folder ($TMPDIR, else /tmp), so the fsync cost is that disk's.
void BM_SettingsFlush50Keys(benchmark::State& state) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/vm-bench-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("cannot make a temp folder");
        return;
    }
    {
        eng::SettingsStore store(pattern + "/settings.txt");
        for (int k = 0; k < 50; ++k) {
            const std::string key = "setting " + std::to_string(k);
            switch (k % 4) {
                case 0:
                    store.setBool(key, k % 8 == 0);
                    break;
                case 1:
                    store.setInt(key, k * 1000);
                    break;
                case 2:
                    store.setFloat(key, static_cast<float>(k) / 7.0f);
                    break;
                case 3:
                    store.setString(key, "wardrobe item #" + std::to_string(k) + "\tlocked=no");
                    break;
            }
        }
        int flushes = 0;
        for (auto _ : state) {
            store.setInt("flushes", ++flushes);
            if (!store.flush()) {
                state.SkipWithError("flush failed");
                break;
            }
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
}
BENCHMARK(BM_SettingsFlush50Keys)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()  // the cost is waiting for the disk, not CPU
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);  // mean, median and spread of the repetitions

}  // namespace
