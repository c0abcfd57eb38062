/*
 * Formats both components from a single getter call; an unset getter gives empty text.
 */
#include "extension-library/GUIDebugger/Vector2GUI.h"

namespace Extensions {

std::string Vector2GUI::GetValue() const {
    if (!GETValueEvent) return {};
    const glm::vec2 v = GETValueEvent();
    return "X:" + NumberFormat::Float(v.x) + " Y:" + NumberFormat::Float(v.y);
}

} // namespace Extensions
