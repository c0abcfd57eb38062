// InterfaceDump: the "interface" section of state dumps: for every active root canvas, its
// shown panels (active children of the canvas), the texts of its active labels, and the state
// of its buttons and sliders, in drawing order. Canvases register it when they start.
#pragma once

#include <nlohmann/json.hpp>

namespace platform {

struct InterfaceDump {
    static void Register();
    static void Write(nlohmann::json& out);
};

} // namespace platform
