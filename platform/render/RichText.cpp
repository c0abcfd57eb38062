#include "platform/render/RichText.h"

#include <string>

namespace platform {

std::vector<TextRun> ParseRichText(std::string_view text, bool richText) {
    std::vector<TextRun> runs;
    int boldDepth = 0;
    std::vector<Color> colors;
    std::string current;
    auto flush = [&] {
        if (current.empty()) return;
        TextRun run;
        run.text = std::move(current);
        run.bold = boldDepth > 0;
        run.hasColor = !colors.empty();
        if (run.hasColor) run.color = colors.back();
        runs.push_back(std::move(run));
        current.clear();
    };
    if (!richText) {
        current = std::string(text);
        flush();
        return runs;
    }
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                bool known = true;
                Color c;
                if (tag == "b") {
                    flush();
                    ++boldDepth;
                } else if (tag == "/b" && boldDepth > 0) {
                    flush();
                    --boldDepth;
                } else if (tag.starts_with("color=") && Color::FromHex(std::string(tag.substr(6)).c_str(), c)) {
                    flush();
                    colors.push_back(c);
                } else if (tag == "/color" && !colors.empty()) {
                    flush();
                    colors.pop_back();
                } else {
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        current.push_back(text[i]);
        ++i;
    }
    flush();
    return runs;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    for (const TextRun& run : ParseRichText(text)) out += run.text;
    return out;
}

} // namespace platform
