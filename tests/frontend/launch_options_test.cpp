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
    };
    for (const auto& args : bad) {
        frontend::LaunchOptions o;
        const auto code = Parse(args, o);
        ASSERT_TRUE(code) << args[0];
        EXPECT_EQ(*code, frontend::kExitUsage) << args[0];
    }
}
