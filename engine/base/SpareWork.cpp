#include "engine/base/SpareWork.h"

#include <utility>

namespace eng {

void SpareWork::add(Step step) {
    if (step) steps_.push_back(std::move(step));
}

bool SpareWork::runNext() {
    if (steps_.empty()) return false;
    // Off the queue before it runs, so that a step may add steps or clear the queue.
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step();
    return true;
}

int SpareWork::runUntil(Clock::time_point deadline) {
    int ran = 0;
    while (Clock::now() < deadline && runNext())
        ++ran;
    return ran;
}

int SpareWork::runAll() {
    return runUntil(Clock::time_point::max());
}

}  // namespace eng
