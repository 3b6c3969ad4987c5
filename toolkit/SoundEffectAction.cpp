/*
 * Ties one playback of a sound effect to the life of an interval action: starting the action
 * starts the sound and keeps its id, stopping the action uses that id to silence it.
 */
#include "toolkit/SoundEffectAction.h"

#include "engine/Engine.h"
#include "engine/audio/AudioPlayer.h"

namespace vm {

eng::Ptr<SoundEffectAction> SoundEffectAction::create(std::string_view fileName, float duration) {
    eng::Ptr<SoundEffectAction> a(new SoundEffectAction());
    return a->init(fileName, duration) ? a : nullptr;
}

bool SoundEffectAction::init(std::string_view fileName, float duration) {
    initWithDuration(duration);
    fileName_ = std::string(fileName);
    id_ = 0;
    return true;
}

void SoundEffectAction::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    id_ = eng::Engine::current().audio().playEffect(fileName_, false);
}

void SoundEffectAction::stop() {
    eng::ActionInterval::stop();
    // Id 0 means there is nothing to silence, and the engine itself may already be gone.
    if (id_ != 0) {
        if (eng::Engine* e = eng::Engine::currentOrNull()) e->audio().stopEffect(id_);
    }
}

eng::Ptr<eng::Action> SoundEffectAction::clone() const {
    return create(fileName_, static_cast<float>(duration()));
}

}  // namespace vm
