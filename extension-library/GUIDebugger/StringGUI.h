// StringGUI: a debug overlay row whose value is a string, shown as it is.
#pragma once

#include "extension-library/GUIDebugger/GenericGUI.h"

namespace Extensions {

class StringGUI : public GenericGUI<std::string> {
public:
    StringGUI(std::string rowLabel, GetUpdatedValue getValueEvent, platform::GUILayoutOptions layoutOptions,
              GUIStyleSettings styleSettings)
        : GenericGUI<std::string>(std::move(rowLabel), std::move(getValueEvent), std::move(layoutOptions),
                                  styleSettings) {}
};

} // namespace Extensions
