/*
 * Plays music and effects through SDL_mixer, loading files on first use. Effects stay decoded in a
 * cache until destruction, while one piece of music is held at a time. channelOwner_ ties effect
 * ids to mixer channels: playing writes an id into its channel's slot, and stopping or querying
 * searches for it there. open_ decides whether the mixer may be called at all; without a device
 * the object still keeps volumes, hands out ids and remembers whether music was asked for.
 */
#include "host/sdl/SdlAudioPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/io/FileLookup.h"

namespace host {
namespace {

constexpr const char* kTag = "audio";
constexpr int kFirstChannels = 16;
constexpr int kMostChannels = 128;

int mixerVolume(float v) {
    // clamp would let a NaN through to lround, whose result is then unspecified. A volume of 0.5
    // becomes 64 of 128.
    if (!std::isfinite(v)) v = 0;
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

float clamped(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

// Opening the sound device, the system's sound libraries write their own complaints to the
// terminal (a dozen lines from ALSA when there is no card). What failed is told in the one
// line below; their noise goes nowhere meanwhile.
class QuietTerminal {
  public:
    QuietTerminal() {
        // Text buffered before the switch still belongs on the terminal, so it is flushed while
        // stderr points there.
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Redirected only if the old stderr was saved, as it could not be put back otherwise.
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietTerminal() {
        // Flushed before restoring, so whatever was buffered meanwhile goes to /dev/null as well.
        std::fflush(stderr);
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietTerminal(const QuietTerminal&) = delete;
    QuietTerminal& operator=(const QuietTerminal&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace

SdlAudioPlayer::SdlAudioPlayer(const eng::FileLookup& files) : files_(files) {
    std::string failure;
    const int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
    int decoders = 0;
    {
        // The block ends before anything is logged, so stderr is back in place by then; the reason
        // is carried out in `failure`.
        QuietTerminal quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure = SDL_GetError();
        } else {
            decoders = Mix_Init(wanted);
            if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
                // The message is copied before the cleanup calls, which may replace it. The
                // cleanup happens here because the destructor does nothing while open_ is false.
                failure = Mix_GetError();
                Mix_Quit();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            }
        }
    }
    if (!failure.empty()) {
        VM_LOGI(kTag, "no audio device (%s); sound stays silent", failure.c_str());
        return;
    }
    open_ = true;
    // Not fatal: the device works, and a file that needs the missing decoder fails at loading and
    // is reported then.
    if ((decoders & wanted) != wanted)
        VM_LOGE(kTag, "some sound decoders are missing (mp3: %s, ogg: %s)",
                decoders & MIX_INIT_MP3 ? "yes" : "no", decoders & MIX_INIT_OGG ? "yes" : "no");
    // Sized by the count the mixer returns, not the one asked for, so that a slot's index is its
    // channel number.
    channelOwner_.assign(static_cast<size_t>(Mix_AllocateChannels(kFirstChannels)), 0);
    Mix_Volume(-1, mixerVolume(effectsVolume_));
    Mix_VolumeMusic(mixerVolume(musicVolume_));
}

SdlAudioPlayer::~SdlAudioPlayer() {
    if (!open_) return;
    // Playback is halted before the music and chunks it reads from are freed, and those are freed
    // before the mixer closes.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [name, c] : chunks_) {
        if (c) Mix_FreeChunk(c);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioPlayer::reportOnce(std::string_view file, const std::string& why) {
    if (!reported_.insert(std::string(file)).second) return;
    VM_LOGE(kTag, "cannot play \"%.*s\": %s", static_cast<int>(file.size()), file.data(),
            why.c_str());
}

void SdlAudioPlayer::playBackgroundMusic(std::string_view file, bool loop) {
    // Comes first because it clears musicRequested_, which the silent branch then sets again, and
    // because it halts the music that may be freed below.
    stopBackgroundMusic();
    if (!open_) {
        musicRequested_ = true;
        musicFile_ = std::string(file);
        return;
    }
    // The same file is restarted without loading it again. After a failed load music_ is null, so
    // asking for that name once more retries, unlike effects, whose failures are cached.
    if (!music_ || musicFile_ != file) {
        if (music_) Mix_FreeMusic(music_);
        music_ = nullptr;
        musicFile_ = std::string(file);
        const auto path = files_.resolve(file);
        if (!path) return reportOnce(file, "no such file");
        music_ = Mix_LoadMUS(path->c_str());
        if (!music_) return reportOnce(file, Mix_GetError());
    }
    if (Mix_PlayMusic(music_, loop ? -1 : 0) != 0) reportOnce(file, Mix_GetError());
}

void SdlAudioPlayer::stopBackgroundMusic() {
    musicRequested_ = false;
    if (open_) Mix_HaltMusic();
}

bool SdlAudioPlayer::isBackgroundMusicPlaying() const {
    // With no device, a request counts as playing until it is stopped, even if it was not to loop.
    return open_ ? Mix_PlayingMusic() != 0 : musicRequested_;
}

void SdlAudioPlayer::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clamped(volume);
    if (open_) Mix_VolumeMusic(mixerVolume(musicVolume_));
}

Mix_Chunk* SdlAudioPlayer::chunk(std::string_view file) {
    if (const auto it = chunks_.find(file); it != chunks_.end()) return it->second;
    Mix_Chunk* loaded = nullptr;
    if (const auto path = files_.resolve(file)) {
        loaded = Mix_LoadWAV(path->c_str());  // decodes ogg and mp3 too
        if (!loaded) reportOnce(file, Mix_GetError());
    } else {
        reportOnce(file, "no such file");
    }
    // A failure is stored as null too, so later calls return at the lookup without touching the
    // disk.
    chunks_.emplace(std::string(file), loaded);
    return loaded;
}

unsigned SdlAudioPlayer::nextId() {
    const unsigned id = nextId_++;
    // Reached when the counter wraps around after the largest unsigned value; the next id is then
    // 1.
    if (nextId_ == 0) nextId_ = 1;  // 0 means "no effect" to callers
    return id;
}

unsigned SdlAudioPlayer::playEffect(std::string_view file, bool loop) {
    const unsigned id = nextId();
    if (!open_) return id;
    Mix_Chunk* c = chunk(file);
    if (!c) return id;
    int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0 && static_cast<int>(channelOwner_.size()) < kMostChannels) {
        // Every channel is busy: make room rather than drop the sound.
        const int more = std::min(kMostChannels, static_cast<int>(channelOwner_.size()) * 2);
        channelOwner_.resize(static_cast<size_t>(Mix_AllocateChannels(more)), 0);
        // Channels just added do not have the volume set earlier, so it is applied to all again
        // before one of them plays.
        Mix_Volume(-1, mixerVolume(effectsVolume_));
        channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    }
    if (channel < 0) {
        VM_LOGD(kTag, "no free channel for \"%.*s\"", static_cast<int>(file.size()), file.data());
        return id;
    }
    // Overwriting the slot is what retires the previous effect's id. Nothing clears it when a
    // sound ends by itself, so a slot may name a finished effect.
    if (static_cast<size_t>(channel) < channelOwner_.size())
        channelOwner_[static_cast<size_t>(channel)] = id;
    return id;
}

int SdlAudioPlayer::channelOf(unsigned id) const {
    // Empty slots hold 0, so searching for 0 would match a channel that belongs to no effect.
    if (id == 0) return -1;
    for (size_t ch = 0; ch < channelOwner_.size(); ++ch) {
        if (channelOwner_[ch] == id) return static_cast<int>(ch);
    }
    return -1;
}

bool SdlAudioPlayer::isEffectPlaying(unsigned id) const {
    const int channel = open_ ? channelOf(id) : -1;
    // Having a slot is not enough, since a finished effect keeps its own until the channel is
    // reused; the mixer is asked as well.
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlAudioPlayer::stopEffect(unsigned id) {
    const int channel = open_ ? channelOf(id) : -1;
    if (channel < 0) return;  // never sounded, or its channel has moved on to another effect
    Mix_HaltChannel(channel);
    channelOwner_[static_cast<size_t>(channel)] = 0;
}

void SdlAudioPlayer::stopAllEffects() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    std::fill(channelOwner_.begin(), channelOwner_.end(), 0u);
}

void SdlAudioPlayer::setEffectsVolume(float volume) {
    effectsVolume_ = clamped(volume);
    if (open_) Mix_Volume(-1, mixerVolume(effectsVolume_));
}

}  // namespace host
