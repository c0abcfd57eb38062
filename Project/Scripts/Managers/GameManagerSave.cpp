// GameManager: the ring keys of the preference store.
//
//   "Circle{i}Values"         integer array, place by place: the key's level, or -1 when empty
//   "Circle{i}ValuesForward"  boolean array, place by place: the key's isForward (false when empty)
//   "Circle{i}LastValue"      boolean: the ring's insertToLeft
// i is the ring's index in currentLevel.circles. A ring with no key has none of the three keys.
#include "Project/Scripts/Core/Circle.h"
#include "Project/Scripts/Core/Item.h"
#include "Project/Scripts/Core/Level.h"
#include "Project/Scripts/Managers/GameManager.h"
#include "platform/prefs/PlayerPrefs.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string>

namespace Project::Scripts::Managers {

using platform::PlayerPrefs;

void GameManager::DeleteSaveData() {
    const Core::Level* level = currentLevel.Get();
    if (!level) return;
    platform::PlayerPrefs::Batch batch; // one commit for all the keys
    for (size_t i = 0; i < level->circles.size(); ++i) {
        const std::string prefix = "Circle" + std::to_string(i);
        PlayerPrefs::DeleteKey(prefix + "Values");
        PlayerPrefs::DeleteKey(prefix + "ValuesForward");
        PlayerPrefs::DeleteKey(prefix + "LastValue");
    }
}

void GameManager::SaveData() {
    if (restoring_) return; // the store still holds the board being restored
    // One commit for the whole board: a crash keeps the last save whole, and the frame does not
    // wait for a commit per key.
    platform::PlayerPrefs::Batch batch;
    const GameState noted = gameState;
    DeleteSaveData();
    if (noted == GameState::Stuck || noted == GameState::Succeed) return; // an ended level keeps no rings
    const Core::Level* level = currentLevel.Get();
    if (!level) return;
    for (size_t i = 0; i < level->circles.size(); ++i) {
        const Core::Circle* ring = level->circles[i].Get();
        if (!ring) continue;
        const auto& places = ring->spawningPositions;
        if (std::none_of(places.begin(), places.end(),
                         [](const auto& p) { return static_cast<bool>(p.currentItem); }))
            continue;
        const size_t n = places.size();
        std::vector<int32_t> placeLevels(n, -1);
        // std::vector<bool> is not contiguous; the store takes a span of plain bools.
        std::unique_ptr<bool[]> forward(new bool[n]());
        for (size_t p = 0; p < n; ++p)
            if (const Core::Item* key = places[p].currentItem.Get()) {
                placeLevels[p] = key->currentLevel;
                forward[p] = key->isForward;
            }
        const std::string prefix = "Circle" + std::to_string(i);
        PlayerPrefs::SetIntArray(prefix + "Values", placeLevels);
        PlayerPrefs::SetBoolArray(prefix + "ValuesForward", std::span<const bool>(forward.get(), n));
        PlayerPrefs::SetBool(prefix + "LastValue", ring->insertToLeft);
    }
}

} // namespace Project::Scripts::Managers
