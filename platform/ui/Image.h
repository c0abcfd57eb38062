// Image: a coloured sprite filling its rect transform. Sprites are generated shapes, not art files.
// While enabled and a raycast target, the image catches pointer events for its object.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/Color.h"
#include "platform/render/DrawList.h"

#include <memory>
#include <string>

namespace platform {

struct Sprite {
    std::string name;
    SpriteShape shape = SpriteShape::RoundedRect;
    float cornerRadius = 24; // canvas units, for RoundedRect
    IconKind icon = IconKind::None;
    Color tint = Color::White(); // multiplied with the image colour
    float borderWidth = 0;
    Color borderColor = Color::Clear();
    float shadow = 0;
};
using SpritePtr = std::shared_ptr<const Sprite>;

class Image : public Behaviour<Image> {
public:
    SpritePtr sprite;
    Color color = Color::White();
    bool raycastTarget = true;
};

} // namespace platform
