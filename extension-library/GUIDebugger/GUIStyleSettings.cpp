/*
 * Reads the cells' font size and offsets from JSON and writes them onto a GUI style. FromJson
 * gathers the fields in a local record through ReadInt and ReadOffset and replaces `out` only once
 * they have all passed. ApplyTo overwrites just these five fields, so the rest of the given style
 * survives.
 */
#include "extension-library/GUIDebugger/GUIStyleSettings.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace Extensions {

namespace {

// Takes integers only: 24 passes, while 24.0 is parsed as a floating-point number and fails.
bool ReadInt(const nlohmann::json& value, int& out) {
    if (!value.is_number_integer()) return false;
    // Read in 64 bits so that 3000000000 is still intact when compared with the limits of int, and
    // is refused.
    const auto v = value.get<int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
}

bool ReadOffset(const nlohmann::json& json, const char* field, platform::RectOffset& out,
                std::string& error) {
    const auto it = json.find(field);
    if (it == json.end()) return true;
    platform::RectOffset offset;
    // The size test comes first, so the four element reads stay inside the array; [1, 2, 3, 4]
    // gives left 1, right 2, top 3, bottom 4.
    if (!it->is_array() || it->size() != 4 || !ReadInt((*it)[0], offset.left) ||
        !ReadInt((*it)[1], offset.right) || !ReadInt((*it)[2], offset.top) ||
        !ReadInt((*it)[3], offset.bottom)) {
        error = std::string(field) + ": expected four integers [left, right, top, bottom]";
        return false;
    }
    out = offset;
    return true;
}

} // namespace

bool GUIStyleSettings::FromJson(const nlohmann::json& json, GUIStyleSettings& out, std::string& error) {
    if (!json.is_object()) {
        error = "expected an object";
        return false;
    }
    GUIStyleSettings settings;
    if (const auto it = json.find("fontSize"); it != json.end()) {
        if (!ReadInt(*it, settings.fontSize) || settings.fontSize <= 0) {
            error = "fontSize: expected a positive integer";
            return false;
        }
    }
    // Stops at the first malformed offset, which is the one `error` names.
    if (!ReadOffset(json, "border", settings.border, error) ||
        !ReadOffset(json, "padding", settings.padding, error) ||
        !ReadOffset(json, "margin", settings.margin, error) ||
        !ReadOffset(json, "overflow", settings.overflow, error))
        return false;
    out = settings;
    return true;
}

void GUIStyleSettings::ApplyTo(platform::GUIStyle& style) const {
    style.fontSize = fontSize;
    style.margin = margin;
    style.border = border;
    style.overflow = overflow;
    style.padding = padding;
}

} // namespace Extensions
