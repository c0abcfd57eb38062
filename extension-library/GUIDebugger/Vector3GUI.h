// Vector3GUI: a debug overlay row of a 3D vector, shown as "X:" + x + " Y:" + y + " Z:" + z with each
// component in its shortest invariant text, whatever the device's number format: (1, 0.5, -2) shows X:1 Y:0.5
// Z:-2.
#pragma once

#include "extension-library/GUIDebugger/GenericGUI.h"

#include <glm/glm.hpp>

namespace Extensions {

class Vector3GUI : public GenericGUI<glm::vec3> {
public:
    Vector3GUI(std::string rowLabel, GetUpdatedValue getValueEvent, platform::GUILayoutOptions layoutOptions,
               GUIStyleSettings styleSettings)
        : GenericGUI<glm::vec3>(std::move(rowLabel), std::move(getValueEvent), std::move(layoutOptions),
                                styleSettings) {}

protected:
    std::string GetValue() const override;
};

} // namespace Extensions
