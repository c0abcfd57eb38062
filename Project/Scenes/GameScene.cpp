#include "Project/Scenes/GameScene.h"

#include "Project/Scenes/BoardBuilder.h"
#include "Project/Scenes/GameDebugHooks.h"
#include "Project/Scenes/InterfaceScene.h"
#include "Project/Scenes/ManagersScene.h"
#include "Project/Scenes/SceneRefs.h"
#include "Project/Scripts/Managers/FeedbackController.h"
#include "Project/Scripts/Managers/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Label.h"

namespace Project::Scenes {

namespace {

void ApplyFeedbackSettings(const DesignerData::FeedbackSettings& settings, platform::GameObject* object) {
    auto* feedback = object ? object->GetComponent<Scripts::Managers::FeedbackController>() : nullptr;
    if (!feedback) return;
    feedback->keyToCircleMoveTime = settings.keyToCircleMoveTime;
    feedback->keyOnCircleRotateTime = settings.keyOnCircleRotateTime;
    feedback->keyToCircleMoveTimeEase = settings.keyToCircleMoveTimeEase;
    feedback->keyOnCircleRotateTimeEase = settings.keyOnCircleRotateTimeEase;
    feedback->gridKeyMoveTime = settings.gridKeyMoveTime;
    feedback->gridKeyMoveEase = settings.gridKeyMoveEase;
    feedback->indicatorFadeTime = settings.indicatorFadeTime;
    feedback->indicatorAlphaMaxValue = settings.indicatorAlphaMaxValue;
}

// Data the game cannot run on: every problem goes to the log, and the scene shows only a notice.
void BuildDataErrorScene(platform::Scene& scene, const DesignerData& data) {
    for (const std::string& problem : data.problems)
        platform::Debug::LogError("Designer data: " + problem);
    platform::GameObject& camera = scene.Create("Main Camera");
    camera.tag = "MainCamera";
    camera.transform().SetPosition(glm::vec3(0, 0, -10));
    camera.AddComponent<platform::Camera>();
    platform::GameObject& notice = scene.Create("DataErrors");
    auto& label = notice.AddComponent<platform::Label>();
    label.fontSize = 0.4f;
    label.text = "The designer data has " + std::to_string(data.problems.size()) + " problem(s):\n" +
                 data.problems.front() + "\nSee the log for all of them.";
}

void BuildFromAssets(platform::Scene& scene) {
    const DesignerData data = DesignerData::LoadGameData();
    if (!data.Valid()) return BuildDataErrorScene(scene, data);
    BuildGameScene(scene, data);
}

} // namespace

void BuildGameScene(platform::Scene& scene, const DesignerData& data) {
    SceneRefs refs;
    refs.data = &data;
    refs.layout = &data.levels.front();

    BuildView(scene, refs);
    BuildTemplates(scene, refs);
    BuildLevel(scene, refs);
    BuildBoard(scene, refs);
    BuildGameManager(scene, refs);

    // The managers, the canvas, its input panel, the in-play and level-won panels.
    refs.managers = BuildManagersScene(scene);
    ApplyFeedbackSettings(data.feedback, refs.managers.feedback);
    refs.gameManager->tutorial1 = refs.managers.tutorial1;
    refs.gameManager->tutorial2 = refs.managers.tutorial2;

    // The interface's further panels (the upgrade panel, tutorial3) are added here from `refs`.
    BuildInterfaceScene(scene, refs);
}

void RegisterGameScenes() {
    platform::SceneManager::RegisterScene(0, "Game", BuildFromAssets);
    RegisterGameDebugHooks();
}

} // namespace Project::Scenes
