// GameManager: stuck detection and the two shakes.
//
//   CheckStuck            no column's front-slot key fits any ring (BoardRules' stuck test):
//                         Stuck, sound 6, the level is won,
//                         "NO SLOT FOR <first ring>", and the first full ring shakes (not while a
//                         ring's neighbour check is still to come: that check decides; not while
//                         the grid is being laid out: its last slot runs the check; never once
//                         the level has ended, so the sound and the haptics come once a level)
//   CantSnapItem(column)  wrong move: the keys of the first ring whose band holds the level of the
//                         column's front-slot key,
//                         then the column's keys, flash red 4 times ("WrongMove" as one group)
//   CantSnapItem(circle)  stuck shake: the ring's keys flash red twice, each under its renderer's id
// Each flash comes with a punch of the key's box; with reduced motion the keys flash without it.
#include "Project/Scripts/Core/BoardRules.h"
#include "Project/Scripts/Core/Circle.h"
#include "Project/Scripts/Core/Column.h"
#include "Project/Scripts/Core/Item.h"
#include "Project/Scripts/Core/Level.h"
#include "Project/Scripts/Core/PlayerGrid.h"
#include "Project/Scripts/Core/Slot.h"
#include "Project/Scripts/Managers/GameManager.h"
#include "Project/Scripts/Managers/Settings.h"
#include "Project/Scripts/Managers/SfxManager.h"
#include "platform/core/Log.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"

#include <algorithm>

namespace Project::Scripts::Managers {

using Core::Circle;
using Core::Item;
using platform::Ref;
namespace BoardRules = Core::BoardRules;
namespace Tweens = platform::Tweens;

namespace {
const glm::vec3 kShakePunch{0.1f};
} // namespace

void GameManager::CheckStuck() {
    // A ring's check that comes after the end (a key still on its way, a resort) changes nothing
    // (nor asks for a grid).
    if (LevelEnded()) return;
    Core::PlayerGrid& grid = *Core::PlayerGrid::Instance();
    const Core::Level* level = currentLevel.Get();
    if (!level) return;
    // A ring still turning keys in has its neighbour check to come, and a merge there may free a
    // place: that check ends with this test again. Judging now could end a level that goes on.
    const bool checkPending =
        std::any_of(level->circles.begin(), level->circles.end(),
                    [](const Ref<Circle>& ring) { return ring && ring->CheckPending(); });
    if (!BoardRules::StuckTestDue({.levelEnded = LevelEnded(),
                                   .gridBuilding = grid.IsBuilding(),
                                   .ringCheckPending = checkPending}))
        return;
    if (!BoardRules::NoMoveLeft(grid.FrontSlotLevels(), level->circles, Circle::OpeningOf)) return;

    gameState = GameState::Stuck;
    SfxManager::Instance()->PlaySfx(6, true, false);
    DeleteSaveData();
    Success();
    const Circle* first = level->circles.empty() ? nullptr : level->circles[0].Get();
    platform::Debug::Log("NO SLOT FOR " + (first ? first->name() : std::string()));
    for (const Ref<Circle>& ring : level->circles)
        if (ring && ring->IsFull()) {
            CantSnapItem(ring.Get());
            break;
        }
}

void GameManager::CantSnapItem(Core::Column* column) {
    platform::Haptics::Play(platform::HapticType::Warning);
    if (!column) return;
    ShakeKeys keys;
    const Item* front = Core::PlayerGrid::FrontSlotKey(*column);
    const Circle* band =
        front && currentLevel ? Circle::FirstHolding(currentLevel->circles, front->currentLevel) : nullptr;
    keys.reserve((band ? band->currentItems.size() : 0) + column->mySlots.size());
    if (band)
        for (const Ref<Item>& key : band->currentItems)
            if (key) keys.push_back(key);
    // With no ring whose band holds the level, the column's keys still shake: the tap had an answer.
    for (const Ref<Core::Slot>& slot : column->mySlots)
        if (slot && slot->myItem) keys.push_back(slot->myItem);
    StartCoroutine(WrongMoveRoutine(std::move(keys)));
}

platform::Routine GameManager::WrongMoveRoutine(ShakeKeys keys) {
    Tweens::Kill("WrongMove", true);
    for (const Ref<Item>& ref : keys) {
        if (Item* key = ref.Get(); key && key->boxRenderer && key->boxModel) {
            Tweens::MaterialColor(*key->boxRenderer, platform::Color::Red(), 0.125f)
                .SetLoops(4, platform::LoopType::Yoyo)
                .SetId("WrongMove");
            if (!Settings::ReducedMotion())
                Tweens::PunchScale(*key->boxModel, kShakePunch, 0.25f, 10, 1)
                    .SetLoops(2, platform::LoopType::Yoyo)
                    .SetId("WrongMove");
        }
        co_await platform::NextFrame{};
    }
}

void GameManager::CantSnapItem(Circle* circle) {
    if (!circle) return;
    platform::Haptics::Play(platform::HapticType::Warning);
    ShakeKeys keys;
    keys.reserve(circle->currentItems.size());
    for (const Ref<Item>& key : circle->currentItems)
        if (key) keys.push_back(key);
    StartCoroutine(StuckShakeRoutine(std::move(keys)));
}

platform::Routine GameManager::StuckShakeRoutine(ShakeKeys keys) {
    for (const Ref<Item>& ref : keys) {
        if (Item* key = ref.Get(); key && key->boxRenderer && key->boxModel) {
            const platform::Renderer* id = key->boxRenderer.Get();
            Tweens::Kill(id, true);
            Tweens::MaterialColor(*key->boxRenderer, platform::Color::Red(), 0.125f)
                .SetLoops(2, platform::LoopType::Yoyo)
                .SetId(id);
            if (!Settings::ReducedMotion())
                Tweens::PunchScale(*key->boxModel, kShakePunch, 0.25f, 10, 1)
                    .SetLoops(2, platform::LoopType::Yoyo)
                    .SetId(id);
        }
        co_await platform::NextFrame{};
    }
}

} // namespace Project::Scripts::Managers
