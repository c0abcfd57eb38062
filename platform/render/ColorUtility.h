// ColorUtility: colours as HTML text, both ways.
//
//   TryParseHtmlString(text, color)   "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name
//   ToHtmlStringRGB(color)            six upper-case hex digits RRGGBB (alpha dropped)
//   ToHtmlStringRGBA(color)           eight digits RRGGBBAA
//
// Names (any case): red, cyan, blue, darkblue, lightblue, purple, yellow, lime, fuchsia, white,
// silver, grey (or gray), black, orange, brown, maroon, green, olive, navy, teal, aqua, magenta.
// Channels convert to bytes as round(clamp01(c) * 255).
#pragma once

#include "platform/render/Color.h"

#include <string>
#include <string_view>

namespace platform {

struct ColorUtility {
    // True and `color` set when `htmlString` is a colour; false and `color` untouched otherwise.
    static bool TryParseHtmlString(std::string_view htmlString, Color& color);
    static std::string ToHtmlStringRGB(const Color& color);
    static std::string ToHtmlStringRGBA(const Color& color);
};

} // namespace platform
