#include "Project/Scenes/GamePanelScene.h"

#include "Project/Scenes/HintPill.h"
#include "Project/Scenes/PanelHelpers.h"
#include "Project/Scripts/Managers/Options.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiBuilder.h"

namespace Project::Scenes {

namespace {

using Scripts::Managers::Options;

// A round switch with an "on" and an "off" icon; the options show the one that is true.
platform::Button& BuildSwitch(ui::Parent parent, const char* name, const Place& place, IconKind on,
                              IconKind off, GameObject*& onIcon, GameObject*& offIcon) {
    const ui::Theme& theme = ui::Theme::Default();
    ui::ButtonStyle style;
    style.color = theme.secondary;
    style.cornerRadius = place.size.y * 0.5f;
    platform::Button& button = ui::CreateButton(parent, name, place, "", style);
    if (platform::Label* label = ui::ButtonLabel(button)) label->gameObject().SetActive(false);
    const float side = place.size.y * 0.58f;
    onIcon = &ui::CreateIcon(button, "On", Place::Center({side, side}), on, theme.lightInk).gameObject();
    offIcon = &ui::CreateIcon(button, "Off", Place::Center({side, side}), off, theme.lightInk).gameObject();
    offIcon->SetActive(false);
    return button;
}

} // namespace

GamePanelParts BuildGamePanel(GameObject& canvas, Options& options) {
    const ui::Theme& theme = ui::Theme::Default();
    // The panel itself draws and catches nothing: taps on the board pass to the input panel.
    GameObject& panel = ui::CreateRect(canvas, "GamePanel", Place::Fill()).gameObject();

    // Money counter, top left.
    ui::PanelStyle pillStyle;
    pillStyle.color = WithAlpha(theme.ink, 0.82f);
    pillStyle.cornerRadius = 80;
    pillStyle.raycastTarget = false;
    platform::Image& pill =
        ui::CreatePanel(panel, "MoneyCounter", Place::At(Anchor::TopLeft, {530, 160}, {56, -72}), pillStyle);
    ui::CreateIcon(pill, "Coin", Place::At(Anchor::Left, {112, 112}, {80, 0}), IconKind::Coin, theme.gold);
    platform::Label& money = ui::CreateLabel(
        pill, "MoneyText", Place::Fill(224, 40, 10, 10), "0",
        {.fontSize = 84, .color = theme.lightInk, .alignment = platform::TextAlignment::Left, .bold = true});
    // Pivot on the left edge: the counter's pulse grows away from the coin, never over it.
    auto& moneyRect = static_cast<platform::RectTransform&>(money.transform());
    moneyRect.pivot.x = 0;
    moneyRect.anchoredPosition.x = 224;

    // The level in play, top centre, on a smaller pill of the same kind.
    ui::PanelStyle levelStyle = pillStyle;
    levelStyle.cornerRadius = 55;
    platform::Image& levelPill =
        ui::CreatePanel(panel, "LevelCounter", Place::At(Anchor::Top, {280, 110}, {0, -97}), levelStyle);
    platform::Label& level = ui::CreateLabel(levelPill, "LevelText", Place::Fill(22, 22, 6, 6), "Level 1",
                                             {.fontSize = 56, .color = theme.lightInk, .bold = true});

    // Sound and vibration switches, top right, and the settings gear beside them.
    GameObject *soundOn = nullptr, *soundOff = nullptr, *vibrationOn = nullptr, *vibrationOff = nullptr;
    platform::Button& sound =
        BuildSwitch(panel, "SoundsButton", Place::At(Anchor::TopRight, {160, 160}, {-56, -72}),
                    IconKind::Speaker, IconKind::SpeakerOff, soundOn, soundOff);
    platform::Button& vibration =
        BuildSwitch(panel, "VibrationsButton", Place::At(Anchor::TopRight, {160, 160}, {-56 - 160 - 32, -72}),
                    IconKind::Vibrate, IconKind::VibrateOff, vibrationOn, vibrationOff);
    ui::ButtonStyle gearStyle;
    gearStyle.color = theme.fill;
    gearStyle.cornerRadius = 80;
    gearStyle.icon = IconKind::Gear;
    platform::Button& settings =
        ui::CreateButton(panel, "SettingsButton",
                         Place::At(Anchor::TopRight, {160, 160}, {-56 - 2 * (160 + 32), -72}), "", gearStyle);
    Bind(sound, [] { Options::Instance()->ChangeSounds(); });
    Bind(vibration, [] { Options::Instance()->ChangeVibrations(); });
    options.sounds = {soundOn, soundOff};
    options.vibrations = {vibrationOn, vibrationOff};

    GameObject& tutorial1 = BuildHint(panel, "Tutorial1", Place::At(Anchor::Bottom, {1240, 150}, {0, 90}),
                                      "Tap a key to send it to a ring", IconKind::Hand);
    return {&panel, &money, &level, &settings, &tutorial1};
}

} // namespace Project::Scenes
