// GUIDebugSettings: the settings asset of the debug value overlay, a JSON text resource
// (assets/Resources/GUIDebugSettings.json):
//
//   {"guiItemHeight": 72, "guiItemWidth": 144,
//    "guiStyle": {"fontSize": 24, "border": [l, r, t, b], "padding": [...], "margin": [...],
//                 "overflow": [...]}}
//
// Every field is optional and keeps the default below when absent.
#pragma once

#include "extension-library/GUIDebugger/GUIStyleSettings.h"

#include <optional>
#include <string>
#include <string_view>

namespace Extensions {

class GUIDebugSettings {
public:
    static constexpr const char* kResourceName = "GUIDebugSettings";

    float guiItemHeight = 72; // pixels, every cell
    float guiItemWidth = 144; // pixels, every cell
    GUIStyleSettings guiStyle;

    // Parses the asset's text. False with "<field>: <what is wrong>" in `error`.
    static bool Parse(std::string_view text, GUIDebugSettings& out, std::string& error);
    // Loads the named resource; when it is missing or malformed, logs an error naming the resource
    // and what is wrong and returns nothing.
    static std::optional<GUIDebugSettings> Load(std::string_view resourceName = kResourceName);
};

} // namespace Extensions
