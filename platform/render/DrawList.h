// Screen-space drawing requests that facilities hand to the renderer each frame: interface
// shapes and text (canvas, immediate-mode interface) and particle billboards.
//
// Coordinates are screen pixels, origin bottom left. Items draw in list order, after the 3D scene.
#pragma once

#include "platform/render/Color.h"
#include "platform/render/Label.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace platform {

// Generated sprite shapes: no art files are needed.
enum class SpriteShape { Rect, RoundedRect, Circle, Icon };
// Icons drawn procedurally by the renderer.
enum class IconKind { None, Speaker, SpeakerOff, Vibrate, VibrateOff, Coin, Hand, HandPressed, Gear, Arrow, Plus, Check };

struct UiQuad {
    glm::vec2 min{0}, max{0};
    Color color = Color::White();
    SpriteShape shape = SpriteShape::Rect;
    float cornerRadius = 0; // pixels, for RoundedRect
    IconKind icon = IconKind::None;
    float borderWidth = 0;
    Color borderColor = Color::Clear();
    // Soft drop shadow below the shape, in pixels (0: none).
    float shadow = 0;
};

struct UiText {
    glm::vec2 min{0}, max{0}; // the box the text is aligned in
    std::string text;         // rich text when richText is set
    float pixelSize = 16;     // line height in pixels
    Color color = Color::White();
    bool bold = false;
    bool richText = true;
    TextAlignment alignment = TextAlignment::Center;
    TextVerticalAlignment verticalAlignment = TextVerticalAlignment::Middle;
    // Shrinks the text to fit the box width when it is wider.
    bool shrinkToFit = true;
    float outlineWidth = 0;
    Color outlineColor = Color::Black();
};

struct UiItem {
    enum class Kind { Quad, Text } kind = Kind::Quad;
    UiQuad quad;
    UiText text;
};

struct Billboard {
    glm::vec3 position{0}; // world
    float size = 0.1f;     // world units
    Color color = Color::White();
    float rotation = 0; // degrees in the screen plane
};

struct DrawList {
    std::vector<UiItem> ui;
    std::vector<Billboard> billboards;
    void Clear() {
        ui.clear();
        billboards.clear();
    }
    void AddQuad(const UiQuad& q) { ui.push_back({UiItem::Kind::Quad, q, {}}); }
    void AddText(const UiText& t) { ui.push_back({UiItem::Kind::Text, {}, t}); }

    // The list the current frame fills (cleared at the start of each frame's Gui phase).
    static DrawList& Frame();
};

} // namespace platform
