// Slot: one place of a grid column, holding at most one key.
#pragma once

#include "platform/core/Component.h"

namespace Project::Scripts::Core {

class Item;

class Slot : public platform::Behaviour<Slot> {
public:
    platform::Ref<Item> myItem; // the key standing in the slot, or empty
};

} // namespace Project::Scripts::Core
