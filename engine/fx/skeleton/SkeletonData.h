#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture.h"

namespace eng {

class Skeleton;
struct SkeletonAtlasRegion;

// Straight (not premultiplied) colour, 0..1 a channel, as the skeleton file keys it.
struct SkeletonColor {
    float r = 1, g = 1, b = 1, a = 1;
};

// How much of its parent's transform a bone takes. Normal and OnlyTranslation are exact; the
// others keep the parent's scale alone or its rotation alone, which is what the art relies
// on, without reproducing every reflection corner case.
enum class SkeletonBoneInherit : uint8_t {
    Normal,
    OnlyTranslation,
    NoRotationOrReflection,
    NoScale,
    NoScaleOrReflection,
};

// A bone's setup pose. Rotations are degrees counter-clockwise in the skeleton's y-up space.
struct SkeletonBoneData {
    std::string name;
    int index = 0;
    int parent = -1;  // always lower than index: bones are stored parents first
    float length = 0;
    float x = 0, y = 0;
    float rotation = 0;
    float scaleX = 1, scaleY = 1;
    float shearX = 0, shearY = 0;
    SkeletonBoneInherit inherit = SkeletonBoneInherit::Normal;
};

enum class SkeletonSlotBlend : uint8_t { Normal, Additive, Multiply, Screen };

struct SkeletonSlotData {
    std::string name;
    int index = 0;
    int bone = 0;
    SkeletonColor color;
    int attachmentName = -1;  // setup attachment, an id into SkeletonData::attachmentNames
    SkeletonSlotBlend blend = SkeletonSlotBlend::Normal;
};

enum class SkeletonAttachmentType : uint8_t {
    Region,
    // Meshes, bounding boxes, clipping, paths and points: kept so that slots and attachment
    // keys can name them, but nothing is drawn for them.
    Other,
};

struct SkeletonAttachment {
    SkeletonAttachmentType type = SkeletonAttachmentType::Region;
    std::string name;
    std::string path;  // the atlas region's name
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    SkeletonColor color;

    // Resolved at load from the atlas region.
    Ptr<Texture> texture;  // nothing when the atlas pages were never loaded
    Rect texRect;          // texels on the page, as packed
    // Maps the draw quad's local 0..quadSize (the page rectangle, y up) into bone space:
    // the attachment's offset, rotation and scale, the stripped whitespace, and the page's
    // 90° turn of a rotated region all folded into one transform.
    Affine quadToBone;
    Size quadSize;

    // Takes the picture from an atlas region; call again after changing the fields above.
    void setRegion(const SkeletonAtlasRegion& region, Ptr<Texture> pageTexture);
};

// The attachments a skin offers: per slot, attachment-name ids paired with attachments.
struct SkeletonSkin {
    std::string name;
    std::vector<std::vector<std::pair<int, const SkeletonAttachment*>>> slots;  // by slot index

    const SkeletonAttachment* find(int slot, int nameId) const {
        if (slot < 0 || static_cast<size_t>(slot) >= slots.size()) return nullptr;
        for (const auto& [id, attachment] : slots[static_cast<size_t>(slot)]) {
            if (id == nameId) return attachment;
        }
        return nullptr;
    }
};

// What a curve timeline drives. Bone values are relative to the setup pose (rotation,
// translation and shear add to it, scale multiplies it); slot colours are absolute.
enum class SkeletonProperty : uint8_t {
    Rotate,
    Translate,
    TranslateX,
    TranslateY,
    Scale,
    ScaleX,
    ScaleY,
    Shear,
    ShearX,
    ShearY,
    Rgba,
    Rgb,
    Alpha,
};

// Keys of one to four values with, per key, the curve into the next key.
struct SkeletonCurveTimeline {
    static constexpr int32_t kLinear = -1;
    static constexpr int32_t kStepped = -2;
    // Each bezier is kept as this many points between its ends, per value.
    static constexpr int kBezierPoints = 9;

    SkeletonProperty kind = SkeletonProperty::Rotate;
    int target = 0;  // bone or slot index
    int components = 1;
    std::vector<float> times;
    std::vector<float> values;    // components per key
    std::vector<int32_t> curves;  // per key: kLinear, kStepped or an offset into `bezier`
    // Per bezier, per value: kBezierPoints (time, value) pairs in absolute terms.
    std::vector<float> bezier;

    // The timeline's values at `time`, which is at or after the first key.
    void evaluate(float time, float* out) const;
};

struct SkeletonAttachmentTimeline {
    int slot = 0;
    std::vector<float> times;
    std::vector<int> names;  // attachment-name ids; -1 hides the slot's attachment
};

struct SkeletonAnimation {
    std::string name;
    float duration = 0;
    std::vector<SkeletonCurveTimeline> curves;
    std::vector<SkeletonAttachmentTimeline> attachments;

    // Poses the skeleton at `time` (seconds, 0..duration), replacing whatever the timelines
    // drive. Before a timeline's first key its property is at the setup pose.
    void apply(Skeleton& skeleton, float time) const;
    // Returns every property this animation drives to the setup pose.
    void resetToSetup(Skeleton& skeleton) const;
};

// Everything read from one skeleton file, shared by every Skeleton made from it.
struct SkeletonData {
    std::string version;  // the exporting editor's version, "" when not given
    std::string hash;
    Rect bounds;  // the skeleton's setup-pose box, as the file gives it
    std::vector<SkeletonBoneData> bones;
    std::vector<SkeletonSlotData> slots;
    std::vector<std::unique_ptr<SkeletonSkin>> skins;
    const SkeletonSkin* defaultSkin = nullptr;
    std::vector<std::unique_ptr<SkeletonAttachment>> attachments;
    std::vector<SkeletonAnimation> animations;
    // Attachment names as skins, slots and keys use them, interned to ids.
    std::vector<std::string> attachmentNames;

    int findBone(std::string_view name) const { return lookup(boneIndex, name); }
    int findSlot(std::string_view name) const { return lookup(slotIndex, name); }
    int findAttachmentName(std::string_view name) const { return lookup(nameIndex, name); }
    const SkeletonSkin* findSkin(std::string_view name) const;
    const SkeletonAnimation* findAnimation(std::string_view name) const;

    // Builders' side: registers names as the reader meets them.
    int internAttachmentName(std::string_view name);

    std::map<std::string, int, std::less<>> boneIndex, slotIndex, nameIndex, animationIndex;

  private:
    static int lookup(const std::map<std::string, int, std::less<>>& m, std::string_view name) {
        auto it = m.find(name);
        return it == m.end() ? -1 : it->second;
    }
};

}  // namespace eng
