// Contracts of the object model: message order, activation, destruction, handles, lookups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Archive.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

// Shared by all recorders in the order their messages run; the tests compare it whole, so an extra
// or missing message fails as well as a misplaced one.
std::vector<std::string> g_log;

// Writes one line for each message it receives. The id is read when the message arrives, and Awake
// can run inside AddComponent, so an id assigned after that call misses the first lines.
struct Recorder : MonoBehaviour {
  std::string id = "r";
  void Awake() override { g_log.push_back(id + ".Awake"); }
  void OnEnable() override { g_log.push_back(id + ".OnEnable"); }
  void Start() override { g_log.push_back(id + ".Start"); }
  void Update() override { g_log.push_back(id + ".Update"); }
  void LateUpdate() override { g_log.push_back(id + ".LateUpdate"); }
  void OnDisable() override { g_log.push_back(id + ".OnDisable"); }
  void OnDestroy() override { g_log.push_back(id + ".OnDestroy"); }
};

// Overrides no message, which lets a test show that such components stay off the update list.
struct Idle : MonoBehaviour {};

// Not a component type itself; the lookups must reach it through a component that also derives
// from it.
struct IGreeter {
  virtual ~IGreeter() = default;
  virtual std::string Greet() const = 0;
};
struct Greeter : MonoBehaviour, IGreeter {
  std::string Greet() const override { return "hi"; }
};

// Sets its id in the constructor because Awake and OnEnable run before AddComponent returns.
struct LateRecorder : Recorder {
  LateRecorder() { id = "late"; }
};

// Adds a recorder to its own object during its first Update.
struct Spawner : MonoBehaviour {
  // Without this flag a further recorder would be added every frame.
  bool done = false;
  void Update() override {
    if (done) return;
    done = true;
    gameObject()->AddComponent<LateRecorder>();
  }
};

// Does nothing until a test sets the victim, then destroys it in its next Update. The pointer is
// raw, so it is cleared after use and the following frame does not touch an object that is gone.
struct Killer : MonoBehaviour {
  Object* victim = nullptr;
  bool immediate = false;
  void Update() override {
    if (!victim) return;
    if (immediate) DestroyImmediate(victim);
    else Destroy(victim);
    victim = nullptr;
  }
};

class ObjectModel : public ::testing::Test {
 protected:
  // The world is new for each test but the log is global, so lines left by the test before must
  // go.
  void SetUp() override { g_log.clear(); }
  test::TestWorld world;
};

}  // namespace

// The first two messages arrive inside AddComponent, before any frame. Start waits for the first
// frame, and the second frame adds only Update and LateUpdate.
TEST_F(ObjectModel, AddComponentRunsAwakeAndOnEnableAtOnceAndStartBeforeFirstUpdate) {
  GameObject* go = world.Spawn();
  go->AddComponent<Recorder>();
  EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  world.Frames(2);
  EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate",
                                             "r.Update", "r.LateUpdate"}));
}

// The frame run while the object is inactive must leave no trace, so Awake is put off as well as
// the later messages.
TEST_F(ObjectModel, InactiveObjectDefersAwakeUntilActivated) {
  GameObject* go = world.Spawn();
  go->SetActive(false);
  go->AddComponent<Recorder>();
  world.Frames(1);
  EXPECT_TRUE(g_log.empty());
  go->SetActive(true);
  world.Frames(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(ObjectModel, DisabledBehaviourAwakesButStartsOnlyWhenEnabled) {
  GameObject* go = world.Spawn();
  // The object is made inactive first so that the component can be disabled before anything runs;
  // on an active object AddComponent would have called OnEnable already. Awake then depends on the
  // object alone, OnEnable and Start on the component too.
  go->SetActive(false);
  auto* r = go->AddComponent<Recorder>();
  r->set_enabled(false);
  go->SetActive(true);
  world.Frames(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake"}));
  r->set_enabled(true);
  world.Frames(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
  EXPECT_TRUE(r->isActiveAndEnabled());
}

TEST_F(ObjectModel, SetActiveCascadesThroughChildrenWithoutSecondAwake) {
  GameObject* parent = world.Spawn("parent");
  GameObject* child = world.Spawn("child");
  child->transform()->SetParent(parent->transform());
  auto* r = child->AddComponent<Recorder>();
  world.Frames(1);
  g_log.clear();

  parent->SetActive(false);
  // The child's own flag stays true; it is inactive only through its parent. That is why
  // reactivating the parent is enough to bring it back, with OnEnable but no second Awake or
  // Start.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_FALSE(r->isActiveAndEnabled());
  world.Frames(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"r.OnDisable"}));

  parent->SetActive(true);
  world.Frames(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"r.OnDisable", "r.OnEnable", "r.Update", "r.LateUpdate"}));
}

// The new component misses the Update pass that created it but is started in time for the
// LateUpdate of the same frame. Its first Update comes one frame later.
TEST_F(ObjectModel, ComponentAddedDuringUpdateStartsBeforeItsFirstMessageAndUpdatesNextFrame) {
  world.Spawn()->AddComponent<Spawner>();
  world.Frames(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"late.Awake", "late.OnEnable", "late.Start", "late.LateUpdate"}));
  world.Frames(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"late.Awake", "late.OnEnable", "late.Start", "late.LateUpdate",
                                             "late.Update", "late.LateUpdate"}));
}

// Destroy only records the request, so both handles stay valid until the frame has run. The child
// goes with its parent, and its recorder gets OnDisable before OnDestroy.
TEST_F(ObjectModel, DestroyHappensAtEndOfFrameAndHandlesFailAfterwards) {
  GameObject* parent = world.Spawn("parent");
  GameObject* child = world.Spawn("child");
  child->transform()->SetParent(parent->transform());
  auto* r = child->AddComponent<Recorder>();
  Ref<GameObject> parentRef(parent);
  Ref<Recorder> recRef(r);
  world.Frames(1);
  g_log.clear();

  Object::Destroy(parent);
  EXPECT_TRUE(parentRef);  // still there until the frame ends
  EXPECT_TRUE(recRef);
  world.Frames(1);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(recRef);
  EXPECT_TRUE(parentRef == nullptr);
  // It still updated in the frame of the request, then went away.
  EXPECT_EQ(g_log, (std::vector<std::string>{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(ObjectModel, DestroyWithDelayUsesScaledTime) {
  GameObject* go = world.Spawn();
  Ref<GameObject> ref(go);
  Object::Destroy(go, 0.5f);
  // The checks sit on either side of the half second, at 0.4 and 0.6, so that the length of a
  // frame does not decide the result.
  world.Seconds(0.4f);
  EXPECT_TRUE(ref);
  world.Seconds(0.2f);
  EXPECT_FALSE(ref);
}

// The victim is removed while the update pass is running, so the pass has to cope with an entry
// that disappears ahead of it.
TEST_F(ObjectModel, DestroyImmediateDuringUpdateSkipsTheVictimSafely) {
  auto* killer = world.Add<Killer>("killer");
  auto* victim = world.Add<Recorder>("victim");
  world.Frames(1);
  g_log.clear();
  killer->victim = victim->gameObject();
  killer->immediate = true;
  world.Frames(1);
  // Killer updates before the victim (added first), so the victim's Update never runs.
  EXPECT_EQ(g_log, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
  // A second frame shows that no list still holds the destroyed recorder.
  world.Frames(1);
  EXPECT_EQ(g_log.size(), 2u);
}

TEST_F(ObjectModel, DestroyingAComponentLeavesItsObject) {
  GameObject* go = world.Spawn();
  auto* r = go->AddComponent<Recorder>();
  Object::Destroy(r);
  world.Frames(1);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  EXPECT_TRUE(IsAlive(go));
  EXPECT_EQ(g_log.back(), "r.OnDestroy");
}

// The request is refused with an error and the object stays whole.
TEST_F(ObjectModel, TransformCannotBeDestroyed) {
  GameObject* go = world.Spawn();
  Object::Destroy(go->transform());
  world.Frames(1);
  EXPECT_TRUE(IsAlive(go->transform()));
  EXPECT_TRUE(world.log().Contains(LogType::Error, "transform"));
}

// A handle has to tell the old occupant of a slot from the new one; if it knew only the slot, it
// would now lead to b. The checks hold whether or not the slot is reused.
TEST_F(ObjectModel, RefOfReusedSlotStaysNull) {
  GameObject* a = world.Spawn("a");
  Ref<GameObject> ra(a);
  Object::DestroyImmediate(a);
  GameObject* b = world.Spawn("b");  // likely takes the freed slot
  EXPECT_FALSE(ra);
  EXPECT_NE(ra.get(), b);
}

TEST_F(ObjectModel, ComponentLookupsFindClassesInterfacesAndChildren) {
  GameObject* root = world.Spawn("root");
  GameObject* mid = world.Spawn("mid");
  GameObject* leaf = world.Spawn("leaf");
  mid->transform()->SetParent(root->transform());
  leaf->transform()->SetParent(mid->transform());
  auto* g = leaf->AddComponent<Greeter>();
  mid->AddComponent<Idle>();
  leaf->AddComponent<Idle>();

  IGreeter* asInterface = root->GetComponentInChildren<IGreeter>();
  ASSERT_NE(asInterface, nullptr);
  EXPECT_EQ(asInterface->Greet(), "hi");
  // The search upward begins with the component's own object, so it finds the leaf's Idle before
  // the one on mid.
  EXPECT_EQ(g->GetComponentInParent<Idle>(), leaf->GetComponent<Idle>());
  // One on mid and one on leaf.
  EXPECT_EQ(root->GetComponentsInChildren<Idle>().size(), 2u);
  Greeter* out = nullptr;
  EXPECT_TRUE(leaf->TryGetComponent(out));
  EXPECT_FALSE(root->TryGetComponent(out));

  // Switching off mid also hides leaf, which is inactive through it. Lookups then find neither
  // unless true is passed to include inactive objects.
  mid->SetActive(false);
  EXPECT_EQ(root->GetComponentsInChildren<Idle>().size(), 0u);
  EXPECT_EQ(root->GetComponentsInChildren<Idle>(true).size(), 2u);
  EXPECT_EQ(root->GetComponentInChildren<IGreeter>(), nullptr);
  EXPECT_NE(root->GetComponentInChildren<IGreeter>(true), nullptr);
}

// A plain name matches at any depth, and a path must list the objects from parent to child, so the
// reversed path finds nothing.
TEST_F(ObjectModel, FindByNamePathAndTagSeesOnlyActiveObjects) {
  GameObject* root = world.Spawn("Root");
  GameObject* child = world.Spawn("Child");
  child->transform()->SetParent(root->transform());
  child->set_tag("Player");
  EXPECT_EQ(GameObject::Find("Child"), child);
  EXPECT_EQ(GameObject::Find("Root/Child"), child);
  EXPECT_EQ(GameObject::Find("/Root/Child"), child);
  EXPECT_EQ(GameObject::Find("Child/Root"), nullptr);
  EXPECT_EQ(GameObject::FindWithTag("Player"), child);
  EXPECT_EQ(root->transform()->Find("Child"), child->transform());
  child->SetActive(false);
  EXPECT_EQ(GameObject::Find("Child"), nullptr);
  EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Player").empty());
  EXPECT_EQ(root->transform()->Find("Child"), child->transform());  // Transform.Find sees inactive children
}

TEST_F(ObjectModel, SetParentKeepsOrResetsWorldPose) {
  GameObject* parent = world.Spawn("parent");
  parent->transform()->set_position(Vector3(10, 0, 0));
  parent->transform()->set_rotation(Quaternion::Euler(0, 90, 0));
  GameObject* a = world.Spawn("a");
  a->transform()->set_position(Vector3(1, 2, 3));
  // Passing true keeps the world pose and recomputes the locals; passing false, as for b below,
  // keeps the locals and lets the world pose follow the new parent.
  a->transform()->SetParent(parent->transform(), true);
  EXPECT_EQ(a->transform()->position(), Vector3(1, 2, 3));
  EXPECT_NE(a->transform()->localPosition(), Vector3(1, 2, 3));

  GameObject* b = world.Spawn("b");
  b->transform()->set_position(Vector3(0, 0, 1));
  b->transform()->SetParent(parent->transform(), false);
  EXPECT_EQ(b->transform()->localPosition(), Vector3(0, 0, 1));
  // Local +z under a parent turned 90 degrees about y points along world +x.
  EXPECT_EQ(b->transform()->position(), Vector3(11, 0, 0));
  EXPECT_EQ(parent->transform()->TransformPoint(Vector3(0, 0, 1)), Vector3(11, 0, 0));
  EXPECT_EQ(parent->transform()->forward(), Vector3(1, 0, 0));

  // A parent cannot become its own child's child.
  parent->transform()->SetParent(b->transform());
  // b is already a child of parent, so the call would close a loop. It is refused with an error
  // and parent stays at the root.
  EXPECT_EQ(parent->transform()->parent(), nullptr);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "SetParent"));
}

// A quarter turn about y takes +x to -z. From (0, 0, -1) the target (0, 0, 5) lies straight along
// +z, which gives the expected forward.
TEST_F(ObjectModel, RotateAroundAndLookAt) {
  Transform* t = world.Spawn()->transform();
  t->set_position(Vector3(1, 0, 0));
  t->RotateAround(Vector3::zero(), Vector3::up(), 90);
  EXPECT_EQ(t->position(), Vector3(0, 0, -1));
  t->LookAt(Vector3(0, 0, 5));
  EXPECT_EQ(t->forward(), Vector3(0, 0, 1));
}

// The thrower is added first, so the recorder's Update comes after the exception and shows that
// the pass went on.
TEST_F(ObjectModel, MessageExceptionIsLoggedAndTheFrameGoesOn) {
  struct Thrower : MonoBehaviour {
    void Update() override { throw std::runtime_error("missing reference"); }
  };
  world.Add<Thrower>();
  world.Add<Recorder>();
  world.Frames(1);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "missing reference"));
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "r.Update"), g_log.end());
}

// Of the 101 components only the recorder overrides Update, so the list must hold one entry.
TEST_F(ObjectModel, IdleComponentsStayOutOfTheUpdateList) {
  for (int i = 0; i < 100; ++i) world.Add<Idle>();
  world.Add<Recorder>();
  world.Frames(1);
  EXPECT_EQ(World::updateListSize(), 1u);
}

TEST_F(ObjectModel, DontDestroyOnLoadKeepsObjectAcrossSceneLoad) {
  GameObject* keep = world.Spawn("keep");
  Object::DontDestroyOnLoad(keep);
  GameObject* lose = world.Spawn("lose");
  // Handles rather than raw pointers, because the load destroys one of the two objects and its
  // pointer may not be used afterwards.
  Ref<GameObject> keepRef(keep), loseRef(lose);
  world.LoadScene(R"({"objects": [{"id": 1, "name": "fresh"}]})", "Next");
  EXPECT_TRUE(keepRef);
  EXPECT_FALSE(loseRef);
  // The kept object is no longer in the scene it was spawned in but in one set aside for such
  // objects, and it can still be found by name.
  EXPECT_EQ(keep->scene().name(), "DontDestroyOnLoad");
  EXPECT_EQ(GameObject::Find("keep"), keep);
}

namespace {

// The world matrix made from the locals up the chain, without anything a transform keeps.
Matrix4x4 ChainMatrix(const Transform* t) {
  // The parent's matrix stands on the left, so a point passes through the nearest transform first
  // and the root last. For the leaf below, the result is root * mid * leaf.
  const Matrix4x4 local = Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale());
  return t->parent() ? ChainMatrix(t->parent()) * local : local;
}

// A plain function pointer, so the lambdas in the table cannot capture; they get the transforms of
// the current pass as arguments instead.
struct PoseChange {
  const char* what;
  void (*apply)(Transform* root, Transform* mid, Transform* other);
};

}  // namespace

// World poses read after a change above (or of) a transform whose pose was read before: every
// change in the chain reaches the leaf's position, matrix and points at once.
TEST_F(ObjectModel, APoseReadBeforeAChangeAboveIsNeverReusedAfterIt) {
  // Each row reaches the chain by a different call, since every one of them must make the poses
  // below it out of date. When the middle changes parent and keeps its pose, the leaf's world
  // position stays the same although the locals above it change.
  const PoseChange changes[] = {
      {"the root moves", [](Transform* r, Transform*, Transform*) { r->set_position(Vector3(4, 0, -2)); }},
      {"the middle turns", [](Transform*, Transform* m, Transform*) { m->set_localRotation(Quaternion::Euler(0, 45, 0)); }},
      {"the root scales", [](Transform* r, Transform*, Transform*) { r->set_localScale(Vector3(2, 2, 2)); }},
      {"the middle changes parent, keeping its pose",
       [](Transform*, Transform* m, Transform* o) { m->SetParent(o, true); }},
      {"the middle changes parent, keeping its locals",
       [](Transform*, Transform* m, Transform* o) { m->SetParent(o, false); }},
      {"the middle leaves its parent", [](Transform*, Transform* m, Transform*) { m->SetParent(nullptr, false); }},
      {"the middle is read from a record",
       [](Transform*, Transform* m, Transform*) {
         // Reading a record sets the locals through Serialize rather than through a setter, so
         // this route needs its own row.
         Json j = Json::parse(R"({"localPosition": [0, 5, 0]})");
         Archive a(Archive::Mode::Read, j);
         m->Serialize(a);
       }},
      {"the root translates", [](Transform* r, Transform*, Transform*) { r->Translate(Vector3(0, 0, 3)); }},
  };
  for (const PoseChange& c : changes) {
    SCOPED_TRACE(c.what);
    Transform* root = world.Spawn("root")->transform();
    Transform* mid = world.Spawn("mid")->transform();
    Transform* leaf = world.Spawn("leaf")->transform();
    Transform* other = world.Spawn("other")->transform();
    // Placed away from the origin and turned, so moving under it gives the middle a different
    // world pose when its locals are kept.
    other->set_position(Vector3(-3, 1, 7));
    other->set_rotation(Quaternion::Euler(0, -30, 0));
    root->set_position(Vector3(1, 0, 0));
    mid->SetParent(root, false);
    mid->set_localPosition(Vector3(0, 0, 2));
    leaf->SetParent(mid, false);
    leaf->set_localPosition(Vector3(1, 1, 0));
    // This read is what gives the test its force: without it no pose has been made yet that could
    // be wrongly reused. The value is (1, 0, 0) + (0, 0, 2) + (1, 1, 0) = (2, 1, 2).
    const Vector3 before = leaf->position();  // the chain's poses are made here
    EXPECT_EQ(before, ChainMatrix(leaf).MultiplyPoint3x4(Vector3::zero()));
    c.apply(root, mid, other);
    // Computed from the locals after the change, so it does not rest on the poses under test. When
    // the root moves to (4, 0, -2), the leaf belongs at (5, 1, 0).
    const Matrix4x4 expected = ChainMatrix(leaf);
    EXPECT_EQ(leaf->position(), expected.MultiplyPoint3x4(Vector3::zero()));
    // A point off the leaf's origin also shows a stale rotation or scale in its matrix, which the
    // position by itself could miss.
    EXPECT_EQ(leaf->TransformPoint(Vector3(0, 0, 1)), expected.MultiplyPoint3x4(Vector3(0, 0, 1)));
    EXPECT_EQ(mid->position(), ChainMatrix(mid).MultiplyPoint3x4(Vector3::zero()));
  }
}
