// Addressables: keys to assets, completion over frames, reference counting, instances and their release.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/addressables/Addressables.h"
#include "engine/core/Assets.h"
#include "engine/core/JsonUtility.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

// Drives Addressables against temporary assets: a test makes requests, runs frames to complete
// them, then checks handles, log and objects. The fixture's catalog gives one prefab two keys, and
// a text file serves as an asset of another type. Ref variables watch assets and instances without
// keeping them alive, so a Ref that turns false shows that its object is gone. The order within a
// test matters: callbacks are added before the frame that completes the request, and results are
// read before the release.
class Marker : public Component {
 public:
  // Zero by default, so the 7 that tests read on the asset and on its instance must come from
  // Crate.prefab.
  int value = 0;
  void Serialize(Archive& a) override { a("value", value); }
};

// Carries a reference as a component field, so that it passes through scene loading and
// JsonUtility.
class PrefabHolder : public Component {
 public:
  AssetReferenceGameObject prefab;
  void Serialize(Archive& a) override { a("prefab", prefab); }
};

class AddressablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TypeRegistry::Register<Marker>("AddrMarker");
    TypeRegistry::Register<PrefabHolder>("AddrPrefabHolder");
    world.UseTempAssets();
    world.WriteAsset("prefabs/Crate.prefab", R"({"objects": [
      {"id": 1, "name": "Crate", "components": [{"id": 2, "type": "AddrMarker", "fields": {"value": 7}}]}]})");
    world.WriteAsset("data/notes.txt", "hello");
    world.WriteAsset("addressables.json", R"({"entries": {
      "Crate": "prefabs/Crate.prefab", "0a1b2c": "prefabs/Crate.prefab", "Notes": "data/notes.txt"}})");
  }

  test::TestWorld world;
};

TEST_F(AddressablesTest, LoadCompletesOneFrameAfterTheRequest) {
  std::vector<AsyncOperationStatus> seen;
  AsyncOperationHandle<GameObject> h = Addressables::LoadAssetAsync<GameObject>("Crate");
  // The callback captures h and seen by reference; it runs inside Frames below, while both are
  // still in scope.
  h.Completed() += [&](AsyncOperationHandle<GameObject> done) {
    seen.push_back(done.Status());
    EXPECT_EQ(done, h);
    EXPECT_NE(done.Result(), nullptr);
  };
  EXPECT_TRUE(h.IsValid());
  EXPECT_FALSE(h.IsDone());
  // A pending operation reports None and a null result, not a failure.
  EXPECT_EQ(h.Status(), AsyncOperationStatus::None);
  EXPECT_EQ(h.Result(), nullptr);
  EXPECT_FLOAT_EQ(h.PercentComplete(), 0.f);
  EXPECT_NE(h.GetHashCode(), 0);

  world.Frames(1);
  ASSERT_TRUE(h.IsDone());
  EXPECT_EQ(h.Status(), AsyncOperationStatus::Succeeded);
  EXPECT_FLOAT_EQ(h.PercentComplete(), 1.f);
  ASSERT_NE(h.Result(), nullptr);
  EXPECT_EQ(h.Result()->name(), "Crate");
  EXPECT_EQ(h.Result()->GetComponent<Marker>()->value, 7);
  EXPECT_EQ(seen, std::vector<AsyncOperationStatus>{AsyncOperationStatus::Succeeded});

  // Further frames would show a callback that stayed registered after its first run.
  world.Frames(2);
  EXPECT_EQ(seen.size(), 1u);  // a callback runs once
  Addressables::Release(h);
}

TEST_F(AddressablesTest, CompletionFramesAreConfigurable) {
  // The setting applies to requests made after it, so it has to come before the load.
  Addressables::set_completionFrames(3);
  auto h = Addressables::LoadAssetAsync<TextAsset>("Notes");
  world.Frames(2);
  EXPECT_FALSE(h.IsDone());
  // Two of the three frames have passed, so progress is 2/3, about 0.667, and the third frame
  // completes the request.
  EXPECT_NEAR(h.PercentComplete(), 2.f / 3.f, 1e-5);
  world.Frames(1);
  ASSERT_TRUE(h.IsDone());
  EXPECT_EQ(h.Result()->text(), "hello");

  // The refused value does not leave the earlier 3 in place: the setting reads 1 afterwards.
  Addressables::set_completionFrames(0);  // refused: at least one frame
  EXPECT_EQ(Addressables::completionFrames(), 1);
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "completionFrames"));
}

TEST_F(AddressablesTest, CatalogKeysGuidsAndPathsReachTheSameAsset) {
  // Two catalog keys, the full path, and the path without its extension.
  const std::vector<std::string> keys = {"Crate", "0a1b2c", "prefabs/Crate.prefab", "prefabs/Crate"};
  std::vector<AsyncOperationHandle<GameObject>> handles;
  for (const auto& k : keys) handles.push_back(Addressables::LoadAssetAsync<GameObject>(k));
  // The temporary reference only lends its GUID as the key. The static call does not store a
  // handle in it, so its end does not touch the request.
  handles.push_back(Addressables::LoadAssetAsync<GameObject>(AssetReference("0a1b2c")));
  world.Frames(1);
  for (size_t i = 0; i < handles.size(); ++i) {
    // Index 4 is the request made through the AssetReference, one past the four keys.
    SCOPED_TRACE(i < keys.size() ? keys[i] : "AssetReference");
    EXPECT_EQ(handles[i].Status(), AsyncOperationStatus::Succeeded);
    // Equal pointers show that the requests share one loaded object rather than five copies.
    EXPECT_EQ(handles[i].Result(), handles[0].Result());
  }
  EXPECT_EQ(Addressables::ResolveKey("Crate"), "prefabs/Crate.prefab");
  EXPECT_EQ(Addressables::ResolveKey("Nothing"), std::nullopt);
  for (auto& h : handles) Addressables::Release(h);
}

TEST_F(AddressablesTest, UnknownKeysAndWrongTypesFailWithALoggedError) {
  struct Case {
    const char* key;
    bool asText;
    // A fragment expected both in the handle's exception text and in the log.
    const char* logged;
  };
  const Case cases[] = {
      {"NoSuchKey", false, "NoSuchKey"},
      {"", false, "empty"},
      {"Crate", true, "not the type"},  // a prefab is not a text asset
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Without this, an error logged by an earlier case could satisfy the check below.
    world.log().Clear();
    // Both branches are converted to the base handle because the conditional needs one common
    // type.
    AsyncOperationHandleBase h = c.asText ? AsyncOperationHandleBase(Addressables::LoadAssetAsync<TextAsset>(c.key))
                                          : AsyncOperationHandleBase(Addressables::LoadAssetAsync<GameObject>(c.key));
    int calls = 0;
    // The base handle has no Completed, so an untyped view is made. It shares h's operation, and
    // the callback therefore fires for h.
    AsyncOperationHandle<>(h).Completed() += [&](AsyncOperationHandle<> done) {
      ++calls;
      EXPECT_EQ(done.Status(), AsyncOperationStatus::Failed);
    };
    world.Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(h.IsDone());
    EXPECT_EQ(h.Status(), AsyncOperationStatus::Failed);
    EXPECT_EQ(h.ResultObject(), nullptr);
    EXPECT_NE(h.OperationException().find(c.logged), std::string::npos) << h.OperationException();
    EXPECT_TRUE(world.log().Contains(LogType::Error, c.logged));
    Addressables::Release(h);  // a failed handle is still released like any other
    EXPECT_FALSE(h.IsValid());
  }
}

TEST_F(AddressablesTest, ReleasingTheLastHandleUnloadsTheAsset) {
  auto a = Addressables::LoadAssetAsync<GameObject>("Crate");
  auto b = Addressables::LoadAssetAsync<GameObject>("Crate");
  world.Frames(1);
  Ref<GameObject> asset = a.Result();
  ASSERT_TRUE(asset);

  Addressables::Release(a);
  // Each load request has its own operation, so a becomes invalid while b and the asset stay.
  EXPECT_FALSE(a.IsValid());
  EXPECT_TRUE(asset);  // b still holds it
  EXPECT_EQ(b.Result(), asset.get());

  // Acquire raises b's count to two: the first Release leaves one, and the second ends the
  // operation and unloads the asset.
  b.Acquire();
  Addressables::Release(b);
  EXPECT_TRUE(b.IsValid());  // one reference left
  Addressables::Release(b);
  EXPECT_FALSE(b.IsValid());
  EXPECT_FALSE(asset);  // unloaded

  auto again = Addressables::LoadAssetAsync<GameObject>("Crate");
  world.Frames(1);
  ASSERT_NE(again.Result(), nullptr);  // loaded afresh
  Addressables::Release(again);
}

TEST_F(AddressablesTest, ReleasingTwiceLogsAnErrorAndChangesNothing) {
  // Holds a separate reference, to show that the failed releases below do not take it away.
  auto keep = Addressables::LoadAssetAsync<GameObject>("Crate");
  auto h = Addressables::LoadAssetAsync<GameObject>("Crate");
  world.Frames(1);
  AsyncOperationHandle<GameObject> copy = h;
  Addressables::Release(h);
  EXPECT_FALSE(copy.IsValid());  // copies share the operation
  EXPECT_EQ(world.log().Count(LogType::Error), 0);

  Addressables::Release(copy);
  // A default handle has no operation and counts as invalid too, so together with the released
  // copy it makes two errors.
  Addressables::Release(AsyncOperationHandle<GameObject>());
  EXPECT_EQ(world.log().Count(LogType::Error), 2);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "invalid operation handle"));
  EXPECT_NE(keep.Result(), nullptr);  // the other reference is untouched
  Addressables::Release(keep);
}

TEST_F(AddressablesTest, ReleasingAPendingRequestCancelsIt) {
  int calls = 0;
  auto h = Addressables::InstantiateAsync("Crate");
  h.Completed() += [&](AsyncOperationHandle<GameObject>) { ++calls; };
  Addressables::Release(h);
  // One frame would complete a live request; the second leaves room for a late completion to show
  // itself.
  world.Frames(2);
  EXPECT_EQ(calls, 0);
  // Instances get "(Clone)" after the prefab's name, so finding none means that nothing was
  // instantiated.
  EXPECT_EQ(GameObject::Find("Crate(Clone)"), nullptr);
}

TEST_F(AddressablesTest, InstantiatePlacesTheInstanceAndReleaseInstanceDestroysIt) {
  GameObject* parent = world.Spawn("Parent");
  parent->transform()->set_position(Vector3(10, 0, 0));
  auto loose = Addressables::InstantiateAsync("Crate", Vector3(1, 2, 3), Quaternion::identity());
  auto child = Addressables::InstantiateAsync("Crate", parent->transform());
  auto prefab = Addressables::LoadAssetAsync<GameObject>("Crate");
  world.Frames(1);

  Ref<GameObject> a = loose.Result();
  Ref<GameObject> b = child.Result();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->name(), "Crate(Clone)");
  EXPECT_EQ(a->transform()->position(), Vector3(1, 2, 3));
  EXPECT_EQ(a->scene(), SceneManager::GetActiveScene());
  EXPECT_EQ(b->transform()->parent(), parent->transform());
  // The prefab sets no position and world space was not asked for, so the child sits at the
  // parent's own position, x = 10.
  EXPECT_EQ(b->transform()->position(), Vector3(10, 0, 0));
  EXPECT_EQ(a->GetComponent<Marker>()->value, 7);

  Ref<GameObject> asset = prefab.Result();
  // Three references were held on the asset, one for this load and one for each instance; two
  // remain.
  Addressables::Release(prefab);
  EXPECT_TRUE(asset);  // the instances hold it too

  EXPECT_TRUE(Addressables::ReleaseInstance(a.get()));
  // The handle is invalid at once, while the object itself is checked after the next frame.
  EXPECT_FALSE(loose.IsValid());
  EXPECT_TRUE(AssetReference::ReleaseInstance(b.get()));
  world.Frames(1);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_FALSE(asset);  // the last reference went with the last instance
}

TEST_F(AddressablesTest, ReleaseInstanceLeavesOtherObjectsAlone) {
  GameObject* plain = world.Spawn("Plain");
  EXPECT_FALSE(Addressables::ReleaseInstance(plain));
  EXPECT_FALSE(Addressables::ReleaseInstance(nullptr));
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "did not instantiate"));

  // Without tracking, ReleaseInstance does not know the object; only the handle can destroy it.
  auto untracked = Addressables::InstantiateAsync("Crate", nullptr, false, /*trackHandle=*/false);
  world.Frames(1);
  Ref<GameObject> instance = untracked.Result();
  ASSERT_TRUE(instance);
  EXPECT_FALSE(Addressables::ReleaseInstance(instance.get()));
  // Runs a frame so that a destroy queued by mistake would take effect before the check.
  world.Frames(1);
  EXPECT_TRUE(instance);
  EXPECT_TRUE(plain->alive());

  Addressables::Release(untracked);  // the handle owns the instance
  world.Frames(1);
  EXPECT_FALSE(instance);
}

TEST_F(AddressablesTest, InstancesDestroyedElsewhereGiveTheirAssetBack) {
  // The load handle gives access to the asset itself, since the result of inst is a copy of it.
  auto prefab = Addressables::LoadAssetAsync<GameObject>("Crate");
  auto inst = Addressables::InstantiateAsync("Crate");
  world.Frames(1);
  Ref<GameObject> asset = prefab.Result();
  Addressables::Release(prefab);
  // Bypasses ReleaseInstance, so Addressables has to notice the loss and release the handle on its
  // own.
  Object::Destroy(inst.Result());
  world.Frames(2);
  EXPECT_FALSE(inst.IsValid());
  EXPECT_FALSE(asset);
}

TEST_F(AddressablesTest, ParentDestroyedBeforeCompletionPlacesTheInstanceAtTheRoot) {
  GameObject* parent = world.Spawn("Parent");
  auto h = Addressables::InstantiateAsync("Crate", parent->transform());
  // Destroyed at once, so the parent is already gone when the next frame completes the request.
  Object::DestroyImmediate(parent);
  world.Frames(1);
  ASSERT_NE(h.Result(), nullptr);
  EXPECT_EQ(h.Result()->transform()->parent(), nullptr);
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "parent"));
  // Tracking is on by default, so the instance alone is enough to release its handle.
  Addressables::ReleaseInstance(h.Result());
}

TEST_F(AddressablesTest, CallbacksAddedLateRunNextFrameAndWaitForCompletionRunsThemNow) {
  std::vector<std::string> order;
  auto h = Addressables::LoadAssetAsync<TextAsset>("Notes");
  h.Completed() += [&](AsyncOperationHandle<TextAsset>) { order.push_back("early"); };
  const int removed = h.Completed() += [&](AsyncOperationHandle<TextAsset>) { order.push_back("removed"); };
  // Each Completed call makes a new event object over the same operation, so an id from one works
  // with another.
  h.Completed() -= removed;
  // The exception is logged and does not stop the callbacks after it, nor does it reach the caller
  // of WaitForCompletion.
  h.Completed() += [&](AsyncOperationHandle<TextAsset>) { throw std::runtime_error("listener broke"); };
  h.Completed() += [&](AsyncOperationHandle<TextAsset>) { order.push_back("after-throw"); };

  TextAsset* text = h.WaitForCompletion();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "hello");
  EXPECT_EQ(order, (std::vector<std::string>{"early", "after-throw"}));
  EXPECT_TRUE(world.log().Contains(LogType::Error, "listener broke"));

  // The operation is already complete, so this callback waits for the next frame's pass and then
  // adds the third entry.
  h.Completed() += [&](AsyncOperationHandle<TextAsset> done) { order.push_back(done.Result()->text()); };
  EXPECT_EQ(order.size(), 2u);  // not within the call
  world.Frames(1);
  EXPECT_EQ(order.back(), "hello");
  // One more frame shows that the late callback also runs just once; the count stays at 3.
  world.Frames(1);
  EXPECT_EQ(order.size(), 3u);
  Addressables::Release(h);
}

TEST_F(AddressablesTest, AMalformedCatalogStillLetsPathsWork) {
  // The entries are a list where a map of keys to paths is expected.
  world.WriteAsset("addressables.json", R"({"entries": ["not", "a", "map"]})");
  World::Reset();  // the catalog is read again after a reset
  // "Crate" is known only through the catalog and fails, while a path needs no entry and still
  // loads.
  auto byKey = Addressables::LoadAssetAsync<GameObject>("Crate");
  auto byPath = Addressables::LoadAssetAsync<GameObject>("prefabs/Crate.prefab");
  world.Frames(1);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "malformed"));
  EXPECT_EQ(byKey.Status(), AsyncOperationStatus::Failed);
  EXPECT_EQ(byPath.Status(), AsyncOperationStatus::Succeeded);
}

TEST_F(AddressablesTest, AWorldResetInvalidatesEveryHandle) {
  auto h = Addressables::LoadAssetAsync<GameObject>("Crate");
  world.Frames(1);
  World::Reset();
  // Nobody released h; the reset alone ended its operation, and releasing it now is an error like
  // any second release.
  EXPECT_FALSE(h.IsValid());
  EXPECT_EQ(h.Result(), nullptr);
  Addressables::Release(h);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "invalid operation handle"));
}

TEST_F(AddressablesTest, AssetReferencesSerializeTheirGuidAndKeepTheirHandle) {
  // Three authored forms of the field: an object with the GUID, a plain string, and no field.
  world.LoadScene(R"({"objects": [
    {"id": 1, "name": "A", "components": [{"id": 2, "type": "AddrPrefabHolder", "fields": {"prefab": {"m_AssetGUID": "0a1b2c"}}}]},
    {"id": 3, "name": "B", "components": [{"id": 4, "type": "AddrPrefabHolder", "fields": {"prefab": "Crate"}}]},
    {"id": 5, "name": "C", "components": [{"id": 6, "type": "AddrPrefabHolder", "fields": {}}]}]})");
  auto* a = GameObject::Find("A")->GetComponent<PrefabHolder>();
  EXPECT_EQ(a->prefab.AssetGUID(), "0a1b2c");
  // The string is stored as it stands, so a catalog key works in place of a GUID.
  EXPECT_EQ(GameObject::Find("B")->GetComponent<PrefabHolder>()->prefab.AssetGUID(), "Crate");
  // With no field the reference keeps its empty GUID, which counts as naming no asset.
  EXPECT_FALSE(GameObject::Find("C")->GetComponent<PrefabHolder>()->prefab.RuntimeKeyIsValid());
  EXPECT_EQ(JsonUtility::ToJson(*a), R"({"prefab":{"m_AssetGUID":"0a1b2c"}})");

  auto h = a->prefab.LoadAssetAsync<GameObject>();
  EXPECT_TRUE(a->prefab.IsValid());
  auto second = a->prefab.LoadAssetAsync<GameObject>();  // already loaded: an error, the same handle
  EXPECT_EQ(second, h);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "already loaded"));
  world.Frames(1);
  Ref<Object> asset = a->prefab.Asset();
  ASSERT_TRUE(asset);
  // The refused second load took no reference, so one ReleaseAsset is enough to unload the asset.
  a->prefab.ReleaseAsset();
  EXPECT_FALSE(a->prefab.IsValid());
  EXPECT_FALSE(asset);
  // With no handle kept this is a warning, unlike Release on an invalid handle, which logs an
  // error.
  a->prefab.ReleaseAsset();
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "not loaded"));
}

}  // namespace
