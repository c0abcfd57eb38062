#include "PoolingFixture.h"
#include "tests/support/LeakCheck.h"

#include "extension-library/Pooling/ObjectPool.h"

#include <limits>
#include <memory>
#include <set>

namespace {

using Extensions::ObjectPool;
using Extensions::PoolableHandle;
using platform::LogLevel;
using pooling_test::EventJournal;
using pooling_test::PoolingTest;
using pooling_test::Probe;

constexpr float kNever = std::numeric_limits<float>::infinity();

class ObjectPoolTest : public PoolingTest {
protected:
    platform::GameObject& holder = platform::GameObject::Create("Holder");
    ObjectPool MakePool(int minSize, int maxSize, bool autoShrink = false) {
        return ObjectPool("keys", &prefab, minSize, maxSize, autoShrink, kNever, &holder.transform());
    }
};

TEST_F(ObjectPoolTest, PrefillsIdleInstancesUnderItsParentAndRaisesTheMaximumToTheMinimum) {
    ObjectPool pool = MakePool(5, 3);
    EXPECT_TRUE(pool.IsInitialized());
    EXPECT_EQ(pool.MaxSize(), 5);
    EXPECT_EQ(pool.CurrentSize(), 5);
    ASSERT_EQ(pool.AvailableObjects().size(), 5u);
    for (const PoolableHandle& obj : pool.AvailableObjects()) {
        EXPECT_EQ(obj->PoolId(), "keys");
        EXPECT_FALSE(obj->gameObject()->activeSelf());
        EXPECT_EQ(obj->transform()->GetParent(), &holder.transform());
    }
    // The pool's template copy sits under the parent too, inactive; nothing has woken yet.
    EXPECT_EQ(holder.transform().GetChildCount(), 6);
    EXPECT_EQ(Probe::awakened, 0);
}

TEST_F(ObjectPoolTest, HandsOutActiveInstancesThatWakeOnFirstUse) {
    ObjectPool pool = MakePool(2, 4);
    EventJournal events;
    const PoolableHandle next = pool.AvailableObjects().back();
    events.Watch(next);
    const PoolableHandle obj = pool.GetObject();
    EXPECT_EQ(obj, next) << "idle instances are a stack";
    EXPECT_TRUE(obj->gameObject()->activeInHierarchy());
    EXPECT_EQ(Probe::awakened, 1);
    EXPECT_EQ(events.Count("use", obj), 1u);
    EXPECT_EQ(pool.InUseObjects().size(), 1u);
    EXPECT_EQ(pool.AvailableObjects().size(), 1u);
}

TEST_F(ObjectPoolTest, GrowsUpToTheMaximumThenReusesTheInstanceHandedOutLongestAgo) {
    ObjectPool pool = MakePool(2, 3);
    EventJournal events;
    const PoolableHandle a = pool.GetObject();
    const PoolableHandle b = pool.GetObject();
    const PoolableHandle c = pool.GetObject(); // made anew
    EXPECT_EQ(pool.CurrentSize(), 3);
    EXPECT_EQ(pool.InUseObjects(), (std::vector<PoolableHandle>{a, b, c}));
    events.Watch(a);

    const PoolableHandle reused = pool.GetObject();
    EXPECT_EQ(reused, a);
    EXPECT_EQ(pool.InUseObjects(), (std::vector<PoolableHandle>{c, b, a})) << "first and last swap places";
    EXPECT_EQ(events.Count("use", a), 1u);
    EXPECT_EQ(events.Count("released", a), 0u) << "a reused instance is not released first";
    EXPECT_EQ(pool.CurrentSize(), 3);

    EXPECT_EQ(pool.GetObject(), c);
    EXPECT_EQ(pool.InUseObjects(), (std::vector<PoolableHandle>{a, b, c}));
}

TEST_F(ObjectPoolTest, AReleasedInstanceIsIdleUnderTheParentAndIsTheNextHandedOut) {
    ObjectPool pool = MakePool(3, 3);
    platform::GameObject& elsewhere = platform::GameObject::Create("Elsewhere");
    elsewhere.transform().SetPosition({5, 0, 0});
    const PoolableHandle a = pool.GetObject();
    const PoolableHandle b = pool.GetObject();
    b->transform()->SetParent(&elsewhere.transform(), false);
    b->transform()->SetLocalPosition({1, 2, 3});
    EventJournal events;
    events.Watch(b);

    EXPECT_TRUE(pool.TryPoolObject(b));
    EXPECT_EQ(events.Count("released", b), 1u);
    EXPECT_EQ(b->transform()->GetParent(), &holder.transform());
    EXPECT_EQ(b->transform()->GetPosition(), glm::vec3(6, 2, 3)) << "the world pose is kept";
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_EQ(pool.AvailableObjects().back(), b);
    EXPECT_EQ(pool.InUseObjects(), (std::vector<PoolableHandle>{a}));
    EXPECT_EQ(pool.GetObject(), b);
}

TEST_F(ObjectPoolTest, RefusesToTakeBackAnIdleInstanceSoNoneIsHandedOutTwice) {
    ObjectPool pool = MakePool(2, 2);
    const PoolableHandle a = pool.GetObject();
    ASSERT_TRUE(pool.TryPoolObject(a));
    log.Clear();
    EXPECT_FALSE(pool.TryPoolObject(a));
    EXPECT_TRUE(log.Contains("You want to put an object back in this pool, but it's not in use!!",
                             LogLevel::Warning));
    EXPECT_EQ(pool.AvailableObjects().size(), 2u);

    const PoolableHandle x = pool.GetObject();
    const PoolableHandle y = pool.GetObject();
    EXPECT_NE(x, y);
    EXPECT_EQ(pool.AvailableObjects().size(), 0u);
}

TEST_F(ObjectPoolTest, RefusesNullAndInstancesOfOtherPools) {
    ObjectPool pool = MakePool(1, 1);
    ObjectPool other("other", &prefab, 1, 1, false, kNever, &holder.transform());
    EXPECT_FALSE(pool.TryPoolObject(nullptr));
    EXPECT_TRUE(log.Contains("The object you want to pool is null!!", LogLevel::Error));
    const PoolableHandle foreign = other.GetObject();
    EXPECT_FALSE(pool.TryPoolObject(foreign));
    EXPECT_TRUE(log.Contains("You want to put an object back in this pool, but it doesn't belong here!!",
                             LogLevel::Error));
    EXPECT_TRUE(foreign->gameObject()->activeSelf());
}

TEST_F(ObjectPoolTest, APoolForANullOrDestroyedTemplateCanNotBeUsed) {
    platform::GameObject& gone = platform::GameObject::Create("Gone");
    platform::Destroy(&gone);
    for (platform::GameObject* templateObject : {static_cast<platform::GameObject*>(nullptr), &gone}) {
        log.Clear();
        ObjectPool pool("broken", templateObject, 2, 4, true, kNever, &holder.transform());
        EXPECT_TRUE(
            log.Contains("You want to create an object pool for an object that is null!!", LogLevel::Error));
        EXPECT_FALSE(pool.IsInitialized());
        EXPECT_EQ(pool.GetObject(), nullptr);
        EXPECT_FALSE(pool.TryPoolObject(nullptr));
        size_t refusals = 0;
        for (const platform::LogLine& line : log.Lines())
            refusals += line.text == "This pool can not be used, it's not initialized properly!";
        EXPECT_EQ(refusals, 2u);
    }
}

TEST_F(ObjectPoolTest, AHandOutWithNothingToReuseReturnsNone) {
    ObjectPool pool = MakePool(0, 0);
    EXPECT_EQ(pool.GetObject(), nullptr);
    EXPECT_TRUE(
        log.Contains("This pool has no object to hand out, its maximum size is 0!!", LogLevel::Warning));
}

TEST_F(ObjectPoolTest, WithoutItsTemplateCopyThePoolMakesNoNewInstances) {
    ObjectPool pool = MakePool(1, 3);
    for (platform::Transform* child : holder.transform().Children())
        if (child->gameObject().name() == "Key(Clone)") platform::Destroy(&child->gameObject());
    runtime.Tick();
    const PoolableHandle idle = pool.GetObject();
    EXPECT_NE(idle, nullptr) << "idle instances are still handed out";
    EXPECT_EQ(pool.GetObject(), nullptr);
    EXPECT_TRUE(
        log.Contains("This pool can not make new objects, its template was destroyed!!", LogLevel::Error));
    EXPECT_EQ(pool.CurrentSize(), 1);
}

TEST_F(ObjectPoolTest, DestroyedInstancesAreForgottenNotHandedOut) {
    ObjectPool pool = MakePool(2, 2);
    platform::Destroy(pool.AvailableObjects().back()->gameObject());
    const PoolableHandle a = pool.GetObject();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a->gameObject(), nullptr);
    EXPECT_EQ(pool.CurrentSize(), 1);
    const PoolableHandle b = pool.GetObject(); // room again: a new one is made
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(pool.CurrentSize(), 2);
}

TEST_F(ObjectPoolTest, ASecondInitKeepsTheFirstPoolId) {
    Extensions::PoolableObject obj(platform::GameObject::Create("Loose"));
    EXPECT_EQ(obj.PoolId(), "");
    obj.Init("first");
    obj.Init("second");
    EXPECT_EQ(obj.PoolId(), "first");
    EXPECT_TRUE(
        log.Contains("You are attempting to initialize a poolable object, but it's already initialized!!",
                     LogLevel::Error));
}

// Shrinking ------------------------------------------------------------------------------------

// Ticks the runtime and the pool's Update up to `untilTime` (never past it), noting the game time
// of every shrink step.
std::vector<double> TickAndNoteShrinks(platform::Runtime& runtime, ObjectPool& pool, double untilTime) {
    std::vector<double> shrinks;
    while (platform::Time::time + platform::Time::kFixedDelta <= untilTime) {
        runtime.Tick();
        const int before = pool.CurrentSize();
        pool.Update();
        if (pool.CurrentSize() < before) shrinks.push_back(platform::Time::time);
    }
    return shrinks;
}

TEST_F(ObjectPoolTest, ShrinksAfterAQuietMinuteOneInstancePerHalfSecondDownToTheMinimum) {
    ObjectPool pool = MakePool(2, 10, true);
    runtime.TickFrames(30);
    std::vector<PoolableHandle> out;
    for (int i = 0; i < 6; ++i)
        out.push_back(pool.GetObject());
    const double lastHandOut = platform::Time::time;
    for (const PoolableHandle& obj : out)
        ASSERT_TRUE(pool.TryPoolObject(obj));
    ASSERT_EQ(pool.AvailableObjects().size(), 6u);

    EXPECT_TRUE(TickAndNoteShrinks(runtime, pool, lastHandOut + 60).empty());
    const std::vector<double> shrinks = TickAndNoteShrinks(runtime, pool, lastHandOut + 70);
    ASSERT_EQ(shrinks.size(), 4u) << "stops at the minimum";
    EXPECT_GT(shrinks[0], lastHandOut + 60);
    EXPECT_LE(shrinks[0], lastHandOut + 60 + 1.5 * platform::Time::kFixedDelta);
    for (size_t i = 1; i < shrinks.size(); ++i) {
        EXPECT_GT(shrinks[i] - shrinks[i - 1], 0.5);
        EXPECT_LE(shrinks[i] - shrinks[i - 1], 0.5 + 1.5 * platform::Time::kFixedDelta);
    }
    EXPECT_EQ(pool.CurrentSize(), 2);
    EXPECT_EQ(pool.AvailableObjects().size(), 2u);
    runtime.Tick();
    EXPECT_EQ(holder.transform().GetChildCount(), 3) << "shrunk instances are destroyed";
}

TEST_F(ObjectPoolTest, AHandOutRestartsTheQuietMinuteAndNoAutoShrinkMeansNoShrink) {
    ObjectPool shrinking = MakePool(1, 4, true);
    ObjectPool keeping = MakePool(1, 4, false);
    for (ObjectPool* pool : {&shrinking, &keeping}) {
        const PoolableHandle a = pool->GetObject();
        const PoolableHandle b = pool->GetObject();
        pool->TryPoolObject(a);
        pool->TryPoolObject(b);
    }
    EXPECT_TRUE(TickAndNoteShrinks(runtime, shrinking, 40).empty());
    shrinking.TryPoolObject(shrinking.GetObject()); // a hand-out at 40 s
    EXPECT_TRUE(TickAndNoteShrinks(runtime, shrinking, 99.9).empty());
    EXPECT_EQ(TickAndNoteShrinks(runtime, shrinking, 101).size(), 1u);
    EXPECT_TRUE(TickAndNoteShrinks(runtime, keeping, 110).empty());
    EXPECT_EQ(keeping.CurrentSize(), 2);
}

// A caller's exception ---------------------------------------------------------------------------

// What a caller's listener throws.
struct CallerError {};

// A listener that always throws. It holds a share of `alive`, so a test sees when every copy of it
// has been freed.
struct ThrowingListener {
    std::shared_ptr<int> alive;
    void operator()() const { throw CallerError{}; }
    bool operator==(const ThrowingListener&) const = default;
};

// The listener the thrower joins, the call that raises it, and where the instance is after a throw.
struct ListenerSite {
    const char* name;
    Extensions::CallableList<void()> Extensions::PoolableObject::*event;
    void (*reach)(ObjectPool&, const PoolableHandle&);
    bool idleAfterThrow;
};
const ListenerSite kListenerSites[] = {
    {"use", &Extensions::PoolableObject::OnUseEvent,
     [](ObjectPool& pool, const PoolableHandle&) { pool.GetObject(); }, false},
    {"release", &Extensions::PoolableObject::OnReleasedEvent,
     [](ObjectPool& pool, const PoolableHandle& obj) {
         if (pool.GetObject() == obj) pool.TryPoolObject(obj);
     },
     true},
};

// The exception reaches the caller every time, frees everything it passed by (the instance
// included, once pool and caller let go of it), and leaves a pool whose counts add up and whose
// instance keeps its listeners and goes on being handed out once the thrower is gone.
TEST_F(ObjectPoolTest, AThrowingListenerPassesThroughWithoutLeaksAndLeavesThePoolUsable) {
    constexpr int kThrows = 500;
    for (const ListenerSite& site : kListenerSites) {
        SCOPED_TRACE(site.name);
        auto alive = std::make_shared<int>();
        const std::weak_ptr<int> thrower = alive;
        std::weak_ptr<Extensions::PoolableObject> instance;
        {
            ObjectPool pool = MakePool(1, 1);
            EventJournal events;
            const PoolableHandle obj = pool.GetObject();
            instance = obj;
            events.Watch(obj);
            ((*obj).*site.event).Add(ThrowingListener{alive});
            if (site.event == &Extensions::PoolableObject::OnUseEvent) { // handed out anew by the first throw
                ASSERT_TRUE(pool.TryPoolObject(obj));
            }
            const size_t usesBefore = events.Count("use", obj);
            const size_t releasesBefore = events.Count("released", obj);
            int caught = 0;
            for (int i = 0; i < kThrows; ++i) {
                try {
                    site.reach(pool, obj);
                } catch (const CallerError&) {
                    ++caught;
                }
            }
            EXPECT_EQ(caught, kThrows);
            EXPECT_EQ(pool.CurrentSize(), 1);
            const std::vector<PoolableHandle> justObj{obj};
            EXPECT_EQ(pool.AvailableObjects(), site.idleAfterThrow ? justObj : std::vector<PoolableHandle>{});
            EXPECT_EQ(pool.InUseObjects(), site.idleAfterThrow ? std::vector<PoolableHandle>{} : justObj);
            EXPECT_EQ(events.Count("use", obj), usesBefore + kThrows)
                << "the listeners before the thrower ran";
            EXPECT_EQ(events.Count("released", obj), releasesBefore + (site.idleAfterThrow ? kThrows : 0));

            ((*obj).*site.event).Remove(ThrowingListener{alive});
            if (!site.idleAfterThrow) {
                ASSERT_TRUE(pool.TryPoolObject(obj));
            }
            EXPECT_EQ(pool.GetObject(), obj);
            EXPECT_TRUE(obj->gameObject()->activeSelf());
            ASSERT_TRUE(pool.TryPoolObject(obj));
            EXPECT_FALSE(obj->gameObject()->activeSelf());
            EXPECT_EQ(obj->transform()->GetParent(), &holder.transform());
            EXPECT_EQ(pool.AvailableObjects(), justObj);
            EXPECT_TRUE(pool.InUseObjects().empty());
            EXPECT_EQ(pool.CurrentSize(), 1);
        }
        alive.reset();
        EXPECT_TRUE(thrower.expired()) << "a copy of the thrower outlived its instance";
        EXPECT_TRUE(instance.expired()) << "the instance outlived its pool and every caller's handle";
        EXPECT_TRUE(test_support::NothingLeaked());
    }
}

} // namespace
