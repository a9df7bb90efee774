// The addressable pool: the initial fill, get and return, growth, release of everything, the active
// state of new instances, and instances arriving after the pool was released or dropped.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "core/AddressablePool.h"
#include "core/CoreTypes.h"
#include "core/RuntimeRootObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/testing/TestWorld.h"

using namespace game;
using engine::AssetReference;
using engine::GameObject;
using engine::LogType;
using engine::Ref;

namespace {

// The component type the pool under test is built for. SetUp registers it under the same string
// that the Item prefab uses as its type, which is how the prefab's JSON reaches this class.
class PoolTestItem : public engine::MonoBehaviour {
 public:
  // Raised by the created callback on the instance it receives, so a test can tell one call per
  // instance from repeated calls on a single one.
  int prepared = 0;
};

using Pool = AddressablePool<PoolTestItem>;

class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreTypes();
    engine::TypeRegistry::Register<PoolTestItem>("PoolTestItem");
    world.UseTempAssets();
    world.WriteAsset("prefabs/Item.prefab",
                     R"({"objects": [{"id": 1, "name": "Item", "components": [{"id": 2, "type": "PoolTestItem"}]}]})");
    world.WriteAsset("prefabs/Bare.prefab", R"({"objects": [{"id": 1, "name": "Bare"}]})");
    // The address Item and the guid item-guid lead to one prefab, so the tests can reach it by
    // either kind of key. A key absent from this table, such as NoSuchKey, is how they provoke a
    // failed load.
    world.WriteAsset("addressables.json",
                     R"({"entries": {"Item": "prefabs/Item.prefab", "item-guid": "prefabs/Item.prefab",
                                     "Bare": "prefabs/Bare.prefab"}})");
  }

  // Objects under the runtime root that are still alive (destruction runs at the end of a frame).
  static int LiveInstances() {
    // No root object counts as zero instances, so this can be called before anything has created
    // the root.
    GameObject* root = RuntimeRootObject::root();
    if (!root) return 0;
    int n = 0;
    // Only direct children are counted, so objects nested inside an instance add nothing. One
    // already marked for destruction is left out even while it is still attached.
    for (engine::Transform* child : root->transform()->children())
      if (!child->gameObject()->destroyRequested()) ++n;
    return n;
  }

  // Takes an instance and puts it to use, as the pool's users do.
  static PoolTestItem* Take(Pool& pool) {
    // Get alone does not reserve an instance: the pool judges by the active and enabled state, so
    // an inactive one could be handed out again by the next Get. Activating it here is what makes
    // it taken. A null result is passed through for the caller to check.
    PoolTestItem* item = pool.Get();
    if (item) item->gameObject()->SetActive(true);
    return item;
  }

  engine::test::TestWorld world;
};

TEST_F(PoolTest, TheInitialFillArrivesLaterUnderTheRuntimeRootWithTheStartActiveState) {
  for (const bool startActive : {false, true}) {
    SCOPED_TRACE(startActive);
    Pool pool("Item", 3, false, startActive);
    // The slots exist from construction on, while filledCount follows the instances that have
    // arrived; until then ItemAt gives null for a reserved slot.
    EXPECT_EQ(pool.size(), 3);
    EXPECT_EQ(pool.filledCount(), 0);
    EXPECT_EQ(pool.ItemAt(0), nullptr);
    world.Frames(1);
    ASSERT_EQ(pool.filledCount(), 3);
    for (int i = 0; i < 3; ++i) {
      PoolTestItem* item = pool.ItemAt(i);
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->gameObject()->activeSelf(), startActive);
      EXPECT_EQ(item->transform()->parent(), RuntimeRootObject::root()->transform());
    }
    // Releasing and stepping a frame clears this round's instances from the root before the next
    // round builds its own pool.
    pool.ReleaseAll();
    world.Frames(1);
  }
}

TEST_F(PoolTest, GetHandsOutFreeInstancesAndGrowsOnlyWhenAllowed) {
  struct Case {
    bool growth;
    bool fifthExpected;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.growth);
    Pool pool("Item", 4, c.growth, false);
    world.Frames(1);
    // A set exposes repeats: if one instance were handed out twice, four takes would leave fewer
    // than four entries. Null would count as an entry too, so it is checked separately.
    std::set<PoolTestItem*> taken;
    for (int i = 0; i < 4; ++i) taken.insert(Take(pool));
    EXPECT_EQ(taken.size(), 4u);
    EXPECT_EQ(taken.count(nullptr), 0u);
    EXPECT_EQ(pool.size(), 4);

    PoolTestItem* fifth = Take(pool);  // synchronous: no frame passes
    EXPECT_EQ(fifth != nullptr, c.fifthExpected);
    // With growth the fifth take adds a slot at index 4, giving size 5; without it the take yields
    // null and the size stays 4.
    EXPECT_EQ(pool.size(), c.fifthExpected ? 5 : 4);
    if (fifth) {
      EXPECT_EQ(taken.count(fifth), 0u);
      EXPECT_EQ(pool.ItemAt(4), fifth);
    }
    pool.ReleaseAll();
    world.Frames(1);
  }
}

TEST_F(PoolTest, AnInstanceDeactivatedOrDisabledByItsUserIsHandedOutAgain) {
  Pool pool("Item", 2, false, false);
  world.Frames(1);
  PoolTestItem* a = Take(pool);
  PoolTestItem* b = Take(pool);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Both slots are in use and growth is off, so there is nothing to hand out.
  EXPECT_EQ(Take(pool), nullptr);

  b->gameObject()->SetActive(false);
  EXPECT_EQ(pool.Get(), b);
  a->set_enabled(false);  // active but disabled counts as free too
  // Nothing in this test switched b back on after the bare Get above, yet the answer here is a,
  // the instance that was also handed out first.
  EXPECT_EQ(pool.Get(), a);
  pool.ReleaseAll();
}

TEST_F(PoolTest, BeforeTheFillCompletesEmptySlotsAreSkippedAndGrowthIsImmediate) {
  Pool fixed("Item", 2, false, false);
  // The two slots are reserved but still empty and this pool may not grow, so Get returns null
  // instead of waiting for the fill.
  EXPECT_EQ(fixed.Get(), nullptr);

  Pool growing("Item", 2, true, false);
  PoolTestItem* early = Take(growing);
  ASSERT_NE(early, nullptr);
  // Slots 0 and 1 stay reserved for the pending fill, so the grown instance goes behind them at
  // index 2 and the size becomes 2 + 1 = 3.
  EXPECT_EQ(growing.size(), 3);
  EXPECT_EQ(growing.ItemAt(2), early);

  world.Frames(1);  // the fill lands in the first two slots
  EXPECT_EQ(growing.filledCount(), 2);
  EXPECT_NE(growing.ItemAt(0), nullptr);
  EXPECT_NE(growing.ItemAt(1), nullptr);
  // The late arrivals must not displace the instance that is already in use.
  EXPECT_EQ(growing.ItemAt(2), early);
  fixed.ReleaseAll();
  growing.ReleaseAll();
}

TEST_F(PoolTest, ReleaseAllGivesBackEveryInstanceEvenThoseInUse) {
  Pool pool("Item", 3, true, false);
  world.Frames(1);
  // Ref instead of a raw pointer, because it turns false once its object is destroyed and can
  // still be tested after the release.
  Ref<PoolTestItem> inUse = Take(pool);
  Ref<PoolTestItem> grown;
  // The first take used one of three filled instances. Two rounds use up the rest and the third
  // grows the pool to 4, so grown ends up holding the added instance.
  for (int i = 0; i < 3; ++i) grown = Take(pool);
  ASSERT_EQ(pool.size(), 4);
  EXPECT_EQ(LiveInstances(), 4);

  pool.ReleaseAll();
  EXPECT_TRUE(pool.released());
  EXPECT_EQ(pool.size(), 4);  // the array keeps its length
  EXPECT_EQ(pool.Get(), nullptr);
  EXPECT_EQ(pool.size(), 4);  // and no growth after release
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pool.ItemAt(i), nullptr);
  world.Frames(1);
  EXPECT_FALSE(inUse);
  EXPECT_FALSE(grown);
  EXPECT_EQ(LiveInstances(), 0);
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
  pool.ReleaseAll();  // twice is harmless
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

TEST_F(PoolTest, InstantiationsPendingAtReleaseOrAtThePoolsEndLeaveNothingBehind) {
  {
    Pool released("Item", 3, false, true);
    released.ReleaseAll();
    EXPECT_EQ(released.pendingCount(), 0);
    // More frames than the single one a fill needs, so an instance that still arrived after the
    // release would show up in the counts.
    world.Frames(3);
    EXPECT_EQ(released.filledCount(), 0);
    EXPECT_EQ(LiveInstances(), 0);
  }
  {
    // Held by pointer so that the pool can end at a chosen moment, with its fill pending and
    // without a call to ReleaseAll.
    auto dropped = std::make_unique<Pool>("Item", 3, false, true);
    dropped.reset();
  }
  world.Frames(3);
  EXPECT_EQ(LiveInstances(), 0);
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

TEST_F(PoolTest, AnInstanceDestroyedByOthersCountsAsAnEmptySlot) {
  Pool pool("Item", 1, true, false);
  world.Frames(1);
  PoolTestItem* only = pool.ItemAt(0);
  ASSERT_NE(only, nullptr);
  engine::Object::Destroy(only->gameObject());
  world.Frames(1);
  EXPECT_EQ(pool.ItemAt(0), nullptr);
  PoolTestItem* fresh = pool.Get();
  ASSERT_NE(fresh, nullptr);
  // The emptied slot 0 is not refilled; Get grows the pool instead, from 1 to 2.
  EXPECT_EQ(pool.size(), 2);
  pool.ReleaseAll();
  // The release has to pass over the slot whose object is already gone, without trying to give
  // that object back.
  EXPECT_FALSE(world.log().Contains(LogType::Warning, "ReleaseInstance"));
}

TEST_F(PoolTest, TheCreatedCallbackRunsForFilledAndGrownInstances) {
  int calls = 0;
  Pool pool("Item", 2, true, false, [&](PoolTestItem* item) {
    ++calls;
    ++item->prepared;
  });
  world.Frames(1);
  EXPECT_EQ(calls, 2);
  Take(pool);
  Take(pool);
  PoolTestItem* grown = Take(pool);
  ASSERT_NE(grown, nullptr);
  // Two calls came from the fill and two takes used those instances up, so the third take grows
  // the pool and brings the count to 3.
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(grown->prepared, 1);
  pool.ReleaseAll();
}

TEST_F(PoolTest, AGrownInstanceKeepsThePrefabsActiveState) {
  // With no initial slots the very first Get has to grow.
  Pool pool("Item", 0, true, false);
  PoolTestItem* grown = pool.Get();
  ASSERT_NE(grown, nullptr);
  EXPECT_TRUE(grown->gameObject()->activeSelf());  // the prefab is active; startActive is for the fill only
  EXPECT_NE(pool.Get(), grown);                     // and active means in use
  pool.ReleaseAll();
}

TEST_F(PoolTest, AnEmptyAddressFallsBackToTheAssetReference) {
  Pool byReference(AssetReference("item-guid"), 2, false);
  Pool emptyAddress("", AssetReference("item-guid"), 1, false, false);
  // The guid is not in the address table, so a filled slot without a logged error shows that the
  // reference is not consulted when an address is given.
  Pool addressWins("Item", AssetReference("no-such-guid"), 1, false, false);
  world.Frames(1);
  EXPECT_EQ(byReference.filledCount(), 2);
  EXPECT_NE(byReference.ItemAt(1), nullptr);
  EXPECT_FALSE(byReference.ItemAt(0)->gameObject()->activeSelf());
  EXPECT_NE(emptyAddress.ItemAt(0), nullptr);
  EXPECT_NE(addressWins.ItemAt(0), nullptr);
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
  byReference.ReleaseAll();
  emptyAddress.ReleaseAll();
  addressWins.ReleaseAll();
}

TEST_F(PoolTest, BadKeysAndMissingComponentsLeaveEmptySlotsWithAnError) {
  {
    Pool noKey("", AssetReference(), 2, true, false);
    // This error comes from the constructor itself, as no frame has run yet.
    EXPECT_TRUE(world.log().Contains(LogType::Error, "neither an address nor an asset reference"));
    EXPECT_EQ(noKey.Get(), nullptr);
    EXPECT_EQ(noKey.size(), 2);
  }
  {
    Pool unknown("NoSuchKey", 1, true, false);
    world.Frames(1);
    EXPECT_TRUE(world.log().Contains(LogType::Error, "could not be made"));
    EXPECT_EQ(unknown.ItemAt(0), nullptr);
    EXPECT_EQ(unknown.Get(), nullptr);  // growth fails the same way
    EXPECT_TRUE(world.log().Contains(LogType::Error, "growing failed"));
  }
  {
    Pool bare("Bare", 2, false, false);
    world.Frames(1);
    EXPECT_TRUE(world.log().Contains(LogType::Error, "no component of the pool's type"));
    // filledCount counts the objects that arrived, not usable components: both bare objects are
    // held, yet Get finds nothing to return.
    EXPECT_EQ(bare.filledCount(), 2);
    EXPECT_EQ(bare.Get(), nullptr);
    EXPECT_EQ(LiveInstances(), 2);
    bare.ReleaseAll();  // the bare objects go back too
    world.Frames(1);
    EXPECT_EQ(LiveInstances(), 0);
  }
  {
    Pool negative("Item", -3, false, false);
    EXPECT_TRUE(world.log().Contains(LogType::Error, "negative"));
    // A negative size is reported and treated as 0.
    EXPECT_EQ(negative.size(), 0);
  }
}

}  // namespace
