#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/io/FileLookup.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "host/app/HostEvents.h"
#include "host/runner/HeadlessRunner.h"
#include "tests/host/TempFolder.h"

namespace host::test {

// A screen that records every touch and back key it hears, with the tick it came on.
class ProbeLayer : public eng::Layer {
  public:
    struct Heard {
        char phase;  // 'b'egan, 'm'oved, 'e'nded, 'c'ancelled
        int id;
        eng::Vec2 at;
        uint64_t tick;
        bool operator==(const Heard&) const = default;
    };

    static eng::Ptr<ProbeLayer> create() {
        eng::Ptr<ProbeLayer> l(new ProbeLayer());
        return l->init() ? l : nullptr;
    }
    std::string_view className() const override { return "ProbeLayer"; }
    bool init() override {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        setBackKeyEnabled(true);
        return true;
    }
    bool onTouchBegan(const eng::Touch& t) override { return record('b', t), true; }
    void onTouchMoved(const eng::Touch& t) override { record('m', t); }
    void onTouchEnded(const eng::Touch& t) override { record('e', t); }
    void onTouchCancelled(const eng::Touch& t) override { record('c', t); }
    void onBackKey() override { backKeys.push_back(tickNow()); }

    std::vector<Heard> heard;
    std::vector<uint64_t> backKeys;

  private:
    ProbeLayer() = default;
    static uint64_t tickNow() { return eng::Engine::current().director().tickIndex(); }
    void record(char phase, const eng::Touch& t) {
        heard.push_back({phase, t.id, t.location, tickNow()});
    }
};

// Runner settings writing shots into `shots`, with the app's away and back answered as the
// game answers them: the engine's animation loop stops and starts.
inline RunnerSettings settingsWithLifecycle(eng::Engine& engine, std::string shots) {
    RunnerSettings settings;
    settings.shotsFolder = std::move(shots);
    settings.enterBackground = [&engine] { engine.director().stopAnimation(); };
    settings.enterForeground = [&engine] { engine.director().startAnimation(); };
    return settings;
}

// A running scene holding a ProbeLayer, a runner writing shots into a temp folder and a
// writable folder of its own.
class RunnerFixture : public ::testing::Test {
  public:  // the table-driven cases arrange scenes from outside
    RunnerFixture() {
        engine.files().setWritableFolder(temp.path("data"));
        scene = eng::Scene::create();
        layer = ProbeLayer::create();
        scene->addChild(layer);
        engine.director().runWithScene(scene);
        runner.emplace(engine, events, settingsWithLifecycle(engine, temp.path("shots")));
    }

    // A solid opaque picture under a name, as if loaded from a file of that name.
    void picture(const std::string& name, int w, int h, uint8_t r = 255, uint8_t g = 0,
                 uint8_t b = 0) {
        eng::Image img(w, h);
        for (size_t i = 0; i < img.rgba.size(); i += 4) {
            img.rgba[i] = r;
            img.rgba[i + 1] = g;
            img.rgba[i + 2] = b;
            img.rgba[i + 3] = 255;
        }
        engine.textures().add(name, eng::Texture::create(std::move(img), name));
    }

    eng::Sprite* addSprite(const std::string& file, eng::Vec2 at, eng::Node* parent = nullptr) {
        auto s = eng::Sprite::create(file);
        s->setPosition(at);
        (parent ? parent : layer.get())->addChild(s);
        return s.get();
    }

    // Parses and plays a script; the failure, if any.
    std::optional<ScriptError> play(std::string_view text) {
        auto parsed = parseScript(text, "test.vms");
        if (!parsed.script) {
            ADD_FAILURE() << "bad test script: " << parsed.error.describe();
            return parsed.error;
        }
        return runner->run(*parsed.script);
    }
    uint64_t tick() { return engine.director().tickIndex(); }

    TempFolder temp;
    HostEvents events;  // outlives the engine's queued calls
    eng::Engine engine;
    eng::Ptr<eng::Scene> scene;
    eng::Ptr<ProbeLayer> layer;
    std::optional<HeadlessRunner> runner;
};

}  // namespace host::test
