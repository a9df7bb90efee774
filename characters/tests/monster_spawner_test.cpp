// The monster spawner: wave sizes, waves on deaths, deactivation, release of what it spawned.
#include <string>
#include <vector>

#include "characters/PlayerInstance.h"
#include "characters/ai/FollowController.h"
#include "characters/ai/IMonsterTargetLock.h"
#include "characters/ai/NPCBadSpawner.h"
#include "characters/tests/characters_fixture.h"
#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "engine/addressables/Addressables.h"
#include "engine/core/Debug.h"
#include "engine/core/TypeRegistry.h"

namespace game::character_test {
namespace {

using engine::GameObject;
using engine::LogType;

// Sits on the Grunt prefab as a component and remembers the last target it was given; a release
// puts it back to null, so a test sees only the present state and not how often it changed.
class RecordingLock : public engine::MonoBehaviour, public IMonsterTargetLock {
 public:
  void LockTarget(engine::Transform* target) override { locked = target; }
  void ReleaseTarget() override { locked = nullptr; }
  engine::Ref<engine::Transform> locked;
};

class SpawnerTest : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    // Scenes and prefabs name components by string, so the type must be registered before anything
    // containing RecordingLock is loaded.
    engine::TypeRegistry::Register<RecordingLock>("RecordingLock");
    world.UseTempAssets();
    world.WriteAsset("prefabs/Grunt.prefab", R"({"objects": [{"id": 1, "name": "Grunt", "components": [
        {"id": 2, "type": "FollowController"}, {"id": 3, "type": "RecordingLock"}]}]})");
    world.WriteAsset("prefabs/Crate.prefab", R"({"objects": [{"id": 1, "name": "Crate"}]})");
    world.WriteAsset("addressables.json",
                     R"({"entries": {"Grunt": "prefabs/Grunt.prefab", "Crate": "prefabs/Crate.prefab"}})");
    // The references are ids within this scene: monstersRoot points at object 3, the parent under
    // which LiveMonsters later counts what was spawned.
    world.LoadScene(R"({"objects": [
        {"id": 1, "name": "Level", "components": [{"id": 2, "type": "GameManager", "enabled": false,
                                                   "fields": {"monstersRoot": {"ref": 3}}}]},
        {"id": 3, "name": "Monsters"},
        {"id": 4, "name": "Player"}]})");
    root = GameObject::Find("Monsters");
    ASSERT_NE(root, nullptr);
    PlayerInstance::Set(GameObject::Find("Player")->transform());
  }
  void TearDown() override {
    // The player slot is static and outlives the scene, so it is emptied before the base class
    // takes the world down.
    PlayerInstance::Clear(PlayerInstance::Component());
    CharacterTest::TearDown();
  }

  NPCBadSpawner* MakeSpawner(int maxCount, std::vector<std::string> prefabs = {"Grunt"}, bool atStart = true) {
    GameObject* go = world.Spawn("Spawner");
    // The object is switched off while the fields are filled in. On an active one the component
    // would wake before maxCount, the prefabs and the waypoints were set.
    go->SetActive(false);
    auto* s = go->AddComponent<NPCBadSpawner>();
    s->maxCount = maxCount;
    s->spawnAtStart = atStart;
    for (const std::string& p : prefabs) s->monsterPrefabs.emplace_back(p);
    for (float x : {-5.f, 5.f}) {
      GameObject* point = world.Spawn("Point");
      point->transform()->set_position({x, 0.f, 0.f});
      s->waypoints.emplace_back(point->transform());
    }
    go->SetActive(true);
    return s;
  }
  // Counts direct children of the monsters root, whatever their type, and skips those already
  // marked for destruction but not yet removed.
  int LiveMonsters() const {
    int n = 0;
    for (engine::Transform* child : root->transform()->children())
      if (!child->gameObject()->destroyRequested()) ++n;
    return n;
  }

  GameObject* root = nullptr;
};

TEST_F(SpawnerTest, WaveSizesFollowMaxCount) {
  struct Case {
    int maxCount, low, high;
  };
  // A maximum of 1 gives 1, and from 2 upwards a wave never has fewer than 2, so 10 gives 2 to 10.
  // Both ends must turn up in the draws, which 400 tries for nine possible sizes make all but
  // certain.
  for (const Case& c : {Case{1, 1, 1}, Case{2, 2, 2}, Case{10, 2, 10}}) {
    SCOPED_TRACE(c.maxCount);
    // Spawning at the start is off, so only the draw is exercised and no wave runs beside it.
    NPCBadSpawner* s = MakeSpawner(c.maxCount, {"Grunt"}, false);
    int lowest = 100, highest = 0;
    for (int i = 0; i < 400; ++i) {
      const int n = s->DrawWaveSize();
      lowest = std::min(lowest, n);
      highest = std::max(highest, n);
    }
    EXPECT_EQ(lowest, c.low);
    EXPECT_EQ(highest, c.high);
    engine::Object::DestroyImmediate(s->gameObject());
  }
}

TEST_F(SpawnerTest, AWaveBringsItsMonstersOneSecondApartEachLockedOntoThePlayer) {
  NPCBadSpawner* s = MakeSpawner(2);
  world.Frames(3);
  EXPECT_EQ(s->requested(), 1);
  EXPECT_EQ(LiveMonsters(), 1);
  world.Seconds(1.1f);
  EXPECT_EQ(s->requested(), 2);
  EXPECT_EQ(LiveMonsters(), 2);
  for (const auto& m : s->spawnedMonsters()) {
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->GetComponent<FollowController>()->followEnabled);
    EXPECT_EQ(m->GetComponent<RecordingLock>()->locked.get(), PlayerInstance::Component()->transform());
    const float x = m->transform()->position().x;
    EXPECT_TRUE(x == -5.f || x == 5.f);
  }
  // Three more seconds would be time enough for further monsters at one a second, so a steady
  // count shows that the wave has ended.
  world.Seconds(3.f);
  EXPECT_EQ(LiveMonsters(), 2);  // one wave only
}

// At 0.5 s the first wave has asked for one of its two monsters. The death starts another wave
// beside it, whose first request makes 2, and when both have run out the total is 2 + 2 = 4.
TEST_F(SpawnerTest, AKillDuringAWaveStartsASecondOverlappingWave) {
  NPCBadSpawner* s = MakeSpawner(2);
  world.Seconds(0.5f);
  GameEvents::CharacterDied.Raise();
  world.Frames(2);
  EXPECT_EQ(s->requested(), 2);  // one of each wave so far
  world.Seconds(2.f);
  EXPECT_EQ(s->requested(), 4);
  EXPECT_EQ(LiveMonsters(), 4);
}

TEST_F(SpawnerTest, AfterDeactivationDeathsSpawnNothingButTheWaveUnderWayCompletes) {
  NPCBadSpawner* s = MakeSpawner(2);
  world.Frames(2);
  // Deactivation is raised before the death, which therefore starts no wave. The one under way
  // still makes its second request, so the totals end at 2 and not at 4.
  GameEvents::DeactivateMonsterSpawners.Raise();
  GameEvents::CharacterDied.Raise();
  world.Seconds(3.f);
  EXPECT_TRUE(s->deactivated);
  EXPECT_EQ(s->requested(), 2);
  EXPECT_EQ(LiveMonsters(), 2);
}

TEST_F(SpawnerTest, DestructionReleasesOnlyTheLivingAndALateArrivalAtOnce) {
  NPCBadSpawner* s = MakeSpawner(2, {"Grunt", "Crate"});
  world.Seconds(1.5f);
  ASSERT_EQ(s->spawnedMonsters().size(), 2u);  // a crate without a controller is kept and released too
  // One of the two is destroyed beforehand, so the spawner's release meets an entry whose object
  // is already gone and has to skip it.
  engine::Object::Destroy(s->spawnedMonsters()[0].get());
  world.Frames(1);
  engine::Object::Destroy(s->gameObject());
  world.Frames(1);
  EXPECT_EQ(LiveMonsters(), 0);
  EXPECT_FALSE(world.log().Contains(LogType::Error, ""));

  // An instance that arrives after its spawner went is released when it arrives.
  engine::Addressables::set_completionFrames(4);
  // Loading now takes four frames. The request goes out in the first, the spawner is destroyed
  // while it is pending, and six more frames let the instance arrive with no owner left.
  NPCBadSpawner* late = MakeSpawner(1);
  world.Frames(1);
  ASSERT_EQ(late->requested(), 1);
  engine::Object::Destroy(late->gameObject());
  world.Frames(6);
  // The setting is static, so it is put back to one frame or it would slow the loading in later
  // tests.
  engine::Addressables::set_completionFrames(1);
  EXPECT_EQ(LiveMonsters(), 0);
}

TEST_F(SpawnerTest, NoPrefabsIsAnErrorAndTheSpawnerStillAnswersLaterDeaths) {
  NPCBadSpawner* s = MakeSpawner(1, {});
  world.Frames(2);
  EXPECT_TRUE(world.log().Contains(LogType::Error, NPCBadSpawner::kNoPrefabsError));
  // The failed wave must not cost the spawner its place as a listener: once a prefab is there, the
  // next death brings a monster without the spawner being rebuilt.
  s->monsterPrefabs.emplace_back("Grunt");
  GameEvents::CharacterDied.Raise();
  world.Frames(3);
  EXPECT_EQ(LiveMonsters(), 1);
}

}  // namespace
}  // namespace game::character_test
