// Game knowledge the script driver needs, supplied by the game at start.
#pragma once

#include <glm/glm.hpp>

namespace platform::ScriptHooks {

// Screen point (pixels, origin bottom left) of the front key of grid column `column` (from 0);
// false when there is no such column or key.
using ColumnLocator = bool (*)(int column, glm::vec2& screenPoint);
void SetColumnLocator(ColumnLocator locator);
ColumnLocator GetColumnLocator();

} // namespace platform::ScriptHooks
