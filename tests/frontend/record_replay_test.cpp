// A window session recorded with --record under a virtual X server, driven through the real window
// by xdotool (clicks on the board, a developer's key), then replayed by --headless --script with
// the options the recording names: the replay ends on the same board, dump for dump.
#include "tests/frontend/ChildRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/stat.h>

namespace {

using test_support::ChildResult;
using test_support::ChildRun;

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

bool WaitFor(const std::string& path, int seconds) {
    for (int i = 0; i < seconds * 50 && !Exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return Exists(path);
}

nlohmann::json Json(const std::string& path) {
    return nlohmann::json::parse(ChildRun::ReadText(path), nullptr, false);
}

// The words of the replay command the recording names ("#   keyrings --headless ...").
std::vector<std::string> ReplayCommand(const std::string& recording) {
    std::istringstream in(ChildRun::ReadText(recording));
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find("#   keyrings ");
        if (at != 0) continue;
        std::vector<std::string> words;
        std::istringstream w(line.substr(at + 13));
        for (std::string word; w >> word;)
            words.push_back(word);
        return words;
    }
    return {};
}

TEST(RecordReplay, AWindowSessionReplaysHeadlessToTheSameBoard) {
    if (std::system("command -v xvfb-run >/dev/null && command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "xvfb-run and xdotool are not installed (scripts/setup installs them)";
    test_support::TempDir dir("keyrings-record");
    // xvfb-run -a takes the first free display from the one given: two of them started together
    // from the same number (another test's, say) can take the same one.
    const std::vector<std::string> xvfb = {
        "xvfb-run", "-a", "-n", std::to_string(200 + getpid() % 700), "-s", "-screen 0 800x1300x24"};
    const auto underXvfb = [&xvfb](std::vector<std::string> command) {
        command.insert(command.begin(), xvfb.begin(), xvfb.end());
        return command;
    };
    {
        const ChildResult probe = test_support::RunChild(underXvfb({"true"}), {"-DISPLAY"}, dir.Path(), 60);
        if (probe.exitCode != 0) GTEST_SKIP() << "Xvfb cannot start here: " << probe.err;
    }
    const std::string d = dir.Path();
    // Clicks on keys of the board (the grid of the first level at 540x1170), a developer's key
    // (M: money), and a click off the board. After each the driver waits until the game has played
    // 40 frames more (a dump the test asks for once it sees the step made), so a slow machine's
    // frames, not its seconds, set the pace: a key sent to a ring has landed before the next click.
    {
        std::ofstream driver(dir / "drive.sh");
        driver << R"(#!/bin/sh
set -e
window=""
for i in $(seq 1 300); do
  window=$(xdotool search --name "^Key Rings$" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window" >&2; exit 3; }
step() {
  touch "$1/made-$2"
  for i in $(seq 1 1200); do [ -e "$1/played-$2" ] && return 0; sleep 0.05; done
  echo "the game did not play on after step $2" >&2; exit 4
}
step "$1" 0
xdotool mousemove --window "$window" 238 760 click 1
step "$1" 1
xdotool mousemove --window "$window" 302 830 click 1
step "$1" 2
xdotool windowfocus "$window"
sleep 0.2
xdotool key m
step "$1" 3
xdotool mousemove --window "$window" 174 890 click 1
step "$1" 4
xdotool mousemove --window "$window" 500 560 click 1
step "$1" 5
touch "$1/done"
)";
    }
    const std::string recording = dir / "session.script";
    const std::string command = "sh " + (dir / "drive.sh") + " " + d +
                                " & exec \"" KEYRINGS_BINARY "\" --developer" + " --data-dir " +
                                (dir / "window-data") + " --record " + recording + " --script -";
    ChildRun window(underXvfb({"sh", "-c", command}),
                    {"-DISPLAY", "-KEYRINGS_ASSETS", test_support::kLeakSuppressions}, d, true);
    // Step 0 is the window found; the game plays 20 frames before the first click.
    for (int step = 0; step <= 5; ++step) {
        const std::string n = std::to_string(step);
        ASSERT_TRUE(WaitFor(dir / ("made-" + n), 60))
            << (step == 0 ? "the window did not appear" : "step " + n + " was not made");
        window.Send((step == 0 ? "wait 20\ndump " : "wait 40\ndump ") + (dir / ("played-" + n)) + "\n");
    }
    ASSERT_TRUE(WaitFor(dir / "done", 60)) << "the game did not play on after the clicks";
    window.Send("wait 30\ndump " + (dir / "state.json") + "\nquit\n");
    const ChildResult session = window.Wait(120);
    ASSERT_EQ(session.exitCode, 0) << session.err;
    ASSERT_TRUE(Exists(dir / "state.json")) << session.err;
    ASSERT_EQ(std::rename((dir / "state.json").c_str(), (dir / "recorded.json").c_str()), 0);

    // What the recording holds: the clicks as taps, the key, and the script's dump and quit.
    const std::string text = ChildRun::ReadText(recording);
    for (const char* part :
         {"tap 238 760", "tap 302 830", "key M", "tap 174 890", "tap 500 560", "dump ", "quit"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
    const nlohmann::json recorded = Json(dir / "recorded.json");
    ASSERT_FALSE(recorded.is_discarded());
    // The clicks reached the game (each key sent to a ring plays its sound; the first level's
    // tutorial takes some columns only) and the key gave money.
    int taps = 0;
    for (const auto& played : recorded["sounds"]["played"])
        taps += played["clip"] == "itemTap";
    EXPECT_GE(taps, 2) << recorded["sounds"].dump();
    EXPECT_GE(recorded["game"]["money"].get<int>(), 100) << recorded["game"].dump();

    // The replay, with the options the recording names, from an empty data directory as the session.
    std::vector<std::string> replay = ReplayCommand(recording);
    ASSERT_FALSE(replay.empty()) << text;
    for (std::string& word : replay)
        if (word == "COPY") word = dir / "replay-data";
    replay.insert(replay.begin(), KEYRINGS_BINARY);
    const ChildResult r =
        test_support::RunChild(replay, {"-DISPLAY", "-WAYLAND_DISPLAY", "-KEYRINGS_ASSETS"}, d, 120);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json replayed = Json(dir / "state.json");
    ASSERT_FALSE(replayed.is_discarded());
    // Every section but the log, whose lines say what each front end started (a window, a sound
    // device) and differ for that alone.
    for (const auto& [section, value] : recorded.items()) {
        if (section == "log") continue;
        EXPECT_EQ(replayed[section], value) << section;
    }
    EXPECT_EQ(replayed.size(), recorded.size());
}

} // namespace
