/*
 * Formats all three components from a single getter call, so they belong to the same reading.
 */
#include "extension-library/GUIDebugger/Vector3GUI.h"

namespace Extensions {

std::string Vector3GUI::GetValue() const {
    if (!GETValueEvent) return {};
    const glm::vec3 v = GETValueEvent();
    return "X:" + NumberFormat::Float(v.x) + " Y:" + NumberFormat::Float(v.y) +
           " Z:" + NumberFormat::Float(v.z);
}

} // namespace Extensions
