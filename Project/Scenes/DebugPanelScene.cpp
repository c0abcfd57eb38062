/*
 * Builds the widgets of the debug panel and connects them to a DebugManager that sits on an object
 * of its own. The gear and the veil are both children of the canvas, while the title, switches,
 * slider and wells hang from a card on the veil, so one SetActive on the veil shows or hides them
 * together. Button callbacks reach the manager through a platform::Ref and do nothing once it is
 * gone. The manager gets pointers to the widgets it has to update before the level name is set,
 * and the panel is switched off last.
 */
#include "Project/Scenes/DebugPanelScene.h"

#include "FPSCounter/Runtime/FPSCounter.h"
#include "InGameDebug/Scripts/DebugManager.h"
#include "Project/Scenes/GizmosScene.h"
#include "Project/Scenes/PanelHelpers.h"
#include "Project/Scenes/SceneRefs.h"
#include "Project/Scripts/Managers/GameManager.h"
#include "Project/Scripts/Managers/Saturating.h"
#include "Project/Scripts/Managers/StoredProgress.h"
#include "extension-library/GUIDebugger/GUIDebugger.h"
#include "extension-library/GUIDebugger/NumberFormat.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/UiBuilder.h"

#include <algorithm>
#include <string>

namespace Project::Scenes {

namespace {

using Scripts::Managers::GameManager;

// Gives the panel's buttons one look: a caller picks colour and text size, and the other style
// values stay at the ButtonStyle defaults.
platform::Button& DebugButton(ui::Parent parent, const char* name, const Place& place, const char* text,
                              Color color, float fontSize = 54) {
    ui::ButtonStyle style;
    style.color = color;
    style.fontSize = fontSize;
    return ui::CreateButton(parent, name, place, text, style);
}

} // namespace

DebugPanelParts BuildDebugPanel(GameObject& canvas, const SceneRefs& refs, Extensions::GUIDebugger& overlay) {
    const ui::Theme& theme = ui::Theme::Default();
    GameObject& managerObject = GameObject::Create("DebugManager");
    auto& debug = managerObject.AddComponent<DebugManager>();
    BuildGizmos(refs, debug);

    // The developer's way in: a small faint gear in the bottom left corner.
    ui::ButtonStyle gearStyle;
    gearStyle.color = WithAlpha(theme.ink, 0.5f);
    gearStyle.icon = IconKind::Gear;
    gearStyle.cornerRadius = 50;
    gearStyle.shadow = 0;
    gearStyle.shine = false;
    gearStyle.lip = false;
    platform::Button& gear = ui::CreateButton(
        canvas, "DebugButton", Place::At(Anchor::BottomLeft, {100, 100}, {30, 30}), "", gearStyle);
    // The callbacks keep this reference rather than the local debug, which is only a name inside
    // this function; each asks Get() at the press and skips the call when the manager no longer
    // exists.
    const platform::Ref<DebugManager> self = debug;
    Bind(gear, [self] {
        if (DebugManager* d = self.Get()) d->OpenDebugMenu();
    });

    // The full-size veil is the root of the panel: the card is its child, so the veil's active
    // state decides for everything on it.
    platform::Image& veil =
        ui::CreateImage(canvas, "DebugPanel", Place::Fill(), WithAlpha(theme.backdrop, 0.7f), nullptr, true);
    GameObject& panel = veil.gameObject();
    platform::Image& card = ui::CreatePanel(panel, "Card", Place::Center({1300, 1700}));

    ui::CreateLabel(card, "Title", {Anchor::TopLeft, Anchor::TopLeft, {0, 1}, {70, -60}, {700, 110}},
                    "DEBUG PANEL",
                    {.fontSize = theme.titleSize,
                     .color = theme.ink,
                     .alignment = platform::TextAlignment::Left,
                     .bold = true});
    platform::Label& levelName = ui::CreateLabel(
        card, "LevelName", {Anchor::TopLeft, Anchor::TopLeft, {0, 1}, {70, -170}, {700, 80}}, "",
        {.fontSize = 50, .color = theme.mutedInk, .alignment = platform::TextAlignment::Left});

    // The frame counter, on a dark well so that its green, orange and red read well.
    ui::PanelStyle wellStyle;
    wellStyle.color = theme.ink;
    wellStyle.cornerRadius = 32;
    wellStyle.shadow = 0;
    wellStyle.raycastTarget = false;
    platform::Image& fpsWell =
        ui::CreatePanel(card, "FrameCounter",
                        {Anchor::TopRight, Anchor::TopRight, {1, 1}, {-60, -60}, {380, 190}}, wellStyle);
    platform::Label& fps = ui::CreateLabel(
        fpsWell, "FpsText", Place::Fill(30, 20, 10, 10), "MS: 0.0\nFPS:  0",
        {.fontSize = 50, .color = theme.lightInk, .alignment = platform::TextAlignment::Left, .bold = true});
    fpsWell.gameObject().AddComponent<Extensions::FPSCounter>().fpsText = fps;

    // Places a widget by the distance of its top edge below the card's top, with x counted from
    // the card's centre line. A row(320, {560, 200}, -290) covers 320 to 520 downward and -570 to
    // -10 across; its twin at +290 covers 10 to 570, which leaves a gap of 20.
    const auto row = [](float top, glm::vec2 size, float x) {
        return Place{Anchor::Top, Anchor::Top, {0.5f, 1.0f}, {x, -top}, size};
    };
    platform::Button& gizmos =
        DebugButton(card, "GizmosButton", row(320, {560, 200}, -290), "Gizmos\nOFF", theme.secondary);
    // The manager holds this caption itself, unlike that of the overlay switch, whose callback
    // writes its own text.
    debug.gizmosText = ui::ButtonLabel(gizmos);
    Bind(gizmos, [self] {
        if (DebugManager* d = self.Get()) d->ToggleGizmosVisibility();
    });
    platform::Button& overlaySwitch =
        DebugButton(card, "OverlayButton", row(320, {560, 200}, 290), "Overlay\nOFF", theme.fill);
    // Both the overlay and the button are needed here, so the callback gives up if either is gone.
    // The caption is chosen from enabled() after the change, so it follows the overlay's real
    // state even if something else switched it in between.
    Bind(overlaySwitch, [overlayRef = platform::Ref<Extensions::GUIDebugger>(overlay),
                         switchRef = platform::Ref<platform::Button>(overlaySwitch)] {
        Extensions::GUIDebugger* o = overlayRef.Get();
        platform::Button* b = switchRef.Get();
        if (!o || !b) return;
        o->SetEnabled(!o->enabled());
        SetButtonText(*b, o->enabled() ? "Overlay\nON" : "Overlay\nOFF");
    });

    // The label spans -580 to 280 across and the RESET button 310 to 570, and both are centred 640
    // below the card's top, so a change to one needs a look at the other.
    platform::Label& timeScale = ui::CreateLabel(
        card, "TimeScaleText", {Anchor::Top, Anchor::Top, {0.5f, 1}, {-150, -590}, {860, 100}},
        "Current Time Scale : 1.0",
        {.fontSize = 54, .color = theme.ink, .alignment = platform::TextAlignment::Left, .bold = true});
    platform::Button& resetTime =
        DebugButton(card, "ResetTimeScaleButton", row(580, {260, 120}, 440), "RESET", theme.secondary, 46);
    Bind(resetTime, [self] {
        if (DebugManager* d = self.Get()) d->ResetTimeScale();
    });
    // The time scale outlives a scene load: the new panel starts from where it stands.
    const float scale = std::clamp(platform::Time::timeScale, 0.0f, 3.0f);
    // The text shows the time scale as it is, while the slider gets the clamped value: at a scale
    // of 4 the label reads 4.0 and the handle stands at the end, 3.
    timeScale.SetText("Current Time Scale : " +
                      Extensions::NumberFormat::Fixed(platform::Time::timeScale, 1));
    platform::Slider& slider =
        ui::CreateSlider(card, "TimeScaleSlider", row(730, {1140, 110}, 0), 0, 3, scale);
    slider.interactable = false; // the panel opens it

    platform::Button& reset =
        DebugButton(card, "ResetDataButton", row(900, {1140, 180}, 0), "RESET SAVED DATA", theme.danger, 58);
    // Erasing everything asks once more.
    BindConfirmed(reset, [self] {
        if (DebugManager* d = self.Get()) d->ResetSavedData();
    });
    // Wiped data starts again from the first level, as a fresh install would.
    debug.onDataReset.AddSceneListener([] { GameManager::Instance()->LoadLevel(true); });

    ui::PanelStyle lastStyle;
    lastStyle.color = theme.panelRaised;
    lastStyle.cornerRadius = 36;
    lastStyle.shadow = 0;
    lastStyle.raycastTarget = false;
    platform::Image& lastWell = ui::CreatePanel(card, "LastAction", row(1130, {1140, 230}, 0), lastStyle);
    platform::Label& lastAction = ui::CreateLabel(lastWell, "LastActionText", Place::Fill(40, 40, 16, 16),
                                                  "Last Action\n-", {.fontSize = 50, .color = theme.ink});

    platform::Button& close = DebugButton(
        card, "CloseDebugButton", Place::At(Anchor::Bottom, {640, 180}, {0, 70}), "CLOSE", theme.primary, 62);
    Bind(close, [self] {
        if (DebugManager* d = self.Get()) d->CloseDebugMenu();
    });

    // The level name's label is among these parts, so they are handed over before
    // SetCurrentLevelName.
    debug.SetPanelParts({&panel, &lastAction, &timeScale, &slider, &levelName});
    // The stored level counts from zero, so 0 is shown as "Level 1"; the saturating sum keeps the
    // largest level from wrapping to a negative one. refs.layout is dereferenced here and must be
    // set before this function is called.
    debug.SetCurrentLevelName(
        "Level " +
        std::to_string(Scripts::Managers::SaturatingAdd(Scripts::Managers::StoredProgress::Level(), 1)) +
        " - " + refs.layout->file);
    // Only the veil's object is switched off; the manager has its own object outside the panel and
    // stays active to answer the gear.
    panel.SetActive(false);
    return {&gear.gameObject(), &panel, &managerObject};
}

} // namespace Project::Scenes
