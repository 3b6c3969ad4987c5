#pragma once

#include <string>
#include <string_view>

#include "engine/actions/Action.h"

namespace vm {

// Plays a sound effect for exactly its duration: started once when the action starts,
// stopped when it stops (at its end inside a sequence, or when removed earlier).
class SoundEffectAction : public eng::ActionInterval {
  public:
    static eng::Ptr<SoundEffectAction> create(std::string_view fileName, float duration);

    bool init(std::string_view fileName, float duration);
    const std::string& getFileName() const { return fileName_; }
    // The id of the playing effect; 0 until started.
    unsigned getID() const { return id_; }

    void startWithTarget(eng::Node* target) override;
    void stop() override;
    eng::Ptr<eng::Action> reverse() const override { return clone(); }
    eng::Ptr<eng::Action> clone() const override;

  private:
    std::string fileName_;
    unsigned id_ = 0;
};

}  // namespace vm
