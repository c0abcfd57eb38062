#include "Project/Scenes/SettingsScene.h"

#include "Project/Scenes/PanelHelpers.h"
#include "Project/Scenes/SceneRefs.h"
#include "Project/Scripts/Managers/SettingsPanel.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/UiBuilder.h"

#include <iterator>

namespace Project::Scenes {

namespace {

using Scripts::Managers::SettingsPanel;

constexpr float kRowWidth = 1240;
constexpr float kRowHeight = 216;
constexpr float kRowsTop = 220;
constexpr float kRowStep = kRowHeight + 20;
constexpr glm::vec2 kTrack{188, 104};
constexpr float kKnob = 84;

struct Row {
    const char* name;
    const char* title;
    const char* subtitle;
    SettingsPanel::Switch which;
};

// One switch: the whole row is its button; the track with its knob and the state at the right.
void BuildRow(ui::Parent card, SettingsPanel& panel, const Row& row, int index) {
    const ui::Theme& theme = ui::Theme::Default();
    const ui::ButtonStyle style = ui::ButtonStyle::CardRow();
    const Place place{Anchor::Top,
                      Anchor::Top,
                      {0.5f, 1.0f},
                      {0, -(kRowsTop + kRowStep * static_cast<float>(index))},
                      {kRowWidth, kRowHeight}};
    platform::Button& button = ui::CreateButton(card, row.name, place, "", style);
    if (platform::Label* unused = ui::ButtonLabel(button)) unused->gameObject().SetActive(false);
    GameObject& face = Face(button);

    ui::CreateLabel(
        face, "Title", LeftAt({800, 80}, {52, 36}), row.title,
        {.fontSize = 58, .color = theme.ink, .alignment = platform::TextAlignment::Left, .bold = true});
    ui::CreateLabel(face, "Subtitle", LeftAt({800, 62}, {52, -44}), row.subtitle,
                    {.fontSize = 42, .color = theme.mutedInk, .alignment = platform::TextAlignment::Left});

    platform::Label& state = ui::CreateLabel(face, "State", Place::At(Anchor::Right, {120, 70}, {-268, 0}),
                                             "OFF", {.fontSize = 46, .color = theme.ink, .bold = true});
    ui::PanelStyle trackStyle;
    trackStyle.color = SettingsPanel::kOffTrack;
    trackStyle.cornerRadius = kTrack.y * 0.5f;
    trackStyle.shadow = 0;
    trackStyle.raycastTarget = false;
    platform::Image& track =
        ui::CreatePanel(face, "Track", Place::At(Anchor::Right, kTrack, {-52, 0}), trackStyle);
    platform::Image& knob = ui::CreateImage(track, "Knob", Place::Center({kKnob, kKnob}), theme.lightInk,
                                            platform::Sprites::Circle(6));
    panel.switches[static_cast<size_t>(row.which)] = {
        track, static_cast<platform::RectTransform&>(knob.transform()), state};

    const platform::Ref<SettingsPanel> self = panel;
    Bind(button, [self, which = row.which] {
        if (SettingsPanel* p = self.Get()) p->Toggle(which);
    });
}

} // namespace

GameObject& BuildSettingsPanel(GameObject& canvas, SceneRefs& refs) {
    const ui::Theme& theme = ui::Theme::Default();
    platform::Image& veil = ui::CreateImage(canvas, "SettingsPanel", Place::Fill(),
                                            WithAlpha(theme.backdrop, 0.7f), nullptr, true);
    GameObject& root = veil.gameObject();
    auto& panel = root.AddComponent<SettingsPanel>();
    panel.onTrack = theme.secondary;
    panel.knobTravel = (kTrack.x - kTrack.y) * 0.5f;

    platform::Image& card = ui::CreatePanel(root, "Card", Place::Center({1360, 1880}));
    ui::CreateLabel(card, "Title", Place::TopBand(130, 0).Moved({0, -60}), "<b>SETTINGS</b>",
                    {.fontSize = theme.titleSize, .color = theme.ink});

    const Row rows[] = {
        {"SoundSetting", "SOUND", "Taps, merges and rewards", SettingsPanel::Switch::Sound},
        {"VibrationSetting", "VIBRATION", "A buzz as keys land", SettingsPanel::Switch::Vibration},
        {"ReducedMotionSetting", "REDUCED MOTION", "Small shakes; keys fade in",
         SettingsPanel::Switch::ReducedMotion},
        {"ColourSafeSetting", "COLOUR-SAFE KEYS", "Colours for colour blindness",
         SettingsPanel::Switch::ColourSafeKeys},
        {"BatterySaverSetting", "BATTERY SAVER", "30 frames per second", SettingsPanel::Switch::BatterySaver},
    };
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i)
        BuildRow(card, panel, rows[i], i);

    const platform::Ref<SettingsPanel> self = panel;
    ui::ButtonStyle resetStyle;
    resetStyle.color = theme.danger;
    resetStyle.fontSize = 56;
    platform::Button& reset = ui::CreateButton(
        card, "SettingsResetDataButton",
        {Anchor::Top, Anchor::Top, {0.5f, 1.0f}, {0, -(kRowsTop + kRowStep * 5 + 24)}, {kRowWidth, 150}},
        "RESET SAVED DATA", resetStyle);
    BindConfirmed(reset, [self] {
        if (SettingsPanel* p = self.Get()) p->EraseProgress();
    });

    ui::ButtonStyle closeStyle;
    closeStyle.fontSize = 62;
    platform::Button& close = ui::CreateButton(
        card, "CloseSettingsButton", Place::At(Anchor::Bottom, {640, 170}, {0, 50}), "CLOSE", closeStyle);
    Bind(close, [self] {
        if (SettingsPanel* p = self.Get()) p->Close();
    });

    if (platform::Button* gear = refs.managers.settingsButton)
        Bind(*gear, [self] {
            if (SettingsPanel* p = self.Get()) p->Open();
        });
    root.SetActive(false);
    return root;
}

} // namespace Project::Scenes
