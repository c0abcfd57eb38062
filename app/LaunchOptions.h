// LaunchOptions: the command line of keyrings.
//
//   keyrings                      a portrait window, playing
//   --headless                    no window and no GPU, fixed delta of 1/60 s
//   --screenshot FILE             renders offscreen and writes the last frame as a PNG
//   --offscreen                   renders without a window (for scripts that take screenshots)
//   --frames N                    stops after frame N
//   --script FILE | -             drives the run from a file or from standard input
//   --scene NAME                  starts in a registered scene instead of build index 0
//   --developer, --player         the developer's tools on, or off (--player wins); by default on
//                                 in headless, offscreen and scripted runs, off in a plain window
//   --record FILE                 writes the window session as a script that replays it
//   --seed N, --data-dir DIR, --size WxH, --msaa N, --bench-frames N, --list-scenes
//   --bench-warmup N              frames run before --bench-frames times any (default 10): a script
//                                 brings a screen up meanwhile, and only the screen is timed
//   --version                     prints the version and the commit, and exits
//   --autoplay [--levels N] [--report FILE.svg]
//                                 an autoplayed run (with --headless): listed in --help and read
//                                 here, then checked and run by AutoplaySession
//
// Numbers are whole decimal numbers within each option's range, and a value that is given may not
// be empty (an empty --data-dir would otherwise mean the player's own data directory).
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>

namespace frontend {

struct LaunchOptions {
    bool headless = false;
    bool offscreen = false;
    int frames = -1; // -1: no limit
    uint64_t seed = 1;
    std::string dataDir; // empty: the user's data directory
    std::string screenshot;
    std::string script; // "-" is standard input
    std::string scene;
    glm::ivec2 size{540, 1170};
    int msaa = -1; // -1: 4, or 0 on a software renderer
    int benchFrames = 0;
    int benchWarmup = 10; // frames run before the timed ones
    bool listScenes = false;
    bool developer = false; // --developer
    bool player = false;    // --player
    std::string record;     // --record: where the window session's script goes
    bool autoplay = false;  // --autoplay: main() hands the command line to AutoplaySession

    // Renders without a window: screenshots, benchmarks and --offscreen.
    bool RendersOffscreen() const { return offscreen || !screenshot.empty() || benchFrames > 0; }
    bool Renders() const { return !headless; }
    // Whether the developer's tools are on (Application::developerMode).
    bool DeveloperMode() const {
        if (player) return false;
        return developer || headless || RendersOffscreen() || !script.empty();
    }
};

// Parses argv. Returns an exit code when the program should stop at once (after --help, or after
// printing an error that names the bad option), nothing when it should run.
std::optional<int> ParseLaunchOptions(int argc, const char* const* argv, LaunchOptions& out);

// Ranges of the numeric options; a value outside is refused, never wrapped or clamped.
inline constexpr int kMaxFrames = 100000000;
inline constexpr int kMaxBenchFrames = 1000000;
inline constexpr int kMinSide = 16, kMaxSide = 8192; // --size, pixels a side

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1; // something failed while running
inline constexpr int kExitUsage = 2;   // bad command line, script or environment: nothing ran

} // namespace frontend
