#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/fx/skeleton/SkeletonData.h"
#include "engine/render/DrawList.h"

namespace eng {

// A bone's current local pose and, after Skeleton::updateWorldTransform, where it sits in
// skeleton space.
struct SkeletonBone {
    const SkeletonBoneData* data = nullptr;
    int parent = -1;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    // Bone space to skeleton space (y up).
    Affine world;

    void setToSetupPose();
    Vec2 worldPosition() const { return {world.tx, world.ty}; }
    // Degrees counter-clockwise of the bone's x axis in skeleton space.
    float worldRotation() const;
};

struct SkeletonSlot {
    const SkeletonSlotData* data = nullptr;
    SkeletonColor color;
    int attachmentName = -1;  // the shown attachment's name id, -1 for none
    // The attachment that name resolves to in the current skin (or the default skin);
    // nothing when neither has it.
    const SkeletonAttachment* attachment = nullptr;
};

// One posable instance of a skeleton: bones, slots in draw order, and a skin.
class Skeleton {
  public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& data() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& sharedData() const { return data_; }

    std::vector<SkeletonBone>& bones() { return bones_; }
    const std::vector<SkeletonBone>& bones() const { return bones_; }
    // Slots in draw order (the file's slot order).
    std::vector<SkeletonSlot>& slots() { return slots_; }
    const std::vector<SkeletonSlot>& slots() const { return slots_; }
    SkeletonBone* findBone(std::string_view name);
    SkeletonSlot* findSlot(std::string_view name);

    // Chooses a named skin; slots keep the attachment names they show and pick those up
    // from the new skin, or from the default skin where it has none. An empty name leaves
    // only the default skin. An unknown name logs and changes nothing.
    bool setSkin(std::string_view name);
    const SkeletonSkin* skin() const { return skin_; }

    // Shows the named attachment on the slot ("" hides it); false and a log line, changing
    // nothing, when the slot is unknown or neither skin has the attachment for it.
    bool setAttachment(std::string_view slot, std::string_view attachmentName);
    // The attachment a name resolves to for a slot: current skin first, then the default.
    const SkeletonAttachment* attachmentFor(int slot, int nameId) const;
    void setSlotAttachment(SkeletonSlot& slot, int nameId);

    void setToSetupPose() {
        setBonesToSetupPose();
        setSlotsToSetupPose();
    }
    void setBonesToSetupPose();
    void setSlotsToSetupPose();

    // Recomputes every bone's world transform from the local poses, parents first.
    void updateWorldTransform();

    // Appends one quad per shown region attachment, in draw order, under `world` (skeleton
    // space to target). `tint` is a straight colour multiplied into every quad.
    void emitQuads(const Affine& world, Color4 tint, DrawList& out) const;

  private:
    std::shared_ptr<const SkeletonData> data_;
    std::vector<SkeletonBone> bones_;
    std::vector<SkeletonSlot> slots_;
    const SkeletonSkin* skin_ = nullptr;
};

}  // namespace eng
