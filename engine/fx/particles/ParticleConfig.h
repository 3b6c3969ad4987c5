#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Geometry.h"
#include "engine/render/DrawList.h"

namespace eng {

class PlistValue;

// A colour with float channels 0..1 (straight alpha), as particle lists store them.
struct ColorF {
    float r = 1, g = 1, b = 1, a = 1;
};

enum class EmitterMode { Gravity, Radius };

// Where live particles stay when the emitter moves.
enum class ParticlePositionType {
    Free,      // in the world: a moving emitter leaves a trail
    Relative,  // with the emitter's parent
    Grouped,   // with the emitter itself
};

// What a particle list describes, in the usual particle-designer keys.
struct ParticleConfig {
    std::string textureFileName;
    int maxParticles = 0;
    float duration = -1;     // seconds; -1 emits forever
    float emissionRate = 0;  // particles a second; from maxParticles / life when not given
    EmitterMode mode = EmitterMode::Gravity;
    ParticlePositionType positionType = ParticlePositionType::Free;

    float life = 0, lifeVar = 0;
    float angle = 0, angleVar = 0;  // degrees, counter-clockwise from +x
    Vec2 sourcePosition, sourcePositionVar;
    float startSize = 0, startSizeVar = 0;
    float endSize = -1, endSizeVar = 0;  // -1: the start size throughout
    ColorF startColor, startColorVar{0, 0, 0, 0};
    ColorF endColor, endColorVar{0, 0, 0, 0};
    float startSpin = 0, startSpinVar = 0;
    float endSpin = 0, endSpinVar = 0;

    // Gravity mode.
    Vec2 gravity;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;

    // Radius mode.
    float startRadius = 0, startRadiusVar = 0;
    float endRadius = -1, endRadiusVar = 0;  // -1: the start radius throughout
    float rotatePerSecond = 0, rotatePerSecondVar = 0;

    BlendFunc blend = blend::kDefault;

    // Reads a particle list's top-level dict; nothing (with a log line naming the list)
    // when it is not a dict or describes no particles at all.
    static std::optional<ParticleConfig> fromPlist(const PlistValue& dict,
                                                   std::string_view nameForLog);
};

// Maps a GL blend enum of a particle list to our factor; straight-alpha source factors
// become their premultiplied equivalents, since our textures are premultiplied.
std::optional<BlendFactor> blendFactorFromGl(long long glEnum, bool isSource);

}  // namespace eng
