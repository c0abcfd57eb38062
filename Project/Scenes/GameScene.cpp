#include "Project/Scenes/GameScene.h"

#include "platform/core/Scene.h"

namespace Project::Scenes {

namespace {
// Filled in as the board, the managers and the interface land.
void BuildGameScene(platform::Scene&) {}
} // namespace

void RegisterGameScenes() { platform::SceneManager::RegisterScene(0, "Game", BuildGameScene); }

} // namespace Project::Scenes
