#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace eng {

// Something a Menu can press: a node (anchor at its centre) with an enabled flag, a
// selected (pressed) state and a callback. The menu hit-tests its bounding box, so the
// content size is the pressable area.
class MenuItem : public Node {
  public:
    using Callback = std::function<void(MenuItem*)>;

    static Ptr<MenuItem> create(Callback callback = nullptr);
    bool init() override;
    std::string_view className() const override { return "MenuItem"; }

    // A disabled item is skipped by the menu's hit test and does nothing when activated.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // Pressed or not; the menu selects the item under the finger and unselects it when the
    // finger leaves or lifts.
    virtual void setSelected(bool selected);
    bool isSelected() const { return selected_; }

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    // Calls the callback with this item, if the item is enabled. The callback may remove
    // the item or its menu, replace the scene or change the callback itself: the item stays
    // alive until the call returns.
    virtual void activate();

  protected:
    MenuItem() = default;
    explicit MenuItem(Callback callback) : callback_(std::move(callback)) {}

  private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// A menu item drawn with pictures: the normal one, and optionally one while selected and
// one while disabled (an empty name shows the normal picture in that state). The pictures
// are child sprites centred on the item, one visible at a time; the item's size is the
// normal picture's size.
class MenuItemImage : public MenuItem {
  public:
    static Ptr<MenuItemImage> create(std::string_view normal, std::string_view selected,
                                     Callback callback);
    static Ptr<MenuItemImage> create(std::string_view normal, std::string_view selected,
                                     std::string_view disabled, Callback callback);
    std::string_view className() const override { return "MenuItemImage"; }

    // Shows another normal picture; the item takes its size.
    void setNormalImage(std::string_view fileName);
    // Shows another picture while selected / disabled (empty: the normal one).
    void setSelectedImage(std::string_view fileName);
    void setDisabledImage(std::string_view fileName);

    Sprite* normalImage() const { return normalImage_.get(); }
    // Nothing when that state shows the normal picture.
    Sprite* selectedImage() const { return selectedImage_.get(); }
    Sprite* disabledImage() const { return disabledImage_.get(); }
    // The picture on show now.
    Sprite* shownImage() const;

    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;

  protected:
    explicit MenuItemImage(Callback callback) : MenuItem(std::move(callback)) {}

  private:
    // Puts a picture in a slot (or empties it) and keeps it centred.
    void setImage(Ptr<Sprite>& slot, std::string_view fileName);
    void layoutImages();
    void updateShownImage();

    Ptr<Sprite> normalImage_;
    Ptr<Sprite> selectedImage_;
    Ptr<Sprite> disabledImage_;
};

}  // namespace eng
