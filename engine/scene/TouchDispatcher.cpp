#include "engine/scene/TouchDispatcher.h"

#include <algorithm>

#include "engine/scene/Layer.h"

namespace eng {
namespace {

enum class Want { Touches, BackKey };

// Appends the listening layers of a subtree in draw order: children below zero, the node,
// then the other children.
void collectInDrawOrder(Node* node, Want want, std::vector<Ptr<Layer>>& out) {
    const auto& kids = node->children();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->zOrder() < 0; ++i)
        collectInDrawOrder(kids[i].get(), want, out);
    if (auto* layer = dynamic_cast<Layer*>(node)) {
        const bool listens =
            want == Want::Touches ? layer->isTouchEnabled() : layer->isBackKeyEnabled();
        if (listens) out.emplace_back(layer);
    }
    for (; i < kids.size(); ++i)
        collectInDrawOrder(kids[i].get(), want, out);
}

std::vector<Ptr<Layer>> listenersTopmostFirst(Node* scene, Want want) {
    std::vector<Ptr<Layer>> out;
    if (scene) collectInDrawOrder(scene, want, out);
    std::reverse(out.begin(), out.end());
    return out;
}

bool stillListening(const Layer* l) {
    return l->isRunning() && l->isTouchEnabled();
}

}  // namespace

TouchDispatcher::ActiveTouch* TouchDispatcher::findTouch(int id) {
    auto it = touches_.find(id);
    return it == touches_.end() ? nullptr : &it->second;
}

bool TouchDispatcher::isListener(int id, const Layer* layer) {
    const ActiveTouch* a = findTouch(id);
    return a && std::find(a->listeners.begin(), a->listeners.end(), layer) != a->listeners.end();
}

void TouchDispatcher::removeListener(int id, const Layer* layer) {
    if (ActiveTouch* a = findTouch(id)) {
        auto& l = a->listeners;
        l.erase(std::remove(l.begin(), l.end(), layer), l.end());
    }
}

void TouchDispatcher::dispatchTouch(Node* scene, TouchPhase phase, int id, Vec2 location) {
    if (phase == TouchPhase::Began) {
        if (ActiveTouch* old = findTouch(id)) {
            // The host lost this finger's end. Whoever holds the old touch (a menu with a
            // pressed item) would wait for it forever, so it ends as a cancel, where it was.
            old->touch.previousLocation = old->touch.location;
            deliverLater(scene, TouchPhase::Cancelled, id);
            touches_.erase(id);
        }
        touches_[id] = ActiveTouch{Touch{id, location, location, location}, {}};
        deliverBegan(scene, id);
        return;
    }
    // A touch we never saw begin began before this scene or while input was ignored:
    // nobody here knows it, and its end must not look like a tap to the new listeners.
    ActiveTouch* active = findTouch(id);
    if (!active) return;
    active->touch.previousLocation = active->touch.location;
    active->touch.location = location;
    deliverLater(scene, phase, id);
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) touches_.erase(id);
}

void TouchDispatcher::deliverBegan(Node* scene, int id) {
    const Touch touch = touches_.at(id).touch;  // handlers may forget or reset meanwhile
    for (const Ptr<Layer>& layer : listenersTopmostFirst(scene, Want::Touches)) {
        if (!stillListening(layer.get())) continue;
        ActiveTouch* active = findTouch(id);
        if (!active) return;  // a handler dropped every touch
        // Listed before its handler runs, so that a handler switching its own touches off
        // (or leaving the scene) takes itself off the list again.
        active->listeners.push_back(layer.get());
        if (layer->touchMode() == TouchMode::Multi) {
            layer->onTouchesBegan({touch});
            continue;
        }
        if (!layer->onTouchBegan(touch)) {
            removeListener(id, layer.get());
            continue;
        }
        // A listener that switched itself off while accepting holds nothing to swallow with.
        if (layer->swallowsTouches() && isListener(id, layer.get())) return;
    }
}

void TouchDispatcher::deliverLater(Node* scene, TouchPhase phase, int id) {
    const ActiveTouch* active = findTouch(id);
    if (!active || active->listeners.empty()) return;
    const Touch touch = active->touch;
    for (const Ptr<Layer>& layer : listenersTopmostFirst(scene, Want::Touches)) {
        if (!stillListening(layer.get()) || !isListener(id, layer.get())) continue;
        if (layer->touchMode() == TouchMode::Multi) {
            const std::vector<Touch> set{touch};
            switch (phase) {
                case TouchPhase::Moved:
                    layer->onTouchesMoved(set);
                    break;
                case TouchPhase::Ended:
                    layer->onTouchesEnded(set);
                    break;
                case TouchPhase::Cancelled:
                    layer->onTouchesCancelled(set);
                    break;
                case TouchPhase::Began:
                    break;
            }
            continue;
        }
        switch (phase) {
            case TouchPhase::Moved:
                layer->onTouchMoved(touch);
                break;
            case TouchPhase::Ended:
                layer->onTouchEnded(touch);
                break;
            case TouchPhase::Cancelled:
                layer->onTouchCancelled(touch);
                break;
            case TouchPhase::Began:
                break;
        }
    }
}

void TouchDispatcher::dispatchBackKey(Node* scene) {
    for (const Ptr<Layer>& layer : listenersTopmostFirst(scene, Want::BackKey)) {
        if (layer->isRunning() && layer->isBackKeyEnabled()) layer->onBackKey();
    }
}

void TouchDispatcher::forget(const Layer* listener) {
    for (auto& [id, active] : touches_) {
        auto& l = active.listeners;
        l.erase(std::remove(l.begin(), l.end(), listener), l.end());
    }
}

void TouchDispatcher::reset() {
    touches_.clear();
}

}  // namespace eng
