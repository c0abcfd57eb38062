/*
 * Opens an SDL window with an OpenGL context, copies finished frames onto it and turns SDL's
 * events into WindowEvents. Create settles the video driver, then tries one context profile after
 * another, and returns an object only when window, context and GL functions are all there; the
 * other methods therefore use sdl_ and window_ unchecked. Sizes come in two units, window units
 * and drawable pixels, and ToPixels and Dpi convert by the ratio of the two. Poll remembers the
 * finger it follows in touchActive_ and finger_ from one call to the next.
 */
#include "app/window/SdlWindow.h"

#include "app/render/FrameTarget.h"
#include "app/render/Gl.h"
#include "platform/backends/sdl/SdlLibrary.h"

#include <cstdlib>
#include <unistd.h>

namespace frontend {
namespace {

SDL_Window* AsWindow(void* w) {
    return static_cast<SDL_Window*>(w);
}

// The SDL video drivers worth trying: those whose display server the environment names, and
// KMS/DRM where a DRM device is there. Empty: there is no display.
std::string DisplayDrivers() {
    std::string drivers;
    auto add = [&](const char* name) {
        if (!drivers.empty()) drivers += ',';
        drivers += name;
    };
    // A variable that is set but empty counts as unset. SDL tries the names in list order, so with
    // both variables set and a usable card the result is "x11,wayland,kmsdrm".
    if (const char* v = std::getenv("DISPLAY"); v && *v) add("x11");
    if (const char* v = std::getenv("WAYLAND_DISPLAY"); v && *v) add("wayland");
    for (const char* card : {"/dev/dri/card0", "/dev/dri/card1"})
        if (access(card, R_OK | W_OK) == 0) {
            // One card that can be read and written is enough; the break keeps the driver from
            // being listed twice.
            add("kmsdrm");
            break;
        }
    return drivers;
}

// Turns a keycode into the character WindowEvent::key carries, so SDLK_a + 2 gives 'C'. A result
// of 0 means the key is not reported. Keypad 0 needs its own test because SDL numbers it after
// keypad 9, outside the run from 1.
char KeyOf(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<char>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<char>('0' + (key - SDLK_0));
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<char>('1' + (key - SDLK_KP_1));
    if (key == SDLK_KP_0) return '0';
    return 0;
}

} // namespace

// The caller can tell two sorts of failure apart: noDisplay becomes true when no usable video
// driver came up, and stays false when the SDL library or an OpenGL context is what is missing.
std::unique_ptr<SdlWindow> SdlWindow::Create(glm::ivec2 size, const std::string& title, std::string& error,
                                             bool& noDisplay) {
    noDisplay = false;
    const platform::SdlLibrary* sdl = platform::Sdl(error);
    if (!sdl) return nullptr;
    // Touches arrive as finger events; mouse events made from them would count twice.
    sdl->SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // Without this hint SDL swallows the click that gives the window focus; with it that click
    // also arrives as a press.
    sdl->SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Left to itself SDL falls back to its offscreen and dummy drivers when no display answers; a
    // window there would be invisible. Unless SDL_VIDEODRIVER says otherwise, only drivers for a
    // display the environment names are tried.
    const bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!driverChosen) {
        const std::string drivers = DisplayDrivers();
        if (drivers.empty()) {
            error = "DISPLAY and WAYLAND_DISPLAY are not set and there is no DRM device";
            noDisplay = true;
            return nullptr;
        }
        // Has to come before InitSubSystem, which reads the hint when it chooses the driver.
        sdl->SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (sdl->InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = sdl->GetError();
        noDisplay = true;
        return nullptr;
    }
    const std::string driver = sdl->GetCurrentVideoDriver() ? sdl->GetCurrentVideoDriver() : "";
    if (!driverChosen && (driver == "offscreen" || driver == "dummy")) {
        // Balances the InitSubSystem above, since no window will be opened on this driver.
        sdl->QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        error = "no display server answered";
        noDisplay = true;
        return nullptr;
    }
    std::unique_ptr<SdlWindow> self(new SdlWindow());
    struct Attempt {
        int profile, major, minor;
        gl::Flavour flavour;
        const char* name;
    };
    const Attempt attempts[] = {
        {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, gl::Flavour::Es3, "OpenGL ES 3.0"},
        {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, gl::Flavour::Desktop33, "OpenGL 3.3 core"},
    };
    std::string why;
    for (const Attempt& a : attempts) {
        // SDL keeps attributes from one window to the next, so an attempt starts by clearing what
        // the previous one asked for. They must be set before CreateWindow, because the window's
        // pixel format is chosen there.
        sdl->GL_ResetAttributes();
        sdl->GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        sdl->GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        sdl->GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        sdl->GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        sdl->GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        sdl->GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        sdl->GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        sdl->GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0); // frames are drawn into our own framebuffer
        SDL_Window* window =
            sdl->CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) {
            why = std::string(a.name) + ": " + sdl->GetError();
            continue;
        }
        SDL_GLContext context = sdl->GL_CreateContext(window);
        if (!context) {
            why = std::string(a.name) + ": " + sdl->GetError();
            // The next attempt makes a window of its own with its own attributes, so this one goes
            // before moving on.
            sdl->DestroyWindow(window);
            continue;
        }
        std::string missing;
        // Captures nothing and so fetches the library again. The lookups come after
        // GL_CreateContext, which leaves the new context current.
        auto lookUp = [](const char* name) {
            std::string unused;
            return platform::Sdl(unused)->GL_GetProcAddress(name);
        };
        if (!gl::Load(lookUp, missing)) {
            why = std::string(a.name) + " lacks " + missing;
            sdl->GL_DeleteContext(context);
            sdl->DestroyWindow(window);
            continue;
        }
        // Reached only when the attempt has fully succeeded. A failed attempt releases its own
        // handles and leaves self untouched, so nothing is destroyed twice.
        gl::SetFlavour(a.flavour);
        self->sdl_ = sdl;
        self->window_ = window;
        self->context_ = context;
        return self;
    }
    // Holds the reason of the last attempt alone, as each failure overwrites the one before.
    error = "no OpenGL context for the window: " + why;
    return nullptr;
}

// The context goes before the window it was made for. The null tests matter when Create gives up
// after its attempts: self is then destroyed with sdl_ still null.
SdlWindow::~SdlWindow() {
    if (context_) sdl_->GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) sdl_->DestroyWindow(AsWindow(window_));
    // SDL's video stays initialised: quitting it unloads the GL driver and closes the desktop bus,
    // and what those libraries keep for their lifetime then shows as leaks in sanitizer builds.
}

glm::ivec2 SdlWindow::PixelSize() const {
    int w = 0, h = 0;
    sdl_->GL_GetDrawableSize(AsWindow(window_), &w, &h);
    return {w, h};
}

uint32_t SdlWindow::WindowId() const {
    return sdl_->GetWindowID(AsWindow(window_));
}

// Scales SDL's diagonal figure for the display from window units to drawable pixels: at 96 dpi, a
// window 800 wide with a drawable of 1600 gives 96 * 1600 / 800 = 192.
float SdlWindow::Dpi() const {
    float dpi = 0;
    if (sdl_->GetDisplayDPI(sdl_->GetWindowDisplayIndex(AsWindow(window_)), &dpi, nullptr, nullptr) != 0)
        return 0;
    int ww = 0, wh = 0;
    sdl_->GetWindowSize(AsWindow(window_), &ww, &wh);
    return ww > 0 ? dpi * static_cast<float>(PixelSize().x) / static_cast<float>(ww) : dpi;
}

void SdlWindow::SetVsync(bool on) {
    const int want = on ? 1 : 0;
    // vsync_ starts at -1, which equals neither 0 nor 1, so the first call reaches SDL whatever it
    // asks for; later calls with the same value cost nothing.
    if (want == vsync_) return;
    sdl_->GL_SetSwapInterval(want);
    vsync_ = want;
}

// Framebuffer 0 is the window itself. The frame is stretched over the whole drawable, so one drawn
// before a resize still fills the window; equal sizes use GL_NEAREST and are copied pixel for
// pixel. The window's context has to be current.
void SdlWindow::Present(const FrameTarget& frame) {
    const glm::ivec2 from = frame.Size();
    const glm::ivec2 to = PixelSize();
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, frame.ResolvedFramebuffer());
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl::BlitFramebuffer(0, 0, from.x, from.y, 0, 0, to.x, to.y, GL_COLOR_BUFFER_BIT,
                        from == to ? GL_NEAREST : GL_LINEAR);
    // Binds the window for reading as well as drawing, so later drawing into a frame has to bind
    // its own framebuffer first.
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    sdl_->GL_SwapWindow(AsWindow(window_));
}

// With a window of 400 by 300 and a drawable of 800 by 600, the scale is 2 and the point (100, 50)
// becomes (200, 600 - 100) = (200, 500). A window size of 0 gives a scale of 1 instead of a
// division by zero.
glm::vec2 SdlWindow::ToPixels(float x, float y) const {
    int ww = 0, wh = 0;
    sdl_->GetWindowSize(AsWindow(window_), &ww, &wh);
    const glm::ivec2 pixels = PixelSize();
    const float sx = ww > 0 ? static_cast<float>(pixels.x) / static_cast<float>(ww) : 1;
    const float sy = wh > 0 ? static_cast<float>(pixels.y) / static_cast<float>(wh) : 1;
    // SDL counts from the top left; the platform from the bottom left.
    return {x * sx, static_cast<float>(pixels.y) - y * sy};
}

// Appends to `out` without clearing it, and returns once SDL's queue is empty.
void SdlWindow::Poll(std::vector<WindowEvent>& out) {
    SDL_Event e;
    const glm::vec2 pixels(PixelSize());
    while (sdl_->PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            out.push_back({WindowEvent::Kind::Close});
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                out.push_back({WindowEvent::Kind::FocusGained});
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) out.push_back({WindowEvent::Kind::FocusLost});
            // SDL also sends SDL_QUIT when the last window is closed, so one close can give two
            // Close events.
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) out.push_back({WindowEvent::Kind::Close});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Only the left button acts as the pointer. The touch test catches synthesised mouse
            // events here even if the hint set in Create had no effect.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            out.push_back({e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Kind::PointerDown
                                                         : WindowEvent::Kind::PointerUp,
                           ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
            break;
        case SDL_MOUSEMOTION:
            // While a finger is down it owns the pointer, and mouse motion would make the position
            // jump between the two.
            if (e.motion.which == SDL_TOUCH_MOUSEID || touchActive_) break;
            out.push_back({WindowEvent::Kind::PointerMove,
                           ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window, from the top left.
            const glm::vec2 p(e.tfinger.x * pixels.x, (1.0f - e.tfinger.y) * pixels.y);
            // A second finger that lands while one is followed fails both tests, since its id
            // differs from finger_, and so its moves and its lift are dropped too.
            if (e.type == SDL_FINGERDOWN && !touchActive_) {
                touchActive_ = true;
                finger_ = e.tfinger.fingerId;
                out.push_back({WindowEvent::Kind::PointerDown, p});
            } else if (touchActive_ && e.tfinger.fingerId == finger_) {
                if (e.type == SDL_FINGERMOTION) out.push_back({WindowEvent::Kind::PointerMove, p});
                if (e.type == SDL_FINGERUP) {
                    // A finger still resting on the screen is not adopted here; the pointer starts
                    // again with the next finger that goes down.
                    touchActive_ = false;
                    out.push_back({WindowEvent::Kind::PointerUp, p});
                }
            }
            break;
        }
        case SDL_KEYDOWN:
            // A key held down gives one Key event, not a stream of them.
            if (e.key.repeat) break;
            if (const char k = KeyOf(e.key.keysym.sym)) out.push_back({WindowEvent::Kind::Key, {}, k});
            break;
        default:
            break;
        }
    }
}

} // namespace frontend
