/*
 * Turns the engine's sound calls into calls on the page's script. A file name first goes through
 * locate(), and the path it finds crosses to the page with a loop flag; stops and volumes cross
 * directly. No page call returns a value, so the player answers queries from its own fields, which
 * record what was last asked for and not what is heard.
 */
#include "host/web/WebAudioPlayer.h"

#include <emscripten.h>

#include <algorithm>
#include <set>

#include "engine/base/Log.h"
#include "engine/io/FileLookup.h"

// The page's side of the player (host/web/page/game.js); each call is a no-op while the page
// has no vmAudio, as in the benchmark page.
EM_JS(void, vm_js_play_music, (const char* path, int loop), {
    if (Module.vmAudio) Module.vmAudio.playMusic(UTF8ToString(path), !!loop);
});
EM_JS(void, vm_js_stop_music, (), {
    if (Module.vmAudio) Module.vmAudio.stopMusic();
});
EM_JS(void, vm_js_set_volumes, (double music, double effects), {
    if (Module.vmAudio) Module.vmAudio.setVolumes(music, effects);
});
EM_JS(void, vm_js_play_effect, (unsigned id, const char* path, int loop), {
    if (Module.vmAudio) Module.vmAudio.playEffect(id, UTF8ToString(path), !!loop);
});
EM_JS(void, vm_js_stop_effect, (unsigned id), {
    if (Module.vmAudio) Module.vmAudio.stopEffect(id);
});
EM_JS(void, vm_js_stop_all_effects, (), {
    if (Module.vmAudio) Module.vmAudio.stopAllEffects();
});

namespace host {
namespace {

constexpr const char* kTag = "audio";

float clamped(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

std::string WebAudioPlayer::locate(std::string_view file) {
    if (const auto path = files_.resolve(file)) return *path;
    // Static, so all players share one set and a name repeated by a later player stays quiet.
    static std::set<std::string, std::less<>> reported;
    if (reported.insert(std::string(file)).second)
        VM_LOGE(kTag, "no sound file \"%.*s\"", static_cast<int>(file.size()), file.data());
    return {};
}

void WebAudioPlayer::playBackgroundMusic(std::string_view file, bool loop) {
    const std::string path = locate(file);
    // A name that can't be found also stops the track already playing, so the old music never runs
    // on in place of the new.
    musicPlaying_ = !path.empty();
    if (musicPlaying_)
        vm_js_play_music(path.c_str(), loop ? 1 : 0);
    else
        vm_js_stop_music();
}

void WebAudioPlayer::stopBackgroundMusic() {
    musicPlaying_ = false;
    vm_js_stop_music();
}

bool WebAudioPlayer::isBackgroundMusicPlaying() const {
    return musicPlaying_;
}

void WebAudioPlayer::setBackgroundMusicVolume(float volume) {
    // The stored value is the clamped one: 1.5 is kept, sent and later reported as 1.0. The page
    // takes both volumes at once, so the unchanged one is sent again.
    musicVolume_ = clamped(volume);
    vm_js_set_volumes(musicVolume_, effectsVolume_);
}

unsigned WebAudioPlayer::playEffect(std::string_view file, bool loop) {
    const unsigned id = nextId_++;
    // Unsigned ids wrap from the largest value to 0, which is skipped, so 0 is never returned for
    // an effect.
    if (nextId_ == 0) nextId_ = 1;
    const std::string path = locate(file);
    if (!path.empty()) vm_js_play_effect(id, path.c_str(), loop ? 1 : 0);
    return id;
}

void WebAudioPlayer::stopEffect(unsigned id) {
    vm_js_stop_effect(id);
}

void WebAudioPlayer::stopAllEffects() {
    vm_js_stop_all_effects();
}

void WebAudioPlayer::setEffectsVolume(float volume) {
    effectsVolume_ = clamped(volume);
    vm_js_set_volumes(musicVolume_, effectsVolume_);
}

}  // namespace host
