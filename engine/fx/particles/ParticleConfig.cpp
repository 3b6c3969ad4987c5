/*
 * Turns a parsed particle list into a ParticleConfig with bounded values. Each number passes
 * through one helper that replaces non-finite input and clamps the rest, while blend codes are
 * mapped by a function of their own. A list that is not a dictionary or allows no particles is
 * logged and refused; other odd values fall back to defaults, so that a flawed list still loads.
 * The emission rate is settled last because it can depend on the particle count and lifespan read
 * before it.
 */
#include "engine/fx/particles/ParticleConfig.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/io/Plist.h"

namespace eng {
namespace {

// Particle lists in the wild hold absurd values; keep every number finite and bounded so
// the simulation can never overflow into NaN or allocate without limit.
constexpr int kMaxParticlesCap = 10000;
constexpr float kNumberCap = 1e6f;

// Reads one number as double and clamps it before narrowing, so the cast to float cannot overflow:
// 1e300 becomes 1e6. NaN and infinity give the fallback, because clamp would let a NaN through.
float num(const PlistValue& d, std::string_view key, float fallback) {
    const double v = d.getReal(key, fallback);
    if (!std::isfinite(v)) return fallback;
    return static_cast<float>(
        std::clamp(v, -static_cast<double>(kNumberCap), static_cast<double>(kNumberCap)));
}

// Builds four keys from the prefix, so "startColor" reads "startColorRed" to "startColorAlpha".
// Each component falls back by itself, and none is limited to the range 0 to 1.
ColorF colour(const PlistValue& d, const char* prefix, ColorF fallback) {
    const std::string p(prefix);
    return {num(d, p + "Red", fallback.r), num(d, p + "Green", fallback.g),
            num(d, p + "Blue", fallback.b), num(d, p + "Alpha", fallback.a)};
}

}  // namespace

// The codes are OpenGL's blend constants. isSource matters for source alpha alone; a code outside
// the list gives nullopt, and the caller decides what to use instead.
std::optional<BlendFactor> blendFactorFromGl(long long e, bool isSource) {
    switch (e) {
        case 0:
            return BlendFactor::Zero;
        case 1:
            return BlendFactor::One;
        case 0x300:
            return BlendFactor::SrcColor;
        case 0x301:
            return BlendFactor::OneMinusSrcColor;
        // Colour here is already multiplied by alpha: multiplying the source by alpha again
        // would darken every particle.
        case 0x302:
            return isSource ? BlendFactor::One : BlendFactor::SrcAlpha;
        case 0x303:
            return BlendFactor::OneMinusSrcAlpha;
        case 0x304:
            return BlendFactor::DstAlpha;
        case 0x305:
            return BlendFactor::OneMinusDstAlpha;
        case 0x306:
            return BlendFactor::DstColor;
        case 0x307:
            return BlendFactor::OneMinusDstColor;
        default:
            return std::nullopt;
    }
}

std::optional<ParticleConfig> ParticleConfig::fromPlist(const PlistValue& d,
                                                        std::string_view name) {
    // A string_view need not end in a zero, so the log lines below print the name with an explicit
    // length.
    const int logLen = static_cast<int>(name.size());
    if (!d.isDict()) {
        VM_LOGE("particles", "particle list \"%.*s\" is not a dictionary", logLen, name.data());
        return std::nullopt;
    }
    ParticleConfig c;
    const double maxP = d.getReal("maxParticles", 0);
    // Clamping comes before the cast, since converting an out-of-range double to int is undefined.
    // 50000 becomes 10000; 0.5 is cut to 0 and so refused below.
    c.maxParticles =
        std::isfinite(maxP) ? static_cast<int>(std::clamp(maxP, 0.0, double{kMaxParticlesCap})) : 0;
    if (c.maxParticles <= 0) {
        VM_LOGE("particles", "particle list \"%.*s\" has no particles (maxParticles)", logLen,
                name.data());
        return std::nullopt;
    }
    c.textureFileName = d.getString("textureFileName");
    c.duration = num(d, "duration", -1);
    // 1 alone selects Radius; any other number is read as Gravity, just as an unlisted
    // positionType below becomes Free.
    c.mode = d.getInteger("emitterType", 0) == 1 ? EmitterMode::Radius : EmitterMode::Gravity;
    switch (d.getInteger("positionType", 0)) {
        case 1:
            c.positionType = ParticlePositionType::Relative;
            break;
        case 2:
            c.positionType = ParticlePositionType::Grouped;
            break;
        default:
            c.positionType = ParticlePositionType::Free;
            break;
    }
    // A negative lifespan becomes 0, which the emission rate below tests for before dividing by
    // it.
    c.life = std::max(0.0f, num(d, "particleLifespan", 0));
    c.lifeVar = num(d, "particleLifespanVariance", 0);
    c.angle = num(d, "angle", 0);
    c.angleVar = num(d, "angleVariance", 0);
    c.sourcePosition = {num(d, "sourcePositionx", 0), num(d, "sourcePositiony", 0)};
    c.sourcePositionVar = {num(d, "sourcePositionVariancex", 0),
                           num(d, "sourcePositionVariancey", 0)};
    c.startSize = num(d, "startParticleSize", 0);
    c.startSizeVar = num(d, "startParticleSizeVariance", 0);
    c.endSize = num(d, "finishParticleSize", -1);
    c.endSizeVar = num(d, "finishParticleSizeVariance", 0);
    c.startColor = colour(d, "startColor", {1, 1, 1, 1});
    c.startColorVar = colour(d, "startColorVariance", {0, 0, 0, 0});
    c.endColor = colour(d, "finishColor", {1, 1, 1, 1});
    c.endColorVar = colour(d, "finishColorVariance", {0, 0, 0, 0});
    c.startSpin = num(d, "rotationStart", 0);
    c.startSpinVar = num(d, "rotationStartVariance", 0);
    c.endSpin = num(d, "rotationEnd", 0);
    c.endSpinVar = num(d, "rotationEndVariance", 0);
    c.gravity = {num(d, "gravityx", 0), num(d, "gravityy", 0)};
    c.speed = num(d, "speed", 0);
    c.speedVar = num(d, "speedVariance", 0);
    // The keys follow the file format's own spelling: the value says "Acceleration" but its
    // variance says "Accel". They must stay as they are to match.
    c.radialAccel = num(d, "radialAcceleration", 0);
    c.radialAccelVar = num(d, "radialAccelVariance", 0);
    c.tangentialAccel = num(d, "tangentialAcceleration", 0);
    c.tangentialAccelVar = num(d, "tangentialAccelVariance", 0);
    // A particle's radius runs from maxRadius at the start to minRadius at the end, so the names
    // cross over here.
    c.startRadius = num(d, "maxRadius", 0);
    c.startRadiusVar = num(d, "maxRadiusVariance", 0);
    c.endRadius = num(d, "minRadius", -1);
    c.endRadiusVar = num(d, "minRadiusVariance", 0);
    c.rotatePerSecond = num(d, "rotatePerSecond", 0);
    c.rotatePerSecondVar = num(d, "rotatePerSecondVariance", 0);

    // The defaults, 1 and 0x303, map to One and OneMinusSrcAlpha, the usual pair for colour
    // already multiplied by alpha.
    const auto src = blendFactorFromGl(d.getInteger("blendFuncSource", 1), true);
    const auto dst = blendFactorFromGl(d.getInteger("blendFuncDestination", 0x303), false);
    // Both factors must be known. If one is not, neither is used and the blend stays as
    // ParticleConfig initialised it, rather than pairing a listed factor with an unrelated one.
    if (src && dst) {
        c.blend = {*src, *dst};
    } else {
        VM_LOGE("particles",
                "particle list \"%.*s\" has an unknown blend function; using the default", logLen,
                name.data());
    }
    // A missing, zero or negative rate is derived so that about maxParticles are alive at once:
    // 100 particles with a lifespan of 2 give a rate of 50. With a lifespan of 0 the rate is 0.
    const float given = num(d, "emissionRate", 0);
    c.emissionRate =
        given > 0 ? given : (c.life > 0 ? static_cast<float>(c.maxParticles) / c.life : 0.0f);
    return c;
}

}  // namespace eng
