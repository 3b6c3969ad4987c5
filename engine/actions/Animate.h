#pragma once

#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture.h"

namespace eng {

class Sprite;

// A flip-book: pictures shown one after another, each for the same delay, played `loops`
// times. It never changes once built, so any number of Animate actions may share one.
class Animation : public RefCounted {
  public:
    // Loads each frame through the current engine's texture cache (a picture that cannot
    // load shows as the cache's placeholder). A delay that is negative or not finite counts
    // as 0. Nothing when there are no frames or no loops.
    static Ptr<Animation> create(const std::vector<std::string>& frameFiles, double delayPerFrame,
                                 unsigned loops = 1, bool restoreOriginalFrame = false);
    // The same from pictures already at hand; nothing if one of them is null.
    static Ptr<Animation> createWithTextures(std::vector<Ptr<Texture>> frames, double delayPerFrame,
                                             unsigned loops = 1, bool restoreOriginalFrame = false);

    const std::vector<Ptr<Texture>>& frames() const { return frames_; }
    double delayPerFrame() const { return delay_; }
    unsigned loops() const { return loops_; }
    // Whether the sprite gets back the picture it had before the animation when it stops.
    bool restoresOriginalFrame() const { return restore_; }
    // frames × delay × loops.
    double duration() const { return static_cast<double>(frames_.size()) * delay_ * loops_; }

    // The same frames in the opposite order.
    Ptr<Animation> reversed() const;

  private:
    Animation() = default;

    std::vector<Ptr<Texture>> frames_;
    double delay_ = 0;
    unsigned loops_ = 1;
    bool restore_ = false;
};

// Plays an Animation on a Sprite: frame i shows from time i × delay of each loop, and the
// last frame at the end. On a target that is not a Sprite it logs one error and does
// nothing.
class Animate : public ActionInterval {
  public:
    // Nothing for a null animation.
    static Ptr<Animate> create(Ptr<Animation> animation);

    // Shares the (unchanging) animation.
    Ptr<Action> clone() const override;
    // Plays the frames backwards.
    Ptr<Action> reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;

    Animation* animation() const { return animation_.get(); }

  protected:
    Animate() = default;

  private:
    size_t frameAt(double t) const;

    Ptr<Animation> animation_;
    Sprite* sprite_ = nullptr;  // the target, when it is a sprite
    Ptr<Texture> original_;     // the picture it had at the start
    size_t shown_ = 0;
    bool showing_ = false;  // whether shown_ is on the sprite now
    bool reportedBadTarget_ = false;
};

}  // namespace eng
