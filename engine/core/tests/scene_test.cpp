// Scenes, prefabs, assets and Instantiate: files in, objects out, references resolved.
#include <gtest/gtest.h>

#include "engine/core/Archive.h"
#include "engine/core/Assets.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/SceneManager.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

// Test component with a plain value, a list and two kinds of reference. The names passed in
// Serialize are the keys used under "fields" in the JSON below; awakeCount is left out, so it
// counts only the calls this very object received.
struct Spinner : MonoBehaviour {
  float speed = 1.f;
  int awakeCount = 0;
  Ref<Transform> pivot;
  Ref<Spinner> buddy;
  std::vector<int> steps;
  void Serialize(Archive& a) override {
    a("speed", speed);
    a("pivot", pivot);
    a("buddy", buddy);
    a("steps", steps);
  }
  void Awake() override { ++awakeCount; }
};

// Test data asset whose notes field refers to another asset by path, where Spinner's references go
// by object id.
struct Tuning : ScriptableObject {
  std::string label = "none";
  int level = 0;
  Ref<TextAsset> notes;
  void Serialize(Archive& a) override {
    a("label", label);
    a("level", level);
    a("notes", notes);
  }
};

class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    // Files name their types as strings, so both types have to be registered before anything is
    // loaded.
    TypeRegistry::Register<Spinner>("Spinner");
    TypeRegistry::Register<Tuning>("Tuning");
    world.UseTempAssets();
    // The indices 1, 4 and 5 have gaps on purpose of the checks: a scene is found by its "index"
    // value, not by its position in the list.
    world.WriteAsset("build.json", R"({"scenes": [
      {"index": 1, "name": "Menu", "path": "scenes/Menu.scene"},
      {"index": 4, "name": "Level_1", "path": "scenes/Level_1.scene"},
      {"index": 5, "name": "Broken", "path": "scenes/Broken.scene"}]})");
    world.WriteAsset("scenes/Menu.scene", R"({"objects": [{"id": 1, "name": "MenuRoot"}]})");
    // The text breaks off in the middle of an object, so parsing it must fail.
    world.WriteAsset("scenes/Broken.scene", R"({"objects": [ {"id": 1, "name": )");
    // The pivot refers to id 3, which appears later in the file, so references can only be
    // resolved once all objects exist.
    world.WriteAsset("prefabs/Wheel.prefab", R"({"objects": [
      {"id": 1, "name": "Wheel", "components": [
        {"id": 2, "type": "Spinner", "fields": {"speed": 3, "pivot": {"ref": 3}, "steps": [1, 2]}}]},
      {"id": 3, "name": "Hub", "parent": 1, "transform": {"localPosition": [0, 1, 0]}}]})");
    // Mixes the cases the tests need: a vector written with x, y and z, an inactive child with a
    // disabled component, a reference forward to id 11, and a prefab instance that overrides one
    // field.
    world.WriteAsset("scenes/Level_1.scene", R"({"objects": [
      {"id": 1, "name": "Root", "tag": "Respawn", "transform": {"localPosition": {"x": 1, "y": 2, "z": 3}}},
      {"id": 2, "name": "Child", "parent": 1, "active": false, "components": [
        {"id": 3, "type": "Spinner", "enabled": false, "fields": {"speed": 5, "pivot": {"ref": 1}, "buddy": {"ref": 11}}}]},
      {"id": 10, "prefab": "prefabs/Wheel", "name": "FrontWheel", "parent": 1,
       "overrides": [{"type": "Spinner", "fields": {"speed": 9}}]},
      {"id": 11, "name": "Other", "components": [{"id": 12, "type": "Spinner"}]}]})");
    world.WriteAsset("resources/Settings/Tuning_1.asset",
                     R"({"type": "Tuning", "fields": {"label": "first", "level": 1, "notes": {"asset": "resources/notes"}}})");
    world.WriteAsset("resources/notes.txt", "hello");
    // Reads build.json, so it has to follow the writes above.
    SceneManager::LoadBuildList();
  }
  test::TestWorld world;
};

}  // namespace

TEST_F(Scenes, LoadSceneIsDeferredToTheNextFrameAndRaisesSceneLoaded) {
  std::vector<std::string> loaded;
  SceneManager::sceneLoaded().Add([&](Scene s, LoadSceneMode) { loaded.push_back(s.name()); });
  SceneManager::LoadScene(1);
  // LoadScene only queues the request; the scene and its event arrive with the next frame.
  EXPECT_TRUE(loaded.empty());
  world.Frames(1);
  EXPECT_EQ(loaded, (std::vector<std::string>{"Menu"}));
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
  EXPECT_NE(GameObject::Find("MenuRoot"), nullptr);
}

TEST_F(Scenes, SceneFileBuildsHierarchyFieldsReferencesAndPrefabInstances) {
  Scene s = SceneManager::LoadSceneNow("Level_1");
  ASSERT_TRUE(s.IsValid());
  EXPECT_EQ(s.buildIndex(), 4);
  GameObject* root = GameObject::Find("Root");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->tag(), "Respawn");
  // Root has no parent, so its world position equals the local position in the file.
  EXPECT_EQ(root->transform()->position(), Vector3(1, 2, 3));

  Transform* child = root->transform()->Find("Child");
  ASSERT_NE(child, nullptr);
  EXPECT_FALSE(child->gameObject()->activeSelf());
  auto* sp = child->GetComponent<Spinner>();
  ASSERT_NE(sp, nullptr);
  EXPECT_FLOAT_EQ(sp->speed, 5);
  EXPECT_FALSE(sp->enabled());
  EXPECT_EQ(sp->awakeCount, 0);                    // inactive object: not awoken
  EXPECT_EQ(sp->pivot.get(), root->transform());   // a game object id resolves to the wanted component
  // Id 11 names the game object, which comes later in the file; the reference ends at that
  // object's Spinner, whose own id is 12.
  EXPECT_EQ(sp->buddy.get(), GameObject::Find("Other")->GetComponent<Spinner>());

  GameObject* wheel = GameObject::Find("Root/FrontWheel");
  ASSERT_NE(wheel, nullptr);
  auto* ws = wheel->GetComponent<Spinner>();
  EXPECT_FLOAT_EQ(ws->speed, 9);  // override over the prefab's 3
  // Ids are kept apart per file. In the prefab 3 is the Hub, while in the scene 3 is the Child's
  // Spinner, and the instance must still find its own Hub.
  EXPECT_EQ(ws->pivot.get(), wheel->transform()->Find("Hub"));
  // The override names only speed, so the prefab's other fields keep their values.
  EXPECT_EQ(ws->steps, (std::vector<int>{1, 2}));
  EXPECT_EQ(ws->awakeCount, 1);
}

TEST_F(Scenes, BadSceneFilesLogAndLeaveTheCurrentSceneAlone) {
  SceneManager::LoadSceneNow(1);
  EXPECT_FALSE(SceneManager::LoadSceneNow(5).IsValid());
  EXPECT_TRUE(world.log().Contains(LogType::Error, "Broken.scene"));
  // The broken file is rejected before the current scene is replaced, so Menu's object is still
  // there.
  EXPECT_NE(GameObject::Find("MenuRoot"), nullptr);
  // No entry of the build list has index 17, so this fails without reaching a scene file.
  EXPECT_FALSE(SceneManager::LoadSceneNow(17).IsValid());
  EXPECT_TRUE(world.log().Contains(LogType::Error, "build list"));

  struct Case {
    const char* json;
    const char* message;
  };
  // Each entry pairs a faulty scene with a fragment of the message it must log. The second
  // "missing parent" case puts a valid parent and child before the bad one, so a correct start
  // must not hide the error.
  const Case cases[] = {
      {R"({"objects": [{"id": 1, "components": [{"type": "NoSuchType"}]}]})", "unknown component type"},
      {R"({"objects": [{"id": 1, "components": [{"type": "Spinner", "fields": {"buddy": {"ref": 99}}}]}]})",
       "unknown id"},
      {R"({"objects": [{"id": 1, "parent": 42}]})", "missing parent"},
      {R"({"objects": [{"id": 1}, {"id": 2, "parent": 1}, {"id": 3, "parent": 42}]})", "missing parent"},
      {R"({"objects": [{"id": 1}, {"id": 1}]})", "duplicate id"},
      {R"({"objects": [{"id": 1, "components": [{"type": "Spinner", "fields": {"speed": "fast"}}]}]})",
       "wrong type"},
      {R"({"nothing": true})", "objects"},
  };
  for (const Case& c : cases) {
    // Without clearing, a message from an earlier case could satisfy this one; "missing parent" is
    // expected twice.
    world.log().Clear();
    world.LoadScene(c.json, "Case");
    EXPECT_TRUE(world.log().Contains(c.message)) << c.json;
  }
}

TEST_F(Scenes, LoadSceneAsyncStepsProgressAndHoldsActivation) {
  auto op = SceneManager::LoadSceneAsync(4);
  ASSERT_TRUE(op);
  op->set_allowSceneActivation(false);
  bool completed = false;
  op->AddCompletedListener([&](AsyncOperation&) { completed = true; });
  // Ten frames are enough to reach the hold: progress stops at 0.9 and no object of the scene
  // appears while activation is off.
  for (int i = 0; i < 10; ++i) world.Frames(1);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(GameObject::Find("Root"), nullptr);
  op->set_allowSceneActivation(true);
  // Once activation is allowed, a single frame creates the objects, sets progress to 1 and calls
  // the listener.
  world.Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(completed);
  EXPECT_FLOAT_EQ(op->progress(), 1.f);
  EXPECT_NE(GameObject::Find("Root"), nullptr);
}

TEST_F(Scenes, AdditiveLoadAndUnload) {
  SceneManager::LoadSceneNow(1);
  SceneManager::LoadSceneNow(4, LoadSceneMode::Additive);
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  // An additive load adds its scene beside the first one and does not make it the active scene.
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
  auto op = SceneManager::UnloadSceneAsync(4);
  // Unloading is carried out during a frame, so the operation is only checked after one has
  // passed.
  world.Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_EQ(GameObject::Find("Root"), nullptr);
}

TEST_F(Scenes, ResourcesLoadPrefabsDataAssetsAndText) {
  // This prefab file does exist, so the null result comes from the path climbing out of the
  // resources folder.
  auto* prefab = Resources::Load<GameObject>("../prefabs/Wheel");
  EXPECT_EQ(prefab, nullptr);  // paths may not leave the resources
  // Copies the same prefab into the resources folder, where it can be loaded by name.
  world.WriteAsset("resources/Wheel.prefab", *AssetDatabase::ReadText("prefabs/Wheel.prefab"));
  prefab = Resources::Load<GameObject>("Wheel");
  ASSERT_NE(prefab, nullptr);
  EXPECT_FALSE(prefab->activeInHierarchy());
  EXPECT_EQ(prefab->GetComponent<Spinner>()->awakeCount, 0);  // assets get no messages
  EXPECT_EQ(Resources::Load<GameObject>("Wheel"), prefab);     // cached

  auto* tuning = Resources::Load<Tuning>("Settings/Tuning_1");
  ASSERT_NE(tuning, nullptr);
  EXPECT_EQ(tuning->label, "first");
  // The path in the asset file has been resolved to a loaded text asset, not merely stored.
  ASSERT_TRUE(tuning->notes);
  EXPECT_EQ(tuning->notes->text(), "hello");
  EXPECT_EQ(Resources::Load<TextAsset>("notes")->text(), "hello");
  EXPECT_EQ(Resources::Load<Tuning>("notes"), nullptr);  // wrong type
  EXPECT_EQ(Resources::LoadAll<Tuning>("Settings").size(), 1u);
  EXPECT_EQ(Resources::Load<TextAsset>("missing"), nullptr);
}

TEST_F(Scenes, InstantiateClonesFieldsRemapsInnerReferencesAndKeepsOuterOnes) {
  auto* prefab = Resources::Load<GameObject>("../prefabs/Wheel");
  world.WriteAsset("resources/Wheel.prefab", *AssetDatabase::ReadText("prefabs/Wheel.prefab"));
  prefab = Resources::Load<GameObject>("Wheel");
  ASSERT_NE(prefab, nullptr);
  GameObject* outside = world.Spawn("Outside");
  auto* outsideSpinner = outside->AddComponent<Spinner>();
  // Set on the loaded prefab itself, this points outside the prefab's hierarchy, unlike pivot,
  // which points at its own Hub.
  prefab->GetComponent<Spinner>()->buddy = outsideSpinner;

  GameObject* parent = world.Spawn("Parent");
  parent->transform()->set_position(Vector3(0, 10, 0));
  GameObject* clone = Object::Instantiate(prefab, Vector3(5, 0, 0), Quaternion::identity(), parent->transform());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->name(), "Wheel(Clone)");
  EXPECT_EQ(clone->transform()->parent(), parent->transform());
  // The position given to Instantiate is in world space. With the parent at (0, 10, 0), the
  // clone's local position has to be (5, -10, 0).
  EXPECT_EQ(clone->transform()->position(), Vector3(5, 0, 0));
  auto* s = clone->GetComponent<Spinner>();
  EXPECT_FLOAT_EQ(s->speed, 3);
  EXPECT_EQ(s->awakeCount, 1);                               // awoken before Instantiate returned
  EXPECT_EQ(s->pivot.get(), clone->transform()->Find("Hub"));  // inner reference points into the clone
  EXPECT_EQ(s->buddy.get(), outsideSpinner);                  // outer reference kept

  // Cloning a component returns the clone's component.
  Spinner* second = Object::Instantiate(s);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, s);
  // Cloning a component clones its whole game object, and the suffix is added to the name that is
  // already there.
  EXPECT_EQ(second->gameObject()->name(), "Wheel(Clone)(Clone)");

  auto* tuning = Resources::Load<Tuning>("Settings/Tuning_1");
  Tuning* copy = Object::Instantiate(tuning);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->label, "first");
  // The copy is a new object, but an asset it refers to is shared and not cloned along.
  EXPECT_EQ(copy->notes.get(), tuning->notes.get());
}

TEST_F(Scenes, InstantiateThroughTheObjectBaseClonesWhatItIsGiven) {
  world.WriteAsset("resources/Wheel.prefab", *AssetDatabase::ReadText("prefabs/Wheel.prefab"));
  auto* prefab = Resources::Load<GameObject>("Wheel");
  ASSERT_NE(prefab, nullptr);
  // All four are held as plain Object pointers, so Instantiate has to pick the kind of clone from
  // the object's actual type and not from the pointer's.
  const Object* originals[] = {prefab, prefab->GetComponent<Spinner>(), Resources::Load<Tuning>("Settings/Tuning_1"),
                               Resources::Load<TextAsset>("notes")};
  for (const Object* original : originals) {
    ASSERT_NE(original, nullptr);
    Object* clone = Object::Instantiate(original);
    ASSERT_NE(clone, nullptr) << original->name();
    EXPECT_NE(clone, original);
    EXPECT_EQ(clone->typeName(), original->typeName());
  }
  // The cast selects the Object overload; a null original gives a null clone.
  EXPECT_EQ(Object::Instantiate(static_cast<const Object*>(nullptr)), nullptr);
}

TEST_F(Scenes, RootsKeepTheirOrderAsOthersLeaveAndChildrenAreNoRoots) {
  Scene s = world.LoadScene(R"({"objects": [{"id": 1, "name": "A"}, {"id": 2, "name": "B"}, {"id": 3, "name": "B1",
    "parent": 2}, {"id": 4, "name": "C"}, {"id": 5, "name": "C1", "parent": 4}, {"id": 6, "name": "C2", "parent": 5},
    {"id": 7, "name": "D"}, {"id": 8, "name": "E"}]})");
  // Joins the names of the current roots into one string, so order and membership are checked
  // together.
  auto names = [&] {
    std::string out;
    for (GameObject* g : s.GetRootGameObjects()) out += g->name();
    return out;
  };
  EXPECT_EQ(names(), "ABCDE");
  struct Step {
    const char* destroy;
    const char* left;
  };
  // The objects leave from the end, the middle and the front. Removing B takes its child B1 along,
  // and removing the grandchild C2 leaves "CD" unchanged because it was no root.
  const Step steps[] = {{"E", "ABCD"}, {"B", "ACD"}, {"A", "CD"}, {"C2", "CD"}, {"D", "C"}, {"C", ""}};
  for (const Step& st : steps) {
    Object::DestroyImmediate(GameObject::Find(st.destroy));
    EXPECT_EQ(names(), st.left) << st.destroy;
  }
  // New objects go into the same scene, which still works after its last root was removed.
  GameObject* f = GameObject::Create("F");
  GameObject::Create("G");
  EXPECT_EQ(names(), "FG");
  Ref<GameObject> child(GameObject::Create("F1"));
  // F1 starts as a root and leaves the root list when it gets a parent, so the names are "FG"
  // again.
  child->transform()->SetParent(f->transform());
  EXPECT_EQ(names(), "FG");
  World::UnloadSceneNow(s.handle(), true);
  // The Scene value can still be asked after the unload and reports no roots.
  EXPECT_EQ(s.rootCount(), 0);
  // The Ref notices that its object was destroyed with the scene and becomes false instead of
  // dangling.
  EXPECT_FALSE(child);
}
