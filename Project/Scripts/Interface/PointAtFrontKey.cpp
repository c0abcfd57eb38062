/*
 * Places an interface element beside a key by projecting the key's box to the screen. LateUpdate
 * does the work once per screen size: it records the size only after placing the element, so a
 * missing key, box or camera just means another try on the next frame.
 */
#include "Project/Scripts/Interface/PointAtFrontKey.h"

#include "Project/Scripts/Core/Column.h"
#include "Project/Scripts/Core/Item.h"
#include "Project/Scripts/Core/PlayerGrid.h"
#include "Project/Scripts/Core/Slot.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"

namespace Project::Scripts::Interface {

namespace {

const Scripts::Core::Item* FrontKey(int column) {
    const auto* grid = platform::FindObjectOfType<Scripts::Core::PlayerGrid>();
    if (!grid || grid->columns.empty()) return nullptr;
    // Any negative column means the last one: with four columns -1 gives index 3, while 4 is out
    // of range and gives no key.
    const size_t index = column < 0 ? grid->columns.size() - 1 : static_cast<size_t>(column);
    if (index >= grid->columns.size()) return nullptr;
    const Scripts::Core::Column* target = grid->columns[index].Get();
    return target ? Scripts::Core::PlayerGrid::FrontSlotKey(*target) : nullptr;
}

} // namespace

void PointAtFrontKey::LateUpdate() {
    const glm::ivec2 screen(platform::Screen::width, platform::Screen::height);
    if (screen == placedFor_) return;
    const Scripts::Core::Item* key = FrontKey(column);
    const platform::Camera* camera = platform::Camera::main();
    if (!key || !key->boxModel || !camera) return;
    const platform::Transform& box = *key->boxModel;
    const float halfWidth = keyHalfWidth * box.GetLossyScale().x;
    const glm::vec3 centre = camera->WorldToScreenPoint(box.GetPosition());
    // The edge is taken along the camera's right, so its distance from the centre on screen is the
    // box's half width in pixels.
    const glm::vec3 edge =
        camera->WorldToScreenPoint(box.GetPosition() + camera->transform().Right() * halfWidth);
    if (centre.z <= 0) return;
    const float halfPixels = std::abs(edge.x - centre.x);
    // The canvas is laid out later in the frame: lay it out now, so that its world units are
    // already screen pixels.
    if (platform::Canvas* canvas = platform::Canvas::RootCanvasOf(transform())) canvas->UpdateLayout();
    const float reach = reachLeft * transform().GetLossyScale().x; // canvas units to pixels
    // With the centre at x 500, the edge at 540 and a reach of 60 pixels, the pivot goes to 540 +
    // 10 + 60 = 610, which leaves 10 pixels between box and element; it sits 8 pixels below the
    // centre.
    transform().SetPosition(
        glm::vec3(edge.x + halfPixels * 0.25f + reach, centre.y - halfPixels * 0.2f, 0.0f));
    placedFor_ = screen;
}

} // namespace Project::Scripts::Interface
