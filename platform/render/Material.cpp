#include "platform/render/Material.h"

namespace platform {
namespace {

std::vector<std::string>& propertyNames() {
    static std::vector<std::string> names{"_Color"};
    return names;
}

constexpr int kColorId = 0; // "_Color", the first name registered

} // namespace

int Material::PropertyToID(std::string_view propertyName) {
    std::vector<std::string>& names = propertyNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == propertyName) return static_cast<int>(i);
    names.emplace_back(propertyName);
    return static_cast<int>(names.size() - 1);
}

bool Material::HasProperty(int nameID) const {
    if (nameID == kColorId) return true;
    for (const auto& [id, value] : colorProperties_)
        if (id == nameID) return true;
    return false;
}

void Material::SetColor(int nameID, const Color& value) {
    if (nameID == kColorId) {
        color = value;
        return;
    }
    for (auto& [id, current] : colorProperties_) {
        if (id == nameID) {
            current = value;
            return;
        }
    }
    colorProperties_.emplace_back(nameID, value);
}

Color Material::GetColor(int nameID) const {
    if (nameID == kColorId) return color;
    for (const auto& [id, value] : colorProperties_)
        if (id == nameID) return value;
    return Color::Clear();
}

} // namespace platform
