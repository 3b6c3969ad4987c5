#include "engine/Engine.h"

#include <cstdlib>

#include "engine/actions/ActionManager.h"
#include "engine/audio/RecordingAudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/io/FileLookup.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/HostBridge.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace eng {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine()
    : previous_(g_current),
      random_(std::make_unique<Random>()),
      hostBridge_(std::make_unique<HostBridge>()),
      files_(std::make_unique<FileLookup>()),
      textures_(std::make_unique<TextureCache>()),
      scheduler_(std::make_unique<Scheduler>()),
      actions_(std::make_unique<ActionManager>()) {
    g_current = this;
    director_ = std::make_unique<Director>(*this);
    audio_ = std::make_unique<RecordingAudioPlayer>(
        [this] { return director_ ? director_->tickIndex() : 0; });
}

SettingsStore& Engine::settings() {
    if (!settings_) settings_ = std::make_unique<SettingsStore>(*files_);
    return *settings_;
}

void Engine::closeSettings() { settings_.reset(); }


void Engine::setAudio(std::unique_ptr<AudioPlayer> player) {
    if (player) audio_ = std::move(player);
}

Engine::~Engine() {
    // Scenes go first, while the scheduler and the action manager they unregister from live.
    director_->shutdown();
    director_.reset();
    textures_->removeAll();
    g_current = previous_;
}

Engine& Engine::current() {
    if (!g_current) {
        logf(LogLevel::Error, "engine", "no engine context exists");
        std::abort();
    }
    return *g_current;
}

Engine* Engine::currentOrNull() {
    return g_current;
}

}  // namespace eng
