/*
 * Runs the demo scene as the host's application. Launching keeps the engine pointer, and the host
 * callback later goes through it to the running scene and that scene's first child, the layer that
 * holds the balls. A callback that comes before the launch, or while the first child is something
 * else, ends in a log line.
 */
#include "host/demo/DemoApplication.h"

#include <cstdlib>

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "host/app/HostEvents.h"
#include "host/demo/DemoScene.h"

namespace host {
namespace {

class DemoApplication : public Application {
  public:
    void registerHostEvents(HostEvents& events) override {
        events.add("Hop", [this](const std::string& arg) {
            auto* scene = engine_ ? engine_->director().runningScene() : nullptr;
            auto* layer = scene && scene->childCount() > 0
                              ? dynamic_cast<DemoLayer*>(scene->children().front().get())
                              : nullptr;
            // atoi gives 0 for text that is no number, and hop() turns 0 down, so bad text and a
            // number out of range share this one message.
            if (!layer || !layer->hop(std::atoi(arg.c_str())))
                VM_LOGE("demo", "Hop wants a ball number from 1 to %d, not \"%s\"",
                        DemoLayer::kBalls, arg.c_str());
        });
    }

    void launch(eng::Engine& engine, const LaunchInfo& info) override {
        engine_ = &engine;
        if (!info.language.empty())
            VM_LOGI("demo", "language %s (the demo has no text)", info.language.c_str());
        engine.director().runWithScene(makeDemoScene());
    }

    void enterBackground() override { VM_LOGI("demo", "in the background"); }
    void enterForeground() override { VM_LOGI("demo", "in the foreground"); }

  private:
    eng::Engine* engine_ = nullptr;
};

}  // namespace

std::unique_ptr<Application> makeDemoApplication() {
    return std::make_unique<DemoApplication>();
}

}  // namespace host
