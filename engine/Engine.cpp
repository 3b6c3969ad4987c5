#include "engine/Engine.h"

#include <cerrno>
#include <cstdlib>

#include "engine/actions/ActionManager.h"
#include "engine/audio/RecordingAudioPlayer.h"
#include "engine/base/LoadedAhead.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/SpareWork.h"
#include "engine/io/FileLookup.h"
#include "engine/io/PosixFile.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/HostBridge.h"
#include "engine/render/PictureDecoder.h"
#include "engine/render/PngCodec.h"
#include "engine/render/TextureCache.h"
#include "engine/render/raster/Rasterizer.h"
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
      pictures_(std::make_unique<PictureDecoder>()),
      textures_(std::make_unique<TextureCache>()),
      loadedAhead_(std::make_unique<LoadedAhead>()),
      spareWork_(std::make_unique<SpareWork>()),
      scheduler_(std::make_unique<Scheduler>()),
      actions_(std::make_unique<ActionManager>()) {
    g_current = this;
    director_ = std::make_unique<Director>(*this);
    audio_ = std::make_unique<RecordingAudioPlayer>(
        [this] { return director_ ? director_->tickIndex() : 0; });
    // Pictures come from the file lookup; one that is missing or broken gets the cache's
    // placeholder, or its caller's own stand-in, with the reason given here. Only the file is
    // read here: its pixels are decoded by the picture decoder, unless its header is odd.
    textures_->setLoader([this](std::string_view name, std::string& why) -> Ptr<Texture> {
        const std::optional<std::string> path = files_->resolve(name);
        if (!path) {
            why = "no such file";
            return nullptr;
        }
        int error = 0;
        // Capped so that a huge file where a picture should be is never read into memory.
        const auto bytes = posix::readAll(*path, &error, kMaxPngFileBytes);
        if (!bytes) {
            why = error == EFBIG ? "larger than any picture we load" : posix::errorText(error);
            return nullptr;
        }
        std::vector<uint8_t> file = std::move(*bytes);
        if (Ptr<Texture> deferred = pictures_->defer(file, std::string(name))) return deferred;
        auto image = decodePngQuietly(file, why);
        if (!image) return nullptr;
        return Texture::create(std::move(*image), std::string(name));
    });
}

SettingsStore& Engine::settings() {
    if (!settings_) settings_ = std::make_unique<SettingsStore>(*files_);
    return *settings_;
}

void Engine::closeSettings() {
    settings_.reset();
}

Rasterizer& Engine::rasterizer() {
    if (!rasterizer_) rasterizer_ = std::make_unique<Rasterizer>();
    return *rasterizer_;
}

void Engine::setAudio(std::unique_ptr<AudioPlayer> player) {
    if (player) audio_ = std::move(player);
}

Engine::~Engine() {
    // Scenes go first, while the scheduler and the action manager they unregister from live.
    director_->shutdown();
    director_.reset();
    spareWork_->clear();
    loadedAhead_->clear();
    if (rasterizer_) rasterizer_->releaseTextures();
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
