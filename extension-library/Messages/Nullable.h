// Nullable<T>: which types can hold null, and how to ask. Value<T> uses it for its null rules.
//
// Known nullable: raw pointers, std::nullptr_t, std::optional, std::shared_ptr and platform::Ref
// (null when it resolves to no live object, the project's one existence test). Every other type
// never holds null. Specialise Nullable for a type of your own to give it the null rules.
#pragma once

#include "platform/core/Object.h"

#include <cstddef>
#include <memory>
#include <optional>

namespace Extensions {

template <class T> struct Nullable {
    static constexpr bool value = false;
    static bool IsNull(const T&) { return false; }
};

template <class U> struct Nullable<U*> {
    static constexpr bool value = true;
    static bool IsNull(U* p) { return p == nullptr; }
};

template <> struct Nullable<std::nullptr_t> {
    static constexpr bool value = true;
    static bool IsNull(std::nullptr_t) { return true; }
};

template <class U> struct Nullable<std::optional<U>> {
    static constexpr bool value = true;
    static bool IsNull(const std::optional<U>& o) { return !o.has_value(); }
};

template <class U> struct Nullable<std::shared_ptr<U>> {
    static constexpr bool value = true;
    static bool IsNull(const std::shared_ptr<U>& p) { return p == nullptr; }
};

template <class U> struct Nullable<platform::Ref<U>> {
    static constexpr bool value = true;
    static bool IsNull(const platform::Ref<U>& r) { return !platform::Live(r); }
};

} // namespace Extensions
