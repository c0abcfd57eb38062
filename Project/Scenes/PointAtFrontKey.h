// PointAtFrontKey: on its first frame, moves its interface element onto the screen point of a
// grid column's front key (the tutorial hand starts there, pointing at the first tap).
// The element must be on a screen-space canvas, whose world units are screen pixels.
#pragma once

#include "platform/core/Component.h"

namespace Project::Scenes {

class PointAtFrontKey : public platform::Behaviour<PointAtFrontKey> {
public:
    int column = 0; // from 0, left to right

    void Start() override;
};

} // namespace Project::Scenes
