// The game's part of the state dump ("game": state, money, spawn band, rings, columns, pool) and
// the script driver's column locator (screen point of a column's front key).
#pragma once

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace Project::Scenes {

void RegisterGameDebugHooks();

// The "game" section of the state dump; an empty object when no game scene is loaded.
void DumpGame(nlohmann::json& out);
// Screen point of the box of column `column`'s front key; false without such a key or camera.
bool LocateColumn(int column, glm::vec2& screenPoint);

} // namespace Project::Scenes
