#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/fx/skeleton/SkeletonData.h"

namespace eng {

class Skeleton;

// Plays animations on numbered tracks. Each apply() poses the skeleton track by track,
// lowest first, so a higher track wins wherever two drive the same property. There is no
// cross-fading: a new animation takes over at once.
class AnimationState {
  public:
    static constexpr int kMaxTracks = 16;

    explicit AnimationState(std::shared_ptr<const SkeletonData> data);

    // Starts the named animation from its beginning on the track, replacing what the track
    // played; what only the replaced animation drove goes back to the setup pose on the
    // next apply, so no limb stays stuck where the old animation left it. False and a log
    // line for an unknown name or a track outside 0..kMaxTracks-1.
    bool setAnimation(int track, std::string_view name, bool loop);
    bool setAnimation(int track, const SkeletonAnimation* animation, bool loop);

    // Stops the track. Its animation no longer applies; the skeleton keeps the pose it was
    // left in until something else (setToSetupPose, another animation) changes it.
    void clearTrack(int track);
    void clearTracks();

    // Advances every track by dt × timeScale seconds. A looping track wraps around its
    // animation; a non-looping one stops at its end and keeps showing the last frame.
    void update(float dt);
    void apply(Skeleton& skeleton);

    const SkeletonAnimation* current(int track) const;
    // Seconds into the track's animation (0 for an empty track).
    double trackTime(int track) const;
    bool isLooping(int track) const;

    void setTimeScale(float s) { timeScale_ = s; }
    float timeScale() const { return timeScale_; }

  private:
    struct Track {
        const SkeletonAnimation* animation = nullptr;
        bool loop = false;
        double time = 0;
    };

    const Track* track(int i) const;

    std::shared_ptr<const SkeletonData> data_;
    std::vector<Track> tracks_;
    std::vector<const SkeletonAnimation*> replaced_;
    float timeScale_ = 1;
};

}  // namespace eng
