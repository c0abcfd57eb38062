// PoolableObject: one pooled instance, the id of its pool and the events of its hand-outs.
//
//   OnUseEvent        raised each time the instance is handed out
//   OnReleasedEvent   raised when it goes back into its pool
//   Init(poolId)      sets the pool id once
//
// The wrapped scene object is held by handle: gameObject() and transform() are null once it has
// been destroyed (by a pool's shrink step, or by a scene reload).
#pragma once

#include "extension-library/Activities/CallableList.h"

#include "platform/core/GameObject.h"

#include <memory>
#include <string>

namespace Extensions {

class PoolableObject {
public:
    explicit PoolableObject(platform::GameObject& gameObject);
    PoolableObject(const PoolableObject&) = delete;
    PoolableObject& operator=(const PoolableObject&) = delete;

    CallableList<void()> OnReleasedEvent;
    CallableList<void()> OnUseEvent;

    // Empty until Init.
    const std::string& PoolId() const { return poolId; }
    // The wrapped instance, or nullptr once it was destroyed.
    platform::GameObject* gameObject() const { return gameObject_.Get(); }
    platform::Transform* transform() const;

    // Sets the pool id; a second call is refused with an error line and keeps the first id.
    void Init(std::string newPoolId);
    void OnUse() const { OnUseEvent.Invoke(); }
    void OnReleased() const { OnReleasedEvent.Invoke(); }

private:
    bool isInitialized = false;
    std::string poolId;
    platform::Ref<platform::GameObject> gameObject_;
};

// How pools, the manager and callers hold an instance: it outlives its scene object, so a queued
// release of an instance that was shrunk away is refused instead of touching freed memory.
using PoolableHandle = std::shared_ptr<PoolableObject>;

} // namespace Extensions
