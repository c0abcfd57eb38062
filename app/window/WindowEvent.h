// WindowEvent: what the window reports, already in the platform's terms. Pointer positions are
// screen pixels with the origin at the bottom left (as platform::Input uses them).
#pragma once

#include <glm/glm.hpp>

namespace frontend {

struct WindowEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, Key, FocusGained, FocusLost, Close };
    Kind kind = Kind::Close;
    glm::vec2 position{0}; // pointer events
    char key = 0;          // 'A'..'Z' or '0'..'9'
};

} // namespace frontend
