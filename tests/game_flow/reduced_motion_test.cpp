// Reduced motion: the board plays and unlocks taps on exactly the same frames, while its keys fade
// instead of flying, shakes and the intro keep still, and keys on rings do not rock.
#include "tests/board/GameSceneFixture.h"

#include "Project/Scenes/GameDebugHooks.h"
#include "Project/Scripts/Core/BoardRules.h"
#include "Project/Scripts/Managers/InputManager.h"
#include "Project/Scripts/Managers/Settings.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace board_test {
namespace {

using platform::PlayerPrefs;
using Project::Scripts::Managers::InputManager;
namespace Settings = Project::Scripts::Managers::Settings;

class ReducedMotionTest : public GameSceneTest {
protected:
    // A fresh run of the game with the switch as given, on a store holding only `prefs`.
    void Start(bool reduced, const std::vector<std::pair<const char*, int>>& prefs = {}) {
        runtime.reset();
        runtime = std::make_unique<platform::Runtime>(7);
        PlayerPrefs::SetStore(std::make_unique<platform::MemoryPrefsStore>());
        for (const auto& [key, value] : prefs)
            PlayerPrefs::SetInt(key, value);
        PlayerPrefs::SetInt(Settings::kReducedMotionKey, reduced ? 1 : 0);
        haptics.played.clear();
        Load();
    }

    // What play can tell of the board in a frame: which of the tweens that lock taps run, the
    // state, and every ring's and column's keys.
    std::string Frame() {
        std::string out;
        for (const std::string_view lock : Project::Scripts::Core::BoardRules::kInputLockTweens)
            out += platform::Tweens::IsTweening(lock) ? std::string(lock) + " " : std::string("- ");
        out += GameManager::GameStateName(Game().gameState);
        for (const auto& ring : LevelInPlay().circles) {
            out += " |";
            for (int level : RingLevels(*ring))
                out += " " + std::to_string(level);
        }
        for (const auto& column : Grid().columns) {
            out += " /";
            for (const auto& slot : column->mySlots)
                out += " " + std::to_string(slot->myItem ? slot->myItem->currentLevel : -1);
        }
        return out + " $" + std::to_string(Game().currency);
    }

    // Plays through the pointer path: whenever the board takes a tap (and the grid is laid out),
    // the next column's front key is tapped. One line per frame.
    std::vector<std::string> Play(int frames) {
        std::vector<std::string> trace;
        int next = 0;
        bool released = true;
        glm::vec2 point{0};
        for (int i = 0; i < frames; ++i) {
            if (!released) {
                platform::Input::FeedPointerUp(point);
                released = true;
            } else if (!InputManager::TapsLocked() && Game().gameState == GameState::Playing &&
                       !Grid().IsBuilding() && !Grid().columns.empty() &&
                       Project::Scenes::LocateColumn(next % static_cast<int>(Grid().columns.size()), point)) {
                platform::Input::FeedPointerDown(point);
                released = false;
                ++next;
            }
            Tick();
            trace.push_back(Frame());
        }
        return trace;
    }
};

TEST_F(ReducedMotionTest, TheBoardTakesTapsAndChangesOnTheSameFrames) {
    const std::vector<std::pair<const char*, int>> laterLevel = {{"Tutorial", 1}};
    Start(false, laterLevel);
    const std::vector<std::string> moving = Play(1200);
    const int merges = CountHaptics(platform::HapticType::Selection);
    Start(true, laterLevel);
    ASSERT_TRUE(Settings::ReducedMotion());
    const std::vector<std::string> still = Play(1200);
    // Enough play to mean something: many taps and merges.
    EXPECT_GT(merges, 5);
    ASSERT_EQ(moving.size(), still.size());
    for (size_t i = 0; i < moving.size(); ++i)
        ASSERT_EQ(moving[i], still[i]) << "frame " << i;
    EXPECT_EQ(CountHaptics(platform::HapticType::Selection), merges);
}

struct Mode {
    bool reduced;
};
void PrintTo(const Mode& mode, std::ostream* out) {
    *out << (mode.reduced ? "reduced motion" : "full motion");
}
class MotionLookTest : public ReducedMotionTest, public ::testing::WithParamInterface<Mode> {};

TEST_P(MotionLookTest, AKeyFliesOrFadesToItsRing) {
    const bool reduced = GetParam().reduced;
    Start(reduced);
    Tick(2); // the rings are set up on the first frame
    ASSERT_TRUE(TickUntil([&] { return !InputManager::TapsLocked() && Front(0); }));
    Item& key = *Front(0);
    const glm::vec3 from = key.transform().GetPosition();
    const glm::vec3 to = Ring(0).transform().GetPosition();
    Grid().InsertItem(ColumnAt(0));
    bool midway = false;
    float smallest = 1e9f, faintest = 1;
    for (int i = 0; i < 60 && !(platform::Live(key.myCircle) && !InputManager::TapsLocked()); ++i) {
        Tick();
        const glm::vec3 p = key.transform().GetPosition();
        midway = midway || (glm::distance(p, from) > 1 && glm::distance(p, to) > 1);
        smallest = std::min(smallest, key.boxModel->GetLocalScale().x);
        faintest = std::min(faintest, key.boxRenderer->DrawnMaterial()->color.a);
    }
    ASSERT_EQ(key.myCircle.Get(), &Ring(0));
    EXPECT_EQ(midway, !reduced) << "the key was seen between the grid and its ring";
    if (reduced) {
        EXPECT_LT(smallest, 0.1f);
        EXPECT_LT(faintest, 0.1f);
    }
    // On its ring either way: full size, opaque, at the ring.
    TickSeconds(0.5f);
    EXPECT_NEAR(glm::distance(key.transform().GetPosition(), to), 0, 1e-3f);
    EXPECT_NEAR(key.boxModel->GetLocalScale().x, LayoutData().rings[0].keyScale.x, 1e-3f);
    EXPECT_EQ(key.boxRenderer->DrawnMaterial()->color.a, 1);
    // Keys on rings rock, unless motion is reduced.
    EXPECT_EQ(platform::Tweens::IsTweening(key.boxModel.Get()), !reduced);
}

TEST_P(MotionLookTest, AWrongMoveFlashesWithOrWithoutAShake) {
    const bool reduced = GetParam().reduced;
    Start(reduced);
    Tick(2); // the rings are set up on the first frame
    ASSERT_TRUE(TickUntil([&] { return !InputManager::TapsLocked() && Front(0); }));
    Item& key = *Front(0);
    const glm::vec3 rest = key.boxModel->GetLocalScale();
    Game().CantSnapItem(&ColumnAt(0));
    bool shaken = false, flashed = false;
    for (int i = 0; i < 40; ++i) {
        Tick();
        shaken = shaken || glm::distance(key.boxModel->GetLocalScale(), rest) > 1e-3f;
        const platform::Color c = key.boxRenderer->DrawnMaterial()->color;
        flashed = flashed || (c.r > 0.9f && c.g < 0.3f);
    }
    EXPECT_TRUE(flashed);
    EXPECT_EQ(shaken, !reduced);
    EXPECT_EQ(CountHaptics(platform::HapticType::Warning), 1);
}

TEST_P(MotionLookTest, TheIntroZoomsOrTheRingsStandAtOnce) {
    const bool reduced = GetParam().reduced;
    // The bought key level has outgrown the first ring: the level starts with the intro.
    Start(reduced, {{"Tutorial", 1}, {"PersistItemUpgrade", 3}});
    Tick(2);
    Circle& dropped = *LevelInPlay().circles.front(); // the first ring in play now: the layout's second
    const platform::GameObject* outer = runtime->scene().Find(LayoutData().rings[0].name);
    EXPECT_EQ(outer == nullptr, reduced) << "the outgrown ring is gone at once only without the zoom";
    EXPECT_NEAR(dropped.meshTransform->GetLocalScale().x, reduced ? 1.0f : LayoutData().rings[1].meshScale,
                1e-4f);
    // Either way, the same rings after the intro.
    TickSeconds(1.5f);
    EXPECT_EQ(runtime->scene().Find(LayoutData().rings[0].name), nullptr);
    EXPECT_NEAR(dropped.meshTransform->GetLocalScale().x, 1.0f, 1e-4f);
}

std::string ModeName(const ::testing::TestParamInfo<Mode>& mode) {
    return mode.param.reduced ? "Reduced" : "Full";
}
INSTANTIATE_TEST_SUITE_P(Modes, MotionLookTest, ::testing::Values(Mode{false}, Mode{true}), ModeName);

} // namespace
} // namespace board_test
