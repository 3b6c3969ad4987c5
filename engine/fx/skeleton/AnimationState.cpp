/*
 * Keeps the time of animations on numbered tracks and poses a Skeleton from them. setAnimation()
 * fills a track and notes the animation it displaced, update() only moves the track times, and
 * apply() resets what the displaced animations drove before it applies the tracks in index order.
 * Tracks hold bare animation pointers, so an animation passed in directly must outlive its use
 * here.
 */
#include "engine/fx/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/fx/skeleton/Skeleton.h"

namespace eng {

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

bool AnimationState::setAnimation(int track, std::string_view name, bool loop) {
    const SkeletonAnimation* animation = data_ ? data_->findAnimation(name) : nullptr;
    if (!animation) {
        VM_LOGE("skeleton", "no animation \"%.*s\"", static_cast<int>(name.size()), name.data());
        return false;
    }
    return setAnimation(track, animation, loop);
}

bool AnimationState::setAnimation(int track, const SkeletonAnimation* animation, bool loop) {
    if (track < 0 || track >= kMaxTracks) {
        VM_LOGE("skeleton", "animation track %d is outside 0..%d", track, kMaxTracks - 1);
        return false;
    }
    if (!animation) {
        VM_LOGE("skeleton", "no animation given for track %d", track);
        return false;
    }
    // Tracks skipped over are created empty: using track 3 first leaves 0 to 2 without an
    // animation, and update() and apply() pass them by.
    if (static_cast<size_t>(track) >= tracks_.size())
        tracks_.resize(static_cast<size_t>(track) + 1);
    Track& t = tracks_[static_cast<size_t>(track)];
    // Listed once, however often it is displaced before the next apply().
    if (t.animation &&
        std::find(replaced_.begin(), replaced_.end(), t.animation) == replaced_.end()) {
        replaced_.push_back(t.animation);
    }
    t = {animation, loop, 0.0};
    return true;
}

void AnimationState::clearTrack(int track) {
    if (track >= 0 && static_cast<size_t>(track) < tracks_.size()) {
        // Emptied rather than erased, so higher tracks keep their numbers.
        tracks_[static_cast<size_t>(track)] = {};
    }
}

void AnimationState::clearTracks() {
    tracks_.clear();
}

void AnimationState::update(float dt) {
    const double step = static_cast<double>(dt) * timeScale_;
    if (!std::isfinite(step)) return;
    for (Track& t : tracks_) {
        if (!t.animation) continue;
        const double duration = t.animation->duration;
        t.time += step;
        if (t.loop) {
            // With a duration of 2, a time of 5 wraps to 1. Running backwards, fmod keeps the
            // sign, so -0.5 is lifted to 1.5 below. A zero duration would make fmod return NaN.
            t.time = duration > 0 ? std::fmod(t.time, duration) : 0.0;
            if (t.time < 0) t.time += duration;
        } else {
            t.time = std::clamp(t.time, 0.0, duration);
        }
    }
}

void AnimationState::apply(Skeleton& skeleton) {
    if (&skeleton.data() != data_.get()) {
        VM_LOGE("skeleton", "animation state applied to a skeleton of other data");
        return;
    }
    // Must run before the tracks are applied, or it would wipe out what the new animations have
    // just posed.
    for (const SkeletonAnimation* old : replaced_)
        old->resetToSetup(skeleton);
    replaced_.clear();
    for (const Track& t : tracks_) {
        if (t.animation) t.animation->apply(skeleton, static_cast<float>(t.time));
    }
}

const AnimationState::Track* AnimationState::track(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= tracks_.size()) return nullptr;
    return &tracks_[static_cast<size_t>(i)];
}

const SkeletonAnimation* AnimationState::current(int i) const {
    const Track* t = track(i);
    return t ? t->animation : nullptr;
}

double AnimationState::trackTime(int i) const {
    const Track* t = track(i);
    return t ? t->time : 0.0;
}

bool AnimationState::isLooping(int i) const {
    const Track* t = track(i);
    return t && t->loop;
}

}  // namespace eng
