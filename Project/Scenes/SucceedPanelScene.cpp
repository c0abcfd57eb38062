#include "Project/Scenes/SucceedPanelScene.h"

#include "Project/Scenes/HintPill.h"
#include "Project/Scenes/PanelHelpers.h"
#include "Project/Scripts/Managers/GameManager.h"
#include "Project/Scripts/Managers/SfxManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiBuilder.h"

namespace Project::Scenes {

namespace {

using Scripts::Managers::GameManager;
using Scripts::Managers::SfxManager;

} // namespace

SucceedPanelParts BuildSucceedPanel(GameObject& canvas) {
    const ui::Theme& theme = ui::Theme::Default();
    // A soft veil over the board; it catches taps, so nothing behind the card reacts.
    platform::Image& veil = ui::CreateImage(canvas, "SucceedPanel", Place::Fill(),
                                            WithAlpha(theme.backdrop, 0.45f), nullptr, true);
    GameObject& panel = veil.gameObject();

    platform::Image& card = ui::CreatePanel(panel, "Card", Place::Center({1240, 1060}, {0, 120}));
    ui::CreateIcon(card, "Badge", Place::At(Anchor::Top, {220, 220}, {0, 40}), IconKind::Check,
                   theme.secondary);
    ui::CreateLabel(card, "Title", Place::TopBand(150, 0).Moved({0, -220}), "<b>LEVEL COMPLETE!</b>",
                    {.fontSize = theme.titleSize, .color = theme.ink});
    ui::CreateLabel(card, "Subtitle", Place::TopBand(100, 60).Moved({0, -380}),
                    "Your keys on the rings are worth",
                    {.fontSize = theme.fontSize, .color = theme.mutedInk});

    // The holder sits 100 units left of the card's middle: the manager parks the button at
    // anchored x 100 on creation, which centres it on the card.
    platform::RectTransform& holder =
        ui::CreateRect(card, "PrestigeButtonHolder", Place::At(Anchor::Bottom, {800, 230}, {-100, 170}));
    ui::ButtonStyle style;
    style.color = theme.primary;
    style.fontSize = 96;
    style.textOutline = 5; // the rim grows with the large amount
    style.icon = IconKind::Coin;
    platform::Button& button =
        ui::CreateButton(holder, "PrestigeButton", Place::Center({800, 230}), "0", style);
    button.onClick.AddSceneListener([ref = platform::Ref<platform::Button>(button)] {
        platform::Button* b = ref.Get();
        // One collection per won level: the button goes quiet once pressed.
        if (!b || !b->interactable) return;
        b->interactable = false;
        SfxManager::Instance()->PlayButtonSound();
        GameManager::Instance()->PrestigeStart();
    });
    ui::CreateLabel(card, "CollectCaption", Place::At(Anchor::Bottom, {800, 80}, {0, 60}), "TAP TO COLLECT",
                    {.fontSize = 46, .color = theme.mutedInk, .bold = true});

    GameObject& tutorial2 = BuildHint(panel, "Tutorial2", Place::Center({1100, 150}, {0, -560}),
                                      "Collect your reward!", IconKind::Coin);
    panel.SetActive(false);
    return {&panel, &button, ui::ButtonLabel(button), &tutorial2};
}

} // namespace Project::Scenes
