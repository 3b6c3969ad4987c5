/*
 * Sets up a design-sized layer and withdraws its touches from the dispatcher when it stops
 * listening, changes mode, exits or is destroyed.
 */
#include "engine/scene/Layer.h"

#include "engine/Engine.h"
#include "engine/scene/Director.h"

namespace eng {

Ptr<Layer> Layer::create() {
    Ptr<Layer> l(new Layer());
    return l->init() ? l : nullptr;
}

bool Layer::init() {
    setContentSize(Engine::current().director().designSize());
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorForPosition(true);
    return true;
}

Layer::~Layer() {
    // The engine may already be gone, hence the check. onTouchesDropped() is not called, as a
    // virtual call from here could not reach a subclass.
    if (Engine* e = Engine::currentOrNull()) e->director().input().forget(this);
}

void Layer::dropTouches() {
    if (Engine* e = Engine::currentOrNull()) e->director().input().forget(this);
    onTouchesDropped();
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    // Set first, so onTouchesDropped() already sees touches as off.
    touchEnabled_ = enabled;
    if (!enabled) dropTouches();
}

void Layer::setTouchMode(TouchMode mode) {
    if (touchMode_ == mode) return;
    // The touches in progress were delivered the other way; they cannot switch halfway.
    dropTouches();
    touchMode_ = mode;
}

void Layer::onExit() {
    dropTouches();
    Node::onExit();
}

}  // namespace eng
