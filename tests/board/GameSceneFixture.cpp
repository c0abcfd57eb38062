#include "tests/board/GameSceneFixture.h"

#include "platform/core/Scene.h"
#include "platform/tween/Tween.h"

#include <map>

namespace board_test {

void SetPlaces(DesignerData::Ring& ring, int count) {
    ring.placeCount = count;
    ring.places.clear();
    const float step = 360.0f / static_cast<float>(count);
    for (int i = 1; i <= count; ++i)
        ring.places.push_back({i, glm::vec3(0, step * static_cast<float>(i) - step * 0.5f, 0)});
}

void SetBands(DesignerData::LevelLayout& layout, const std::vector<std::pair<int, int>>& bands) {
    for (size_t i = 0; i < bands.size() && i < layout.rings.size(); ++i) {
        layout.rings[i].minLevel = bands[i].first;
        layout.rings[i].maxLevel = bands[i].second;
    }
}

Level& GameSceneTest::LevelInPlay() {
    return *Game().currentLevel;
}
Column& GameSceneTest::ColumnAt(size_t index) {
    return *Grid().columns.at(index);
}
Item* GameSceneTest::Front(size_t column) {
    Column& c = ColumnAt(column);
    return c.mySlots.empty() ? nullptr : c.mySlots[0]->myItem.Get();
}

std::vector<Item*> GameSceneTest::AllKeys() {
    std::vector<Item*> keys;
    for (const auto& object : runtime->scene().Objects()) {
        if (object->IsDestroyed()) continue;
        Item* key = object->GetComponent<Item>();
        if (!key) continue;
        bool isTemplate = false;
        for (const platform::Transform* t = &object->transform(); t; t = t->GetParent())
            if (t->GetParent() == nullptr && t->gameObject().name() == "Templates") isTemplate = true;
        if (!isTemplate) keys.push_back(key);
    }
    return keys;
}

std::vector<int> GameSceneTest::RingLevels(const Circle& ring) const {
    std::vector<int> levels;
    for (const auto& key : ring.currentItems)
        levels.push_back(key ? key->currentLevel : -1);
    return levels;
}

void GameSceneTest::CheckInvariants() {
    if (invariantFailed) return; // one report per test is enough
    GameManager* game = platform::FindObjectOfType<GameManager>();
    PlayerGrid* grid = platform::FindObjectOfType<PlayerGrid>();
    if (!game || !grid) return;
    const int frame = platform::Time::frameCount;

    std::vector<Circle*> rings;
    runtime->scene().FindObjectsOfType(rings);
    std::map<const Item*, int> places;
    for (Circle* ring : rings) {
        if (ring->currentItems.empty()) continue; // not started (hidden)
        if (ring->currentItems.size() != ring->spawningPositions.size()) {
            invariantFailed = true;
            ADD_FAILURE() << "frame " << frame << ": " << ring->name() << " has " << ring->currentItems.size()
                          << " entries for " << ring->spawningPositions.size() << " places";
            return;
        }
        for (size_t k = 0; k < ring->currentItems.size(); ++k) {
            if (ring->currentItems[k].Get() != ring->spawningPositions[k].currentItem.Get()) {
                invariantFailed = true;
                ADD_FAILURE() << "frame " << frame << ": " << ring->name() << " place " << k
                              << ": the order and the place name different keys";
                return;
            }
            if (const Item* key = ring->currentItems[k].Get()) ++places[key];
        }
    }
    std::map<const Item*, int> slots;
    for (const auto& column : grid->columns)
        for (const auto& slot : column->mySlots)
            if (slot->myItem) ++slots[slot->myItem.Get()];
    std::map<const Item*, int> pool;
    for (const auto& key : grid->inActiveItems)
        if (key) ++pool[key.Get()];

    const bool over = game->gameState == GameState::Succeed || game->gameState == GameState::Stuck;
    for (Item* key : AllKeys()) {
        const int where = places[key] + slots[key] + pool[key];
        bool ok = where == 1;
        if (where == 0) {
            // A journey: squeezing or travelling (box or root tweened), or merged away and turning.
            const bool moving = (key->boxModel && platform::Tweens::IsTweening(key->boxModel.Get())) ||
                                platform::Tweens::IsTweening(&key->transform());
            ok = moving || over;
        }
        if (!ok) {
            invariantFailed = true;
            ADD_FAILURE() << "frame " << frame << ": key " << key->name() << " is in " << where
                          << " places (ring " << places[key] << ", slot " << slots[key] << ", pool "
                          << pool[key] << ")";
            return;
        }
    }
}

} // namespace board_test
