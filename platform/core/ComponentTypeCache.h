// ComponentTypeCache: whether a component type is a T, remembered per most-derived type, and
// ComponentCast<T>, the cast GetComponent and FindObjectsOfType use.
//
// Those test every component of an object, or of the whole scene, against T several times a
// frame. GCC's dynamic_cast compares type names with strcmp at each step of the class hierarchy;
// ComponentCast asks dynamic_cast once per most-derived type and afterwards looks the answer up by
// the address of the component's type_info, then converts with static_cast. The most-derived type
// alone decides whether a component is a T, so the first answer holds for every component of that
// type. The table of each T grows only when a type is tested for the first time (warm-up).
#pragma once

#include <cstddef>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace platform {

class Component;

class ComponentTypeCache {
public:
    enum class Answer { Unknown, Yes, No };
    Answer Find(const std::type_info& type) const;
    void Remember(const std::type_info& type, bool isT);

private:
    struct Slot {
        const std::type_info* type = nullptr;
        bool isT = false;
    };
    static size_t Hash(const std::type_info& type, size_t mask);
    std::vector<Slot> slots_; // open addressing, a power of two long, at most half full
    size_t used_ = 0;
};

// dynamic_cast<T*>(component) for T derived from Component, through the cache above; any other T
// (an interface a component may implement) is a plain dynamic_cast. C is Component, a template
// parameter only so that typeid(*component) waits for Component to be complete (clang insists).
template <class T, class C> T* ComponentCast(C* component) {
    if constexpr (std::is_base_of_v<Component, T>) {
        static ComponentTypeCache cache;
        const std::type_info& type = typeid(*component);
        ComponentTypeCache::Answer answer = cache.Find(type);
        if (answer == ComponentTypeCache::Answer::Unknown) {
            const bool isT = dynamic_cast<T*>(component) != nullptr;
            cache.Remember(type, isT);
            answer = isT ? ComponentTypeCache::Answer::Yes : ComponentTypeCache::Answer::No;
        }
        return answer == ComponentTypeCache::Answer::Yes ? static_cast<T*>(component) : nullptr;
    } else {
        return dynamic_cast<T*>(component);
    }
}

} // namespace platform
