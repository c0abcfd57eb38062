#include "app/LaunchOptions.h"

#include <CLI/CLI.hpp>
#include <cstdio>

namespace frontend {
namespace {

bool ParseSize(const std::string& text, glm::ivec2& out) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X'))
        return false;
    if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
    out = {w, h};
    return true;
}

} // namespace

std::optional<int> ParseLaunchOptions(int argc, const char* const* argv, LaunchOptions& out) {
    CLI::App app{"Key Rings: a portrait 3D puzzle game", "keyrings"};
    app.footer("Autoplay: keyrings --headless --autoplay [--levels N] [--report FILE.svg] [--seed N]\n"
               "  [--data-dir DIR] plays levels by itself, checking the board after every frame");
    std::string size;
    app.add_flag("--headless", out.headless,
                 "Run without a window and without a GPU, at a fixed delta of 1/60 s");
    app.add_flag("--offscreen", out.offscreen, "Render without a window (EGL, no display needed)");
    app.add_option("--frames", out.frames, "Stop after this many frames")->check(CLI::Range(1, 100000000));
    app.add_option("--seed", out.seed, "Seed of the random source");
    app.add_option("--data-dir", out.dataDir,
                   "Directory of the preference store (default: the user's data directory)");
    app.add_option("--screenshot", out.screenshot,
                   "Render offscreen and write the last frame to this PNG file");
    app.add_option("--script", out.script, "Run the commands of this file, or of standard input with '-'");
    app.add_option("--scene", out.scene, "Start in the scene registered under this name");
    app.add_option("--size", size, "Window or frame size in pixels, WxH (default 540x1170)");
    app.add_option("--msaa", out.msaa,
                   "Multisampling of the 3D scene: 0, 2, 4 or 8 (default 4; 0 on a software renderer)")
        ->check(CLI::IsMember({0, 1, 2, 4, 8}));
    app.add_option(
           "--bench-frames", out.benchFrames,
           "Render this many frames offscreen; print when the first was done and the median frame time")
        ->check(CLI::Range(1, 1000000));
    app.add_flag("--list-scenes", out.listScenes, "Print the registered scenes and exit");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? kExitOk : kExitUsage;
    }
    auto fail = [](const std::string& message) {
        std::fprintf(stderr, "keyrings: %s\n", message.c_str());
        return std::optional<int>(kExitUsage);
    };
    if (!size.empty() && !ParseSize(size, out.size))
        return fail("--size takes WIDTHxHEIGHT in pixels, each from 16 to 8192, not '" + size + "'");
    if (out.headless && !out.screenshot.empty())
        return fail("--screenshot needs rendering, which --headless turns off; use one of them");
    if (out.headless && out.benchFrames > 0)
        return fail("--bench-frames measures rendering, which --headless turns off");
    if (out.headless && out.offscreen)
        return fail("--offscreen renders, which --headless turns off; use one of them");
    return std::nullopt;
}

} // namespace frontend
