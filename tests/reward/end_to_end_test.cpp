// The keyrings program itself, headless, driven by a script through one whole level: a few taps,
// the level won (developer key W), the reward collected, a row bought, the next level started,
// with state dumps along the way.
#include "Project/Scenes/DesignerData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class RewardEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/keyrings-reward-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        dir_ = pattern;
    }
    void TearDown() override {
        const std::string command = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    // Runs the script headless (with `options` besides); the exit code, with the program's output
    // kept in run.log.
    int Run(const std::string& script, const std::string& options = "") {
        std::ofstream(Path("script.txt")) << script;
        const std::string command = std::string("'") + KEYRINGS_BINARY + "' --headless " + options +
                                    " --data-dir '" + Path("data") + "' --script '" + Path("script.txt") +
                                    "' > '" + Path("run.log") + "' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    nlohmann::json Dump(const std::string& name) {
        const nlohmann::json dump = nlohmann::json::parse(ReadAll(Path(name)), nullptr, false);
        EXPECT_FALSE(dump.is_discarded()) << name;
        return dump;
    }

    std::string dir_;
};

TEST_F(RewardEndToEnd, ALevelWonPaysAnUpgradeThatTheNextLevelShows) {
    const std::string script = "pref-int Currency 500\n"
                               "key R\n" // the level starts again with the money
                               "wait 30\n"
                               "tap-column 0\n"
                               "wait 40\n"
                               "tap-column 1\n"
                               "wait 40\n"
                               "dump " +
                               Path("playing.json") +
                               "\n"
                               "key W\n"
                               "wait 1s\n"
                               "dump " +
                               Path("won.json") +
                               "\n"
                               "click PrestigeButton\n"
                               "wait 2s\n"
                               "click RowButton\n"
                               "wait 1s\n"
                               "dump " +
                               Path("upgrades.json") +
                               "\n"
                               "click NextLevelButton\n"
                               "wait 2s\n"
                               "dump " +
                               Path("next.json") +
                               "\n"
                               "quit\n";
    ASSERT_EQ(Run(script), 0) << ReadAll(Path("run.log"));

    const nlohmann::json playing = Dump("playing.json");
    ASSERT_EQ(playing["game"]["columns"].size(), 4u);
    for (const auto& column : playing["game"]["columns"])
        EXPECT_EQ(column.size(), 4u);
    EXPECT_EQ(playing["game"]["money"], 500);

    const nlohmann::json won = Dump("won.json");
    EXPECT_EQ(won["game"]["state"], "Succeed");
    EXPECT_TRUE(won["hud"]["SucceedPanel"]["active"].get<bool>());
    const int reward = std::stoi(won["hud"]["prestigeReward"].get<std::string>());
    EXPECT_GE(reward, 0);

    const int rowPrice = Project::Scenes::DesignerData::LoadGameData().rowLevelPrices->PriceOf(1);
    const nlohmann::json upgrades = Dump("upgrades.json");
    const nlohmann::json& panel = upgrades["panels"]["upgradePanel"];
    EXPECT_TRUE(panel["active"].get<bool>());
    EXPECT_EQ(panel["rows"]["level"], "Lvl.2");
    EXPECT_EQ(upgrades["prefs"]["RowLevel"], 2);
    EXPECT_EQ(upgrades["prefs"]["Level"], 1);
    EXPECT_EQ(upgrades["prefs"]["Currency"], 500 + reward - rowPrice);
    EXPECT_EQ(upgrades["hud"]["money"], std::to_string(500 + reward - rowPrice));

    // The next level: the bought row is in every column.
    const nlohmann::json next = Dump("next.json");
    EXPECT_EQ(next["game"]["state"], "Playing");
    EXPECT_FALSE(next["panels"]["upgradePanel"]["active"].get<bool>());
    ASSERT_EQ(next["game"]["columns"].size(), 4u);
    for (const auto& column : next["game"]["columns"])
        EXPECT_EQ(column.size(), 5u);
    EXPECT_EQ(next["game"]["money"], 500 + reward - rowPrice);
}

// Quitting saves the board; the next start on the same data directory shows the same rings and
// plays on to the level's end.
TEST_F(RewardEndToEnd, ABoardSavedAtQuitComesBackAtTheNextStartAndPlaysToTheEnd) {
    std::string first = "wait 90\n";
    for (int i = 0; i < 6; ++i)
        first += "tap-column " + std::to_string(i % 4) + "\nwait 40\n";
    first += "dump " + Path("before.json") + "\nquit\n";
    ASSERT_EQ(Run(first), 0) << ReadAll(Path("run.log"));
    const nlohmann::json before = Dump("before.json");

    std::string second = "wait 30\ndump " + Path("after.json") + "\n";
    for (int i = 0; i < 400; ++i)
        second += "tap-column " + std::to_string(i % 4) + "\nwait 30\n";
    second += "dump " + Path("end.json") + "\nquit\n";
    ASSERT_EQ(Run(second), 0) << ReadAll(Path("run.log"));
    const nlohmann::json after = Dump("after.json");

    // Every ring place holds the same level (or nothing) and the same entry side as before the quit.
    ASSERT_TRUE(before["game"]["rings"].is_array());
    ASSERT_EQ(after["game"]["rings"].size(), before["game"]["rings"].size());
    int keys = 0;
    for (size_t r = 0; r < before["game"]["rings"].size(); ++r) {
        const auto& was = before["game"]["rings"][r];
        const auto& now = after["game"]["rings"][r];
        EXPECT_EQ(now["insertToLeft"], was["insertToLeft"]) << "ring " << r;
        ASSERT_EQ(now["places"].size(), was["places"].size()) << "ring " << r;
        for (size_t p = 0; p < was["places"].size(); ++p) {
            EXPECT_EQ(now["places"][p]["level"], was["places"][p]["level"]) << "ring " << r << " place " << p;
            if (!was["places"][p]["level"].is_null()) {
                ++keys;
                EXPECT_EQ(now["places"][p]["isForward"], was["places"][p]["isForward"]) << "ring " << r;
            }
        }
    }
    EXPECT_GT(keys, 2); // the seeded keys and the ones sent before the quit

    // Played on, the level runs out of moves and ends as won.
    EXPECT_EQ(Dump("end.json")["game"]["state"], "Succeed");
}

// A scripted run is a developer's, unless --player says otherwise: then the game has no developer
// keys, no debug panel and no overlay, and its settings are there.
TEST_F(RewardEndToEnd, PlayerRunsHaveNoDeveloperTools) {
    const struct {
        const char* options;
        bool developer;
    } runs[] = {{"", true}, {"--developer", true}, {"--player", false}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.options);
        ASSERT_EQ(std::system(("rm -rf '" + Path("data") + "'").c_str()), 0); // a fresh store each run
        const std::string script = "wait 10\nkey M\nwait 2\ndump " + Path("state.json") + "\nquit\n";
        ASSERT_EQ(Run(script, run.options), 0) << ReadAll(Path("run.log"));
        const nlohmann::json state = Dump("state.json");
        EXPECT_EQ(state["settings"]["developerMode"], run.developer);
        EXPECT_EQ(state["game"]["money"], run.developer ? 100 : 0);
        EXPECT_EQ(state["panels"]["debugPanel"].is_null(), !run.developer);
        EXPECT_EQ(state["panels"]["overlay"].is_null(), !run.developer);
        EXPECT_FALSE(state["settings"]["active"].get<bool>());
        EXPECT_EQ(state["hud"]["GamePanel"]["labels"].dump().find("Level 1") != std::string::npos, true);
    }
}

} // namespace
