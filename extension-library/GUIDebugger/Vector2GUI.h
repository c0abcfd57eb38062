// Vector2GUI: a debug overlay row of a 2D vector, shown as "X:" + x + " Y:" + y with each component in
// its shortest invariant text, whatever the device's number format: (1, 0.5) shows X:1 Y:0.5.
#pragma once

#include "extension-library/GUIDebugger/GenericGUI.h"

#include <glm/glm.hpp>

namespace Extensions {

class Vector2GUI : public GenericGUI<glm::vec2> {
public:
    Vector2GUI(std::string rowLabel, GetUpdatedValue getValueEvent, platform::GUILayoutOptions layoutOptions,
               GUIStyleSettings styleSettings)
        : GenericGUI<glm::vec2>(std::move(rowLabel), std::move(getValueEvent), std::move(layoutOptions),
                                styleSettings) {}

protected:
    std::string GetValue() const override;
};

} // namespace Extensions
