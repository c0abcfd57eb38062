// IntGUI: a debug overlay row whose value is a 32-bit integer, shown in decimal digits.
#pragma once

#include "extension-library/GUIDebugger/GenericGUI.h"

#include <cstdint>

namespace Extensions {

class IntGUI : public GenericGUI<int32_t> {
public:
    IntGUI(std::string rowLabel, GetUpdatedValue getValueEvent, platform::GUILayoutOptions layoutOptions,
           GUIStyleSettings styleSettings)
        : GenericGUI<int32_t>(std::move(rowLabel), std::move(getValueEvent), std::move(layoutOptions),
                              styleSettings) {}
};

} // namespace Extensions
