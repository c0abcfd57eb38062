// The managers' part of the game scene: the feedback, sound, options, analytics, input and HUD
// managers, and the interface canvas with the input panel, the in-play panel (money counter, level
// label, sound and vibration switches, the settings gear, the first hint) and the level-won panel
// (prestige button, the second hint). The two panels have builders of their own (GamePanelScene.h,
// SucceedPanelScene.h).
//
// Call BuildManagersScene from the game scene's builder after the camera exists (the input
// manager takes the main camera on creation). Wire the returned hints into the game manager
// (tutorial1, tutorial2) and put further interface panels under `canvas`.
#pragma once

namespace platform {
class Button;
class GameObject;
class Scene;
} // namespace platform

namespace Project::Scenes {

struct ManagersSceneObjects {
    platform::GameObject* canvas = nullptr;       // the interface canvas; later panels go under it
    platform::GameObject* inputPanel = nullptr;   // full-screen catcher of taps, lowest on the canvas
    platform::GameObject* gamePanel = nullptr;    // UIManager.GamePanel
    platform::GameObject* succeedPanel = nullptr; // UIManager.SucceedPanel
    platform::GameObject* tutorial1 = nullptr;    // hint on the in-play panel: for GameManager.tutorial1
    platform::GameObject* tutorial2 = nullptr;    // hint on the level-won panel: for GameManager.tutorial2
    platform::Button* settingsButton = nullptr;   // the gear of the in-play panel: bind it to the settings
    platform::GameObject* uiManager = nullptr;    // carries UIManager (set prestigePanel on it)
    platform::GameObject* feedback = nullptr;     // carries FeedbackController (and its particles)
    platform::GameObject* sfx = nullptr;          // carries SfxManager and its AudioSource
};

// Builds the objects into the current scene (inside the scene builder's build).
ManagersSceneObjects BuildManagersScene(platform::Scene& scene);

} // namespace Project::Scenes
