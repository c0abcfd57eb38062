#include "Project/Scripts/Managers/StoreNotice.h"

#include "platform/core/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Label.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace Project::Scripts::Managers {

namespace {

std::string& DesignerNoticeText() {
    static std::string text;
    return text;
}

// Breaks `notice` into at most `maxLines` lines of at most `lineChars` characters, appended to
// `out`; what is left over is returned (empty when it all fits).
std::string_view BreakLines(std::string_view notice, size_t lineChars, int maxLines, std::string& out) {
    int lines = 0;
    while (!notice.empty() && lines < maxLines) {
        if (lines > 0) out += '\n';
        ++lines;
        if (notice.size() <= lineChars) {
            out += notice;
            return {};
        }
        // Break after the last blank or slash that fits; a word longer than a line is cut.
        size_t cut = notice.find_last_of(" /", lineChars - 1);
        cut = cut == std::string_view::npos || cut == 0 ? lineChars : cut + 1;
        std::string_view line = notice.substr(0, cut);
        while (!line.empty() && line.back() == ' ')
            line.remove_suffix(1);
        out += line;
        notice.remove_prefix(cut);
        while (!notice.empty() && notice.front() == ' ')
            notice.remove_prefix(1);
    }
    return notice;
}

} // namespace

void StoreNotice::SetDesignerNotice(std::string notice) {
    DesignerNoticeText() = std::move(notice);
}

const std::string& StoreNotice::DesignerNotice() {
    return DesignerNoticeText();
}

void StoreNotice::LateUpdate() {
    const std::string& designer = DesignerNoticeText();
    const std::string& notice = designer.empty() ? platform::PlayerPrefs::Notice() : designer;
    if (notice == shown_) return; // the usual frame: no notice, nothing to do
    shown_ = notice;
    platform::GameObject* object = pill.Get();
    if (!object) return;
    object->SetActive(!notice.empty());
    if (notice.empty()) return;
    std::string wrapped = Wrap(notice, kLineChars, kMaxLines);
    const auto lines = static_cast<float>(1 + std::count(wrapped.begin(), wrapped.end(), '\n'));
    if (platform::Label* label = text.Get()) {
        label->richText = false; // a path may hold anything
        label->SetText(std::move(wrapped));
    }
    if (auto* rect = dynamic_cast<platform::RectTransform*>(&object->transform()))
        rect->sizeDelta.y = lines * lineHeight + 2 * padding;
}

std::string StoreNotice::Wrap(std::string_view notice, size_t lineChars, int maxLines) {
    lineChars = std::max<size_t>(lineChars, 4);
    std::string out;
    if (!BreakLines(notice, lineChars, maxLines, out).empty()) {
        // Text left over: the last line says so.
        const size_t lastLine = out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1;
        if (out.size() - lastLine + 3 > lineChars) out.resize(std::max(lastLine, out.size() - 3));
        out += "...";
    }
    return out;
}

std::string StoreNotice::Fit(std::string_view head, std::string_view body, std::string_view tail,
                             size_t lineChars, int maxLines) {
    lineChars = std::max<size_t>(lineChars, 4);
    std::string text;
    std::string scratch;
    const auto fits = [&](std::string_view shownBody, bool cut) {
        text.assign(head);
        text += shownBody;
        if (cut) text += "...";
        text += tail;
        scratch.clear();
        return BreakLines(text, lineChars, maxLines, scratch).empty();
    };
    if (fits(body, false)) return text;
    // No more than the lines hold can show, so the search starts there; a character at a time
    // from the end, as breaking at blanks does not shorten in step with the text.
    size_t keep = std::min(body.size(), lineChars * static_cast<size_t>(std::max(maxLines, 0)));
    while (true) {
        while (keep > 0 && keep < body.size() && (static_cast<unsigned char>(body[keep]) & 0xC0) == 0x80)
            --keep;
        if (keep == 0 || fits(body.substr(0, keep), true)) break;
        --keep;
    }
    if (keep == 0) fits({}, true);
    return text;
}

} // namespace Project::Scripts::Managers
