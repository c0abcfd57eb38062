// Texture2D: a texture for the immediate-mode interface. Textures here are generated solid
// colours (there are no image files); the renderer fills the texture's rectangle with `color`.
#pragma once

#include "platform/render/Color.h"

#include <string>

namespace platform {

class Texture2D {
public:
    Texture2D(std::string textureName, int w, int h, Color fill)
        : name(std::move(textureName)), width(w), height(h), color(fill) {}

    std::string name;
    int width;
    int height;
    Color color;

    // Shared plain textures of the platform.
    static const Texture2D* blackTexture();
    static const Texture2D* whiteTexture();
};

} // namespace platform
