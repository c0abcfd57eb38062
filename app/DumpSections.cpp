/*
 * Gives the state dump five sections and writes the finished dump to disk. The section builders
 * are plain functions registered by name, so they cannot carry the session's recorders with them;
 * three file-level pointers hold those instead. Register sets the pointers and then hands the
 * builders over, WriteDump has StateDump build the JSON and puts it in place through a temporary
 * file, and Unregister takes the builders out before it clears the pointers.
 */
#include "app/DumpSections.h"

#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/debug/StateDump.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <variant>

namespace frontend {
namespace {

// Borrowed, never deleted here. They are null before Register and after Unregister, and a builder
// that finds its pointer null leaves its array empty.
const platform::LogCapture* logLines = nullptr;
const platform::AudioRecorder* soundsPlayed = nullptr;
const platform::HapticRecorder* hapticsPlayed = nullptr;

void Runtime(nlohmann::json& out) {
    out["frame"] = platform::Time::frameCount;
    out["time"] = platform::Time::time;
    out["unscaledTime"] = platform::Time::unscaledTime;
    out["timeScale"] = platform::Time::timeScale;
    out["scene"] = platform::SceneManager::GetActiveSceneName();
    out["buildIndex"] = platform::SceneManager::GetActiveSceneBuildIndex();
    out["screen"] = {{"width", platform::Screen::width}, {"height", platform::Screen::height}};
}

void Prefs(nlohmann::json& out) {
    const platform::PrefsStore& store = platform::PlayerPrefs::Store();
    for (const std::string& key : store.Keys()) {
        const std::optional<platform::PrefValue> value = store.Get(key);
        // A key whose value cannot be read back is left out of the section instead of appearing as
        // null.
        if (!value) continue;
        // What is not an int32_t is taken as a string; a further type in PrefValue would make
        // std::get throw here, so it needs its own branch.
        if (const auto* i = std::get_if<int32_t>(&*value))
            out[key] = *i;
        else
            out[key] = std::get<std::string>(*value);
    }
}

void Log(nlohmann::json& out) {
    // Set before the null check, so the key is present as an array even without a capture.
    out["lines"] = nlohmann::json::array();
    if (!logLines) return;
    for (const platform::LogLine& line : logLines->Lines())
        out["lines"].push_back({{"level", platform::LogLevelName(line.level)}, {"text", line.text}});
}

void Sounds(nlohmann::json& out) {
    out["played"] = nlohmann::json::array();
    out["paused"] = platform::AudioListener::IsPaused();
    if (!soundsPlayed) return;
    for (const platform::AudioRecorder::Played& p : soundsPlayed->played)
        out["played"].push_back({{"clip", p.clip}, {"pitch", p.pitch}, {"time", p.time}});
}

void Haptics(nlohmann::json& out) {
    out["played"] = nlohmann::json::array();
    out["enabled"] = platform::Haptics::IsEnabled();
    if (!hapticsPlayed) return;
    for (platform::HapticType t : hapticsPlayed->played)
        out["played"].push_back(platform::HapticTypeName(t));
}

} // namespace

void DumpSections::Register(const platform::LogCapture& log, const platform::AudioRecorder& sounds,
                            const platform::HapticRecorder& haptics) {
    // The pointers are set before the builders can be called. There is one set for the process, so
    // a second Register replaces the first one's.
    logLines = &log;
    soundsPlayed = &sounds;
    hapticsPlayed = &haptics;
    platform::StateDump::Register("runtime", Runtime);
    platform::StateDump::Register("prefs", Prefs);
    platform::StateDump::Register("log", Log);
    platform::StateDump::Register("sounds", Sounds);
    platform::StateDump::Register("haptics", Haptics);
}

void DumpSections::Unregister() {
    // These names must match the ones in Register, or a section stays behind with its pointer
    // cleared.
    for (const char* name : {"runtime", "prefs", "log", "sounds", "haptics"})
        platform::StateDump::Unregister(name);
    logLines = nullptr;
    soundsPlayed = nullptr;
    hapticsPlayed = nullptr;
}

bool DumpSections::WriteDump(const std::string& path, std::string& error) {
    // Text that is not UTF-8 (a log line, a preference) is replaced, not fatal.
    const std::string text =
        platform::StateDump::Build().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // Written beside the target and renamed over it, so a reader never sees half a dump.
    const std::string temporary = path + ".partial";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) {
        error = "cannot write the dump " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Closed whether or not the write succeeded. Buffered bytes may reach the disk only here, so a
    // full disk can show up as a failed close.
    const bool closed = std::fclose(f) == 0;
    // The rename is tried only after a complete write and close; on a failure before it, an
    // earlier dump at the path stays as it was.
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot write the dump " + path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace frontend
