/*
 * Loads a skeleton from a JSON file and an atlas file, and shows it as a scene node. Both files
 * come through a replaceable loader; the atlas is parsed first because the JSON is read against
 * it. Loading can happen ahead of time in prepare, which leaves its result with the engine for
 * create to pick up under the same key. A node then pairs a skeleton, which holds the pose, with
 * an animation state that writes into it, and drawing reads only the skeleton.
 */
#include "engine/fx/skeleton/SkeletonNode.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

#include "engine/Engine.h"
#include "engine/base/LoadedAhead.h"
#include "engine/base/Log.h"
#include "engine/fx/skeleton/SkeletonAtlas.h"
#include "engine/fx/skeleton/SkeletonJson.h"
#include "engine/io/FileLookup.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/RenderVisitor.h"

namespace eng {
namespace {

// Skeletons and atlases are assets: found like pictures, through the engine's file lookup
// (which also takes full paths as given). Without an engine, the name is read as a path.
std::optional<std::string> readFile(std::string_view name) {
    if (Engine* e = Engine::currentOrNull()) {
        auto bytes = e->files().readFile(name);
        if (!bytes) return std::nullopt;
        return std::string(bytes->begin(), bytes->end());
    }
    std::ifstream in{std::string(name), std::ios::binary};
    if (!in) return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    // An empty file comes back as an empty string, which is not the same as nullopt.
    return bytes;
}

std::mutex& loaderMutex() {
    static std::mutex m;
    return m;
}

// Hands out a bare reference, so callers must hold loaderMutex for as long as they use it.
SkeletonFileLoader& installedLoader() {
    static SkeletonFileLoader loader = readFile;
    return loader;
}

// What a skeleton loaded ahead is kept under: its files and its scale, to the bit.
std::string aheadKey(std::string_view jsonFile, std::string_view atlasFile, float scale) {
    // Copying the bits avoids rounding in the key: scale 1.0f gives 1065353216, so the key ends in
    // "|1065353216", and two scales that differ in the last bit stay apart.
    uint32_t bits = 0;
    std::memcpy(&bits, &scale, sizeof bits);
    std::string key = "skeleton:";
    key.append(jsonFile).append("|").append(atlasFile).append("|").append(std::to_string(bits));
    return key;
}

// A skeleton loaded ahead: its data, or why it has none (said when a node asks for it).
struct LoadedSkeleton {
    std::shared_ptr<const SkeletonData> data;
    std::string error;
};

}  // namespace

std::shared_ptr<const SkeletonData> loadSkeletonData(std::string_view jsonFile,
                                                     std::string_view atlasFile, float scale,
                                                     const SkeletonFileLoader& loader,
                                                     std::string& error) {
    // The installed loader is copied under the lock and called after it is released. Slow reads
    // therefore block nobody, and both files come from one loader even if setFileLoader runs in
    // between.
    SkeletonFileLoader load = loader;
    if (!load) {
        std::lock_guard lock(loaderMutex());
        load = installedLoader();
    }
    const std::optional<std::string> atlasText = load(atlasFile);
    if (!atlasText) {
        error = "cannot read atlas \"" + std::string(atlasFile) + "\"";
        return nullptr;
    }
    const std::optional<std::string> jsonText = load(jsonFile);
    if (!jsonText) {
        error = "cannot read skeleton \"" + std::string(jsonFile) + "\"";
        return nullptr;
    }
    std::shared_ptr<SkeletonAtlas> atlas = SkeletonAtlas::parse(*atlasText, error);
    if (!atlas) {
        // The right side is built in full before the assignment, so the parser's own reason
        // survives behind the file name.
        error = "atlas \"" + std::string(atlasFile) + "\": " + error;
        return nullptr;
    }
    // The pictures first: attachments keep the page textures they are cut from.
    if (Engine* engine = Engine::currentOrNull()) atlas->loadTextures(engine->textures());
    std::shared_ptr<SkeletonData> data = readSkeletonJson(*jsonText, *atlas, scale, error);
    if (!data) {
        error = "skeleton \"" + std::string(jsonFile) + "\": " + error;
        return nullptr;
    }
    return data;
}

// Returns the previous loader so that a caller can put it back later. An empty loader restores
// readFile, so the installed one is never empty.
SkeletonFileLoader SkeletonNode::setFileLoader(SkeletonFileLoader loader) {
    std::lock_guard lock(loaderMutex());
    SkeletonFileLoader old = std::move(installedLoader());
    installedLoader() = loader ? std::move(loader) : SkeletonFileLoader(readFile);
    return old;
}

Ptr<SkeletonNode> SkeletonNode::create(std::string_view jsonFile, std::string_view atlasFile,
                                       float scale) {
    std::shared_ptr<const SkeletonData> data;
    std::string error;
    std::shared_ptr<const LoadedSkeleton> ahead;
    if (Engine* engine = Engine::currentOrNull())
        ahead = engine->loadedAhead().take<LoadedSkeleton>(aheadKey(jsonFile, atlasFile, scale));
    // A failed prepare also lands here, with null data and its reason, so the error is logged
    // below without reading the files again.
    if (ahead) {
        data = ahead->data;
        error = ahead->error;
    } else {
        data = loadSkeletonData(jsonFile, atlasFile, scale, {}, error);
    }
    if (!data) {
        VM_LOGE("skeleton", "%s", error.c_str());
        return nullptr;
    }
    return createWithData(std::move(data));
}

// False without an engine, since there is nowhere to keep the result. A failed load is kept too,
// for create to report.
bool SkeletonNode::prepare(std::string_view jsonFile, std::string_view atlasFile, float scale) {
    Engine* engine = Engine::currentOrNull();
    if (!engine) return false;
    auto loaded = std::make_shared<LoadedSkeleton>();
    loaded->data = loadSkeletonData(jsonFile, atlasFile, scale, {}, loaded->error);
    // Read before the call below, which moves `loaded` away.
    const bool ok = loaded->data != nullptr;
    engine->loadedAhead().keep<LoadedSkeleton>(aheadKey(jsonFile, atlasFile, scale),
                                               std::move(loaded));
    return ok;
}

Ptr<SkeletonNode> SkeletonNode::createWithData(std::shared_ptr<const SkeletonData> data) {
    if (!data) {
        VM_LOGE("skeleton", "no skeleton data to show");
        return nullptr;
    }
    Ptr<SkeletonNode> node(new SkeletonNode(std::move(data)));
    return node->init() ? node : nullptr;
}

// The copy must come before the move: skeleton_ has to be declared ahead of state_, as members are
// initialised in declaration order.
SkeletonNode::SkeletonNode(std::shared_ptr<const SkeletonData> data)
    : skeleton_(data), state_(std::move(data)) {}

bool SkeletonNode::init() {
    scheduleUpdate();
    return true;
}

bool SkeletonNode::setSkin(std::string_view name) {
    return skeleton_.setSkin(name);
}

bool SkeletonNode::setAnimation(int track, std::string_view name, bool loop) {
    if (!state_.setAnimation(track, name, loop)) return false;
    // Poses at once, so a draw before the next update already shows the new animation.
    pose();
    return true;
}

// Leaves state_ untouched, so the next update applies its animations over the setup pose again.
void SkeletonNode::setToSetupPose() {
    skeleton_.setToSetupPose();
    skeleton_.updateWorldTransform();
}

void SkeletonNode::update(float dt) {
    state_.update(dt);
    pose();
}

// The order matters: world transforms are worked out from what apply has just written, and would
// otherwise lag one pose behind.
void SkeletonNode::pose() {
    state_.apply(skeleton_);
    skeleton_.updateWorldTransform();
}

void SkeletonNode::emitQuads(const Affine& world, DrawList& out) const {
    const Color3 c = color();
    skeleton_.emitQuads(world, {c.r, c.g, c.b, opacity()}, out);
}

}  // namespace eng

namespace eng {

void SkeletonNode::draw(RenderVisitor& visitor, const Affine& world) const {
    DrawList quads;
    emitQuads(world, quads);
    for (DrawQuad& q : quads.quads)
        visitor.add(q);
}

}  // namespace eng
