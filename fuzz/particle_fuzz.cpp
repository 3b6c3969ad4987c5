// Reads arbitrary bytes as a particle list and, when one comes out, runs the emitter for a
// second of game time and draws it, so hostile numbers reach the simulation too.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "engine/io/PlistReader.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderVisitor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool silenced = [] {
        eng::setLogSink([](eng::LogLevel, std::string_view, std::string_view) {});
        return true;
    }();
    (void)silenced;
    const eng::PlistResult list =
        eng::parsePlist(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.plist");
    if (!list.ok()) return 0;
    const auto config = eng::ParticleConfig::fromPlist(*list.value, "fuzz.plist");
    if (!config) return 0;

    eng::Engine engine;
    auto scene = eng::Scene::create();
    engine.director().runWithScene(scene);
    auto emitter = eng::ParticleSystem::createWithConfig(*config);
    if (!emitter) __builtin_trap();  // a config that parsed must build
    scene->addChild(emitter);
    engine.director().advanceTicks(60);
    if (emitter->particleCount() > static_cast<size_t>(config->maxParticles)) __builtin_trap();
    eng::DrawList out;
    eng::RenderVisitor(out).visit(*scene);
    for (const eng::DrawQuad& q : out.quads) {
        if (!std::isfinite(q.transform.a) || !std::isfinite(q.transform.tx)) __builtin_trap();
    }
    return 0;
}
