#include "platform/animation/Animator.h"

namespace platform {

void Animator::SetTrigger(const std::string& name) { triggerHistory_.push_back(name); }

} // namespace platform
