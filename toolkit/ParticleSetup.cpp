/*
 * Plays a completion burst some time after it is requested. The request stores its kind and point
 * in fields and schedules one callback, which reads them, plays the sound and adds a new particle
 * system to the layer.
 */
#include "toolkit/ParticleSetup.h"

#include "engine/Engine.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "shell/Layout.h"

namespace vm {
namespace {

constexpr const char* kBurstKey = "ParticleSetup.burst";

}  // namespace

eng::Ptr<ParticleSetup> ParticleSetup::create() {
    eng::Ptr<ParticleSetup> layer(new ParticleSetup());
    return layer->init() ? layer : nullptr;
}

bool ParticleSetup::init() {
    return eng::Layer::init();
}

void ParticleSetup::ResetParticle(bool phase, eng::Vec2 point, float delay) {
    phase_ = phase;
    point_ = point;
    // Scheduling the key again replaces the pending burst, so only the last request fires.
    scheduleOnce(kBurstKey, delay, [this](float) { burst(); });
}

void ParticleSetup::burst() {
    const bool phase = phase_;
    // Played before the particle list is loaded, so the sound is heard even when the load fails.
    eng::Engine::current().audio().playEffect(phase ? "particle 2.mp3" : "particle 1.mp3");
    const char* list = phase ? "PhaseCompleteParticle.plist" : "toolComplete.plist";
    eng::Ptr<eng::ParticleSystem> system = eng::ParticleSystem::create(list);
    if (!system) {
        VM_LOGE("ParticleSetup", "no burst: \"%s\" cannot be loaded", list);
        return;
    }
    system->setScale(POSX(), POSY());
    // A phase burst ignores the requested point; a tool burst uses it unscaled.
    system->setPosition(phase ? eng::Vec2{512 * POSX(), 384 * POSY()} : point_);
    addChild(system, kBurstZ);
    if (!phase) system->resetSystem();
}

}  // namespace vm
