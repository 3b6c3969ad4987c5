#pragma once

#include <string_view>
#include <vector>

#include "engine/fx/particles/ParticleConfig.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace eng {

// A particle emitter node driven by a particle list. It steps itself every tick while it
// is in a running scene and draws each live particle as a rotated, tinted square.
class ParticleSystem : public Node {
  public:
    // Reads the list through the engine's asset lookup; nothing (with a log line) when it is
    // missing or broken.
    static Ptr<ParticleSystem> create(std::string_view plistFile);
    static Ptr<ParticleSystem> createWithConfig(const ParticleConfig& config);
    // Reads a list and loads its picture ahead of the screen that shows it, into the
    // engine's loaded-ahead store, where the next create() of the file takes it. False
    // when it does not read (said now; the create() that takes it says nothing again).
    static bool prepare(std::string_view plistFile);
    std::string_view className() const override { return "ParticleSystem"; }

    // Starts emitting from the beginning (live particles are dropped).
    void resetSystem();
    // Stops emitting; live particles finish their lives.
    void stopSystem();
    bool isActive() const { return active_; }
    size_t particleCount() const { return particles_.size(); }
    // The emitter takes itself out of its parent once it is inactive and empty.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    void setPositionType(ParticlePositionType t) { config_.positionType = t; }
    void setDuration(float seconds) { config_.duration = seconds; }
    void setBlendFunc(BlendFunc b) { config_.blend = b; }
    const ParticleConfig& config() const { return config_; }
    Texture* texture() const { return texture_.get(); }

    void update(float dt) override;
    void draw(RenderVisitor& visitor, const Affine& world) const override;
    void onEnter() override;

  protected:
    ParticleSystem() = default;

  private:
    struct Particle {
        Vec2 pos;
        Vec2 startPos;  // emitter position at birth (free and relative types)
        ColorF color;
        ColorF deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        // Gravity mode.
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        // Radius mode.
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };

    void emitOne();
    float randomMinus1To1();
    Vec2 emitterPositionForType() const;

    ParticleConfig config_;
    Ptr<Texture> texture_;
    std::vector<Particle> particles_;
    bool active_ = true;
    bool autoRemove_ = false;
    float emitCounter_ = 0;
    float elapsed_ = 0;
};

}  // namespace eng
