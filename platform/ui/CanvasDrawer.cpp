/*
 * Walks each root canvas depth first and appends quads and texts in painting order. Each canvas is
 * laid out first, since the walk reads world rectangles and lossy scales. Two things travel down
 * the tree: Modifiers go by value, so a child's changes don't reach its siblings, while the tint
 * stack is shared and must be popped on the way back up.
 */
#include "platform/ui/CanvasDrawer.h"

#include "platform/core/GameObject.h"
#include "platform/render/Label.h"
#include "platform/render/ScreenDraw.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"

#include <vector>

namespace platform {

namespace {

// Accumulated look of the enclosing selectables: a 2D scale-and-offset and colour modifiers.
struct Modifiers {
    float scale = 1;
    glm::vec2 offset{0.0f};
    float alpha = 1;
    float saturation = 1;

    glm::vec2 Map(glm::vec2 p) const { return p * scale + offset; }
};

// The target graphics of the enclosing selectables with their tints: a stack that DrawElement
// pushes onto and pops, one for the whole pass, so that drawing allocates nothing per frame.
using Tints = std::vector<std::pair<const Image*, Color>>;

// Blends each channel towards the colour's luma, then fades the alpha. At saturation 0.5, red (1,
// 0, 0) has luma 0.299 and becomes about (0.65, 0.15, 0.15); at 0 all three channels equal the
// luma.
Color Apply(Color c, const Modifiers& m) {
    if (m.saturation < 1) {
        const float luma = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
        c = {luma + (c.r - luma) * m.saturation, luma + (c.g - luma) * m.saturation,
             luma + (c.b - luma) * m.saturation, c.a};
    }
    c.a *= m.alpha;
    return c;
}

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

void DrawImage(const Image& image, const Rect& screen, float unitPixels, const Modifiers& m,
               const Tints& tints, DrawList& list) {
    const Sprite* sprite = image.sprite.get();
    Color color = image.color;
    if (sprite) color = Multiply(color, sprite->tint);
    // Matched by address, so a tint reaches its selectable's target graphic and not the other
    // images in the subtree. If two enclosing selectables share the graphic, both tints multiply
    // in.
    for (const auto& [graphic, tint] : tints)
        if (graphic == &image) color = Multiply(color, tint);
    color = Apply(color, m);
    // Judged by the fill alone: a fill this transparent drops the border and shadow with it.
    if (color.a <= 0.002f) return;
    UiQuad q;
    q.min = m.Map(screen.min());
    q.max = m.Map(screen.max());
    q.color = color;
    if (sprite) {
        // A selectable's shrink isn't part of the transform's scale, so sizes need both factors: a
        // radius of 24 at 2 pixels per unit and scale 0.9 gives 43.2 pixels.
        const float px = unitPixels * m.scale;
        q.shape = sprite->shape;
        q.cornerRadius = sprite->shape == SpriteShape::RoundedRect ? sprite->cornerRadius * px : 0;
        q.icon = sprite->icon;
        q.borderWidth = sprite->borderWidth * px;
        q.borderColor = Apply(sprite->borderColor, m);
        q.shadow = sprite->shadow * px;
    }
    list.AddQuad(q);
}

void DrawLabel(const Label& label, const Rect& screen, float unitPixels, const Modifiers& m, DrawList& list) {
    if (label.text.empty()) return;
    const Color color = Apply(label.color, m);
    if (color.a <= 0.002f) return;
    UiText t;
    t.min = m.Map(screen.min());
    t.max = m.Map(screen.max());
    t.text = label.text;
    t.pixelSize = label.fontSize * unitPixels * m.scale;
    t.color = color;
    t.bold = label.bold;
    t.richText = label.richText;
    t.alignment = label.alignment;
    t.verticalAlignment = label.verticalAlignment;
    t.outlineWidth = label.outlineWidth * unitPixels * m.scale;
    t.outlineColor = Apply(label.outlineColor, m);
    list.AddText(t);
}

void DrawElement(const Transform& t, Modifiers m, Tints& tints, DrawList& list) {
    const GameObject& object = t.gameObject();
    if (!object.activeInHierarchy()) return;
    const auto* rt = dynamic_cast<const RectTransform*>(&t);
    // Without a RectTransform the children are skipped too.
    if (!rt) return;
    const Rect screen = rt->WorldRect();
    bool tinted = false;
    if (const Selectable* selectable = object.GetComponent<Selectable>();
        selectable && selectable->enabled()) {
        const SelectableLook& look = selectable->Look();
        // Scale about the control's (already modified) centre.
        const glm::vec2 centre = screen.center();
        // The offset must be updated before the scale, because it needs the outer scale. With
        // centre 100, look scale 0.9 and no outer change, the offset becomes 10: 100 still maps to
        // 100, and 200 maps to 190.
        m.offset = m.offset + centre * (1.0f - look.scale) * m.scale;
        m.scale *= look.scale;
        m.alpha *= look.alpha;
        m.saturation *= look.saturation;
        if (const Image* graphic = selectable->targetGraphic.Get()) {
            tints.emplace_back(graphic, look.graphicTint);
            tinted = true;
        }
    }
    const float unitPixels = t.GetLossyScale().y;
    if (const Image* image = object.GetComponent<Image>(); image && image->enabled())
        DrawImage(*image, screen, unitPixels, m, tints, list);
    if (const Label* label = object.GetComponent<Label>(); label && label->enabled())
        DrawLabel(*label, screen, unitPixels, m, list);
    for (const Transform* child : t.Children())
        DrawElement(*child, m, tints, list);
    // Pops just what this element pushed, so siblings drawn next don't see its tint.
    if (tinted) tints.pop_back();
}

} // namespace

void CanvasDrawer::EnsureInstalled() {
    ScreenDraw::AddLayer(100, &CanvasDrawer::Draw);
    ScreenDraw::EnsureInstalled();
}

void CanvasDrawer::Draw(DrawList& list) {
    static std::vector<Canvas*> canvases; // reused: no allocation per frame
    Canvas::RootCanvases(canvases);
    for (Canvas* canvas : canvases) {
        // Repeats the layout done before the pointer dispatch, so that changes made since then are
        // drawn in place.
        canvas->UpdateLayout();
        DrawCanvas(*canvas, list);
    }
}

void CanvasDrawer::DrawCanvas(const Canvas& canvas, DrawList& list) {
    static Tints tints; // reused: no allocation per frame
    tints.clear();
    DrawElement(canvas.transform(), {}, tints, list);
}

} // namespace platform
