#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace eng::test {

// A fresh engine with a running scene, on the fixed 1/60 s clock.
class EngineFixture : public ::testing::Test {
  protected:
    EngineFixture() {
        scene = Scene::create();
        director().runWithScene(scene);
    }

    Director& director() { return engine.director(); }
    void ticks(int n) { director().advanceTicks(n); }
    void seconds(double s) { director().advanceSeconds(s); }
    // Gives a picture name a size, as if a file of that size existed.
    void picture(const std::string& name, int w, int h) {
        engine.textures().add(name, Texture::create(w, h, name));
    }

    Engine engine;
    Ptr<Scene> scene;
};

// Records log lines while alive.
class LogCapture {
  public:
    LogCapture() {
        previous_ = setLogSink([this](LogLevel level, std::string_view tag, std::string_view msg) {
            lines.push_back({level, std::string(tag), std::string(msg)});
        });
    }
    ~LogCapture() { setLogSink(std::move(previous_)); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string tag;
        std::string message;
    };
    bool contains(std::string_view text) const {
        for (const auto& l : lines) {
            if (l.message.find(text) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<Line> lines;

  private:
    LogSink previous_;
};

}  // namespace eng::test
