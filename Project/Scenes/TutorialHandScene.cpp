#include "Project/Scenes/TutorialHandScene.h"

#include "Extensions/Hand.h"
#include "Project/Scenes/PanelHelpers.h"
#include "Project/Scenes/SceneRefs.h"
#include "Project/Scripts/Interface/PointAtFrontKey.h"
#include "Project/Scripts/Managers/SaveKeys.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiBuilder.h"

namespace Project::Scenes {

GameObject& BuildTutorialHand(GameObject& gamePanel, GameObject& canvas, const SceneRefs& refs) {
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
    auto& pointer = handRect.gameObject().AddComponent<Scripts::Interface::PointAtFrontKey>();
    pointer.column = -1;
    pointer.keyHalfWidth = refs.data->board.keyBoxSize.x * 0.5f;
    // Only the first-play level teaches the tap.
    handRect.gameObject().SetActive(
        Scripts::Managers::SaveKeys::Get(Scripts::Managers::SaveKeys::kTutorial) ==
        Scripts::Managers::TutorialStep::None);
    return handRect.gameObject();
}

} // namespace Project::Scenes
