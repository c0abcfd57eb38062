// The command line: values, defaults and combinations that make no sense.
#include "app/LaunchOptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
std::optional<int> Parse(std::vector<const char*> args, frontend::LaunchOptions& out) {
    args.insert(args.begin(), "keyrings");
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const auto code = frontend::ParseLaunchOptions(static_cast<int>(args.size()), args.data(), out);
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    return code;
}
} // namespace

TEST(LaunchOptions, ReadsEveryOption) {
    frontend::LaunchOptions o;
    EXPECT_FALSE(Parse({"--headless", "--frames", "30", "--seed", "7", "--data-dir", "/tmp/x", "--script",
                        "-", "--scene", "render-demo", "--size", "1080x2340"},
                       o));
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.script, "-");
    EXPECT_EQ(o.scene, "render-demo");
    EXPECT_EQ(o.size, glm::ivec2(1080, 2340));
    frontend::LaunchOptions d;
    EXPECT_FALSE(Parse({}, d));
    EXPECT_EQ(d.size, glm::ivec2(540, 1170));
    EXPECT_FALSE(d.headless || d.RendersOffscreen());
    frontend::LaunchOptions s;
    EXPECT_FALSE(Parse({"--screenshot", "a.png"}, s));
    EXPECT_TRUE(s.RendersOffscreen());
    // The ends of each range are taken as written.
    frontend::LaunchOptions edge;
    EXPECT_FALSE(Parse({"--seed", "18446744073709551615", "--frames", "100000000", "--size", "8192x16",
                        "--msaa", "8", "--bench-frames", "1000000", "--bench-warmup", "0"},
                       edge));
    EXPECT_EQ(edge.seed, 18446744073709551615u);
    EXPECT_EQ(edge.frames, 100000000);
    EXPECT_EQ(edge.size, glm::ivec2(8192, 16));
    EXPECT_EQ(edge.msaa, 8);
    EXPECT_EQ(edge.benchFrames, 1000000);
    EXPECT_EQ(edge.benchWarmup, 0);
    frontend::LaunchOptions decimal;
    EXPECT_FALSE(Parse({"--seed", "010", "--frames", "010"}, decimal));
    EXPECT_EQ(decimal.seed, 10u);
    EXPECT_EQ(decimal.frames, 10);
}

TEST(LaunchOptions, RejectsWhatCannotWork) {
    const std::vector<std::vector<const char*>> bad = {
        {"--size", "540"},
        {"--size", "10x10"},
        {"--size", "540x1170x3"},
        {"--frames", "0"},
        {"--frames", "many"},
        {"--msaa", "3"},
        {"--headless", "--screenshot", "a.png"},
        {"--headless", "--bench-frames", "10"},
        {"--no-such-option"},
        // Values that wrap around, or read as another base, in a careless parser.
        {"--size", "4294967312x1000"},
        {"--size", "540x-1170"},
        {"--size", "8193x1170"},
        {"--frames", "4294967297"},
        {"--frames", "0x10"},
        {"--frames", "+5"},
        {"--seed", "-1"},
        {"--seed", "18446744073709551616"},
        {"--seed", "0x10"},
        {"--msaa", "4294967300"},
        {"--msaa", "-4"},
        {"--bench-frames", "4294967297"},
        {"--bench-frames", "1000001"},
        {"--bench-frames", "10", "--bench-warmup", "-1"},
        {"--bench-frames", "10", "--bench-warmup", "x"},
        {"--bench-frames", "10", "--bench-warmup", ""},
        {"--bench-frames", "10", "--bench-warmup", "100000001"},
        {"--bench-warmup", "5"}, // counts frames before timed ones: nothing is timed
        // Empty values, which would silently mean the defaults.
        {"--data-dir", ""},
        {"--script", ""},
        {"--screenshot", ""},
        {"--scene", ""},
    };
    for (const auto& args : bad) {
        frontend::LaunchOptions o;
        const auto code = Parse(args, o);
        ASSERT_TRUE(code) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_EQ(*code, frontend::kExitUsage) << args[0];
    }
}

TEST(LaunchOptions, DeveloperToolsAreOnInDevelopersRunsAndOffInAPlayersWindow) {
    const struct {
        std::vector<const char*> args;
        bool developer;
    } cases[] = {
        {{}, false}, // a player's window
        {{"--developer"}, true},
        {{"--headless"}, true},
        {{"--offscreen"}, true},
        {{"--screenshot", "a.png"}, true},
        {{"--script", "play.txt"}, true},
        {{"--bench-frames", "10"}, true},
        {{"--headless", "--player"}, false}, // tests drive the player's game this way
        {{"--developer", "--player"}, false},
        {{"--script", "play.txt", "--player"}, false},
    };
    for (const auto& c : cases) {
        frontend::LaunchOptions o;
        ASSERT_FALSE(Parse(c.args, o));
        EXPECT_EQ(o.DeveloperMode(), c.developer) << (c.args.empty() ? "(none)" : c.args[0]);
    }
}
