// FloatGUI: a debug overlay row whose value is a float, in its shortest invariant text (NumberFormat::Float).
#pragma once

#include "extension-library/GUIDebugger/GenericGUI.h"

namespace Extensions {

class FloatGUI : public GenericGUI<float> {
public:
    FloatGUI(std::string rowLabel, GetUpdatedValue getValueEvent, platform::GUILayoutOptions layoutOptions,
             GUIStyleSettings styleSettings)
        : GenericGUI<float>(std::move(rowLabel), std::move(getValueEvent), std::move(layoutOptions),
                            styleSettings) {}
};

} // namespace Extensions
