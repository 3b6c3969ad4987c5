/*
 * Plays a list of textures on a sprite as a timed action. An Animation holds the frames, delay and
 * loop count and is shared between an Animate and its clones. The Animate takes its duration from
 * it, turns the normalised time of each update() into a frame index, and sets the sprite's texture
 * when that index changes. stop() puts back the texture found at the start if the Animation asks
 * for it.
 */
#include "engine/actions/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace eng {

// --- Animation ---------------------------------------------------------------------------

Ptr<Animation> Animation::create(const std::vector<std::string>& frameFiles, double delayPerFrame,
                                 unsigned loops, bool restoreOriginalFrame) {
    std::vector<Ptr<Texture>> frames;
    frames.reserve(frameFiles.size());
    TextureCache& cache = Engine::current().textures();
    for (const std::string& file : frameFiles)
        frames.push_back(cache.load(file));
    return createWithTextures(std::move(frames), delayPerFrame, loops, restoreOriginalFrame);
}

Ptr<Animation> Animation::createWithTextures(std::vector<Ptr<Texture>> frames, double delayPerFrame,
                                             unsigned loops, bool restoreOriginalFrame) {
    if (frames.empty() || loops == 0) {
        VM_LOGE("actions", "Animation: needs at least one frame and one loop");
        return nullptr;
    }
    if (std::any_of(frames.begin(), frames.end(), [](const Ptr<Texture>& f) { return !f; })) {
        VM_LOGE("actions", "Animation: a null frame");
        return nullptr;
    }
    Ptr<Animation> a(new Animation());
    a->frames_ = std::move(frames);
    // A negative, infinite or NaN delay becomes 0, for which frameAt() shows the first frame until
    // the end.
    a->delay_ = std::isfinite(delayPerFrame) && delayPerFrame > 0 ? delayPerFrame : 0.0;
    a->loops_ = loops;
    a->restore_ = restoreOriginalFrame;
    return a;
}

Ptr<Animation> Animation::reversed() const {
    std::vector<Ptr<Texture>> frames(frames_.rbegin(), frames_.rend());
    return createWithTextures(std::move(frames), delay_, loops_, restore_);
}

// --- Animate -----------------------------------------------------------------------------

Ptr<Animate> Animate::create(Ptr<Animation> animation) {
    if (!animation) {
        VM_LOGE("actions", "Animate: no animation given");
        return nullptr;
    }
    Ptr<Animate> a(new Animate());
    a->initWithDuration(animation->duration());
    a->animation_ = std::move(animation);
    return a;
}

Ptr<Action> Animate::clone() const {
    return Animate::create(animation_);
}

Ptr<Action> Animate::reverse() const {
    return Animate::create(animation_->reversed());
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    // Forces the first update() of a new run to set its texture, even if its frame equals the last
    // one shown in the previous run.
    showing_ = false;
    original_ = sprite_ ? sprite_->texture() : nullptr;
    if (target && !sprite_ && !reportedBadTarget_) {
        // Once per action: a repeated animation on the wrong node would flood the log.
        reportedBadTarget_ = true;
        VM_LOGE("actions", "Animate: the target (a %.*s) is not a sprite; nothing to animate",
                static_cast<int>(target->className().size()), target->className().data());
    }
}

void Animate::stop() {
    if (sprite_ && animation_->restoresOriginalFrame()) sprite_->setTexture(original_);
    // Cleared only after the restore above, which needs both fields; a second stop() then finds no
    // sprite and restores nothing.
    sprite_ = nullptr;
    original_ = nullptr;
    ActionInterval::stop();
}

size_t Animate::frameAt(double t) const {
    // Cannot wrap below zero, since createWithTextures() refuses an empty frame list.
    const size_t last = animation_->frames().size() - 1;
    // Without this, an end that falls on a loop boundary would wrap round to frame 0.
    if (t >= 1.0) return last;
    const double delay = animation_->delayPerFrame();
    if (!(t > 0.0) || delay <= 0.0) return 0;  // before the start, NaN, or no time per frame
    const double loopLength = delay * static_cast<double>(last + 1);
    const double now = t * animation_->duration();
    // Times within kTimeEpsilon of a frame boundary count as on it, so a frame due after N
    // ticks shows on the Nth tick whatever the rounding of their sum.
    const double loop = std::floor((now + kTimeEpsilon) / loopLength);
    // Slightly negative when now lies just short of a boundary that was counted as reached, hence
    // the floor of 0.
    const double intoLoop = std::max(0.0, now - loop * loopLength);
    // With 4 frames of 0.1 s a loop lasts 0.4 s; at 0.5 s one loop is complete, 0.1 s remains, and
    // frame 1 shows.
    const double frame = std::floor((intoLoop + kTimeEpsilon) / delay);
    return std::min(last, static_cast<size_t>(frame));
}

void Animate::update(double t) {
    if (!sprite_) return;
    const size_t frame = frameAt(t);
    // A texture set on the sprite from elsewhere therefore stays until the frame index next
    // changes.
    if (showing_ && frame == shown_) return;
    shown_ = frame;
    showing_ = true;
    sprite_->setTexture(animation_->frames()[frame]);
}

}  // namespace eng
