/*
 * Holds the layout cursor, the control ids and the recorded drawing of one immediate-mode frame.
 * Callers go through Current, which restarts the pass when the frame or the runtime has changed.
 * NextRect hands out places in the innermost open group, and the Draw functions turn rectangles
 * from y down to y up and record them as items. Draw later copies those items into the frame's
 * DrawList. Begin and End calls for groups must pair up within one pass.
 */
#include "platform/imgui/GUIPass.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/ScreenDraw.h"

#include <algorithm>

namespace platform {

namespace {

TextAlignment Horizontal(TextAnchor a) {
    switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::MiddleLeft:
    case TextAnchor::LowerLeft:
        return TextAlignment::Left;
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
        return TextAlignment::Center;
    default:
        return TextAlignment::Right;
    }
}

TextVerticalAlignment Vertical(TextAnchor a) {
    switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::UpperCenter:
    case TextAnchor::UpperRight:
        return TextVerticalAlignment::Top;
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight:
        return TextVerticalAlignment::Middle;
    default:
        return TextVerticalAlignment::Bottom;
    }
}

} // namespace

// One pass object serves the whole program. Comparing the runtime's serial as well as the frame
// number restarts it even when a new runtime happens to be at the same frame count; 0 stands for
// no runtime.
GUIPass& GUIPass::Current() {
    static GUIPass pass;
    const uint64_t runtime = Runtime::HasCurrent() ? Runtime::Current().Serial() : 0;
    if (pass.runtime_ != runtime || pass.frame_ != Time::frameCount) pass.Begin(runtime, Time::frameCount);
    return pass;
}

void GUIPass::Begin(uint64_t runtime, int frame) {
    // Ids from another runtime mean nothing here, so a held control is let go.
    if (runtime_ != runtime) hotControl_ = 0;
    if (groups_.size() > 1)
        Debug::LogWarning("GUILayout: " + std::to_string(groups_.size() - 1) +
                          " group(s) were begun and not ended in the previous pass");
    runtime_ = runtime;
    frame_ = frame;
    // Ids are handed out from 1 in call order, which leaves 0 free to mean "no control". A held
    // control is recognised in the next frame only if it gets the same id again, so the calls
    // before it must not change in number.
    lastControlId_ = 0;
    items_.Clear();
    // The root group is vertical, starts at the top left corner and stays at the bottom of the
    // stack, so groups_.back() is valid for the rest of the pass.
    groups_.assign(1, Group{});
    // A release that no control saw (it was not drawn this time) frees the pointer.
    if (!Input::GetMouseButton(0) && !Input::GetMouseButtonUp(0)) hotControl_ = 0;
    ScreenDraw::AddLayer(1000, &GUIPass::Draw);
    ScreenDraw::EnsureInstalled();
}

glm::vec2 GUIPass::Pointer() const {
    const glm::vec3 p = Input::mousePosition();
    return {p.x, static_cast<float>(Screen::height) - p.y};
}

// The result's y is the lower edge, measured from the bottom. On a screen 1170 high, a rectangle
// at y 10 with height 40 lands at 1170 - 10 - 40 = 1120.
Rect GUIPass::ToScreen(const Rect& gui) const {
    return {gui.x, static_cast<float>(Screen::height) - gui.y - gui.height, gui.width, gui.height};
}

void GUIPass::DrawBackground(const Rect& rect, const GUIStyle& style, const GUIStyleState& state) {
    if (state.background.a <= 0.002f) return;
    // Overflow is added before the flip because RectOffset takes y as pointing down; afterwards
    // top and bottom would change places.
    const Rect r = ToScreen(style.overflow.Add(rect));
    UiQuad q;
    q.min = r.min();
    q.max = r.max();
    q.color = state.background;
    // The narrowest edge sets the radius, so a single zero edge gives square corners.
    const int radius =
        std::min({style.border.left, style.border.right, style.border.top, style.border.bottom});
    q.shape = radius > 0 ? SpriteShape::RoundedRect : SpriteShape::Rect;
    q.cornerRadius = static_cast<float>(std::max(radius, 0));
    items_.AddQuad(q);
}

void GUIPass::DrawTexture(const Rect& rect, const Texture2D& texture) {
    const Rect r = ToScreen(rect);
    UiQuad q;
    q.min = r.min();
    q.max = r.max();
    q.color = texture.color;
    items_.AddQuad(q);
}

void GUIPass::DrawText(const Rect& rect, std::string_view text, const GUIStyle& style,
                       const GUIStyleState& state) {
    if (text.empty()) return;
    const Rect r = ToScreen(style.padding.Remove(rect));
    UiText t;
    t.min = r.min();
    t.max = r.max();
    // The item owns a copy, as the caller's view may be gone by the time the pass is drawn.
    t.text = std::string(text);
    t.pixelSize = static_cast<float>(style.EffectiveFontSize());
    t.color = state.textColor;
    t.bold = style.fontStyle == FontStyle::Bold;
    t.richText = style.richText;
    t.alignment = Horizontal(style.alignment);
    t.verticalAlignment = Vertical(style.alignment);
    t.outlineWidth = style.outlineWidth;
    t.outlineColor = style.outlineColor;
    items_.AddText(t);
}

// Places an item after the cursor and moves the cursor to the item's far edge, keeping its
// trailing margin aside for the next call. Two items of height 40 with margins of 4 in a vertical
// group start at 4 and at 44 + max(4, 4) = 48, leaving the cursor at 88.
Rect GUIPass::NextRect(glm::vec2 size, const RectOffset& margin) {
    Group& g = groups_.back();
    const int leading = g.horizontal ? margin.left : margin.top;
    const int trailing = g.horizontal ? margin.right : margin.bottom;
    // Neighbouring margins collapse to the larger one, as in a text layout.
    const float gap = static_cast<float>(g.empty ? leading : std::max(leading, g.trailingMargin));
    const float start = g.cursor + gap;
    Rect r;
    if (g.horizontal) {
        r = {g.origin.x + start, g.origin.y + static_cast<float>(margin.top), size.x, size.y};
        g.extent = std::max(g.extent, static_cast<float>(margin.vertical()) + size.y);
        g.cursor = start + size.x;
    } else {
        r = {g.origin.x + static_cast<float>(margin.left), g.origin.y + start, size.x, size.y};
        g.extent = std::max(g.extent, static_cast<float>(margin.horizontal()) + size.x);
        g.cursor = start + size.y;
    }
    g.trailingMargin = trailing;
    g.empty = false;
    return r;
}

void GUIPass::BeginGroup(bool horizontal) {
    Group& parent = groups_.back();
    // The same gap that NextRect will use when EndGroup reserves the space, so the reserved
    // rectangle begins where the children were placed.
    const float gap = static_cast<float>(parent.empty ? 0 : parent.trailingMargin);
    Group g;
    g.horizontal = horizontal;
    g.origin = parent.horizontal ? glm::vec2(parent.origin.x + parent.cursor + gap, parent.origin.y)
                                 : glm::vec2(parent.origin.x, parent.origin.y + parent.cursor + gap);
    // Pushing may move the groups in memory, so `parent` must not be used after this line.
    groups_.push_back(g);
}

void GUIPass::EndGroup(bool horizontal) {
    // The root group cannot be closed. On a mismatch the open group stays open, and later controls
    // keep going into it.
    if (groups_.size() < 2 || groups_.back().horizontal != horizontal) {
        Debug::LogError(horizontal ? "GUILayout.EndHorizontal without a matching BeginHorizontal"
                                   : "GUILayout.EndVertical without a matching BeginVertical");
        return;
    }
    const Group g = groups_.back();
    groups_.pop_back();
    // The last margin counts as part of the group: a cursor at 88 with a margin of 4 gives a
    // length of 92. Since the group is already popped, NextRect places this block in the parent.
    const float along = g.cursor + static_cast<float>(g.trailingMargin);
    const glm::vec2 size = g.horizontal ? glm::vec2(along, g.extent) : glm::vec2(g.extent, along);
    NextRect(size, RectOffset{});
}

void GUIPass::Draw(DrawList& list) {
    GUIPass& pass = Current(); // a frame without GUI calls starts an empty pass here
    // Copied, not moved, so Items() still shows the pass after it has been drawn.
    list.ui.insert(list.ui.end(), pass.items_.ui.begin(), pass.items_.ui.end());
}

} // namespace platform
