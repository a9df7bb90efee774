// Addressable spawning: requests completing in any order, the order of the arrival steps, extra effects,
// self release, the shared cached resource and the runtime root.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/AddressablePrefabSpawner.h"
#include "core/AddressableSelfRelease.h"
#include "core/CachedResourceAsset.h"
#include "core/CoreTypes.h"
#include "core/ISpawnHook.h"
#include "core/ISpawnIdReceiver.h"
#include "core/RuntimeRootObject.h"
#include "engine/core/Archive.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/testing/TestWorld.h"

using namespace game;
using engine::AssetReference;
using engine::GameObject;
using engine::LogType;
using engine::Ref;
using engine::Vector3;

namespace {

// What the arrival steps saw, in order.
std::vector<std::string> g_journal;

// Coordinates are cut to whole numbers to keep the journal texts short and exact, so tests should
// use whole positions. The z value is left out.
std::string Where(const GameObject* go) {
  const Vector3 p = go->transform()->position();
  return "(" + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)) + ")" +
         (go->activeSelf() ? " active" : " inactive");
}

// Takes both arrival steps, the hook and the id, and writes down where the object was and whether
// it was active at each. The journal therefore shows what the spawner had done by then.
class SpawnTestPickup : public engine::MonoBehaviour, public ISpawnHook, public ISpawnIdReceiver {
 public:
  // -1 marks an instance that was given no id; the tests use positive ids.
  int id = -1;
  void Detach() override {}
  bool Attach() override {
    g_journal.push_back("attach " + Where(gameObject()));
    return true;
  }
  void SetSpawnId(int value) override {
    id = value;
    g_journal.push_back("id " + std::to_string(value) + " " + Where(gameObject()));
  }
};

// The revision number is what tells one loaded asset from another in the cache test.
class SpawnTestCatalog : public engine::ScriptableObject {
 public:
  int revision = 0;
  void Serialize(engine::Archive& a) override { a("revision", revision); }
};

class SpawnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreTypes();
    engine::TypeRegistry::Register<SpawnTestPickup>("SpawnTestPickup");
    engine::TypeRegistry::Register<SpawnTestCatalog>("SpawnTestCatalog");
    // The journal is shared by the whole file, so entries from an earlier test have to be dropped.
    g_journal.clear();
    world.UseTempAssets();
    // The prefab is saved inactive, so an active instance later on proves that the spawner
    // activated it.
    world.WriteAsset("prefabs/Pickup.prefab", R"({"objects": [{"id": 1, "name": "Pickup", "active": false,
      "components": [{"id": 2, "type": "SpawnTestPickup"}, {"id": 3, "type": "AddressableSelfRelease"}]}]})");
    // Plain has no component that takes an id. That makes it the instance that must not receive an
    // extra effect.
    world.WriteAsset("prefabs/Plain.prefab", R"({"objects": [{"id": 1, "name": "Plain"}]})");
    world.WriteAsset("prefabs/Glow.prefab", R"({"objects": [{"id": 1, "name": "Glow"}]})");
    world.WriteAsset("addressables.json",
                     R"({"entries": {"pickup-guid": "prefabs/Pickup.prefab", "plain-guid": "prefabs/Plain.prefab",
                                     "glow-guid": "prefabs/Glow.prefab"}})");
  }

  static GameObject* FindInstance(const char* name) { return GameObject::Find(name); }

  engine::test::TestWorld world;
};

TEST_F(SpawnTest, AnInstanceIsHandedOverPreparedPlacedActivatedAndGivenItsId) {
  AddressablePrefabSpawner spawner;
  // Held as a Ref and not as a raw pointer, so the check after the frame also notices an object
  // that has been destroyed.
  Ref<GameObject> seen;
  spawner.Spawn(AssetReference("pickup-guid"), Vector3(4, 2, 0), 5, [&](GameObject* go) {
    seen = go;
    g_journal.push_back("callback " + Where(go));
  });
  EXPECT_EQ(spawner.pendingCount(), 1u);
  world.Frames(1);

  ASSERT_TRUE(seen);
  EXPECT_EQ(spawner.pendingCount(), 0u);
  // The callback and the hook both see the instance inactive at the origin. It is then placed and
  // activated, so by the time the id arrives it is active at (4,2). A callback can thus prepare
  // the object before it appears.
  EXPECT_EQ(g_journal, (std::vector<std::string>{"callback (0,0) inactive", "attach (0,0) inactive",
                                                  "id 5 (4,2) active"}));
  EXPECT_EQ(seen->GetComponent<SpawnTestPickup>()->id, 5);
  EXPECT_EQ(seen->transform()->childCount(), 0);  // no extra effect configured
}

TEST_F(SpawnTest, RequestsCompletingInEitherOrderKeepTheirOwnPositionAndId) {
  AddressablePrefabSpawner spawner;
  std::vector<Ref<GameObject>> arrived;
  auto record = [&](GameObject* go) { arrived.emplace_back(go); };
  // The delay applies to requests made after it is set: the first takes three frames and the
  // second one. After one frame the second has arrived and one is pending; two frames later the
  // first follows.
  engine::Addressables::set_completionFrames(3);
  spawner.Spawn(AssetReference("pickup-guid"), Vector3(1, 0, 0), 11, record);
  engine::Addressables::set_completionFrames(1);
  spawner.Spawn(AssetReference("pickup-guid"), Vector3(2, 0, 0), 22, record);

  world.Frames(1);
  ASSERT_EQ(arrived.size(), 1u);  // the second request came first
  EXPECT_EQ(spawner.pendingCount(), 1u);
  world.Frames(2);
  ASSERT_EQ(arrived.size(), 2u);
  // The list is in order of arrival, so index 0 is the later request with x = 2 and id 22.
  // Matching values show that each request carries its own position and id, not those of the
  // latest call.
  EXPECT_EQ(arrived[0]->transform()->position(), Vector3(2, 0, 0));
  EXPECT_EQ(arrived[0]->GetComponent<SpawnTestPickup>()->id, 22);
  EXPECT_EQ(arrived[1]->transform()->position(), Vector3(1, 0, 0));
  EXPECT_EQ(arrived[1]->GetComponent<SpawnTestPickup>()->id, 11);
}

TEST_F(SpawnTest, TheExtraEffectGoesOnlyUnderInstancesThatTakeAnId) {
  struct Case {
    const char* prefab;
    const char* effect;
    int children;
  };
  // The first row has both an id receiver and an effect and gets one child. The second has an
  // empty effect key, and the third an instance without a receiver, so both stay at zero.
  const Case cases[] = {
      {"pickup-guid", "glow-guid", 1},
      {"pickup-guid", "", 0},
      {"plain-guid", "glow-guid", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prefab) + " + '" + c.effect + "'");
    AddressablePrefabSpawner spawner{AssetReference(c.effect)};
    Ref<GameObject> instance;
    spawner.Spawn(AssetReference(c.prefab), Vector3(7, 0, 0), 3, [&](GameObject* go) { instance = go; });
    // One frame brings the instance, as in the other tests; the second leaves room for the effect.
    world.Frames(2);
    ASSERT_TRUE(instance);
    EXPECT_TRUE(instance->activeSelf());
    EXPECT_EQ(instance->transform()->position(), Vector3(7, 0, 0));
    ASSERT_EQ(instance->transform()->childCount(), c.children);
    if (c.children) {
      GameObject* effect = instance->transform()->GetChild(0)->gameObject();
      EXPECT_EQ(effect->name(), "Glow(Clone)");
      // The effect reports the instance's own position of (7,0,0), so it has not stayed at the
      // origin.
      EXPECT_EQ(effect->transform()->position(), Vector3(7, 0, 0));
    }
  }
}

TEST_F(SpawnTest, AMissingKeyIsLoggedAndAnUnknownOneDropsItsRequest) {
  AddressablePrefabSpawner spawner;
  int calls = 0;
  // A reference without a key is refused inside the call: the error is there before any frame and
  // nothing becomes pending.
  spawner.Spawn(AssetReference(), Vector3(), 1, [&](GameObject*) { ++calls; });
  EXPECT_TRUE(world.log().Contains(LogType::Error, std::string(AddressablePrefabSpawner::kMissingKeyError)));
  EXPECT_EQ(spawner.pendingCount(), 0u);

  // An unknown key differs from a missing one. The failure shows when the request completes, and
  // the request must then leave the pending count without its callback being run.
  spawner.Spawn(AssetReference("no-such-guid"), Vector3(), 1, [&](GameObject*) { ++calls; });
  world.Frames(1);
  EXPECT_EQ(spawner.pendingCount(), 0u);
  EXPECT_EQ(calls, 0);  // never handed a missing instance
  EXPECT_TRUE(world.log().Contains(LogType::Error, "gave no instance"));
}

TEST_F(SpawnTest, ASpawnerDroppedWhileRequestsArePendingStillPlacesItsInstances) {
  auto spawner = std::make_unique<AddressablePrefabSpawner>();
  spawner->Spawn(AssetReference("plain-guid"), Vector3(3, 3, 0), 1);
  // The spawner is gone before the request completes, so the completion step may not rely on the
  // spawner still being there. The position has to travel with the request.
  spawner.reset();
  world.Frames(1);
  // The instance is looked up with its clone suffix, which this spawner leaves on the name.
  GameObject* instance = FindInstance("Plain(Clone)");
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->transform()->position(), Vector3(3, 3, 0));
}

TEST_F(SpawnTest, SelfReleaseGivesAnAddressableInstanceBackAndLeavesOthersAlone) {
  AddressablePrefabSpawner spawner;
  Ref<GameObject> instance;
  spawner.Spawn(AssetReference("pickup-guid"), Vector3(), 1, [&](GameObject* go) { instance = go; });
  world.Frames(1);
  ASSERT_TRUE(instance);
  instance->GetComponent<AddressableSelfRelease>()->Invoke("Release", 0.f);  // by name, as the engine calls it
  world.Frames(2);
  // The Ref turns false once the object is destroyed, which shows the instance was really given
  // back.
  EXPECT_FALSE(instance);

  // This object was not made through Addressables. Release must refuse it with a warning and leave
  // it alive.
  auto* local = world.Add<AddressableSelfRelease>("Local");
  local->Release();
  world.Frames(1);
  EXPECT_TRUE(engine::IsAlive(local));
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "did not instantiate"));
}

TEST_F(SpawnTest, CachedResourceAssetIsSharedPerPathAndLoadsAgainAfterUnload) {
  world.WriteAsset("resources/Catalogs/First.asset", R"({"type": "SpawnTestCatalog", "fields": {"revision": 1}})");
  world.WriteAsset("resources/Catalogs/Second.asset", R"({"type": "SpawnTestCatalog", "fields": {"revision": 2}})");
  // The cache is shared by all holders, so it is emptied first to start from a known state.
  CachedResourceAsset::Unload();
  CachedResourceAsset missing("Catalogs/Later");
  // A failed load must not be remembered: once the file exists, the same holder finds the asset on
  // its next Get.
  EXPECT_EQ(missing.Get(), nullptr);
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "Catalogs/Later"));
  world.WriteAsset("resources/Catalogs/Later.asset", R"({"type": "SpawnTestCatalog", "fields": {"revision": 3}})");
  ASSERT_NE(missing.Get<SpawnTestCatalog>(), nullptr);  // tried again
  EXPECT_EQ(missing.Get<SpawnTestCatalog>()->revision, 3);

  CachedResourceAsset first("Catalogs/First");
  CachedResourceAsset second("Catalogs/Second");
  CachedResourceAsset firstAgain("Catalogs/First");
  ASSERT_NE(first.Get<SpawnTestCatalog>(), nullptr);
  ASSERT_NE(second.Get<SpawnTestCatalog>(), nullptr);
  EXPECT_EQ(first.Get<SpawnTestCatalog>()->revision, 1);
  EXPECT_EQ(second.Get<SpawnTestCatalog>()->revision, 2);  // each path its own asset
  EXPECT_EQ(firstAgain.Get(), first.Get());               // one asset for the holders of a path
  // Loading two other paths has not pushed this one out of the cache.
  EXPECT_EQ(missing.Get<SpawnTestCatalog>()->revision, 3);

  // These Refs are watchers: that they turn false after Unload shows the assets themselves were
  // destroyed, not just forgotten by the cache.
  Ref<engine::ScriptableObject> old = first.Get();
  Ref<engine::ScriptableObject> oldSecond = second.Get();
  CachedResourceAsset::Unload();
  EXPECT_FALSE(old);
  EXPECT_FALSE(oldSecond);
  EXPECT_EQ(CachedResourceAsset::cached("Catalogs/First"), nullptr);
  EXPECT_EQ(CachedResourceAsset::cached("Catalogs/Second"), nullptr);
  // The holder outlives the unload and loads its asset again on demand. Only its own path comes
  // back; First stays out of the cache until someone asks for it.
  ASSERT_NE(second.Get<SpawnTestCatalog>(), nullptr);
  EXPECT_EQ(second.Get<SpawnTestCatalog>()->revision, 2);  // loaded again
  EXPECT_EQ(CachedResourceAsset::cached("Catalogs/First"), nullptr);
}

TEST_F(SpawnTest, TheRuntimeRootIsMadeOnceAndAgainAfterItsSceneGoes) {
  engine::RuntimeInitialize::RunAfterFirstScene();  // the engine runs Ensure at load
  GameObject* root = RuntimeRootObject::root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), RuntimeRootObject::kName);
  // A second call while the root exists must keep the same object.
  RuntimeRootObject::Ensure();
  EXPECT_EQ(RuntimeRootObject::root(), root);

  // The root belongs to the scene, not to the persistent one, so it goes with the load and root()
  // gives null rather than a stale pointer. It does not come back by itself; Ensure has to be
  // called again.
  world.LoadScene(R"({"objects": []})", "Next");
  EXPECT_EQ(RuntimeRootObject::root(), nullptr);
  RuntimeRootObject::Ensure();
  ASSERT_NE(RuntimeRootObject::root(), nullptr);
  EXPECT_EQ(RuntimeRootObject::root()->scene(), engine::SceneManager::GetActiveScene());
}

}  // namespace
