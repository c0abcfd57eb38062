// GUI: the immediate-mode interface, called from components' OnGUI.
//
// Coordinates are screen pixels with the origin at the top left and y growing downwards (unlike
// the rest of the platform), so Rect{x, y, w, h} is the control's top left corner and size.
// Everything drawn in the pass lies above the 3D scene and the canvases.
//
// GUI::Button reports a click in the pass where the pointer is released over it, having gone
// down over it (a press and release in the same frame counts). Controls are told apart by
// their order in the pass, so a control must be drawn in every pass while it is held.
#pragma once

#include "platform/imgui/GUIStyle.h"
#include "platform/imgui/Texture2D.h"
#include "platform/ui/Rect.h"

#include <string_view>

namespace platform {

struct GUI {
    // The styles of the built-in controls; copy one to make a variant.
    static inline GUISkin skin = GUISkin::Default();

    static bool Button(const Rect& position, const Texture2D* image);
    static bool Button(const Rect& position, const Texture2D* image, const GUIStyle& style);
    static bool Button(const Rect& position, std::string_view text);
    static bool Button(const Rect& position, std::string_view text, const GUIStyle& style);
    static void Label(const Rect& position, std::string_view text);
    static void Label(const Rect& position, std::string_view text, const GUIStyle& style);
    static void Box(const Rect& position, std::string_view text);
    static void DrawTexture(const Rect& position, const Texture2D* image);

    // The button behaviour alone (GUILayout shares it): true on the click.
    static bool DoButton(const Rect& position, std::string_view text, const Texture2D* image,
                         const GUIStyle& style);
};

} // namespace platform
