#pragma once

#include <initializer_list>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

namespace eng {

// A frame-sized layer of menu items that turns taps into item callbacks.
//
// Its position defaults to (0, 0), its lower-left corner, and the items are placed in the
// menu's own space: under a full-frame parent at the origin an item's position is a design
// point. Touches are on when the menu is created, in single-touch mode, and swallowed: a
// touch that begins on a visible, enabled item belongs to the menu alone, while one that
// begins anywhere else falls through to the listeners below. The menu presses with one
// finger at a time: a second finger that lands on an item meanwhile is swallowed too, and
// does nothing.
//
// Pressing: the item under the finger is selected while the finger stays on it; lifting the
// finger on an item unselects it and activates it; a cancelled touch only unselects. The
// handlers are the single-touch ones, so a menu stays in single-touch mode.
class Menu : public Layer {
  public:
    static Ptr<Menu> create();
    // Empty entries are skipped with a log line.
    static Ptr<Menu> create(std::initializer_list<Ptr<MenuItem>> items);
    static Ptr<Menu> create(const std::vector<Ptr<MenuItem>>& items);
    static Ptr<Menu> create(const std::vector<MenuItem*>& items);
    bool init() override;
    std::string_view className() const override { return "Menu"; }

    // The menu's single switch: setEnabled(b) is setTouchEnabled(b) and isEnabled() is
    // isTouchEnabled(), so either call turns the menu off and on. Switched off, the menu
    // claims nothing, unselects its pressed item and forgets the touch it was following:
    // that touch never activates anything, even if the menu is switched on before it ends.
    void setEnabled(bool enabled) { setTouchEnabled(enabled); }
    bool isEnabled() const { return isTouchEnabled(); }

    // The item pressed now (nothing when no finger is on an item).
    MenuItem* selectedItem() const { return selected_.get(); }
    // The topmost visible, enabled item whose box holds the world point, or nothing.
    MenuItem* itemAt(Vec2 worldPoint) const;

    bool onTouchBegan(const Touch& touch) override;
    void onTouchMoved(const Touch& touch) override;
    void onTouchEnded(const Touch& touch) override;
    void onTouchCancelled(const Touch& touch) override;

  protected:
    Menu() = default;
    void onTouchesDropped() override;

  private:
    // True when the menu and all its ancestors are shown.
    bool isShownOnScreen() const;
    // Moves the selection to item (or clears it with nothing).
    void select(MenuItem* item);
    // Stops following the finger and unselects the pressed item.
    void stopTracking();

    Ptr<MenuItem> selected_;
    bool tracking_ = false;
    int trackedId_ = 0;
};

}  // namespace eng
