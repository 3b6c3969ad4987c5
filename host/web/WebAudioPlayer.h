#pragma once

#include <string>

#include "engine/audio/AudioPlayer.h"

namespace eng {
class FileLookup;
}

namespace host {

// The browser's sound: WebAudio decodes the mp3, ogg and wav files the file lookup finds and
// plays them through one music gain and one effects gain (the page's vmAudio object does the
// work). Until the player's first touch the browser keeps the audio context suspended; what
// is asked for meanwhile is queued by the page and starts then. A file that is missing or
// will not decode logs once and plays nothing; ids are handed out all the same.
class WebAudioPlayer : public eng::AudioPlayer {
  public:
    explicit WebAudioPlayer(const eng::FileLookup& files) : files_(files) {}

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

  private:
    // The file's path in the page's file system, or empty (logged once per name).
    std::string locate(std::string_view file);

    const eng::FileLookup& files_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    bool musicPlaying_ = false;
    unsigned nextId_ = 1;
};

}  // namespace host
