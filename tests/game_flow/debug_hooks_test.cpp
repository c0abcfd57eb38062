// The game's state-dump section and the script driver's column locator.
#include "tests/board/GameSceneFixture.h"

#include "Project/Scenes/GameDebugHooks.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace board_test {
namespace {

class DebugHooksTest : public GameSceneTest {};

TEST_F(DebugHooksTest, TheDumpShowsStateMoneyBandRingsColumnsAndPool) {
    nlohmann::json empty;
    Project::Scenes::DumpGame(empty);
    EXPECT_TRUE(empty.empty()); // no game scene loaded yet

    SaveRing(0, {2, -1, -1, -1, -1, -1, -1, -1, -1, 1},
             {true, false, false, false, false, false, false, false, false, false});
    Load();
    TickSeconds(0.5f);
    nlohmann::json game;
    Project::Scenes::DumpGame(game);
    EXPECT_EQ(game["state"], "Playing");
    EXPECT_EQ(game["money"], 0);
    EXPECT_EQ(game["defaultMinItemLevel"], 1);
    EXPECT_EQ(game["defaultMaxItemLevel"], 2);
    EXPECT_EQ(game["reachedMaxValueAtCurrentLevel"], 1);
    ASSERT_EQ(game["rings"].size(), 5u);
    const nlohmann::json& first = game["rings"][0];
    EXPECT_EQ(first["name"], "Ring1");
    EXPECT_EQ(first["active"], true);
    EXPECT_EQ(first["minLevel"], 1);
    EXPECT_EQ(first["maxLevel"], 3);
    EXPECT_EQ(first["insertToLeft"], true);
    EXPECT_EQ(first["places"][0], (nlohmann::json{{"level", 2}, {"isForward", true}}));
    EXPECT_EQ(first["places"][1], (nlohmann::json{{"level", nullptr}, {"isForward", false}}));
    EXPECT_EQ(first["places"][9], (nlohmann::json{{"level", 1}, {"isForward", false}}));
    EXPECT_EQ(game["rings"][4]["active"], false);
    EXPECT_EQ(game["columns"], nlohmann::json::parse("[[1,1,1,1],[1,1,1,1],[1,1,1,1],[1,1,1,1]]"));
    EXPECT_EQ(game["poolSize"], 50);
    EXPECT_EQ(game["activeItems"], 16);
}

TEST_F(DebugHooksTest, TheColumnLocatorPointsAtTheFrontKeyOnScreen) {
    Load();
    Tick(2);
    glm::vec2 left, right;
    ASSERT_TRUE(Project::Scenes::LocateColumn(0, left));
    ASSERT_TRUE(Project::Scenes::LocateColumn(3, right));
    EXPECT_LT(left.x, right.x);
    EXPECT_NEAR(left.y, right.y, 1.0f);
    EXPECT_GT(left.x, 0);
    EXPECT_LT(right.x, static_cast<float>(platform::Screen::width));
    // The ray through that point hits the front key's collider.
    const platform::Ray ray = platform::Camera::main()->ScreenPointToRay(glm::vec3(left, 0));
    platform::RaycastHit hit;
    ASSERT_TRUE(platform::Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.transform, &Front(0)->transform());
    glm::vec2 none;
    EXPECT_FALSE(Project::Scenes::LocateColumn(4, none));
    EXPECT_FALSE(Project::Scenes::LocateColumn(-1, none));
}

} // namespace
} // namespace board_test
