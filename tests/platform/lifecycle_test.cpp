// The component lifecycle: the frame order of Scene.h, builds, activation and notifications.
#include "Journal.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using platform::GameObject;
using platform::Runtime;
using platform_test::Journal;
using platform_test::Recorder;
using Entries = std::vector<std::string>;

class LifecycleTest : public ::testing::Test {
protected:
    // Journal::entries is static and so outlives each fixture. The runtime member is destroyed
    // after TearDown has run, so whatever that destruction writes can only be dropped here, before
    // the next test reads the journal.
    void SetUp() override { Journal::Take(); }
    void TearDown() override { Journal::Take(); }
    // Constructed before SetUp and the test body. GameObject::Create takes no runtime argument, so
    // one has to exist before the tests make their objects.
    Runtime runtime;
};

// Writes "routine" every frame from its OnEnable on.
class Ticker : public Recorder {
public:
    using Recorder::Recorder;
    // Runs again at every enabling, so an object that was switched off and on gets a fresh
    // routine, not a resumed one.
    void OnEnable() override {
        Recorder::OnEnable();
        // The base hook has already written its entry, and Loop suspends before it writes
        // anything. Starting the routine therefore adds nothing to the journal in the frame of
        // enabling.
        StartCoroutine(Loop());
    }
    // The inherited Behaviour is parameterised with Recorder, not Ticker, so the copy is made here
    // with the full type. Otherwise this class could not count on a copy keeping its routine.
    std::unique_ptr<platform::Component> Clone() const override { return std::make_unique<Ticker>(*this); }

private:
    platform::Routine Loop() {
        for (;;) {
            // The wait stands before the write, which gives one entry per resumption. It is also
            // the only point where the endless loop hands control back.
            co_await platform::NextFrame{};
            Journal::Add(label + ".routine");
        }
    }
};

// Awake and OnEnable run inside AddComponent, while Start waits for the first Tick. The phase
// hooks mark where the component hooks fall between the phases of the frame.
TEST_F(LifecycleTest, LifecycleFrameOrderFromCreationToDestruction) {
    platform_test::RecordPhases(runtime);
    GameObject& go = GameObject::Create("a");
    go.AddComponent<Ticker>("a");
    EXPECT_EQ(Journal::Take(), (Entries{"a.Awake", "a.OnEnable"}));

    runtime.Tick();
    // Start precedes even the input phase. The routine resumes after Update and before the tweens,
    // so LateUpdate sees the results of all three, and the gui hook follows the components' OnGUI.
    EXPECT_EQ(Journal::Take(), (Entries{"a.Start", "input", "a.Update", "a.routine", "tweens", "a.LateUpdate",
                                        "a.OnGUI", "gui", "render", "endOfFrame"}));

    runtime.Tick();
    EXPECT_EQ(Journal::Take(), (Entries{"input", "a.Update", "a.routine", "tweens", "a.LateUpdate", "a.OnGUI",
                                        "gui", "render", "endOfFrame"}))
        << "Start runs once";

    platform::Destroy(&go);
    EXPECT_EQ(Journal::Take(), Entries{}) << "destruction is deferred to the end of the frame";
    runtime.Tick();
    // The object gets no Update, routine, LateUpdate or OnGUI in this frame, although it is freed
    // only at its end. OnDisable and OnDestroy fall between the render hook and the endOfFrame
    // hook.
    EXPECT_EQ(Journal::Take(),
              (Entries{"input", "tweens", "gui", "render", "a.OnDisable", "a.OnDestroy", "endOfFrame"}));
    // One more frame shows that the closing hooks are not repeated and that the phase hooks go on
    // without any object.
    runtime.Tick();
    EXPECT_EQ(Journal::Take(), (Entries{"input", "tweens", "gui", "render", "endOfFrame"}));
}

// Two components on one object and a third on another show both levels of the order: objects by
// creation, then components within their object. Each pass covers all three before the next pass
// begins.
TEST_F(LifecycleTest, LifecycleComponentsRunInCreationOrder) {
    GameObject& first = GameObject::Create("first");
    first.AddComponent<Recorder>("a");
    first.AddComponent<Recorder>("b");
    GameObject::Create("second").AddComponent<Recorder>("c");
    Journal::Take();
    runtime.Tick();
    EXPECT_EQ(Journal::Take(),
              (Entries{"a.Start", "b.Start", "c.Start", "a.Update", "b.Update", "c.Update", "a.LateUpdate",
                       "b.LateUpdate", "c.LateUpdate", "a.OnGUI", "b.OnGUI", "c.OnGUI"}));
}

// Creates a Recorder on a new object during its first Update.
class Spawner : public platform::Behaviour<Spawner> {
public:
    // The flag is set before the object is made and limits the spawning to one frame; without it
    // the second Tick would add another "late" and spoil the expected list.
    void Update() override {
        if (spawned) return;
        spawned = true;
        GameObject::Create("late").AddComponent<Recorder>("late");
    }
    bool spawned = false;
};

TEST_F(LifecycleTest, LifecycleObjectMadeDuringUpdateStartsBeforeItsFirstUpdateNextFrame) {
    // Spawner writes nothing to the journal itself, so every entry read below comes from the
    // object it makes.
    GameObject::Create("spawner").AddComponent<Spawner>();
    runtime.Tick();
    EXPECT_EQ(Journal::Take(), (Entries{"late.Awake", "late.OnEnable"}))
        << "no Update in the frame of creation";
    runtime.Tick();
    EXPECT_EQ(Journal::Take(), (Entries{"late.Start", "late.Update", "late.LateUpdate", "late.OnGUI"}));
}

// Notes in Awake the value a builder set after AddComponent.
class Configured : public platform::Behaviour<Configured> {
public:
    int value = 0;
    // The default is 0, so an Awake that ran too early would write "Awake sees 0" and not the
    // builder's value.
    void Awake() override { Journal::Add("Awake sees " + std::to_string(value)); }
};

TEST_F(LifecycleTest, LifecycleAwakeWaitsUntilTheBuildIsComplete) {
    platform::Scene& scene = runtime.scene();
    scene.BeginBuild();
    // Inside a build AddComponent returns before Awake has run. That gap is what lets the next
    // line set the field in time.
    Configured& c = GameObject::Create("built").AddComponent<Configured>();
    c.value = 7;
    EXPECT_EQ(Journal::Take(), Entries{}) << "Awake is held back inside a build";
    scene.EndBuild();
    EXPECT_EQ(Journal::Take(), Entries{"Awake sees 7"});
}

// The builder calls neither BeginBuild nor EndBuild, yet Awake must see 3 and not 0: loading a
// scene has to hold Awake back by itself.
TEST_F(LifecycleTest, LifecycleSceneBuilderFieldsAreSetBeforeAwake) {
    platform::SceneManager::RegisterScene(0, "test", [](platform::Scene&) {
        GameObject::Create("built").AddComponent<Configured>().value = 3;
    });
    platform::SceneManager::LoadNow(0);
    EXPECT_EQ(Journal::Take(), Entries{"Awake sees 3"});
    // The registry is reached through the class and not through the fixture's runtime, so the
    // scene is removed by hand to keep index 0 free for later tests.
    platform::SceneManager::ClearRegistry();
}

TEST_F(LifecycleTest, LifecycleNestedBuildsWaitForTheOutermost) {
    platform::Scene& scene = runtime.scene();
    scene.BeginBuild();
    scene.BeginBuild();
    GameObject::Create("inner").AddComponent<Recorder>("inner");
    // Closes the inner of two open builds. One is still open, so nothing may wake yet; the second
    // EndBuild releases Awake and OnEnable together.
    scene.EndBuild();
    EXPECT_EQ(Journal::Take(), Entries{});
    scene.EndBuild();
    EXPECT_EQ(Journal::Take(), (Entries{"inner.Awake", "inner.OnEnable"}));
}

TEST_F(LifecycleTest, LifecycleInactiveObjectIsAwokenOnItsFirstActivation) {
    GameObject& go = GameObject::Create("sleeper");
    // Must come before AddComponent: on an active object outside a build the Recorder would be
    // awoken at once, and there would be no first activation left to observe.
    go.SetActive(false);
    go.AddComponent<Recorder>("s");
    runtime.TickFrames(2);
    EXPECT_EQ(Journal::Take(), Entries{}) << "an inactive object gets no hooks at all";

    go.SetActive(true);
    EXPECT_EQ(Journal::Take(), (Entries{"s.Awake", "s.OnEnable"}));
    runtime.Tick();
    EXPECT_EQ(Journal::Take(), (Entries{"s.Start", "s.Update", "s.LateUpdate", "s.OnGUI"}));

    // No frame passes between the two calls, so the hooks must come from SetActive itself. The
    // component was awoken and started before, which leaves just the OnDisable and OnEnable pair.
    go.SetActive(false);
    go.SetActive(true);
    EXPECT_EQ(Journal::Take(), (Entries{"s.OnDisable", "s.OnEnable"})) << "Awake runs once";
}

TEST_F(LifecycleTest, LifecycleChildrenFollowTheirParentsActivity) {
    GameObject& parent = GameObject::Create("parent");
    parent.SetActive(false);
    GameObject& child = GameObject::Create("child");
    // The child is attached to the inactive parent before it gets its Recorder. In the other order
    // the Recorder would wake while the child was still an active root.
    child.transform().SetParent(&parent.transform());
    child.AddComponent<Recorder>("child");
    // activeSelf is the child's own flag and stays true throughout; activeInHierarchy also takes
    // the parent into account. The hooks follow the second one.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(Journal::Take(), Entries{});

    parent.SetActive(true);
    EXPECT_TRUE(child.activeInHierarchy());
    EXPECT_EQ(Journal::Take(), (Entries{"child.Awake", "child.OnEnable"}));

    parent.SetActive(false);
    EXPECT_EQ(Journal::Take(), Entries{"child.OnDisable"});
}

TEST_F(LifecycleTest, LifecycleDeactivationCallsOnDisableAndStopsRoutines) {
    GameObject& go = GameObject::Create("t");
    go.AddComponent<Ticker>("t");
    // Gets Start out of the way, so it does not appear in the lists further down.
    runtime.Tick();
    Journal::Take();

    go.SetActive(false);
    EXPECT_EQ(Journal::Take(), Entries{"t.OnDisable"});
    runtime.TickFrames(2);
    EXPECT_EQ(Journal::Take(), Entries{}) << "no Update and no routine while inactive";
    // Zero shows that the routine was dropped and not merely paused. A paused one would resume
    // next to the one the next OnEnable starts, giving two "t.routine" entries per frame.
    EXPECT_EQ(runtime.Routines().Count(), 0u);

    go.SetActive(true);
    runtime.Tick();
    // The old routine is gone; the one OnEnable started is the only one left.
    EXPECT_EQ(Journal::Take(), (Entries{"t.OnEnable", "t.Update", "t.routine", "t.LateUpdate", "t.OnGUI"}));
    EXPECT_EQ(runtime.Routines().Count(), 1u);
}

TEST_F(LifecycleTest, LifecycleDisabledComponentGetsNoUpdatesButItsObjectRuns) {
    GameObject& go = GameObject::Create("o");
    Recorder& off = go.AddComponent<Recorder>("off");
    go.AddComponent<Recorder>("on");
    // Disabled after Awake and OnEnable but before any frame, so its Start is still due and has to
    // wait until the component is enabled again.
    off.SetEnabled(false);
    EXPECT_EQ(Journal::Take(),
              (Entries{"off.Awake", "off.OnEnable", "on.Awake", "on.OnEnable", "off.OnDisable"}));
    runtime.Tick();
    EXPECT_EQ(Journal::Take(), (Entries{"on.Start", "on.Update", "on.LateUpdate", "on.OnGUI"}));
    off.SetEnabled(true);
    runtime.Tick();
    // The delayed Start comes in the first frame after enabling, ahead of all Updates. Being
    // disabled did not cost "off" its place: it still runs before "on" in every pass.
    EXPECT_EQ(Journal::Take(), (Entries{"off.OnEnable", "off.Start", "off.Update", "on.Update",
                                        "off.LateUpdate", "on.LateUpdate", "off.OnGUI", "on.OnGUI"}));
}

// Four states are set up: started, awoken but not started, inactive object, disabled component.
// The first two receive the notifications and the last two do not, so a missing Start is no reason
// to leave a component out.
TEST_F(LifecycleTest, LifecycleFocusAndQuitReachEveryAwokenEnabledComponent) {
    GameObject::Create("running").AddComponent<Recorder>("running");
    runtime.Tick();
    GameObject::Create("fresh").AddComponent<Recorder>("fresh"); // awoken, Start still due
    GameObject& hidden = GameObject::Create("hidden");
    hidden.AddComponent<Recorder>("hidden");
    hidden.SetActive(false);
    GameObject::Create("disabled").AddComponent<Recorder>("disabled").SetEnabled(false);
    Journal::Take();

    // No Tick follows, so the notifications must be delivered within these calls. Each one reaches
    // both receivers in creation order before the next is sent.
    runtime.SendFocus(false);
    runtime.SendFocus(true);
    runtime.SendQuit();
    EXPECT_EQ(Journal::Take(), (Entries{"running.Focus(false)", "fresh.Focus(false)", "running.Focus(true)",
                                        "fresh.Focus(true)", "running.Quit", "fresh.Quit"}));
}

// Destroys `target` in its Update.
class Killer : public platform::Behaviour<Killer> {
public:
    platform::Ref<GameObject> target;
    void Update() override { platform::Destroy(target.Get()); }
};

TEST_F(LifecycleTest, LifecycleObjectDestroyedEarlierInTheFrameGetsNoMoreHooks) {
    // The killer's object is made first so that its Update comes before the victim's; the other
    // way round, the victim would already have had its Update in this frame.
    GameObject& killer = GameObject::Create("killer");
    killer.AddComponent<Recorder>("k");
    GameObject& victim = GameObject::Create("victim");
    victim.AddComponent<Recorder>("v");
    // Added after the victim's Recorder, yet it still runs before it, because the passes go by the
    // order of the objects and not by the time a component was added.
    killer.AddComponent<Killer>().target = &victim;
    Journal::Take();
    runtime.Tick(); // Start of both, then the victim dies in the killer's Update
    // "v.Start" is there because every Start runs before the first Update. After that the victim
    // gets nothing until its closing hooks, which follow the last OnGUI.
    EXPECT_EQ(Journal::Take(), (Entries{"k.Start", "v.Start", "k.Update", "k.LateUpdate", "k.OnGUI",
                                        "v.OnDisable", "v.OnDestroy"}));
}

// Destroys `target` from its own OnDestroy.
class ChainDestroyer : public Recorder {
public:
    using Recorder::Recorder;
    platform::Ref<GameObject> target;
    // The base hook writes first, so in the journal this object's OnDestroy precedes whatever the
    // destruction of the target adds.
    void OnDestroy() override {
        Recorder::OnDestroy();
        platform::Destroy(target.Get());
    }
    // Behaviour is inherited through Recorder and does not know this type, so the copy is made
    // here and keeps the target as well as the label.
    std::unique_ptr<platform::Component> Clone() const override {
        return std::make_unique<ChainDestroyer>(*this);
    }
};

TEST_F(LifecycleTest, LifecycleObjectDestroyedByOnDestroyStillGetsItsHooks) {
    // The second object comes first in the scene, so the frame-end pass has already gone past it
    // when the first one's OnDestroy destroys it.
    GameObject& second = GameObject::Create("second");
    second.AddComponent<Recorder>("second");
    GameObject& first = GameObject::Create("first");
    first.AddComponent<ChainDestroyer>("first").target = &second;
    runtime.Tick();
    Journal::Take();

    platform::Destroy(&first);
    runtime.Tick();
    // "second" lives through its whole frame, since it is destroyed only during the clean-up at
    // the end. Its closing hooks still come in that same clean-up and not one frame later.
    EXPECT_EQ(Journal::Take(),
              (Entries{"second.Update", "second.LateUpdate", "second.OnGUI", "first.OnDisable",
                       "first.OnDestroy", "second.OnDisable", "second.OnDestroy"}));
    // Both objects are gone after a single Tick, including the one that was destroyed while the
    // clean-up was already running.
    EXPECT_TRUE(runtime.scene().Objects().empty());
}

TEST_F(LifecycleTest, LifecycleComponentAddedToADestroyedObjectIsNeverLiveOrAwoken) {
    GameObject& go = GameObject::Create("doomed");
    platform::Destroy(&go);
    // AddComponent still returns a usable reference here, but the component shares the fate of its
    // object and is dead from the start.
    platform::Ref<Recorder> late = &go.AddComponent<Recorder>("late");
    EXPECT_FALSE(platform::Live(late));
    runtime.Tick();
    // Since Awake never ran, freeing the component brings no OnDisable or OnDestroy either.
    EXPECT_EQ(Journal::Take(), Entries{});
}

// Removes its own hook when called: the next hook of the phase must still run.
void SelfRemovingHook(void* context) {
    Journal::Add("first hook");
    // The hook is named by phase, function and context together, so these have to be the same
    // three that were given to AddHook.
    static_cast<Runtime*>(context)->RemoveHook(platform::FramePhase::Tweens, SelfRemovingHook, context);
}

TEST_F(LifecycleTest, LifecycleHookRemovingItselfDoesNotSkipTheNextHook) {
    runtime.AddHook(platform::FramePhase::Tweens, SelfRemovingHook, &runtime);
    runtime.AddHook(
        platform::FramePhase::Tweens, [](void*) { Journal::Add("second hook"); }, nullptr);
    runtime.Tick();
    runtime.Tick();
    // The first frame runs both hooks, although the list shrinks while it is being walked. The
    // second frame runs just the one that is left.
    EXPECT_EQ(Journal::Take(), (Entries{"first hook", "second hook", "second hook"}));
}

// Only LateUpdate: the passes of Update and OnGUI leave it out.
class LateOnly : public platform::Behaviour<LateOnly> {
public:
    explicit LateOnly(std::string name = "late") : label(std::move(name)) {}
    std::string label;
    void LateUpdate() override { Journal::Add(label + ".LateUpdate"); }
};

// Update in a base class of its own; the Behaviour of the derived class must still see it.
class UpdatingBase : public platform::Component {
public:
    std::string label;
    void Update() override { Journal::Add(label + ".Update"); }
};
// The second argument is the base that Behaviour itself derives from, so UpdatingBase ends up
// above Behaviour, and its Update is inherited and not declared here.
class DerivedFromUpdatingBase : public platform::Behaviour<DerivedFromUpdatingBase, UpdatingBase> {
public:
    // The label belongs to UpdatingBase, so it cannot stand in this class's initializer list and
    // is assigned in the body.
    explicit DerivedFromUpdatingBase(std::string name) { label = std::move(name); }
    void OnGUI() override { Journal::Add(label + ".OnGUI"); }
};

// Derived from a Behaviour without being one: adds Update to a type that has none.
class UpdateAddedBelow : public LateOnly {
public:
    using LateOnly::LateOnly;
    // The Behaviour above was made for LateOnly, which has no Update. A record of overridden hooks
    // taken from that type alone would miss this one.
    void Update() override { Journal::Add(label + ".Update"); }
    std::unique_ptr<platform::Component> Clone() const override {
        return std::make_unique<UpdateAddedBelow>(*this);
    }
};

TEST_F(LifecycleTest, LifecycleEachHookReachesTheTypesThatOverrideItWhereverTheyDoSo) {
    GameObject::Create("a").AddComponent<LateOnly>("a");
    GameObject& b = GameObject::Create("b");
    b.AddComponent<DerivedFromUpdatingBase>("b");
    GameObject::Create("c").AddComponent<UpdateAddedBelow>("c");
    // Added after "c" exists, but it belongs to the older object b and therefore runs before "c"
    // in every pass.
    b.AddComponent<Recorder>("r");
    // Copies keep what their originals have.
    runtime.scene().Instantiate(b).SetName("copy");
    runtime.Tick();
    // The copy keeps the labels, so "b" and "r" appear twice, the second time at the end of each
    // pass because the copy is the newest object. "a" is missing from Update and OnGUI, "b" from
    // LateUpdate.
    EXPECT_EQ(Journal::Take(),
              (Entries{"r.Awake", "r.OnEnable", "r.Awake", "r.OnEnable", "r.Start", "r.Start", "b.Update",
                       "r.Update", "c.Update", "b.Update", "r.Update", "a.LateUpdate", "r.LateUpdate",
                       "c.LateUpdate", "r.LateUpdate", "b.OnGUI", "r.OnGUI", "b.OnGUI", "r.OnGUI"}));
}

TEST_F(LifecycleTest, LifecycleStartComesHoweverLongTheSceneWasIdleBefore) {
    // Each way a component becomes due to start, after frames in which none was.
    struct Case {
        const char* name;
        // Plain function pointers, so the lambdas capture nothing. What release needs from prepare
        // it has to find again through the holder, such as the parent by way of the transform.
        void (*prepare)(GameObject& holder); // before the idle frames
        void (*release)(GameObject& holder); // after them
    };
    const Case cases[] = {
        {"enabled", [](GameObject& o) { o.AddComponent<Recorder>("x").SetEnabled(false); },
         [](GameObject& o) { o.GetComponent<Recorder>()->SetEnabled(true); }},
        {"activated",
         [](GameObject& o) {
             // Inactive before the Recorder is added, so this case releases a component that was
             // not even awoken. In the "enabled" case Awake has already run and Start alone is
             // due.
             o.SetActive(false);
             o.AddComponent<Recorder>("x");
         },
         [](GameObject& o) { o.SetActive(true); }},
        {"parent activated",
         [](GameObject& o) {
             GameObject& parent = GameObject::Create("parent");
             parent.SetActive(false);
             o.transform().SetParent(&parent.transform());
             o.AddComponent<Recorder>("x");
         },
         [](GameObject& o) { o.transform().GetParent()->gameObject().SetActive(true); }},
        {"added", [](GameObject&) {}, [](GameObject& o) { o.AddComponent<Recorder>("x"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.ResetScene();
        // Keeps the frames busy with a component other than x, so the idle stretch lacks due
        // starts and not work altogether.
        GameObject::Create("running").AddComponent<LateOnly>("running");
        GameObject& holder = GameObject::Create("holder");
        c.prepare(holder);
        runtime.TickFrames(5);
        Journal::Take();
        c.release(holder);
        runtime.Tick();
        const Entries entries = Journal::Take();
        // The cases differ in their other entries (one brings an Awake, another just OnEnable), so
        // the two hooks are looked up instead of comparing the whole list. Both must come in the
        // first frame after the release.
        EXPECT_NE(std::find(entries.begin(), entries.end(), "x.Start"), entries.end());
        EXPECT_NE(std::find(entries.begin(), entries.end(), "x.Update"), entries.end());
    }
}

TEST_F(LifecycleTest, LifecyclePassesFollowDestructionAndEnablingWithinTheFrame) {
    // a disables c and enables e during its Update: the pass skips c and takes e at once. b is
    // destroyed and freed, and a new object comes after: the passes never reach what b was.
    struct Switcher : platform::Behaviour<Switcher> {
        platform::Ref<Recorder> off, on;
        // Runs every frame, but a call that changes nothing leaves no entry: in the first frame e
        // is already enabled, in the second c is already disabled.
        void Update() override {
            off->SetEnabled(false);
            on->SetEnabled(true);
        }
    };
    // Objects are made in the order a, b, c, e. Because a comes first, its switches take effect
    // before the Update pass reaches the others.
    GameObject& a = GameObject::Create("a");
    Switcher& switcher = a.AddComponent<Switcher>();
    GameObject& b = GameObject::Create("b");
    b.AddComponent<Recorder>("b");
    switcher.off = &GameObject::Create("c").AddComponent<Recorder>("c");
    Recorder& e = GameObject::Create("e").AddComponent<Recorder>("e");
    switcher.on = &e;
    Journal::Take();
    runtime.Tick();
    // c had its Start, as all three were enabled when the frame began, but is disabled before its
    // turn and gets no Update.
    EXPECT_EQ(Journal::Take(), (Entries{"b.Start", "c.Start", "e.Start", "c.OnDisable", "b.Update",
                                        "e.Update", "b.LateUpdate", "e.LateUpdate", "b.OnGUI", "e.OnGUI"}));
    e.SetEnabled(false);
    platform::Destroy(&b);
    Journal::Take();
    runtime.Tick(); // b goes at the end of this frame
    // e enters the pass in the very frame that enables it, without a second Start. b was destroyed
    // before the frame and appears only with its closing hooks.
    EXPECT_EQ(Journal::Take(),
              (Entries{"e.OnEnable", "e.Update", "e.LateUpdate", "e.OnGUI", "b.OnDisable", "b.OnDestroy"}));
    GameObject::Create("f").AddComponent<Recorder>("f");
    Journal::Take();
    runtime.Tick();
    // The pass now goes from e to f, with f last as the newest object, even if it should occupy
    // memory that b gave back.
    EXPECT_EQ(Journal::Take(), (Entries{"f.Start", "e.Update", "f.Update", "e.LateUpdate", "f.LateUpdate",
                                        "e.OnGUI", "f.OnGUI"}));
}

} // namespace
