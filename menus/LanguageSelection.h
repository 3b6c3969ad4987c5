#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/SpareWork.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "toolkit/VEScrollView.h"

namespace vm {

// The language popup: a scrolling list of the 55 languages. Choosing one persists it, tells
// the host and rebuilds the title screen in that language; the close button only closes.
// The title screen adds it at z-order 100, the activity chooser at 10,000,000.
class LanguageSelection : public eng::Layer {
  public:
    static eng::Ptr<LanguageSelection> create();
    static eng::Ptr<eng::Scene> scene();
    // Queues, as spare work, what opening the popup does first: its fonts opened (a file a
    // step), its names read and its pictures loaded, then its cells built, one language a
    // step, for the popup to take when it opens, so that it opens within a frame. The
    // screens that show its button call this.
    static void prepareAhead(eng::SpareWork& work);
    bool init() override;
    std::string_view className() const override { return "LanguageSelection"; }

    // The list's tap: the cell of language id i carries the tag kCellTagBase + i.
    void scrollTouchHandler(eng::Node* cell);

    // Touches only convert their location; an end on the close button closes the popup.
    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onTouchEnded(const eng::Touch& touch) override;

    eng::Sprite* background() const { return background_; }
    eng::Sprite* closeButton() const { return closeButton_; }
    VEScrollView* scrollView() const { return scrollView_; }
    eng::Vec2 lastTouchPoint() const { return lastTouch_; }

    static constexpr int kCellTagBase = 10000;
    static constexpr int kBackgroundTag = 1000;
    static constexpr int kCloseTag = 1001;

  private:
    LanguageSelection() = default;
    void addLanguageCells();

    eng::Sprite* background_ = nullptr;
    eng::Sprite* closeButton_ = nullptr;
    VEScrollView* scrollView_ = nullptr;
    eng::Vec2 lastTouch_;
};

}  // namespace vm
