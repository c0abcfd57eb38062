#include "platform/ui/Sprites.h"

#include <string>

namespace platform {

namespace {
const char* IconName(IconKind icon) {
    switch (icon) {
    case IconKind::None:
        return "None";
    case IconKind::Speaker:
        return "Speaker";
    case IconKind::SpeakerOff:
        return "SpeakerOff";
    case IconKind::Vibrate:
        return "Vibrate";
    case IconKind::VibrateOff:
        return "VibrateOff";
    case IconKind::Coin:
        return "Coin";
    case IconKind::Hand:
        return "Hand";
    case IconKind::HandPressed:
        return "HandPressed";
    case IconKind::Gear:
        return "Gear";
    case IconKind::Arrow:
        return "Arrow";
    case IconKind::Plus:
        return "Plus";
    case IconKind::Check:
        return "Check";
    }
    return "Icon";
}
} // namespace

SpritePtr Sprites::Rect() {
    static const SpritePtr rect = [] {
        auto s = std::make_shared<Sprite>();
        s->name = "Rect";
        s->shape = SpriteShape::Rect;
        s->cornerRadius = 0;
        return s;
    }();
    return rect;
}

SpritePtr Sprites::RoundedRect(float cornerRadius, float shadow, float borderWidth, Color borderColor) {
    auto s = std::make_shared<Sprite>();
    s->name = "RoundedRect";
    s->shape = SpriteShape::RoundedRect;
    s->cornerRadius = cornerRadius;
    s->shadow = shadow;
    s->borderWidth = borderWidth;
    s->borderColor = borderColor;
    return s;
}

SpritePtr Sprites::Circle(float shadow, float borderWidth, Color borderColor) {
    auto s = std::make_shared<Sprite>();
    s->name = "Circle";
    s->shape = SpriteShape::Circle;
    s->cornerRadius = 0;
    s->shadow = shadow;
    s->borderWidth = borderWidth;
    s->borderColor = borderColor;
    return s;
}

SpritePtr Sprites::Icon(IconKind icon) {
    auto s = std::make_shared<Sprite>();
    s->name = std::string("Icon") + IconName(icon);
    s->shape = SpriteShape::Icon;
    s->icon = icon;
    s->cornerRadius = 0;
    return s;
}

} // namespace platform
