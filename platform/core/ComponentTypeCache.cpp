#include "platform/core/ComponentTypeCache.h"

#include <cstdint>

namespace platform {

size_t ComponentTypeCache::Hash(const std::type_info& type, size_t mask) {
    // type_info objects are at least pointer aligned: the low bits carry nothing.
    const auto address = reinterpret_cast<std::uintptr_t>(&type);
    return static_cast<size_t>((address >> 4) ^ (address >> 12)) & mask;
}

ComponentTypeCache::Answer ComponentTypeCache::Find(const std::type_info& type) const {
    if (slots_.empty()) return Answer::Unknown;
    const size_t mask = slots_.size() - 1;
    for (size_t i = Hash(type, mask);; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.type == &type) return s.isT ? Answer::Yes : Answer::No;
        if (!s.type) return Answer::Unknown;
    }
}

void ComponentTypeCache::Remember(const std::type_info& type, bool isT) {
    if ((used_ + 1) * 2 > slots_.size()) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 32 : old.size() * 2, Slot{});
        used_ = 0;
        for (const Slot& s : old)
            if (s.type) Remember(*s.type, s.isT);
    }
    const size_t mask = slots_.size() - 1;
    size_t i = Hash(type, mask);
    while (slots_[i].type && slots_[i].type != &type)
        i = (i + 1) & mask;
    if (!slots_[i].type) ++used_;
    slots_[i] = {&type, isT};
}

} // namespace platform
