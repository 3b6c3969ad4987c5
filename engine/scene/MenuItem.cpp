/*
 * Keeps the enabled and selected flags of a pressable item, runs its callback, and picks which of
 * up to three child sprites is visible for those flags. Menu drives it from outside through
 * setSelected() and activate(). In MenuItemImage a change of flag or picture ends in
 * updateShownImage(), which asks shownImage() for the one sprite to show. The normal picture sets
 * the content size, and the other pictures are centred against that size.
 */
#include "engine/scene/MenuItem.h"

namespace eng {

// --- MenuItem ------------------------------------------------------------------------------

Ptr<MenuItem> MenuItem::create(Callback callback) {
    Ptr<MenuItem> item(new MenuItem(std::move(callback)));
    return item->init() ? item : nullptr;
}

bool MenuItem::init() {
    // With the anchor in the middle, the item's position is the centre of its picture, and scaling
    // or turning happens about that centre.
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}

void MenuItem::setSelected(bool selected) {
    selected_ = selected;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may free this item (its menu removed, the scene torn down) or replace
    // callback_ while it runs: keep both alive until it returns.
    Ptr<MenuItem> keepAlive(this);
    const Callback callback = callback_;
    callback(this);
}

// --- MenuItemImage -------------------------------------------------------------------------

Ptr<MenuItemImage> MenuItemImage::create(std::string_view normal, std::string_view selected,
                                         Callback callback) {
    return create(normal, selected, {}, std::move(callback));
}

Ptr<MenuItemImage> MenuItemImage::create(std::string_view normal, std::string_view selected,
                                         std::string_view disabled, Callback callback) {
    Ptr<MenuItemImage> item(new MenuItemImage(std::move(callback)));
    if (!item->init()) return nullptr;
    item->setNormalImage(normal);
    item->setSelectedImage(selected);
    // An empty name leaves the slot empty, which is how the three-argument create() gets an item
    // that looks normal while disabled.
    item->setDisabledImage(disabled);
    return item;
}

void MenuItemImage::setNormalImage(std::string_view fileName) {
    if (normalImage_) {
        normalImage_->setTexture(fileName);
    } else {
        normalImage_ = Sprite::create(fileName);
        addChild(normalImage_);
    }
    // The size is set before layoutImages() because the centre is computed from it. A 100x40
    // normal picture puts the centre at (50, 20); a 120x50 selected picture then overhangs by 10
    // at each side and by 5 above and below, while the pressable area stays 100x40.
    setContentSize(normalImage_->contentSize());
    layoutImages();
    updateShownImage();
}

void MenuItemImage::setSelectedImage(std::string_view fileName) {
    setImage(selectedImage_, fileName);
}

void MenuItemImage::setDisabledImage(std::string_view fileName) {
    setImage(disabledImage_, fileName);
}

void MenuItemImage::setImage(Ptr<Sprite>& slot, std::string_view fileName) {
    if (fileName.empty()) {
        // The child is removed while slot still points to it; clearing slot first would lose the
        // pointer and leave the sprite in the tree. slot refers to the member itself, so the
        // assignment below empties the item's own field.
        if (slot) removeChild(slot);
        slot = nullptr;
    } else if (slot) {
        slot->setTexture(fileName);
    } else {
        slot = Sprite::create(fileName);
        addChild(slot);
    }
    layoutImages();
    // A new node starts visible, so without this call a freshly added selected picture would be
    // drawn along with the normal one.
    updateShownImage();
}

void MenuItemImage::layoutImages() {
    // Centred, so that a pressed picture of another size stays over the normal one.
    const Vec2 centre{contentSize().width * 0.5f, contentSize().height * 0.5f};
    for (Sprite* s : {normalImage_.get(), selectedImage_.get(), disabledImage_.get()}) {
        if (!s) continue;
        s->setAnchorPoint({0.5f, 0.5f});
        s->setPosition(centre);
    }
}

Sprite* MenuItemImage::shownImage() const {
    if (!isEnabled() && disabledImage_) return disabledImage_.get();
    // A disabled item without a picture of its own looks normal, never pressed.
    if (isEnabled() && isSelected() && selectedImage_) return selectedImage_.get();
    return normalImage_.get();
}

void MenuItemImage::updateShownImage() {
    Sprite* shown = shownImage();
    for (Sprite* s : {normalImage_.get(), selectedImage_.get(), disabledImage_.get()}) {
        if (s) s->setVisible(s == shown);
    }
}

void MenuItemImage::setEnabled(bool enabled) {
    // The base stores the flag first because shownImage() reads it back through isEnabled().
    MenuItem::setEnabled(enabled);
    updateShownImage();
}

void MenuItemImage::setSelected(bool selected) {
    MenuItem::setSelected(selected);
    updateShownImage();
}

}  // namespace eng
