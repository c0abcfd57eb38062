// PrestigePanel: the upgrade panel between levels. It shows the three upgrade levels with their
// prices and sells one more row, one more column, or a higher level for new keys.
//
//   creation (first activation)   refresh; the third hint at the tutorial step RewardCollected;
//                                 money check
//   UpdateRowLevel / UpdateColumnLevel / UpdateMinItemLevel
//                                 buy one step: with enough money the level is saved one higher,
//                                 the money counted down, the purchase sound and the Success
//                                 haptic played and the panel refreshed (a row also lowers the
//                                 pipe by one row and blends the platform, a column blends it, a
//                                 key level raises the spawn band at once); with too little the
//                                 Warning haptic plays and the level text shakes and reads "NOT
//                                 ENOUGH MONEY" in kRefusalText for 0.5 s. True when bought.
//   PassTutorial                  the tutorial step RewardCollected becomes UpgradesPassed and the
//                                 third hint goes
//
// Levels ("Lvl.<n>") and prices ("$ <price>") are read from the store and the three price tables
// on every refresh; a level missing from its table costs 0. Rows stop at level 4, columns at 5
// and the key level at the end of its price table: the text reads "MAX LEVEL", the button is
// disabled and its price badge hidden, and the purchase does nothing. A button whose price is
// above the money gets UIManager.cantUpgradeBackground and its badge kUnaffordableBadge (and stays
// usable). A purchase writes the
// new level and the money as one commit: a kill never keeps one without the other.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/Color.h"

#include <cstdint>
#include <memory>

namespace platform {
class Button;
class Label;
} // namespace platform

namespace Project::Scripts::Core {
class LevelPriceMatching;
}

namespace Project::Scripts::Managers {

class PrestigePanel : public platform::Behaviour<PrestigePanel> {
public:
    static constexpr int32_t kMaxRowLevel = 4;
    static constexpr int32_t kMaxColumnLevel = 5;
    // The price badge of a tile the money does not reach: grey like its tile.
    static constexpr platform::Color kUnaffordableBadge{0.47f, 0.46f, 0.53f, 1};
    // "NOT ENOUGH MONEY": a deep red that reads on the white and the greyed tile alike.
    static constexpr platform::Color kRefusalText{0.66f, 0.09f, 0.16f, 1};

    std::shared_ptr<const Core::LevelPriceMatching> rowLevelPrices;      // by the current row level
    std::shared_ptr<const Core::LevelPriceMatching> columnLevelPrices;   // by the current column level
    std::shared_ptr<const Core::LevelPriceMatching> minItemLevelPricing; // by the shown key level
    platform::Ref<platform::Label> rowLevelText;
    platform::Ref<platform::Label> columnLevelText;
    platform::Ref<platform::Label> minItemLevelText;
    platform::Ref<platform::Label> columnPriceText; // its parent object is the price badge
    platform::Ref<platform::Label> rowPriceText;    // its parent object is the price badge
    platform::Ref<platform::Label> itemPriceText;
    platform::Ref<platform::Button> columnButton;
    platform::Ref<platform::Button> rowButton;
    platform::Ref<platform::Button> itemButton;

    struct Levels {
        int32_t row = 1;
        int32_t column = 1;
        int32_t item = 0; // the saved key-level value (shown one higher)
    };
    struct Prices {
        int32_t row = 0;
        int32_t column = 0;
        int32_t item = 0;
    };

    void Awake() override;

    bool UpdateRowLevel();
    bool UpdateColumnLevel();
    bool UpdateMinItemLevel();
    void PassTutorial();

    // The highest saved key-level value on sale: the last level of minItemLevelPricing (its price
    // key is the value plus one, so at this value nothing more is priced and the text reads
    // "MAX LEVEL"). 0 without a table.
    int32_t MaxItemUpgrade() const;
    // The saved upgrade levels, checked against what the data allows.
    Levels GetLevels() const;

private:
    Prices GetPrices() const;
    Prices GetPrices(Levels& levels) const;
    void RefreshValues();
    void CheckCurrencyOnBeginning();
    // The refusal: a warning haptic and the level text shaking with "NOT ENOUGH MONEY" for 0.5 s.
    // False, for the purchase that it refuses.
    bool Refuse(platform::Label* levelText);
};

} // namespace Project::Scripts::Managers
