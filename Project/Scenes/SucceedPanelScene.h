// The level-won panel of the game scene (UIManager.SucceedPanel), under a soft veil that catches
// taps: a card "LEVEL COMPLETE!" with the coin button that collects the reward (PrestigeButton,
// once per won level: it goes quiet once pressed) and the second hint (Tutorial2).
#pragma once

namespace platform {
class Button;
class GameObject;
class Label;
} // namespace platform

namespace Project::Scenes {

struct SucceedPanelParts {
    platform::GameObject* panel;      // inactive
    platform::Button* prestigeButton; // UIManager.prestigeButton
    platform::Label* rewardText;      // UIManager.prestigeButtonRewardText
    platform::GameObject* tutorial2;  // GameManager.tutorial2 (inactive)
};

SucceedPanelParts BuildSucceedPanel(platform::GameObject& canvas);

} // namespace Project::Scenes
