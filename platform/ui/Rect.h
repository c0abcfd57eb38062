// Rect: an axis-aligned rectangle by its minimum corner and size (x, y, width, height).
// Used in canvas units by rect transforms and in screen pixels by the immediate-mode interface.
#pragma once

#include <glm/glm.hpp>

namespace platform {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float left, float bottom, float w, float h) : x(left), y(bottom), width(w), height(h) {}
    static Rect MinMax(glm::vec2 min, glm::vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }

    // Inclusive of the edges, so a point on a shared edge hits both neighbours.
    bool Contains(glm::vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    // The same rectangle grown by `left`, `right`, `bottom`, `top` (negative values shrink it).
    Rect Grown(float left, float right, float bottom, float top) const {
        return {x - left, y - bottom, width + left + right, height + bottom + top};
    }
    bool operator==(const Rect&) const = default;
};

} // namespace platform
