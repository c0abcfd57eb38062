// Rich-text parsing: <b>...</b> and <color=#RRGGBB[AA]>...</color>. Anything else between
// angle brackets is shown as it stands.
#pragma once

#include "platform/render/Color.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct TextRun {
    std::string text;
    bool bold = false;
    bool hasColor = false;
    Color color;
};

std::vector<TextRun> ParseRichText(std::string_view text, bool richText = true);
// The visible characters only, tags removed.
std::string StripRichText(std::string_view text);

} // namespace platform
