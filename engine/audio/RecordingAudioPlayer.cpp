/*
 * An audio player that makes no sound: it keeps the state a real one would have and logs each
 * command as an event stamped by now(). State is updated before the event is added, so an event
 * carries the values in force after the call. started() and startCount() answer questions from
 * that log alone.
 */
#include "engine/audio/RecordingAudioPlayer.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

float clampVolume(float v) {
    // The finite test comes first because clamp would let NaN through. Infinity therefore becomes
    // 0, while 1.5 becomes 1.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

RecordingAudioPlayer::RecordingAudioPlayer(std::function<uint64_t()> tickSource)
    : tickSource_(std::move(tickSource)) {}

void RecordingAudioPlayer::playBackgroundMusic(std::string_view file, bool loop) {
    music_ = std::string(file);
    musicPlaying_ = true;
    events_.push_back({now(), Call::PlayMusic, music_, 0, musicVolume_, loop});
}

void RecordingAudioPlayer::stopBackgroundMusic() {
    // music_ is kept, so the stop event can name the file. Stopping when nothing plays is recorded
    // too.
    musicPlaying_ = false;
    events_.push_back({now(), Call::StopMusic, music_, 0, 0, false});
}

void RecordingAudioPlayer::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    events_.push_back({now(), Call::MusicVolume, {}, 0, musicVolume_, false});
}

unsigned RecordingAudioPlayer::playEffect(std::string_view file, bool loop) {
    const unsigned id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;  // ids never wrap to 0
    playing_.insert(id);
    events_.push_back({now(), Call::PlayEffect, std::string(file), id, effectsVolume_, loop});
    return id;
}

void RecordingAudioPlayer::stopEffect(unsigned id) {
    // An unknown or already stopped id erases nothing, but the call is still logged.
    playing_.erase(id);
    events_.push_back({now(), Call::StopEffect, {}, id, 0, false});
}

void RecordingAudioPlayer::stopAllEffects() {
    playing_.clear();
    events_.push_back({now(), Call::StopAllEffects, {}, 0, 0, false});
}

void RecordingAudioPlayer::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    events_.push_back({now(), Call::EffectsVolume, {}, 0, effectsVolume_, false});
}

std::vector<std::string> RecordingAudioPlayer::started() const {
    std::vector<std::string> out;
    // Files come in call order, with repeats kept.
    for (const Event& e : events_) {
        if (e.call == Call::PlayMusic || e.call == Call::PlayEffect) out.push_back(e.file);
    }
    return out;
}

size_t RecordingAudioPlayer::startCount(std::string_view file) const {
    return static_cast<size_t>(std::count_if(events_.begin(), events_.end(), [&](const Event& e) {
        return (e.call == Call::PlayMusic || e.call == Call::PlayEffect) && e.file == file;
    }));
}

}  // namespace eng
