// GUIStyleSettings: the font size and the four rectangle offsets of the overlay's cells.
//
//   fontSize    pixels (24 unless the settings asset says otherwise)
//   border      edge of the cell background that does not stretch (rounds its corners)
//   padding     space between the cell's edge and its text
//   margin      space the layout keeps free around the cell
//   overflow    how far the background reaches beyond the cell
// Each offset is four integers: left, right, top, bottom.
#pragma once

#include "platform/imgui/GUIStyle.h"

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace Extensions {

struct GUIStyleSettings {
    int fontSize = 24;
    platform::RectOffset border;
    platform::RectOffset padding;
    platform::RectOffset margin;
    platform::RectOffset overflow;

    // Reads the record from JSON: {"fontSize": 24, "border": [l, r, t, b], ...}; every field is
    // optional and keeps its default when absent. False with "<field>: <what>" in `error` when a
    // field has the wrong form.
    static bool FromJson(const nlohmann::json& json, GUIStyleSettings& out, std::string& error);

    // `style` with this record's font size and offsets.
    void ApplyTo(platform::GUIStyle& style) const;
};

} // namespace Extensions
