/*
 * Holds one pose of a shared skeleton and turns it into quads. The constructor lays out bones and
 * slots parallel to the SkeletonData arrays, so an index from the data also picks the entry here.
 * After local bone values change, updateWorldTransform() must run before emitQuads(), which reads
 * the stored world transforms as they are. Each slot caches the attachment its name resolves to,
 * so changes of name or skin go through attachmentFor() again.
 */
#include "engine/fx/skeleton/Skeleton.h"

#include <cmath>

#include "engine/base/Log.h"

namespace eng {
namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

// NaN fails the first comparison and becomes 0, which keeps the cast in toByte() defined.
float clamp01(float v) {
    return v > 0 ? (v < 1 ? v : 1) : 0;
}
uint8_t toByte(float v01) {
    return static_cast<uint8_t>(clamp01(v01) * 255.0f + 0.5f);
}

BlendFunc blendOf(SkeletonSlotBlend b) {
    // Our textures are premultiplied, so every mode is written for premultiplied sources.
    switch (b) {
        case SkeletonSlotBlend::Additive:
            return blend::kAdditive;
        case SkeletonSlotBlend::Multiply:
            // Gives s*d + d*(1-a), so a fully transparent source, which is all zero when
            // premultiplied, leaves the target unchanged.
            return {BlendFactor::DstColor, BlendFactor::OneMinusSrcAlpha};
        case SkeletonSlotBlend::Screen:
            return {BlendFactor::One, BlendFactor::OneMinusSrcColor};
        case SkeletonSlotBlend::Normal:
            break;
    }
    return blend::kDefault;
}

// The bone's own transform: rotation and shear turn each axis, scale stretches it.
Affine localTransform(const SkeletonBone& b) {
    if (b.rotation == 0 && b.shearX == 0 && b.shearY == 0) {
        return {b.scaleX, 0, 0, b.scaleY, b.x, b.y};
    }
    const float rx = (b.rotation + b.shearX) * kDegToRad;
    // The y axis sits 90 degrees ahead of the x axis: a rotation of 30 gives 30 and 120. shearX
    // and shearY each tilt one axis only, so unequal shears make the axes stop being
    // perpendicular.
    const float ry = (b.rotation + 90.0f + b.shearY) * kDegToRad;
    return {std::cos(rx) * b.scaleX,
            std::sin(rx) * b.scaleX,
            std::cos(ry) * b.scaleY,
            std::sin(ry) * b.scaleY,
            b.x,
            b.y};
}

}  // namespace

void SkeletonBone::setToSetupPose() {
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
    shearX = data->shearX;
    shearY = data->shearY;
}

// (a, b) is where the bone's x axis points, so scaling y or mirroring it does not alter the
// result. The range is -180 to 180.
float SkeletonBone::worldRotation() const {
    return std::atan2(world.b, world.a) * kRadToDeg;
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    bones_.resize(data_->bones.size());
    for (size_t i = 0; i < bones_.size(); ++i) {
        // Points into the shared data, which data_ keeps alive as long as this skeleton.
        bones_[i].data = &data_->bones[i];
        bones_[i].parent = data_->bones[i].parent;
    }
    slots_.resize(data_->slots.size());
    for (size_t i = 0; i < slots_.size(); ++i)
        slots_[i].data = &data_->slots[i];
    // Needs the data pointers set above. With the world transforms computed too, a new skeleton
    // can be drawn at once.
    setToSetupPose();
    updateWorldTransform();
}

SkeletonBone* Skeleton::findBone(std::string_view name) {
    const int i = data_->findBone(name);
    return i < 0 ? nullptr : &bones_[static_cast<size_t>(i)];
}

SkeletonSlot* Skeleton::findSlot(std::string_view name) {
    const int i = data_->findSlot(name);
    return i < 0 ? nullptr : &slots_[static_cast<size_t>(i)];
}

bool Skeleton::setSkin(std::string_view name) {
    const SkeletonSkin* skin = nullptr;
    if (!name.empty()) {
        skin = data_->findSkin(name);
        if (!skin) {
            VM_LOGE("skeleton", "no skin \"%.*s\"", static_cast<int>(name.size()), name.data());
            return false;
        }
    }
    skin_ = skin;
    // Resolved from the name id, not from the old pointer. A slot that finds nothing in this skin
    // keeps its name and shows the attachment again once a later skin has it.
    for (SkeletonSlot& slot : slots_)
        slot.attachment = attachmentFor(slot.data->index, slot.attachmentName);
    return true;
}

const SkeletonAttachment* Skeleton::attachmentFor(int slot, int nameId) const {
    if (nameId < 0) return nullptr;
    if (skin_) {
        if (const SkeletonAttachment* a = skin_->find(slot, nameId)) return a;
    }
    return data_->defaultSkin ? data_->defaultSkin->find(slot, nameId) : nullptr;
}

void Skeleton::setSlotAttachment(SkeletonSlot& slot, int nameId) {
    slot.attachmentName = nameId;
    slot.attachment = attachmentFor(slot.data->index, nameId);
}

bool Skeleton::setAttachment(std::string_view slotName, std::string_view attachmentName) {
    SkeletonSlot* slot = findSlot(slotName);
    if (!slot) {
        VM_LOGE("skeleton", "no slot \"%.*s\"", static_cast<int>(slotName.size()), slotName.data());
        return false;
    }
    if (attachmentName.empty()) {
        setSlotAttachment(*slot, -1);
        return true;
    }
    const int id = data_->findAttachmentName(attachmentName);
    if (!attachmentFor(slot->data->index, id)) {
        VM_LOGE("skeleton", "slot \"%.*s\" has no attachment \"%.*s\" in the current skin",
                static_cast<int>(slotName.size()), slotName.data(),
                static_cast<int>(attachmentName.size()), attachmentName.data());
        return false;
    }
    setSlotAttachment(*slot, id);
    return true;
}

void Skeleton::setBonesToSetupPose() {
    for (SkeletonBone& b : bones_)
        b.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    for (SkeletonSlot& s : slots_) {
        s.color = s.data->color;
        // Resolves in the skin chosen now, since returning to the setup pose does not change the
        // skin.
        setSlotAttachment(s, s.data->attachmentName);
    }
}

void Skeleton::updateWorldTransform() {
    for (SkeletonBone& b : bones_) {
        const Affine local = localTransform(b);
        if (b.parent < 0) {
            b.world = local;
            continue;
        }
        // Parents come first, so the parent's world transform is already current.
        const Affine& p = bones_[static_cast<size_t>(b.parent)].world;
        if (b.data->inherit == SkeletonBoneInherit::Normal) {
            b.world = p * local;
            continue;
        }
        Affine keep;  // the part of the parent's linear transform this bone takes
        switch (b.data->inherit) {
            case SkeletonBoneInherit::NoRotationOrReflection: {
                // sx is the length of the parent's x axis and sy the parallelogram's height over
                // it. A parent scaled by 2 and 3 at any rotation has determinant 6, so sy is 6 / 2
                // = 3. fabs drops a reflection, and a collapsed x axis gives 0 instead of a
                // division by almost zero.
                const float sx = std::hypot(p.a, p.b);
                const float sy = sx > 1e-4f ? std::fabs(p.determinant()) / sx : 0.0f;
                keep = Affine::scaling(sx, sy);
                break;
            }
            case SkeletonBoneInherit::NoScale:
            case SkeletonBoneInherit::NoScaleOrReflection: {
                // Only the direction of the parent's x axis is kept, as a unit vector. An axis too
                // short to have a direction counts as unrotated.
                const float len = std::hypot(p.a, p.b);
                const float cs = len > 1e-6f ? p.a / len : 1.0f;
                const float sn = len > 1e-6f ? p.b / len : 0.0f;
                // A negative determinant means the parent is mirrored. NoScale keeps that by
                // flipping the y axis: a parent with scaleY -1 gives {1, 0, 0, -1}.
                // NoScaleOrReflection leaves the axis as it is.
                const float flip =
                    b.data->inherit == SkeletonBoneInherit::NoScale && p.determinant() < 0 ? -1.0f
                                                                                           : 1.0f;
                keep = {cs, sn, -sn * flip, cs * flip, 0, 0};
                break;
            }
            default:
                break;
        }
        b.world = keep * local;
        // The bone's origin still goes through the parent's full transform, so it stays attached
        // at its joint whatever part of the rotation or scale it refuses.
        const Vec2 at = p.apply({b.x, b.y});
        b.world.tx = at.x;
        b.world.ty = at.y;
    }
}

void Skeleton::emitQuads(const Affine& world, Color4 tint, DrawList& out) const {
    const float tr = tint.r / 255.0f, tg = tint.g / 255.0f, tb = tint.b / 255.0f,
                ta = tint.a / 255.0f;
    for (const SkeletonSlot& slot : slots_) {
        const SkeletonAttachment* att = slot.attachment;
        if (!att || att->type != SkeletonAttachmentType::Region) continue;
        const float a = ta * slot.color.a * att->color.a;
        // Written as a negation so that a NaN alpha is skipped as well.
        if (!(a > 0)) continue;
        const SkeletonBone& bone = bones_[static_cast<size_t>(slot.data->bone)];
        DrawQuad& q = out.quads.emplace_back();
        q.transform = world * (bone.world * att->quadToBone);
        q.size = att->quadSize;
        q.texture = att->texture.get();
        q.texRect = att->texRect;
        // Colour is multiplied by the combined alpha because the quads are premultiplied. With a
        // white tint, a slot at red 1 and alpha 0.5 and a plain white attachment, both red and
        // alpha come out as 128.
        q.color = {toByte(tr * slot.color.r * att->color.r * a),
                   toByte(tg * slot.color.g * att->color.g * a),
                   toByte(tb * slot.color.b * att->color.b * a), toByte(a)};
        q.blend = blendOf(slot.data->blend);
    }
}

}  // namespace eng
