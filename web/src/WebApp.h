// WebApp: the game in a browser page, from the page's first call to its last frame.
//
// The page (web/js/main.js) calls the exported entry points of WebMain.cpp, which come here:
//   Init       canvas size in pixels, render ratio (canvas pixels per CSS pixel), seed, whether
//              this tab saves (the page found the game open in no other tab, web/js/tabs.js),
//              whether the developer's tools are on (?developer; Application::developerMode) and
//              the multisampling: opens the preference store on localStorage (a guest's reads the
//              progress and saves nothing), the WebAudio and vibration outputs and the renderer
//              (WebGL 2 through the native renderer), then loads the game scene
//   Frame      one frame at the page's clock (requestAnimationFrame), paced to
//              Application::targetFrameRate. The game ticks every frame; the frame is drawn only
//              when it shows something new (platform::FrameChange), and then goes to the canvas,
//              which otherwise keeps the last picture. A frame that cannot be drawn holds the
//              game (the page then tells a lost context from a fault)
//   SetSamples the multisampling the page's quality choice asks for (web/js/quality.js): a new
//              renderer with it
//   Pointer    pointer events in canvas pixels from the top left; queued like the window's, so
//              every press is seen down for a frame before it is seen up
//   Key, Resize, Focus    developer keys, a new canvas size, the page hidden or shown again
//   RestoreRenderer       a new renderer after the browser took the WebGL context away and gave
//                         a new one back (phones do so under memory pressure); the page holds
//                         the frames while the context is lost
//   StateJson  the state dump, as the native build writes it
//   Notice     the preference store's line for the player (PrefsStore::Notice), as the game shows it
//   ColumnPoint  where a column's front key is on the canvas (for tests and tools)
//
// Time: the page's timestamps drive the frame, as the window's clock drives the native one; a
// frame is never longer than 0.1 s, so a tab that slept does not jump the game ahead.
#pragma once

#include "app/GameSession.h"
#include "app/render/FrameRenderer.h"
#include "app/window/PointerQueue.h"

#include "platform/core/Log.h"

#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>

namespace web {

class WebApp {
public:
    enum class PointerKind { Down = 0, Move = 1, Up = 2 };

    WebApp();
    ~WebApp();
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    // False, with the reason in the log, when the game cannot run on this page.
    // `saves`: this tab owns the game's progress; false when the game is open in another tab.
    // `developer`: the developer's tools on. `samples`: multisampling of the 3D scene.
    bool Init(glm::ivec2 pixels, float pixelRatio, uint64_t seed, bool saves, bool developer, int samples);
    enum class FrameResult { Ended = 0, Waiting = 1, Ticked = 2, Drawn = 3, RenderFailed = -1 };
    // Runs a frame if one is due at `now` (seconds on the page's clock): Drawn when it was drawn,
    // Ticked when it showed nothing new (the canvas keeps its picture), Waiting when none was
    // due. Ended once the game asked to quit. RenderFailed when a frame could not be drawn
    // (logged): the game holds until RestoreRenderer succeeds, which the page tries after a lost
    // context.
    FrameResult Frame(double now);
    void Pointer(PointerKind kind, glm::vec2 canvasPixel);
    // 'A'..'Z' and '0'..'9'; anything else is ignored.
    void Key(int character);
    void Resize(glm::ivec2 pixels, float pixelRatio);
    void Focus(bool hasFocus);
    // Makes the renderer again on the page's new WebGL context; false (logged) when it cannot.
    bool RestoreRenderer();
    // Draws with `samples` multisampling (0 or 1: none) from the next frame; false (logged) when
    // the renderer cannot be made so.
    bool SetSamples(int samples);
    // The state dump as compact JSON; valid until the next call.
    const std::string& StateJson();
    // The preference store's line for the player, or empty.
    const std::string& Notice() const;
    // Canvas pixel (from the top left) of the front key of grid column `column`; false when the
    // column or its key is not there.
    bool ColumnPoint(int column, glm::vec2& canvasPixel) const;

private:
    static void RenderHook(void* self);
    void Present() const;

    platform::LogCapture log_;
    std::optional<frontend::GameSession> session_; // from Init
    std::unique_ptr<frontend::FrameRenderer> renderer_;
    frontend::PointerQueue pointer_;
    std::string renderError_;
    std::string state_;
    double lastTick_ = -1; // page time of the last frame ticked
    int samples_ = 0;
    bool drew_ = false; // in the frame that runs
    bool stopped_ = false;
};

} // namespace web
