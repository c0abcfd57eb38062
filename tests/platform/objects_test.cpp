// Handles and liveness, Instantiate, the search for components and scene reloads.
#include "Journal.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiBuilder.h"

#include <gtest/gtest.h>

namespace {

using platform::Component;
using platform::GameObject;
using platform::Live;
using platform::Ref;
using platform::Runtime;
using platform::Transform;
using platform_test::Journal;

// A component with handles to other objects, as game components hold them.
class Linker : public platform::Behaviour<Linker> {
public:
    Ref<GameObject> object;
    Ref<Transform> transform;
    Ref<Component> component;
    Ref<Linker> self;
    std::vector<Ref<GameObject>> many;
    int value = 0;
    // What Awake saw of the handles (Instantiate wakes the copy only when it is complete).
    bool awakeSawLiveComponent = false;
    // In the fixture the template's Awake runs inside AddComponent, before its handles are set.
    // The copy's Awake sets the flag anew, so a true value there shows that its handle already led
    // to a live component.
    void Awake() override { awakeSawLiveComponent = Live(component); }
};

// Has no hooks and no state; it serves as something to attach, find, copy and destroy.
class Marker : public platform::Behaviour<Marker> {};

TEST(Objects, LiveIsFalseAtOnceAfterDestroyAndStaysFalse) {
    Runtime runtime;
    GameObject& go = GameObject::Create("doomed");
    GameObject& child = GameObject::Create("child");
    child.transform().SetParent(&go.transform());
    Ref<GameObject> ref = &go;
    Ref<Marker> component = &child.AddComponent<Marker>();
    ASSERT_TRUE(Live(ref));

    // Liveness ends in this call for the whole subtree, while the memory stays until the end of
    // the frame. That is why the checks before Tick may still use the raw pointer.
    platform::Destroy(&go);
    EXPECT_FALSE(Live(ref));
    EXPECT_FALSE(Live(component)) << "children go with their parent";
    EXPECT_FALSE(Live(&go)) << "the raw pointer is still valid memory within the frame";

    runtime.Tick(); // memory freed
    EXPECT_FALSE(Live(ref));
    // Once the object is freed the handle yields null, not a stale address.
    EXPECT_EQ(ref.Get(), nullptr);
    // A new object may take the freed slot; the old handle must not resolve to it.
    for (int i = 0; i < 4; ++i)
        GameObject::Create("newcomer");
    EXPECT_FALSE(Live(ref));
    EXPECT_FALSE(Live(component));
}

TEST(Objects, DestroyingAComponentLeavesItsObject) {
    Runtime runtime;
    GameObject& go = GameObject::Create("holder");
    Ref<Marker> marker = &go.AddComponent<Marker>();
    platform::Destroy(marker.Get());
    EXPECT_FALSE(Live(marker));
    // The search passes over a destroyed component at once, although it still sits in the object's
    // list until the next Tick.
    EXPECT_EQ(go.GetComponent<Marker>(), nullptr);
    runtime.Tick();
    EXPECT_TRUE(Live(&go));
    // Counted only after the Tick, when the destroyed Marker has really left the list.
    EXPECT_EQ(go.Components().size(), 1u) << "only the Transform is left";
}

// An object cannot exist without its Transform, so destroying that component takes the object
// along. This holds at once, without a Tick.
TEST(Objects, DestroyingATransformDestroysItsObject) {
    Runtime runtime;
    GameObject& go = GameObject::Create("holder");
    Ref<GameObject> ref = &go;
    platform::Destroy(&go.transform());
    EXPECT_FALSE(Live(ref));
}

class ObjectsReloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The builder is kept in the registry and runs again at every load of index 0. It makes
        // root with leaf below it and a Recorder on root, whose entries show when the old scene
        // goes and the new one comes.
        platform::SceneManager::RegisterScene(0, "reload", [](platform::Scene&) {
            GameObject& root = GameObject::Create("root");
            GameObject::Create("leaf").transform().SetParent(&root.transform());
            root.AddComponent<platform_test::Recorder>("root");
        });
        platform::SceneManager::LoadNow(0);
        // Runs root's Start now, so that the journal of a later frame holds just the hooks of a
        // component already running.
        runtime.Tick();
        Journal::Take();
    }
    void TearDown() override {
        // The registry belongs to no single runtime, so the scene has to be taken out before the
        // next test.
        platform::SceneManager::ClearRegistry();
        Journal::Take();
    }
    Runtime runtime;
};

TEST_F(ObjectsReloadTest, ObjectsHandlesAreNotLiveAfterASceneReload) {
    Ref<GameObject> root = runtime.scene().Find("root");
    Ref<Transform> leaf = root->transform().Find("leaf");
    ASSERT_TRUE(Live(root));
    ASSERT_TRUE(Live(leaf));

    // LoadScene files a request that the next Tick carries out at its end, unlike LoadNow in
    // SetUp, which has built the scene when it returns.
    platform::SceneManager::LoadScene(0);
    EXPECT_TRUE(Live(root)) << "the load waits for the end of the frame";
    runtime.Tick();
    EXPECT_FALSE(Live(root));
    EXPECT_FALSE(Live(leaf));
    EXPECT_NE(runtime.scene().Find("root"), nullptr) << "the builder made the scene again";
    // The new root has the same name, but the old handle must not lead to it: handles follow the
    // object and not its name.
    EXPECT_NE(runtime.scene().Find("root"), root.Get());
    // The old scene runs its full frame and is destroyed before the new one wakes. The new root's
    // Start is missing because it is due in the next frame.
    EXPECT_EQ(Journal::Take(),
              (std::vector<std::string>{"root.Update", "root.LateUpdate", "root.OnGUI", "root.OnDisable",
                                        "root.OnDestroy", "root.Awake", "root.OnEnable"}));
}

TEST_F(ObjectsReloadTest, ObjectsLoadOfAnUnknownSceneIsReportedAndIgnored) {
    // Collects the log lines written while it is in scope, so it has to exist before the request
    // is made.
    platform::ScopedLogCapture log;
    GameObject* root = runtime.scene().Find("root");
    platform::SceneManager::LoadScene(5);
    runtime.Tick();
    // The same pointer and not just the same name: the scene was neither torn down nor built
    // again.
    EXPECT_EQ(runtime.scene().Find("root"), root);
    EXPECT_EQ(platform::SceneManager::GetActiveSceneBuildIndex(), 0);
    // An ASSERT, because the lines below index the first entry and must not run on an empty list.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "No scene is registered with build index 5; the current scene stays");
    EXPECT_EQ(log.Lines()[0].level, platform::LogLevel::Error);
}

TEST_F(ObjectsReloadTest, ObjectsLoadRequestedUnderAnEarlierRuntimeDoesNotLeak) {
    // The fixture's runtime is not ticked after this, so the request is still pending when the
    // next one is created.
    platform::SceneManager::LoadScene(0);
    Runtime next; // a new runtime (the next test) starts clean
    GameObject::Create("mine");
    next.Tick();
    // Had the request survived, the Tick would have loaded scene 0 in place of the scene that
    // holds "mine". The object being found here also shows that Create used the newer runtime
    // although the older one still exists.
    EXPECT_NE(next.scene().Find("mine"), nullptr);
}

class InstantiateTest : public ::testing::Test {
protected:
    // template: root (Linker) -> child (Marker); `outside` is not part of the template.
    void SetUp() override {
        outside = &GameObject::Create("outside");
        root = &GameObject::Create("root");
        child = &GameObject::Create("child");
        child->transform().SetParent(&root->transform());
        // The offset of 2 returns in the pose test, where the copied child has to lie 2 above its
        // root.
        child->transform().SetLocalPosition({0, 2, 0});
        marker = &child->AddComponent<Marker>();
        linker = &root->AddComponent<Linker>();
        // The handles cover the cases a copy has to tell apart: an object outside the tree, a
        // transform and a component on the child, and the Linker itself. The list mixes inside and
        // outside, so its elements must be treated one by one.
        linker->object = outside;
        linker->transform = &child->transform();
        linker->component = marker;
        linker->self = linker;
        linker->many = {Ref<GameObject>(child), Ref<GameObject>(outside), Ref<GameObject>(root)};
        linker->value = 42;
    }
    Runtime runtime;
    // Plain pointers to objects the scene owns. The tests of this fixture do not call Tick, so the
    // pointers stay usable even after a Destroy.
    GameObject* outside = nullptr;
    GameObject* root = nullptr;
    GameObject* child = nullptr;
    Marker* marker = nullptr;
    Linker* linker = nullptr;
};

// Handles that lead into the copied tree must point at the counterparts in the copy; otherwise a
// copy would go on steering its template. Handles that lead elsewhere keep their target.
TEST_F(InstantiateTest, InstantiateRemapsHandlesInsideTheCopyAndKeepsOthers) {
    GameObject& copy = runtime.scene().Instantiate(*root);
    EXPECT_EQ(copy.name(), "root(Clone)");
    ASSERT_EQ(copy.transform().GetChildCount(), 1);
    GameObject& copiedChild = copy.transform().GetChild(0)->gameObject();
    EXPECT_EQ(copiedChild.name(), "child") << "only the root is renamed";
    EXPECT_NE(&copiedChild, child);

    Linker* l = copy.GetComponent<Linker>();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->value, 42);
    EXPECT_EQ(l->object.Get(), outside) << "a handle outside the copied tree stays";
    EXPECT_EQ(l->transform.Get(), &copiedChild.transform());
    EXPECT_EQ(l->component.Get(), copiedChild.GetComponent<Marker>());
    EXPECT_EQ(l->self.Get(), l);
    // The size is asserted before the elements are read by index. Their order is kept: the copied
    // child, the untouched outside object, then the copied root.
    ASSERT_EQ(l->many.size(), 3u);
    EXPECT_EQ(l->many[0].Get(), &copiedChild);
    EXPECT_EQ(l->many[1].Get(), outside);
    EXPECT_EQ(l->many[2].Get(), &copy);
    EXPECT_TRUE(l->awakeSawLiveComponent) << "Awake of the copy runs once the whole tree is copied";

    // The template is untouched.
    EXPECT_EQ(linker->transform.Get(), &child->transform());
    EXPECT_EQ(linker->self.Get(), linker);
    EXPECT_EQ(root->name(), "root");
}

TEST_F(InstantiateTest, InstantiateUnderAParentKeepsLocalValuesOrPlacesTheWorldPose) {
    GameObject& holder = GameObject::Create("holder");
    holder.transform().SetPosition({10, 0, 0});
    root->transform().SetLocalPosition({1, 0, 0});

    // Without a pose the local values are kept: local x 1 under a holder at x 10 gives world x 11.
    GameObject& local = runtime.scene().Instantiate(*root, &holder.transform());
    EXPECT_EQ(local.transform().GetParent(), &holder.transform());
    EXPECT_EQ(local.transform().GetLocalPosition(), glm::vec3(1, 0, 0));
    EXPECT_EQ(local.transform().GetPosition(), glm::vec3(11, 0, 0));

    // A turn about the y axis leaves the child's offset of (0, 2, 0) as it is, so with the root at
    // (0, 5, 0) the child must be at (0, 7, 0).
    const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    // The pose is meant in world space: the holder at x 10 must not shift the result, so the copy
    // needs a local x of -10.
    GameObject& placed = runtime.scene().Instantiate(*root, &holder.transform(), {0, 5, 0}, turn);
    EXPECT_NEAR(glm::distance(placed.transform().GetPosition(), glm::vec3(0, 5, 0)), 0.0f, 1e-5f);
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(glm::abs(glm::dot(placed.transform().GetRotation(), turn)), 1.0f, 1e-5f);
    // Children keep their pose relative to the copied root.
    EXPECT_NEAR(glm::distance(placed.transform().GetChild(0)->GetPosition(), glm::vec3(0, 7, 0)), 0.0f,
                1e-5f);
}

TEST_F(InstantiateTest, InstantiateOfAnInactiveTemplateGivesAnInactiveCopyAwokenOnActivation) {
    root->SetActive(false);
    // Empties the shared journal, because this fixture's SetUp does not and earlier tests may have
    // left entries.
    Journal::Take();
    GameObject& copy = runtime.scene().Instantiate(*root);
    // Put on the copy and not on the template: that nothing is awoken here shows the copy itself
    // to be inactive.
    copy.AddComponent<platform_test::Recorder>("copy");
    EXPECT_FALSE(copy.activeSelf());
    EXPECT_EQ(Journal::Take(), std::vector<std::string>{});
    copy.SetActive(true);
    EXPECT_EQ(Journal::Take(), (std::vector<std::string>{"copy.Awake", "copy.OnEnable"}));
    // The child's own flag was not switched off, so activating the copied root is enough to make
    // it active.
    EXPECT_TRUE(copy.transform().GetChild(0)->gameObject().activeInHierarchy());
}

TEST_F(InstantiateTest, InstantiateOfAComponentReturnsItsCounterpartPastDestroyedComponents) {
    // The order on the template is Transform, Linker, Marker. The dead Linker is left out of the
    // copy, so the Marker moves from index 2 to index 1, and a lookup by the old index would miss
    // it.
    Marker& extra = root->AddComponent<Marker>(); // after the Linker
    platform::Destroy(linker);                    // destroyed, still in memory this frame
    Marker& copied = runtime.scene().Instantiate(extra);
    // The returned reference must be the Marker on the new object, and the next line rules out
    // that the template's own was handed back.
    EXPECT_EQ(&copied, copied.gameObject().GetComponent<Marker>());
    EXPECT_NE(&copied.gameObject(), root);
    EXPECT_EQ(copied.gameObject().GetComponent<Linker>(), nullptr) << "the destroyed component is not copied";
}

TEST_F(InstantiateTest, InstantiateSkipsDestroyedChildren) {
    platform::Destroy(child);
    GameObject& copy = runtime.scene().Instantiate(*root);
    EXPECT_EQ(copy.transform().GetChildCount(), 0);
    // The child has no counterpart in the copy, so there is nothing to redirect the handle to. It
    // must not end up at some other live object.
    EXPECT_FALSE(Live(copy.GetComponent<Linker>()->transform))
        << "a handle to the destroyed child stays dead";
}

// Two candidates older than the expected one are in the way: one on an inactive object, one
// destroyed but not yet freed. Creation order alone would pick the wrong Marker.
TEST(Objects, FindObjectOfTypeReturnsTheFirstActiveInCreationOrder) {
    Runtime runtime;
    GameObject& hidden = GameObject::Create("hidden");
    hidden.AddComponent<Marker>();
    hidden.SetActive(false);
    GameObject& doomed = GameObject::Create("doomed");
    doomed.AddComponent<Marker>();
    platform::Destroy(&doomed);
    GameObject& first = GameObject::Create("first");
    Marker& wanted = first.AddComponent<Marker>();
    GameObject::Create("second").AddComponent<Marker>();

    EXPECT_EQ(platform::FindObjectOfType<Marker>(), &wanted);
    std::vector<Marker*> all;
    runtime.scene().FindObjectsOfType(all);
    // Two of the four Markers are left, those on "first" and "second"; the list of all matches
    // follows the same rules as the search for one.
    EXPECT_EQ(all.size(), 2u);
    first.SetActive(false);
    EXPECT_NE(platform::FindObjectOfType<Marker>(), &wanted);
    EXPECT_EQ(platform::FindObjectOfType<Linker>(), nullptr);
}

// A small hierarchy: the search remembers per component type whether it is a T, so the answers
// must stay right on every later search, for base and derived types alike.
class Shape : public platform::Behaviour<Shape> {};
// The second argument names the base, which makes the chain Tile, Square, Shape. A Tile must
// therefore be found under all three types.
class Square : public platform::Behaviour<Square, Shape> {};
class Tile : public platform::Behaviour<Tile, Square> {};

TEST(Objects, ComponentSearchFindsDerivedTypesOnEveryCall) {
    Runtime runtime;
    GameObject& shapeObject = GameObject::Create("shape");
    Shape& shape = shapeObject.AddComponent<Shape>();
    GameObject& tileObject = GameObject::Create("tile");
    tileObject.AddComponent<Marker>();
    Tile& tile = tileObject.AddComponent<Tile>();
    GameObject& plain = GameObject::Create("plain");
    plain.AddComponent<Marker>();

    // The first round meets types not yet looked up, and the later ones can draw on what was
    // remembered. A wrong entry would show from the second round on.
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(shapeObject.GetComponent<Shape>(), &shape);
        EXPECT_EQ(shapeObject.GetComponent<Square>(), nullptr) << "a base is not its derived type";
        // The cast turns the Tile pointer into one of the type asked for, so both sides of the
        // comparison have the same type.
        EXPECT_EQ(tileObject.GetComponent<Shape>(), static_cast<Shape*>(&tile));
        EXPECT_EQ(tileObject.GetComponent<Square>(), static_cast<Square*>(&tile));
        EXPECT_EQ(tileObject.GetComponent<Tile>(), &tile);
        // A remembered "no" has to last as well: Marker is no Shape in any round, even though the
        // Marker on the tile object sits in front of a component that is one.
        EXPECT_EQ(plain.GetComponent<Shape>(), nullptr);
        EXPECT_NE(plain.GetComponent<Component>(), nullptr) << "every object has its Transform";
        std::vector<Shape*> shapes;
        runtime.scene().FindObjectsOfType(shapes);
        EXPECT_EQ(shapes, (std::vector<Shape*>{&shape, &tile}));
    }
}

} // namespace

// The root canvases as the interface asks for them, after each kind of change that moves one in
// or out of the list or reorders it (the list is kept between changes).
TEST(Objects, RootCanvasesFollowEveryChangeOfTheScene) {
    Runtime runtime;
    // Dereferences the result without a check, so it may be used only on objects that carry a
    // Canvas.
    auto canvasOn = [](GameObject& o) -> platform::Canvas& { return *o.GetComponent<platform::Canvas>(); };
    // Asks for the list anew at each call and turns it into names in the order received, so every
    // check below sees the state right after the change before it.
    auto names = [] {
        std::vector<platform::Canvas*> canvases;
        platform::Canvas::RootCanvases(canvases);
        std::vector<std::string> out;
        for (const platform::Canvas* c : canvases)
            out.push_back(c->name());
        return out;
    };
    using Names = std::vector<std::string>;
    GameObject& a = platform::ui::CreateCanvas("a");
    GameObject& b = platform::ui::CreateCanvas("b");
    EXPECT_EQ(names(), (Names{"a", "b"}));
    canvasOn(a).sortingOrder = 5; // a public field: no other change tells of it
    // A higher sortingOrder comes later in the list, so 5 puts a behind b although a was made
    // first.
    EXPECT_EQ(names(), (Names{"b", "a"}));
    b.SetActive(false);
    EXPECT_EQ(names(), (Names{"a"}));
    b.SetActive(true);
    // The object is active again, so this tests the component's own switch apart from that of its
    // object.
    canvasOn(b).SetEnabled(false);
    EXPECT_EQ(names(), (Names{"a"}));
    canvasOn(b).SetEnabled(true);
    // Nesting takes b out of the list while it stays active and enabled; detaching it below makes
    // it a root again.
    b.transform().SetParent(&a.transform());
    EXPECT_EQ(names(), (Names{"a"})) << "a canvas below another is an element of it";
    b.transform().SetParent(nullptr);
    GameObject& c = runtime.scene().Instantiate(b);
    // The copy has the same sortingOrder as b and was made later, so it follows b, and both come
    // before a with its 5.
    EXPECT_EQ(names(), (Names{"b", c.name(), "a"}));
    platform::Destroy(&b);
    // A destroyed canvas leaves the list at once, before its memory is freed. The check after the
    // Tick makes sure that the freeing leaves no trace either.
    EXPECT_EQ(names(), (Names{c.name(), "a"}));
    runtime.Tick(); // b is freed
    EXPECT_EQ(names(), (Names{c.name(), "a"}));
    // Made without CreateCanvas: a bare object with a RectTransform gets its Canvas afterwards, so
    // adding the component alone must be enough to enter the list.
    GameObject& plain = GameObject::Create("plain", std::make_unique<platform::RectTransform>());
    plain.AddComponent<platform::Canvas>();
    // "plain" is the newest canvas, yet it stands before a, because sortingOrder counts first and
    // creation order decides just between equals.
    EXPECT_EQ(names(), (Names{c.name(), "plain", "a"}));
}
