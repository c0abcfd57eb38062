// App: one run of keyrings, from the command line to the exit code.
//
// Modes: a window (default), offscreen rendering (--screenshot, --offscreen, --bench-frames) and
// headless (--headless: no window, no GL). Every mode runs the same frame loop: window events or
// script commands, then Runtime::Tick, whose Render phase draws the frame when there is GL.
// Headless, offscreen, scripted and recorded (--record) runs tick at the fixed delta of 1/60 s; an
// interactive window ticks at the real frame time, paced at Application::targetFrameRate (vertical
// sync when -1), and draws a frame only when it shows something new (platform::FrameChange).
//
// In developer mode a run of the game watches the designer data and reloads the scene when it
// changes (DesignerDataWatcher), or refuses data with problems with a notice and plays on.
//
// Once the run holds its data directory, the log also goes to keyrings.log there (LogFile), and a
// crash writes a report there (CrashReport); a start that finds one says so in one line.
//
// Every ending (quit command, closed window, frame limit, end of script, Application::Quit,
// SIGINT, SIGTERM or SIGHUP) sends OnApplicationQuit first. A run that fails sends nothing more.
//
// Exit status: 0 done; 1 a failure while running, another keyrings holding the data directory
// (DataDirectoryLock), or a game scene built on designer data with problems (the run itself goes
// as usual); 2 a bad command line or script, before anything ran.
#pragma once

#include "app/DataDirectoryLock.h"
#include "app/DesignerDataWatcher.h"
#include "app/GameSession.h"
#include "app/LaunchOptions.h"
#include "app/LogFile.h"
#include "app/render/FrameRenderer.h"
#include "app/script/ScriptRunner.h"
#include "app/script/SessionRecorder.h"
#include "app/window/Display.h"
#include "app/window/PointerQueue.h"

#include "platform/core/Log.h"

#include <memory>
#include <optional>
#include <vector>

namespace frontend {

class SdlWindow;

class App : private ScriptRunner::Host {
public:
    explicit App(LaunchOptions options);
    ~App() override;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    int Run();

private:
    enum class Mode { Window, Offscreen, Headless };

    bool CanRender() const override { return renderer_ != nullptr; }
    bool Screenshot(const std::string& path, std::string& error) override;
    void Report(const std::string& message) override;

    int Loop(platform::Runtime& runtime);
    void PollWindow(platform::Runtime& runtime, bool& close);
    static void RenderHook(void* app);
    // The log file in the data directory, with the lines logged before it opened.
    void OpenLogFile(const std::string& dataDir);
    // A window's input for this frame: all of it, or one event through the recording.
    void FeedWindowInput();

    LaunchOptions options_;
    // Declared before session_, so released after the store that session_ closes.
    DataDirectoryLock dataLock_;
    Mode mode_ = Mode::Window;
    platform::LogCapture log_;
    LogFile logFile_;
    std::unique_ptr<Display> display_;
    SdlWindow* window_ = nullptr; // display_ when it is a window
    std::unique_ptr<FrameRenderer> renderer_;
    std::optional<GameSession> session_; // from when the run holds its data directory
    ScriptRunner script_;
    bool scripted_ = false;
    PointerQueue pointer_;
    std::unique_ptr<SessionRecorder> recorder_; // --record
    DesignerDataWatcher designerData_;          // developer mode's live reload of the game's data
    std::string renderError_;
    std::vector<double> frameMillis_;
};

} // namespace frontend
