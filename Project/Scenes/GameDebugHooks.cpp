/*
 * Gives debug tools a read-only view of the running game and a way to aim taps at it. Registration
 * hands two callbacks to the platform; each looks up the live scene objects anew when it is called
 * and keeps no pointer between calls. Both therefore cope with a scene that is absent or has been
 * reloaded, the dump by leaving parts out and the locator by returning false.
 */
#include "Project/Scenes/GameDebugHooks.h"

#include "Project/Scripts/Core/Circle.h"
#include "Project/Scripts/Core/Column.h"
#include "Project/Scripts/Core/Item.h"
#include "Project/Scripts/Core/Level.h"
#include "Project/Scripts/Core/PlayerGrid.h"
#include "Project/Scripts/Core/Slot.h"
#include "Project/Scripts/Managers/GameManager.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/debug/ScriptHooks.h"
#include "platform/debug/StateDump.h"
#include "platform/render/Camera.h"

namespace Project::Scenes {

using namespace Scripts::Core;
using nlohmann::json;
using Scripts::Managers::GameManager;

namespace {

// The scene's instances without making any: a dump must not change the scene.
template <class T> T* Find() {
    // No current runtime and no such object both give null, so callers need a single check.
    return platform::Runtime::HasCurrent() ? platform::FindObjectOfType<T>() : nullptr;
}

json DumpRing(const Circle& ring) {
    json places = json::array();
    for (size_t k = 0; k < ring.spawningPositions.size(); ++k) {
        const Item* key = ring.spawningPositions[k].currentItem.Get();
        // An empty place also reports isForward false; only the null level tells it from a key
        // that is not forward.
        places.push_back({{"level", key ? json(key->currentLevel) : json(nullptr)},
                          {"isForward", key ? key->isForward : false}});
    }
    return {{"name", ring.name()},
            {"active", ring.gameObject().activeInHierarchy()},
            {"minLevel", ring.minLevel},
            {"maxLevel", ring.maxLevel},
            {"insertToLeft", ring.insertToLeft},
            {"places", places}};
}

} // namespace

void DumpGame(json& out) {
    out = json::object();
    const GameManager* game = Find<GameManager>();
    if (!game) return;
    out["state"] = GameManager::GameStateName(game->gameState);
    out["money"] = game->currency;
    out["defaultMinItemLevel"] = game->defaultMinItemLevel;
    out["defaultMaxItemLevel"] = game->defaultMaxItemLevel;
    out["reachedMaxValueAtCurrentLevel"] = game->reachedMaxValueAtCurrentLevel;
    json rings = json::array();
    // Null rings are skipped, so an index in "rings" can be lower than the one in level->circles.
    if (const Level* level = game->currentLevel.Get())
        for (const platform::Ref<Circle>& ring : level->circles)
            if (ring) rings.push_back(DumpRing(*ring));
    out["rings"] = rings;
    json columns = json::array();
    if (const PlayerGrid* grid = Find<PlayerGrid>()) {
        for (const platform::Ref<Column>& column : grid->columns) {
            json levels = json::array();
            // Empty slots stay as null to keep positions: levels 3, none, 5 give [3, null, 5]. A
            // null column becomes an empty array, so indices here match those LocateColumn takes.
            if (column)
                for (const platform::Ref<Slot>& slot : column->mySlots)
                    levels.push_back(slot && slot->myItem ? json(slot->myItem->currentLevel) : json(nullptr));
            columns.push_back(levels);
        }
        out["poolSize"] = grid->inActiveItems.size();
        out["activeItems"] = grid->activeItems.size();
    }
    out["columns"] = columns;
}

bool LocateColumn(int column, glm::vec2& screenPoint) {
    const PlayerGrid* grid = Find<PlayerGrid>();
    const platform::Camera* camera = platform::Runtime::HasCurrent() ? platform::Camera::main() : nullptr;
    // With 5 columns, 0 to 4 pass.
    if (!grid || !camera || column < 0 || static_cast<size_t>(column) >= grid->columns.size()) return false;
    // The column is tapped at its front-slot key.
    const Column* target = grid->columns[static_cast<size_t>(column)].Get();
    const Item* key = target ? PlayerGrid::FrontSlotKey(*target) : nullptr;
    if (!key || !key->boxModel) return false;
    const glm::vec3 p = camera->WorldToScreenPoint(key->boxModel->GetPosition());
    screenPoint = {p.x, p.y};
    // A point behind the camera is refused, though screenPoint has been written by then; the
    // earlier failures leave it untouched.
    return p.z > 0;
}

void RegisterGameDebugHooks() {
    platform::StateDump::Register("game", DumpGame);
    platform::ScriptHooks::SetColumnLocator(LocateColumn);
}

} // namespace Project::Scenes
