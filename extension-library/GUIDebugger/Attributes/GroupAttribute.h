// GroupAttribute: groups a field's members in the editor's inspector behind a prefix text, which
// may be shown only while the group is folded. Data for the editor only.
#pragma once

#include <string>
#include <utility>

namespace Extensions {

class GroupAttribute {
public:
    GroupAttribute() = default;
    GroupAttribute(std::string appendText, bool showPrefixOnlyWhenNotExpanded)
        : prefixText_(std::move(appendText)), onlyShowPrefixIfNotExpanded_(showPrefixOnlyWhenNotExpanded) {}
    const std::string& PrefixText() const { return prefixText_; }
    bool OnlyShowPrefixIfNotExpanded() const { return onlyShowPrefixIfNotExpanded_; }

private:
    std::string prefixText_;
    bool onlyShowPrefixIfNotExpanded_ = false;
};

} // namespace Extensions
