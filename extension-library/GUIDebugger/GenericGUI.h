// GenericGUI<T>: one labelled value row of the debug value overlay.
//
// Each pass draws, in a horizontal group, a cell with the label and a cell with the value's
// current text (GetValue), both in a copy of the skin's label style with the settings' font size
// and offsets, and the overlay's fixed cell height and width. The getter is called once per pass
// while the overlay is open. Subclasses change the value text by overriding GetValue.
#pragma once

#include "extension-library/GUIDebugger/DebugText.h"
#include "extension-library/GUIDebugger/GUIStyleSettings.h"
#include "extension-library/GUIDebugger/IGUI.h"
#include "platform/imgui/GUI.h"
#include "platform/imgui/GUILayout.h"

#include <functional>
#include <string>
#include <utility>

namespace Extensions {

template <class T> class GenericGUI : public IGUI {
public:
    // The value getter: no arguments, returns the value to show.
    using GetUpdatedValue = std::function<T()>;

    GenericGUI(std::string rowLabel, GetUpdatedValue getValueEvent, platform::GUILayoutOptions layoutOptions,
               GUIStyleSettings styleSettings)
        : label(std::move(rowLabel)), guiLayoutOptions(std::move(layoutOptions)), skinSettings(styleSettings),
          GETValueEvent(std::move(getValueEvent)) {}

    const std::string label;                           // text of the first cell
    const platform::GUILayoutOptions guiLayoutOptions; // the overlay's cell height and width
    const GUIStyleSettings skinSettings;               // font size and offsets of the cells
    const GetUpdatedValue GETValueEvent;               // the value getter

    void Draw() override {
        platform::GUILayout::BeginHorizontal();
        platform::GUIStyle style = platform::GUI::skin.label;
        skinSettings.ApplyTo(style);
        platform::GUILayout::Label(label, style, guiLayoutOptions);
        platform::GUILayout::Label(GetValue(), style, guiLayoutOptions);
        platform::GUILayout::EndHorizontal();
    }

protected:
    // The value's current text (the getter is called once).
    virtual std::string GetValue() const {
        return GETValueEvent ? DebugText(GETValueEvent()) : std::string();
    }
};

} // namespace Extensions
