// PositionEvent: a multicast event carrying a 2D position in input-panel units.
#pragma once

#include "platform/ui/Event.h"

#include <glm/glm.hpp>

namespace Extensions {

class PositionEvent : public platform::Event<glm::vec2> {};

} // namespace Extensions
