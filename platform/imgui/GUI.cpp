/*
 * Draws immediate-mode controls through the current GUIPass; the button overloads all end in
 * DoButton, and Box is a Label in another style. No control keeps state of its own: a held button
 * is known only by its id in the pass, which has to come out the same from press to release.
 */
#include "platform/imgui/GUI.h"

#include "platform/imgui/GUIPass.h"
#include "platform/input/Input.h"

namespace platform {

bool GUI::DoButton(const Rect& position, std::string_view text, const Texture2D* image,
                   const GUIStyle& style) {
    GUIPass& pass = GUIPass::Current();
    // Taken on every call, clicked or not, so that the controls after this one keep their numbers.
    const int id = pass.NextControlId();
    const bool over = position.Contains(pass.Pointer());
    if (Input::GetMouseButtonDown(0) && over) pass.SetHotControl(id);
    bool clicked = false;
    // Tested after the press, so a press and release in one frame still click. The release ends
    // the hold wherever the pointer is, but counts as a click only over the button.
    if (Input::GetMouseButtonUp(0) && pass.hotControl() == id) {
        pass.SetHotControl(0);
        clicked = over;
    }
    // Dragging off a held button shows it normal again, and coming back shows it pressed.
    const bool pressed = pass.hotControl() == id && over;
    const GUIStyleState& state = pressed ? style.active : style.normal;
    pass.DrawBackground(position, style, state);
    if (image) {
        const Rect content = style.padding.Remove(position);
        if (content.width > 0 && content.height > 0) pass.DrawTexture(content, *image);
    }
    pass.DrawText(position, text, style, state);
    return clicked;
}

bool GUI::Button(const Rect& position, const Texture2D* image) {
    return DoButton(position, {}, image, skin.button);
}
bool GUI::Button(const Rect& position, const Texture2D* image, const GUIStyle& style) {
    return DoButton(position, {}, image, style);
}
bool GUI::Button(const Rect& position, std::string_view text) {
    return DoButton(position, text, nullptr, skin.button);
}
bool GUI::Button(const Rect& position, std::string_view text, const GUIStyle& style) {
    return DoButton(position, text, nullptr, style);
}

void GUI::Label(const Rect& position, std::string_view text) {
    Label(position, text, skin.label);
}
void GUI::Label(const Rect& position, std::string_view text, const GUIStyle& style) {
    GUIPass& pass = GUIPass::Current();
    pass.DrawBackground(position, style, style.normal);
    pass.DrawText(position, text, style, style.normal);
}

void GUI::Box(const Rect& position, std::string_view text) {
    Label(position, text, skin.box);
}

void GUI::DrawTexture(const Rect& position, const Texture2D* image) {
    if (image) GUIPass::Current().DrawTexture(position, *image);
}

} // namespace platform
