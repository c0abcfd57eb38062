#include "Project/Scenes/UpgradePanelScene.h"

#include "Project/Scenes/HintPill.h"
#include "Project/Scenes/PanelHelpers.h"
#include "Project/Scenes/SceneRefs.h"
#include "Project/Scripts/Managers/GameManager.h"
#include "Project/Scripts/Managers/PrestigePanel.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/UiBuilder.h"

#include <string>

namespace Project::Scenes {

namespace {

using Scripts::Managers::GameManager;
using Scripts::Managers::PrestigePanel;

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

} // namespace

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

} // namespace Project::Scenes
