/*
 * Samples a skeleton's keyed animations and writes the result into a live Skeleton, and folds an
 * atlas region's packing into one quad-to-bone transform. For each curve timeline, apply evaluates
 * the keys at the given time and passes the values to setProperty, which combines them with the
 * setup pose; a null value means the setup pose alone, which is also how resetToSetup works.
 * Timelines are indexed without bounds checks, so they must hold at least one key, in time order,
 * with valid targets.
 */
#include "engine/fx/skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>

#include "engine/fx/skeleton/Skeleton.h"
#include "engine/fx/skeleton/SkeletonAtlas.h"

namespace eng {
namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// NaN lands on 0 so that nothing downstream converts it.
float clamp01(float v) {
    // NaN fails v > 0 and so takes the last branch; testing v < 0 first would let it through. 1.3
    // gives 1.
    return v > 0 ? (v < 1 ? v : 1) : 0;
}

// Sets what a timeline drives; `v` null means the setup value.
void setProperty(Skeleton& skeleton, const SkeletonCurveTimeline& tl, const float* v) {
    // Relies on the enum's order: the slot colour kinds come last, from Rgba on. A bone property
    // added after Rgba would index slots with a bone number.
    if (tl.kind >= SkeletonProperty::Rgba) {
        SkeletonSlot& slot = skeleton.slots()[static_cast<size_t>(tl.target)];
        const SkeletonColor& setup = slot.data->color;
        SkeletonColor& c = slot.color;
        switch (tl.kind) {
            case SkeletonProperty::Rgba:
                // Bezier handles may overshoot, so sampled colours are clamped here and not only
                // when read.
                c = v ? SkeletonColor{clamp01(v[0]), clamp01(v[1]), clamp01(v[2]), clamp01(v[3])}
                      : setup;
                break;
            case SkeletonProperty::Rgb:
                c.r = v ? clamp01(v[0]) : setup.r;
                c.g = v ? clamp01(v[1]) : setup.g;
                c.b = v ? clamp01(v[2]) : setup.b;
                break;
            default:
                c.a = v ? clamp01(v[0]) : setup.a;
                break;
        }
        return;
    }
    SkeletonBone& bone = skeleton.bones()[static_cast<size_t>(tl.target)];
    const SkeletonBoneData& d = *bone.data;
    switch (tl.kind) {
        case SkeletonProperty::Rotate:
            bone.rotation = d.rotation + (v ? v[0] : 0);
            break;
        case SkeletonProperty::Translate:
            bone.x = d.x + (v ? v[0] : 0);
            bone.y = d.y + (v ? v[1] : 0);
            break;
        case SkeletonProperty::TranslateX:
            bone.x = d.x + (v ? v[0] : 0);
            break;
        case SkeletonProperty::TranslateY:
            bone.y = d.y + (v ? v[0] : 0);
            break;
        case SkeletonProperty::Scale:
            // Scale multiplies, so its neutral value is 1, not 0: setup 2 with a key of 1.5 gives
            // 3, and null gives back 2.
            bone.scaleX = d.scaleX * (v ? v[0] : 1);
            bone.scaleY = d.scaleY * (v ? v[1] : 1);
            break;
        case SkeletonProperty::ScaleX:
            bone.scaleX = d.scaleX * (v ? v[0] : 1);
            break;
        case SkeletonProperty::ScaleY:
            bone.scaleY = d.scaleY * (v ? v[0] : 1);
            break;
        case SkeletonProperty::Shear:
            bone.shearX = d.shearX + (v ? v[0] : 0);
            bone.shearY = d.shearY + (v ? v[1] : 0);
            break;
        case SkeletonProperty::ShearX:
            bone.shearX = d.shearX + (v ? v[0] : 0);
            break;
        case SkeletonProperty::ShearY:
            bone.shearY = d.shearY + (v ? v[0] : 0);
            break;
        default:
            break;
    }
}

}  // namespace

// Reads width, height, position, rotation and scale as they stand now, so they must be final, file
// scale included. Results are rebuilt from scratch, so calling again does not accumulate.
void SkeletonAttachment::setRegion(const SkeletonAtlasRegion& region, Ptr<Texture> pageTexture) {
    texture = std::move(pageTexture);
    texRect = region.pageRect();
    const float rw = static_cast<float>(region.width), rh = static_cast<float>(region.height);
    quadSize = region.rotate ? Size{rh, rw} : Size{rw, rh};

    // The attachment's width × height stands for the original (unstripped) picture,
    // centred on the attachment's position; the packed part sits inside it at its offset.
    const float sx =
        region.originalWidth > 0 ? width / static_cast<float>(region.originalWidth) * scaleX : 0.0f;
    // Attachment units per texel of the original picture. An unknown original size gives 0, which
    // collapses the quad instead of dividing by zero.
    const float sy = region.originalHeight > 0
                         ? height / static_cast<float>(region.originalHeight) * scaleY
                         : 0.0f;
    // With width 50, original width 100, offset 10 and scaleX 1, sx is 0.5 and left is -25 + 5 =
    // -20.
    const float left = -width * 0.5f * scaleX + static_cast<float>(region.offsetX) * sx;
    const float bottom = -height * 0.5f * scaleY + static_cast<float>(region.offsetY) * sy;
    const float cs = std::cos(rotation * kDegToRad), sn = std::sin(rotation * kDegToRad);
    const Affine place{cs, sn, -sn, cs, x, y};
    const Affine picture{sx, 0, 0, sy, left, bottom};
    // A rotated region's page rectangle holds the picture turned a quarter counter-clockwise;
    // turning the quad a quarter clockwise stands it upright again: its lower-left corner
    // is the picture's top-left.
    const Affine unturn = region.rotate ? Affine{0, -1, 1, 0, 0, rh} : Affine{};
    // Applied right to left: the turn works in texels, then picture scales and shifts, then place
    // rotates and moves.
    quadToBone = place * picture * unturn;
}

const SkeletonSkin* SkeletonData::findSkin(std::string_view name) const {
    for (const auto& skin : skins) {
        if (skin->name == name) return skin.get();
    }
    return nullptr;
}

// The pointer goes into the animations vector, so adding animations can invalidate it.
const SkeletonAnimation* SkeletonData::findAnimation(std::string_view name) const {
    const int i = lookup(animationIndex, name);
    return i < 0 ? nullptr : &animations[static_cast<size_t>(i)];
}

// An id is the name's position in attachmentNames, so the list and the map must grow together. A
// known name gets its old id back.
int SkeletonData::internAttachmentName(std::string_view name) {
    if (auto it = nameIndex.find(name); it != nameIndex.end()) return it->second;
    const int id = static_cast<int>(attachmentNames.size());
    attachmentNames.emplace_back(name);
    nameIndex.emplace(std::string(name), id);
    return id;
}

// Finds the last key at or before `time`. With keys at 0, 1, 1, 2 and time 1, upper_bound gives
// index 3, so i is 2: the later of two equal keys wins. A time before the first key would wrap i
// below zero, which is why apply checks first.
void SkeletonCurveTimeline::evaluate(float time, float* out) const {
    const size_t n = times.size();
    const size_t i =
        static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
    const size_t cn = static_cast<size_t>(components);
    const float* v0 = &values[i * cn];
    // The last key holds its value from then on; testing it first also keeps times[i + 1] in
    // range.
    if (i + 1 == n || curves[i] == kStepped) {
        std::copy(v0, v0 + cn, out);
        return;
    }
    // times[i] <= time < times[i + 1], so every division below is by a positive span.
    const float t0 = times[i], t1 = times[i + 1];
    const float* v1 = &values[(i + 1) * cn];
    if (curves[i] == kLinear) {
        const float p = (time - t0) / (t1 - t0);
        for (size_t c = 0; c < cn; ++c)
            out[c] = v0[c] + (v1[c] - v0[c]) * p;
        return;
    }
    for (size_t c = 0; c < cn; ++c) {
        // Each value owns 18 floats: a bezier at offset 36 has its second value's points at 54.
        const float* pts = &bezier[static_cast<size_t>(curves[i]) + c * kBezierPoints * 2];
        float prevT = t0, prevV = v0[c];
        float nextT = t1, nextV = v1[c];
        for (int k = 0; k < kBezierPoints; ++k) {
            if (time < pts[2 * k]) {
                nextT = pts[2 * k];
                nextV = pts[2 * k + 1];
                break;
            }
            prevT = pts[2 * k];
            prevV = pts[2 * k + 1];
        }
        // prevT <= time < nextT holds even when samples share a time, so the divisor is positive.
        out[c] = prevV + (nextV - prevV) * (time - prevT) / (nextT - prevT);
    }
}

void SkeletonAnimation::apply(Skeleton& skeleton, float time) const {
    float v[4];
    for (const SkeletonCurveTimeline& tl : curves) {
        if (time < tl.times.front()) {
            setProperty(skeleton, tl, nullptr);
        } else {
            tl.evaluate(time, v);
            setProperty(skeleton, tl, v);
        }
    }
    for (const SkeletonAttachmentTimeline& tl : attachments) {
        SkeletonSlot& slot = skeleton.slots()[static_cast<size_t>(tl.slot)];
        int shown = slot.data->attachmentName;
        if (time >= tl.times.front()) {
            const auto it = std::upper_bound(tl.times.begin(), tl.times.end(), time);
            shown = tl.names[static_cast<size_t>(it - tl.times.begin()) - 1];
        }
        // Calls the skeleton only when the shown id changes.
        if (shown != slot.attachmentName) skeleton.setSlotAttachment(slot, shown);
    }
}

// Touches only what this animation's timelines target; changes made elsewhere stay.
void SkeletonAnimation::resetToSetup(Skeleton& skeleton) const {
    for (const SkeletonCurveTimeline& tl : curves)
        setProperty(skeleton, tl, nullptr);
    for (const SkeletonAttachmentTimeline& tl : attachments) {
        SkeletonSlot& slot = skeleton.slots()[static_cast<size_t>(tl.slot)];
        skeleton.setSlotAttachment(slot, slot.data->attachmentName);
    }
}

}  // namespace eng
