#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace vm {

// The completion bursts: a particle burst with its sound when a tool ("particle 1.mp3",
// "toolComplete.plist", at the given point) or a whole phase ("particle 2.mp3",
// "PhaseCompleteParticle.plist", at design point (512, 384)) is complete. Finished systems
// stay in the layer until the scene ends.
class ParticleSetup : public eng::Layer {
  public:
    static eng::Ptr<ParticleSetup> create();
    bool init() override;
    std::string_view className() const override { return "ParticleSetup"; }

    // Remembers the flag and the point and fires the burst `delay` seconds from now. Requests
    // are not queued: a later request before the burst replaces the earlier one.
    void ResetParticle(bool phase, eng::Vec2 point, float delay);

    // What the next burst will use.
    bool phaseFlag() const { return phase_; }
    eng::Vec2 burstPoint() const { return point_; }

    // Above everything an activity puts in its scene.
    static constexpr int kBurstZ = 10000000;

  private:
    ParticleSetup() = default;
    void burst();

    bool phase_ = false;
    eng::Vec2 point_;
};

}  // namespace vm
