/*
 * Emits, steps and draws the particles of one emitter. create() takes settings that prepare() left
 * in the loaded-ahead store, or reads the list itself, and passes them to createWithConfig(),
 * which loads the picture and schedules update(). Each update() first emits through emitOne(),
 * then ages and moves the particles by the values rolled for them at birth. emitOne() and draw()
 * both measure the emitter with emitterPositionForType(), and the difference of the two readings
 * is how far a particle lags behind.
 */
#include "engine/fx/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/base/LoadedAhead.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/io/PlistReader.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/RenderVisitor.h"

namespace eng {
namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// A list read ahead: its settings (none when it did not read) and its picture, held so
// that the picture is still loaded when the list is taken.
struct LoadedParticles {
    std::optional<ParticleConfig> config;
    Ptr<Texture> texture;
};

std::string aheadKey(std::string_view plistFile) {
    return "particles:" + std::string(plistFile);
}

// The reader and the settings say why a list does not read.
std::optional<ParticleConfig> readConfig(std::string_view plistFile) {
    const PlistResult list = readPlist(Engine::current().files(), plistFile);
    if (!list.ok()) return std::nullopt;
    return ParticleConfig::fromPlist(*list.value, plistFile);
}

}  // namespace

Ptr<ParticleSystem> ParticleSystem::create(std::string_view plistFile) {
    // A list that failed in prepare() is found here with no config and gives null without a second
    // read. `ahead` stays alive through createWithConfig(), so the picture it holds is still
    // referenced when it is loaded again by name.
    if (auto ahead = Engine::current().loadedAhead().take<LoadedParticles>(aheadKey(plistFile)))
        return ahead->config ? createWithConfig(*ahead->config) : nullptr;
    const std::optional<ParticleConfig> config = readConfig(plistFile);
    return config ? createWithConfig(*config) : nullptr;
}

bool ParticleSystem::prepare(std::string_view plistFile) {
    auto loaded = std::make_shared<LoadedParticles>();
    loaded->config = readConfig(plistFile);
    if (loaded->config && !loaded->config->textureFileName.empty())
        loaded->texture = Engine::current().textures().load(loaded->config->textureFileName);
    // Taken before the move below, which leaves `loaded` empty.
    const bool ok = loaded->config.has_value();
    Engine::current().loadedAhead().keep<LoadedParticles>(aheadKey(plistFile), std::move(loaded));
    return ok;
}

Ptr<ParticleSystem> ParticleSystem::createWithConfig(const ParticleConfig& config) {
    Ptr<ParticleSystem> p(new ParticleSystem());
    if (!p->init()) return nullptr;
    p->config_ = config;
    // A negative count would turn into a huge one in the casts to size_t, both in the reserve
    // below and in the limit update() checks.
    p->config_.maxParticles = std::max(0, config.maxParticles);
    if (!config.textureFileName.empty())
        p->texture_ = Engine::current().textures().load(config.textureFileName);
    p->particles_.reserve(static_cast<size_t>(p->config_.maxParticles));
    p->setAnchorPoint({0.5f, 0.5f});
    p->scheduleUpdate();
    return p;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

// update() reads elapsed_ only while active_ is set, and resetSystem() zeroes it again, so a
// stopped emitter restarts with its full duration.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = config_.duration;
    emitCounter_ = 0;
}

float ParticleSystem::randomMinus1To1() {
    return static_cast<float>(Engine::current().random().fraction() * 2.0 - 1.0);
}

// Only differences between two readings of the same position type mean anything. Grouped reads
// zero at birth and at drawing, so its particles get no offset and follow the emitter.
Vec2 ParticleSystem::emitterPositionForType() const {
    switch (config_.positionType) {
        case ParticlePositionType::Free:
            return convertToWorldSpace({0, 0});
        case ParticlePositionType::Relative:
            return position();
        case ParticlePositionType::Grouped:
            break;
    }
    return {0, 0};
}

// Rolls every random value of a particle once, at birth. The delta fields are changes per second,
// chosen so that the start value reaches the end value when the life runs out: size 10 to 30 over
// 2 seconds gives a deltaSize of 10.
void ParticleSystem::emitOne() {
    const ParticleConfig& c = config_;
    Particle p;
    p.timeToLive = std::max(0.0f, c.life + c.lifeVar * randomMinus1To1());
    p.pos = {c.sourcePosition.x + c.sourcePositionVar.x * randomMinus1To1(),
             c.sourcePosition.y + c.sourcePositionVar.y * randomMinus1To1()};
    auto vary = [&](ColorF base, ColorF var) {
        return ColorF{clamp01(base.r + var.r * randomMinus1To1()),
                      clamp01(base.g + var.g * randomMinus1To1()),
                      clamp01(base.b + var.b * randomMinus1To1()),
                      clamp01(base.a + var.a * randomMinus1To1())};
    };
    const ColorF start = vary(c.startColor, c.startColorVar);
    const ColorF end = vary(c.endColor, c.endColorVar);
    p.color = start;
    // Avoids dividing by a zero life. Such a particle is removed by the same update() that emitted
    // it, so its deltas are not seen.
    const float ttl = p.timeToLive > 0 ? p.timeToLive : 1.0f;
    p.deltaColor = {(end.r - start.r) / ttl, (end.g - start.g) / ttl, (end.b - start.b) / ttl,
                    (end.a - start.a) / ttl};

    p.size = std::max(0.0f, c.startSize + c.startSizeVar * randomMinus1To1());
    if (c.endSize == -1) {
        p.deltaSize = 0;
    } else {
        const float endSize = std::max(0.0f, c.endSize + c.endSizeVar * randomMinus1To1());
        p.deltaSize = (endSize - p.size) / ttl;
    }
    p.rotation = c.startSpin + c.startSpinVar * randomMinus1To1();
    const float endSpin = c.endSpin + c.endSpinVar * randomMinus1To1();
    p.deltaRotation = (endSpin - p.rotation) / ttl;
    p.startPos = emitterPositionForType();

    const float a = (c.angle + c.angleVar * randomMinus1To1()) * kDegToRad;
    if (c.mode == EmitterMode::Gravity) {
        const float speed = c.speed + c.speedVar * randomMinus1To1();
        // The angle becomes a velocity: 90 degrees at speed 100 gives about (0, 100).
        p.dir = {std::cos(a) * speed, std::sin(a) * speed};
        p.radialAccel = c.radialAccel + c.radialAccelVar * randomMinus1To1();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * randomMinus1To1();
    } else {
        const float startRadius = c.startRadius + c.startRadiusVar * randomMinus1To1();
        const float endRadius =
            c.endRadius == -1 ? startRadius : c.endRadius + c.endRadiusVar * randomMinus1To1();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / ttl;
        p.angle = a;
        // Holds radians per second despite its name, to match p.angle: 90 degrees a second is
        // stored as about 1.57.
        p.degreesPerSecond =
            (c.rotatePerSecond + c.rotatePerSecondVar * randomMinus1To1()) * kDegToRad;
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    // A NaN step would stay in the counters and positions for good, so a bad dt counts as no time
    // passing.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    if (active_ && config_.emissionRate > 0) {
        // Seconds per particle. At 50 a second this is 0.02, so a dt of 0.05 emits two particles
        // and carries 0.01 over to the next tick.
        const float rate = 1.0f / config_.emissionRate;
        // Time spent at the particle limit is not added up, otherwise the first free places would
        // be filled by a burst.
        if (particles_.size() < static_cast<size_t>(config_.maxParticles)) emitCounter_ += dt;
        while (particles_.size() < static_cast<size_t>(config_.maxParticles) &&
               emitCounter_ > rate) {
            emitOne();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        if (config_.duration != -1 && config_.duration < elapsed_) stopSystem();
    }

    // Particles emitted above are already in the list, so they age by this whole dt too.
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Order of particles does not matter for drawing additive sparks; swap-remove
            // keeps the update linear.
            p = particles_.back();
            particles_.pop_back();
            // Slot i now holds the former last particle, which has not been stepped yet, so i must
            // not advance.
            continue;
        }
        if (config_.mode == EmitterMode::Gravity) {
            Vec2 radial;
            // pos is measured from the emitter's reading at birth. At exactly zero there is no
            // outward direction, and radial stays zero instead of dividing by zero.
            const float len = p.pos.length();
            if (len > 0) radial = p.pos * (1.0f / len);
            // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1). It
            // needs the unit vector, so it comes before radial is scaled.
            const Vec2 tangential{-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel};
            radial = radial * p.radialAccel;
            const Vec2 accel = radial + tangential + config_.gravity;
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The signs put angle 0 on the left, at (-radius, 0). The position is rebuilt on each
            // step, so in this mode the source position rolled at birth is overwritten.
            p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        }
        p.color = {p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
                   p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt};
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    // Stays last, because leaving the parent may release the last reference to this node.
    if (autoRemove_ && !active_ && particles_.empty() && parent()) removeFromParent();
}

void ParticleSystem::draw(RenderVisitor& visitor, const Affine& world) const {
    if (particles_.empty() || opacity() == 0) return;
    const float tw = texture_ ? static_cast<float>(texture_->width()) : 1.0f;
    const float th = texture_ ? static_cast<float>(texture_->height()) : 1.0f;
    if (tw <= 0 || th <= 0) return;
    // A free or relative particle stays where it was born while the emitter moves on: offset
    // it by how far the emitter went since (in the world or in the parent).
    const Vec2 now = emitterPositionForType();
    for (const Particle& p : particles_) {
        if (p.size <= 0) continue;
        const float a = clamp01(p.color.a);
        // Premultiplies the channel by alpha: red 1 at alpha 0.5 becomes 128. Colours are clamped
        // here because update() lets them drift outside 0..1.
        const auto ch = [&](float v) {
            return static_cast<uint8_t>(std::lround(clamp01(v) * a * 255.0f));
        };
        // If the emitter was at x 100 at birth and is at 130 now, the particle is drawn 30 to the
        // left of its own pos.
        const Vec2 at = p.pos + (p.startPos - now);
        DrawQuad q;
        // Applied from right to left: centre the picture on the origin, scale it to size by size,
        // turn it, then move it. A 64-wide picture at size 16 is scaled by 0.25, and one that is
        // not square is squeezed into a square.
        q.transform =
            world * Affine::translation(at.x, at.y) * Affine::rotationClockwise(p.rotation) *
            Affine::scaling(p.size / tw, p.size / th) * Affine::translation(-tw / 2, -th / 2);
        q.size = {tw, th};
        q.texture = texture_.get();
        q.texRect = {0, 0, tw, th};
        q.color = {ch(p.color.r), ch(p.color.g), ch(p.color.b),
                   static_cast<uint8_t>(std::lround(a * 255.0f))};
        q.blend = config_.blend;
        visitor.add(q);
    }
}

}  // namespace eng
