// Material: the look of a renderer. Shared between renderers unless a renderer asks for its own.
#pragma once

#include "platform/render/Color.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class Material {
public:
    Material() = default;
    explicit Material(std::string materialName, Color c = Color::White())
        : name(std::move(materialName)), color(c) {}

    std::string name;
    Color color;
    // Shading: lit surfaces take the scene light; unlit ones show their colour as is (indicators, glows).
    bool lit = true;
    // Colour alpha below 1 is drawn blended, sorted back to front.
    bool IsTransparent() const { return color.a < 0.999f; }

    // Shader colour properties by id (PropertyToID, stable for the run). "_Color" is `color`, the
    // colour drawn, and every material has it; any other property (a "_BaseColor", say) exists
    // once set with SetColor.
    static int PropertyToID(std::string_view propertyName);
    bool HasProperty(int nameID) const;
    bool HasProperty(std::string_view propertyName) const { return HasProperty(PropertyToID(propertyName)); }
    void SetColor(int nameID, const Color& value);
    void SetColor(std::string_view propertyName, const Color& value) {
        SetColor(PropertyToID(propertyName), value);
    }
    // The property's colour; Color::Clear() for a property the material does not have.
    Color GetColor(int nameID) const;
    Color GetColor(std::string_view propertyName) const { return GetColor(PropertyToID(propertyName)); }

private:
    std::vector<std::pair<int, Color>> colorProperties_; // every property but "_Color"
};

using MaterialPtr = std::shared_ptr<Material>;

inline MaterialPtr MakeMaterial(std::string name, Color color, bool lit = true) {
    auto m = std::make_shared<Material>(std::move(name), color);
    m->lit = lit;
    return m;
}

} // namespace platform
