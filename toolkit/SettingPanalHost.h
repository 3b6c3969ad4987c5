#pragma once

#include "engine/scene/Node.h"

namespace vm {

// What the settings panel asks of the activity it sits on. An activity layer that needs more
// than the panel's own behaviour derives from this as well and overrides the hooks; the panel
// finds it through its parent and never includes an activity. Every hook does nothing unless
// overridden, so an activity without one still carries a working panel.
class SettingPanalHost {
  public:
    virtual ~SettingPanalHost() = default;

    // Writes the look the player made; called before the panel leaves the makeup table.
    virtual void saveLook() {}

    // Moves the activity's own transient nodes out of the share picture, and puts them back
    // once it is taken (the dress-up's wardrobe column, category panel and finish button).
    virtual void prepareShareCapture() {}
    virtual void restoreAfterShareCapture() {}

    // The layer whose vertical scale a small device's share capture stretches to full height
    // instead of moving the whole activity (the hair salon's character layer); nothing
    // elsewhere.
    virtual eng::Node* shareStretchedLayer() { return nullptr; }
};

}  // namespace vm
