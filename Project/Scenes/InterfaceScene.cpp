#include "Project/Scenes/InterfaceScene.h"

#include "Project/Scenes/DebugPanelScene.h"
#include "Project/Scenes/InterfaceDebugHooks.h"
#include "Project/Scenes/OverlayScene.h"
#include "Project/Scenes/SceneRefs.h"
#include "Project/Scenes/SettingsScene.h"
#include "Project/Scenes/TutorialHandScene.h"
#include "Project/Scenes/UpgradePanelScene.h"
#include "Project/Scripts/Core/BoardMarks.h"
#include "Project/Scripts/Core/Level.h"
#include "Project/Scripts/Interface/CompanionPanels.h"
#include "Project/Scripts/Managers/GameManager.h"
#include "Project/Scripts/Managers/PrestigePanel.h"
#include "Project/Scripts/Managers/UIManager.h"
#include "extension-library/GUIDebugger/GUIDebugger.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/render/Label.h"
#include "platform/render/Renderer.h"

namespace Project::Scenes {

namespace {

using namespace Scripts::Managers;
using platform::GameObject;

} // namespace

InterfaceSceneObjects BuildInterfaceScene(platform::Scene& /*scene*/, SceneRefs& refs) {
    RegisterInterfaceDebugHooks();
    InterfaceSceneObjects out;
    GameObject& canvas = *refs.managers.canvas;

    const UpgradePanelParts upgrades = BuildUpgradePanel(canvas, refs);
    out.prestigePanel = upgrades.panel;
    out.tutorial3 = upgrades.tutorial3;
    if (auto* uiManager = refs.managers.uiManager->GetComponent<UIManager>())
        uiManager->prestigePanel = upgrades.panel->GetComponent<PrestigePanel>();
    refs.gameManager->tutorial3 = upgrades.tutorial3;
    // The in-play panel (money counter, switches) draws above the upgrade panel's veil, so that
    // the money counts down undimmed during purchases: move it to the end of the canvas's children.
    platform::Transform& gamePanel = refs.managers.gamePanel->transform();
    gamePanel.SetParent(nullptr, false);
    gamePanel.SetParent(&canvas.transform(), false);

    out.hand = &BuildTutorialHand(*refs.managers.gamePanel, canvas, refs);
    // The money counter of the in-play panel comes back with the upgrades; the board's first-play
    // hint and hand do not.
    auto& companions = upgrades.panel->AddComponent<Scripts::Interface::CompanionPanels>();
    companions.shown = {refs.managers.gamePanel};
    companions.hidden = {refs.managers.tutorial1, out.hand};

    // The developer's tools are only in a developer's game: a player's has no gear for them, no
    // overlay square and no debug panel.
    if (platform::Application::developerMode) {
        Extensions::GUIDebugger& overlay = BuildOverlay();
        out.guiDebugger = &overlay.gameObject();

        const DebugPanelParts debug = BuildDebugPanel(canvas, refs, overlay);
        out.debugButton = debug.button;
        out.debugPanel = debug.panel;
        out.debugManager = debug.manager;
    }

    // Last, so that it lies over every panel (the store's notice line alone comes after).
    out.settingsPanel = &BuildSettingsPanel(canvas, refs);

    // The board's marks beside the rings belong to play: no panel shows them through its veil.
    auto& marks = refs.level->gameObject().AddComponent<Scripts::Core::HiddenBehindPanels>();
    for (GameObject* panel :
         {refs.managers.succeedPanel, out.prestigePanel, out.settingsPanel, out.debugPanel})
        if (panel) marks.panels.emplace_back(*panel);
    for (platform::Renderer* indicator : refs.indicators)
        marks.renderers.emplace_back(*indicator);
    for (platform::Label* band : refs.bandLabels)
        marks.labels.emplace_back(*band);
    return out;
}

} // namespace Project::Scenes
