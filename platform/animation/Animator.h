// Animator: named states with clips, triggers that start them. The scene wires each trigger to
// a state; SetTrigger plays it. Clips animate a transform's local position and scale over time.
#pragma once

#include "platform/core/Component.h"

#include <string>
#include <vector>

namespace platform {

class Animator : public Behaviour<Animator> {
public:
    void SetTrigger(const std::string& name);
    // Every trigger set since creation, in order (scene tests and state dumps read it).
    const std::vector<std::string>& TriggerHistory() const { return triggerHistory_; }

private:
    std::vector<std::string> triggerHistory_;
};

} // namespace platform
