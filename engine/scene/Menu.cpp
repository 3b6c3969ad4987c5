#include "engine/scene/Menu.h"

#include "engine/base/Log.h"

namespace eng {

Ptr<Menu> Menu::create() {
    Ptr<Menu> m(new Menu());
    return m->init() ? m : nullptr;
}

Ptr<Menu> Menu::create(std::initializer_list<Ptr<MenuItem>> items) {
    return create(std::vector<Ptr<MenuItem>>(items));
}

Ptr<Menu> Menu::create(const std::vector<Ptr<MenuItem>>& items) {
    std::vector<MenuItem*> raw;
    raw.reserve(items.size());
    for (const Ptr<MenuItem>& item : items)
        raw.push_back(item.get());
    return create(raw);
}

Ptr<Menu> Menu::create(const std::vector<MenuItem*>& items) {
    Ptr<Menu> m = create();
    if (!m) return nullptr;
    for (MenuItem* item : items) {
        if (!item) {
            VM_LOGE("menu", "create: an empty item was skipped");
            continue;
        }
        m->addChild(item);
    }
    return m;
}

bool Menu::init() {
    if (!Layer::init()) return false;
    setPosition(0, 0);
    setTouchMode(TouchMode::Single);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

bool Menu::isShownOnScreen() const {
    for (const Node* n = this; n; n = n->parent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

MenuItem* Menu::itemAt(Vec2 worldPoint) const {
    // A menu scaled to nothing maps the point to NaN, which no box contains.
    const Vec2 local = convertToNodeSpace(worldPoint);
    const auto& kids = children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->boundingBox().containsPoint(local)) return item;
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    if (item == selected_.get()) return;
    // selected_ is settled before the items hear about it, so an item reacting to its
    // selection sees the menu in its new state.
    Ptr<MenuItem> previous = std::move(selected_);
    selected_ = item;
    if (previous) previous->setSelected(false);
    if (item) item->setSelected(true);
}

void Menu::stopTracking() {
    tracking_ = false;
    select(nullptr);
}

bool Menu::onTouchBegan(const Touch& touch) {
    if (!isEnabled() || !isShownOnScreen()) return false;
    MenuItem* item = itemAt(touch.location);
    if (!item) return false;
    // A second finger on an item is still the menu's, so nothing below reacts to a touch
    // on a button; it just presses nothing while the first finger is down.
    if (tracking_) return true;
    tracking_ = true;
    trackedId_ = touch.id;
    select(item);
    return true;
}

void Menu::onTouchMoved(const Touch& touch) {
    if (!tracking_ || touch.id != trackedId_) return;
    // A menu hidden under the finger shows nothing to press.
    select(isShownOnScreen() ? itemAt(touch.location) : nullptr);
}

void Menu::onTouchEnded(const Touch& touch) {
    if (!tracking_ || touch.id != trackedId_) return;
    // The selection follows the finger to where it lifted, as a last move would.
    Ptr<MenuItem> target = isShownOnScreen() ? itemAt(touch.location) : nullptr;
    stopTracking();
    // The menu is idle before the callback runs, which may remove it, switch it off or
    // replace the scene; nothing of the menu is used after it.
    if (target) target->activate();
}

void Menu::onTouchCancelled(const Touch& touch) {
    if (!tracking_ || touch.id != trackedId_) return;
    stopTracking();
}

void Menu::onTouchesDropped() {
    stopTracking();
}

}  // namespace eng
