#include "app/GameSession.h"

#include "app/DumpSections.h"

#include "Project/Scenes/GameScene.h"
#include "platform/core/Application.h"
#include "platform/prefs/PlayerPrefs.h"

#if defined(__wasm__)
#include "web/src/WebAudio.h"
#include "web/src/WebVibrationHaptics.h"
#else
#include "platform/backends/openal/OpenAlAudio.h"
#include "platform/backends/sdl_haptics/SdlRumbleHaptics.h"
#endif

#include <algorithm>

namespace frontend {

double FramePacer::Next(double now, double rate) {
    const double interval = 1.0 / rate;
    due_ = scheduled_ ? due_ + interval : now + interval;
    scheduled_ = true;
    if (due_ < now - kBehind) due_ = now; // fell behind: no catching up
    return due_;
}

float FramePacer::Delta(double seconds) {
    return static_cast<float>(std::clamp(seconds, 0.0, kLongestFrame));
}

GameSession::GameSession(Options options) {
    platform::Application::persistentDataPath = options.dataDirectory;
    platform::PlayerPrefs::SetStore(std::move(options.store));

    if (options.outputs == Outputs::Devices) {
        // The one place that chooses this build's devices. Without a sound device the run is
        // silent (one information line); without a game controller rumble does nothing.
#if defined(__wasm__)
        audioDevice_ = std::make_unique<web::WebAudio>();
        hapticDevice_ = std::make_unique<web::WebVibrationHaptics>();
#else
        audioDevice_ = platform::OpenAlAudio::Open();
        hapticDevice_ = std::make_unique<platform::SdlRumbleHaptics>();
#endif
    }
    audio.forward = audioDevice_.get();
    haptics.forward = hapticDevice_.get();
    audio.keep = haptics.keep = options.keepRecords;
    platform::AudioListener::SetBackend(&audio);
    platform::Haptics::SetBackend(&haptics);

    if (options.dumpLog) {
        DumpSections::Register(*options.dumpLog, audio, haptics);
        dumps_ = true;
    }
    runtime = std::make_unique<platform::Runtime>(options.seed);
    if (options.gameScenes) Project::Scenes::RegisterGameScenes();
}

GameSession::~GameSession() {
    runtime.reset();
    if (dumps_) DumpSections::Unregister();
    // Whatever sits in front of the recorders now (the game's haptic log) goes with them.
    platform::AudioListener::SetBackend(nullptr);
    platform::Haptics::SetBackend(nullptr);
    // Its last writes done, while the caller still holds the data directory.
    platform::PlayerPrefs::SetStore(nullptr);
}

} // namespace frontend
