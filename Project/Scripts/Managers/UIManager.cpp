#include "Project/Scripts/Managers/UIManager.h"

#include "Project/Scripts/Managers/GameManager.h"
#include "Project/Scripts/Managers/Saturating.h"
#include "Project/Scripts/Managers/SaveKeys.h"
#include "Project/Scripts/Managers/Settings.h"
#include "Project/Scripts/Managers/StoredProgress.h"
#include "extension-library/Singletons/TransformExtensions.h"
#include "platform/render/Label.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

#include <cstdint>

namespace Project::Scripts::Managers {

namespace TX = Extensions::TransformExtensions;

namespace {

std::array<std::string, 57> MakeScoreNames() {
    std::array<std::string, 57> names{"", "k", "M", "B", "T"};
    size_t i = 5;
    for (char first : {'a', 'b'})
        for (char second = 'a'; second <= 'z'; ++second)
            names[i++] = std::string{first, second};
    return names;
}

platform::RectTransform* RectOf(const platform::Ref<platform::Button>& button) {
    platform::Button* b = button.Get();
    return b ? dynamic_cast<platform::RectTransform*>(&b->transform()) : nullptr;
}

void SetActive(const platform::Ref<platform::GameObject>& object, bool active) {
    if (platform::GameObject* go = object.Get()) go->SetActive(active);
}

// Money is a 32-bit integer that may wrap like the balance it shows; the sum is taken without
// signed overflow.
int WrappingSum(int a, int b) {
    return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

} // namespace

const std::array<std::string, 57> UIManager::scoreNames = MakeScoreNames();

std::string UIManager::LevelLabel() {
    return "Level " + std::to_string(SaturatingAdd(StoredProgress::Level(), 1));
}

void UIManager::Awake() {
    if (platform::Label* label = moneyText.Get()) UpdateMoney(*label, SaveKeys::Get(SaveKeys::kCurrency));
    if (platform::Label* label = levelText.Get()) label->SetText(LevelLabel());
    if (platform::RectTransform* rect = RectOf(prestigeButton)) platform::Tweens::AnchorPosX(*rect, 100, 0);
}

void UIManager::Playing() {
    SetActive(GamePanel, true);
    SetActive(SucceedPanel, false);
}

void UIManager::Succeed(int levelReward) {
    SetActive(GamePanel, false);
    SetActive(SucceedPanel, true);
    if (SaveKeys::Get(SaveKeys::kTutorial) == TutorialStep::Merged)
        TX::SafeShow(GameManager::Instance()->tutorial2.Get());
    if (platform::Label* reward = prestigeButtonRewardText.Get())
        platform::Tweens::Text(*reward, std::to_string(levelReward), 0.5f, true,
                               platform::ScrambleMode::Numerals);
}

void UIManager::Failed() {
    SetActive(GamePanel, false);
}

void UIManager::PassTutorial() {
    SaveKeys::Set(SaveKeys::kTutorial, TutorialStep::RewardCollected);
    TX::SafeHide(GameManager::Instance()->tutorial2.Get());
}

void UIManager::VisualiseMoney(int start, int value, float time) {
    moneyCounter_ = start;
    platform::Label* label = moneyText.Get();
    if (!label) return;
    const std::string& id = label->gameObject().name();
    platform::Transform* labelTransform = &label->transform();
    platform::Tweens::Kill(id);
    platform::Tweens::Kill(labelTransform);

    platform::Ref<platform::Label> text = label;
    // Reduced motion: the counter still counts, with a small pulse.
    const float pulse = Settings::ReducedMotion() ? 1.1f : 1.5f;
    platform::Tweens::ToInt(moneyCounter_, WrappingSum(start, value), time,
                            [this](int v) { moneyCounter_ = v; })
        .SetEase(platform::Ease::OutExpo)
        .SetId(id)
        .SetTarget(this) // ends silently with the manager
        .OnStart([text, pulse] {
            if (platform::Label* l = text.Get()) platform::Tweens::Scale(l->transform(), pulse, 0.125f);
        })
        .OnUpdate([this, text] {
            if (platform::Label* l = text.Get()) UpdateMoney(*l, moneyCounter_);
        })
        .OnComplete([text] {
            if (platform::Label* l = text.Get()) platform::Tweens::Scale(l->transform(), 1.0f, 0.125f);
        });
}

void UIManager::ShowPrestigeButton(int calculatePossibleIncome) {
    platform::RectTransform* rect = RectOf(prestigeButton);
    if (!rect) return;
    prestigeButton->gameObject().SetActive(true);
    rect->pivot = {1.0f, 0.5f};
    platform::Sequence sequence = platform::Tweens::NewSequence();
    sequence.Append(
        platform::Tweens::AnchorPosX(*rect, 0, 0.5f)
            .SetEase(Settings::ReducedMotion() ? platform::Ease::OutQuad : platform::Ease::OutElastic));
    if (platform::Label* reward = prestigeButtonRewardText.Get())
        sequence.Append(platform::Tweens::Text(*reward, std::to_string(calculatePossibleIncome), 0.5f, true,
                                               platform::ScrambleMode::Numerals));
    else
        sequence.AppendInterval(0.5f);
}

void UIManager::CoinAnimation() {}

std::string UIManager::ScoreShow(int Score) const {
    return std::to_string(Score);
}

void UIManager::UpdateMoney(platform::Label& text, int value) {
    text.SetText(std::to_string(value));
}

} // namespace Project::Scripts::Managers
