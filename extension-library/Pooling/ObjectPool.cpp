/*
 * Hands out instances of a template object and takes them back for reuse. GetObject takes an idle
 * instance, creates one while the pool is below maxSize, or otherwise reuses a busy one;
 * TryPoolObject moves a busy instance back to the idle list, and Update gradually destroys idle
 * surplus. Between calls currentSize equals the idle and busy entries together, so each path that
 * forgets an instance also lowers it. A pool whose constructor got no live template stays
 * uninitialised and hands out nothing.
 */
#include "extension-library/Pooling/ObjectPool.h"

#include "extension-library/Pooling/PoolingManager.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace Extensions {

namespace {
constexpr const char* kNotInitialized = "This pool can not be used, it's not initialized properly!";
constexpr float kQuietTimeBeforeShrink = 60.0f;
constexpr float kShrinkInterval = 0.5f;

float Now() {
    return static_cast<float>(platform::Time::time);
}
} // namespace

ObjectPool::ObjectPool(std::string poolId, platform::GameObject* templateSource, int minimum, int maximum,
                       bool shrink, float releaseDelay, platform::Transform* poolParent) {
    if (!platform::Live(templateSource)) {
        platform::Debug::LogError("You want to create an object pool for an object that is null!!");
        return;
    }
    if (minimum < 0 || maximum < 0) {
        platform::Debug::LogWarning("ObjectPool \"" + poolId + "\": negative sizes count as 0 (minSize " +
                                    std::to_string(minimum) + ", maxSize " + std::to_string(maximum) + ")");
    }
    // The copy is deactivated before its build completes, so its components never wake: it is only
    // a stencil for the instances, which wake on their first hand-out.
    platform::Scene& scene = platform::Scene::Current();
    scene.BeginBuild();
    platform::GameObject& copy = scene.Instantiate(*templateSource, poolParent);
    copy.SetActive(false);
    scene.EndBuild();
    templateObject = &copy;

    parent = poolParent;
    // Moved only after the warning above has read poolId; from here on the code uses id.
    id = std::move(poolId);
    minSize = std::max(0, minimum);
    // A maximum below the minimum is raised to it: sizes 5 and 3 give minSize 5 and maxSize 5.
    maxSize = std::max(std::max(0, maximum), minSize);
    currentSize = minSize;
    availableObjects.reserve(static_cast<size_t>(maxSize));
    inUseObjects.reserve(static_cast<size_t>(maxSize));
    for (int i = 0; i < currentSize; ++i) {
        PoolableHandle instance = CreateNewObject(&copy, poolParent, id);
        instance->gameObject()->SetActive(false);
        availableObjects.push_back(std::move(instance));
    }
    autoReleaseDelay = releaseDelay;
    autoShrink = shrink;
    initialized = true;
}

PoolableHandle ObjectPool::CreateNewObject(platform::GameObject* templateSource, platform::Transform* parent,
                                           const std::string& poolId) {
    // A destroyed template gives null, which GetObject reports as an error.
    if (!platform::Live(templateSource)) return nullptr;
    PoolableHandle instance =
        std::make_shared<PoolableObject>(platform::Scene::Current().Instantiate(*templateSource, parent));
    instance->Init(poolId);
    return instance;
}

void ObjectPool::DropDestroyedAtEnd(std::vector<PoolableHandle>& list) {
    // Only the end is checked, because instances are taken from there; destroyed entries deeper
    // down are dropped once they reach the end. Lowering currentSize frees room for a replacement.
    while (!list.empty() && !list.back()->gameObject()) {
        list.pop_back();
        --currentSize;
    }
}

PoolableHandle ObjectPool::GetObject() {
    if (!initialized) {
        platform::Debug::LogError(kNotInitialized);
        return nullptr;
    }
    PoolableHandle instance;
    // Each pass finds an instance, gives up or forgets a destroyed busy one. With maxSize 3, all
    // busy and the front one destroyed, currentSize falls to 2 and the next pass creates a new
    // instance.
    while (!instance) {
        DropDestroyedAtEnd(availableObjects);
        if (!availableObjects.empty()) {
            instance = std::move(availableObjects.back());
            availableObjects.pop_back();
            inUseObjects.push_back(instance);
        } else if (currentSize < maxSize) {
            instance = CreateNewObject(templateObject.Get(), parent.Get(), id);
            if (!instance) {
                platform::Debug::LogError("This pool can not make new objects, its template was destroyed!!");
                return nullptr;
            }
            ++currentSize;
            inUseObjects.push_back(instance);
        } else if (inUseObjects.empty()) {
            platform::Debug::LogWarning("This pool has no object to hand out, its maximum size is 0!!");
            return nullptr;
        } else {
            // Reuse the busy instance handed out longest ago: it goes to the end, the last one takes
            // its place. It is not released first.
            std::swap(inUseObjects.front(), inUseObjects.back());
            if (inUseObjects.back()->gameObject()) {
                instance = inUseObjects.back();
            } else { // destroyed while handed out: forget it and try again
                inUseObjects.pop_back();
                --currentSize;
            }
        }
    }
    // Restarts the quiet period that Update waits out before shrinking.
    lastObjectGetTime = Now();
    instance->gameObject()->SetActive(true);
    instance->OnUse();
    // An infinite delay means no automatic release; a delay of 0 is still queued.
    if (autoReleaseDelay != std::numeric_limits<float>::infinity())
        PoolingManager::Instance()->QueueObjectRelease(instance, autoReleaseDelay);
    return instance;
}

bool ObjectPool::TryPoolObject(const PoolableHandle& obj) {
    if (!initialized) {
        platform::Debug::LogError(kNotInitialized);
        return false;
    }
    if (!obj) {
        platform::Debug::LogError("The object you want to pool is null!!");
        return false;
    }
    // A handle from another pool with the same id would pass this test, but the search below still
    // turns it away.
    if (obj->PoolId() != id) {
        platform::Debug::LogError(
            "You want to put an object back in this pool, but it doesn't belong here!!");
        return false;
    }
    const auto it = std::find(inUseObjects.begin(), inUseObjects.end(), obj);
    if (it == inUseObjects.end()) {
        // Idle already (a second release, or a queued release after one by hand): taking it again
        // would let two callers be handed the same instance.
        platform::Debug::LogWarning("You want to put an object back in this pool, but it's not in use!!");
        return false;
    }
    // Taken off the busy list before OnReleased runs, so a listener releasing the same object
    // again is stopped by the search above.
    inUseObjects.erase(it);
    if (!obj->gameObject()) {
        --currentSize; // destroyed while handed out: nothing left to reuse
        platform::Debug::LogWarning("The object you want to pool was destroyed, the pool forgets it!!");
        return false;
    }
    availableObjects.push_back(obj);
    obj->OnReleased();
    if (platform::GameObject* go = obj->gameObject()) { // a release listener may have destroyed it
        go->transform().SetParent(parent.Get(), true);
        go->SetActive(false);
    }
    return true;
}

void ObjectPool::Update() {
    // The idle count alone is compared with minSize; busy instances do not count towards it.
    if (!initialized || !autoShrink || static_cast<int>(availableObjects.size()) <= minSize) return;
    const float now = Now();
    // After a last hand-out at 100 s, shrinking starts just past 160 s and removes at most one
    // instance per 0.5 s.
    if (!(now > lastObjectGetTime + kQuietTimeBeforeShrink && now > nextShrinkTime)) return;
    PoolableHandle last = std::move(availableObjects.back());
    availableObjects.pop_back();
    // An idle instance destroyed elsewhere has no game object left, so it is only forgotten.
    if (platform::GameObject* go = last->gameObject()) platform::Destroy(go);
    nextShrinkTime = now + kShrinkInterval;
    --currentSize;
}

} // namespace Extensions
