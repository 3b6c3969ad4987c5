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
    for (; i < kids.size() && kids[i]->zOrder() < 0; ++i) collectInDrawOrder(kids[i].get(), want, out);
    if (auto* layer = dynamic_cast<Layer*>(node)) {
        const bool listens = want == Want::Touches ? layer->isTouchEnabled() : layer->isBackKeyEnabled();
        if (listens) out.emplace_back(layer);
    }
    for (; i < kids.size(); ++i) collectInDrawOrder(kids[i].get(), want, out);
}

std::vector<Ptr<Layer>> listenersTopmostFirst(Node* scene, Want want) {
    std::vector<Ptr<Layer>> out;
    if (scene) collectInDrawOrder(scene, want, out);
    std::reverse(out.begin(), out.end());
    return out;
}

bool stillListening(const Layer* l) { return l->isRunning() && l->isTouchEnabled(); }

}  // namespace

TouchDispatcher::ActiveTouch* TouchDispatcher::findTouch(int id) {
    auto it = touches_.find(id);
    return it == touches_.end() ? nullptr : &it->second;
}

void TouchDispatcher::dispatchTouch(Node* scene, TouchPhase phase, int id, Vec2 location) {
    if (phase == TouchPhase::Began) {
        // A second began for a finger still down ends nothing: it starts over.
        ActiveTouch fresh;
        fresh.touch = {id, location, location, location};
        touches_[id] = std::move(fresh);
    }
    ActiveTouch* active = findTouch(id);
    if (!active) {
        // Moved or ended for a touch we never saw began for (it began before this scene or
        // while input was off): multi-touch listeners still hear it, nobody claimed it.
        ActiveTouch orphan;
        orphan.touch = {id, location, location, location};
        touches_[id] = std::move(orphan);
        active = findTouch(id);
    }
    if (phase != TouchPhase::Began) {
        active->touch.previousLocation = active->touch.location;
        active->touch.location = location;
    }
    const Touch touch = active->touch;  // handlers may end or forget this touch meanwhile

    for (const Ptr<Layer>& layer : listenersTopmostFirst(scene, Want::Touches)) {
        if (!stillListening(layer.get())) continue;
        if (layer->touchMode() == TouchMode::Multi) {
            const std::vector<Touch> set{touch};
            switch (phase) {
                case TouchPhase::Began: layer->onTouchesBegan(set); break;
                case TouchPhase::Moved: layer->onTouchesMoved(set); break;
                case TouchPhase::Ended: layer->onTouchesEnded(set); break;
                case TouchPhase::Cancelled: layer->onTouchesCancelled(set); break;
            }
            continue;
        }
        if (phase == TouchPhase::Began) {
            if (!layer->onTouchBegan(touch)) continue;
            // The handler may have switched touches off or left the scene while accepting.
            if (!stillListening(layer.get())) continue;
            if (ActiveTouch* a = findTouch(id)) a->claimedBy.push_back(layer.get());
            if (layer->swallowsTouches()) break;
            continue;
        }
        ActiveTouch* a = findTouch(id);
        const bool claimed =
            a && std::find(a->claimedBy.begin(), a->claimedBy.end(), layer.get()) != a->claimedBy.end();
        if (!claimed) continue;
        const bool swallows = layer->swallowsTouches();
        switch (phase) {
            case TouchPhase::Moved: layer->onTouchMoved(touch); break;
            case TouchPhase::Ended: layer->onTouchEnded(touch); break;
            case TouchPhase::Cancelled: layer->onTouchCancelled(touch); break;
            case TouchPhase::Began: break;
        }
        if (swallows) break;
    }
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) touches_.erase(id);
}

void TouchDispatcher::dispatchBackKey(Node* scene) {
    for (const Ptr<Layer>& layer : listenersTopmostFirst(scene, Want::BackKey)) {
        if (layer->isRunning() && layer->isBackKeyEnabled()) layer->onBackKey();
    }
}

void TouchDispatcher::forget(const Layer* listener) {
    for (auto& [id, active] : touches_) {
        auto& c = active.claimedBy;
        c.erase(std::remove(c.begin(), c.end(), listener), c.end());
    }
}

void TouchDispatcher::reset() { touches_.clear(); }

}  // namespace eng
