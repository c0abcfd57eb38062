#include "platform/core/Object.h"

namespace platform {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct Registry {
    std::vector<Slot> slots;
    std::vector<uint32_t> freeList;
    size_t live = 0;
};

Registry& registry() {
    static Registry r;
    return r;
}

thread_local CloneContext* currentClone = nullptr;

} // namespace

Object::Object() {
    Registry& r = registry();
    uint32_t index;
    if (!r.freeList.empty()) {
        index = r.freeList.back();
        r.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(r.slots.size());
        r.slots.push_back({});
    }
    r.slots[index].object = this;
    id_ = {index, r.slots[index].generation};
    ++r.live;
}

Object::Object(const Object&) : Object() {}

Object::~Object() {
    Registry& r = registry();
    Slot& slot = r.slots[id_.index];
    slot.object = nullptr;
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;
    r.freeList.push_back(id_.index);
    --r.live;
}

void Object::MarkDestroyed() { destroyed_ = true; }

Object* Object::Resolve(ObjectId id) {
    if (id.generation == 0) return nullptr;
    Registry& r = registry();
    if (id.index >= r.slots.size()) return nullptr;
    const Slot& slot = r.slots[id.index];
    if (slot.generation != id.generation || slot.object == nullptr || slot.object->destroyed_) return nullptr;
    return slot.object;
}

size_t Object::LiveObjectCount() { return registry().live; }

CloneContext::CloneContext() : previous_(currentClone) { currentClone = this; }
CloneContext::~CloneContext() { currentClone = previous_; }
CloneContext* CloneContext::Current() { return currentClone; }
void CloneContext::Track(RefBase* ref) {
    if (currentClone) currentClone->refs.push_back(ref);
}

} // namespace platform
