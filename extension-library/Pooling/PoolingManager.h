// PoolingManager: the scene's pools by id, and the queue of timed releases.
//
//   CreatePool(template, ...)     the pool of a template, made on first use (later sizes are ignored)
//   GetObject(template, ...)      an instance of the template's pool (made with 10..30, auto-shrink),
//                                 placed in world space and optionally re-parented
//   GetObject(poolId, ...)        the same for an existing pool; an unknown id gives null
//   ReleaseObject(obj)            gives an instance back to its pool
//   QueueObjectRelease(obj, s)    releases it s seconds of scaled game time from now
//
// Each frame the earliest due queued release happens, at most one per frame. A queued release is
// never cancelled: when its instance was released by hand meanwhile, the pool refuses it.
// Idle instances of the manager's pools are children of the manager's object.
#pragma once

#include "extension-library/Pooling/ObjectPool.h"
#include "extension-library/Singletons/MonoSingleton.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace Extensions {

class PoolingManager : public MonoSingleton<PoolingManager> {
public:
    PoolingManager();
    // A copy of the manager's object starts with no pools and an empty queue.
    PoolingManager(const PoolingManager& other);

    // The id the manager gives the pool of `templateObject`: the decimal text of its instance id.
    static std::string PoolIdOf(const platform::GameObject& templateObject);

    // The pool of `templateObject`, under the manager's object. Null only for a null template; a
    // destroyed one gets an uninitialised pool, kept under its id.
    ObjectPool* CreatePool(platform::GameObject* templateObject, int minSize, int maxSize, bool autoShrink,
                           float autoReleaseDelay = std::numeric_limits<float>::infinity());

    PoolableHandle GetObject(platform::GameObject* templateObject, const glm::vec3& position,
                             const glm::quat& rotation, platform::Transform* parent);
    PoolableHandle GetObject(platform::GameObject* templateObject, const glm::vec3& position,
                             const glm::quat& rotation);
    PoolableHandle GetObject(const std::string& poolId, const glm::vec3& position, const glm::quat& rotation,
                             platform::Transform* parent);
    PoolableHandle GetObject(const std::string& poolId, const glm::vec3& position, const glm::quat& rotation);
    PoolableHandle GetObject(const std::string& poolId);

    bool ReleaseObject(const PoolableHandle& obj);
    // A time already queued is moved 0.05 to 0.5 s later (again, until it is free). A NaN delay is
    // refused; +infinity never releases.
    void QueueObjectRelease(const PoolableHandle& obj, float delay);

    // The pool with this id, or nullptr.
    ObjectPool* FindPool(const std::string& poolId) const;
    size_t QueuedReleaseCount() const { return objectsToRelease.size(); }

    void Update() override;

private:
    static void Place(const PoolableHandle& obj, const glm::vec3& position, const glm::quat& rotation);
    static void Reparent(const PoolableHandle& obj, platform::Transform* parent);

    std::unordered_map<std::string, std::unique_ptr<ObjectPool>> pools;
    std::map<float, PoolableHandle> objectsToRelease;
};

} // namespace Extensions
