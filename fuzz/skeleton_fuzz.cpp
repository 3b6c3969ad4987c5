// Feeds bytes to the skeleton readers: the JSON skeleton before the first NUL byte, the
// text atlas after it. Whatever loads is then posed, animated and drawn, so that the
// runtime sees every skeleton the readers let through.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/fx/skeleton/AnimationState.h"
#include "engine/fx/skeleton/Skeleton.h"
#include "engine/fx/skeleton/SkeletonAtlas.h"
#include "engine/fx/skeleton/SkeletonJson.h"

namespace {

// Used when the input carries no atlas of its own (or a broken one), so that skeleton-only
// inputs still reach the attachment code.
constexpr std::string_view kFallbackAtlas =
    "page.png\nsize: 64,64\nbody\n  xy: 0, 0\n  size: 20, 30\nhead\n  rotate: true\n"
    "  xy: 20, 0\n  size: 16, 12\nhat\n  xy: 40, 0\n  size: 10, 10\n  orig: 16, 16\n"
    "  offset: 3, 2\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static const bool quiet = [] {
        eng::setLogSink([](eng::LogLevel, std::string_view, std::string_view) {});
        return true;
    }();
    (void)quiet;

    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    const size_t split = input.find('\0');
    const std::string_view json = input.substr(0, split);

    std::string error;
    std::shared_ptr<eng::SkeletonAtlas> atlas;
    if (split != std::string_view::npos)
        atlas = eng::SkeletonAtlas::parse(input.substr(split + 1), error);
    if (!atlas) atlas = eng::SkeletonAtlas::parse(kFallbackAtlas, error);
    if (!atlas) __builtin_trap();  // the fallback must always read

    for (const float scale : {1.0f, 0.8f}) {
        std::shared_ptr<eng::SkeletonData> data = eng::readSkeletonJson(json, *atlas, scale, error);
        if (!data) return 0;
        eng::Skeleton skeleton(data);
        eng::AnimationState state(data);
        eng::DrawList out;
        for (const auto& skin : data->skins)
            skeleton.setSkin(skin->name);
        size_t played = 0;
        for (const eng::SkeletonAnimation& animation : data->animations) {
            if (++played > 8) break;
            state.setAnimation(static_cast<int>(played % 2), &animation, played % 3 != 0);
            for (int step = 0; step < 4; ++step) {
                state.update(0.37f);
                state.apply(skeleton);
                skeleton.updateWorldTransform();
                out.clear();
                skeleton.emitQuads(eng::Affine::translation(5, 7), {255, 255, 255, 255}, out);
            }
        }
        state.clearTracks();
        skeleton.setToSetupPose();
        skeleton.updateWorldTransform();
        skeleton.emitQuads({}, {255, 255, 255, 255}, out);
    }
    return 0;
}
