// GUIPass: the state of one frame's immediate-mode pass (used by GUI and GUILayout).
//
// A pass begins with the first GUI call of a frame: control ids restart, the layout returns to
// the top left corner and the pass's drawing starts empty. The drawing is appended to the
// frame's DrawList after the canvases (ScreenDraw layer 1000), so it lies above everything.
// The control held by the pointer (hotControl) carries over between frames.
#pragma once

#include "platform/imgui/GUIStyle.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Rect.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

class GUIPass {
public:
    // The current frame's pass (started on first use in the frame).
    static GUIPass& Current();

    int NextControlId() { return ++lastControlId_; }
    int hotControl() const { return hotControl_; }
    void SetHotControl(int id) { hotControl_ = id; }
    // The pointer in GUI coordinates (pixels, origin top left, y down).
    glm::vec2 Pointer() const;

    // Drawing in GUI coordinates.
    void DrawBackground(const Rect& rect, const GUIStyle& style, const GUIStyleState& state);
    void DrawTexture(const Rect& rect, const Texture2D& texture);
    void DrawText(const Rect& rect, std::string_view text, const GUIStyle& style, const GUIStyleState& state);

    // Layout: the next rectangle of `size` in the current group, keeping `margin` free.
    Rect NextRect(glm::vec2 size, const RectOffset& margin);
    void BeginGroup(bool horizontal);
    void EndGroup(bool horizontal);
    int GroupDepth() const { return static_cast<int>(groups_.size()) - 1; }
    bool InHorizontalGroup() const { return groups_.back().horizontal; }

    const std::vector<UiItem>& Items() const { return items_.ui; }
    // The ScreenDraw layer: appends this frame's pass, if there was one.
    static void Draw(DrawList& list);

private:
    struct Group {
        bool horizontal = false;
        glm::vec2 origin{0.0f}; // top left
        float cursor = 0;       // along the group's axis, from the origin
        float extent = 0;       // across the axis
        int trailingMargin = 0; // margin after the last item, collapsed with the next one's
        bool empty = true;
    };
    void Begin(uint64_t runtime, int frame);
    Rect ToScreen(const Rect& gui) const;

    uint64_t runtime_ = 0;
    int frame_ = -1;
    int lastControlId_ = 0;
    int hotControl_ = 0;
    DrawList items_;
    std::vector<Group> groups_;
};

} // namespace platform
