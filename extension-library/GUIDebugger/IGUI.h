// IGUI: one drawable row of the debug value overlay (GUIDebugger).
#pragma once

namespace Extensions {

class IGUI {
public:
    virtual ~IGUI() = default;
    // Draws the row in the current immediate-mode GUI pass.
    virtual void Draw() = 0;
};

} // namespace Extensions
