#pragma once

#include <map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Touch.h"

namespace eng {

class Layer;
class Node;

// Delivers touches and the back key to the listening layers of the running scene,
// topmost first (reverse draw order).
//
// Who hears a touch is settled when it begins: every multi-touch listener down to the first
// swallowing single-touch listener that accepts it, and the single-touch listeners that
// accept it on the way. Its later events go to those listeners only, and only while they
// still listen; a listener that is forgotten mid-touch (touches off, left the scene) is not
// asked again for that touch, even if it listens again before the touch ends.
class TouchDispatcher {
  public:
    TouchDispatcher() = default;
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // One touch event, location in world points (already validated as finite). Moved, ended
    // and cancelled for a touch whose began was never seen (it began on a replaced scene or
    // while input was ignored) reach nobody. A second began for a finger still down cancels
    // the first touch for its listeners, then starts over.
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
        // The listeners that hear this touch: multi-touch listeners that were told it began
        // and single-touch listeners that accepted it.
        std::vector<const Layer*> listeners;
    };

    ActiveTouch* findTouch(int id);
    bool isListener(int id, const Layer* layer);
    void removeListener(int id, const Layer* layer);
    void deliverBegan(Node* scene, int id);
    void deliverLater(Node* scene, TouchPhase phase, int id);

    std::map<int, ActiveTouch> touches_;
};

}  // namespace eng
