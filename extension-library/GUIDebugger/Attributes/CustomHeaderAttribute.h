// CustomHeaderAttribute: a header the editor's inspector draws above a field, optionally as a
// title. Data for the editor only; nothing at run time reads it.
#pragma once

#include <string>
#include <utility>

namespace Extensions {

class CustomHeaderAttribute {
public:
    explicit CustomHeaderAttribute(std::string name, bool isTitle = false)
        : name_(std::move(name)), isTitle_(isTitle) {}
    const std::string& Name() const { return name_; }
    bool IsTitle() const { return isTitle_; }

private:
    std::string name_;
    bool isTitle_;
};

} // namespace Extensions
