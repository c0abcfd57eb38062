// Live reload of the designer data in developer mode: runs of the real keyrings binary driven line
// by line on standard input, with the data in a copy of assets/ edited between two frames, and the
// notice line's fitting of a refusal.
#include "tests/frontend/ChildRun.h"

#include "app/DesignerDataWatcher.h"

#include "Project/Scenes/GameScene.h"
#include "Project/Scripts/Managers/GameManager.h"
#include "Project/Scripts/Managers/StoreNotice.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <utility>

namespace {

using nlohmann::json;
using Project::Scripts::Managers::StoreNotice;
using test_support::ChildRun;
using test_support::TempDir;

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Text without blanks and line breaks: what wrapping the notice must keep.
std::string Letters(const std::string& text) {
    std::string out;
    for (const char c : text)
        if (c != ' ' && c != '\n') out += c;
    return out;
}

// The value at `path` in `j`, or null when any step is missing: a dump that is not there fails the
// expectations on it instead of stopping the test program.
json At(const json& j, std::initializer_list<const char*> path) {
    const json* at = &j;
    for (const char* step : path) {
        if (!at->is_object() || !at->contains(step)) return nullptr;
        at = &(*at)[step];
    }
    return *at;
}

std::string Text(const json& j) {
    return j.is_string() ? j.get<std::string>() : "(" + j.dump() + ")";
}

json List(const json& j) {
    return j.is_array() ? j : json::array();
}

// The text of the notice line in a dump's interface section; empty when it is not shown (the
// data-error scene has no interface).
std::string NoticeShown(const json& dump) {
    for (const json& canvas : List(At(dump, {"interface", "canvases"})))
        for (const json& label : List(At(canvas, {"labels"})))
            if (At(label, {"object"}) == "StoreNoticeText") return Text(At(label, {"text"}));
    return {};
}

size_t LogCount(const json& dump, const std::string& level, const std::string& part) {
    size_t n = 0;
    for (const json& line : List(At(dump, {"log", "lines"})))
        if (At(line, {"level"}) == level && Text(At(line, {"text"})).find(part) != std::string::npos) ++n;
    return n;
}

// The levels of the keys on the rings, ring by ring.
std::vector<std::vector<int>> RingKeys(const json& dump) {
    std::vector<std::vector<int>> rings;
    for (const json& ring : List(At(dump, {"game", "rings"}))) {
        std::vector<int> keys;
        for (const json& place : List(At(ring, {"places"})))
            if (const json level = At(place, {"level"}); level.is_number()) keys.push_back(level.get<int>());
        rings.push_back(keys);
    }
    return rings;
}

// A keyrings on a copy of assets/, driven line by line; each Dump() waits for its file.
class ReloadRun {
public:
    // `files`: designer files written over the copy before the start, as name and content.
    explicit ReloadRun(const std::vector<std::string>& mode,
                       const std::vector<std::pair<std::string, std::string>>& files = {}) {
        std::signal(SIGPIPE, SIG_IGN); // a run that died fails Send() instead of ending the tests
        const std::string copy = "cp -r '" KEYRINGS_SOURCE_DIR "/assets' '" + dir_.Path() + "/assets'";
        ok_ = std::system(copy.c_str()) == 0;
        std::vector<std::string> argv = {KEYRINGS_BINARY, "--data-dir", dir_ / "data", "--script", "-"};
        argv.insert(argv.end(), mode.begin(), mode.end());
        // Written before the start, so that the test knows every price it sees.
        WriteAsset("prices/row_prices.json", R"({"Pricing": {"1": 120, "2": 300, "3": 700}})");
        for (const auto& [name, text] : files)
            WriteAsset(name, text);
        child_ = std::make_unique<ChildRun>(argv,
                                            std::vector<std::string>{"-DISPLAY", "-WAYLAND_DISPLAY",
                                                                     "KEYRINGS_ASSETS=" + Assets(),
                                                                     test_support::kLeakSuppressions},
                                            dir_.Path(), true);
    }
    bool Ok() const { return ok_; }
    std::string Assets() const { return dir_ / "assets"; }

    // Writes a designer file as an editor saves it: the old content replaced in place.
    void WriteAsset(const std::string& name, const std::string& text) const {
        FILE* f = std::fopen((Assets() + "/" + name).c_str(), "w");
        ASSERT_NE(f, nullptr) << name;
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    json ReadAsset(const std::string& name) const {
        return json::parse(ChildRun::ReadText(Assets() + "/" + name), nullptr, false);
    }

    // Runs `commands`, then dumps the state and returns it once written.
    json Dump(const std::string& commands) {
        const std::string path = dir_ / ("dump" + std::to_string(++dumps_) + ".json");
        child_->Send(commands + "dump " + path + "\n");
        for (int i = 0; i < 3000 && !Exists(path); ++i) // at most a minute
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const json dump = json::parse(ChildRun::ReadText(path), nullptr, false);
        EXPECT_FALSE(dump.is_discarded()) << "no dump " << path << "\n"
                                          << ChildRun::ReadText(dir_ / "child.err");
        return dump;
    }
    test_support::ChildResult Quit() {
        child_->Send("quit\n");
        child_->CloseStdin();
        return child_->Wait(120);
    }

private:
    TempDir dir_{"keyrings-reload"};
    bool ok_ = false;
    int dumps_ = 0;
    std::unique_ptr<ChildRun> child_;
};

// The upgrade panel's row price and level, after the developer's P key opened it with 100 more
// money.
std::string RowPrice(const json& dump) {
    return Text(At(dump, {"panels", "upgradePanel", "rows", "price"}));
}
std::string RowLevel(const json& dump) {
    return Text(At(dump, {"panels", "upgradePanel", "rows", "level"}));
}
json Money(const json& dump) {
    return At(dump, {"game", "money"});
}

} // namespace

TEST(DesignerReload, AnEditedPriceTableReloadsKeepingProgressAndBrokenDataIsRefusedUntilRepaired) {
    ReloadRun run({"--headless"});
    ASSERT_TRUE(run.Ok());
    // Every file the data reads: game_manager.json, its layouts and price tables, feedback and board.
    const json game = run.ReadAsset("game_manager.json");
    ASSERT_FALSE(game.is_discarded());
    const std::string reloaded =
        "Designer data reloaded (" + std::to_string(1 + game["levels"].size() + 4 + 2) + " files)";

    // Keys on the rings, 200 money, one row bought: the next row costs the table's level 2.
    const json before = run.Dump("wait 5\ntap-column 0\nwait 1s\ntap-column 1\nwait 1s\nkey p\nkey p\nwait "
                                 "1s\nclick RowButton\nwait 1s\n");
    ASSERT_EQ(RowPrice(before), "$ 300");
    ASSERT_EQ(RowLevel(before), "Lvl.2");
    ASSERT_TRUE(Money(before).is_number());
    const int money = Money(before).get<int>();
    const auto ringKeys = RingKeys(before);
    ASSERT_FALSE(std::all_of(ringKeys.begin(), ringKeys.end(), [](const auto& r) { return r.empty(); }));

    // An edit between two frames: the scene reloads on the new price, with money, the bought row
    // and the keys on the rings as they were.
    run.WriteAsset("prices/row_prices.json", R"({"Pricing": {"1": 120, "2": 345, "3": 700}})");
    const json edited = run.Dump("wait 1s\n");
    EXPECT_EQ(Money(edited), money);
    EXPECT_EQ(RingKeys(edited), ringKeys);
    EXPECT_EQ(LogCount(edited, "info", reloaded), 1u);
    const json shown = run.Dump("key p\nwait 1s\n");
    EXPECT_EQ(RowPrice(shown), "$ 345");
    EXPECT_EQ(RowLevel(shown), "Lvl.2");
    EXPECT_EQ(Money(shown), money + 100);
    EXPECT_EQ(NoticeShown(shown), "");

    // Broken data (two problems) is refused: each problem logged once, the notice names the first
    // and counts the other, and play goes on with the last good prices.
    run.WriteAsset("prices/row_prices.json", R"({"Pricing": {"1": -1, "2": -2}})");
    const json refused = run.Dump("wait 5\nkey p\nwait 1s\n");
    const std::string first =
        R"(prices/row_prices.json: Pricing["1"]: the price must not be negative (found -1))";
    EXPECT_EQ(LogCount(refused, "error", first), 1u);
    EXPECT_EQ(LogCount(refused, "error", R"(Pricing["2"])"), 1u);
    EXPECT_EQ(Letters(NoticeShown(refused)),
              Letters("Designer data not reloaded: " + first + " (and 1 more problem: see the log)"));
    EXPECT_EQ(RowPrice(refused), "$ 345");
    EXPECT_EQ(Money(refused), money + 200);
    EXPECT_EQ(At(refused, {"runtime", "scene"}), "Game");

    // Half a file, as an editor's save is caught mid-write, is refused in turn; once complete, the
    // data loads and the notice goes.
    run.WriteAsset("prices/row_prices.json", R"({"Pricing": {"1": 120, "2": 4)");
    const json midWrite = run.Dump("wait 1\n");
    EXPECT_NE(Letters(NoticeShown(midWrite)).find(Letters("not reloaded: prices/row_prices.json: line 1")),
              std::string::npos)
        << NoticeShown(midWrite);
    run.WriteAsset("prices/row_prices.json", R"({"Pricing": {"1": 120, "2": 410, "3": 700}})");
    const json repaired = run.Dump("wait 2\nkey p\nwait 1s\n");
    EXPECT_EQ(RowPrice(repaired), "$ 410");
    EXPECT_EQ(NoticeShown(repaired), "");
    EXPECT_EQ(LogCount(repaired, "info", reloaded), 2u);
    EXPECT_EQ(Money(repaired), money + 300);

    const test_support::ChildResult end = run.Quit();
    EXPECT_EQ(end.exitCode, 0) << end.err;
}

// The same edit of game_manager.json reaches a developer's run on its next frames, and a player's
// run never: no file is watched there.
TEST(DesignerReload, OnlyDeveloperModeWatchesTheData) {
    const struct {
        const char* mode;
        bool reloads;
    } cases[] = {{"--developer", true}, {"--player", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ReloadRun run({"--headless", c.mode});
        ASSERT_TRUE(run.Ok());
        json game = run.ReadAsset("game_manager.json");
        ASSERT_TRUE(At(game, {"defaultMaxItemLevel"}).is_number());
        const int level = At(game, {"defaultMaxItemLevel"}).get<int>();
        const json before = run.Dump("wait 5\n");
        ASSERT_EQ(At(before, {"game", "defaultMaxItemLevel"}), level);
        game["defaultMaxItemLevel"] = level + 1;
        run.WriteAsset("game_manager.json", game.dump(2));
        const json after = run.Dump("wait 5\n");
        EXPECT_EQ(At(after, {"game", "defaultMaxItemLevel"}), c.reloads ? level + 1 : level);
        EXPECT_EQ(LogCount(after, "info", "Designer data reloaded"), c.reloads ? 1u : 0u);
        EXPECT_EQ(run.Quit().exitCode, 0);
    }
}

// A first start on bad data shows the data-error scene and fails, as without live reload.
TEST(DesignerReload, AFirstStartOnBadDataStillShowsTheErrorsAndFails) {
    ReloadRun run({"--headless"}, {{"prices/row_prices.json", R"({"Pricing": {"1": -1}})"}});
    ASSERT_TRUE(run.Ok());
    const json dump = run.Dump("wait 3\n");
    EXPECT_EQ(LogCount(dump, "error", R"(Designer data: prices/row_prices.json: Pricing["1"])"), 1u);
    EXPECT_EQ(NoticeShown(dump), "");
    const test_support::ChildResult end = run.Quit();
    EXPECT_EQ(end.exitCode, 1);
    EXPECT_NE(end.err.find("the designer data has problems"), std::string::npos) << end.err;
}

TEST(DesignerReload, TheRefusalNoticeKeepsItsHeadAndCountWhateverTheProblemsLength) {
    const std::string head = "Designer data not reloaded: ";
    const std::string tail = " (and 4 more problems: see the log)";
    const struct {
        const char* name;
        std::string problem;
        bool whole;
    } cases[] = {
        {"short", "board.json: camera: missing", true},
        {"long", "levels/level_01.json: rings[1].name: " + std::string(400, 'x') + " and more words", false},
        {"long in two-byte characters",
         "feedback.json: ease: " +
             [] {
                 std::string s;
                 for (int i = 0; i < 200; ++i)
                     s += "\xc3\xa9 ";
                 return s;
             }(),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = StoreNotice::Fit(head, c.problem, tail);
        const std::string wrapped = StoreNotice::Wrap(text, StoreNotice::kLineChars, StoreNotice::kMaxLines);
        // All of it shows: the wrap leaves nothing out.
        EXPECT_EQ(Letters(wrapped), Letters(text));
        EXPECT_EQ(text.rfind(head, 0), 0u) << text;
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
        if (c.whole) {
            EXPECT_EQ(text, head + c.problem + tail);
        } else {
            EXPECT_EQ(text.substr(text.size() - tail.size() - 3, 3), "...") << text;
            // As much of the problem as fits: a line's worth less would be a waste.
            EXPECT_GT(text.size(), StoreNotice::kLineChars * (StoreNotice::kMaxLines - 1)) << text;
            // Never cut inside a character: what is kept is the problem's start, byte for byte.
            const std::string kept = text.substr(head.size(), text.size() - head.size() - tail.size() - 3);
            EXPECT_EQ(c.problem.rfind(kept, 0), 0u);
            EXPECT_NE(static_cast<unsigned char>(c.problem[kept.size()]) & 0xC0, 0x80u);
        }
    }
}

// The watcher itself, in process on a copy of assets/: a changed game_manager.json that names a new
// file has it watched from then on, and a window's checks come at most every kWindowInterval.
TEST(DesignerDataWatcher, WatchesTheFilesANewGameManagerNamesAndAWindowChecksAFewTimesASecond) {
    using frontend::DesignerDataWatcher;
    TempDir dir("keyrings-watcher");
    const std::string assets = dir / "assets";
    ASSERT_EQ(std::system(("cp -r '" KEYRINGS_SOURCE_DIR "/assets' '" + assets + "'").c_str()), 0);
    const auto write = [&](const std::string& name, const std::string& text) {
        FILE* f = std::fopen((assets + "/" + name).c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    };
    const std::string saved = platform::Resources::AssetsPath();
    platform::Resources::SetAssetsPath(assets);
    platform::ScopedLogCapture log;
    {
        platform::Runtime runtime;
        platform::PlayerPrefs::SetStore(std::make_unique<platform::MemoryPrefsStore>());
        Project::Scenes::RegisterGameScenes();
        DesignerDataWatcher watcher;
        watcher.Start(assets);
        platform::SceneManager::LoadNow(0);
        runtime.TickFrames(2);
        const auto watched = [&](const std::string& name) {
            const std::vector<std::string> files = watcher.Files();
            return std::find(files.begin(), files.end(), name) != files.end();
        };
        // The files the data itself lists as read.
        EXPECT_EQ(watcher.Files(), Project::Scenes::DesignerData::Load(assets).files);
        EXPECT_TRUE(watched("prices/row_prices.json"));
        EXPECT_TRUE(watched("board.json"));
        EXPECT_FALSE(watched("prices/other_rows.json"));
        EXPECT_FALSE(watcher.Poll(true)) << "nothing changed";

        write("prices/other_rows.json", R"({"Pricing": {"1": 5}})");
        json game = json::parse(ChildRun::ReadText(assets + "/game_manager.json"), nullptr, false);
        game["rowLevelPrices"] = "prices/other_rows.json";
        write("game_manager.json", game.dump(2));
        ASSERT_TRUE(watcher.Poll(true));
        EXPECT_TRUE(watched("prices/other_rows.json"));
        EXPECT_FALSE(watched("prices/row_prices.json")) << "no longer named";
        EXPECT_TRUE(log.Contains("Designer data reloaded", platform::LogLevel::Info));
        runtime.TickFrames(2);

        // A game_manager.json caught half written names nothing: the names it named stay watched,
        // and its repair reloads.
        const std::string whole = ChildRun::ReadText(assets + "/game_manager.json");
        write("game_manager.json", whole.substr(0, whole.size() / 2));
        ASSERT_TRUE(watcher.Poll(true));
        EXPECT_TRUE(watched("prices/other_rows.json"));
        EXPECT_TRUE(watched("levels/level_01.json"));
        write("game_manager.json", whole);
        ASSERT_TRUE(watcher.Poll(true));
        EXPECT_EQ(watcher.Files(), Project::Scenes::DesignerData::Load(assets).files);
        EXPECT_FALSE(watcher.Poll(true)) << "nothing changed since";
        runtime.TickFrames(2);

        // A window: a check is due at once after the start's interval, then not again for a while.
        std::this_thread::sleep_for(DesignerDataWatcher::kWindowInterval);
        write("prices/other_rows.json", R"({"Pricing": {"1": -5}})");
        ASSERT_TRUE(watcher.Poll(false)) << "the new file is watched";
        const auto checked = std::chrono::steady_clock::now();
        EXPECT_TRUE(log.Contains("Designer data: prices/other_rows.json", platform::LogLevel::Error));
        EXPECT_NE(Project::Scripts::Managers::StoreNotice::DesignerNotice().find("not reloaded"),
                  std::string::npos);
        write("prices/other_rows.json", R"({"Pricing": {"1": 7, "2": 8}})");
        // (Asked only well within the interval: a machine that stalls may have made the check due.)
        if (std::chrono::steady_clock::now() - checked < DesignerDataWatcher::kWindowInterval / 2) {
            EXPECT_FALSE(watcher.Poll(false)) << "checked too soon after the last check";
        }
        std::this_thread::sleep_for(DesignerDataWatcher::kWindowInterval);
        EXPECT_TRUE(watcher.Poll(false));
        EXPECT_EQ(Project::Scripts::Managers::StoreNotice::DesignerNotice(), "");
        runtime.TickFrames(2);
        EXPECT_NE(platform::FindObjectOfType<Project::Scripts::Managers::GameManager>(), nullptr);
    }
    platform::Resources::SetAssetsPath(saved);
}
