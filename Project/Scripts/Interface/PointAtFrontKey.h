// PointAtFrontKey: keeps its interface element beside the front key of a grid column (the tutorial
// hand points at the first tap). The element's pivot (the fingertip) goes right of the key's box,
// far enough that nothing of the element reaches over the key's column, a little below the key's
// middle; the last column leaves the hand outside the grid, over no key's number. It is placed on its first
// frame and again whenever the screen changes size; while the column has no front key (a grid still building)
// it keeps its place. The element must be on a screen-space canvas, whose world units are screen pixels.
#pragma once

#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace Project::Scripts::Interface {

class PointAtFrontKey : public platform::Behaviour<PointAtFrontKey> {
public:
    int column = -1;           // from 0, left to right; -1: the last column
    float keyHalfWidth = 0.5f; // half the width of a key's box in its own units
    float reachLeft = 60;      // how far the element reaches left of its pivot, in canvas units

    void LateUpdate() override;

private:
    glm::ivec2 placedFor_{0, 0}; // the screen size it was placed for
};

} // namespace Project::Scripts::Interface
