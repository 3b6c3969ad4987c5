#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioPlayer.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {
class FileLookup;
}

namespace host {

// The desktop's sound: SDL_mixer plays mp3, ogg and wav files found through the engine's
// file lookup. Music loops on the music channel; each effect gets a mixer channel of its
// own and an id that stops exactly that effect, even after its channel went to another.
// With no audio device (a headless machine) it stays silent after one log line, and a file
// that is missing or will not decode logs once and plays nothing; ids are handed out all
// the same, so the game never has to care.
class SdlAudioPlayer : public eng::AudioPlayer {
  public:
    explicit SdlAudioPlayer(const eng::FileLookup& files);
    ~SdlAudioPlayer() override;
    SdlAudioPlayer(const SdlAudioPlayer&) = delete;
    SdlAudioPlayer& operator=(const SdlAudioPlayer&) = delete;

    // False when no device opened and everything is silent.
    bool hasDevice() const { return open_; }

    void playBackgroundMusic(std::string_view file, bool loop) override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    float backgroundMusicVolume() const override { return musicVolume_; }

    unsigned playEffect(std::string_view file, bool loop = false) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float effectsVolume() const override { return effectsVolume_; }

    // Whether the effect of this id is still sounding.
    bool isEffectPlaying(unsigned id) const;

  private:
    Mix_Chunk* chunk(std::string_view file);
    // Logs the first problem with a file; later ones stay quiet.
    void reportOnce(std::string_view file, const std::string& why);
    int channelOf(unsigned id) const;
    unsigned nextId();

    const eng::FileLookup& files_;
    bool open_ = false;
    std::map<std::string, Mix_Chunk*, std::less<>> chunks_;  // null: known not to load
    Mix_Music* music_ = nullptr;
    std::string musicFile_;
    bool musicRequested_ = false;         // what a silent player reports as playing
    std::vector<unsigned> channelOwner_;  // effect id per mixer channel, 0 for none
    unsigned nextId_ = 1;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    std::set<std::string, std::less<>> reported_;
};

}  // namespace host
