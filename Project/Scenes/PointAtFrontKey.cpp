#include "Project/Scenes/PointAtFrontKey.h"

#include "Project/Scenes/GameDebugHooks.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"

namespace Project::Scenes {

void PointAtFrontKey::Start() {
    // The canvas is laid out later in the frame: lay it out now, so that its world units are
    // already screen pixels.
    if (platform::Canvas* canvas = platform::Canvas::RootCanvasOf(transform())) canvas->UpdateLayout();
    glm::vec2 point;
    // No such key (a grid still building): the element keeps the place the scene gave it.
    if (LocateColumn(column, point)) transform().SetPosition(glm::vec3(point, 0.0f));
}

} // namespace Project::Scenes
