// Material: the look of a renderer. Shared between renderers unless a renderer asks for its own.
#pragma once

#include "platform/render/Color.h"

#include <memory>
#include <string>

namespace platform {

class Material {
public:
    Material() = default;
    explicit Material(std::string materialName, Color c = Color::White()) : name(std::move(materialName)), color(c) {}

    std::string name;
    Color color;
    // Shading: lit surfaces take the scene light; unlit ones show their colour as is (indicators, glows).
    bool lit = true;
    // Colour alpha below 1 is drawn blended, sorted back to front.
    bool IsTransparent() const { return color.a < 0.999f; }
};

using MaterialPtr = std::shared_ptr<Material>;

inline MaterialPtr MakeMaterial(std::string name, Color color, bool lit = true) {
    auto m = std::make_shared<Material>(std::move(name), color);
    m->lit = lit;
    return m;
}

} // namespace platform
