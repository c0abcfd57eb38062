// The game's scenes, registered with the scene manager at start.
#pragma once

namespace Project::Scenes {

// Registers the game scene as build index 0.
void RegisterGameScenes();

} // namespace Project::Scenes
