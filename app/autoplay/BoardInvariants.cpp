/*
 * Walks the rings, the columns and the pool of the scene after a frame and turns each
 * contradiction into a line of text. Rings come first, then the grid, because one table of
 * standing places is filled by both and shows a key found twice. What the rings held last frame is
 * kept between calls, so that a key that stayed can be told from one that entered, and rises in
 * level can be added up. StartLevel has to come before the first Check of a new scene, or its keys
 * would be compared with those of the old one.
 */
#include "app/autoplay/BoardInvariants.h"

#include "Project/Scripts/Core/BoardRules.h"
#include "Project/Scripts/Core/Circle.h"
#include "Project/Scripts/Core/Column.h"
#include "Project/Scripts/Core/Item.h"
#include "Project/Scripts/Core/PlayerGrid.h"
#include "Project/Scripts/Core/Slot.h"
#include "Project/Scripts/Managers/GameManager.h"
#include "Project/Scripts/Managers/SaveKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

#include <algorithm>

namespace frontend {
namespace {

namespace Core = Project::Scripts::Core;
namespace BoardRules = Core::BoardRules;
using Core::Circle;
using Core::Column;
using Core::Item;
using Core::PlayerGrid;
using Core::Slot;
using Project::Scripts::Managers::GameManager;

// Packs the id into one sortable number, index in the high half and generation in the low: index
// 3, generation 2 gives 3 * 2^32 + 2. The generation keeps two keys that share an index apart. The
// cast widens the index before the shift, so that its bits are not lost.
uint64_t Key(const platform::Object& object) {
    const platform::ObjectId id = object.GetInstanceId();
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

std::string Name(const Item& key) {
    return "key " + key.gameObject().name() + " (level " + std::to_string(key.currentLevel) + ")";
}

} // namespace

// The merge total and the frame counter run on across levels. With keys_ at 0, the first count of
// the new level cannot report a loss.
void BoardInvariants::StartLevel(std::set<int> restored) {
    restored_ = std::move(restored);
    onRings_.clear();
    keys_ = 0;
}

void BoardInvariants::Check(platform::Scene& scene, std::vector<std::string>& violations) {
    const auto fail = [&](const std::string& what) { violations.push_back(what); };
    GameManager* gm = scene.FindObjectOfType<GameManager>();
    if (!gm) return; // between scenes
    // Once the level is over, the reward collection hides the board key by key.
    const bool inPlay =
        gm->gameState == GameManager::GameState::Started || gm->gameState == GameManager::GameState::Playing;
    // Every key that stands somewhere this frame, to find one standing in two places.
    std::map<uint64_t, std::string> placed;
    // emplace keeps the first place a key was found at, so a second find fails and the message can
    // name both.
    const auto place = [&](const Item& key, const std::string& where) {
        const auto [it, fresh] = placed.emplace(Key(key), where);
        if (!fresh) fail(Name(key) + " stands both at " + it->second + " and at " + where);
    };

    // Built afresh beside onRings_, since the tests below still need last frame's record. A ring
    // skipped by a `continue` adds nothing here, so its keys count as entered the next time they
    // are read.
    std::map<uint64_t, OnRing> onRings;
    const Project::Scripts::Core::Level* level = gm->currentLevel.Get();
    // Without a level there are no rings to walk, but the grid and the money are still checked.
    const size_t ringCount = level ? level->circles.size() : 0;
    for (size_t r = 0; r < ringCount; ++r) {
        const Circle* ring = level->circles[r].Get();
        if (!ring) {
            fail("ring " + std::to_string(r) + " of the level is gone");
            continue;
        }
        const std::string ringName = ring->gameObject().name();
        const size_t n = static_cast<size_t>(ring->possibleElementCount);
        if (ring->currentItems.empty()) continue; // its first frame has not come yet
        // Must come before the loop over the places, which indexes both lists up to n.
        if (ring->currentItems.size() != n || ring->spawningPositions.size() != n) {
            fail(ringName + " has " + std::to_string(ring->currentItems.size()) +
                 " entries in its order and " + std::to_string(ring->spawningPositions.size()) +
                 " places for " + std::to_string(n));
            continue;
        }
        // Front keys come before back keys. (A compaction packs them at the two ends; a key leaving
        // for another ring leaves a gap until the next one, and so may a restored layout.)
        const std::span<const BoardRules::Place> places = ring->Places();
        // A ring holds keys of its band, and one above it only while that key leaves for the next ring.
        const BoardRules::Band held{ring->minLevel, BoardRules::Promoted(ring->maxLevel)};
        int entered = 0, stayed = 0;
        for (size_t k = 0; k < n; ++k) {
            const Item* key = ring->currentItems[k].Get();
            if (key != ring->spawningPositions[k].currentItem.Get())
                fail(ringName + " place " + std::to_string(k) +
                     ": the order and the place name different keys");
            if (!key) {
                // Get() gives null for an empty place and for a destroyed key alike. A generation
                // other than 0 in the stored id shows that the place once named a key.
                if (ring->currentItems[k].Id().generation != 0)
                    fail(ringName + " place " + std::to_string(k) + " holds a key that no longer exists");
                continue;
            }
            place(*key, ringName + " place " + std::to_string(k));
            if (inPlay && !key->gameObject().activeInHierarchy())
                fail(Name(*key) + " on " + ringName + " is hidden");
            if (key->myCircle.Get() != ring)
                fail(Name(*key) + " on " + ringName + " belongs to another ring");
            if (!BoardRules::Holds(held, key->currentLevel))
                fail(Name(*key) + " on " + ringName + " lies outside the band " +
                     std::to_string(ring->minLevel) + " to " + std::to_string(ring->maxLevel));
            const uint64_t id = Key(*key);
            onRings[id] = {ring, key->currentLevel};
            // Only a key last seen on this same ring has stayed; one from another ring has
            // entered, and its level is not compared. A stayed key that goes from level 3 to level
            // 5 adds 2 merges.
            if (const auto before = onRings_.find(id);
                before != onRings_.end() && before->second.ring == ring) {
                ++stayed;
                if (key->currentLevel < before->second.level)
                    fail(Name(*key) + " on " + ringName + " dropped from level " +
                         std::to_string(before->second.level));
                else
                    merges_ += key->currentLevel - before->second.level;
            } else {
                ++entered;
            }
        }
        if (!BoardRules::FrontBeforeBack(places))
            fail(ringName + ": a key that entered at the front stands after one that entered at the back");
        // A key entered and none left: the ring has just compacted, so its keys are packed at its two
        // ends. (A key that leaves for another ring leaves a gap until the next compaction.)
        const int before = static_cast<int>(std::count_if(
            onRings_.begin(), onRings_.end(), [&](const auto& entry) { return entry.second.ring == ring; }));
        // `before` counts the keys this ring had last frame, so stayed == before means that none
        // left. With 4 before, 4 stayed and 1 entered the packing is tested; with 3 stayed it is
        // not, as the gap may be a rightful one.
        if (entered > 0 && stayed == before && !restored_.count(static_cast<int>(r))) {
            if (!BoardRules::IsPacked(places))
                fail(ringName +
                     ": after a key entered, its keys are not packed from place 0 and up to place " +
                     std::to_string(n - 1));
        }
        // On the first frame a ring is read, all its keys count as entered and 0 stayed of 0
        // before, so the packing test would run on a restored layout. The exemption covers that
        // frame and is dropped only after the test; from the next entry on the ring is held to the
        // rule.
        if (entered > 0) restored_.erase(static_cast<int>(r));
    }
    // Replaced only once all rings are done, because the count of `before` reads the old record
    // for each of them.
    onRings_ = std::move(onRings);

    if (const PlayerGrid* grid = scene.FindObjectOfType<PlayerGrid>()) {
        for (size_t c = 0; c < grid->columns.size(); ++c) {
            const Column* column = grid->columns[c].Get();
            if (!column) continue;
            for (size_t s = 0; s < column->mySlots.size(); ++s) {
                const Slot* slot = column->mySlots[s].Get();
                const Item* key = slot ? slot->myItem.Get() : nullptr;
                if (!key) continue;
                const std::string where = "column " + std::to_string(c) + " slot " + std::to_string(s);
                place(*key, where);
                if (inPlay && !key->gameObject().activeInHierarchy())
                    fail(Name(*key) + " in " + where + " is hidden");
                if (key->myCircle.Get()) fail(Name(*key) + " in " + where + " is also on a ring");
            }
        }
        // Ids of the keys the grid lists as in play, for comparison with the pool. A dead
        // reference is passed over here, while one in the pool is reported.
        std::set<uint64_t> active;
        for (const auto& ref : grid->activeItems)
            if (const Item* key = ref.Get()) active.insert(Key(*key));
        for (size_t i = 0; i < grid->inActiveItems.size(); ++i) {
            const Item* key = grid->inActiveItems[i].Get();
            if (!key) {
                fail("pool entry " + std::to_string(i) + " is a key that no longer exists");
                continue;
            }
            place(*key, "the pool");
            if (key->gameObject().activeSelf()) fail(Name(*key) + " in the pool is shown");
            if (key->myCircle.Get()) fail(Name(*key) + " in the pool is on a ring");
            if (active.count(Key(*key))) fail(Name(*key) + " is both in play and in the pool");
        }
    }

    // Counting every key of the scene is the costly part: twice a second is enough.
    if (++frames_ % 30 == 0) {
        size_t keys = 0;
        for (const auto& object : scene.Objects())
            if (!object->IsDestroyed() && object->GetComponent<Item>()) ++keys;
        // Only a fall is reported: 40 keys, then 38, gives "2 keys were destroyed". The lower
        // count then becomes the new mark, so the same loss is not reported again.
        if (keys < keys_) fail(std::to_string(keys_ - keys) + " keys were destroyed");
        keys_ = keys;
    }

    // While a reward is counted out the store already holds all of it.
    const int64_t owned = int64_t{gm->currency} + gm->RewardToCount();
    const int32_t saved =
        Project::Scripts::Managers::SaveKeys::Get(Project::Scripts::Managers::SaveKeys::kCurrency);
    // The sum is made in 64 bits and clamped, because the saved value has only 32: 2147483600 with
    // 100 still to count is compared as 2147483647.
    if (std::clamp<int64_t>(owned, INT32_MIN, INT32_MAX) != saved)
        fail("the money is " + std::to_string(gm->currency) + " with " + std::to_string(gm->RewardToCount()) +
             " still to count, but " + std::to_string(saved) + " is saved");
    // Equal bounds pass, as a band of a single level.
    if (gm->defaultMinItemLevel > gm->defaultMaxItemLevel)
        fail("the spawn band " + std::to_string(gm->defaultMinItemLevel) + " to " +
             std::to_string(gm->defaultMaxItemLevel) + " is empty");
}

} // namespace frontend
