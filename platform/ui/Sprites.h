// Sprites: generated sprite shapes for images (no art files). Sizes are canvas units.
#pragma once

#include "platform/ui/Image.h"

namespace platform {

struct Sprites {
    // A plain rectangle (also what an image without a sprite shows).
    static SpritePtr Rect();
    static SpritePtr RoundedRect(float cornerRadius, float shadow = 0, float borderWidth = 0,
                                 Color borderColor = Color::Clear());
    // Fills its rect transform (an ellipse when the rect is not square).
    static SpritePtr Circle(float shadow = 0, float borderWidth = 0, Color borderColor = Color::Clear());
    static SpritePtr Icon(IconKind icon);
};

} // namespace platform
