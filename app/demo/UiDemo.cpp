#include "app/demo/UiDemo.h"

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/UiBuilder.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace frontend::demo {
namespace {

namespace ui = platform::ui;
using platform::Color;
using platform::IconKind;
namespace Anchor = ui::Anchor;
using ui::Place;

Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}

// A soft, translucent disc that gives the backdrop some depth.
void Glow(ui::Parent parent, const char* name, float size, glm::vec2 anchor, glm::vec2 offset, float alpha) {
    ui::CreateImage(parent, name, Place::At(anchor, {size, size}, offset), {1, 1, 1, alpha},
                    platform::Sprites::Circle());
}

platform::Label& BuildHud(platform::GameObject& canvas, const ui::Theme& theme) {
    platform::Image& pill =
        ui::CreatePanel(canvas, "Money", Place::At(Anchor::TopLeft, {470, 132}, {64, -96}),
                        {.color = {0.16f, 0.10f, 0.40f, 0.30f}, .cornerRadius = 66, .shadow = 0});
    ui::CreateImage(pill, "Coin Back", Place::At(Anchor::Left, {108, 108}, {70, 0}), theme.gold,
                    platform::Sprites::Circle(6));
    ui::CreateIcon(pill, "Coin", Place::At(Anchor::Left, {76, 76}, {70, 0}), IconKind::Coin,
                   {0.85f, 0.55f, 0.05f, 1});
    platform::Label& money = ui::CreateLabel(
        pill, "Amount", Place::Fill(200, 36, 0, 0), "1250",
        {.fontSize = 66, .color = theme.lightInk, .alignment = platform::TextAlignment::Left, .bold = true});

    const ui::ButtonStyle round{.color = {1, 1, 1, 0.22f},
                                .cornerRadius = 66,
                                .shadow = 0,
                                .icon = IconKind::Speaker,
                                .shine = false,
                                .lip = false};
    ui::CreateButton(canvas, "Sounds", Place::At(Anchor::TopRight, {132, 132}, {-64, -96}), "", round);
    ui::ButtonStyle vibrate = round;
    vibrate.icon = IconKind::Vibrate;
    ui::CreateButton(canvas, "Vibrations", Place::At(Anchor::TopRight, {132, 132}, {-224, -96}), "", vibrate);
    return money;
}

void BuildCard(platform::GameObject& canvas, const ui::Theme& theme, platform::Label& money) {
    platform::Image& card = ui::CreatePanel(canvas, "Card", Place::Center({1300, 1500}, {0, 40}));
    ui::CreateLabel(card, "Heading", Place::TopBand(130, 70),
                    "<b>Level <color=#FF9F1C>3</color> complete!</b>", {.fontSize = 92, .color = theme.ink});
    ui::CreateLabel(card, "Body", Place::TopBand(190, 70).Moved({0, -150}),
                    "Merge <b>three</b> equal keys to make\na <color=#7C5CFF><b>higher</b></color> one.",
                    {.fontSize = 56, .color = theme.mutedInk});

    // Reward row: a raised well with a coin and the amount.
    platform::Image& well = ui::CreatePanel(card, "Reward", Place::TopBand(190, 90).Moved({0, -370}),
                                            {.color = theme.panelRaised, .cornerRadius = 40, .shadow = 10});
    ui::CreateLabel(well, "Caption", Place::Fill(56, 500, 0, 0), "Reward",
                    {.fontSize = 56, .color = theme.mutedInk, .alignment = platform::TextAlignment::Left});
    ui::CreateImage(well, "Coin Back", Place::At(Anchor::Right, {100, 100}, {-330, 0}), theme.gold,
                    platform::Sprites::Circle(5));
    ui::CreateIcon(well, "Coin", Place::At(Anchor::Right, {70, 70}, {-345, 0}), IconKind::Coin,
                   {0.85f, 0.55f, 0.05f, 1});
    ui::CreateLabel(
        well, "Amount", Place::At(Anchor::Right, {280, 120}, {-40, 0}), "+480",
        {.fontSize = 76, .color = theme.ink, .alignment = platform::TextAlignment::Right, .bold = true});

    // Speed slider with its value.
    ui::CreateLabel(
        card, "Speed Caption", Place::At(Anchor::TopLeft, {300, 100}, {90, -720}), "Speed",
        {.fontSize = 56, .color = theme.ink, .alignment = platform::TextAlignment::Left, .bold = true});
    platform::Label& speedValue = ui::CreateLabel(
        card, "Speed Value", Place::At(Anchor::TopRight, {260, 100}, {-90, -720}), "1.0x",
        {.fontSize = 56, .color = theme.fill, .alignment = platform::TextAlignment::Right, .bold = true});
    platform::Slider& speed =
        ui::CreateSlider(card, "Speed", Place::At(Anchor::Top, {1100, 96}, {0, -830}), 0, 2, 1);
    speed.onValueChanged.AddSceneListener([&speedValue](float v) {
        char text[16];
        std::snprintf(text, sizeof text, "%.1fx", static_cast<double>(v));
        speedValue.text = text;
    });
    speed.SetValueWithoutNotify(1.3f);
    speedValue.text = "1.3x";

    // A working button and a locked one.
    platform::Button& collect =
        ui::CreateButton(card, "Collect", Place::At(Anchor::Bottom, {1000, 190}, {0, 290}), "COLLECT",
                         {.icon = IconKind::Check});
    // Collecting pays the reward into the money pill.
    collect.onClick.AddSceneListener([label = platform::Ref<platform::Label>(money)] {
        if (platform::Label* l = label.Get())
            l->text = std::to_string(std::strtol(l->text.c_str(), nullptr, 10) + 480);
    });
    platform::Button& upgrade =
        ui::CreateButton(card, "Upgrade", Place::At(Anchor::Bottom, {1000, 170}, {0, 80}), "UPGRADE  $ 900",
                         {.color = theme.secondary, .fontSize = 56, .icon = IconKind::Plus});
    upgrade.interactable = false;
}

void BuildHint(platform::GameObject& canvas, const ui::Theme& theme) {
    ui::CreateLabel(canvas, "Hint", Place::At(Anchor::Bottom, {1300, 110}, {0, 320}),
                    "Tap a column to send its key",
                    {.fontSize = 58, .color = WithAlpha(theme.lightInk, 0.9f), .outlineWidth = 3});
    ui::CreateIcon(canvas, "Hand", Place::At(Anchor::Bottom, {190, 190}, {20, 470}), IconKind::Hand,
                   theme.lightInk);
}

} // namespace

void BuildUiDemo(platform::Scene&) {
    const ui::Theme& theme = ui::Theme::Default();
    platform::GameObject& cameraObject = platform::GameObject::Create("Main Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.transform().SetPosition({0, 0, -10});
    cameraObject.AddComponent<platform::Camera>().backgroundColor = theme.backdrop;

    platform::GameObject& canvas = ui::CreateCanvas("Canvas");
    Glow(canvas, "Glow Top", 1500, Anchor::TopLeft, {-380, 420}, 0.07f);
    Glow(canvas, "Glow Bottom", 1200, Anchor::BottomRight, {380, -260}, 0.06f);
    Glow(canvas, "Glow Small", 420, Anchor::Right, {120, 900}, 0.05f);
    ui::CreateLabel(canvas, "Title", Place::At(Anchor::Top, {1400, 220}, {0, -360}),
                    "<color=#FFD23F>Key</color> Rings",
                    {.fontSize = 170, .color = theme.lightInk, .bold = true, .outlineWidth = 6});
    platform::Label& money = BuildHud(canvas, theme);
    BuildCard(canvas, theme, money);
    BuildHint(canvas, theme);
}

} // namespace frontend::demo
