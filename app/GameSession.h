// GameSession: the platform set up for one run of the game, in one place for every way it runs:
// the native front end (App), the browser page (WebApp), the autoplayer, the benchmarks and the
// scene tests.
//
// The constructor, from one Options struct, in this order:
//   store     installs the preference store it is given (SQLite in the data directory, localStorage,
//             memory, a benchmark's timed store) and sets Application::persistentDataPath
//   outputs   audio and haptics behind a bounded recorder each (AudioRecorder, HapticRecorder):
//             this build's devices (OpenAL and controller rumble natively, Web Audio and vibration
//             in a browser) or none (silent); the recorders keep the last one-shots unless told
//             not to (a run of the game: the game keeps its own record)
//   dumps     the front end's state dump sections (DumpSections), when given the log capture
//   runtime   the platform runtime with the run's seed
//   scenes    the game's scenes (Project::Scenes::RegisterGameScenes), unless the caller has its own
// The destructor undoes it in reverse: the runtime goes (the scene is destroyed), then the dump
// sections and the outputs, and the store is closed last, its last writes done. A caller that
// holds the data directory's lock (DataDirectoryLock) keeps it for longer than the session, so
// that the store closes while the directory is still this run's.
//
// FramePacer: the one pacing of frames to Application::targetFrameRate, used by the native
// window's loop (which sleeps until the next frame is due) and the browser's animation frames
// (which skip the callbacks that come before it).
#pragma once

#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/haptics/Haptics.h"
#include "platform/prefs/PrefsStore.h"

#include <cstdint>
#include <memory>
#include <string>

namespace frontend {

// Schedules frames at a rate on the caller's clock (seconds). Each frame is due one interval after
// the previous one was due, so the cadence holds through jitter; one that fell more than kBehind
// behind starts afresh from now instead of catching up.
class FramePacer {
public:
    static constexpr double kSlack = 0.004; // a frame this early still counts (animation frames jitter)
    static constexpr double kBehind = 0.1;  // seconds late before the cadence starts afresh
    static constexpr double kLongestFrame = 0.1;

    // Whether a frame may run at `now`; the first always may.
    bool Due(double now) const { return !scheduled_ || now + kSlack >= due_; }
    // Books a frame run at `now` at `rate` frames a second (> 0); returns when the next is due.
    double Next(double now, double rate);
    // The game's delta for a frame that measured `seconds`: never negative, never above kLongestFrame,
    // so that a stalled window or a tab that slept does not jump the game ahead.
    static float Delta(double seconds);

private:
    double due_ = 0;
    bool scheduled_ = false;
};

class GameSession {
public:
    enum class Outputs { Silent, Devices };
    struct Options {
        uint64_t seed = 0;
        // Installed as the preference store; none: an empty store in memory.
        std::unique_ptr<platform::PrefsStore> store;
        std::string dataDirectory; // Application::persistentDataPath ("": none)
        Outputs outputs = Outputs::Silent;
        // The front end's state dump sections, with this capture's lines as "log"; none: no sections.
        const platform::LogCapture* dumpLog = nullptr;
        // False when the caller registers the scenes itself (a test's own builder, or the front
        // end, which lists them before the session starts).
        bool gameScenes = true;
        // The recorders keep what the outputs played (the demo scenes' dumps, the scene tests).
        // A run of the game keeps nothing there: the game keeps its own bounded record of its
        // sounds and haptics (its dump sections), and one record is enough.
        bool keepRecords = true;
    };

    explicit GameSession(Options options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    platform::Runtime& Runtime() { return *runtime; }
    FramePacer& Pacing() { return pacing_; }

    // The outputs' records: the last one-shots and haptic requests of the session.
    platform::AudioRecorder audio;
    platform::HapticRecorder haptics;
    // A test may end it and make another, as the next start of the program would on the same
    // store; the session ends whichever runtime it holds first.
    std::unique_ptr<platform::Runtime> runtime;

private:
    std::unique_ptr<platform::AudioBackend> audioDevice_;
    std::unique_ptr<platform::HapticBackend> hapticDevice_;
    FramePacer pacing_;
    bool dumps_ = false;
};

} // namespace frontend
