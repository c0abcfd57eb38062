// GUIDebugger: the debug value overlay. Code registers a label and a getter; while the overlay is
// open every row shows the label and the value's current text, read again on every pass.
//
//   on creation          loads the settings asset "GUIDebugSettings" and builds the cell options
//   AddString ... Add*   makes a row and hands out its index (indices are never reused)
//   Remove / Clear       removes one row / all rows (Clear also closes the overlay)
//   each GUI pass        a black Size x Size square in the top right corner opens and closes the
//                        overlay; when open, the rows are drawn in the order of their indices
#pragma once

#include "extension-library/GUIDebugger/BoolGUI.h"
#include "extension-library/GUIDebugger/FloatGUI.h"
#include "extension-library/GUIDebugger/GUIDebugSettings.h"
#include "extension-library/GUIDebugger/IGUI.h"
#include "extension-library/GUIDebugger/IntGUI.h"
#include "extension-library/GUIDebugger/StringGUI.h"
#include "extension-library/GUIDebugger/Vector2GUI.h"
#include "extension-library/GUIDebugger/Vector3GUI.h"
#include "extension-library/Singletons/MonoSingleton.h"

#include <map>
#include <memory>
#include <optional>

namespace Extensions {

class GUIDebugger : public MonoSingleton<GUIDebugger> {
public:
    static constexpr float Size = 63; // side of the toggle square, pixels

    std::optional<GUIDebugSettings> guiDebugSettings; // the settings asset (none when it is missing)
    platform::GUILayoutOptions guiLayoutOptions;      // [height, width] of every cell
    bool isOpened = false;
    int lastIndex = 0;                                // the next index to hand out
    std::map<int, std::shared_ptr<IGUI>> debugValues; // the rows by index

    void Awake() override;
    void OnGUI() override;

    void AddString(std::string label, StringGUI::GetUpdatedValue getValueAction, int& index);
    void AddBool(std::string label, BoolGUI::GetUpdatedValue getValueAction, int& index);
    void AddInt(std::string label, IntGUI::GetUpdatedValue getValueAction, int& index);
    void AddFloat(std::string label, FloatGUI::GetUpdatedValue getValueAction, int& index);
    void AddVector2(std::string label, Vector2GUI::GetUpdatedValue getValueAction, int& index);
    void AddVector3(std::string label, Vector3GUI::GetUpdatedValue getValueAction, int& index);
    // A row of any type whose value text is its own text conversion (DebugText.h).
    template <class T>
    void AddCustom(std::string label, typename GenericGUI<T>::GetUpdatedValue getValueAction, int& index) {
        Add(std::make_shared<GenericGUI<T>>(std::move(label), std::move(getValueAction), guiLayoutOptions,
                                            Style()),
            index);
    }
    // Removes the row under `index`; an index never handed out or already removed does nothing.
    void Remove(int index);
    // Removes every row and closes the overlay; the next row still gets a fresh index.
    void Clear();

private:
    void Add(std::shared_ptr<IGUI> row, int& index);
    GUIStyleSettings Style() const;
};

} // namespace Extensions
