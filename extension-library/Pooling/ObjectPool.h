// ObjectPool: the reusable instances of one template.
//
//   constructor     copies the template (deactivated) and makes minSize idle instances from the copy
//   GetObject()     hands out an idle instance, else a new one up to maxSize, else reuses the busy
//                   instance handed out longest ago
//   TryPoolObject   takes a handed-out instance back (idle, inactive, under the pool's parent)
//   Update()        one auto-shrink step: after a quiet minute, one idle instance per half second
//                   is destroyed, down to minSize; the pool's owner calls it, e.g. each frame
//
// Idle instances are a stack: the last one given back is the next one handed out. Times are the
// platform's scaled game time in seconds. An exception of a use or release listener passes on to
// the caller; the instance then stays handed out (use) or is idle but still active (release), and
// the counts add up.
#pragma once

#include "extension-library/Pooling/PoolableObject.h"

#include "platform/core/GameObject.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Extensions {

class ObjectPool {
public:
    // A null or destroyed template leaves the pool uninitialised (logged); it then refuses all use.
    // maxSize is raised to minSize when smaller; negative sizes count as 0. An autoReleaseDelay
    // other than +infinity queues every hand-out for release that many seconds later.
    ObjectPool(std::string id, platform::GameObject* templateObject, int minSize, int maxSize,
               bool autoShrink, float autoReleaseDelay, platform::Transform* parent);
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    const std::string& Id() const { return id; }
    bool IsInitialized() const { return initialized; }
    int MinSize() const { return minSize; }
    int MaxSize() const { return maxSize; }
    // Instances made and not shrunk away, idle or handed out.
    int CurrentSize() const { return currentSize; }
    const std::vector<PoolableHandle>& AvailableObjects() const { return availableObjects; }
    const std::vector<PoolableHandle>& InUseObjects() const { return inUseObjects; }

    void Update();
    // An active instance, or null: uninitialised pool, no instance to reuse (maximum 0), or the
    // template copy is gone so no instance can be made. Each refusal is logged.
    PoolableHandle GetObject();
    // True when `obj` was handed out by this pool and is now idle again. Refused (logged): an
    // uninitialised pool, null, another pool's instance, an instance that is not handed out.
    bool TryPoolObject(const PoolableHandle& obj);

private:
    static PoolableHandle CreateNewObject(platform::GameObject* templateObject, platform::Transform* parent,
                                          const std::string& poolId);
    // Removes destroyed instances from the end of a list, forgetting them.
    void DropDestroyedAtEnd(std::vector<PoolableHandle>& list);

    platform::Ref<platform::GameObject> templateObject;
    platform::Ref<platform::Transform> parent;
    std::string id;
    std::vector<PoolableHandle> availableObjects;
    std::vector<PoolableHandle> inUseObjects;
    int minSize = 0;
    int maxSize = 0;
    int currentSize = 0;
    bool initialized = false;
    float lastObjectGetTime = 0;
    bool autoShrink = false;
    float nextShrinkTime = 0;
    float autoReleaseDelay = std::numeric_limits<float>::infinity();
};

} // namespace Extensions
