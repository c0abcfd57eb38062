// GUILayout: automatic placement for the immediate-mode interface.
//
// Controls are placed one after another from the top left of the screen: down the page, or
// across inside BeginHorizontal / EndHorizontal. Each takes its fixed size (Width, Height
// options, or the style's fixedWidth / fixedHeight) or the size its content needs, and keeps its
// style's margin free; neighbouring margins collapse to the larger. Groups nest.
#pragma once

#include "platform/imgui/GUIStyle.h"
#include "platform/imgui/Texture2D.h"

#include <string_view>
#include <vector>

namespace platform {

struct GUILayoutOption {
    enum class Type { FixedWidth, FixedHeight };
    Type type;
    float value;
};
using GUILayoutOptions = std::vector<GUILayoutOption>;

struct GUILayout {
    static GUILayoutOption Width(float pixels) { return {GUILayoutOption::Type::FixedWidth, pixels}; }
    static GUILayoutOption Height(float pixels) { return {GUILayoutOption::Type::FixedHeight, pixels}; }

    static void BeginHorizontal();
    static void EndHorizontal();
    static void BeginVertical();
    static void EndVertical();
    // Empty space along the current group's direction.
    static void Space(float pixels);

    static void Label(std::string_view text, const GUILayoutOptions& options = {});
    static void Label(std::string_view text, const GUIStyle& style, const GUILayoutOptions& options = {});
    static bool Button(std::string_view text, const GUILayoutOptions& options = {});
    static bool Button(const Texture2D* image, const GUILayoutOptions& options = {});

    // The rectangle the next control of this content and style gets (GUI coordinates).
    static Rect GetRect(std::string_view content, const GUIStyle& style, const GUILayoutOptions& options);
};

} // namespace platform
