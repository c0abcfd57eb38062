// The upgrade panel of the game scene (PrestigePanel, UIManager.prestigePanel), under a veil that
// catches taps: a card "UPGRADES" with three tiles (RowButton, ColumnButton, ItemButton), each
// with its picture, title, level text and price badge, and "NEXT LEVEL" (GameManager.LoadLevel
// (false)); above the card the panel's hint (Tutorial3, GameManager.tutorial3). Buying an
// upgrade or moving on passes the panel's tutorial step; a refused purchase does not.
//
// Call it from the interface's builder, first on the canvas after the managers' part.
#pragma once

namespace platform {
class GameObject;
}

namespace Project::Scenes {

struct SceneRefs;

struct UpgradePanelParts {
    platform::GameObject* panel = nullptr;     // the veil, carrying PrestigePanel (inactive)
    platform::GameObject* tutorial3 = nullptr; // the panel's hint (inactive)
};

UpgradePanelParts BuildUpgradePanel(platform::GameObject& canvas, const SceneRefs& refs);

} // namespace Project::Scenes
