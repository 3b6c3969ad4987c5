#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioPlayer.h"

namespace eng {

// Plays nothing and records every call with the tick it came on; tests and the headless
// runner read the record.
class RecordingAudioPlayer : public AudioPlayer {
  public:
    enum class Call {
        PlayMusic,
        StopMusic,
        MusicVolume,
        PlayEffect,
        StopEffect,
        StopAllEffects,
        EffectsVolume,
    };
    struct Event {
        uint64_t tick;
        Call call;
        std::string file;  // for plays
        unsigned id = 0;   // for effects
        float volume = 0;  // for volumes
        bool loop = false;
    };

    // The tick source: the director's tick counter, normally.
    explicit RecordingAudioPlayer(std::function<uint64_t()> tickSource = {});

    void playBackgroundMusic(std::string_view file, bool loop) override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return musicPlaying_; }
    void setBackgroundMusicVolume(float volume) override;
    float backgroundMusicVolume() const override { return musicVolume_; }

    unsigned playEffect(std::string_view file, bool loop = false) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float effectsVolume() const override { return effectsVolume_; }

    const std::vector<Event>& events() const { return events_; }
    void clearEvents() { events_.clear(); }
    // Files started (music or effect) since the record was last cleared, in order.
    std::vector<std::string> started() const;
    // Number of times a file was started.
    size_t startCount(std::string_view file) const;
    const std::string& currentMusic() const { return music_; }
    // Effects started and not yet stopped.
    const std::set<unsigned>& playingEffects() const { return playing_; }

  private:
    uint64_t now() const { return tickSource_ ? tickSource_() : 0; }

    std::function<uint64_t()> tickSource_;
    std::vector<Event> events_;
    std::string music_;
    bool musicPlaying_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned nextId_ = 1;
    std::set<unsigned> playing_;
};

}  // namespace eng
