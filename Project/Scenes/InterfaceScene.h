// The interface beyond the HUD, built into the game scene after the managers' part, in this order
// (the state dumps list the objects in it); each part has its own builder:
//
//   upgrade panel   PrestigePanel: three upgrade tiles (rows, columns, key level) with their level
//                   texts and price badges, and "NEXT LEVEL" (GameManager.LoadLevel(false));
//                   while it is open the in-play panel shows too, for the money counter
//                   (UpgradePanelScene.h)
//   tutorial3       the upgrade panel's hint (GameManager.tutorial3)
//   tutorial hand   a Hand beside the front key of the last column through the first-play level
//                   (TutorialHandScene.h)
//   overlay         the GUIDebugger with a few live values, its corner square shown only while
//                   the debug panel's "Overlay" switch is on (OverlayScene.h)
//   debug panel     DebugManager, opened by the small gear at the bottom left: gizmos
//                   (GizmosScene.h), the value overlay's switch, the time-scale slider, the data
//                   reset (which asks once more), the frame counter (DebugPanelScene.h)
//   settings panel  SettingsPanel behind the in-play panel's gear (SettingsScene.h)
//   board marks     the rings' entry indicators and band labels, hidden while a panel shows
//
// The debug panel, its gear and the overlay are built only in developer mode
// (platform::Application::developerMode); the rest is in every game. The helpers the builders
// share are in PanelHelpers.h; the behaviours they put on the panels in Project/Scripts/Interface/.
//
// Call it from the game scene's builder once the managers' part exists (refs.managers filled).
#pragma once

namespace platform {
class GameObject;
class Scene;
} // namespace platform

namespace Project::Scenes {

struct SceneRefs;

struct InterfaceSceneObjects {
    platform::GameObject* prestigePanel = nullptr; // carries PrestigePanel (UIManager.prestigePanel)
    platform::GameObject* tutorial3 = nullptr;     // GameManager.tutorial3
    platform::GameObject* hand = nullptr;          // carries Hand
    platform::GameObject* debugButton = nullptr;   // the gear that opens the debug panel
    platform::GameObject* debugPanel = nullptr;    // the panel's root
    platform::GameObject* debugManager = nullptr;  // carries DebugManager
    platform::GameObject* guiDebugger = nullptr;   // carries GUIDebugger
    platform::GameObject* settingsPanel = nullptr; // carries SettingsPanel
};

InterfaceSceneObjects BuildInterfaceScene(platform::Scene& scene, SceneRefs& refs);

} // namespace Project::Scenes
