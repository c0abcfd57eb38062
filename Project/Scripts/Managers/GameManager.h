// GameManager: runs one level, from the scene's creation until it is loaded again.
//
//   creation (Awake)       reads the saved progress, applies the bought upgrades to the grid and
//                          the spawn band, shapes the platform, drops the first ring when the key
//                          level has outgrown it (the intro; with reduced motion at once, without
//                          the zoom), builds the grid, asks for the settings' frame rate, reports
//                          the start
//   first frame (Start)    the restore routine: saved keys back on every ring, or seeded keys
//   each frame (Update)    developer keys R, P, W, F, N, B, M (only in developer mode:
//                          platform::Application::developerMode)
//   end of a level         Success, Failed, RetryWithCoin, OnLevelCompleteButtonClick, LoadLevel
//   money                  UpdateCurrency is the one writer of `currency`
//   saving                 SaveData / DeleteSaveData                    (GameManagerSave.cpp)
//   stuck detection        CheckStuck and the two shakes                (GameManagerStuck.cpp);
//                          a level ends once: after Stuck or Succeed, no check ends it again
//   income and prestige    CalculatePossibleIncome, PrestigeStart,
//                          PlatformBlendOnPrestigePanel                 (GameManagerIncome.cpp)
//
// A level is one life of the scene: every field starts again from its scene value on a reload;
// only the preference store carries anything to the next level.
#pragma once

#include "extension-library/Singletons/MonoSingleton.h"
#include "platform/core/Routine.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class SkinnedMeshRenderer;
}

namespace Project::Scripts::Core {
class Circle;
class Column;
class Item;
class Level;
class LevelPriceMatching;
class Slot;
} // namespace Project::Scripts::Core

namespace Project::Scripts::Managers {

class GameManager : public Extensions::MonoSingleton<GameManager> {
public:
    enum class GameState : int32_t { Started = 0, Playing = 1, Failed = 2, Stuck = 3, Succeed = 4 };
    // The state's name as written in dumps and the overlay ("Playing").
    static const char* GameStateName(GameState state);

    int32_t spawnedItemMaxValueDiff = 1; // gap kept between the highest level made and the band's top
    int32_t defaultMinItemLevel = 1;     // lowest level of a newly drawn key
    int32_t defaultMaxItemLevel = 2;     // highest level of a newly drawn key
    std::shared_ptr<const Core::LevelPriceMatching> prizePerItemLevel; // payout per key level
    int32_t defaultRowCount = 4;    // rows per column; creation adds the bought rows
    int32_t defaultColumnCount = 4; // columns; creation adds the bought columns
    GameState gameState = GameState::Started;
    platform::Ref<Core::Item> itemPrefab;                          // the key template
    platform::Ref<Core::Slot> slotPrefab;                          // the grid slot template
    platform::Ref<platform::GameObject> tutorial1;                 // first-play hint until the first tap
    platform::Ref<platform::GameObject> tutorial2;                 // hint on the level-won panel
    platform::Ref<platform::GameObject> tutorial3;                 // hint on the upgrade panel
    platform::Ref<platform::SkinnedMeshRenderer> platformRenderer; // shape 0: columns, 1: rows
    std::vector<platform::Ref<Core::Level>> levels; // the level layouts (read for its length only)
    platform::Ref<Core::Level> currentLevel;        // the layout in play
    int32_t currency = 0;                           // the money; written only by UpdateCurrency
    int32_t reachedMaxValueAtCurrentLevel = 1;      // highest level a merge made; caps the payout
    // Highest key-level upgrade on sale: the end of the key-level price table (the scene sets it).
    int32_t maxItemUpgrade = std::numeric_limits<int32_t>::max();

    void Awake() override;
    void Start() override;
    void Update() override;
    // Losing focus saves the board.
    void OnApplicationFocus(bool hasFocus) override;
    // Completes every tween, then saves the board.
    void OnApplicationQuit() override;

    // A new key from the template under `parent`, at `pos` (world) or the world origin. No level set.
    Core::Item& GenerateNewItem(platform::Transform* parent, std::optional<glm::vec3> pos = std::nullopt);
    // Completes every tween and reloads the scene; resetData first deletes the saved rings.
    void LoadLevel(bool resetData);
    void Success();
    void Failed();
    void RetryWithCoin();
    // Advances SaveKeys::kLevel and kPlayedLevelCount in one commit, then reports the completed level.
    void OnLevelCompleteButtonClick();
    // The one writer of `currency`. The store gets the balance plus any reward still being counted
    // out (RewardToCount), so that it always holds the money the player owns.
    void UpdateCurrency(int32_t value, float time);
    // The part of a collected reward that the money counter has not reached yet: stored with the
    // level advance when the collection began, counted out key by key.
    int32_t RewardToCount() const { return rewardToCount_; }

    // Ends the level when no column's front key fits any ring; nothing once the level has ended.
    void CheckStuck();
    // The level has ended (Stuck or Succeed): its reward is offered and no check ends it again.
    bool LevelEnded() const { return gameState == GameState::Stuck || gameState == GameState::Succeed; }
    // Wrong-move shake: the keys of the first ring whose band holds the front level, then the column's.
    void CantSnapItem(Core::Column* column);
    // Stuck shake of one ring's keys; nothing when `circle` is absent.
    void CantSnapItem(Core::Circle* circle);

    // Starts the reward collection of a won level.
    void PrestigeStart();
    // Animates blend shape 0 (idx 0, columns) or 1 (rows) to the saved upgrade level.
    void PlatformBlendOnPrestigePanel(int idx);

    // Rewrites the ring keys of the store from the board.
    void SaveData();

private:
    void DeleteSaveData();
    int32_t CalculatePossibleIncome();
    int32_t PriceOfKey(const Core::Item& key) const;

    void RunIntro(const std::vector<platform::Ref<Core::Circle>>& rings);
    platform::Routine RestoreRoutine();
    void SeedFreshLevel();
    void RestoreRing(Core::Circle& ring, int index);
    void DeveloperKeys();
    // The keys a shake goes through: pooled with the routine's frame, so a shake allocates nothing.
    using ShakeKeys = platform::RoutineList<platform::Ref<Core::Item>>;
    platform::Routine WrongMoveRoutine(ShakeKeys keys);
    platform::Routine StuckShakeRoutine(ShakeKeys keys);
    // A ring key of a won level and what it pays, as fixed when the collection began.
    struct Payment {
        platform::Ref<Core::Item> key;
        int32_t price = 0;
    };
    platform::Routine RewardRoutine(std::vector<Payment> payments);
    void AdvanceLevelCounters();
    void ReportCompletedLevel();

    int32_t rewardToCount_ = 0; // see RewardToCount

    // While the restore routine puts keys back, the store still holds the saved board; a save
    // then would drop the rings not yet restored.
    bool restoring_ = false;
};

} // namespace Project::Scripts::Managers
