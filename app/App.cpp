#include "app/App.h"

#include "app/BuildInfo.h"
#include "app/CrashReport.h"
#include "app/DumpSections.h"
#include "app/demo/DemoScenes.h"
#include "app/window/OffscreenContext.h"
#include "app/window/SdlWindow.h"

#include "Project/Scenes/GameScene.h"
#include "platform/audio/SoundBank.h"
#include "platform/backends/sqlite/OpenPreferenceStore.h"
#include "platform/core/Application.h"
#include "platform/core/Files.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/FrameChange.h"
#include "platform/render/ScreenDraw.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <thread>
#include <unistd.h>

namespace frontend {
namespace {

using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t stopSignal = 0;
void OnSignal(int) {
    stopSignal = 1;
}

int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "keyrings: %s\n", message.c_str());
    return code;
}

std::string SceneList() {
    std::string names;
    for (const auto& [index, name] : platform::SceneManager::RegisteredScenes())
        names += (names.empty() ? "" : ", ") + name;
    return names;
}

} // namespace

App::App(LaunchOptions options) : options_(std::move(options)), log_(DumpSections::kLogLines) {
    platform::Debug::AddSink(&log_);
}

App::~App() {
    // The scene ends and the store closes while the log still goes to its file.
    session_.reset();
    platform::Debug::RemoveSink(&logFile_);
    platform::Debug::RemoveSink(&log_);
}

void App::OpenLogFile(const std::string& dataDir) {
    // Without a writable data directory there is no log file; the console has the same lines.
    std::string error;
    if (!logFile_.Open(dataDir, error)) return;
    logFile_.WriteNote(BuildInfo::Line() + " started (process " + std::to_string(::getpid()) +
                       "): designer data from " + platform::Resources::AssetsPath() + " (" +
                       platform::Resources::AssetsOrigin() + "), data directory " + dataDir);
    for (const platform::LogLine& line : log_.Lines())
        logFile_.Write(line.level, line.text);
    platform::Debug::AddSink(&logFile_);
}

void App::FeedWindowInput() {
    if (recorder_)
        recorder_->FeedFrame();
    else
        pointer_.FeedFrame();
}

void App::Report(const std::string& message) {
    std::fprintf(stderr, "keyrings: %s\n", message.c_str());
}

bool App::Screenshot(const std::string& path, std::string& error) {
    if (!renderer_) {
        error = "screenshot needs rendering, which --headless turns off";
        return false;
    }
    if (!renderer_->Target().HasFrame()) {
        error = "screenshot: no frame has been drawn yet (wait a frame first)";
        return false;
    }
    return renderer_->Target().Read().WritePng(path, error);
}

void App::RenderHook(void* self) {
    auto* app = static_cast<App*>(self);
    if (app->renderError_.empty()) app->renderer_->Render(app->renderError_);
}

int App::Run() {
    Project::Scenes::RegisterGameScenes();
    demo::RegisterDemoScenes();
    if (options_.listScenes) {
        for (const auto& [index, name] : platform::SceneManager::RegisteredScenes())
            std::printf("%d %s\n", index, name.c_str());
        return kExitOk;
    }
    int sceneIndex = 0;
    if (!options_.scene.empty()) {
        sceneIndex = platform::SceneManager::GetBuildIndexByName(options_.scene);
        if (sceneIndex < 0)
            return Fail(kExitUsage,
                        "there is no scene named '" + options_.scene + "' (scenes: " + SceneList() + ")");
    }
    mode_ = options_.headless ? Mode::Headless : options_.RendersOffscreen() ? Mode::Offscreen : Mode::Window;

    // The script is read and checked before anything else happens.
    if (!options_.script.empty()) {
        scripted_ = true;
        if (options_.script == "-") {
            script_.UseStream(0, mode_ != Mode::Window, mode_ != Mode::Headless);
        } else {
            std::string error;
            if (!script_.LoadFile(options_.script, mode_ != Mode::Headless, error))
                return Fail(kExitUsage, error);
        }
    }

    // A closed terminal (SIGHUP) ends the run as an interrupt or a polite kill does: through
    // OnApplicationQuit, which saves the board.
    for (const int stop : {SIGINT, SIGTERM, SIGHUP})
        std::signal(stop, OnSignal);
    if (mode_ == Mode::Window) {
        std::string error;
        bool noDisplay = false;
        auto window = SdlWindow::Create(options_.size, "Key Rings", error, noDisplay);
        if (!window && noDisplay)
            return Fail(kExitUsage,
                        "no display to open a window on (" + error +
                            "); use --headless to run without a window, or --screenshot FILE to render "
                            "offscreen");
        if (!window) return Fail(kExitFailure, error);
        window_ = window.get();
        display_ = std::move(window);
    } else if (mode_ == Mode::Offscreen) {
        std::string error;
        display_ = OffscreenContext::Create(options_.size, error);
        if (!display_) return Fail(kExitFailure, "cannot render offscreen: " + error);
    }
    // Synthesizing the sound bank takes a while: another core does it while the renderer starts,
    // and the game's scene takes the result. (Not while the display starts: loading the GL driver
    // maps many libraries, and the two slow each other down.)
    platform::SoundBank sounds;
    std::string soundsError;
    std::jthread soundsThread(
        [&sounds, &soundsError] { sounds = platform::SoundBank::ReadDefault(soundsError); });
    if (display_) {
        renderer_ = std::make_unique<FrameRenderer>();
        std::string error;
        if (options_.msaa < 0) {
            // Multisampling costs a software renderer several times the frame time (clearing and
            // resolving four samples a pixel alone takes longer than a frame may), so it goes
            // without there: in a window, offscreen and in benchmarks alike.
            const bool slow = Display::SoftwareRenderer();
            options_.msaa = slow ? 0 : 4;
            if (slow) platform::Debug::Log("Software renderer: multisampling is off (--msaa 4 turns it on)");
        }
        if (!renderer_->Init(options_.msaa, error)) return Fail(kExitFailure, "cannot render: " + error);
        const glm::ivec2 pixels = display_->PixelSize();
        platform::Screen::width = pixels.x;
        platform::Screen::height = pixels.y;
        if (window_ && window_->Dpi() > 0) platform::Screen::dpi = window_->Dpi();
    } else {
        platform::Screen::width = options_.size.x;
        platform::Screen::height = options_.size.y;
    }

    // One run at a time on a data directory, from before the store opens until the process ends.
    const std::string dataDir =
        options_.dataDir.empty() ? platform::Application::DefaultDataPath() : options_.dataDir;
    if (dataLock_.Acquire(dataDir) == DataDirectoryLock::Result::Busy)
        return Fail(kExitFailure, DataDirectoryLock::BusyMessage(dataDir));
    OpenLogFile(dataDir);
    if (const std::string waiting = CrashReport::WaitingLine(dataDir); !waiting.empty())
        platform::Debug::LogWarning(waiting);
    CrashReport::Install(dataDir);
    platform::Application::developerMode = options_.DeveloperMode();
    GameSession::Options session;
    session.seed = options_.seed;
    session.store = OpenPreferenceStore(dataDir);
    session.dataDirectory = dataDir;
    session.outputs = mode_ == Mode::Window ? GameSession::Outputs::Devices : GameSession::Outputs::Silent;
    session.dumpLog = &log_;
    session.gameScenes = false;                    // registered at the start, for the scene list
    session.keepRecords = !options_.scene.empty(); // a demo scene's dump lists its sounds
    session_.emplace(std::move(session));
    platform::Runtime& runtime = session_->Runtime();
    platform::ScreenDraw::EnsureInstalled();
    if (renderer_) runtime.AddHook(platform::FramePhase::Render, RenderHook, this);
    soundsThread.join();
    platform::SoundBank::Prepared(std::move(sounds), std::move(soundsError));
    // The files' stamps are taken before the data is first read: an edit meanwhile shows at once.
    if (platform::Application::developerMode && sceneIndex == 0)
        designerData_.Start(platform::Resources::AssetsPath());
    platform::SceneManager::LoadNow(sceneIndex);
    if (!options_.record.empty()) {
        recorder_ = std::make_unique<SessionRecorder>();
        const SessionRecorder::Setup setup{display_->PixelSize(), options_.seed, options_.DeveloperMode(),
                                           dataDir};
        std::string error;
        if (!recorder_->Open(options_.record, setup, error)) return Fail(kExitFailure, error);
        script_.SetRecorder(recorder_.get());
    }
    CrashReport::CrashIfAsked();
    int code = Loop(runtime);
    if (recorder_) recorder_->Finish(code == kExitOk);
    if (renderer_) runtime.RemoveHook(platform::FramePhase::Render, RenderHook, this);
    // The run went as usual (a window showed the notice until it was closed), but CI must see it.
    if (code == kExitOk && Project::Scenes::DataProblemsFound())
        code =
            Fail(kExitFailure, "the designer data has problems (see the errors in the log); the run fails");
    return code;
}

void App::PollWindow(platform::Runtime& runtime, bool& close) {
    std::vector<WindowEvent> events;
    window_->Poll(events);
    for (const WindowEvent& e : events) {
        switch (e.kind) {
        case WindowEvent::Kind::Key:
            if (recorder_)
                recorder_->Push(e); // fed a frame of its own, as the recording replays it
            else
                platform::Input::FeedKeyDown(static_cast<platform::KeyCode>(e.key));
            break;
        case WindowEvent::Kind::FocusGained:
            runtime.SendFocus(true);
            break;
        case WindowEvent::Kind::FocusLost:
            if (recorder_) recorder_->FocusLost();
            runtime.SendFocus(false);
            break;
        case WindowEvent::Kind::Close:
            close = true;
            break;
        default:
            if (recorder_)
                recorder_->Push(e);
            else
                pointer_.Push(e);
            break;
        }
    }
}

namespace {

// The render phase of a plain interactive window: a frame is drawn only when it shows something
// new (platform::FrameChange); the game still ticks every frame at its pace.
struct DrawOnChange {
    FrameRenderer* renderer;
    std::string* error;
    bool drew = false; // in this frame

    static void Hook(void* self) {
        auto* d = static_cast<DrawOnChange*>(self);
        if (!d->error->empty() || !platform::FrameChange::ShouldDraw()) return;
        d->renderer->Render(*d->error);
        d->drew = true;
    }
};

// Puts `hook` in place of the render hook `original` for the life of the loop.
class RenderHookSwap {
public:
    RenderHookSwap(platform::Runtime& runtime, platform::Runtime::Hook original, void* originalContext,
                   platform::Runtime::Hook hook, void* context)
        : runtime_(runtime), original_(original), originalContext_(originalContext), hook_(hook),
          context_(context) {
        runtime_.RemoveHook(platform::FramePhase::Render, original_, originalContext_);
        runtime_.AddHook(platform::FramePhase::Render, hook_, context_);
    }
    ~RenderHookSwap() {
        runtime_.RemoveHook(platform::FramePhase::Render, hook_, context_);
        runtime_.AddHook(platform::FramePhase::Render, original_, originalContext_);
    }
    RenderHookSwap(const RenderHookSwap&) = delete;
    RenderHookSwap& operator=(const RenderHookSwap&) = delete;

private:
    platform::Runtime& runtime_;
    platform::Runtime::Hook original_;
    void* originalContext_;
    platform::Runtime::Hook hook_;
    void* context_;
};

// A window whose last frame stands still shows it again this often, in case the window system
// lost it (a window uncovered without a compositor); showing it again draws nothing.
constexpr std::chrono::seconds kShowAgain{1};
// The pace of frames that wait for no display (nothing shown) when the game asks for none.
constexpr int kIdleRate = 60;

// A time of the steady clock in seconds, the pacing's clock.
double Seconds(Clock::time_point t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

} // namespace

int App::Loop(platform::Runtime& runtime) {
    const int benchWarmup = options_.benchFrames > 0 ? options_.benchWarmup : 0;
    const int frameLimit = options_.benchFrames > 0 ? options_.benchFrames + benchWarmup : options_.frames;
    bool scriptRunning = scripted_;
    Clock::time_point last = Clock::now();
    FramePacer& pacing = session_->Pacing();
    // Only a plain interactive window skips frames that show nothing new: headless, offscreen and
    // scripted runs draw every frame, as their screenshots and frame counts expect.
    DrawOnChange drawOnChange{renderer_.get(), &renderError_};
    std::optional<RenderHookSwap> swap;
    if (mode_ == Mode::Window && !scripted_ && renderer_) {
        platform::FrameChange::Raise(); // the window's first frame is drawn
        swap.emplace(runtime, RenderHook, this, DrawOnChange::Hook, &drawOnChange);
    }
    Clock::time_point shown = last;

    while (true) {
        if (stopSignal) break;
        bool close = false;
        if (window_) PollWindow(runtime, close);
        if (close || platform::Application::quitRequested) break;

        const bool atLimit = frameLimit >= 0 && platform::Time::frameCount >= frameLimit;
        // Commands that take no frame still run at the limit, except from a stream, which could
        // keep the run waiting for lines that no frame would follow.
        if (atLimit && script_.Streaming()) break;
        if (scriptRunning) {
            std::string error;
            const ScriptRunner::Step step = script_.BeforeFrame(*this, runtime, error);
            if (step == ScriptRunner::Step::Failed) return Fail(kExitFailure, error);
            if (step == ScriptRunner::Step::Quit) break;
            if (step == ScriptRunner::Step::Finished) {
                scriptRunning = false;
                // A window plays on after its script; other runs end with it unless given a frame count.
                if (mode_ != Mode::Window && frameLimit < 0) break;
            }
            if (step == ScriptRunner::Step::Idle && mode_ != Mode::Window) continue;
        }
        if (atLimit) break;

        FeedWindowInput();
        if (window_) {
            const glm::ivec2 pixels = window_->PixelSize();
            platform::Screen::width = std::max(pixels.x, 1);
            platform::Screen::height = std::max(pixels.y, 1);
        }
        const Clock::time_point now = Clock::now();
        const float measured = std::chrono::duration<float>(now - last).count();
        last = now;
        const bool fixedStep = mode_ != Mode::Window || scriptRunning || recorder_;
        const float delta = fixedStep ? platform::Time::kFixedDelta : FramePacer::Delta(measured);

        // Runs at a fixed step see an edit on their next frame; a window looks a few times a second.
        designerData_.Poll(fixedStep);

        const Clock::time_point started = Clock::now();
        runtime.Tick(delta);
        if (!renderError_.empty()) return Fail(kExitFailure, "cannot render: " + renderError_);
        if (options_.benchFrames > 0) {
            gl::Finish();
            const Clock::time_point finished = Clock::now();
            // For start-up benchmarks: the steady clock is the system's monotonic clock, which the
            // process that started this one reads too.
            if (platform::Time::frameCount == 1) {
                std::printf("first frame rendered at %.6f s of the monotonic clock\n",
                            std::chrono::duration<double>(finished.time_since_epoch()).count());
                std::fflush(stdout);
            }
            if (platform::Time::frameCount > benchWarmup)
                frameMillis_.push_back(std::chrono::duration<double, std::milli>(finished - started).count());
        }
        if (window_) {
            const bool drew = !swap || drawOnChange.drew;
            drawOnChange.drew = false;
            const bool present = drew || Clock::now() - shown >= kShowAgain;
            if (present) {
                window_->Present(renderer_->Target());
                shown = Clock::now();
            }
            const int rate = platform::Application::targetFrameRate;
            window_->SetVsync(rate <= 0);
            // Without a present nothing waits for the display: such frames keep a pace of their own.
            if (rate > 0 || !present) {
                const double due = pacing.Next(Seconds(Clock::now()), rate > 0 ? rate : kIdleRate);
                std::this_thread::sleep_until(Clock::time_point(
                    std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(due))));
            }
        }
    }
    runtime.SendQuit();

    if (!options_.screenshot.empty()) {
        std::string error;
        if (!Screenshot(options_.screenshot, error)) return Fail(kExitFailure, error);
    }
    if (!frameMillis_.empty()) {
        std::vector<double> sorted = frameMillis_;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted[sorted.size() / 2];
        const double p90 = sorted[std::min(sorted.size() - 1, sorted.size() * 9 / 10)];
        std::printf(
            "frame time at %dx%d: median %.2f ms, 90th percentile %.2f ms over %zu frames (msaa %d; %s)\n",
            platform::Screen::width, platform::Screen::height, median, p90, sorted.size(), options_.msaa,
            Display::ContextDescription().c_str());
    }
    return kExitOk;
}

} // namespace frontend
