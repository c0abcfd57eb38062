// The autoplayer's parts: the board checks catch each kind of damage (and stay quiet on a sound
// board), the report says what happened, and the command line refuses what cannot run.
#include "tests/board/GameSceneFixture.h"

#include "app/LaunchOptions.h"
#include "app/autoplay/AutoplayOptions.h"
#include "app/autoplay/AutoplayReport.h"
#include "app/autoplay/BoardInvariants.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PlayerPrefs.h"

#include <functional>

namespace board_test {
namespace {

using frontend::Autoplayer;
using frontend::AutoplayOptions;
using frontend::AutoplayReport;
using frontend::BoardInvariants;

// --- BoardInvariants --------------------------------------------------------------------------

class AutoplayBoard;

struct Damage {
    const char* name;
    std::function<void(AutoplayBoard& t, BoardInvariants& board)> harm; // may run Check first
    const char* says;
};

class AutoplayBoard : public GameSceneTest, public ::testing::WithParamInterface<Damage> {
public:
    // The first played level: grid built, the seeded keys on the second and third rings.
    void Start() {
        platform::PlayerPrefs::SetInt("Tutorial", 1); // the timed grid, random levels
        Load();
        ASSERT_TRUE(TickUntil([&] { return !Grid().IsBuilding() && Ring(1).currentItems[0]; }, 300));
        board.StartLevel({});
    }
    std::vector<std::string> Check() {
        std::vector<std::string> found;
        board.Check(runtime->scene(), found);
        return found;
    }
    using GameSceneTest::Front;
    using GameSceneTest::Game;
    using GameSceneTest::Grid;
    using GameSceneTest::Ring;
    using GameSceneTest::runtime;
    BoardInvariants board;
};

TEST_F(AutoplayBoard, ASoundBoardHasNothingToReport) {
    Start();
    for (int frame = 0; frame < 120; ++frame) {
        Tick();
        for (const std::string& v : Check())
            ADD_FAILURE() << "frame " << frame << ": " << v;
    }
    EXPECT_EQ(board.Merges(), 0);
}

TEST_F(AutoplayBoard, ARiseOfAKeyOnItsRingCountsAsAMerge) {
    Start();
    EXPECT_TRUE(Check().empty());
    Ring(1).currentItems[0]->currentLevel += 1;
    EXPECT_TRUE(Check().empty());
    EXPECT_EQ(board.Merges(), 1);
}

TEST_P(AutoplayBoard, EachKindOfDamageIsReported) {
    Start();
    ASSERT_TRUE(Check().empty());
    GetParam().harm(*this, board);
    const std::vector<std::string> found = Check();
    const bool said = std::any_of(found.begin(), found.end(), [&](const std::string& v) {
        return v.find(GetParam().says) != std::string::npos;
    });
    EXPECT_TRUE(said) << "expected \"" << GetParam().says << "\" among " << found.size() << " lines"
                      << (found.empty() ? "" : ", the first: " + found.front());
    invariantFailed = true; // the damage is on purpose: the fixture's own checks stand down
}

// Puts `key` on `ring` at `place` as the ring itself would.
void PutOnRing(Circle& ring, size_t place, Item& key, bool forward) {
    ring.currentItems[place] = &key;
    ring.spawningPositions[place].currentItem = &key;
    key.myCircle = &ring;
    key.isForward = forward;
}

const Damage kDamages[] = {

    Damage{"OrderAndPlacesDisagree",
           [](AutoplayBoard& scene, BoardInvariants&) {
               scene.Ring(1).spawningPositions[0].currentItem = nullptr;
           },
           "the order and the place name different keys"},
    Damage{"AKeyInTwoPlaces",
           [](AutoplayBoard& scene, BoardInvariants&) {
               Item& key = *scene.Ring(1).currentItems[0];
               scene.Ring(2).currentItems[3] = &key;
               scene.Ring(2).spawningPositions[3].currentItem = &key;
           },
           "stands both at"},
    Damage{"AFrontKeyAfterABackKey",
           [](AutoplayBoard& scene, BoardInvariants&) {
               Circle& ring = scene.Ring(1);
               ring.currentItems[0]->isForward = false;
               Item& other = *scene.Ring(2).currentItems[0];
               scene.Ring(2).currentItems[0] = nullptr;
               scene.Ring(2).spawningPositions[0].currentItem = nullptr;
               other.currentLevel = ring.minLevel;
               PutOnRing(ring, 1, other, true);
           },
           "a key that entered at the front stands after one that entered at the back"},
    Damage{"AKeyOutsideItsBand",
           [](AutoplayBoard& scene, BoardInvariants&) { scene.Ring(1).currentItems[0]->currentLevel = 1; },
           "lies outside the band"},
    Damage{"AKeyThatDropsALevel",
           [](AutoplayBoard& scene, BoardInvariants&) { scene.Ring(2).currentItems[0]->currentLevel -= 1; },
           "dropped from level"},
    Damage{"AKeyOnTheRingOfAnother",
           [](AutoplayBoard& scene, BoardInvariants&) {
               scene.Ring(1).currentItems[0]->myCircle = &scene.Ring(2);
           },
           "belongs to another ring"},
    Damage{"AGridKeyAlsoOnARing",
           [](AutoplayBoard& scene, BoardInvariants&) { scene.Front(0)->myCircle = &scene.Ring(0); },
           "is also on a ring"},
    Damage{"AShownKeyInThePool",
           [](AutoplayBoard& scene, BoardInvariants&) {
               scene.Grid().inActiveItems[0]->gameObject().SetActive(true);
           },
           "in the pool is shown"},
    Damage{"AKeyBothInPlayAndPooled",
           [](AutoplayBoard& scene, BoardInvariants&) {
               scene.Grid().activeItems.push_back(scene.Grid().inActiveItems[0]);
           },
           "is both in play and in the pool"},
    Damage{"ADestroyedKey",
           [](AutoplayBoard& scene, BoardInvariants& board) {
               // Keys are counted every 30th check: once before the loss, once after it.
               std::vector<std::string> ignored;
               for (int i = 0; i < 29; ++i)
                   board.Check(scene.runtime->scene(), ignored);
               platform::Scene& world = scene.runtime->scene();
               Item& key = *scene.Grid().inActiveItems.back();
               scene.Grid().inActiveItems.pop_back();
               world.Destroy(&key.gameObject());
               world.FlushDestroyed();
               for (int i = 0; i < 29; ++i)
                   board.Check(scene.runtime->scene(), ignored);
           },
           "keys were destroyed"},
    Damage{"MoneyThatWasNotSaved", [](AutoplayBoard& scene, BoardInvariants&) { scene.Game().currency += 7; },
           "is saved"},
    Damage{"AnEmptySpawnBand",
           [](AutoplayBoard& scene, BoardInvariants&) {
               scene.Game().defaultMaxItemLevel = scene.Game().defaultMinItemLevel - 1;
           },
           "is empty"},
};

std::string DamageName(const ::testing::TestParamInfo<Damage>& damage) {
    return damage.param.name;
}

INSTANTIATE_TEST_SUITE_P(Reliability, AutoplayBoard, ::testing::ValuesIn(kDamages), DamageName);

// --- AutoplayReport ---------------------------------------------------------------------------

std::vector<Autoplayer::Level> ThreeLevels() {
    std::vector<Autoplayer::Level> levels(3);
    const int taps[] = {40, 55, 31}, money[] = {120, -30, 410};
    for (int i = 0; i < 3; ++i) {
        levels[i].number = i + 1;
        levels[i].taps = taps[i];
        levels[i].merges = 10 + i;
        levels[i].income = 100 * (i + 1);
        levels[i].money = money[i];
    }
    levels[1].bought = {"row"};
    levels[1].purchases = 150;
    return levels;
}

TEST(AutoplayReport, OneLinePerLevelAndASummaryWithTheTotals) {
    const auto levels = ThreeLevels();
    EXPECT_EQ(AutoplayReport::LevelLine(levels[0]),
              "level 1: 40 taps, 10 merges, income 100, money 120, bought nothing");
    EXPECT_EQ(AutoplayReport::LevelLine(levels[1]),
              "level 2: 55 taps, 11 merges, income 200, money -30, bought row");
    EXPECT_EQ(AutoplayReport::Summary(levels, 0, 9000),
              "autoplay: 3 levels, 126 taps, 33 merges, income 600, spent 150, money 410, upgrades 1 row; "
              "0 violations in 9000 frames");
}

TEST(AutoplayReport, TheChartDrawsMoneyAndTapsForEveryLevel) {
    const std::string svg = AutoplayReport::Chart(ThreeLevels(), "Money & taps <seed 3>");
    ASSERT_TRUE(svg.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\""));
    EXPECT_NE(svg.find("Money &amp; taps &lt;seed 3&gt;"), std::string::npos) << "the title is escaped";
    size_t lines = 0;
    for (size_t at = svg.find("<polyline points=\""); at != std::string::npos;
         at = svg.find("<polyline", at + 1)) {
        const size_t end = svg.find('"', at + 18);
        const std::string points = svg.substr(at + 18, end - at - 18);
        EXPECT_EQ(std::count(points.begin(), points.end(), ','), 3) << points;
        ++lines;
    }
    EXPECT_EQ(lines, 2u);
    // Round ticks: money from -100 to 500 in steps of 100.
    for (const char* label : {">level<", ">money after the level<", ">taps in the level<", ">-100<", ">500<"})
        EXPECT_NE(svg.find(label), std::string::npos) << label;
}

// --- AutoplayOptions --------------------------------------------------------------------------

TEST(AutoplayOptions, ReadsItsOptionsAndRefusesWhatCannotRun) {
    struct Case {
        std::vector<const char*> args;
        std::optional<int> code;
    };
    const Case cases[] = {
        {{"keyrings", "--headless", "--autoplay"}, std::nullopt},
        {{"keyrings", "--autoplay"}, frontend::kExitUsage},
        {{"keyrings", "--headless", "--autoplay", "--levels", "0"}, frontend::kExitUsage},
        {{"keyrings", "--headless", "--autoplay", "--levels"}, frontend::kExitUsage},
        {{"keyrings", "--headless", "--autoplay", "--levels", "3x"}, frontend::kExitUsage},
        {{"keyrings", "--headless", "--autoplay", "--frames", "3"}, frontend::kExitUsage},
        {{"keyrings", "--headless", "--autoplay", "--report", ""}, frontend::kExitUsage},
    };
    for (const Case& c : cases) {
        AutoplayOptions o;
        EXPECT_TRUE(AutoplayOptions::Requested(static_cast<int>(c.args.size()), c.args.data()));
        EXPECT_EQ(AutoplayOptions::Parse(static_cast<int>(c.args.size()), c.args.data(), o), c.code)
            << c.args.back();
    }
    const char* full[] = {"keyrings", "--autoplay", "--headless", "--levels",   "7", "--seed",
                          "42",       "--report",   "out.svg",    "--data-dir", "d"};
    AutoplayOptions o;
    ASSERT_EQ(AutoplayOptions::Parse(11, full, o), std::nullopt);
    EXPECT_EQ(o.levels, 7);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.report, "out.svg");
    EXPECT_EQ(o.dataDir, "d");
    const char* plain[] = {"keyrings", "--headless"};
    EXPECT_FALSE(AutoplayOptions::Requested(2, plain));
}

} // namespace
} // namespace board_test
