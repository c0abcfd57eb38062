// The in-play panel of the game scene (UIManager.GamePanel), over the input panel: the money
// counter (top left), the level in play (top centre), the sound and vibration switches and the
// settings gear (top right), and the first hint (Tutorial1, at the bottom). The panel itself
// draws and catches nothing, so taps on the board pass to the input panel.
#pragma once

namespace platform {
class Button;
class GameObject;
class Label;
} // namespace platform
namespace Project::Scripts::Managers {
class Options;
}

namespace Project::Scenes {

struct GamePanelParts {
    platform::GameObject* panel;
    platform::Label* money;          // UIManager.moneyText
    platform::Label* level;          // UIManager.levelText
    platform::Button* settings;      // the gear; the settings panel binds it
    platform::GameObject* tutorial1; // GameManager.tutorial1 (inactive)
};

// `options` gets the switches' icons and shows, of each, the one that is true.
GamePanelParts BuildGamePanel(platform::GameObject& canvas, Scripts::Managers::Options& options);

} // namespace Project::Scenes
