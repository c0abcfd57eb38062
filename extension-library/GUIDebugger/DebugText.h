// DebugText: the text a value shows in the debug value overlay, as the value's own text
// conversion: strings as they are, booleans "True" / "False", integers in decimal, floats in
// their shortest invariant text (NumberFormat::Float), vectors as "(x, y, z)". Another type
// shows through a `std::string ToString(const T&)` found next to the type.
#pragma once

#include "extension-library/GUIDebugger/NumberFormat.h"

#include <concepts>
#include <glm/glm.hpp>
#include <string>
#include <type_traits>

namespace Extensions {

inline std::string DebugText(const std::string& value) {
    return value;
}
inline std::string DebugText(const char* value) {
    return value ? value : "";
}
inline std::string DebugText(bool value) {
    return value ? "True" : "False";
}
inline std::string DebugText(float value) {
    return NumberFormat::Float(value);
}
inline std::string DebugText(double value) {
    return NumberFormat::Float(static_cast<float>(value));
}
// Vectors as "(x, y)" and "(x, y, z)".
// Built by appending: prepending "(" to a temporary trips GCC 12's -Wrestrict at -O3 (a false
// positive).
inline std::string DebugText(const glm::vec2& v) {
    std::string text = "(";
    text += NumberFormat::Float(v.x);
    text += ", ";
    text += NumberFormat::Float(v.y);
    text += ')';
    return text;
}
inline std::string DebugText(const glm::vec3& v) {
    std::string text = DebugText(glm::vec2(v));
    text.pop_back();
    text += ", ";
    text += NumberFormat::Float(v.z);
    text += ')';
    return text;
}
template <class T>
requires(std::integral<T> && !std::same_as<T, bool>) std::string DebugText(T value) {
    return std::to_string(value);
}
template <class T>
requires requires(const T& v) {
    { ToString(v) } -> std::convertible_to<std::string>;
}
std::string DebugText(const T& value) {
    return ToString(value);
}

} // namespace Extensions
