#include "Project/Scripts/Managers/PrestigePanel.h"

#include "Project/Scripts/Core/LevelPriceMatching.h"
#include "Project/Scripts/Core/PlayerGrid.h"
#include "Project/Scripts/Managers/GameManager.h"
#include "Project/Scripts/Managers/SaveKeys.h"
#include "Project/Scripts/Managers/Settings.h"
#include "Project/Scripts/Managers/SfxManager.h"
#include "Project/Scripts/Managers/StoredProgress.h"
#include "Project/Scripts/Managers/UIManager.h"
#include "extension-library/Singletons/TransformExtensions.h"
#include "platform/haptics/Haptics.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Label.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"

#include <algorithm>
#include <string>

namespace Project::Scripts::Managers {

using platform::PlayerPrefs;

namespace {

int32_t PriceIn(const std::shared_ptr<const Core::LevelPriceMatching>& table, int32_t level) {
    return table ? table->PriceOf(level) : 0;
}

std::string LevelText(int32_t level) {
    return "Lvl." + std::to_string(level);
}

std::string PriceText(int32_t price) {
    return "$ " + std::to_string(price);
}

void SetText(const platform::Ref<platform::Label>& label, std::string text) {
    if (platform::Label* l = label.Get()) l->SetText(std::move(text));
}

// The highest level: the text says so, the button goes quiet and the price badge goes away.
void ShowMaxLevel(const platform::Ref<platform::Label>& levelText,
                  const platform::Ref<platform::Button>& button,
                  const platform::Ref<platform::Label>& priceText) {
    SetText(levelText, "MAX LEVEL");
    if (platform::Button* b = button.Get()) b->interactable = false;
    if (platform::Label* price = priceText.Get())
        if (platform::Transform* badge = price->transform().GetParent()) badge->gameObject().SetActive(false);
}

// The tile greyed, and its price badge with it: an orange badge on a grey tile looked buyable.
void MarkUnaffordable(const platform::Ref<platform::Button>& button,
                      const platform::Ref<platform::Label>& priceText) {
    platform::Button* b = button.Get();
    platform::Image* background = b ? b->image() : nullptr;
    if (background) background->sprite = UIManager::Instance()->cantUpgradeBackground;
    if (platform::Label* price = priceText.Get())
        if (platform::Transform* badge = price->transform().GetParent())
            if (auto* image = badge->gameObject().GetComponent<platform::Image>())
                image->color = PrestigePanel::kUnaffordableBadge;
}

// A purchase sounds and feels unlike a refusal (whose haptic is the Warning).
void Bought() {
    SfxManager::Instance()->PlayPurchaseSound();
    platform::Haptics::Play(platform::HapticType::Success);
}

} // namespace

void PrestigePanel::Awake() {
    RefreshValues();
    if (SaveKeys::Get(SaveKeys::kTutorial) == TutorialStep::RewardCollected)
        Extensions::TransformExtensions::SafeShow(GameManager::Instance()->tutorial3);
    CheckCurrencyOnBeginning();
}

int32_t PrestigePanel::MaxItemUpgrade() const {
    return minItemLevelPricing ? std::max(minItemLevelPricing->HighestLevel(), 0) : 0;
}

PrestigePanel::Levels PrestigePanel::GetLevels() const {
    return {StoredProgress::RowLevel(), StoredProgress::ColumnLevel(),
            StoredProgress::ItemUpgrade(MaxItemUpgrade())};
}

PrestigePanel::Prices PrestigePanel::GetPrices() const {
    Levels levels;
    return GetPrices(levels);
}

PrestigePanel::Prices PrestigePanel::GetPrices(Levels& levels) const {
    levels = GetLevels();
    return {PriceIn(rowLevelPrices, levels.row), PriceIn(columnLevelPrices, levels.column),
            PriceIn(minItemLevelPricing, levels.item + 1)};
}

void PrestigePanel::RefreshValues() {
    // A refusal still showing ends now, so that it cannot put a stale level text back later.
    for (const platform::Ref<platform::Label>& text : {rowLevelText, columnLevelText, minItemLevelText})
        if (platform::Label* label = text.Get()) platform::Tweens::Kill(&label->transform(), true);
    Levels levels;
    const Prices prices = GetPrices(levels);
    SetText(rowLevelText, LevelText(levels.row));
    SetText(columnLevelText, LevelText(levels.column));
    SetText(minItemLevelText, LevelText(levels.item + 1));
    SetText(rowPriceText, PriceText(prices.row));
    SetText(columnPriceText, PriceText(prices.column));
    SetText(itemPriceText, PriceText(prices.item));
    // At or past the top (a store edited by hand may hold more), so no step beyond it is sold.
    if (levels.row >= kMaxRowLevel) ShowMaxLevel(rowLevelText, rowButton, rowPriceText);
    if (levels.column >= kMaxColumnLevel) ShowMaxLevel(columnLevelText, columnButton, columnPriceText);
    if (levels.item >= MaxItemUpgrade()) ShowMaxLevel(minItemLevelText, itemButton, itemPriceText);
    CheckCurrencyOnBeginning();
}

void PrestigePanel::CheckCurrencyOnBeginning() {
    const Prices prices = GetPrices();
    const int32_t money = GameManager::Instance()->currency;
    if (money < prices.column) MarkUnaffordable(columnButton, columnPriceText);
    if (money < prices.row) MarkUnaffordable(rowButton, rowPriceText);
    if (money < prices.item) MarkUnaffordable(itemButton, itemPriceText);
}

bool PrestigePanel::UpdateRowLevel() {
    GameManager& game = *GameManager::Instance();
    Levels levels;
    const Prices prices = GetPrices(levels);
    if (levels.row >= kMaxRowLevel) return false;
    if (game.currency < prices.row) return Refuse(rowLevelText.Get());
    {
        PlayerPrefs::Batch batch; // the level and its price: one commit
        SaveKeys::Set(SaveKeys::kRowLevel, levels.row + 1);
        game.UpdateCurrency(-prices.row, 0.9f);
    }
    Bought();
    RefreshValues();
    Core::PlayerGrid::Instance()->LowerPipeByOneRow();
    game.PlatformBlendOnPrestigePanel(1);
    return true;
}

bool PrestigePanel::UpdateColumnLevel() {
    GameManager& game = *GameManager::Instance();
    Levels levels;
    const Prices prices = GetPrices(levels);
    if (levels.column >= kMaxColumnLevel) return false;
    if (game.currency < prices.column) return Refuse(columnLevelText.Get());
    {
        PlayerPrefs::Batch batch;
        SaveKeys::Set(SaveKeys::kColumnLevel, levels.column + 1);
        game.UpdateCurrency(-prices.column, 0.9f);
    }
    Bought();
    RefreshValues();
    game.PlatformBlendOnPrestigePanel(0);
    return true;
}

bool PrestigePanel::UpdateMinItemLevel() {
    GameManager& game = *GameManager::Instance();
    Levels levels;
    const Prices prices = GetPrices(levels);
    // Past the end of its price table a step would cost nothing and could be bought every level.
    if (levels.item >= MaxItemUpgrade()) return false;
    if (game.currency < prices.item) return Refuse(minItemLevelText.Get());
    {
        PlayerPrefs::Batch batch;
        SaveKeys::Set(SaveKeys::kItemUpgrade, levels.item + 1);
        game.UpdateCurrency(-prices.item, 0.9f);
    }
    Bought();
    game.defaultMinItemLevel += 1;
    game.defaultMaxItemLevel += 1;
    RefreshValues();
    return true;
}

void PrestigePanel::PassTutorial() {
    if (SaveKeys::Get(SaveKeys::kTutorial) != TutorialStep::RewardCollected) return;
    SaveKeys::Set(SaveKeys::kTutorial, TutorialStep::UpgradesPassed);
    Extensions::TransformExtensions::SafeHide(GameManager::Instance()->tutorial3);
}

bool PrestigePanel::Refuse(platform::Label* levelText) {
    platform::Haptics::Play(platform::HapticType::Warning);
    if (!levelText) return false;
    platform::Transform& shaken = levelText->transform();
    // A refusal still shaking ends first, putting its text, colour and scale back: otherwise this
    // one would remember "NOT ENOUGH MONEY" as the text to return to, and keep it for good.
    platform::Tweens::Kill(&shaken, true);
    const platform::Ref<platform::Label> label = levelText;
    // Reduced motion: the same half second and the same words, with a small shake.
    const float punch = Settings::ReducedMotion() ? 0.04f : 0.2f;
    platform::Tweens::PunchScale(shaken, glm::vec3(punch), 0.25f, 10, 1)
        .SetLoops(2, platform::LoopType::Yoyo)
        .OnStart([label] {
            if (platform::Label* l = label.Get()) l->color = kRefusalText;
            SetText(label, "NOT ENOUGH MONEY");
        })
        .OnComplete([label, previous = levelText->text] { SetText(label, previous); })
        .OnKill([label, colour = levelText->color] {
            if (platform::Label* l = label.Get()) l->color = colour;
        });
    return false;
}

} // namespace Project::Scripts::Managers
