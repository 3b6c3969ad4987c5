#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "tests/support/EngineFixture.h"

namespace eng::test {

// Names parameterised cases after their `name` field.
struct CaseName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& i) const {
        return i.param.name;
    }
};

// An engine with a running scene and one node in it.
class ActionTest : public EngineFixture {
  protected:
    ActionTest() {
        node = Node::create();
        scene->addChild(node);
    }
    // Actions still running are stopped here, while what their callbacks and probes write
    // to is still alive.
    ~ActionTest() override { director().shutdown(); }

    // Ticks until the node has no running action, at most maxTicks; returns the ticks taken.
    int runToEnd(int maxTicks = 10000) { return runToEnd(*node, maxTicks); }
    int runToEnd(const Node& n, int maxTicks = 10000) {
        int taken = 0;
        while (n.numberOfRunningActions() > 0 && taken < maxTicks) {
            ticks(1);
            ++taken;
        }
        return taken;
    }

    // A CallFunc that appends a label, with the tick it ran in, to `events`.
    Ptr<CallFunc> mark(std::string label) {
        return CallFunc::create([this, label] {
            events.push_back(label + "@" + std::to_string(director().tickIndex()));
        });
    }

    Ptr<Node> node;
    std::vector<std::string> events;     // written by mark()
    std::vector<std::string> lifecycle;  // written by Probe
};

// An interval action that records what its container does to it: "name:start",
// "name:1" (update at t = 1) and "name:stop" go to a shared log; every t it gets is kept.
// Clones share the log but not the hook.
class Probe : public ActionInterval {
  public:
    static Ptr<Probe> create(std::string name, double duration, std::vector<std::string>* log) {
        Ptr<Probe> p(new Probe());
        p->initWithDuration(duration);
        p->name_ = std::move(name);
        p->log_ = log;
        return p;
    }
    Ptr<Action> clone() const override { return create(name_, duration_, log_); }
    Ptr<Action> reverse() const override { return create(name_ + "'", duration_, log_); }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        log_->push_back(name_ + ":start");
    }
    void update(double t) override {
        updates.push_back(t);
        if (t != 1.0) return;
        log_->push_back(name_ + ":1");
        if (onEnd) onEnd(target_);
    }
    void stop() override {
        log_->push_back(name_ + ":stop");
        ActionInterval::stop();
    }

    std::vector<double> updates;
    std::function<void(Node*)> onEnd;  // runs at update(1), like a callback would

  private:
    Probe() = default;
    std::string name_;
    std::vector<std::string>* log_ = nullptr;
};

}  // namespace eng::test
