/*
 * Looks the scene object up through its handle at each transform request and lets only the first
 * Init set the pool id.
 */
#include "extension-library/Pooling/PoolableObject.h"

#include "platform/core/Log.h"

namespace Extensions {

PoolableObject::PoolableObject(platform::GameObject& gameObject) : gameObject_(&gameObject) {}

platform::Transform* PoolableObject::transform() const {
    // Tested before use, since a destroyed object has no transform to return.
    platform::GameObject* go = gameObject_.Get();
    return go ? &go->transform() : nullptr;
}

void PoolableObject::Init(std::string newPoolId) {
    if (isInitialized) {
        platform::Debug::LogError(
            "You are attempting to initialize a poolable object, but it's already initialized!!");
        return;
    }
    poolId = std::move(newPoolId);
    isInitialized = true;
}

} // namespace Extensions
