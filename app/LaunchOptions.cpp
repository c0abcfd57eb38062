/*
 * Turns the command line into a LaunchOptions in two stages. CLI11 first sorts argv into flags and
 * raw texts; ParseLaunchOptions then goes through them in a fixed order: empty values, --version,
 * options that need --autoplay, number ranges, and last the combinations that exclude each other.
 * The first problem found ends the parse with a message and a usage exit code, so `out` may be
 * partly filled whenever a code is returned. The combination checks read fields that the range
 * checks fill, so they have to stay after them.
 */
#include "app/LaunchOptions.h"

#include "app/BuildInfo.h"
#include "app/script/ScriptRunner.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <limits>
#include <string_view>
#include <utility>

namespace frontend {
namespace {

// A whole decimal number within [lo, hi], the whole text and nothing else: no sign for an
// unsigned type, no blanks, no hexadecimal or octal, and no value that only fits after wrapping.
template <class T> bool ParseWhole(std::string_view text, T lo, T hi, T& out) {
    // std::from_chars skips no blanks and takes no plus sign, and it reports overflow as an error
    // instead of wrapping. It stops at the first character it cannot use, so the test against
    // `end` is what refuses trailing text: "0x10" reads as 0, stops at the x and fails. `out` is
    // written only on success, so a refused text leaves the default in place.
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < lo || value > hi) return false;
    out = value;
    return true;
}

bool ParseSize(std::string_view text, glm::ivec2& out) {
    // Splits at the first x: "540x1170" gives "540" and "1170". With "540x1170x2" the second half
    // is "1170x2", which ParseWhole refuses, and a missing side, as in "540x", is an empty text
    // and refused too.
    const size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    int w = 0, h = 0;
    if (!ParseWhole(text.substr(0, x), kMinSide, kMaxSide, w) ||
        !ParseWhole(text.substr(x + 1), kMinSide, kMaxSide, h))
        return false;
    // Assigned only when both sides have passed, so a bad height never leaves a new width behind.
    out = {w, h};
    return true;
}

} // namespace

std::optional<int> ParseLaunchOptions(int argc, const char* const* argv, LaunchOptions& out) {
    CLI::App app{"Key Rings: a portrait 3D puzzle game", "keyrings"};
    // Numbers are taken as text and read here, so that a value out of range is refused instead of
    // wrapping around, and the message names the option.
    std::string size, frames, seed, msaa, benchFrames, benchWarmup, levels, report;
    bool version = false;
    // CLI11 keeps references to the fields and writes them during parse; an option that is absent
    // leaves its field alone, so the defaults are those `out` holds on entry.
    app.add_flag("--headless", out.headless,
                 "Run without a window and without a GPU, at a fixed delta of 1/60 s");
    app.add_flag("--offscreen", out.offscreen, "Render without a window (EGL, no display needed)");
    app.add_option("--frames", frames, "Stop after this many frames")->type_name("N");
    app.add_option("--seed", seed, "Seed of the random source")->type_name("N");
    app.add_option("--data-dir", out.dataDir,
                   "Directory of the preference store (default: the user's data directory)")
        ->type_name("DIR");
    app.add_option("--screenshot", out.screenshot,
                   "Render offscreen and write the last frame to this PNG file")
        ->type_name("FILE");
    app.add_option("--script", out.script, "Run the commands of this file, or of standard input with '-'")
        ->type_name("FILE");
    app.add_option("--scene", out.scene, "Start in the scene registered under this name")->type_name("NAME");
    app.add_option("--size", size, "Window or frame size in pixels, WxH (default 540x1170)")
        ->type_name("WxH");
    app.add_option("--msaa", msaa,
                   "Multisampling of the 3D scene: 0, 2, 4 or 8 (default 4; 0 on a software renderer)")
        ->type_name("N");
    app.add_option("--record", out.record,
                   "Write what is done in the window as a script that --headless --script replays "
                   "(the session runs at the fixed step of 1/60 s)")
        ->type_name("FILE");
    app.add_option(
           "--bench-frames", benchFrames,
           "Render this many frames offscreen; print when the first was done and the median frame time")
        ->type_name("N");
    app.add_option("--bench-warmup", benchWarmup,
                   "Frames run before --bench-frames times any (default 10), so that a script can bring "
                   "a screen up first")
        ->type_name("N");
    app.add_flag("--list-scenes", out.listScenes, "Print the registered scenes and exit");
    app.add_flag(
        "--developer", out.developer,
        "Turn the developer's tools on (debug panel, value overlay, developer keys); on by default in "
        "headless, offscreen and scripted runs");
    app.add_flag("--player", out.player,
                 "Turn the developer's tools off in any run, as a player's window has them");
    app.add_flag("--version", version, "Print the version and the git commit it was built from, and exit");
    // An autoplayed run is checked and run by AutoplaySession (AutoplayOptions.h); its options are
    // here so that --help lists them and other runs refuse them by name.
    const char* autoplayGroup =
        "Autoplayed run (keyrings --headless --autoplay [--levels N] [--report FILE.svg])";
    app.add_flag("--autoplay", out.autoplay,
                 "Play levels by itself through the pointer, checking the board after every frame and the "
                 "money after every level; prints a line per level and a summary (needs --headless; takes "
                 "--seed and --data-dir, by default a new temporary directory)")
        ->group(autoplayGroup);
    app.add_option("--levels", levels, "Levels the autoplayed run plays, 1 to 1000000 (default 10)")
        ->type_name("N")
        ->group(autoplayGroup);
    app.add_option("--report", report,
                   "Write money and taps per level as an SVG chart (its directory is checked before the run)")
        ->type_name("FILE.svg")
        ->group(autoplayGroup);
    try {
        // --help arrives as an exception too. app.exit prints the help or the error and returns 0
        // for help; CLI11's various error codes are all turned into kExitUsage.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? kExitOk : kExitUsage;
    }
    auto fail = [](const std::string& message) {
        std::fprintf(stderr, "keyrings: %s\n", message.c_str());
        return std::optional<int>(kExitUsage);
    };
    // Asks whether the option was on the command line, which its value cannot tell: --seed 1
    // equals the default. The name must be one registered above, since CLI11 throws for an unknown
    // one.
    auto given = [&](const char* name) { return app.count(name) > 0; };

    // An empty value would silently mean the default (for --data-dir: the player's own progress).
    const std::pair<const char*, const std::string*> texts[] = {{"--data-dir", &out.dataDir},
                                                                {"--screenshot", &out.screenshot},
                                                                {"--script", &out.script},
                                                                {"--scene", &out.scene},
                                                                {"--size", &size},
                                                                {"--frames", &frames},
                                                                {"--seed", &seed},
                                                                {"--msaa", &msaa},
                                                                {"--bench-frames", &benchFrames},
                                                                {"--bench-warmup", &benchWarmup},
                                                                {"--record", &out.record}};
    // An absent option's text is empty as well, so `given` is tested first. With several empty
    // values, the first in the table's order is reported.
    for (const auto& [name, text] : texts)
        if (given(name) && text->empty())
            return fail(std::string(name) + " takes a value, not an empty word");

    // Comes before the range checks, so --version with --frames abc still prints the version,
    // while --version with an empty --frames is refused above.
    if (version) {
        std::printf("%s\n", BuildInfo::Line().c_str());
        return kExitOk;
    }
    // The values of --levels and --report stay in local strings and are not passed on through
    // `out`; here only their presence without --autoplay is refused.
    if (!out.autoplay)
        for (const char* name : {"--levels", "--report"})
            if (given(name))
                return fail(std::string(name) +
                            " is an option of an autoplayed run: add --headless --autoplay");

    if (given("--frames") && !ParseWhole(frames, 1, kMaxFrames, out.frames))
        return fail("--frames takes a whole number of frames from 1 to " + std::to_string(kMaxFrames) +
                    ", not '" + frames + "'");
    // ParseWhole deduces one type from both bounds and the target, so the lower bound must be
    // written as uint64_t; a plain 0 would not compile. "-1" is refused because an unsigned read
    // takes no sign, rather than becoming the largest seed.
    if (given("--seed") && !ParseWhole(seed, uint64_t{0}, std::numeric_limits<uint64_t>::max(), out.seed))
        return fail("--seed takes a whole number from 0 to " +
                    std::to_string(std::numeric_limits<uint64_t>::max()) + ", not '" + seed + "'");
    if (given("--msaa")) {
        // The range 0 to 8 still lets 3 or 6 through, so the accepted counts are tested one by
        // one. out.msaa changes only when the option is given, which keeps an explicit 0 distinct
        // from the -1 that leaves the choice open.
        int samples = -1;
        // As the help says: one sample a pixel is no multisampling, and is written 0.
        if (!ParseWhole(msaa, 0, 8, samples) ||
            (samples != 0 && samples != 2 && samples != 4 && samples != 8))
            return fail("--msaa takes 0, 2, 4 or 8 samples a pixel, not '" + msaa + "'");
        out.msaa = samples;
    }
    if (given("--bench-frames") && !ParseWhole(benchFrames, 1, kMaxBenchFrames, out.benchFrames))
        return fail("--bench-frames takes a whole number of frames from 1 to " +
                    std::to_string(kMaxBenchFrames) + ", not '" + benchFrames + "'");
    if (given("--bench-warmup")) {
        // Tested before the number is read, so a lone --bench-warmup is told about the missing
        // option even if its value is bad too. Unlike --bench-frames, it may be 0: timing then
        // starts with the first frame.
        if (!given("--bench-frames"))
            return fail("--bench-warmup counts the frames before those --bench-frames times: give both");
        if (!ParseWhole(benchWarmup, 0, kMaxFrames, out.benchWarmup))
            return fail("--bench-warmup takes a whole number of frames from 0 to " +
                        std::to_string(kMaxFrames) + ", not '" + benchWarmup + "'");
    }
    if (given("--size") && !ParseSize(size, out.size))
        return fail("--size takes WIDTHxHEIGHT in pixels, each from " + std::to_string(kMinSide) + " to " +
                    std::to_string(kMaxSide) + ", not '" + size + "'");
    // From here on each value is valid by itself and only combinations are refused. Each of the
    // three ways to render offscreen has its own test against --headless, so that the message
    // names the option that was used.
    if (out.headless && !out.screenshot.empty())
        return fail("--screenshot needs rendering, which --headless turns off; use one of them");
    if (out.headless && out.benchFrames > 0)
        return fail("--bench-frames measures rendering, which --headless turns off");
    if (out.headless && out.offscreen)
        return fail("--offscreen renders, which --headless turns off; use one of them");
    // RendersOffscreen also counts --screenshot and --bench-frames, so those exclude recording as
    // --offscreen does. The message looks at --headless first.
    if (given("--record")) {
        if (out.headless || out.RendersOffscreen())
            return fail(std::string("--record records a window session, and ") +
                        (out.headless ? "--headless" : "rendering offscreen") + " opens no window");
        // The last check, so the file is tried only when everything else on the command line has
        // been accepted.
        std::string why;
        if (!CanWriteFile(out.record, why)) return fail("--record cannot write '" + out.record + "': " + why);
    }
    // No exit code means go on. --list-scenes and --autoplay end up here as well: they are only
    // noted in `out`, and acting on them is left to the caller.
    return std::nullopt;
}

} // namespace frontend
