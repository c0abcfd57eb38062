#include "Project/Scripts/Core/Level.h"

#include "Project/Scripts/Core/Circle.h"

#include <algorithm>

namespace Project::Scripts::Core {

void Level::SetIndicatorsToCircles() {
    // Exactly three rings, whatever the number of rings; fewer rings or groups give fewer.
    const size_t count = std::min({size_t{3}, circles.size(), indicatorSlotsList.size()});
    for (size_t k = 0; k < count; ++k)
        if (Circle* ring = circles[k].Get()) ring->itemSlots = indicatorSlotsList[k].slots;
}

const Level::CircleData* Level::CircleDataOf(const Circle& circle) const {
    for (const auto& [ring, data] : CircleDatas)
        if (ring.Get() == &circle) return &data;
    return nullptr;
}

int Level::IndexOf(const Circle& circle) const {
    for (size_t i = 0; i < circles.size(); ++i)
        if (circles[i].Get() == &circle) return static_cast<int>(i);
    return -1;
}

} // namespace Project::Scripts::Core
