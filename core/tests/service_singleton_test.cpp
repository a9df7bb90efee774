// The service accessor: prefab or bare creation, persistence, and what it never returns.
#include <gtest/gtest.h>

#include <thread>

#include "core/CoreTypes.h"
#include "core/Singleton.h"
#include "engine/core/Archive.h"
#include "engine/testing/TestWorld.h"

using namespace game;

namespace {

class IVolume {
 public:
  virtual ~IVolume() = default;
  virtual int Level() const = 0;
  virtual void SetLevel(int) = 0;
};

class PrefabVolume : public Singleton<PrefabVolume, IVolume>, public IVolume {
 public:
  static constexpr std::string_view kSingletonPrefab = "TestVolume";
  // The default of 1 differs from the 5 written in the prefab, so a test can tell whether the
  // prefab's fields were read.
  int level = 1;
  int awakes = 0;
  void Serialize(engine::Archive& a) override { a("level", level); }
  void Awake() override { ++awakes; }
  int Level() const override { return level; }
  void SetLevel(int v) override { level = v; }
};

// Inherits its base's prefab name, as a class attribute is inherited.
class DerivedVolume : public PrefabVolume {};

// Declares no prefab name, so PrefabName() is empty and the service is created on a bare object.
class BareVolume : public Singleton<BareVolume, IVolume>, public IVolume {
 public:
  int level = 0;
  int Level() const override { return level; }
  void SetLevel(int v) override { level = v; }
};

// Names a prefab that does not exist, so creation has to fall back to a bare object instead of
// returning nothing.
class MissingPrefabVolume : public Singleton<MissingPrefabVolume, IVolume>, public IVolume {
 public:
  static constexpr std::string_view kSingletonPrefab = "NoSuchPrefab";
  int Level() const override { return 7; }
  void SetLevel(int) override {}
};

// Asks for itself from another thread while it is being created.
class SlowService : public Singleton<SlowService, IVolume>, public IVolume {
 public:
  static inline IVolume* seenByOther = nullptr;
  static inline std::thread other;
  void Awake() override {
    // The second thread asks while this object is still in Awake. It is not joined here, because
    // it waits for the creation that this very call is part of, and joining would block both.
    other = std::thread([] { seenByOther = SlowService::Instance(); });
    std::this_thread::yield();
  }
  int Level() const override { return 0; }
  void SetLevel(int) override {}
};

class Services : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreTypes();
    engine::TypeRegistry::Register<PrefabVolume>("PrefabVolume");
    world.UseTempAssets();
    // The file sits in the Singletons resource folder under the name that PrefabVolume gives in
    // kSingletonPrefab.
    world.WriteAsset("resources/Singletons/TestVolume.prefab",
                     R"({"objects": [{"id": 1, "name": "TestVolume", "components": [
                        {"type": "PrefabVolume", "fields": {"level": 5}}]}]})");
  }
  engine::test::TestWorld world;
};

}  // namespace

TEST_F(Services, PrefabServiceIsClonedRenamedAndKeptAcrossSceneLoads) {
  IVolume* v = PrefabVolume::Instance();
  ASSERT_NE(v, nullptr);
  auto* impl = dynamic_cast<PrefabVolume*>(v);
  EXPECT_EQ(impl->gameObject()->name(), "TestVolume (Singleton)");
  EXPECT_EQ(v->Level(), 5);  // authored in the prefab
  EXPECT_EQ(impl->awakes, 1);
  EXPECT_EQ(impl->gameObject()->scene().name(), "DontDestroyOnLoad");
  EXPECT_EQ(PrefabVolume::Instance(), v);

  // 9 differs from both the default 1 and the authored 5, so reading it back after the load proves
  // the same object survived and was not cloned afresh.
  v->SetLevel(9);
  world.LoadScene(R"({"objects": [{"id": 1, "name": "Level"}]})", "Next");
  world.Frames(2);
  EXPECT_EQ(PrefabVolume::Instance(), v);
  EXPECT_EQ(PrefabVolume::Instance()->Level(), 9);
}

TEST_F(Services, BareServiceCarriesOnlyItsComponent) {
  // One service names no prefab and the other a missing one. Both must end up the same way: a
  // transform plus the service, kept across scene loads.
  for (IVolume* v : {BareVolume::Instance(), MissingPrefabVolume::Instance()}) {
    ASSERT_NE(v, nullptr);
    auto* c = dynamic_cast<engine::Component*>(v);
    EXPECT_EQ(c->gameObject()->components().size(), 2u);  // transform + service
    EXPECT_EQ(c->gameObject()->scene().name(), "DontDestroyOnLoad");
  }
  EXPECT_EQ(dynamic_cast<BareVolume*>(BareVolume::Instance())->gameObject()->name(), "BareVolume (Singleton)");
  EXPECT_EQ(MissingPrefabVolume::Instance()->Level(), 7);
}

TEST_F(Services, SubclassUsesTheInheritedPrefabName) {
  EXPECT_EQ(DerivedVolume::PrefabName(), "TestVolume");
  EXPECT_EQ(BareVolume::PrefabName(), "");
}

TEST_F(Services, AnInstancePlacedInTheSceneIsNeverReturned) {
  // The scene already holds a PrefabVolume. The accessor must not adopt it, but make its own
  // object from the prefab.
  world.LoadScene(R"({"objects": [{"id": 1, "name": "Placed", "components": [{"type": "PrefabVolume"}]}]})");
  auto* placed = engine::GameObject::Find("Placed")->GetComponent<PrefabVolume>();
  ASSERT_NE(placed, nullptr);
  IVolume* v = PrefabVolume::Instance();
  EXPECT_NE(dynamic_cast<PrefabVolume*>(v), placed);
}

TEST_F(Services, ADestroyedServiceIsNotCreatedAgain) {
  auto* impl = dynamic_cast<BareVolume*>(BareVolume::Instance());
  engine::Object::Destroy(impl->gameObject());
  // The frame lets the destruction take effect. After it the accessor gives null, so callers must
  // be ready for a service that is gone.
  world.Frames(1);
  EXPECT_EQ(BareVolume::Instance(), nullptr);
}

TEST_F(Services, ASecondRequestDuringCreationWaitsForTheSameObject) {
  IVolume* v = SlowService::Instance();
  // Joined before seenByOther is read, so the other thread's write is complete. A std::thread
  // still joinable when destroyed would also end the program.
  SlowService::other.join();
  EXPECT_EQ(SlowService::seenByOther, v);
}
