#pragma once

#include <string_view>

namespace eng {

// One looping background-music channel and any number of sound effects. Game code talks
// to this interface; the host provides a real player, tests and headless runs a recording one.
class AudioPlayer {
  public:
    virtual ~AudioPlayer() = default;

    virtual void playBackgroundMusic(std::string_view file, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    // 0 (silent) to 1; values outside are clamped.
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float backgroundMusicVolume() const = 0;

    // Starts an effect and returns its id, never 0 (a sound that cannot play still gets an
    // id, so callers can stop it without checking).
    virtual unsigned playEffect(std::string_view file, bool loop = false) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float effectsVolume() const = 0;
};

}  // namespace eng
