// Level: the designer's data of one level layout.
//
//   circles              the rings in ring order; ring choice, promotion and the stuck check walk it
//   itemScaleFixerList   per ring position: the local scale of a key's box model on that ring
//   circleOffset         per ring position: the radius of a key's box model on that ring; entry 0
//                        is also the box offset of keys standing in the grid
//   CircleDatas          per ring: its colour, in the designer's own order (the colour rule's order)
//   indicatorSlotsList   groups of entry indicators; group k belongs to the ring at position k
//
// Positions are indexes into `circles` at the moment of use: when the first ring is dropped at
// level start, the others move up and take the scale and radius of the position they move into.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"

#include <glm/glm.hpp>
#include <memory>
#include <utility>
#include <vector>

namespace Project::Scripts::Core {

class Circle;

// The indicator objects of one ring: entry 0 shows the front end, entry 1 the back end. Shared
// between a group and the ring that takes it, as one list object.
using IndicatorList = std::shared_ptr<std::vector<platform::Ref<platform::GameObject>>>;

class Level : public platform::Behaviour<Level> {
public:
    struct CircleData {
        platform::MaterialPtr circleMaterial; // what a key's box shows on this ring
    };
    struct IndicatorSlots {
        IndicatorList slots = std::make_shared<std::vector<platform::Ref<platform::GameObject>>>();
    };

    std::vector<glm::vec3> itemScaleFixerList;
    std::vector<float> circleOffset;
    std::vector<platform::Ref<Circle>> circles;
    // An ordered dictionary: lookups go by ring, the colour rule walks the entries in order.
    std::vector<std::pair<platform::Ref<Circle>, CircleData>> CircleDatas;
    std::vector<IndicatorSlots> indicatorSlotsList;

    // Rings circles[0..2] take the lists of groups 0..2 as their indicators (the same list objects).
    void SetIndicatorsToCircles();

    // The ring's entry in CircleDatas, or nullptr when the designer gave it none.
    const CircleData* CircleDataOf(const Circle& circle) const;
    // Position of the ring in `circles`, or -1.
    int IndexOf(const Circle& circle) const;
};

} // namespace Project::Scripts::Core
