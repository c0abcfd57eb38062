/*
 * Finds pools by a text id taken from the template's instance id, so the same template leads to
 * the same pool. A hand-out goes from template or id to the pool and is then placed and
 * re-parented if asked; a release goes back through the pool id the instance carries. Timed
 * releases wait in a map ordered by due time, from which Update takes the earliest. That map holds
 * one release per time, so queueing moves a clashing time on.
 */
#include "extension-library/Pooling/PoolingManager.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

#include <cmath>
#include <cstdint>

namespace Extensions {

namespace {
constexpr size_t kPoolCapacity = 50;
constexpr float kMinShift = 0.05f;
constexpr float kMaxShift = 0.5f;

float Now() {
    return static_cast<float>(platform::Time::time);
}
} // namespace

PoolingManager::PoolingManager() {
    pools.reserve(kPoolCapacity);
}

// Pools are held by unique_ptr and can not be copied, so only the base is copied and both maps
// start empty.
PoolingManager::PoolingManager(const PoolingManager& other) : MonoSingleton<PoolingManager>(other) {
    pools.reserve(kPoolCapacity);
}

std::string PoolingManager::PoolIdOf(const platform::GameObject& templateObject) {
    const platform::ObjectId oid = templateObject.GetInstanceId();
    // Generation fills the high 32 bits and index the low ones: generation 2 and index 7 give 2 *
    // 4294967296 + 7, the text 8589934599.
    return std::to_string((static_cast<uint64_t>(oid.generation) << 32) | oid.index);
}

ObjectPool* PoolingManager::CreatePool(platform::GameObject* templateObject, int minSize, int maxSize,
                                       bool autoShrink, float autoReleaseDelay) {
    if (!templateObject) { // no object at all: there is no id to keep a pool under
        platform::Debug::LogError("You want to create an object pool for an object that is null!!");
        return nullptr;
    }
    std::string id = PoolIdOf(*templateObject);
    if (ObjectPool* existing = FindPool(id)) return existing;
    auto pool = std::make_unique<ObjectPool>(id, templateObject, minSize, maxSize, autoShrink,
                                             autoReleaseDelay, &transform());
    // Taken before the move below empties pool; the map then owns the pool, whose address stays
    // the same when the map grows.
    ObjectPool* result = pool.get();
    pools.emplace(std::move(id), std::move(pool));
    return result;
}

ObjectPool* PoolingManager::FindPool(const std::string& poolId) const {
    const auto it = pools.find(poolId);
    return it == pools.end() ? nullptr : it->second.get();
}

PoolableHandle PoolingManager::GetObject(platform::GameObject* templateObject, const glm::vec3& position,
                                         const glm::quat& rotation) {
    // Checked before PoolIdOf dereferences the template, so a destroyed template does not get a
    // pool here.
    if (!platform::Live(templateObject)) return nullptr;
    ObjectPool* pool = FindPool(PoolIdOf(*templateObject));
    if (!pool) pool = CreatePool(templateObject, 10, 30, true);
    PoolableHandle obj = pool->GetObject();
    if (obj) Place(obj, position, rotation);
    return obj;
}

PoolableHandle PoolingManager::GetObject(platform::GameObject* templateObject, const glm::vec3& position,
                                         const glm::quat& rotation, platform::Transform* parent) {
    PoolableHandle obj = GetObject(templateObject, position, rotation);
    if (obj) Reparent(obj, parent);
    return obj;
}

PoolableHandle PoolingManager::GetObject(const std::string& poolId) {
    ObjectPool* pool = FindPool(poolId);
    return pool ? pool->GetObject() : nullptr;
}

PoolableHandle PoolingManager::GetObject(const std::string& poolId, const glm::vec3& position,
                                         const glm::quat& rotation) {
    PoolableHandle obj = GetObject(poolId);
    if (obj) Place(obj, position, rotation);
    return obj;
}

PoolableHandle PoolingManager::GetObject(const std::string& poolId, const glm::vec3& position,
                                         const glm::quat& rotation, platform::Transform* parent) {
    PoolableHandle obj = GetObject(poolId, position, rotation);
    if (obj) Reparent(obj, parent);
    return obj;
}

void PoolingManager::Place(const PoolableHandle& obj, const glm::vec3& position, const glm::quat& rotation) {
    // Null when the scene object is gone; the instance is then left unplaced.
    if (platform::Transform* t = obj->transform()) {
        t->SetPosition(position);
        t->SetRotation(rotation);
    }
}

void PoolingManager::Reparent(const PoolableHandle& obj, platform::Transform* parent) {
    if (platform::Transform* t = obj->transform()) t->SetParent(parent, true);
}

bool PoolingManager::ReleaseObject(const PoolableHandle& obj) {
    if (!obj) return false;
    ObjectPool* pool = FindPool(obj->PoolId());
    if (!pool) {
        platform::Debug::Log("KeyNotFound: " + obj->PoolId());
        return false;
    }
    return pool->TryPoolObject(obj);
}

void PoolingManager::QueueObjectRelease(const PoolableHandle& obj, float delay) {
    if (std::isnan(delay)) {
        platform::Debug::LogWarning("A release can not be queued with a delay that is not a number!!");
        return;
    }
    if (delay == std::numeric_limits<float>::infinity()) return; // never
    float time = Now() + delay;
    // Two releases never share a time: a taken time moves on by a random step until it is free.
    while (objectsToRelease.contains(time)) {
        const float shifted = time + platform::Random::Range(kMinShift, kMaxShift);
        // Far from zero a step can round away: at 16777216 floats lie 2 apart, so adding 0.5
        // changes nothing. Going to the next float instead keeps the loop advancing.
        time = shifted > time ? shifted : std::nextafter(time, std::numeric_limits<float>::infinity());
    }
    if (time == std::numeric_limits<float>::infinity()) return; // beyond the range of time: never due
    objectsToRelease.emplace(time, obj);
}

void PoolingManager::Update() {
    if (objectsToRelease.empty()) return;
    const auto earliest = objectsToRelease.begin();
    // Strictly later than the due time, so a zero delay waits until the clock has moved on. With
    // releases due at 5.0 and 5.1 and the clock at 6.0, this call takes the first and the next
    // call the second.
    if (!(Now() > earliest->first)) return;
    // Moved into a local because erasing the entry destroys the handle stored there.
    const PoolableHandle obj = std::move(earliest->second);
    objectsToRelease.erase(earliest); // before the release, whose listeners may queue again
    ReleaseObject(obj);
}

} // namespace Extensions
