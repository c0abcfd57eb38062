// How a record names the fields the savers write: a static Fields() returning a tuple of
// Field(name, &Record::member). Nested types with their own Fields() are written as objects.
//
// Field types: bool, integers, floating point, enumerations, std::string, std::optional<X>,
// std::vector<X> and std::map<std::string, X> of these, and nested described types.
#pragma once

#include <string_view>

namespace Extensions {

template <class C, class M> struct RecordField {
    std::string_view name;
    M C::*member;
};

template <class C, class M> constexpr RecordField<C, M> Field(std::string_view name, M C::*member) {
    return {name, member};
}

template <class T>
concept DescribedRecord = requires {
    T::Fields();
};

} // namespace Extensions
