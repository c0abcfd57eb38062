// Display: where finished frames go. A window shows them; an offscreen context only keeps them
// (screenshots, benchmarks). Either way a GL context is current while it lives.
#pragma once

#include <glm/glm.hpp>
#include <string>

namespace frontend {

class FrameTarget;

class Display {
public:
    virtual ~Display() = default;
    // Size in pixels of the frames to draw.
    virtual glm::ivec2 PixelSize() const = 0;
    // Shows a finished frame (a window copies it to its back buffer and swaps).
    virtual void Present(const FrameTarget& frame) = 0;
    // "OpenGL ES 3.2 Mesa 22.3.6 on llvmpipe (LLVM 15.0.6, 256 bits)"
    static std::string ContextDescription();
    // Whether the current context renders on the CPU (Mesa's llvmpipe and the like).
    static bool SoftwareRenderer();
};

} // namespace frontend
