#include "PoolingFixture.h"

#include "platform/core/Random.h"

#include <glm/gtc/quaternion.hpp>
#include <limits>

namespace {

using Extensions::ObjectPool;
using Extensions::PoolableHandle;
using Extensions::PoolingManager;
using platform::LogLevel;
using pooling_test::EventJournal;
using pooling_test::PoolingTest;

constexpr float kNever = std::numeric_limits<float>::infinity();
const glm::quat kTurned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));

using PoolingManagerTest = PoolingTest;

TEST_F(PoolingManagerTest, CreatePoolMakesOnePoolPerTemplateAndIgnoresLaterSizes) {
    ObjectPool* first = Manager().CreatePool(&prefab, 3, 5, false);
    ObjectPool* second = Manager().CreatePool(&prefab, 8, 9, true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->MinSize(), 3);
    EXPECT_EQ(first->MaxSize(), 5);
    EXPECT_EQ(first->Id(), PoolingManager::PoolIdOf(prefab));
    EXPECT_EQ(first->AvailableObjects().front()->transform()->GetParent(), &Manager().transform());
    EXPECT_EQ(Manager().FindPool(first->Id()), first);
}

TEST_F(PoolingManagerTest, PoolIdsAreTheDecimalInstanceIdsOfTheTemplates) {
    platform::GameObject& other = platform::GameObject::Create("Other");
    const std::string a = PoolingManager::PoolIdOf(prefab);
    const std::string b = PoolingManager::PoolIdOf(other);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.find_first_not_of("0123456789"), std::string::npos);
}

TEST_F(PoolingManagerTest, ADestroyedTemplateGetsAnUnusablePoolKeptUnderItsId) {
    platform::GameObject& gone = platform::GameObject::Create("Gone");
    platform::Destroy(&gone);
    ObjectPool* pool = Manager().CreatePool(&gone, 2, 2, false);
    ASSERT_NE(pool, nullptr);
    EXPECT_FALSE(pool->IsInitialized());
    EXPECT_EQ(Manager().FindPool(PoolingManager::PoolIdOf(gone)), pool);
    EXPECT_TRUE(
        log.Contains("You want to create an object pool for an object that is null!!", LogLevel::Error));
    EXPECT_EQ(Manager().CreatePool(nullptr, 2, 2, false), nullptr);
}

TEST_F(PoolingManagerTest, GetObjectByTemplateMakesTheDefaultPoolAndPlacesTheInstance) {
    const PoolableHandle obj = Manager().GetObject(&prefab, {1, 2, 3}, kTurned);
    ASSERT_NE(obj, nullptr);
    ObjectPool* pool = Manager().FindPool(PoolingManager::PoolIdOf(prefab));
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->MinSize(), 10);
    EXPECT_EQ(pool->MaxSize(), 30);
    EXPECT_EQ(obj->transform()->GetParent(), &Manager().transform())
        << "without a parent it stays under the manager";
    EXPECT_EQ(obj->transform()->GetPosition(), glm::vec3(1, 2, 3));
    EXPECT_NEAR(glm::dot(obj->transform()->GetRotation(), kTurned), 1.0f, 1e-5f);
    EXPECT_TRUE(obj->gameObject()->activeInHierarchy());
    EXPECT_EQ(Manager().GetObject(static_cast<platform::GameObject*>(nullptr), {0, 0, 0}, kTurned), nullptr);
}

TEST_F(PoolingManagerTest, GetObjectWithAParentKeepsTheWorldPose) {
    platform::GameObject& board = platform::GameObject::Create("Board");
    board.transform().SetPosition({10, 0, 0});
    const PoolableHandle obj = Manager().GetObject(&prefab, {1, 2, 3}, kTurned, &board.transform());
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->transform()->GetParent(), &board.transform());
    EXPECT_EQ(obj->transform()->GetPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(obj->transform()->GetLocalPosition(), glm::vec3(-9, 2, 3));

    const std::string id = PoolingManager::PoolIdOf(prefab);
    const PoolableHandle byId = Manager().GetObject(id, {0, 5, 0}, glm::quat(1, 0, 0, 0), &board.transform());
    ASSERT_NE(byId, nullptr);
    EXPECT_EQ(byId->transform()->GetLocalPosition(), glm::vec3(-10, 5, 0));
}

TEST_F(PoolingManagerTest, AnUnknownPoolIdGivesNullAndAReleaseIntoItLogsKeyNotFound) {
    EXPECT_EQ(Manager().GetObject("12345"), nullptr);
    EXPECT_EQ(Manager().GetObject("12345", {0, 0, 0}, kTurned), nullptr);
    EXPECT_TRUE(log.Lines().empty());

    ObjectPool stray("stray", &prefab, 1, 1, false, kNever, nullptr);
    const PoolableHandle obj = stray.GetObject();
    EXPECT_FALSE(Manager().ReleaseObject(obj));
    EXPECT_TRUE(log.Contains("KeyNotFound: stray", LogLevel::Info));
    EXPECT_FALSE(Manager().ReleaseObject(nullptr));
}

TEST_F(PoolingManagerTest, ReleaseObjectGivesTheInstanceBackToItsPool) {
    const PoolableHandle obj = Manager().GetObject(&prefab, {0, 0, 0}, kTurned);
    EXPECT_TRUE(Manager().ReleaseObject(obj));
    EXPECT_FALSE(obj->gameObject()->activeSelf());
    EXPECT_FALSE(Manager().ReleaseObject(obj)) << "already idle";
    EXPECT_EQ(Manager().GetObject(PoolingManager::PoolIdOf(prefab)), obj);
}

// Queued releases ------------------------------------------------------------------------------

TEST_F(PoolingManagerTest, DueReleasesHappenOnePerFrameEarliestFirst) {
    ObjectPool* pool = Manager().CreatePool(&prefab, 3, 3, false);
    EventJournal events;
    std::vector<PoolableHandle> out;
    for (int i = 0; i < 3; ++i) {
        out.push_back(pool->GetObject());
        events.Watch(out.back());
    }
    Manager().QueueObjectRelease(out[2], 0.3f);
    Manager().QueueObjectRelease(out[0], 0.1f);
    Manager().QueueObjectRelease(out[1], 0.2f);
    EXPECT_EQ(Manager().QueuedReleaseCount(), 3u);
    runtime.Tick(1.0f); // all three due at once
    const int firstFrame = platform::Time::frameCount;
    runtime.TickFrames(3);

    ASSERT_EQ(events.entries.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(events.entries[i].what, "released");
        EXPECT_EQ(events.entries[i].object, out[i].get());
        EXPECT_EQ(events.entries[i].frame, firstFrame + i);
    }
    EXPECT_EQ(Manager().QueuedReleaseCount(), 0u);
}

TEST_F(PoolingManagerTest, AReleaseIsNotDueUntilItsTimeHasPassed) {
    const PoolableHandle obj = Manager().GetObject(&prefab, {0, 0, 0}, kTurned);
    Manager().QueueObjectRelease(obj, 0.5f);
    const double releaseAt = platform::Time::time + 0.5;
    while (platform::Time::time + platform::Time::kFixedDelta <= releaseAt) {
        runtime.Tick();
        ASSERT_TRUE(obj->gameObject()->activeSelf()) << "released early at " << platform::Time::time;
    }
    runtime.TickFrames(2);
    EXPECT_FALSE(obj->gameObject()->activeSelf());
}

TEST_F(PoolingManagerTest, TwoReleasesForOneMomentAreBothKeptTheSecondShiftedByARandomStep) {
    ObjectPool* pool = Manager().CreatePool(&prefab, 2, 2, false);
    EventJournal events;
    const PoolableHandle a = pool->GetObject();
    const PoolableHandle b = pool->GetObject();
    events.Watch(a);
    events.Watch(b);

    platform::Random::InitState(77);
    const float step = platform::Random::Range(0.05f, 0.5f);
    platform::Random::InitState(77);
    const float at = static_cast<float>(platform::Time::time) + 1.0f;
    Manager().QueueObjectRelease(a, 1.0f);
    Manager().QueueObjectRelease(b, 1.0f);
    EXPECT_EQ(Manager().QueuedReleaseCount(), 2u);

    runtime.TickFrames(150);
    ASSERT_EQ(events.entries.size(), 2u);
    EXPECT_EQ(events.entries[0].object, a.get());
    EXPECT_EQ(events.entries[1].object, b.get());
    // Each is released on the first frame whose time is past its own release time.
    EXPECT_GT(events.entries[0].time, at);
    EXPECT_LT(events.entries[0].time - platform::Time::kFixedDelta, at + 1e-4);
    EXPECT_GT(events.entries[1].time, at + step);
    EXPECT_LT(events.entries[1].time - platform::Time::kFixedDelta, at + step + 1e-4);
}

TEST_F(PoolingManagerTest, AShiftedTimeThatIsTakenTooMovesOnUntilItIsFree) {
    ObjectPool* pool = Manager().CreatePool(&prefab, 3, 3, false);
    EventJournal events;
    std::vector<PoolableHandle> out;
    for (int i = 0; i < 3; ++i) {
        out.push_back(pool->GetObject());
        events.Watch(out.back());
    }
    // Time is 0 before the first frame, so a release time is exactly its delay.
    platform::Random::InitState(5);
    const float step = platform::Random::Range(0.05f, 0.5f);
    Manager().QueueObjectRelease(out[0], 1.0f);
    Manager().QueueObjectRelease(out[1], 1.0f + step);
    platform::Random::InitState(5); // the next shift lands exactly on the second entry's time
    Manager().QueueObjectRelease(out[2], 1.0f);
    EXPECT_EQ(Manager().QueuedReleaseCount(), 3u);

    runtime.TickFrames(120);
    ASSERT_EQ(events.entries.size(), 3u);
    EXPECT_EQ(events.entries[2].object, out[2].get());
    EXPECT_GT(events.entries[2].time, 1.0 + step + 0.05 - 1e-6);
}

TEST_F(PoolingManagerTest, AQueuedReleaseIsNeverCancelled) {
    ObjectPool* pool = Manager().CreatePool(&prefab, 1, 2, false);
    const PoolableHandle a = pool->GetObject();
    Manager().QueueObjectRelease(a, 0.2f);

    // Released by hand meanwhile: the queued release is refused when it comes due.
    ASSERT_TRUE(Manager().ReleaseObject(a));
    log.Clear();
    runtime.TickFrames(30);
    EXPECT_TRUE(log.Contains("You want to put an object back in this pool, but it's not in use!!",
                             LogLevel::Warning));
    EXPECT_EQ(pool->AvailableObjects(), (std::vector<PoolableHandle>{a})) << "idle once, not twice";
    EXPECT_NE(pool->GetObject(), pool->GetObject());

    // Handed out anew meanwhile: the queued release takes it back from its new user.
    ObjectPool* other = Manager().CreatePool(&platform::GameObject::Create("Coin"), 1, 1, false);
    const PoolableHandle coin = other->GetObject();
    Manager().QueueObjectRelease(coin, 0.2f);
    ASSERT_TRUE(Manager().ReleaseObject(coin));
    ASSERT_EQ(other->GetObject(), coin);
    runtime.TickFrames(30);
    EXPECT_FALSE(coin->gameObject()->activeSelf());
    EXPECT_EQ(other->AvailableObjects(), (std::vector<PoolableHandle>{coin}));
}

TEST_F(PoolingManagerTest, APoolWithAnAutoReleaseDelayQueuesEveryHandOut) {
    ObjectPool* pool = Manager().CreatePool(&prefab, 1, 2, false, 0.25f);
    const PoolableHandle a = pool->GetObject();
    EXPECT_EQ(Manager().QueuedReleaseCount(), 1u);
    runtime.TickFrames(10);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    runtime.TickFrames(10);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_EQ(pool->AvailableObjects().size(), 1u);
}

TEST_F(PoolingManagerTest, ANotANumberDelayIsRefusedAndAnEndlessOneNeverQueues) {
    const PoolableHandle obj = Manager().GetObject(&prefab, {0, 0, 0}, kTurned);
    Manager().QueueObjectRelease(obj, std::numeric_limits<float>::quiet_NaN());
    Manager().QueueObjectRelease(obj, kNever);
    EXPECT_EQ(Manager().QueuedReleaseCount(), 0u);
    EXPECT_TRUE(
        log.Contains("A release can not be queued with a delay that is not a number!!", LogLevel::Warning));
}

} // namespace
