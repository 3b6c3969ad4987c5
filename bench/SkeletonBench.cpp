/*
 * Times the per-frame cost of animated skeletons: advancing three of them by one frame and
 * emitting their quads into a draw list. The rig is generated as text, an atlas and a skeleton
 * JSON that refer to each other by part name, so the two builders must stay in step. Parsing,
 * texture lookup and node creation all happen before the timed loop.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/fx/skeleton/SkeletonAtlas.h"
#include "engine/fx/skeleton/SkeletonJson.h"
#include "engine/fx/skeleton/SkeletonNode.h"
#include "engine/render/TextureCache.h"

namespace {

constexpr int kBones = 30;

// A character-sized rig: 30 bones in a branching tree, one region attachment per bone (a
// third of them packed turned, a third stripped), and a 2 s loop that turns every bone but
// the root on eased keys, moves and scales a third of them, and flips one attachment.
std::string benchAtlas() {
    std::string a =
        "bench.png\nsize: 1024,1024\nformat: RGBA8888\nfilter: Linear,Linear\n"
        "repeat: none\n";
    for (int i = 0; i < kBones; ++i) {
        // Cells are 120 apart, eight to a row, so a 60 by 100 part fits its cell upright or
        // turned. Part 29 lands at 600, 360, well clear of part-alt at 960, 960.
        const int x = (i % 8) * 120, y = (i / 8) * 120;
        a += "part" + std::to_string(i) + "\n  rotate: " + (i % 3 == 1 ? "true" : "false") +
             "\n  xy: " + std::to_string(x) + ", " + std::to_string(y) +
             "\n  size: 60, 100\n  orig: " + (i % 3 == 2 ? "80, 110" : "60, 100") +
             "\n  offset: " + (i % 3 == 2 ? "10, 5" : "0, 0") + "\n  index: -1\n";
    }
    a += "part-alt\n  rotate: false\n  xy: 960, 960\n  size: 60, 60\n";
    return a;
}

// Builds the four JSON sections side by side in one pass. Bone i hangs from bone (i - 1) / 2, so
// bone 5 hangs from bone 2, and a parent is listed before its children.
std::string benchJson() {
    std::string bones, slots, skin, timelines;
    for (int i = 0; i < kBones; ++i) {
        const std::string n = std::to_string(i);
        bones += std::string(i ? ",\n" : "") + R"({"name": "b)" + n + "\"" +
                 (i ? R"(, "parent": "b)" + std::to_string((i - 1) / 2) + "\"" : "") +
                 R"(, "length": 40, "x": )" + std::to_string(10 + i % 5 * 7) +
                 R"(, "y": 3, "rotation": )" + std::to_string(i * 37 % 90 - 45) + "}";
        slots += std::string(i ? ",\n" : "") + R"({"name": "s)" + n + R"(", "bone": "b)" + n +
                 R"(", "attachment": "part)" + n + "\"}";
        // Slot 5 alone gets a second attachment, "alt", whose path names the atlas region
        // part-alt; the dance swaps to it.
        skin += std::string(i ? ",\n" : "") + R"("s)" + n + R"(": {"part)" + n +
                R"(": {"x": 20, "y": 2, "rotation": -10, "width": 60, "height": 100})" +
                (i == 5 ? R"(, "alt": {"path": "part-alt", "width": 60, "height": 60})" : "") + "}";
        if (i == 0) continue;
        // The first and last keys both hold angle 0, so the loop closes without a jump. The peak
        // at 0.5 s varies by bone from 10 to 40 degrees; bone 5 gets 35.
        std::string t = R"("rotate": [{"time": 0, "angle": 0, "curve": [0.25, 0, 0.75, 1]},
            {"time": 0.5, "angle": )" +
                        std::to_string(i % 7 * 5 + 10) +
                        R"(}, {"time": 1.2, "angle": -20, "curve": "stepped"},
            {"time": 1.4, "angle": -15}, {"time": 2, "angle": 0}])";
        if (i % 3 == 0) {
            t += R"(, "translate": [{"time": 0}, {"time": 1, "x": 6, "y": -4}, {"time": 2}],
                "scale": [{"time": 0}, {"time": 1, "x": 1.2, "y": 0.9}, {"time": 2}])";
        }
        // The separator tests the string, not i: bone 0 is skipped, so testing i would put a comma
        // before b1.
        timelines += std::string(timelines.empty() ? "" : ",\n") + R"("b)" + std::to_string(i) +
                     R"(": {)" + t + "}";
    }
    return R"({"skeleton": {"spine": "3.8.99"}, "bones": [)" + bones + R"(], "slots": [)" + slots +
           R"(], "skins": [{"name": "default", "attachments": {)" + skin +
           R"(}}], "animations": {"dance": {"bones": {)" + timelines +
           R"(}, "slots": {"s5": {"attachment": [{"time": 0.8, "name": "alt"},
           {"time": 1.6, "name": "part5"}]}}}}})";
}

void BM_ThreeSkeletonsUpdateDraw(benchmark::State& state) {
    eng::Engine engine;
    // The name and size match the page header written by benchAtlas, and the texture must be in
    // the cache before loadTextures runs.
    engine.textures().add("bench.png", eng::Texture::create(1024, 1024, "bench.png"));
    std::string error;
    auto atlas = eng::SkeletonAtlas::parse(benchAtlas(), error);
    if (!atlas) {
        state.SkipWithError(error.c_str());
        return;
    }
    atlas->loadTextures(engine.textures());
    auto data = eng::readSkeletonJson(benchJson(), *atlas, 1.0f, error);
    if (!data) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<eng::Ptr<eng::SkeletonNode>> nodes;
    for (int i = 0; i < 3; ++i) {
        nodes.push_back(eng::SkeletonNode::createWithData(data));
        nodes.back()->setAnimation(0, "dance", true);
        nodes.back()->update(0.3f * static_cast<float>(i));  // not all in step
    }
    const eng::Affine world = eng::Affine::translation(400, 300);
    eng::DrawList out;
    for (auto _ : state) {
        // The list is reused between rounds; without the clear, quads would pile up and each round
        // would cost more.
        out.clear();
        for (const auto& node : nodes) {
            // At this step 120 rounds play the 2 s loop once, so a long run averages over all its
            // keys.
            node->update(1.0f / 60.0f);
            node->emitQuads(world, out);
        }
        benchmark::DoNotOptimize(out.quads.data());
        benchmark::ClobberMemory();
    }
    // Counts the quads of the last round, all three skeletons together.
    state.counters["quads"] = static_cast<double>(out.quads.size());
}
BENCHMARK(BM_ThreeSkeletonsUpdateDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
