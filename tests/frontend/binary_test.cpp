// Runs of the real keyrings binary: headless and offscreen runs, scripts from a file and from
// standard input, the bad-input cases, and a click under Xvfb that reaches the game.
#include "app/render/RgbImage.h"
#include "tests/frontend/ChildRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Result = test_support::ChildResult;

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// Every run gets the leak checker's suppressions besides its own settings.
class Child : public test_support::ChildRun {
public:
    Child(std::vector<std::string> argv, std::vector<std::string> env, const std::string& dir, bool pipeStdin)
        : ChildRun(std::move(argv), WithSuppressions(std::move(env)), dir, pipeStdin) {}

private:
    static std::vector<std::string> WithSuppressions(std::vector<std::string> env) {
        env.insert(env.begin(), test_support::kLeakSuppressions);
        return env;
    }
};

// A display-free environment: the tests must not depend on the machine's own session.
const std::vector<std::string> kNoDisplay = {"-DISPLAY", "-WAYLAND_DISPLAY"};

class Keyrings : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/keyrings-run-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        dir_ = pattern;
    }
    void TearDown() override {
        const std::string command = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    void WriteFile(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name)) << text;
    }
    std::vector<std::string> Args(std::vector<std::string> more) const {
        std::vector<std::string> args = {KEYRINGS_BINARY, "--data-dir", Path("data")};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    Result Run(std::vector<std::string> args, std::vector<std::string> env = kNoDisplay, int seconds = 120) {
        Child child(Args(std::move(args)), env, dir_, false);
        return child.Wait(seconds);
    }
    nlohmann::json Json(const std::string& name) const {
        return nlohmann::json::parse(test_support::ChildRun::ReadText(Path(name)), nullptr, false);
    }
    std::string dir_;
};

} // namespace

TEST_F(Keyrings, WithoutADisplaySaysSoInOneLineNamingTheWaysOut) {
    // No display named at all, and one named that does not answer.
    for (const std::vector<std::string>& env : {kNoDisplay, {"DISPLAY=:97", "-WAYLAND_DISPLAY"}}) {
        SCOPED_TRACE(env[0]);
        const Result r = Run({}, env);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--screenshot"), std::string::npos) << r.err;
        EXPECT_FALSE(Exists(Path("data"))) << "nothing else happens";
    }
}

TEST_F(Keyrings, BadScriptsStopTheRunBeforeAnythingHappens) {
    struct Case {
        const char* name;
        std::string script; // empty: the script file is missing
        std::vector<std::string> extra;
        std::vector<std::string> says;
    };
    const Case cases[] = {
        {"malformed line",
         "wait 2\npref-int money 5\ntap 10\ndump " + Path("out.json") + "\n",
         {"--headless"},
         {"bad.script:3:", "\"tap 10\""}},
        {"unknown command", "wait 1\nfly away\n", {"--headless"}, {"bad.script:2:", "unknown command 'fly'"}},
        {"unwritable dump",
         "wait 1\ndump /nonexistent-dir/state.json\n",
         {"--headless"},
         {"bad.script:2:", "/nonexistent-dir"}},
        {"screenshot without rendering",
         "screenshot " + Path("a.png") + "\n",
         {"--headless"},
         {"bad.script:1:", "needs rendering"}},
        {"missing script", "", {"--headless"}, {"cannot read the script", "No such file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.script.empty()) WriteFile("bad.script", c.script);
        std::vector<std::string> args = c.extra;
        args.insert(args.end(), {"--script", Path("bad.script")});
        const Result r = Run(args);
        EXPECT_EQ(r.exitCode, 2);
        for (const std::string& s : c.says)
            EXPECT_NE(r.err.find(s), std::string::npos) << r.err;
        EXPECT_FALSE(Exists(Path("data"))) << "the preference store was opened";
        EXPECT_FALSE(Exists(Path("out.json")));
        std::remove(Path("bad.script").c_str());
    }
}

TEST_F(Keyrings, AScreenshotWithNoGlContextFailsClearly) {
    // With no EGL vendor library, no context can be made.
    std::vector<std::string> env = kNoDisplay;
    env.push_back("__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/egl.json");
    const Result r = Run({"--screenshot", Path("shot.png"), "--frames", "2"}, env);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("cannot render offscreen"), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(Path("shot.png")));
    EXPECT_FALSE(Exists(Path("data")));
}

TEST_F(Keyrings, HeadlessScriptEditsPreferencesAndDumpsTheState) {
    WriteFile("run.script", "pref-int money 250\npref-string name \"Ann Lee\"\nwait 5\nkey r\nwait 0.5s\n"
                            "dump " +
                                Path("state.json") + "\n");
    const Result r = Run({"--headless", "--scene", "render-demo", "--script", Path("run.script")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json j = Json("state.json");
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["runtime"]["frame"], 5 + 1 + 30);
    EXPECT_EQ(j["runtime"]["scene"], "render-demo");
    EXPECT_EQ(j["prefs"]["money"], 250);
    EXPECT_EQ(j["prefs"]["name"], "Ann Lee");
    EXPECT_TRUE(j["log"]["lines"].is_array());
    EXPECT_TRUE(j["sounds"]["played"].is_array());
    EXPECT_TRUE(j["haptics"]["played"].is_array());
    EXPECT_EQ(j["demo"]["targets"].size(), 6u);
    // The preference file persists the values for the next run.
    EXPECT_TRUE(Exists(Path("data/preferences.db")));
    WriteFile("again.script", "dump " + Path("again.json") + "\n");
    ASSERT_EQ(Run({"--headless", "--script", Path("again.script")}).exitCode, 0);
    EXPECT_EQ(Json("again.json")["prefs"]["money"], 250);
}

TEST_F(Keyrings, StandardInputDrivesTheRunLineByLine) {
    Child child(Args({"--headless", "--scene", "render-demo", "--script", "-"}), kNoDisplay, dir_, true);
    child.Send("wait 3\ndump " + Path("first.json") + "\n");
    // The run waits for the next line; the dump is there before anything more is sent.
    for (int i = 0; i < 500 && !Exists(Path("first.json")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(Exists(Path("first.json")));
    EXPECT_EQ(Json("first.json")["runtime"]["frame"], 3);
    child.Send("this is not a command\nwait 2\ndump " + Path("second.json") + "\n");
    child.CloseStdin();
    const Result r = child.Wait(60);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("stdin:3:"), std::string::npos) << r.err;
    EXPECT_EQ(Json("second.json")["runtime"]["frame"], 5);
}

TEST_F(Keyrings, OffscreenScreenshotOfTheRenderDemo) {
    const Result r = Run({"--scene", "render-demo", "--screenshot", Path("demo.png"), "--frames", "3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    frontend::RgbImage image;
    std::string error;
    ASSERT_TRUE(frontend::RgbImage::ReadPng(Path("demo.png"), image, error)) << error;
    EXPECT_EQ(image.width, 540);
    EXPECT_EQ(image.height, 1170);
    // A drawn frame, not an empty one: the background at the edge, something else in the middle.
    const frontend::Rgb corner = image.At(2, 2);
    int different = 0;
    for (int y = 0; y < image.height; y += 10)
        for (int x = 0; x < image.width; x += 10)
            different += !(image.At(x, y) == corner);
    EXPECT_GT(different, 1000);
}

TEST_F(Keyrings, XdotoolClickOnAKeyReachesTheGame) {
    if (system("command -v xvfb-run >/dev/null && command -v xdotool >/dev/null") != 0)
        GTEST_FAIL() << "xvfb-run and xdotool are needed (scripts/setup installs them)";
    // A window on a virtual X server; a helper script clicks with xdotool once the window is up.
    const std::string driver = Path("click.sh");
    WriteFile("click.sh", R"(#!/bin/sh
set -e
window=""
for i in $(seq 1 300); do
  window=$(xdotool search --name "^Key Rings$" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window" >&2; exit 3; }
echo "$window" > "$2/window"
# Wait for the target position the game reports, then click it.
while [ ! -s "$2/target" ]; do sleep 0.05; done
read x y < "$2/target"
xdotool mousemove --window "$window" "$x" "$y"
sleep 0.3
xdotool click 1
touch "$2/clicked"
)");
    chmod(driver.c_str(), 0755);
    // The clicker runs beside keyrings; keyrings keeps the pipe as its standard input (a job
    // started with & in sh would read /dev/null instead).
    const std::string command = "sh " + driver + " x " + dir_ + " & exec \"" + std::string(KEYRINGS_BINARY) +
                                "\" --data-dir " + Path("data") +
                                " --scene render-demo --size 540x960 --script -";
    const std::vector<std::string> env = {"-DISPLAY"};
    Child child({"xvfb-run", "-a", "-s", "-screen 0 800x1100x24", "sh", "-c", command}, env, dir_, true);
    child.Send("wait 10\ndump " + Path("before.json") + "\n");
    for (int i = 0; i < 1500 && !Exists(Path("before.json")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(Exists(Path("before.json")));
    const nlohmann::json before = Json("before.json");
    std::string key;
    float x = 0, y = 0;
    for (const auto& t : before["demo"]["targets"])
        if (t["object"] == "Key 16") {
            key = t["object"];
            x = t["x"];
            y = t["y"];
        }
    ASSERT_EQ(key, "Key 16") << before.dump();
    EXPECT_TRUE(before["demo"]["hits"].empty());
    WriteFile("target",
              std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)) + "\n");
    for (int i = 0; i < 1500 && !Exists(Path("clicked")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(Exists(Path("clicked")));
    // Frames pass while the window plays; then dump and quit.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    child.Send("wait 5\ndump " + Path("after.json") + "\nquit\n");
    const Result r = child.Wait(120);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json after = Json("after.json");
    ASSERT_FALSE(after.is_discarded());
    ASSERT_EQ(after["demo"]["hits"].size(), 1u) << after["demo"].dump();
    EXPECT_EQ(after["demo"]["hits"][0]["object"], "Key 16");
    bool logged = false;
    for (const auto& line : after["log"]["lines"])
        logged = logged || line["text"] == "Hit Key 16";
    EXPECT_TRUE(logged);
}
