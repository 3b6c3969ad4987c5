#pragma once

#include "engine/scene/Node.h"

namespace eng {

// The root of a screen: a frame-sized node the director runs.
class Scene : public Node {
  public:
    static Ptr<Scene> create();
    // A new scene with `screen` as its only child; none when there is no screen (a screen
    // whose init failed).
    static Ptr<Scene> holding(Ptr<Node> screen);
    bool init() override;
    std::string_view className() const override { return "Scene"; }

  protected:
    Scene() = default;
};

}  // namespace eng
