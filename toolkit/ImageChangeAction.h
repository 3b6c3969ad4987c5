#pragma once

#include <string>
#include <string_view>

#include "engine/actions/Action.h"

namespace vm {

// A timer of a given duration that leaves its sprite showing another picture: when it
// starts, it runs on the target a separate delay of its duration followed by a one-frame
// animation of the picture. Stopping this action early does not cancel that; stopping all
// actions of the target does.
class ImageChangeAction : public eng::ActionInterval {
  public:
    // Nothing when the action cannot be built.
    static eng::Ptr<ImageChangeAction> create(std::string_view fileName, float duration);

    bool init(std::string_view fileName, float duration);
    const std::string& getFileName() const { return fileName_; }

    void startWithTarget(eng::Node* target) override;
    eng::Ptr<eng::Action> clone() const override;

  private:
    std::string fileName_;
};

}  // namespace vm
