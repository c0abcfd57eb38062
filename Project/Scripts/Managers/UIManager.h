// UIManager: the interface's two main panels, the money counter, the level label and the prestige
// button.
//
//   creation (Awake)             shows the saved money and "Level <n>" (the saved level, from 1)
//   Playing / Failed / Succeed   show and hide the in-play and level-won panels
//   VisualiseMoney               counts the money label from the old to the new balance (OutExpo),
//                                pulsing its scale at the start and the end
//   ShowPrestigeButton           slides the prestige button in and scrambles in the amount
//   PassTutorial                 saves the tutorial step RewardCollected and hides the second hint
//
// Every amount is shown as plain decimal text.
#pragma once

#include "extension-library/Singletons/MonoSingleton.h"
#include "platform/ui/Image.h"

#include <array>
#include <string>

namespace platform {
class Label;
class Button;
} // namespace platform

namespace Project::Scripts::Managers {

class PrestigePanel;

class UIManager : public Extensions::MonoSingleton<UIManager> {
public:
    platform::Ref<platform::GameObject> SucceedPanel;        // shown when a level is won
    platform::Ref<platform::GameObject> GamePanel;           // the in-play panel
    platform::Ref<PrestigePanel> prestigePanel;              // the upgrade panel
    platform::Ref<platform::Label> moneyText;                // the money counter
    platform::Ref<platform::Label> levelText;                // "Level <n>" in the HUD
    platform::Ref<platform::Label> prestigeButtonRewardText; // the reward amount on the prestige button
    platform::Ref<platform::Button> prestigeButton;          // collects the reward (bound in the scene)
    platform::SpritePtr cantUpgradeBackground;               // upgrade button look when money is short

private:
    // Suffixes for abbreviated amounts; amounts are shown in full, so nothing reads them.
    static const std::array<std::string, 57> scoreNames;

public:
    // Shows the saved money and level, and parks the prestige button at anchored x 100.
    void Awake() override;

    void Playing();
    void Succeed(int levelReward);
    void Failed();
    void PassTutorial();
    void VisualiseMoney(int start, int value, float time);
    void ShowPrestigeButton(int calculatePossibleIncome);
    void CoinAnimation();
    std::string ScoreShow(int Score) const;

    static const std::array<std::string, 57>& ScoreNames() { return scoreNames; }
    // "Level <n>" for the saved level: the level in play, counted from 1.
    static std::string LevelLabel();

private:
    void UpdateMoney(platform::Label& text, int value);

    int moneyCounter_ = 0;
};

} // namespace Project::Scripts::Managers
