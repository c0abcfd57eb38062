// Object identity and liveness.
//
//   ObjectId     versioned slot id of every scene object and component
//   Object       base of GameObject and Component; registers itself, knows when it is destroyed
//   Ref<T>       handle to an Object that resolves to nullptr once the target is destroyed
//   Live(...)    the one existence test of the project
//
// A destroyed object's slot gets a new generation, so stale handles never resolve, even when the
// slot is reused after a scene reload. Handles are plain values and safe to keep in statics.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0; // 0 never names a live object
    bool operator==(const ObjectId&) const = default;
};

class Object {
public:
    Object();
    Object(const Object& other);
    Object& operator=(const Object&) { return *this; } // identity is never copied
    virtual ~Object();

    ObjectId GetInstanceId() const { return id_; }
    // True once Destroy was called; the memory lives on until the end of the frame.
    bool IsDestroyed() const { return destroyed_; }

    static Object* Resolve(ObjectId id);
    static size_t LiveObjectCount();

private:
    friend class Scene;
    void MarkDestroyed();
    ObjectId id_;
    bool destroyed_ = false;
};

class RefBase;

// While an Instantiate copies a tree, every handle copied into the new tree is recorded here so
// that handles pointing inside the source tree can be remapped to the copy.
class CloneContext {
public:
    static void Track(RefBase* ref);
    static CloneContext* Current();
    explicit CloneContext();
    ~CloneContext();
    CloneContext(const CloneContext&) = delete;
    CloneContext& operator=(const CloneContext&) = delete;
    std::vector<RefBase*> refs;

private:
    CloneContext* previous_;
};

class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* target) : id_(target ? target->GetInstanceId() : ObjectId{}) {}
    RefBase(const RefBase& other) : id_(other.id_) { CloneContext::Track(this); }
    RefBase& operator=(const RefBase& other) = default;

    Object* ResolveBase() const { return Object::Resolve(id_); }
    ObjectId Id() const { return id_; }
    void Reset(const Object* target) { id_ = target ? target->GetInstanceId() : ObjectId{}; }
    bool operator==(const RefBase& other) const { return id_ == other.id_; }

private:
    ObjectId id_;
};

template <class T> class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : RefBase(target) {}
    Ref(T& target) : RefBase(&target) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : RefBase(static_cast<T*>(other.Get())) {}
    Ref(const Ref&) = default;
    Ref& operator=(const Ref&) = default;

    // The target, or nullptr when it was never set or has been destroyed.
    T* Get() const { return dynamic_cast<T*>(ResolveBase()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const T* other) const { return Get() == other; }
    // Two handles are equal when they name the same object (the base's test, not hidden by the above).
    using RefBase::operator==;
};

template <class T> bool Live(const Ref<T>& ref) { return ref.Get() != nullptr; }
// For a pointer known to be valid memory (scene objects outlive the frame they are destroyed in).
inline bool Live(const Object* object) { return object != nullptr && !object->IsDestroyed(); }

} // namespace platform
