// DebugState: whether a developer aid is shown. Shown by its name, "On" or "Off".
#pragma once

#include <string_view>

enum class DebugState { On = 0, Off = 1 };

// "On" or "Off".
constexpr std::string_view ToString(DebugState state) {
    return state == DebugState::On ? "On" : "Off";
}
