/*
 * Turns control calls into rectangles and passes them to GUI for drawing. GetRect measures the
 * content and asks the current GUIPass for the next free place, so the order of calls is the order
 * on the screen. No layout state is kept here: the cursor and the open groups live in GUIPass.
 */
#include "platform/imgui/GUILayout.h"

#include "platform/imgui/GUI.h"
#include "platform/imgui/GUIPass.h"

namespace platform {

Rect GUILayout::GetRect(std::string_view content, const GUIStyle& style, const GUILayoutOptions& options) {
    glm::vec2 size = style.CalcSize(content);
    // Later writes win: the style's fixed size replaces the measured one, and an option replaces
    // both. With two Width options, the last counts.
    if (style.fixedWidth > 0) size.x = style.fixedWidth;
    if (style.fixedHeight > 0) size.y = style.fixedHeight;
    for (const GUILayoutOption& o : options) {
        if (o.type == GUILayoutOption::Type::FixedWidth) size.x = o.value;
        if (o.type == GUILayoutOption::Type::FixedHeight) size.y = o.value;
    }
    // This advances the layout, so a second call for the same control would take a second place.
    return GUIPass::Current().NextRect(size, style.margin);
}

void GUILayout::BeginHorizontal() {
    GUIPass::Current().BeginGroup(true);
}
void GUILayout::EndHorizontal() {
    GUIPass::Current().EndGroup(true);
}
void GUILayout::BeginVertical() {
    GUIPass::Current().BeginGroup(false);
}
void GUILayout::EndVertical() {
    GUIPass::Current().EndGroup(false);
}

void GUILayout::Space(float pixels) {
    GUIPass& pass = GUIPass::Current();
    // The size across the axis is zero, so a space lengthens the group without widening it.
    pass.NextRect(pass.InHorizontalGroup() ? glm::vec2(pixels, 0.0f) : glm::vec2(0.0f, pixels), RectOffset{});
}

void GUILayout::Label(std::string_view text, const GUILayoutOptions& options) {
    Label(text, GUI::skin.label, options);
}

void GUILayout::Label(std::string_view text, const GUIStyle& style, const GUILayoutOptions& options) {
    GUI::Label(GetRect(text, style, options), text, style);
}

bool GUILayout::Button(std::string_view text, const GUILayoutOptions& options) {
    return GUI::DoButton(GetRect(text, GUI::skin.button, options), text, nullptr, GUI::skin.button);
}

bool GUILayout::Button(const Texture2D* image, const GUILayoutOptions& options) {
    const GUIStyle& style = GUI::skin.button;
    // Measured from empty text: the image's own width and height do not affect the size.
    return GUI::DoButton(GetRect({}, style, options), {}, image, style);
}

} // namespace platform
