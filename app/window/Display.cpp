#include "app/window/Display.h"

#include "app/render/Gl.h"

namespace frontend {

std::string Display::ContextDescription() {
    auto text = [](GLenum name) {
        const auto* s = reinterpret_cast<const char*>(gl::GetString(name));
        return std::string(s ? s : "?");
    };
    return text(GL_VERSION) + " on " + text(GL_RENDERER);
}

bool Display::SoftwareRenderer() {
    const auto* s = reinterpret_cast<const char*>(gl::GetString(GL_RENDERER));
    const std::string renderer = s ? s : "";
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader"})
        if (renderer.find(name) != std::string::npos) return true;
    return false;
}

} // namespace frontend
