// GameManager: the board in the preference store, under the ring keys of SaveKeys::Ring(i).
//
//   values   integer array, place by place: the key's level, or -1 when empty
//   forward  boolean array, place by place: the key's isForward (false when empty)
//   last     boolean: the ring's insertToLeft
// i is the ring's index in currentLevel.circles. A ring with no key has none of the three keys.
#include "Project/Scripts/Core/Circle.h"
#include "Project/Scripts/Core/Item.h"
#include "Project/Scripts/Core/Level.h"
#include "Project/Scripts/Managers/GameManager.h"
#include "Project/Scripts/Managers/SaveKeys.h"
#include "platform/prefs/PlayerPrefs.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string>

namespace Project::Scripts::Managers {

namespace {

// The lists a save fills, kept with their capacity (one board is saved at a time).
struct SaveLists {
    std::vector<int32_t> levels;
    // std::vector<bool> is not contiguous; the store takes a span of plain bools.
    std::unique_ptr<bool[]> forward;
    size_t forwardSize = 0;
};

SaveLists& Lists() {
    static SaveLists lists;
    return lists;
}

} // namespace

void GameManager::DeleteSaveData() {
    const Core::Level* level = currentLevel.Get();
    if (!level) return;
    platform::PlayerPrefs::Batch batch; // one commit for all the keys
    for (size_t i = 0; i < level->circles.size(); ++i) {
        const SaveKeys::RingKeys& keys = SaveKeys::Ring(i);
        SaveKeys::Delete(keys.values);
        SaveKeys::Delete(keys.forward);
        SaveKeys::Delete(keys.last);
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
        SaveLists& lists = Lists();
        std::vector<int32_t>& placeLevels = lists.levels;
        placeLevels.assign(n, -1);
        if (lists.forwardSize < n) {
            lists.forward.reset(new bool[n]);
            lists.forwardSize = n;
        }
        bool* forward = lists.forward.get();
        std::fill(forward, forward + n, false);
        for (size_t p = 0; p < n; ++p)
            if (const Core::Item* key = places[p].currentItem.Get()) {
                placeLevels[p] = key->currentLevel;
                forward[p] = key->isForward;
            }
        const SaveKeys::RingKeys& keys = SaveKeys::Ring(i);
        SaveKeys::Set(keys.values, placeLevels);
        SaveKeys::Set(keys.forward, std::span<const bool>(forward, n));
        SaveKeys::Set(keys.last, ring->insertToLeft);
    }
}

} // namespace Project::Scripts::Managers
