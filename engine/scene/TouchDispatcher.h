#pragma once

#include <map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Touch.h"

namespace eng {

class Layer;
class Node;

// Delivers touches and the back key to the listening layers of the running scene,
// topmost first (reverse draw order), as the engine's input contract says.
class TouchDispatcher {
public:
    TouchDispatcher() = default;
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // One touch event, location in world points (already validated as finite).
    void dispatchTouch(Node* scene, TouchPhase phase, int id, Vec2 location);
    void dispatchBackKey(Node* scene);

    // Drops every claim of a listener (touches switched off, left the scene, destroyed).
    void forget(const Layer* listener);
    // Drops all touches in progress (scene replaced).
    void reset();

    // Number of touches in progress (for tests).
    size_t activeTouchCount() const { return touches_.size(); }

private:
    struct ActiveTouch {
        Touch touch;
        std::vector<const Layer*> claimedBy;  // single-touch listeners that accepted it
    };

    ActiveTouch* findTouch(int id);

    std::map<int, ActiveTouch> touches_;
};

}  // namespace eng
