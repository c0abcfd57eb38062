#include "web/src/WebApp.h"

#include "web/src/JsLocalStorage.h"
#include "web/src/LocalStoragePrefsStore.h"
#include "web/src/WebGl.h"

#include "app/DumpSections.h"
#include "app/render/Gl.h"

#include "platform/core/Application.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/debug/ScriptHooks.h"
#include "platform/debug/StateDump.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/FrameChange.h"
#include "platform/render/ScreenDraw.h"

#include <algorithm>

namespace web {
namespace {

void ApplyScreen(glm::ivec2 pixels, float pixelRatio) {
    platform::Screen::width = std::max(pixels.x, 1);
    platform::Screen::height = std::max(pixels.y, 1);
    // 160 pixels per inch is a phone's one-to-one density.
    platform::Screen::dpi = 160.0f * std::max(pixelRatio, 0.25f);
}

} // namespace

WebApp::WebApp() : log_(frontend::DumpSections::kLogLines) {
    platform::Debug::AddSink(&log_);
}

WebApp::~WebApp() {
    if (session_) session_->Runtime().RemoveHook(platform::FramePhase::Render, RenderHook, this);
    session_.reset();
    platform::Debug::RemoveSink(&log_);
}

bool WebApp::Init(glm::ivec2 pixels, float pixelRatio, uint64_t seed, bool saves, bool developer,
                  int samples) {
    samples_ = std::clamp(samples, 0, 8);
    platform::Application::developerMode = developer;
    std::string missing;
    if (!WebGl::Load(missing)) {
        platform::Debug::LogError("Cannot render: the page does not provide " + missing);
        return false;
    }
    if (!RestoreRenderer()) return false;
    ApplyScreen(pixels, pixelRatio);

    frontend::GameSession::Options session;
    session.seed = seed;
    session.store = std::make_unique<LocalStoragePrefsStore>(std::make_unique<JsLocalStorage>(),
                                                             saves ? LocalStoragePrefsStore::Access::Saves
                                                                   : LocalStoragePrefsStore::Access::Guest);
    session.outputs = frontend::GameSession::Outputs::Devices;
    session.dumpLog = &log_;
    session.keepRecords = false; // the game keeps its own record
    session_.emplace(std::move(session));
    platform::ScreenDraw::EnsureInstalled();
    session_->Runtime().AddHook(platform::FramePhase::Render, RenderHook, this);
    platform::SceneManager::LoadNow(0);
    return true;
}

bool WebApp::RestoreRenderer() {
    // The old renderer's GL names belong to the lost context: they go before new ones are made.
    renderer_.reset();
    renderer_ = std::make_unique<frontend::FrameRenderer>();
    std::string error;
    if (!renderer_->Init(samples_, error)) {
        platform::Debug::LogError("Cannot render: " + error);
        renderer_.reset();
        return false;
    }
    renderError_.clear();
    platform::FrameChange::Raise(); // the new renderer has drawn nothing yet
    return true;
}

bool WebApp::SetSamples(int samples) {
    samples = std::clamp(samples, 0, 8);
    if (samples == samples_ && renderer_) return true;
    samples_ = samples;
    return RestoreRenderer();
}

void WebApp::RenderHook(void* self) {
    auto* app = static_cast<WebApp*>(self);
    if (!app->renderer_ || !app->renderError_.empty() || !platform::FrameChange::ShouldDraw()) return;
    app->renderer_->Render(app->renderError_);
    app->drew_ = true;
}

void WebApp::Present() const {
    if (!renderer_) return;
    const frontend::FrameTarget& frame = renderer_->Target();
    if (!frame.HasFrame()) return;
    const glm::ivec2 size = frame.Size();
    namespace gl = frontend::gl;
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, frame.ResolvedFramebuffer());
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl::BlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

WebApp::FrameResult WebApp::Frame(double now) {
    if (!session_ || stopped_) return FrameResult::Ended;
    if (!renderError_.empty() || !renderer_) return FrameResult::RenderFailed;
    const int rate = platform::Application::targetFrameRate;
    if (rate > 0) {
        frontend::FramePacer& pacing = session_->Pacing();
        if (!pacing.Due(now)) return FrameResult::Waiting;
        pacing.Next(now, rate);
    }
    const float delta =
        lastTick_ < 0 ? platform::Time::kFixedDelta : frontend::FramePacer::Delta(now - lastTick_);
    lastTick_ = now;

    pointer_.FeedFrame();
    drew_ = false;
    session_->Runtime().Tick(delta);
    if (!renderError_.empty()) {
        platform::Debug::LogError("Cannot render: " + renderError_);
        return FrameResult::RenderFailed;
    }
    if (drew_) Present();
    if (platform::Application::quitRequested) {
        // A page cannot close itself: the game ends here, as the native one would exit.
        session_->Runtime().SendQuit();
        stopped_ = true;
        return FrameResult::Ended;
    }
    return drew_ ? FrameResult::Drawn : FrameResult::Ticked;
}

void WebApp::Pointer(PointerKind kind, glm::vec2 canvasPixel) {
    frontend::WindowEvent e;
    e.kind = kind == PointerKind::Down ? frontend::WindowEvent::Kind::PointerDown
             : kind == PointerKind::Up ? frontend::WindowEvent::Kind::PointerUp
                                       : frontend::WindowEvent::Kind::PointerMove;
    // The page counts from the top left, the platform from the bottom left.
    e.position = {canvasPixel.x, static_cast<float>(platform::Screen::height) - canvasPixel.y};
    pointer_.Push(e);
}

void WebApp::Key(int character) {
    const bool letter = character >= 'A' && character <= 'Z';
    const bool digit = character >= '0' && character <= '9';
    if (letter || digit) platform::Input::FeedKeyDown(static_cast<platform::KeyCode>(character));
}

void WebApp::Resize(glm::ivec2 pixels, float pixelRatio) {
    ApplyScreen(pixels, pixelRatio);
}

void WebApp::Focus(bool hasFocus) {
    if (session_ && !stopped_) session_->Runtime().SendFocus(hasFocus);
}

const std::string& WebApp::StateJson() {
    // Text that is not UTF-8 (a log line, a preference) is replaced, not fatal.
    state_ = platform::StateDump::Build().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return state_;
}

const std::string& WebApp::Notice() const {
    return platform::PlayerPrefs::Notice();
}

bool WebApp::ColumnPoint(int column, glm::vec2& canvasPixel) const {
    const platform::ScriptHooks::ColumnLocator locate = platform::ScriptHooks::GetColumnLocator();
    glm::vec2 screen{0};
    if (!session_ || !locate || !locate(column, screen)) return false;
    canvasPixel = {screen.x, static_cast<float>(platform::Screen::height) - screen.y};
    return true;
}

} // namespace web
