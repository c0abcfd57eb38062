// OffscreenContext: a GL context with no window and no display server, through EGL (Mesa's
// surfaceless platform first, then an EGL device, then the default display). Frames are drawn
// into a FrameTarget and read back from there.
//
// It asks for OpenGL ES 3.0 and falls back to desktop OpenGL 3.3 core.
#pragma once

#include "app/window/Display.h"

#include <memory>
#include <string>

namespace frontend {

class OffscreenContext : public Display {
public:
    // Null with the reason in `error` when no context can be made.
    static std::unique_ptr<OffscreenContext> Create(glm::ivec2 size, std::string& error);
    ~OffscreenContext() override;

    glm::ivec2 PixelSize() const override { return size_; }
    void Present(const FrameTarget&) override {}

private:
    OffscreenContext() = default;
    void* display_ = nullptr; // EGLDisplay
    void* context_ = nullptr; // EGLContext
    void* surface_ = nullptr; // EGLSurface, only where surfaceless contexts are not offered
    glm::ivec2 size_{0};
};

} // namespace frontend
