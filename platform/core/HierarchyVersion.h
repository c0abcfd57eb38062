// HierarchyVersion: a counter that changes with everything that can change which components a
// scene lists for a type (Scene::FindObjectsOfType) or which object is below which: objects and
// components made, copied or destroyed, activation, parents, enabling, scenes made and dropped.
//
// Lists that are read several times a frame and change seldom (the root canvases) keep the value
// they were made at and are made again only when it has moved on. One counter for every scene:
// a change in any of them makes every such list again, which is rare and always correct.
#pragma once

#include <cstdint>

namespace platform {

class HierarchyVersion {
public:
    static uint64_t Value() { return value_; }
    static void Bump() { ++value_; }

private:
    static inline uint64_t value_ = 1;
};

} // namespace platform
