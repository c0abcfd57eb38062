#include "Project/Scenes/NoticeLine.h"

#include "Project/Scenes/PanelHelpers.h"
#include "Project/Scripts/Managers/StoreNotice.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiBuilder.h"

namespace Project::Scenes {

void BuildNoticeLine(platform::GameObject& canvas) {
    const ui::Theme& theme = ui::Theme::Default();
    auto& notice = platform::GameObject::Create("StoreNotice").AddComponent<Scripts::Managers::StoreNotice>();
    ui::PanelStyle style;
    style.color = WithAlpha(theme.ink, 0.9f);
    style.cornerRadius = 24;
    style.borderWidth = 4; // gold edge: this is about the player's progress, not a hint
    style.borderColor = theme.gold;
    style.raycastTarget = false; // a notice never swallows a tap
    const float height = notice.lineHeight + 2 * notice.padding;
    platform::Image& pill = ui::CreatePanel(canvas, "StoreNoticePill",
                                            Place::At(ui::Anchor::Top, {1440, height}, {0, -242}), style);
    platform::Label& text =
        ui::CreateLabel(pill, "StoreNoticeText", Place::Fill(32, 32, notice.padding, notice.padding), "",
                        {.fontSize = 38, .color = theme.lightInk, .bold = true});
    text.richText = false;
    pill.gameObject().SetActive(false);
    notice.pill = &pill.gameObject();
    notice.text = &text;
}

} // namespace Project::Scenes
