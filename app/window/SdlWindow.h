// SdlWindow: the game's window. Resizable and high-DPI aware: frames are drawn at the drawable
// size in pixels, and mouse and touch positions are converted to those pixels (origin bottom
// left). OpenGL ES 3.0 is asked for first, desktop OpenGL 3.3 core second.
//
// Touch: the first finger down is the primary pointer until it lifts; mouse events that SDL
// synthesises from touches are ignored so that a touch counts once.
#pragma once

#include "app/window/Display.h"
#include "app/window/WindowEvent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
struct SdlLibrary;
}

namespace frontend {

class SdlWindow : public Display {
public:
    // Null with the reason in `error`; `noDisplay` tells that there is no display to open on.
    static std::unique_ptr<SdlWindow> Create(glm::ivec2 size, const std::string& title, std::string& error,
                                             bool& noDisplay);
    ~SdlWindow() override;

    glm::ivec2 PixelSize() const override;
    void Present(const FrameTarget& frame) override;
    // Waits for the display between frames (vertical sync) or not.
    void SetVsync(bool on);
    // Events since the last call, in order.
    void Poll(std::vector<WindowEvent>& out);
    uint32_t WindowId() const;
    // Pixels per inch of the drawable on the window's display, scaled for high-DPI; 0 when unknown.
    float Dpi() const;

private:
    SdlWindow() = default;
    glm::vec2 ToPixels(float x, float y) const;
    const platform::SdlLibrary* sdl_ = nullptr;
    void* window_ = nullptr;  // SDL_Window
    void* context_ = nullptr; // SDL_GLContext
    int vsync_ = -1;
    bool touchActive_ = false;
    int64_t finger_ = 0;
};

} // namespace frontend
