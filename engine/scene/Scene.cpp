/*
 * Builds the frame-sized root a screen hangs under; init reads the design size from the current
 * engine's director, so the engine must be there before a scene is created.
 */
#include "engine/scene/Scene.h"

#include "engine/Engine.h"
#include "engine/scene/Director.h"

namespace eng {

Ptr<Scene> Scene::create() {
    Ptr<Scene> s(new Scene());
    return s->init() ? s : nullptr;
}

Ptr<Scene> Scene::holding(Ptr<Node> screen) {
    if (!screen) return nullptr;
    Ptr<Scene> s = create();
    if (s) s->addChild(screen.get());
    return s;
}

bool Scene::init() {
    setContentSize(Engine::current().director().designSize());
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorForPosition(true);
    return true;
}

}  // namespace eng
