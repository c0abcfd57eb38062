// Rich-text parsing: <b>...</b> and <color=#RRGGBB[AA]>...</color>. Anything else between
// angle brackets is shown as it stands.
//
// RichTextReader walks the runs of a text without copying it (each run is a piece of the text as
// it stands, since a run ends at every tag understood); ParseRichText lists them as strings.
#pragma once

#include "platform/render/Color.h"

#include <array>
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

// A run seen by RichTextReader: `text` points into the text being read.
struct TextRunView {
    std::string_view text;
    bool bold = false;
    bool hasColor = false;
    Color color;
};

// Reads the runs of one text in order, never empty ones. Allocates nothing unless colour tags
// nest deeper than kInlineColors.
class RichTextReader {
public:
    RichTextReader(std::string_view text, bool richText = true);
    // The next run; false at the end of the text.
    bool Next(TextRunView& run);

private:
    static constexpr size_t kInlineColors = 16;
    void PushColor(const Color& c);
    void PopColor();
    const Color& TopColor() const;
    bool Emit(TextRunView& run, size_t from, size_t to) const;

    std::string_view text_;
    size_t at_ = 0;
    bool richText_ = true;
    int boldDepth_ = 0;
    size_t colorDepth_ = 0;
    std::array<Color, kInlineColors> colors_{};
    std::vector<Color> deeper_; // colours beyond the inline ones
};

std::vector<TextRun> ParseRichText(std::string_view text, bool richText = true);
// The visible characters only, tags removed.
std::string StripRichText(std::string_view text);

} // namespace platform
