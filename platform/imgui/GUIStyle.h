// Styles of the immediate-mode interface. All sizes are screen pixels.
//
//   RectOffset      four edges: left, right, top, bottom
//   GUIStyleState   background and text colour of one state (normal, active = pressed)
//   GUIStyle        font size, edges and alignment of a kind of control:
//                     margin    space kept free around the control by the layout
//                     padding   space between the control's edge and its content
//                     border    edge of the background that does not stretch; the generated
//                               backgrounds round their corners by it
//                     overflow  how far the background reaches beyond the control's rectangle
//   GUISkin         the styles of the built-in controls (GUI::skin)
#pragma once

#include "platform/imgui/Texture2D.h"
#include "platform/render/Label.h"
#include "platform/ui/Rect.h"

#include <glm/glm.hpp>
#include <string>
#include <string_view>

namespace platform {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    // `r` (y down) grown or shrunk by these edges.
    Rect Add(const Rect& r) const {
        return {r.x - static_cast<float>(left), r.y - static_cast<float>(top),
                r.width + static_cast<float>(horizontal()), r.height + static_cast<float>(vertical())};
    }
    Rect Remove(const Rect& r) const {
        return {r.x + static_cast<float>(left), r.y + static_cast<float>(top),
                r.width - static_cast<float>(horizontal()), r.height - static_cast<float>(vertical())};
    }
    bool operator==(const RectOffset&) const = default;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class FontStyle { Normal, Bold };

struct GUIStyleState {
    Color background = Color::Clear(); // generated background fill (clear: none)
    Color textColor = Color::White();
};

struct GUIStyle {
    static constexpr int kDefaultFontSize = 22; // used when fontSize is 0

    std::string name;
    GUIStyleState normal;
    GUIStyleState active; // while pressed
    RectOffset border;
    RectOffset margin;
    RectOffset padding;
    RectOffset overflow;
    int fontSize = 0;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    float fixedWidth = 0; // 0: from the content or the layout options
    float fixedHeight = 0;
    float outlineWidth = 0; // a dark rim keeps overlay text legible over the game
    Color outlineColor{0, 0, 0, 0.6f};

    int EffectiveFontSize() const { return fontSize > 0 ? fontSize : kDefaultFontSize; }
    // The size the content needs with padding: an estimate from the character count, as the
    // exact glyph widths are known only to the renderer.
    glm::vec2 CalcSize(std::string_view text) const;
};

struct GUISkin {
    GUIStyle label;
    GUIStyle button;
    GUIStyle box;
    static GUISkin Default();
};

} // namespace platform
