// One director tick of a busy scene: timers, 1,000 running actions over 2,000 sprites.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/actions/Actions.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace eng {
namespace {

constexpr int kSprites = 2000;
constexpr int kActions = 1000;

Ptr<FiniteTimeAction> busyAction(int i) {
    const double d = 0.5 + (i % 7) * 0.1;
    switch (i % 4) {
        case 0:  // a move there and back
            return Sequence::create(MoveBy::create(d, {30, 10}), MoveBy::create(d, {-30, -10}));
        case 1:  // a squash
            return Sequence::create(ScaleTo::create(d, 1.1f, 0.9f), ScaleTo::create(d, 0.9f, 1.1f));
        case 2:  // a blink of opacity
            return Sequence::create(FadeTo::create(d, 80), FadeTo::create(d, 255));
        default:  // a hop with a wait, as the title buttons do
            return Sequence::create(DelayTime::create(0.3), MoveBy::create(0.3, {0, 40}),
                                    MoveBy::create(0.1, {0, -40}), RotateBy::create(d, 15));
    }
}

void BM_Tick2000Nodes(benchmark::State& state) {
    Engine engine;
    engine.textures().add("strand.png", Texture::create(16, 420, "strand.png"));
    auto scene = Scene::create();
    auto layer = Layer::create();
    scene->addChild(layer);
    std::vector<Sprite*> sprites;
    for (int i = 0; i < kSprites; ++i) {
        auto s = Sprite::create("strand.png");
        s->setPosition(static_cast<float>(i % 768), static_cast<float>((i * 7) % 1024));
        s->setRotation(static_cast<float>(i % 360));
        // Strands hang from a few parents, as the hair does.
        if (i % 10 == 0 || sprites.empty())
            layer->addChild(s);
        else
            sprites[static_cast<size_t>(i - i % 10)]->addChild(s);
        sprites.push_back(s.get());
    }
    for (int i = 0; i < kActions; ++i) {
        sprites[static_cast<size_t>(i * 2 + 1)]->runAction(RepeatForever::create(busyAction(i)));
    }
    engine.director().runWithScene(scene);
    engine.director().advanceTicks(2);

    for (auto _ : state)
        engine.director().tick(Director::kFixedDt);

    // Seconds per node per tick (shown as e.g. "45n" for 45 ns).
    state.counters["per_node"] = benchmark::Counter(
        kSprites, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Tick2000Nodes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace eng
