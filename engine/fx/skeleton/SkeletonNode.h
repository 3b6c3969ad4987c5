#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/fx/skeleton/AnimationState.h"
#include "engine/fx/skeleton/Skeleton.h"
#include "engine/fx/skeleton/SkeletonData.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Node.h"

namespace eng {

// Turns a file name into its bytes, or nothing when there is no such file.
using SkeletonFileLoader = std::function<std::optional<std::string>(std::string_view name)>;

// Reads a skeleton and its atlas through `loader` (the installed one when empty) and loads
// the atlas pages through the current engine's texture cache. Nothing, with the reason
// in `error`, when a file is missing or broken.
std::shared_ptr<const SkeletonData> loadSkeletonData(std::string_view jsonFile,
                                                     std::string_view atlasFile, float scale,
                                                     const SkeletonFileLoader& loader,
                                                     std::string& error);

// A node that shows an animated skeleton. It steps its animations every tick; its origin is
// the skeleton's origin and its content size stays zero.
class SkeletonNode : public Node {
  public:
    // Replaces the process's file loader and returns the previous one; an empty loader
    // restores the default, which reads the name as a file path.
    static SkeletonFileLoader setFileLoader(SkeletonFileLoader loader);

    // Nothing, with a log line, when a file is missing or broken. `scale` multiplies every
    // length of the skeleton file.
    static Ptr<SkeletonNode> create(std::string_view jsonFile, std::string_view atlasFile,
                                    float scale = 1.0f);
    static Ptr<SkeletonNode> createWithData(std::shared_ptr<const SkeletonData> data);
    // Loads a skeleton (its files and its atlas pages) ahead of the screen that shows it,
    // into the engine's loaded-ahead store, where the next create() of the same files and
    // scale takes it. False when it does not load; the create() that takes it says why.
    static bool prepare(std::string_view jsonFile, std::string_view atlasFile, float scale = 1.0f);
    std::string_view className() const override { return "SkeletonNode"; }

    // See Skeleton::setSkin; the new attachments show at once.
    bool setSkin(std::string_view name);
    // Starts an animation on a track (see AnimationState::setAnimation); its first frame
    // shows at once, so the setup pose never flashes up for a frame.
    bool setAnimation(int track, std::string_view name, bool loop);
    void clearTrack(int track) { state_.clearTrack(track); }
    void clearTracks() { state_.clearTracks(); }
    // Bones and slots back to the setup pose, at once.
    void setToSetupPose();

    Skeleton& skeleton() { return skeleton_; }
    const Skeleton& skeleton() const { return skeleton_; }
    AnimationState& animationState() { return state_; }

    void update(float dt) override;

    // Appends one quad per shown region attachment, in draw order; `world` is this node's
    // world transform. The node's colour and opacity tint every quad.
    void emitQuads(const Affine& world, DrawList& out) const;
    void draw(RenderVisitor& visitor, const Affine& world) const override;

  protected:
    explicit SkeletonNode(std::shared_ptr<const SkeletonData> data);
    bool init() override;

  private:
    void pose();

    Skeleton skeleton_;
    AnimationState state_;
};

}  // namespace eng
