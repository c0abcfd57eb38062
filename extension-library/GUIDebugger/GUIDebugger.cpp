/*
 * Keeps the overlay's rows in a map ordered by index and draws them while the overlay is open.
 * Awake loads the settings and builds the cell options; each typed method then makes a row with
 * copies of those options and the style, and Add files it under the next index. A row keeps the
 * copies it was built with, so Awake has to run before a row is added for the loaded sizes to
 * reach it.
 */
#include "extension-library/GUIDebugger/GUIDebugger.h"

#include "platform/input/Input.h"

namespace Extensions {

void GUIDebugger::Awake() {
    guiDebugSettings = GUIDebugSettings::Load();
    // Without the asset the overlay still works, with the settings' own defaults (Load logged why).
    const GUIDebugSettings settings = guiDebugSettings.value_or(GUIDebugSettings{});
    guiLayoutOptions = {platform::GUILayout::Height(settings.guiItemHeight),
                        platform::GUILayout::Width(settings.guiItemWidth)};
}

void GUIDebugger::OnGUI() {
    // On a screen 1080 pixels wide the square starts at x = 1080 - 63 = 1017.
    const platform::Rect toggle{static_cast<float>(platform::Screen::width) - Size, 0, Size, Size};
    // Handled before the isOpened test, since a closed overlay could not be opened again
    // otherwise.
    if (platform::GUI::Button(toggle, platform::Texture2D::blackTexture())) isOpened = !isOpened;
    if (!isOpened) return;
    // A row may remove rows while drawing: walk by key, never by a stale iterator.
    for (auto it = debugValues.begin(); it != debugValues.end();) {
        const int index = it->first;
        const std::shared_ptr<IGUI> row = it->second; // kept alive while it draws
        row->Draw();
        // Finds the first key above the one just drawn, whether or not that row still exists: with
        // rows 0, 2 and 5, row 5 follows 2 even if 2 removed itself.
        it = debugValues.upper_bound(index);
    }
}

void GUIDebugger::AddString(std::string label, StringGUI::GetUpdatedValue getValueAction, int& index) {
    Add(std::make_shared<StringGUI>(std::move(label), std::move(getValueAction), guiLayoutOptions, Style()),
        index);
}
void GUIDebugger::AddBool(std::string label, BoolGUI::GetUpdatedValue getValueAction, int& index) {
    Add(std::make_shared<BoolGUI>(std::move(label), std::move(getValueAction), guiLayoutOptions, Style()),
        index);
}
void GUIDebugger::AddInt(std::string label, IntGUI::GetUpdatedValue getValueAction, int& index) {
    Add(std::make_shared<IntGUI>(std::move(label), std::move(getValueAction), guiLayoutOptions, Style()),
        index);
}
void GUIDebugger::AddFloat(std::string label, FloatGUI::GetUpdatedValue getValueAction, int& index) {
    Add(std::make_shared<FloatGUI>(std::move(label), std::move(getValueAction), guiLayoutOptions, Style()),
        index);
}
void GUIDebugger::AddVector2(std::string label, Vector2GUI::GetUpdatedValue getValueAction, int& index) {
    Add(std::make_shared<Vector2GUI>(std::move(label), std::move(getValueAction), guiLayoutOptions, Style()),
        index);
}
void GUIDebugger::AddVector3(std::string label, Vector3GUI::GetUpdatedValue getValueAction, int& index) {
    Add(std::make_shared<Vector3GUI>(std::move(label), std::move(getValueAction), guiLayoutOptions, Style()),
        index);
}

void GUIDebugger::Remove(int index) {
    debugValues.erase(index);
}

void GUIDebugger::Clear() {
    // lastIndex is left alone, so an index kept from before the call cannot remove a newer row.
    debugValues.clear();
    isOpened = false;
}

void GUIDebugger::Add(std::shared_ptr<IGUI> row, int& index) {
    // The first row gets 0 and lastIndex moves on to 1.
    index = lastIndex++;
    debugValues[index] = std::move(row);
}

GUIStyleSettings GUIDebugger::Style() const {
    return guiDebugSettings ? guiDebugSettings->guiStyle : GUIStyleSettings{};
}

} // namespace Extensions
