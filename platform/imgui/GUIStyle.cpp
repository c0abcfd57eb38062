/*
 * Estimates how much room a text needs and builds the default look of the built-in controls.
 * CalcSize works from character counts and the style's font size and padding, and the layout uses
 * its result unless a fixed size replaces it. Default fills in the fields that differ from
 * GUIStyle's own defaults.
 */
#include "platform/imgui/GUIStyle.h"

#include "platform/render/RichText.h"

#include <algorithm>

namespace platform {

// With font size 22 and padding 8 on each edge, "OK" measures 2 * 22 * 0.56 + 16 = 40.64 by 1 * 22
// * 1.2 + 16 = 42.4. Empty text still counts as one line, so it keeps a line's height.
glm::vec2 GUIStyle::CalcSize(std::string_view text) const {
    const float size = static_cast<float>(EffectiveFontSize());
    // Markup is removed first, so tags do not widen the control.
    const std::string visible = richText ? StripRichText(text) : std::string(text);
    // Widest line, counting UTF-8 lead bytes only.
    size_t lines = 1, widest = 0, current = 0;
    for (const char c : visible) {
        if (c == '\n') {
            ++lines;
            widest = std::max(widest, current);
            current = 0;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++current;
        }
    }
    // The last line has no newline after it to trigger the comparison in the loop.
    widest = std::max(widest, current);
    const float width = static_cast<float>(widest) * size * 0.56f;
    const float height = static_cast<float>(lines) * size * 1.2f;
    return {width + static_cast<float>(padding.horizontal()),
            height + static_cast<float>(padding.vertical())};
}

GUISkin GUISkin::Default() {
    GUISkin skin;
    skin.label.name = "label";
    // No margin is set for labels, so labels in a row touch, apart from their padding.
    skin.label.normal.textColor = {0.95f, 0.95f, 0.97f, 1};
    skin.label.padding = {3, 3, 3, 3};
    skin.label.alignment = TextAnchor::MiddleLeft;
    skin.label.outlineWidth = 2;

    skin.button.name = "button";
    skin.button.normal = {{0.14f, 0.13f, 0.20f, 0.88f}, {0.96f, 0.96f, 0.98f, 1}};
    skin.button.active = {{0.30f, 0.28f, 0.42f, 0.95f}, {1, 1, 1, 1}};
    skin.button.border = {6, 6, 6, 6};
    skin.button.margin = {4, 4, 4, 4};
    skin.button.padding = {8, 8, 8, 8};
    skin.button.alignment = TextAnchor::MiddleCenter;

    skin.box.name = "box";
    skin.box.normal = {{0.10f, 0.09f, 0.15f, 0.78f}, {0.96f, 0.96f, 0.98f, 1}};
    skin.box.border = {8, 8, 8, 8};
    skin.box.margin = {4, 4, 4, 4};
    skin.box.padding = {6, 6, 6, 6};
    skin.box.alignment = TextAnchor::UpperCenter;
    return skin;
}

} // namespace platform
