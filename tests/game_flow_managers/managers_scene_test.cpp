// The managers in the real game scene, driven through the real pointer path: the platform's
// pointer state, the interface's dispatch to the input panel, the ray cast from the camera.
#include "Project/Scenes/GameDebugHooks.h"
#include "Project/Scripts/Managers/Options.h"
#include "Project/Scripts/Managers/SfxManager.h"
#include "Project/Scripts/Managers/UIManager.h"
#include "Publisher/Pallix.h"
#include "extension-library/Input/InputPanel.h"
#include "platform/debug/StateDump.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Label.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "tests/board/GameSceneFixture.h"

#include <cctype>
#include <string>
#include <vector>

namespace board_test {
namespace {

using Project::Scripts::Managers::Options;
using Project::Scripts::Managers::SfxManager;
using Project::Scripts::Managers::UIManager;

// Checks the game managers by loading the scene, tapping columns or buttons, and reading back what
// changed: the sound history, haptic counts, saved prefs, reported calls, panels and the state
// dump. Tests start with LoadAndSettle, because a tap made while one of the three animation tweens
// runs is dropped. TapColumn and TapObject only work out a screen point and hand it to TapAt.
// ExpectSent belongs directly after a tap, as it first looks at the grid and then ticks until the
// tweens are over.
class ManagersSceneTest : public GameSceneTest {
protected:
    // Loads the scene and lets the grid, the restore routine and the first tweens settle.
    void LoadAndSettle() {
        Load();
        // The column count is tested first, so Front(0) is not asked of a grid that has no columns
        // yet.
        ASSERT_TRUE(TickUntil([&] { return Grid().columns.size() > 0 && Front(0) && !Busy(); }, 900));
        Tick(2);
    }
    // These three ids are the ones TapsAreDroppedWhileAnAnimationTweenExists holds one at a time.
    // An id missing here would let LoadAndSettle return while taps are still dropped.
    static bool Busy() {
        return platform::Tweens::IsTweening("Merging") || platform::Tweens::IsTweening("ItemTravel") ||
               platform::Tweens::IsTweening("ColumnMove");
    }
    // Press and release are each followed by a tick, so the game sees them in separate frames
    // instead of both at once.
    void TapAt(glm::vec2 point) {
        platform::Input::FeedPointerDown(point);
        Tick();
        platform::Input::FeedPointerUp(point);
        Tick();
    }
    glm::vec2 ScreenOf(const Item& key) const {
        // The point comes from the position of boxModel, not of the key's own object, and the
        // depth that the projection returns in z is dropped.
        const glm::vec3 p = platform::Camera::main()->WorldToScreenPoint(key.boxModel->GetPosition());
        return {p.x, p.y};
    }
    // The key the ray cast finds under a screen point, if any.
    static Item* KeyUnder(glm::vec2 point) {
        platform::RaycastHit hit;
        const platform::Ray ray = platform::Camera::main()->ScreenPointToRay({point, 0});
        if (!platform::Physics::Raycast(ray, hit, 1000)) return nullptr;
        // The component is looked up on the hit object itself, so a null result can also mean that
        // the ray hit something other than a key.
        return hit.transform->gameObject().GetComponent<Item>();
    }
    void TapColumn(int column) {
        glm::vec2 point;
        // A column that cannot be located ends the helper here, so no tap is made at an unset
        // point.
        ASSERT_TRUE(Project::Scenes::LocateColumn(column, point));
        TapAt(point);
    }
    void TapObject(const std::string& name) {
        platform::GameObject* object = runtime->scene().Find(name);
        ASSERT_NE(object, nullptr) << name;
        auto* rect = dynamic_cast<platform::RectTransform*>(&object->transform());
        ASSERT_NE(rect, nullptr) << name;
        // The centre of the world rectangle is passed on as a screen point without conversion,
        // which relies on the interface being laid out in screen pixels.
        TapAt(rect->WorldRect().center());
    }
    UIManager& Ui() { return *platform::FindObjectOfType<UIManager>(); }
    bool InAnySlot(const Item& key) {
        // Keys are compared by address, so another key of the same level in some slot does not
        // count as a match.
        for (const auto& column : Grid().columns)
            for (const auto& slot : column->mySlots)
                if (slot->myItem.Get() == &key) return true;
        return false;
    }
    // The key left its column at once and stands on a ring once the journey is over.
    void ExpectSent(Item& key) {
        // This holds before any further tick: the key must leave its slot with the tap itself,
        // while its ring is checked only after the tweens have ended.
        EXPECT_FALSE(InAnySlot(key));
        ASSERT_TRUE(TickUntil([] { return !Busy(); }));
        EXPECT_TRUE(platform::Live(key.myCircle));
    }
    // Counts the whole history. Tests compare it with 0 or 1 directly after a load, which relies
    // on loading to leave the history empty.
    size_t Sounds() const { return SfxManager::History().size(); }
    // A slot's key by column and slot index.
    Item& KeyAt(size_t column, size_t slot) { return *ColumnAt(column).mySlots.at(slot)->myItem; }
};

TEST_F(ManagersSceneTest, FirstTapSendsTheFrontKeyWithTheTapSoundAtOnePointOne) {
    LoadAndSettle();
    platform::GameObject* hint = Game().tutorial1.Get();
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(hint->activeSelf()); // a first run: the tutorial grid and its hint
    Item* front = Front(0);
    const int lights = CountHaptics(platform::HapticType::Light);

    TapColumn(0);

    ASSERT_EQ(Sounds(), 1u);
    EXPECT_EQ(SfxManager::History()[0].number, 0);
    EXPECT_NEAR(SfxManager::History()[0].pitch, 1.1f, 1e-5f);
    // At least one more light pulse is required rather than exactly one, so further pulses during
    // the two ticks of the tap are accepted.
    EXPECT_GE(CountHaptics(platform::HapticType::Light), lights + 1);
    EXPECT_FALSE(hint->activeSelf());
    ExpectSent(*front);
}

TEST_F(ManagersSceneTest, TapsAreDroppedWhileAnAnimationTweenExists) {
    LoadAndSettle();
    for (const char* id : {"Merging", "ItemTravel", "ColumnMove"}) {
        SCOPED_TRACE(id);
        // The key sent in the previous pass must have arrived, otherwise its own tweens would
        // block the tap along with the lock made below.
        ASSERT_TRUE(TickUntil([] { return !Busy(); }));
        // The tween does nothing but exist under the given id. Its empty callback changes no
        // value, and being paused it cannot run out during the test.
        platform::Tween lock = platform::Tweens::ToFloat(0, 1, 10, [](float) {}).SetId(id);
        lock.Pause(); // paused tweens lock the input too
        // Fetched anew in each pass, because the pass before has sent the former front key away.
        Item* front = Front(1);
        const size_t sounds = Sounds();
        const size_t hapticCount = haptics.played.size();

        TapColumn(1);
        EXPECT_EQ(Sounds(), sounds);
        EXPECT_EQ(haptics.played.size(), hapticCount);
        EXPECT_EQ(Front(1), front);
        EXPECT_FALSE(platform::Live(front->myCircle));

        lock.Kill();
        TapColumn(1); // the same tap goes through once the tween is gone
        EXPECT_EQ(Sounds(), sounds + 1);
        ExpectSent(*front);
    }
}

TEST_F(ManagersSceneTest, TheRingTestUsesTheColumnsFrontKeyNotTheTappedKey) {
    LoadAndSettle();
    // Column 0: a front key no ring takes, behind it a key the first ring takes.
    Item& front = KeyAt(0, 0);
    Item& behind = KeyAt(0, 1);
    front.currentLevel = 99;
    behind.currentLevel = 1;
    // Confirms the setup: if the ray met the front key instead, the tap below would give the same
    // result without showing which key is tested against the rings.
    ASSERT_EQ(KeyUnder(ScreenOf(behind)), &behind) << "the ray must reach the key behind the front one";

    TapAt(ScreenOf(behind));
    ASSERT_EQ(Sounds(), 1u);
    EXPECT_EQ(SfxManager::History().back().number, 1); // a wrong move: the key sent would fit nowhere
    EXPECT_FALSE(platform::Live(front.myCircle));
    EXPECT_EQ(Front(0), &front);
    EXPECT_EQ(Game().gameState, GameState::Playing);

    // Column 1 the other way round: a fitting front key behind which stands one that fits nowhere.
    ASSERT_TRUE(TickUntil([] { return !Busy(); }));
    Item& front1 = KeyAt(1, 0);
    Item& behind1 = KeyAt(1, 1);
    front1.currentLevel = 1;
    behind1.currentLevel = 99;
    // The tapped key has level 99, so testing it against the rings would give sound 1. Sound 0
    // shows that front1, at level 1, was tested, and the checks below show that it was also the
    // one sent.
    TapAt(ScreenOf(behind1));
    EXPECT_EQ(SfxManager::History().back().number, 0);
    EXPECT_TRUE(InAnySlot(behind1));
    ExpectSent(front1);
}

TEST_F(ManagersSceneTest, AWrongTapShakesAndPlaysTheWrongTapSoundAtOne) {
    LoadAndSettle();
    Item& front = KeyAt(2, 0);
    // Level 99 is one no ring takes, so the tap on this column becomes a wrong move whatever the
    // loaded grid holds.
    front.currentLevel = 99;
    const int warnings = CountHaptics(platform::HapticType::Warning);
    TapColumn(2);
    ASSERT_EQ(Sounds(), 1u);
    EXPECT_EQ(SfxManager::History()[0].number, 1);
    EXPECT_NEAR(SfxManager::History()[0].pitch, 1.0f, 1e-5f); // not a repeat of the start value 0
    EXPECT_EQ(CountHaptics(platform::HapticType::Warning), warnings + 1);
    EXPECT_FALSE(platform::Live(front.myCircle));
}

TEST_F(ManagersSceneTest, ATapInStartedSetsPlayingEvenWhenTheRayHitsNothing) {
    LoadAndSettle();
    const glm::vec2 empty{4, static_cast<float>(platform::Screen::height) * 0.5f};
    ASSERT_EQ(KeyUnder(empty), nullptr);
    platform::RaycastHit hit;
    // KeyUnder also gives null for a hit on an object without a key, so the plain ray cast is
    // repeated to prove that nothing at all is hit.
    ASSERT_FALSE(
        platform::Physics::Raycast(platform::Camera::main()->ScreenPointToRay({empty, 0}), hit, 1000));
    // Set after loading, so that the change to Playing can come only from the tap that follows.
    Game().gameState = GameState::Started;

    TapAt(empty);
    EXPECT_EQ(Game().gameState, GameState::Playing);
    EXPECT_EQ(Sounds(), 0u);
}

TEST_F(ManagersSceneTest, ATapInAnEndedStateDoesNothingNotEvenASound) {
    for (GameState state : {GameState::Failed, GameState::Stuck, GameState::Succeed}) {
        SCOPED_TRACE(static_cast<int>(state));
        // Reloading in each pass brings back an empty sound history and a scene untouched by the
        // previous state.
        LoadAndSettle();
        Game().gameState = state;
        Item* front = Front(0);
        const size_t hapticCount = haptics.played.size();
        TapColumn(0);
        EXPECT_EQ(Game().gameState, state);
        EXPECT_EQ(Sounds(), 0u);
        EXPECT_EQ(haptics.played.size(), hapticCount);
        EXPECT_EQ(Front(0), front);
        EXPECT_FALSE(platform::Live(front->myCircle));
    }
}

TEST_F(ManagersSceneTest, AfterAWonLevelTapsReachNoListenerOfTheGame) {
    LoadAndSettle();
    Game().Success();
    EXPECT_EQ(Extensions::InputPanel::Instance()->OnPointerDownFullInfo.RuntimeListenerCount(), 0u);
    const size_t sounds = Sounds();
    // With the state forced back to Playing, the state check can no longer explain the silence;
    // what keeps the tap out is the missing listener.
    Game().gameState = GameState::Playing; // even a playing state cannot bring taps back
    TapColumn(0);
    EXPECT_EQ(Sounds(), sounds);
}

TEST_F(ManagersSceneTest, AWonLevelShowsTheSecondHintOnlyWhileTheTutorialIsAtOne) {
    struct Case {
        int tutorial;
        bool shown;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.tutorial);
        // Written before the load, so the scene starts with the value already in place.
        platform::PlayerPrefs::SetInt("Tutorial", c.tutorial);
        LoadAndSettle();
        Game().Success();
        EXPECT_EQ(Game().tutorial2->activeSelf(), c.shown);
        EXPECT_TRUE(Ui().SucceedPanel->activeSelf());
        EXPECT_FALSE(Ui().GamePanel->activeSelf());
        TickSeconds(0.6f);
        const std::string& reward = Ui().prestigeButtonRewardText->text;
        // An empty text would pass the character loop below without a single check, so it is ruled
        // out first.
        ASSERT_FALSE(reward.empty());
        // Digits and a minus sign are accepted, so a reward shown as "1.5" or "2K" would fail. The
        // cast is needed because isdigit is undefined for negative char values.
        for (char ch : reward)
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(ch)) || ch == '-') << reward;
    }
}

TEST_F(ManagersSceneTest, PassTutorialSetsTwoEvenFromThreeAndHidesTheHint) {
    platform::PlayerPrefs::SetInt("Tutorial", 3);
    LoadAndSettle();
    // The hint is switched on by hand, since a saved value of 3 is not the one that shows it;
    // without this the last check would hold even if PassTutorial hid nothing.
    Game().tutorial2->SetActive(true);
    Ui().PassTutorial();
    EXPECT_EQ(platform::PlayerPrefs::GetInt("Tutorial", -1), 2);
    EXPECT_FALSE(Game().tutorial2->activeSelf());
}

TEST_F(ManagersSceneTest, TheSwitchButtonsFlipSaveAndSurviveAReload) {
    LoadAndSettle();
    TapObject("SoundsButton");
    // The first tap stores 0, so the test relies on starting with sounds on. The default of -1
    // keeps a missing entry from being taken for a stored 0.
    EXPECT_EQ(platform::PlayerPrefs::GetInt("Sounds", -1), 0);
    EXPECT_TRUE(platform::AudioListener::IsPaused());
    EXPECT_FALSE(runtime->scene().Find("SoundsButton")->transform().Find("On")->gameObject().activeSelf());
    TapObject("VibrationsButton");
    EXPECT_EQ(platform::PlayerPrefs::GetInt("Vibrations", -1), 0);
    EXPECT_FALSE(platform::Haptics::IsEnabled());

    LoadAndSettle(); // the next level keeps both off
    EXPECT_FALSE(platform::FindObjectOfType<Options>()->SoundsOn());
    EXPECT_TRUE(platform::AudioListener::IsPaused());
    EXPECT_FALSE(platform::Haptics::IsEnabled());
    EXPECT_TRUE(runtime->scene().Find("SoundsButton")->transform().Find("Off")->gameObject().activeSelf());

    TapObject("SoundsButton");
    EXPECT_FALSE(platform::AudioListener::IsPaused());
    // The enabled flag is reached through a static call and not through the scene, so it is put
    // back on for tests that run later in the same process.
    platform::Haptics::SetEnabled(true);
}

TEST_F(ManagersSceneTest, CollectingTheRewardReportsTheLevelThenItsDataAndPaysOnce) {
    LoadAndSettle();
    ASSERT_GE(Pallix::Calls().size(), 1u);
    EXPECT_EQ(Pallix::Calls()[0].call, "LevelStarted");
    EXPECT_EQ(Pallix::Calls()[0].level, 1);
    EXPECT_TRUE(log.Contains("XXXLevelStarted1"));

    Game().Success();
    Tick();
    TapObject("PrestigeButton");
    TapObject("PrestigeButton"); // a second press collects nothing more
    // The saved level counts from 0 and the reported one from 1: the level started at pref 0 is
    // reported as 1, and once the pref is 1 the CompleteData event carries level 2.
    ASSERT_TRUE(TickUntil([] { return platform::PlayerPrefs::GetInt("Level", 0) == 1; }, 1200));
    // One more second is played so that a late second payout or report would still show up in the
    // exact counts below.
    TickSeconds(1);

    const auto& calls = Pallix::Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].call, "LevelCompleted");
    EXPECT_EQ(calls[1].level, 1);
    EXPECT_EQ(calls[2].call, "Event");
    EXPECT_EQ(calls[2].type, "CompleteData");
    EXPECT_EQ(calls[2].level, 2);
    ASSERT_TRUE(calls[2].parameters.has_value());
    // Vectors are compared element by element, so the order of the parameters is part of the check
    // as well as their names and values.
    const std::vector<std::pair<std::string, int32_t>> expected{
        {"Row Count", Game().defaultRowCount},
        {"Column Count", Game().defaultColumnCount},
        {"Min Item Level", Game().defaultMinItemLevel},
        {"Currency", Game().currency}};
    EXPECT_EQ(calls[2].parameters->IntValues(), expected);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("PlayedLevelCount", 0), 1);
    EXPECT_EQ(Ui().moneyText->text, std::to_string(Game().currency));
}

TEST_F(ManagersSceneTest, TheStateDumpShowsSoundsHapticsReportsAndTheHud) {
    LoadAndSettle();
    TapColumn(0);
    const nlohmann::json dump = platform::StateDump::Build();

    ASSERT_TRUE(dump.contains("sounds"));
    ASSERT_EQ(dump["sounds"]["played"].size(), 1u);
    EXPECT_EQ(dump["sounds"]["played"][0]["number"], 0);
    // The pitch is a float widened to double, and 1.1f is not exactly 1.1, so a tolerance is
    // needed.
    EXPECT_NEAR(dump["sounds"]["played"][0]["pitch"].get<double>(), 1.1, 1e-5);
    EXPECT_TRUE(dump["haptics"]["enabled"].get<bool>());
    EXPECT_FALSE(dump["haptics"]["played"].empty());
    ASSERT_EQ(dump["analytics"]["calls"].size(), 1u);
    EXPECT_EQ(dump["analytics"]["calls"][0]["call"], "LevelStarted");
    EXPECT_TRUE(dump["hud"]["GamePanel"]["active"].get<bool>());
    EXPECT_FALSE(dump["hud"]["SucceedPanel"]["active"].get<bool>());
    // The dump holds the money as the text shown on the HUD, hence the string "0"; sending one key
    // has earned nothing yet.
    EXPECT_EQ(dump["hud"]["money"], "0");
}

} // namespace
} // namespace board_test
