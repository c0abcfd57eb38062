// BoolGUI: a debug overlay row whose value is a boolean, shown "True" or "False".
#pragma once

#include "extension-library/GUIDebugger/GenericGUI.h"

namespace Extensions {

class BoolGUI : public GenericGUI<bool> {
public:
    BoolGUI(std::string rowLabel, GetUpdatedValue getValueEvent, platform::GUILayoutOptions layoutOptions,
            GUIStyleSettings styleSettings)
        : GenericGUI<bool>(std::move(rowLabel), std::move(getValueEvent), std::move(layoutOptions),
                           styleSettings) {}
};

} // namespace Extensions
