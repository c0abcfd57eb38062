#include "Project/Scenes/HintPill.h"

#include "Project/Scenes/PanelHelpers.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Sprites.h"

namespace Project::Scenes {

platform::GameObject& BuildHint(ui::Parent parent, const char* name, const Place& place, const char* text,
                                platform::IconKind icon) {
    const ui::Theme& theme = ui::Theme::Default();
    ui::PanelStyle style;
    style.color = WithAlpha(theme.ink, 0.88f);
    style.cornerRadius = place.size.y * 0.5f;
    style.raycastTarget = false; // a hint never swallows a tap
    platform::Image& pill = ui::CreatePanel(parent, name, place, style);
    const float side = place.size.y * 0.6f;
    ui::CreateIcon(pill, "Icon", Place::At(ui::Anchor::Left, {side, side}, {place.size.y * 0.45f, 0}), icon,
                   theme.gold);
    ui::CreateLabel(pill, "Text", Place::Fill(place.size.y * 0.55f + side, 40, 10, 10), text,
                    {.fontSize = 58, .color = theme.lightInk, .bold = true});
    pill.gameObject().SetActive(false);
    return pill.gameObject();
}

} // namespace Project::Scenes
