/*
 * Turns a skeleton's JSON text into SkeletonData, with region attachments already resolved against
 * the atlas. Reader goes through header, bones, slots, skins and animations in that order, because
 * later sections look up names registered by earlier ones and the header's version decides how
 * rotation keys and curve arrays are read. Each step returns false or null at the first problem,
 * the message is kept in `error`, and the whole read is given up. Lengths are multiplied by the
 * scale as they are read, so the finished data is in scaled units. Attachments take their page's
 * texture during the read, so the atlas textures have to be loaded beforehand to reach them.
 */
#include "engine/fx/skeleton/SkeletonJson.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <nlohmann/json.hpp>
#include <span>

#include "engine/fx/skeleton/SkeletonAtlas.h"

namespace eng {
namespace {

using Json = nlohmann::json;

// Anything bigger than this in a skeleton file is a broken file, not art; keeping numbers
// this small also keeps every product of them finite.
constexpr double kMaxNumber = 1e6;
// The largest attachment side accepted, in the file's units.
constexpr float kMaxAttachmentSide = 65536;
// How deep the duration scan looks into timelines this reader does not play.
constexpr int kMaxScanDepth = 8;

std::string inQuotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Gives -1 for a character that is not a hex digit, which callers must test before combining
// digits. Both cases are accepted: 'b' and 'B' give 11.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Ties a timeline's key in the file to the property it drives. `components` is the stride of the
// stored values and must agree with what readKeyValues fills in; buffers downstream have room for
// four.
struct TimelineInfo {
    std::string_view name;
    SkeletonProperty kind;
    int components;
};

// Matched exactly, lower case included. A name missing from the table is not an error:
// readTimeline only takes its latest key time into the duration.
constexpr TimelineInfo kBoneTimelines[] = {
    {"rotate", SkeletonProperty::Rotate, 1},
    {"translate", SkeletonProperty::Translate, 2},
    {"translatex", SkeletonProperty::TranslateX, 1},
    {"translatey", SkeletonProperty::TranslateY, 1},
    {"scale", SkeletonProperty::Scale, 2},
    {"scalex", SkeletonProperty::ScaleX, 1},
    {"scaley", SkeletonProperty::ScaleY, 1},
    {"shear", SkeletonProperty::Shear, 2},
    {"shearx", SkeletonProperty::ShearX, 1},
    {"sheary", SkeletonProperty::ShearY, 1},
};

// "color" and "rgba" are two spellings of the same timeline. "attachment" is absent because
// readTimeline handles it before it consults the table.
constexpr TimelineInfo kSlotTimelines[] = {
    {"color", SkeletonProperty::Rgba, 4},
    {"rgba", SkeletonProperty::Rgba, 4},
    {"rgb", SkeletonProperty::Rgb, 3},
    {"alpha", SkeletonProperty::Alpha, 1},
};

// Translation values are lengths, so the file scale applies to them and to their absolute bezier
// handles; angles, factors and colours stay as read.
bool isTranslation(SkeletonProperty k) {
    return k == SkeletonProperty::Translate || k == SkeletonProperty::TranslateX ||
           k == SkeletonProperty::TranslateY;
}

// The latest "time" anywhere in a timeline this reader does not play, so that an
// animation lasts as long as the editor says even where we draw nothing of it.
float latestTime(const Json& j, int depth) {
    // Callers start at depth 0, so nine levels are looked at and anything deeper counts as 0. The
    // limit also bounds the recursion on deeply nested input.
    if (depth > kMaxScanDepth) return 0;
    float latest = 0;
    if (j.is_object()) {
        if (auto t = j.find("time"); t != j.end() && t->is_number()) {
            const double v = t->get<double>();
            // An unusable time is skipped instead of failing the read, since nothing from these
            // timelines is played.
            if (std::isfinite(v) && v > 0 && v <= kMaxNumber) latest = static_cast<float>(v);
        }
        // Iterating a Json object yields its values, so the scan passes through names at any
        // level, whether they stand for constraints, skins or timelines.
        for (const auto& v : j)
            latest = std::max(latest, latestTime(v, depth + 1));
    } else if (j.is_array()) {
        for (const auto& v : j)
            latest = std::max(latest, latestTime(v, depth + 1));
    }
    return latest;
}

// Holds the state of a single read: the version flag, the data being built and the first error.
// Make a new one for each file, because `error` and `v4_` are not reset by read.
class Reader {
  public:
    Reader(const SkeletonAtlas& atlas, float scale) : atlas_(atlas), scale_(scale) {}

    std::shared_ptr<SkeletonData> read(std::string_view text) {
        // With exceptions turned off, a syntax error comes back as a discarded value, which has to
        // be checked before anything else is asked of it.
        Json root = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
        if (root.is_discarded()) return failed("not valid JSON");
        if (!root.is_object()) return failed("the top level is not an object");
        data_ = std::make_shared<SkeletonData>();
        // The || chain stops at the first failing section and fixes the order. Slots need the bone
        // index, skins need the slot index, and animations need both along with the version.
        if (!readHeader(root) || !readBones(root) || !readSlots(root) || !readSkins(root) ||
            !readAnimations(root)) {
            return nullptr;
        }
        // Moves the result out, so the reader keeps no share in it.
        return std::move(data_);
    }

    std::string error;

  private:
    // Returning nullptr_t lets one helper serve functions that return a raw pointer and those that
    // return a shared_ptr. Only the first message is kept, so a later, more general one cannot
    // hide the original cause.
    std::nullptr_t failed(const std::string& why) {
        if (error.empty()) error = why;
        return nullptr;
    }
    bool fail(const std::string& why) {
        failed(why);
        return false;
    }

    // --- typed fields ----------------------------------------------------------------
    static const Json* field(const Json& o, const char* key) {
        // An explicit null counts as an absent key, so it gets the default rather than a type
        // error. The pointer goes into the parsed tree and lasts only as long as that does.
        auto it = o.find(key);
        return it == o.end() || it->is_null() ? nullptr : &*it;
    }

    // Only an absent or null key takes the default; a value of the wrong type fails the read, so a
    // typing mistake does not pass as 0.
    bool number(const Json& o, const char* key, float def, float& out, const std::string& where) {
        const Json* j = field(o, key);
        if (!j) {
            out = def;
            return true;
        }
        return toNumber(*j, out, where + " \"" + key + "\"");
    }

    bool toNumber(const Json& j, float& out, const std::string& what) {
        if (!j.is_number()) return fail(what + " is not a number");
        const double v = j.get<double>();
        // Checked as a double, before narrowing to float. With the scale capped at 1000 by
        // readSkeletonJson, a scaled number stays within 1e9.
        if (!std::isfinite(v) || std::fabs(v) > kMaxNumber) return fail(what + " is out of range");
        out = static_cast<float>(v);
        return true;
    }

    // True with `present` false when the key is absent or null.
    bool string(const Json& o, const char* key, std::string& out, bool& present,
                const std::string& where) {
        const Json* j = field(o, key);
        present = j != nullptr;
        // `out` is left untouched when the key is absent, so whatever the caller put there serves
        // as the default, as with "region" in readAttachment.
        if (!j) return true;
        if (!j->is_string()) return fail(where + " \"" + key + "\" is not a string");
        out = j->get_ref<const std::string&>();
        return true;
    }

    bool boolean(const Json& o, const char* key, bool def, bool& out, const std::string& where) {
        const Json* j = field(o, key);
        out = def;
        if (!j) return true;
        if (!j->is_boolean()) return fail(where + " \"" + key + "\" is not true or false");
        out = j->get<bool>();
        return true;
    }

    // "rrggbbaa" or "rrggbb".
    bool color(const Json& o, const char* key, SkeletonColor& out, const std::string& where) {
        const Json* j = field(o, key);
        // An absent colour keeps the caller's value, which for a fresh SkeletonColor is opaque
        // white.
        if (!j) return true;
        const std::string what = where + " \"" + key + "\"";
        if (!j->is_string()) return fail(what + " is not a colour string");
        const std::string& s = j->get_ref<const std::string&>();
        // Both accepted lengths are even, so s[i + 1] below stays inside the string.
        if (s.size() != 8 && s.size() != 6)
            return fail(what + " is not a colour like \"ff8000ff\"");
        // Alpha starts at 1 and is only overwritten by a fourth pair, so "ff8000" comes out
        // opaque.
        float ch[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < s.size(); i += 2) {
            const int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
            if (hi < 0 || lo < 0) return fail(what + " is not a colour like \"ff8000ff\"");
            // "80" is 8 * 16 + 0 = 128, which gives about 0.502; "ff" gives exactly 1.
            ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }

    // --- sections ----------------------------------------------------------------------
    bool readHeader(const Json& root) {
        // The header is optional. Without it the version stays empty and the file is read by the
        // rules for files before version 4.
        const Json* h = field(root, "skeleton");
        if (!h) return true;
        if (!h->is_object()) return fail("\"skeleton\" is not an object");
        bool present = false;
        if (!string(*h, "spine", data_->version, present, "skeleton") ||
            !string(*h, "hash", data_->hash, present, "skeleton")) {
            return false;
        }
        // Takes the digits before the first other character: "3.8.99" gives 3 and "4.1" gives 4.
        // Stopping once the number passes 1000 keeps a long run of digits from overflowing the
        // int; the largest possible result is 10009.
        int major = 0;
        for (char c : data_->version) {
            if (c < '0' || c > '9' || major > 1000) break;
            major = major * 10 + (c - '0');
        }
        // Needed by readTimeline, for unwrapping angles, and by readCurve, for the layout of curve
        // arrays, so it must be set before animations are read.
        v4_ = major >= 4;
        float x, y, w, hgt;
        if (!number(*h, "x", 0, x, "skeleton") || !number(*h, "y", 0, y, "skeleton") ||
            !number(*h, "width", 0, w, "skeleton") || !number(*h, "height", 0, hgt, "skeleton")) {
            return false;
        }
        data_->bounds = {x * scale_, y * scale_, w * scale_, hgt * scale_};
        return true;
    }

    // At least one bone is required. A parent is looked up only among the bones already read, so
    // its index is lower than the child's and cycles cannot get in.
    bool readBones(const Json& root) {
        const Json* bones = field(root, "bones");
        if (!bones) return fail("the skeleton has no \"bones\"");
        if (!bones->is_array() || bones->empty()) return fail("\"bones\" is not a list of bones");
        for (const Json& b : *bones) {
            // Messages identify the bone by position until its name is known, and by name after
            // that.
            const std::string where = "bone " + std::to_string(data_->bones.size());
            if (!b.is_object()) return fail(where + " is not an object");
            SkeletonBoneData bone;
            bone.index = static_cast<int>(data_->bones.size());
            bool present = false;
            if (!string(b, "name", bone.name, present, where)) return false;
            if (bone.name.empty()) return fail(where + " has no name");
            const std::string me = "bone " + inQuotes(bone.name);
            // A duplicate has to be refused: emplace below would keep the first index, leaving the
            // second bone unreachable by name.
            if (data_->findBone(bone.name) >= 0) return fail(me + " is defined twice");
            std::string parent;
            if (!string(b, "parent", parent, present, me)) return false;
            // A bone without a parent keeps -1 and is a root; more than one root is accepted.
            if (present) {
                bone.parent = data_->findBone(parent);
                if (bone.parent < 0) return fail(parentProblem(*bones, bone.name, parent));
            }
            if (!number(b, "length", 0, bone.length, me) || !number(b, "x", 0, bone.x, me) ||
                !number(b, "y", 0, bone.y, me) || !number(b, "rotation", 0, bone.rotation, me) ||
                !number(b, "scaleX", 1, bone.scaleX, me) ||
                !number(b, "scaleY", 1, bone.scaleY, me) ||
                !number(b, "shearX", 0, bone.shearX, me) ||
                !number(b, "shearY", 0, bone.shearY, me) || !readInherit(b, bone, me)) {
                return false;
            }
            // Only lengths take the file scale. Rotation and shear are angles and scaleX and
            // scaleY are factors, so scaling them would distort the pose.
            bone.length *= scale_;
            bone.x *= scale_;
            bone.y *= scale_;
            // The index entry copies the name before the next line moves the bone away, so these
            // two lines must keep their order.
            data_->boneIndex.emplace(bone.name, bone.index);
            data_->bones.push_back(std::move(bone));
        }
        return true;
    }

    // Parents must come first; a parent that is named but only later (or never) is either
    // out of order, part of a cycle, or missing.
    static std::string parentProblem(const Json& bones, const std::string& child,
                                     const std::string& parent) {
        // Runs only after the parent lookup has failed. It searches the raw list, because bones
        // further down are not in data_ yet. If a names b as parent and b names a, the read stops
        // at a with the message about order.
        if (parent == child) return "bone " + inQuotes(child) + " is its own parent";
        for (const Json& b : bones) {
            if (const Json* n = field(b, "name"); n && n->is_string() && *n == parent) {
                return "bone " + inQuotes(child) + " comes before its parent " + inQuotes(parent) +
                       " (parents must come first; a cycle never can)";
            }
        }
        return "bone " + inQuotes(child) + " has an unknown parent " + inQuotes(parent);
    }

    bool readInherit(const Json& b, SkeletonBoneData& bone, const std::string& me) {
        std::string mode;
        bool present = false;
        // Three spellings are tried in turn: "inherit", then "transform", then the pair of flags.
        // The first one present decides and the rest are not looked at.
        if (!string(b, "inherit", mode, present, me)) return false;
        if (!present && !string(b, "transform", mode, present, me)) return false;
        if (present) {
            static constexpr std::pair<std::string_view, SkeletonBoneInherit> kModes[] = {
                {"normal", SkeletonBoneInherit::Normal},
                {"onlyTranslation", SkeletonBoneInherit::OnlyTranslation},
                {"noRotationOrReflection", SkeletonBoneInherit::NoRotationOrReflection},
                {"noScale", SkeletonBoneInherit::NoScale},
                {"noScaleOrReflection", SkeletonBoneInherit::NoScaleOrReflection},
            };
            for (const auto& [n, m] : kModes) {
                if (mode == n) {
                    bone.inherit = m;
                    return true;
                }
            }
            return fail(me + " has an unknown inherit mode " + inQuotes(mode));
        }
        // The oldest files say it with two flags.
        bool rotation = true, scale = true;
        if (!boolean(b, "inheritRotation", true, rotation, me) ||
            !boolean(b, "inheritScale", true, scale, me)) {
            return false;
        }
        // Both flags default to true, which gives Normal. Rotation off alone gives
        // NoRotationOrReflection, scale off alone gives NoScale, and both off gives
        // OnlyTranslation.
        bone.inherit = rotation
                           ? (scale ? SkeletonBoneInherit::Normal : SkeletonBoneInherit::NoScale)
                           : (scale ? SkeletonBoneInherit::NoRotationOrReflection
                                    : SkeletonBoneInherit::OnlyTranslation);
        return true;
    }

    // Slots are optional, but each one must name a bone that readBones has registered. A slot's
    // index is its position in the list.
    bool readSlots(const Json& root) {
        const Json* slots = field(root, "slots");
        if (!slots) return true;
        if (!slots->is_array()) return fail("\"slots\" is not a list of slots");
        for (const Json& s : *slots) {
            const std::string where = "slot " + std::to_string(data_->slots.size());
            if (!s.is_object()) return fail(where + " is not an object");
            SkeletonSlotData slot;
            slot.index = static_cast<int>(data_->slots.size());
            bool present = false;
            if (!string(s, "name", slot.name, present, where)) return false;
            if (slot.name.empty()) return fail(where + " has no name");
            const std::string me = "slot " + inQuotes(slot.name);
            if (data_->findSlot(slot.name) >= 0) return fail(me + " is defined twice");
            std::string bone, attachment, blend;
            if (!string(s, "bone", bone, present, me)) return false;
            if (!present) return fail(me + " names no bone");
            slot.bone = data_->findBone(bone);
            if (slot.bone < 0) return fail(me + " names an unknown bone " + inQuotes(bone));
            if (!color(s, "color", slot.color, me) ||
                !string(s, "attachment", attachment, present, me)) {
                return false;
            }
            // The name gets an id even though no skin has been read yet; a skin using the same
            // name later receives the same id. Without the key the slot keeps -1, meaning nothing
            // is shown in the setup pose.
            if (present) slot.attachmentName = data_->internAttachmentName(attachment);
            if (!string(s, "blend", blend, present, me)) return false;
            // An absent mode stays Normal, while an unknown one fails the read instead of drawing
            // with the wrong blend.
            if (present) {
                if (blend == "normal") {
                    slot.blend = SkeletonSlotBlend::Normal;
                } else if (blend == "additive") {
                    slot.blend = SkeletonSlotBlend::Additive;
                } else if (blend == "multiply") {
                    slot.blend = SkeletonSlotBlend::Multiply;
                } else if (blend == "screen") {
                    slot.blend = SkeletonSlotBlend::Screen;
                } else {
                    return fail(me + " has an unknown blend mode " + inQuotes(blend));
                }
            }
            data_->slotIndex.emplace(slot.name, slot.index);
            data_->slots.push_back(std::move(slot));
        }
        return true;
    }

    bool readSkins(const Json& root) {
        const Json* skins = field(root, "skins");
        if (!skins) return true;
        // Two layouts are accepted: an object whose keys are the skin names, or a list of objects
        // that carry "name" and "attachments". Both end in readSkin.
        if (skins->is_object()) {
            for (const auto& item : skins->items()) {
                if (!readSkin(item.key(), &item.value())) return false;
            }
        } else if (skins->is_array()) {
            for (const Json& s : *skins) {
                if (!s.is_object()) return fail("a skin is not an object");
                std::string name;
                bool present = false;
                if (!string(s, "name", name, present, "skin")) return false;
                if (name.empty()) return fail("a skin has no name");
                // A listed skin without "attachments" passes null here and becomes an empty skin,
                // not an error.
                if (!readSkin(name, field(s, "attachments"))) return false;
            }
        } else {
            return fail("\"skins\" is neither an object nor a list");
        }
        return true;
    }

    bool readSkin(const std::string& name, const Json* slots) {
        const std::string me = "skin " + inQuotes(name);
        if (data_->findSkin(name)) return fail(me + " is defined twice");
        auto skin = std::make_unique<SkeletonSkin>();
        skin->name = name;
        // Sized to the slot count, so any index findSlot returns is valid below. That is why slots
        // have to be read before skins.
        skin->slots.resize(data_->slots.size());
        if (slots) {
            if (!slots->is_object()) return fail(me + " attachments are not an object");
            for (const auto& slotItem : slots->items()) {
                const int slot = data_->findSlot(slotItem.key());
                if (slot < 0)
                    return fail(me + " names an unknown slot " + inQuotes(slotItem.key()));
                if (!slotItem.value().is_object()) {
                    return fail(me + " slot " + inQuotes(slotItem.key()) + " is not an object");
                }
                for (const auto& att : slotItem.value().items()) {
                    const SkeletonAttachment* a = readAttachment(att.key(), att.value(), me);
                    if (!a) return false;
                    auto& list = skin->slots[static_cast<size_t>(slot)];
                    // Paired with the id of the attachment's key in the skin, not of its "name" or
                    // "path", because slots and attachment keys refer to it by that key.
                    list.emplace_back(data_->internAttachmentName(att.key()), a);
                }
            }
        }
        // The raw pointer is taken before the unique_ptr moves; the skin itself stays at the same
        // address, so the pointer remains good. A file without a skin called "default" leaves
        // defaultSkin null.
        if (name == "default") data_->defaultSkin = skin.get();
        data_->skins.push_back(std::move(skin));
        return true;
    }

    // Builds one attachment, hands its ownership to data_->attachments and returns a raw pointer
    // for the skin to hold. The name falls back to the key and the path to the name: key "head"
    // with only a path "img/head" is named "head" and uses region "img/head".
    const SkeletonAttachment* readAttachment(const std::string& key, const Json& j,
                                             const std::string& skin) {
        const std::string me = skin + " attachment " + inQuotes(key);
        if (!j.is_object()) return failed(me + " is not an object");
        auto att = std::make_unique<SkeletonAttachment>();
        std::string type = "region";
        bool present = false;
        // Both calls write `present`, and the test below is about "name", so "name" has to be read
        // last.
        if (!string(j, "type", type, present, me) || !string(j, "name", att->name, present, me)) {
            return nullptr;
        }
        if (!present) att->name = key;
        if (!string(j, "path", att->path, present, me)) return nullptr;
        if (!present) att->path = att->name;
        if (type == "region") {
            att->type = SkeletonAttachmentType::Region;
        } else if (type == "mesh" || type == "linkedmesh" || type == "boundingbox" ||
                   type == "path" || type == "point" || type == "clipping") {
            att->type = SkeletonAttachmentType::Other;
        } else {
            return failed(me + " has an unknown type " + inQuotes(type));
        }
        // The other types skip all of this: they need no atlas region, and their size and position
        // are not read.
        if (att->type == SkeletonAttachmentType::Region) {
            if (!number(j, "x", 0, att->x, me) || !number(j, "y", 0, att->y, me) ||
                !number(j, "rotation", 0, att->rotation, me) ||
                !number(j, "scaleX", 1, att->scaleX, me) ||
                !number(j, "scaleY", 1, att->scaleY, me) ||
                !number(j, "width", 32, att->width, me) ||
                !number(j, "height", 32, att->height, me) || !color(j, "color", att->color, me)) {
                return nullptr;
            }
            // Tested before scaling, so the limit is in the file's units. A negative size is
            // refused, while scaleX and scaleY may be negative.
            if (att->width < 0 || att->height < 0 || att->width > kMaxAttachmentSide ||
                att->height > kMaxAttachmentSide) {
                return failed(me + " has an impossible size");
            }
            // Looked up by path, not by name. A region missing from the atlas fails the whole
            // skeleton.
            const SkeletonAtlasRegion* region = atlas_.findRegion(att->path);
            if (!region) return failed(me + " needs atlas region " + inQuotes(att->path));
            att->x *= scale_;
            att->y *= scale_;
            att->width *= scale_;
            att->height *= scale_;
            // Has to come after the scaling above, because setRegion folds position and size into
            // quadToBone. scaleX and scaleY are left alone since width and height already carry
            // the file scale: at 0.5, a width of 100 is passed on as 50.
            att->setRegion(*region, atlas_.pages()[static_cast<size_t>(region->page)].texture);
        }
        data_->attachments.push_back(std::move(att));
        return data_->attachments.back().get();
    }

    // --- animations ------------------------------------------------------------------
    bool readAnimations(const Json& root) {
        const Json* anims = field(root, "animations");
        if (!anims) return true;
        if (!anims->is_object()) return fail("\"animations\" is not an object");
        data_->animations.reserve(anims->size());
        // nlohmann::json keeps object members sorted by key, so animations are numbered in name
        // order, not in the order of the file.
        for (const auto& item : anims->items()) {
            SkeletonAnimation a;
            a.name = item.key();
            if (!readAnimation(item.value(), a)) return false;
            // size() is the position the animation is about to take, so it must be read before
            // push_back, and the name before the move.
            data_->animationIndex.emplace(a.name, static_cast<int>(data_->animations.size()));
            data_->animations.push_back(std::move(a));
        }
        return true;
    }

    // Walks section, then bone or slot, then timeline. The duration grows to the latest key time
    // found on the way, including those of timelines that are not played.
    bool readAnimation(const Json& j, SkeletonAnimation& a) {
        const std::string me = "animation " + inQuotes(a.name);
        if (!j.is_object()) return fail(me + " is not an object");
        for (const auto& section : j.items()) {
            const bool bones = section.key() == "bones";
            if (!bones && section.key() != "slots") {
                // Constraint, deform, draw-order and event keys: not played, but timed.
                a.duration = std::max(a.duration, latestTime(section.value(), 0));
                continue;
            }
            if (!section.value().is_object()) {
                return fail(me + " " + inQuotes(section.key()) + " is not an object");
            }
            for (const auto& target : section.value().items()) {
                const int index =
                    bones ? data_->findBone(target.key()) : data_->findSlot(target.key());
                const std::string what = (bones ? "bone " : "slot ") + inQuotes(target.key());
                const std::string where = me + " " + what;
                // An unknown bone or slot is an error, unlike an unknown timeline name, which
                // readTimeline lets through.
                if (index < 0) return fail(me + " names an unknown " + what);
                if (!target.value().is_object()) return fail(where + " is not an object");
                for (const auto& timeline : target.value().items()) {
                    if (!readTimeline(bones, index, timeline.key(), timeline.value(), a,
                                      where + " " + inQuotes(timeline.key()))) {
                        return false;
                    }
                }
            }
        }
        return true;
    }

    // Works in two passes. The first collects times, values and raw curve handles from the keys;
    // the second turns the handles into samples, which needs the key after each one and the final,
    // unwrapped angles.
    bool readTimeline(bool bone, int target, const std::string& name, const Json& keys,
                      SkeletonAnimation& a, const std::string& where) {
        if (!bone && name == "attachment") return readAttachmentTimeline(target, keys, a, where);
        const TimelineInfo* info = nullptr;
        const std::span<const TimelineInfo> known =
            bone ? std::span<const TimelineInfo>(kBoneTimelines)
                 : std::span<const TimelineInfo>(kSlotTimelines);
        for (const TimelineInfo& t : known) {
            if (t.name == name) info = &t;
        }
        if (!info) {
            a.duration = std::max(a.duration, latestTime(keys, 0));
            return true;
        }
        if (!keys.is_array()) return fail(where + " is not a list of keys");
        // An empty list is dropped, because apply reads times.front() and every stored timeline
        // must therefore have a key.
        if (keys.empty()) return true;

        SkeletonCurveTimeline tl;
        tl.kind = info->kind;
        tl.target = target;
        tl.components = info->components;
        const size_t cn = static_cast<size_t>(info->components);
        // Keeps a key's handles until the following key is known. Sixteen floats are four values
        // with four numbers each, the most a version 4 colour curve needs.
        struct RawCurve {
            int32_t kind = SkeletonCurveTimeline::kLinear;
            bool normalized = true;
            float c[16] = {};
        };
        std::vector<RawCurve> raw;
        raw.reserve(keys.size());
        for (const Json& key : keys) {
            if (!key.is_object()) return fail(where + " has a key that is not an object");
            float time = 0;
            if (!number(key, "time", 0, time, where)) return false;
            if (time < 0) return fail(where + " has a negative key time");
            // Equal times are allowed: two keys at the same moment make a jump, and evaluate uses
            // the later one. Going backwards would break its binary search.
            if (!tl.times.empty() && time < tl.times.back()) {
                return fail(where + " has keys out of time order");
            }
            tl.times.push_back(time);
            float v[4] = {};
            if (!readKeyValues(key, info->kind, v, where)) return false;
            // Only the timeline's own components are stored; an Rgb key also fills v[3], which is
            // dropped here.
            tl.values.insert(tl.values.end(), v, v + cn);
            RawCurve& rc = raw.emplace_back();
            if (!readCurve(key, cn, rc.kind, rc.normalized, rc.c, where)) return false;
        }
        if (info->kind == SkeletonProperty::Rotate && !v4_) {
            // Older editors turn the short way between keys: unwrap the angles so that
            // plain interpolation does the same (a whole turn changes no transform).
            float previousRaw = tl.values[0];
            for (size_t i = 1; i < tl.values.size(); ++i) {
                const float r = tl.values[i];
                // Adds the shortest signed turn to the previous unwrapped angle. Raw keys 350 and
                // 10 differ by -340, whose remainder is 20, so the second becomes 370; raw 0 and
                // 270 become 0 and -90. The difference is taken between raw angles, so previousRaw
                // must not hold the unwrapped value.
                tl.values[i] = tl.values[i - 1] + std::remainder(r - previousRaw, 360.0f);
                previousRaw = r;
            }
        }
        const bool scaled = isTranslation(info->kind);
        // The last key has no segment after it and keeps kLinear; evaluate returns its value
        // before looking at the curve.
        tl.curves.resize(tl.times.size(), SkeletonCurveTimeline::kLinear);
        for (size_t i = 0; i + 1 < tl.times.size(); ++i) {
            tl.curves[i] = raw[i].kind;
            // In the raw data 0 marks a bezier, but in tl.curves it is a real offset, that of the
            // first bezier. The marker is therefore replaced at once by the current end of
            // tl.bezier, before any samples are appended.
            if (raw[i].kind != 0) continue;
            tl.curves[i] = static_cast<int32_t>(tl.bezier.size());
            const float t0 = tl.times[i], t1 = tl.times[i + 1];
            for (size_t c = 0; c < cn; ++c) {
                const float v0 = tl.values[i * cn + c], v1 = tl.values[(i + 1) * cn + c];
                float cx1, cy1, cx2, cy2;
                const float* k = raw[i].c;
                // One curve shared by all values, with handles as fractions of the segment. For
                // keys (1, 10) and (3, 20), a first handle of 0.25, 0.5 becomes time 1.5, value
                // 15. Only the time part is clamped, so a value fraction of 1.2 overshoots to 22.
                if (raw[i].normalized) {
                    cx1 = t0 + std::clamp(k[0], 0.0f, 1.0f) * (t1 - t0);
                    cy1 = v0 + k[1] * (v1 - v0);
                    cx2 = t0 + std::clamp(k[2], 0.0f, 1.0f) * (t1 - t0);
                    cy2 = v0 + k[3] * (v1 - v0);
                } else {
                    // Absolute handles are in the file's units, while the key values have been
                    // scaled already, so translation handles must be scaled to match. The handle
                    // times are not lengths and stay as they are.
                    const float s = scaled ? scale_ : 1.0f;
                    // Value c reads four numbers from 4 * c, so the second value uses k[4] to
                    // k[7]. Clamping needs t0 <= t1, which the order check above ensures.
                    cx1 = std::clamp(k[4 * c], t0, t1);
                    cy1 = k[4 * c + 1] * s;
                    cx2 = std::clamp(k[4 * c + 2], t0, t1);
                    cy2 = k[4 * c + 3] * s;
                }
                sampleBezier(t0, v0, cx1, cy1, cx2, cy2, t1, v1, tl.bezier);
            }
        }
        // Times are in order, so the last one is the latest.
        a.duration = std::max(a.duration, tl.times.back());
        a.curves.push_back(std::move(tl));
        return true;
    }

    // Points of the cubic between the two ends, in steps of a tenth of its parameter;
    // x is time, and with both handles inside the key span it never runs backwards.
    static void sampleBezier(float x0, float y0, float x1, float y1, float x2, float y2, float x3,
                             float y3, std::vector<float>& out) {
        for (int k = 1; k <= SkeletonCurveTimeline::kBezierPoints; ++k) {
            // Nine points make ten steps; the ends are left out because they are the keys
            // themselves. At k = 5, s is 0.5 and the weights are 0.125, 0.375, 0.375 and 0.125.
            const float s = static_cast<float>(k) / (SkeletonCurveTimeline::kBezierPoints + 1);
            const float u = 1 - s;
            const float w0 = u * u * u, w1 = 3 * u * u * s, w2 = 3 * u * s * s, w3 = s * s * s;
            // Time goes first and value second, nine pairs in a row for one component, which is
            // the layout evaluate indexes.
            out.push_back(w0 * x0 + w1 * x1 + w2 * x2 + w3 * x3);
            out.push_back(w0 * y0 + w1 * y1 + w2 * y2 + w3 * y3);
        }
    }

    // Fills `v` with one key's values in scaled units. A bone value left out takes its neutral
    // number, 0 for what is added to the setup pose and 1 for scale, so it leaves the setup pose
    // as it is. `v` must have room for four floats, since both colour kinds write all of them.
    bool readKeyValues(const Json& key, SkeletonProperty kind, float* v, const std::string& where) {
        switch (kind) {
            case SkeletonProperty::Rotate:
                // Version 4 calls it "value", older files "angle".
                return number(key, field(key, "value") ? "value" : "angle", 0, v[0], where);
            case SkeletonProperty::Translate:
            case SkeletonProperty::Shear:
                if (!number(key, "x", 0, v[0], where) || !number(key, "y", 0, v[1], where)) {
                    return false;
                }
                if (kind == SkeletonProperty::Translate) {
                    v[0] *= scale_;
                    v[1] *= scale_;
                }
                return true;
            case SkeletonProperty::Scale:
                return number(key, "x", 1, v[0], where) && number(key, "y", 1, v[1], where);
            case SkeletonProperty::TranslateX:
            case SkeletonProperty::TranslateY:
                if (!number(key, "value", 0, v[0], where)) return false;
                // The same scaling as for a two-axis translation, so both forms of the timeline
                // move a bone equally far.
                v[0] *= scale_;
                return true;
            case SkeletonProperty::ShearX:
            case SkeletonProperty::ShearY:
            case SkeletonProperty::Alpha:
                return number(key, "value", 0, v[0], where);
            case SkeletonProperty::ScaleX:
            case SkeletonProperty::ScaleY:
                return number(key, "value", 1, v[0], where);
            case SkeletonProperty::Rgba:
            case SkeletonProperty::Rgb: {
                // Starts as opaque white, so a colour key without "color" gives white rather than
                // the slot's setup colour.
                SkeletonColor c;
                if (!color(key, "color", c, where)) return false;
                v[0] = c.r;
                v[1] = c.g;
                v[2] = c.b;
                v[3] = c.a;
                return true;
            }
        }
        return true;
    }

    // kind becomes kLinear, kStepped, or 0 for a bezier whose handles land in `c`: four
    // numbers on the 0..1 key span (older files, one curve for every value), or four
    // absolute (time, value) numbers per value (version 4).
    bool readCurve(const Json& key, size_t components, int32_t& kind, bool& normalized, float* c,
                   const std::string& where) {
        const Json* curve = field(key, "curve");
        // Set before anything else, so a key without a curve runs straight to the next one.
        kind = SkeletonCurveTimeline::kLinear;
        if (!curve) return true;
        const std::string what = where + " \"curve\"";
        if (curve->is_string()) {
            if (*curve == "stepped") {
                kind = SkeletonCurveTimeline::kStepped;
            } else if (*curve != "linear") {
                return fail(what + " is not \"stepped\", \"linear\" or a bezier");
            }
            return true;
        }
        if (curve->is_number()) {
            // Version 3.8 splits the handles over "curve", "c2", "c3" and "c4".
            normalized = true;
            // The handles are (curve, c2) and (c3, c4), with the second ending at (1, 1) by
            // default. A key with "curve" 0.25 and "c3" 0.75 has handles (0.25, 0) and (0.75, 1).
            // This form is read as fractions whatever the file's version.
            kind = 0;
            return toNumber(*curve, c[0], what) && number(key, "c2", 0, c[1], where) &&
                   number(key, "c3", 1, c[2], where) && number(key, "c4", 1, c[3], where);
        }
        if (!curve->is_array()) return fail(what + " is not a curve");
        normalized = !v4_;
        // A version 4 translate curve needs 8 numbers and an rgba curve 16, which exactly fills
        // `c`. Older files need 4 for any timeline. Numbers beyond those needed are ignored.
        const size_t needed = normalized ? 4 : 4 * components;
        if (curve->size() < needed) {
            return fail(what + " needs " + std::to_string(needed) + " numbers");
        }
        for (size_t i = 0; i < needed; ++i) {
            if (!toNumber((*curve)[i], c[i], what)) return false;
        }
        kind = 0;
        return true;
    }

    // Attachment keys carry a name and no curve, so a key simply holds until the next. They follow
    // the same time rules as readTimeline, because apply searches them in the same way.
    bool readAttachmentTimeline(int slot, const Json& keys, SkeletonAnimation& a,
                                const std::string& where) {
        if (!keys.is_array()) return fail(where + " is not a list of keys");
        if (keys.empty()) return true;
        SkeletonAttachmentTimeline tl;
        tl.slot = slot;
        for (const Json& key : keys) {
            if (!key.is_object()) return fail(where + " has a key that is not an object");
            float time = 0;
            if (!number(key, "time", 0, time, where)) return false;
            if (time < 0) return fail(where + " has a negative key time");
            if (!tl.times.empty() && time < tl.times.back()) {
                return fail(where + " has keys out of time order");
            }
            std::string name;
            bool present = false;
            if (!string(key, "name", name, present, where)) return false;
            tl.times.push_back(time);
            // A key without a name, or with null, stores -1 and hides the attachment. A name that
            // no skin offers is still interned and is not an error here. One entry is added for
            // each time, so both lists stay the same length.
            tl.names.push_back(present ? data_->internAttachmentName(name) : -1);
        }
        a.duration = std::max(a.duration, tl.times.back());
        a.attachments.push_back(std::move(tl));
        return true;
    }

    // Held by reference, so the atlas must outlive the reader; the read only looks up regions and
    // page textures in it.
    const SkeletonAtlas& atlas_;
    float scale_;
    // True from major version 4 on; a file that gives no version counts as older.
    bool v4_ = false;
    // Filled section by section and handed out by read only when all of them succeed.
    std::shared_ptr<SkeletonData> data_;
};

}  // namespace

// Returns the finished data, or null with a reason in `error`; on success `error` is left as the
// caller had it. The scale must be above 0 and at most 1000.
std::shared_ptr<SkeletonData> readSkeletonJson(std::string_view json, const SkeletonAtlas& atlas,
                                               float scale, std::string& error) {
    // NaN would pass both comparisons, since they are false for it, so isfinite has to catch it.
    if (!std::isfinite(scale) || scale <= 0 || scale > 1000) {
        error = "skeleton scale " + std::to_string(scale) + " is not a positive size factor";
        return nullptr;
    }
    Reader reader(atlas, scale);
    try {
        // On failure the partly built data is released along with the reader, and the caller gets
        // none of it.
        auto data = reader.read(json);
        if (!data) error = reader.error;
        return data;
    } catch (const std::exception& e) {
        // Every access above checks its type first; this is the net under that.
        error = std::string("cannot read the skeleton: ") + e.what();
        return nullptr;
    }
}

}  // namespace eng
