// The front end's sections of the state dump (platform/debug/StateDump.h):
//
//   "runtime"   frame, time, unscaledTime, timeScale, scene name and build index, screen size
//   "prefs"     every preference key with its value (number or string)
//   "log"       the last 200 log lines: {"level", "text"}
//   "sounds"    the last one-shots played (at least 1,024, at most 2,048): {"clip", "pitch",
//               "time"}; "paused"
//   "haptics"   the last feedback requested (as many; type names); "enabled"
//
// The game and other facilities add their own sections.
#pragma once

#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/haptics/Haptics.h"

#include <string>

namespace frontend {

struct DumpSections {
    // Lines kept for the dump's "log" section.
    static constexpr size_t kLogLines = 200;
    // Registers the sections; the recorders and the capture must outlive them (Unregister).
    static void Register(const platform::LogCapture& log, const platform::AudioRecorder& sounds,
                         const platform::HapticRecorder& haptics);
    static void Unregister();
    // Builds the whole dump and writes it as indented JSON; false with the reason in `error`.
    static bool WriteDump(const std::string& path, std::string& error);
};

} // namespace frontend
