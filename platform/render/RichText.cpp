/*
 * Splits marked-up text into runs of constant bold and colour state. Next() scans for tags it
 * understands, changing a bold counter and a colour stack as it passes them, and Emit() stamps the
 * current state on the piece of text between two tags. ParseRichText() and StripRichText() are
 * loops over the same reader, so they agree on what counts as a tag.
 */
#include "platform/render/RichText.h"

#include <cstring>
#include <string>

namespace platform {
namespace {

// The colour of a tag's "#RRGGBB[AA]" part; false when it is not one. Only 7 or 9 characters can
// be a colour, so they fit a small buffer.
bool TagColor(std::string_view hex, Color& out) {
    // Zero-filled, so the longest colour, 9 characters, still ends in a null byte.
    char buffer[10] = {};
    if (hex.size() != 7 && hex.size() != 9) return false;
    std::memcpy(buffer, hex.data(), hex.size());
    return Color::FromHex(buffer, out);
}

} // namespace

RichTextReader::RichTextReader(std::string_view text, bool richText) : text_(text), richText_(richText) {}

// The first kInlineColors colours sit in the array and further ones in the vector; colorDepth_
// counts both.
void RichTextReader::PushColor(const Color& c) {
    if (colorDepth_ < kInlineColors)
        colors_[colorDepth_] = c;
    else
        deeper_.push_back(c);
    ++colorDepth_;
}

void RichTextReader::PopColor() {
    // Lowered first, so the test sees the index of the colour being removed: going from 17 to 16
    // pops the vector, going from 16 to 15 leaves it alone.
    --colorDepth_;
    if (colorDepth_ >= kInlineColors) deeper_.pop_back();
}

// Needs at least one open colour; at depth 0 the index would wrap around.
const Color& RichTextReader::TopColor() const {
    return colorDepth_ > kInlineColors ? deeper_.back() : colors_[colorDepth_ - 1];
}

bool RichTextReader::Next(TextRunView& run) {
    size_t runStart = at_;
    if (!richText_) {
        at_ = text_.size();
        return at_ > runStart && Emit(run, runStart, at_);
    }
    while (at_ < text_.size()) {
        if (text_[at_] == '<') {
            const size_t close = text_.find('>', at_);
            if (close != std::string_view::npos) {
                const std::string_view tag = text_.substr(at_ + 1, close - at_ - 1);
                Color c;
                enum class Tag { Unknown, Bold, EndBold, Colour, EndColour } kind = Tag::Unknown;
                if (tag == "b")
                    kind = Tag::Bold;
                else if (tag == "/b" && boldDepth_ > 0)
                    kind = Tag::EndBold;
                else if (tag.starts_with("color=") && TagColor(tag.substr(6), c))
                    kind = Tag::Colour;
                else if (tag == "/color" && colorDepth_ > 0)
                    kind = Tag::EndColour;
                if (kind != Tag::Unknown) {
                    // The text before the tag is a run of the state before it; the tag is read
                    // again by the next call, with the same state, and applied then.
                    if (at_ > runStart) {
                        return Emit(run, runStart, at_);
                    }
                    switch (kind) {
                    case Tag::Bold:
                        ++boldDepth_;
                        break;
                    case Tag::EndBold:
                        --boldDepth_;
                        break;
                    case Tag::Colour:
                        PushColor(c);
                        break;
                    case Tag::EndColour:
                        PopColor();
                        break;
                    case Tag::Unknown:
                        break;
                    }
                    at_ = close + 1;
                    // Moves the run's start past the tag, so that its characters appear in no run.
                    runStart = at_;
                    continue;
                }
            }
        }
        // Steps over one character rather than to the '>', so a real tag inside a false one is
        // found: "<<b>" gives the run "<" and then opens bold.
        ++at_;
    }
    return at_ > runStart && Emit(run, runStart, at_);
}

bool RichTextReader::Emit(TextRunView& run, size_t from, size_t to) const {
    run.text = text_.substr(from, to - from);
    run.bold = boldDepth_ > 0;
    run.hasColor = colorDepth_ > 0;
    run.color = run.hasColor ? TopColor() : Color();
    return true;
}

std::vector<TextRun> ParseRichText(std::string_view text, bool richText) {
    std::vector<TextRun> runs;
    RichTextReader reader(text, richText);
    for (TextRunView view; reader.Next(view);)
        runs.push_back({std::string(view.text), view.bold, view.hasColor, view.color});
    return runs;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    RichTextReader reader(text);
    for (TextRunView view; reader.Next(view);)
        out += view.text;
    return out;
}

} // namespace platform
