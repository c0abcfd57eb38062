#include "Project/Scenes/InterfaceScene.h"

#include "Project/Scenes/HintPill.h"

#include "Extensions/Hand.h"
#include "FPSCounter/Runtime/FPSCounter.h"
#include "InGameDebug/Scripts/DebugManager.h"
#include "Project/Scenes/BindButton.h"
#include "Project/Scenes/BoardMarks.h"
#include "Project/Scenes/CompanionPanels.h"
#include "Project/Scenes/InterfaceDebugHooks.h"
#include "Project/Scenes/OverlayRows.h"
#include "Project/Scenes/PointAtFrontKey.h"
#include "Project/Scenes/SceneRefs.h"
#include "Project/Scenes/SettingsScene.h"
#include "Project/Scenes/TapAgainToConfirm.h"
#include "Project/Scripts/Core/Level.h"
#include "Project/Scripts/Managers/GameManager.h"
#include "Project/Scripts/Managers/PrestigePanel.h"
#include "Project/Scripts/Managers/Saturating.h"
#include "Project/Scripts/Managers/StoredProgress.h"
#include "Project/Scripts/Managers/UIManager.h"
#include "extension-library/GUIDebugger/GUIDebugger.h"
#include "extension-library/GUIDebugger/NumberFormat.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/imgui/GUI.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/UiBuilder.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Project::Scenes {

namespace {

using namespace Scripts::Managers;
namespace ui = platform::ui;
using platform::Color;
using platform::GameObject;
using platform::IconKind;
namespace Anchor = ui::Anchor;
using ui::Place;

Color WithAlpha(Color c, float a) {
    c.a = a;
    return c;
}

// A left-pinned element: its pivot on the parent's left edge, moved by `offset`.
Place LeftAt(glm::vec2 size, glm::vec2 offset) {
    return {Anchor::Left, Anchor::Left, {0.0f, 0.5f}, offset, size};
}

// Every control of the game sounds the same when pressed.
// A button's face: where its own content goes (the lip stays below it).
GameObject& Face(platform::Button& button) {
    platform::Image* face = button.image();
    return face ? face->gameObject() : button.gameObject();
}

// ---- upgrade panel -------------------------------------------------------------------------

enum class TileGlyph { Rows, Columns, KeyLevel };

// The picture of an upgrade: small keys stacked down (rows) or side by side (columns), the new
// one fainter; or a key with "+1" (key level).
void BuildGlyph(GameObject& well, TileGlyph glyph) {
    const ui::Theme& theme = ui::Theme::Default();
    const platform::SpritePtr key = platform::Sprites::RoundedRect(12);
    if (glyph == TileGlyph::KeyLevel) {
        ui::CreateImage(well, "Key", Place::Center({112, 112}), theme.lightInk, key);
        // Deep red on the white key: it reads (orange on white did not, 2:1).
        ui::CreateLabel(well, "Plus", Place::Center({112, 112}), "+1",
                        {.fontSize = 56, .color = Color{0.72f, 0.16f, 0.22f, 1}, .bold = true});
        return;
    }
    for (int i = 0; i < 3; ++i) {
        const float along = static_cast<float>(i - 1) * 54.0f;
        const glm::vec2 offset = glyph == TileGlyph::Rows ? glm::vec2(0, -along) : glm::vec2(along, 0);
        ui::CreateImage(well, "Key" + std::to_string(i + 1), Place::Center({44, 44}, offset),
                        WithAlpha(theme.lightInk, i == 2 ? 0.45f : 1.0f), key);
    }
}

struct UpgradeTile {
    platform::Button* button = nullptr;
    platform::Label* levelText = nullptr;
    platform::Label* priceText = nullptr; // its parent is the price badge
};

UpgradeTile BuildUpgradeTile(ui::Parent parent, const char* name, float top, const char* title,
                             TileGlyph glyph, Color accent) {
    const ui::Theme& theme = ui::Theme::Default();
    const ui::ButtonStyle style = ui::ButtonStyle::CardRow();
    const Place place{Anchor::Top, Anchor::Top, {0.5f, 1.0f}, {0, -top}, {1240, 300}};
    platform::Button& button = ui::CreateButton(parent, name, place, "", style);
    if (platform::Label* unused = ui::ButtonLabel(button)) unused->gameObject().SetActive(false);
    GameObject& face = Face(button);

    ui::PanelStyle wellStyle;
    wellStyle.color = accent;
    wellStyle.cornerRadius = 40;
    wellStyle.shadow = 0;
    wellStyle.raycastTarget = false;
    platform::Image& well = ui::CreatePanel(face, "Icon", LeftAt({196, 196}, {44, 0}), wellStyle);
    BuildGlyph(well.gameObject(), glyph);

    ui::CreateLabel(
        face, "Title", LeftAt({520, 90}, {276, 46}), title,
        {.fontSize = 60, .color = theme.ink, .alignment = platform::TextAlignment::Left, .bold = true});
    // Dark enough to read on the greyed tile too.
    platform::Label& level = ui::CreateLabel(face, "LevelText", LeftAt({540, 80}, {276, -46}), "Lvl.1",
                                             {.fontSize = 52,
                                              .color = Color{0.36f, 0.32f, 0.50f, 1},
                                              .alignment = platform::TextAlignment::Left,
                                              .bold = true});

    ui::PanelStyle badgeStyle;
    badgeStyle.color = theme.primary;
    badgeStyle.cornerRadius = 66;
    badgeStyle.shadow = 0;
    badgeStyle.raycastTarget = false;
    platform::Image& badge =
        ui::CreatePanel(face, "PriceBadge", Place::At(Anchor::Right, {340, 132}, {-40, 0}), badgeStyle);
    platform::Label& price = ui::CreateLabel(badge, "PriceText", Place::Fill(16, 16, 6, 6), "$ 0",
                                             {.fontSize = 58,
                                              .color = theme.lightInk,
                                              .bold = true,
                                              .outlineWidth = 3.5f,
                                              .outlineColor = theme.textShadow});
    return {&button, &level, &price};
}

struct UpgradePanelParts {
    GameObject* panel = nullptr;
    GameObject* tutorial3 = nullptr;
};

UpgradePanelParts BuildUpgradePanel(GameObject& canvas, const SceneRefs& refs) {
    const ui::Theme& theme = ui::Theme::Default();
    // A veil over the board that catches taps, as the level-won panel's.
    platform::Image& veil = ui::CreateImage(canvas, "PrestigePanel", Place::Fill(),
                                            WithAlpha(theme.backdrop, 0.55f), nullptr, true);
    GameObject& root = veil.gameObject();
    auto& panel = root.AddComponent<PrestigePanel>();
    panel.rowLevelPrices = refs.data->rowLevelPrices;
    panel.columnLevelPrices = refs.data->columnLevelPrices;
    panel.minItemLevelPricing = refs.data->minItemLevelPricing;

    platform::Image& card = ui::CreatePanel(root, "Card", Place::Center({1360, 1760}, {0, -40}));
    ui::CreateLabel(card, "Title", Place::TopBand(130, 0).Moved({0, -60}), "<b>UPGRADES</b>",
                    {.fontSize = theme.titleSize, .color = theme.ink});
    ui::CreateLabel(card, "Subtitle", Place::TopBand(80, 60).Moved({0, -175}),
                    "They stay with you for every level",
                    {.fontSize = theme.fontSize * 0.9f, .color = theme.mutedInk});

    const UpgradeTile rows =
        BuildUpgradeTile(card, "RowButton", 320, "MORE ROWS", TileGlyph::Rows, theme.secondary);
    const UpgradeTile columns =
        BuildUpgradeTile(card, "ColumnButton", 650, "MORE COLUMNS", TileGlyph::Columns, theme.fill);
    const UpgradeTile keys =
        BuildUpgradeTile(card, "ItemButton", 980, "KEY LEVEL", TileGlyph::KeyLevel, theme.danger);
    panel.rowLevelText = rows.levelText;
    panel.rowPriceText = rows.priceText;
    panel.rowButton = rows.button;
    panel.columnLevelText = columns.levelText;
    panel.columnPriceText = columns.priceText;
    panel.columnButton = columns.button;
    panel.minItemLevelText = keys.levelText;
    panel.itemPriceText = keys.priceText;
    panel.itemButton = keys.button;

    // Following the hint (an upgrade bought, or moving on) passes the panel's tutorial step; a
    // refused purchase does not.
    const platform::Ref<PrestigePanel> self = panel;
    Bind(*rows.button, [self] {
        if (PrestigePanel* p = self.Get(); p && p->UpdateRowLevel()) p->PassTutorial();
    });
    Bind(*columns.button, [self] {
        if (PrestigePanel* p = self.Get(); p && p->UpdateColumnLevel()) p->PassTutorial();
    });
    Bind(*keys.button, [self] {
        if (PrestigePanel* p = self.Get(); p && p->UpdateMinItemLevel()) p->PassTutorial();
    });

    ui::ButtonStyle nextStyle;
    nextStyle.icon = IconKind::Arrow;
    nextStyle.fontSize = 68;
    platform::Button& next = ui::CreateButton(
        card, "NextLevelButton", Place::At(Anchor::Bottom, {860, 210}, {0, 80}), "NEXT LEVEL", nextStyle);
    Bind(next, [self] {
        if (PrestigePanel* p = self.Get()) p->PassTutorial();
        GameManager::Instance()->LoadLevel(false);
    });

    GameObject& tutorial3 = BuildHint(root, "Tutorial3", Place::Center({1160, 150}, {0, 980}),
                                      "Buy an upgrade to grow your board", IconKind::Arrow);
    root.SetActive(false);
    return {&root, &tutorial3};
}

// ---- tutorial hand -------------------------------------------------------------------------

GameObject& BuildHand(GameObject& gamePanel, GameObject& canvas, const SceneRefs& refs) {
    const ui::Theme& theme = ui::Theme::Default();
    // The fingertip (near the top of the picture) is the point that is placed.
    const Place place{Anchor::Center, Anchor::Center, {0.45f, 0.93f}, {0, 0}, {230, 230}};
    platform::RectTransform& handRect = ui::CreateRect(gamePanel, "TutorialHand", place);
    auto& hand = handRect.gameObject().AddComponent<Hand>();
    platform::Image& pressed =
        ui::CreateIcon(handRect, "Pressed", Place::Fill(), IconKind::HandPressed, theme.lightInk);
    platform::Image& released =
        ui::CreateIcon(handRect, "Released", Place::Fill(), IconKind::Hand, theme.lightInk);
    pressed.SetEnabled(false);
    hand.handSpriteRenderers = {pressed, released};
    hand.parentCanvas = canvas.GetComponent<platform::Canvas>();
    // It stays beside the key it points at, off its number and off every button; its picture
    // still presses with the finger.
    hand.SetFollowsPointer(false);
    auto& pointer = handRect.gameObject().AddComponent<PointAtFrontKey>();
    pointer.column = -1;
    pointer.keyHalfWidth = refs.data->board.keyBoxSize.x * 0.5f;
    // Only the first-play level teaches the tap.
    handRect.gameObject().SetActive(platform::PlayerPrefs::GetInt("Tutorial", 0) == 0);
    return handRect.gameObject();
}

// ---- debug panel ---------------------------------------------------------------------------

// Gizmos: the name and band of every ring, centred under its bottom; labels that would overlap
// (rings of one size, or close together) are pushed further down.
GameObject& BuildGizmos(const SceneRefs& refs, DebugManager& debug) {
    constexpr float kLine = 1.7f; // world units between label centres
    GameObject& root = GameObject::Create("Gizmos");
    const DesignerData::LevelLayout& layout = *refs.layout;
    struct Placed {
        const DesignerData::Ring* ring;
        float y;
    };
    std::vector<Placed> placed;
    for (const DesignerData::Ring& ring : layout.rings)
        placed.push_back({&ring, -(layout.ringMeshRadius * ring.meshScale + 0.9f)});
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.y > b.y; });
    for (size_t i = 1; i < placed.size(); ++i)
        placed[i].y = std::min(placed[i].y, placed[i - 1].y - kLine);
    for (const Placed& p : placed) {
        const DesignerData::Ring& ring = *p.ring;
        GameObject& gizmo = GameObject::Create(ring.name + " Gizmo");
        gizmo.transform().SetParent(&root.transform(), false);
        gizmo.transform().SetPosition({0, p.y, -1.0f});
        auto& label = gizmo.AddComponent<platform::Label>();
        label.text = ring.name + "  " + std::to_string(ring.minLevel) + "-" + std::to_string(ring.maxLevel);
        label.fontSize = 1.3f;
        label.bold = true;
        label.color = Color{1.0f, 0.93f, 0.45f, 1};
        label.outlineWidth = 0.08f;
        label.outlineColor = Color{0, 0, 0, 0.85f};
        debug.gizmoObjects.emplace_back(gizmo);
        gizmo.SetActive(false);
    }
    return root;
}

platform::Button& DebugButton(ui::Parent parent, const char* name, const Place& place, const char* text,
                              Color color, float fontSize = 54) {
    ui::ButtonStyle style;
    style.color = color;
    style.fontSize = fontSize;
    return ui::CreateButton(parent, name, place, text, style);
}

void SetButtonText(platform::Button& button, std::string text) {
    if (platform::Label* label = ui::ButtonLabel(button)) label->SetText(std::move(text));
}

struct DebugPanelParts {
    GameObject* button = nullptr;
    GameObject* panel = nullptr;
    GameObject* manager = nullptr;
};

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
    const platform::Ref<DebugManager> self = debug;
    Bind(gear, [self] {
        if (DebugManager* d = self.Get()) d->OpenDebugMenu();
    });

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

    const auto row = [](float top, glm::vec2 size, float x) {
        return Place{Anchor::Top, Anchor::Top, {0.5f, 1.0f}, {x, -top}, size};
    };
    platform::Button& gizmos =
        DebugButton(card, "GizmosButton", row(320, {560, 200}, -290), "Gizmos\nOFF", theme.secondary);
    debug.gizmosText = ui::ButtonLabel(gizmos);
    Bind(gizmos, [self] {
        if (DebugManager* d = self.Get()) d->ToggleGizmosVisibility();
    });
    platform::Button& overlaySwitch =
        DebugButton(card, "OverlayButton", row(320, {560, 200}, 290), "Overlay\nOFF", theme.fill);
    Bind(overlaySwitch, [overlayRef = platform::Ref<Extensions::GUIDebugger>(overlay),
                         switchRef = platform::Ref<platform::Button>(overlaySwitch)] {
        Extensions::GUIDebugger* o = overlayRef.Get();
        platform::Button* b = switchRef.Get();
        if (!o || !b) return;
        o->SetEnabled(!o->enabled());
        SetButtonText(*b, o->enabled() ? "Overlay\nON" : "Overlay\nOFF");
    });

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
    timeScale.SetText("Current Time Scale : " +
                      Extensions::NumberFormat::Fixed(platform::Time::timeScale, 1));
    platform::Slider& slider =
        ui::CreateSlider(card, "TimeScaleSlider", row(730, {1140, 110}, 0), 0, 3, scale);
    slider.interactable = false; // the panel opens it

    platform::Button& reset =
        DebugButton(card, "ResetDataButton", row(900, {1140, 180}, 0), "RESET SAVED DATA", theme.danger, 58);
    // Erasing everything asks once more.
    TapAgainToConfirm::Guard(reset, [self] {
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

    debug.SetPanelParts({&panel, &lastAction, &timeScale, &slider, &levelName});
    debug.SetCurrentLevelName(
        "Level " +
        std::to_string(Scripts::Managers::SaturatingAdd(Scripts::Managers::StoredProgress::Level(), 1)) +
        " - " + refs.layout->file);
    panel.SetActive(false);
    return {&gear.gameObject(), &panel, &managerObject};
}

// ---- debug value overlay -------------------------------------------------------------------

// The overlay with the values a developer watches while playing. Its corner square appears only
// when the debug panel switches it on: players never see it.
Extensions::GUIDebugger& BuildOverlay() {
    GameObject& object = GameObject::Create("GUIDebugger");
    auto& overlay = object.AddComponent<Extensions::GUIDebugger>();
    overlay.SetEnabled(false);
    // The overlay's cells sit on dark chips, readable over the cream cards as over the board.
    platform::GUI::skin.label.normal.background = Color{0.10f, 0.09f, 0.16f, 0.8f};
    return overlay;
}

} // namespace

InterfaceSceneObjects BuildInterfaceScene(platform::Scene& /*scene*/, SceneRefs& refs) {
    RegisterInterfaceDebugHooks();
    InterfaceSceneObjects out;
    GameObject& canvas = *refs.managers.canvas;

    const UpgradePanelParts upgrades = BuildUpgradePanel(canvas, refs);
    out.prestigePanel = upgrades.panel;
    out.tutorial3 = upgrades.tutorial3;
    if (auto* uiManager = refs.managers.uiManager->GetComponent<UIManager>())
        uiManager->prestigePanel = upgrades.panel->GetComponent<PrestigePanel>();
    refs.gameManager->tutorial3 = upgrades.tutorial3;
    // The in-play panel (money counter, switches) draws above the upgrade panel's veil, so that
    // the money counts down undimmed during purchases: move it to the end of the canvas's children.
    platform::Transform& gamePanel = refs.managers.gamePanel->transform();
    gamePanel.SetParent(nullptr, false);
    gamePanel.SetParent(&canvas.transform(), false);

    out.hand = &BuildHand(*refs.managers.gamePanel, canvas, refs);
    // The money counter of the in-play panel comes back with the upgrades; the board's first-play
    // hint and hand do not.
    auto& companions = upgrades.panel->AddComponent<CompanionPanels>();
    companions.shown = {refs.managers.gamePanel};
    companions.hidden = {refs.managers.tutorial1, out.hand};

    // The developer's tools are only in a developer's game: a player's has no gear for them, no
    // overlay square and no debug panel.
    if (platform::Application::developerMode) {
        Extensions::GUIDebugger& overlay = BuildOverlay();
        overlay.gameObject().AddComponent<OverlayRows>();
        out.guiDebugger = &overlay.gameObject();

        const DebugPanelParts debug = BuildDebugPanel(canvas, refs, overlay);
        out.debugButton = debug.button;
        out.debugPanel = debug.panel;
        out.debugManager = debug.manager;
    }

    // Last, so that it lies over every panel (the store's notice line alone comes after).
    out.settingsPanel = &BuildSettingsPanel(canvas, refs);

    // The board's marks beside the rings belong to play: no panel shows them through its veil.
    auto& marks = refs.level->gameObject().AddComponent<HiddenBehindPanels>();
    for (GameObject* panel :
         {refs.managers.succeedPanel, out.prestigePanel, out.settingsPanel, out.debugPanel})
        if (panel) marks.panels.emplace_back(*panel);
    for (platform::Renderer* indicator : refs.indicators)
        marks.renderers.emplace_back(*indicator);
    for (platform::Label* band : refs.bandLabels)
        marks.labels.emplace_back(*band);
    return out;
}

} // namespace Project::Scenes
