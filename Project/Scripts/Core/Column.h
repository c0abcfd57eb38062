// Column: a stack of grid slots, from the front slot (index 0) to the back slot.
#pragma once

#include "platform/core/Component.h"

#include <vector>

namespace Project::Scripts::Core {

class Slot;

class Column : public platform::Behaviour<Column> {
public:
    std::vector<platform::Ref<Slot>> mySlots; // front first
};

} // namespace Project::Scripts::Core
