// MultilineCustom: a text field the editor's inspector edits over several lines. Data for the
// editor only.
#pragma once

namespace Extensions {

class MultilineCustom {
public:
    explicit MultilineCustom(int lines) : lines_(lines) {}
    int Lines() const { return lines_; }

private:
    int lines_;
};

} // namespace Extensions
