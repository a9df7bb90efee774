// The authored trees over a small level: the ranged monster's tree (single shots, a stun waited
// out, home when wounded) and the level script's tree (at the player's touch: every monster killed,
// the spawners off, the door fire out, the ambience stopped).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "audio_fx/AudioTypes.h"
#include "audio_fx/DoorSounds.h"
#include "audio_fx/ObjectSoundsA.h"
#include "characters/IShotAttack.h"
#include "characters/ai/CharacterHealthBinding.h"
#include "characters/ai/NPCBadSpawner.h"
#include "characters/ai/PathfindingMover.h"
#include "characters/ai/RangedMonster.h"
#include "characters/combat/AttackDefinition.h"
#include "characters/combat/IAttackAnimator.h"
#include "characters/doubles/CombatantDouble.h"
#include "characters/tests/characters_fixture.h"
#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundLog.h"
#include "engine/core/Application.h"
#include "engine/behavior/BehaviorTree.h"
#include "engine/behavior/BehaviorTreeAsset.h"
#include "engine/pathfinding/AIDestinationSetter.h"
#include "engine/pathfinding/AIPath.h"
#include "engine/pathfinding/Patrol.h"
#include "engine/physics/Physics.h"
#include "world/WorldTypes.h"
#include "world/objects/FireDoorController.h"

namespace game::character_test {
namespace {

using engine::BehaviorTree;
using engine::GameObject;
using engine::behavior::TaskStatus;

// Counts the shots the tree asks for and fires nothing, so the tree's timing is checked without
// projectiles.
class Shots : public engine::MonoBehaviour, public IShotAttack {
 public:
  int TargetMask() const override { return 0; }
  void FireSingleShot() override { ++fired; }
  void SetAttackFlags(bool) override {}
  int fired = 0;
};

class PlayerStandIn : public doubles::CombatantDouble {};

// Counts attacks through the listener interface, for the test in which the real RangedMonster does
// the shooting.
class CountingShots : public engine::MonoBehaviour, public IAttackListener {
 public:
  void OnAttack(int) override { ++shots; }
  int shots = 0;
};

// Builds the same small level for each test and offers helpers for monsters, trees and sound
// entries. Grunt hands back an inactive monster, so a test can add more components before
// activating it; MakeBlaster does that itself.
class AuthoredTreesTest : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    RegisterAudioTypes();
    RegisterWorldTypes();
    BuildLevel();
  }
  // The level: its manager with the monsters root and start area, the player, the blaster's home.
  void BuildLevel() {
    // The sound log is cleared with each build, so its counts start from this level.
    engine::SoundLog::Clear();
    // The refs are ids within this same text: monstersRoot points at object 3, which is looked up
    // by name just below.
    world.LoadScene(R"({"objects": [
        {"id": 1, "name": "Level", "components": [{"id": 2, "type": "GameManager", "enabled": false,
          "fields": {"monstersRoot": {"ref": 3}, "startCollider": {"ref": 4}}}]},
        {"id": 3, "name": "Monsters"}, {"id": 4, "name": "StartArea"}]})");
    monsters = GameObject::Find("Monsters");
    player = world.Spawn("Player");
    player->set_layer(engine::LayerMask::NameToLayer("Player"));
    player->transform()->set_position({0.f, 0.f, 30.f});
    auto* body = player->AddComponent<engine::Rigidbody>();
    // The level has no floor, so gravity would pull the player down past the plate.
    body->set_useGravity(false);
    player->AddComponent<engine::SphereCollider>()->set_radius(0.4f);
    player->AddComponent<PlayerStandIn>();
    home = world.Spawn("BlasterHome");
    // Ten units to the side of the blaster's start at the origin, so walking home is a clear
    // change of position.
    home->transform()->set_position({10.f, 0.f, 0.f});
  }

  static engine::BehaviorTreeAsset* Tree(const std::string& name) {
    auto* asset = dynamic_cast<engine::BehaviorTreeAsset*>(engine::AssetDatabase::Load("behavior/" + name + ".tree.json"));
    // A missing or mistyped tree is reported by name here, but the null is still returned.
    EXPECT_NE(asset, nullptr) << name;
    return asset;
  }
  BehaviorTree* AddTree(GameObject* go, const std::string& name) {
    auto* tree = go->AddComponent<BehaviorTree>();
    tree->behaviorName = name;
    tree->SetAsset(Tree(name));
    return tree;
  }
  static void Clip(SoundPlayer* sounds, SoundId id) {
    SoundEntry e;
    e.Id = id;
    // The clip carries the sound id's name, which is what the sound log is searched by later.
    e.Clip = engine::AudioClip::Create(std::string(SoundIdName(id)), 44100, 1, 44100 * 5);
    sounds->entries().push_back(e);
  }
  struct Monster {
    GameObject* go = nullptr;
    LevelledVitals* vitals = nullptr;
    CharacterHealthBinding* death = nullptr;
  };
  Monster Grunt(const std::string& name, engine::Vector3 at) {
    Monster m;
    m.go = world.Spawn(name);
    // Switched off before any component is added, so the components come alive together, fully set
    // up, when the caller activates the object.
    m.go->SetActive(false);
    // Parented under the object that the manager's monstersRoot refers to.
    m.go->transform()->SetParent(monsters->transform());
    m.go->transform()->set_position(at);
    m.go->set_layer(engine::LayerMask::NameToLayer("Enemy"));
    auto* body = m.go->AddComponent<engine::Rigidbody>();
    // Kinematic, so physics does not push the monster and only its own agent moves it.
    body->set_isKinematic(true);
    body->set_useGravity(false);
    m.go->AddComponent<engine::CapsuleCollider>();
    m.vitals = Vitals(m.go, Stats(100.f));
    m.death = m.go->AddComponent<CharacterHealthBinding>();
    return m;
  }
  // The ranged monster: its path agent and mover, its shots and its tree.
  struct Blaster {
    Monster m;
    engine::AIPath* agent = nullptr;
    PathfindingMover* mover = nullptr;
    Shots* shots = nullptr;
    BehaviorTree* tree = nullptr;
  };
  Blaster MakeBlaster() {
    Blaster b;
    b.m = Grunt("Blaster", {0.f, 0.f, 0.f});
    b.agent = b.m.go->AddComponent<engine::AIPath>();
    b.m.go->AddComponent<engine::AIDestinationSetter>();
    b.m.go->AddComponent<engine::Patrol>();
    b.mover = b.m.go->AddComponent<PathfindingMover>();
    b.shots = b.m.go->AddComponent<Shots>();
    b.tree = AddTree(b.m.go, "RangedMonster");
    // The tree's variables are filled before the object is activated, so the tree has its player
    // and its home from its first tick.
    b.tree->SetVariableValue("Player", player);
    b.tree->SetVariableValue("Home", home);
    b.m.go->SetActive(true);
    // One frame lets the components and the tree start before the test looks at them.
    world.Frames(1);
    return b;
  }

  GameObject* monsters = nullptr;
  GameObject* player = nullptr;
  GameObject* home = nullptr;
};

TEST_F(AuthoredTreesTest, TheRangedMonsterShootsWaitsOutAStunAndHeadsHomeWhenWounded) {
  Blaster b = MakeBlaster();
  world.Seconds(3.5f);
  const int early = b.shots->fired;
  // In 3.5 s a shot each second gives 3, or 4 if the first one comes at once.
  EXPECT_GE(early, 3);  // one shot a second
  EXPECT_LE(early, 4);
  EXPECT_TRUE(b.agent->canMove);

  // A stun: no shots while it lasts, the agent held; then the shooting goes on.
  b.mover->stunSeconds = 2;
  b.mover->StartStun();
  // Two frames let the tree and the agent take notice of the stun before the shot count is taken.
  world.Frames(2);
  const int atStun = b.shots->fired;
  EXPECT_FALSE(b.agent->canMove);
  // The stun is set to 2 s, so after two frames and 1.5 s it still holds.
  world.Seconds(1.5f);
  EXPECT_EQ(b.shots->fired, atStun);
  EXPECT_FALSE(b.agent->canMove);
  // About 4 s since the stun began, so some 2 s are left after it for at least one more shot.
  world.Seconds(2.5f);
  EXPECT_FALSE(b.mover->IsStunned());
  EXPECT_TRUE(b.agent->canMove);
  EXPECT_GT(b.shots->fired, atStun);

  // Below half health: no more shots, it walks home.
  b.m.vitals->TakeDamage(60.f);
  // The hit of 60 leaves 40 of 100 health, under the half mark of 50. The count is taken after two
  // frames, once the tree has reacted.
  world.Frames(2);
  const int wounded = b.shots->fired;
  world.Seconds(6.f);
  EXPECT_EQ(b.shots->fired, wounded);
  // Within one unit is enough; the walk from the origin is ten units long.
  EXPECT_LT(engine::Vector3::Distance(b.m.go->transform()->position(), home->transform()->position()), 1.f);
  EXPECT_EQ(world.log().Count(engine::LogType::Error), 0);
}

TEST_F(AuthoredTreesTest, TheLevelScriptAtThePlayersTouchKillsEveryMonsterStopsTheSpawnersAndPutsOutTheDoorFire) {
  Blaster b = MakeBlaster();
  Monster grunts[] = {Grunt("GruntA", {5.f, 0.f, 5.f}), Grunt("GruntB", {-5.f, 0.f, 5.f})};
  // Grunt leaves its monsters inactive, so they are switched on here before the script has to kill
  // them.
  for (Monster& g : grunts) g.go->SetActive(true);
  GameObject* spawnerObject = world.Spawn("Spawner");
  spawnerObject->SetActive(false);
  auto* spawner = spawnerObject->AddComponent<NPCBadSpawner>();
  // Turned off while the object is still inactive, so no wave is requested at start and any later
  // request can only come from the deaths.
  spawner->spawnAtStart = false;
  spawnerObject->SetActive(true);

  GameObject* doorObject = world.Spawn("FireDoor");
  doorObject->SetActive(false);
  doorObject->transform()->set_position({0.f, 0.f, -20.f});
  Clip(doorObject->AddComponent<DoorSounds>(), SoundId::FireOnDoorsFloor);
  auto* door = doorObject->AddComponent<FireDoorController>();
  // The block is set before activation, so the door starts its life burning.
  door->blockState = DoorBlockState::Fire;
  doorObject->SetActive(true);

  // The script's plate, its ambience loop and its script.
  GameObject* script = world.Spawn("LevelScript");
  script->SetActive(false);
  script->transform()->set_position({0.f, 0.f, 20.f});
  auto* plate = script->AddComponent<engine::BoxCollider>();
  // Centred at z 20 with a depth of 2, the plate reaches from z 19 to 21; the player waits at z
  // 30.
  plate->set_size({2.f, 2.f, 2.f});
  Clip(script->AddComponent<ObjectSoundsA>(), SoundId::ServerRoom);
  BehaviorTree* ambience = AddTree(script, "LevelAmbience");
  // Both trees sit on the object with the plate and the ambience sounds, and each is checked
  // separately.
  BehaviorTree* levelScript = AddTree(script, "LevelScript");
  script->SetActive(true);
  // One second passes with the player away from the plate, so the checks below show that the
  // script waits and does not fire on its own.
  world.Seconds(1.f);
  door->PlayFloorFireSound();

  EXPECT_TRUE(ambience->IsRunning());
  EXPECT_EQ(engine::SoundLog::Count(engine::SoundEvent::Play, {}, SoundIdName(SoundId::ServerRoom)), 1);
  EXPECT_TRUE(levelScript->IsRunning());  // waiting for its moment
  EXPECT_TRUE(b.tree->IsRunning());
  int deactivations = 0;
  // The handler refers to a local counter, so it must be removed before this test returns.
  const int heard = GameEvents::DeactivateMonsterSpawners.Add([&deactivations] { ++deactivations; });

  // The player walks onto the plate.
  player->GetComponent<engine::Rigidbody>()->set_velocity({0.f, 0.f, -5.f});
  // At 5 units a second, the player's sphere of radius 0.4 meets the plate at z 21.4 after 8.6 / 5
  // = 1.72 s, which leaves over a second for the script to finish.
  world.Seconds(3.f);
  GameEvents::DeactivateMonsterSpawners.Remove(heard);

  EXPECT_EQ(levelScript->ExecutionStatus(), TaskStatus::Success);
  // The copies hold only pointers, so the checks read the live monsters.
  for (const Monster& m : {b.m, grunts[0], grunts[1]}) {
    SCOPED_TRACE(m.go->name());
    EXPECT_FALSE(m.death->IsAlive());
    EXPECT_FLOAT_EQ(m.vitals->CurrentHealth(), 0.f);
  }
  // Exactly one announcement: a script that ran twice would count 2.
  EXPECT_EQ(deactivations, 1);
  EXPECT_TRUE(spawner->deactivated);
  // The spawners go off before the kills, or they would answer the deaths with new waves.
  EXPECT_EQ(spawner->requested(), 0);
  EXPECT_EQ(door->blockState, DoorBlockState::None);
  EXPECT_FALSE(ambience->IsRunning());
  EXPECT_GE(engine::SoundLog::Count(engine::SoundEvent::Stop, {}, SoundIdName(SoundId::ServerRoom)), 1);
  // A disabled plate cannot be touched into starting the script again.
  EXPECT_FALSE(plate->enabled());
  // The dead monster's own tree stopped itself and left its agent standing.
  EXPECT_FALSE(b.tree->IsRunning());
  EXPECT_FALSE(b.agent->canMove);
  // Each error is added as its own failure, so the messages show up in the report and not just
  // their number.
  for (const auto& e : world.log().entries())
    if (e.type == engine::LogType::Error) ADD_FAILURE() << e.message;
}

TEST_F(AuthoredTreesTest, TheTreeFiresTheRangedMonstersOwnShotsFromItsMuzzle) {
  // The authored tree is read before the switch to the temporary assets, then copied there, so the
  // test runs the real tree beside its own bolt prefab.
  std::ifstream file(engine::Application::assetsPath() + "/behavior/RangedMonster.tree.json");
  std::stringstream text;
  text << file.rdbuf();
  // A file that cannot be opened leaves the text empty, so this stops the test before an empty
  // tree is written.
  ASSERT_FALSE(text.str().empty());
  world.UseTempAssets();
  world.WriteAsset("behavior/RangedMonster.tree.json", text.str());
  world.WriteAsset("prefabs/Bolt.prefab", R"({"objects": [{"id": 1, "name": "Bolt", "components": [
      {"id": 2, "type": "SphereCollider", "fields": {"radius": 0.05}},
      {"id": 3, "type": "Rigidbody", "fields": {"useGravity": false, "collisionDetectionMode": 1}},
      {"id": 4, "type": "DistanceLimitedProjectile"}]}]})");
  // Links the guid used by the attack's AssetReference to the prefab written above.
  world.WriteAsset("addressables.json", R"({"entries": {"bolt-guid": "prefabs/Bolt.prefab"}})");
  BuildLevel();  // the new assets folder starts a new world
  auto* shot = engine::ScriptableObject::CreateInstance<AttackDefinitionVariant>();
  shot->projectilePrefab = engine::AssetReference("bolt-guid");
  shot->ProjectileSpeed = 20.f;
  // At speed 20 a bolt covers its 15 units in 0.75 s, less than the second between shots, so a
  // pool of 4 is ample.
  shot->MaxDistance = 15.f;
  shot->PoolSize = 4;
  // Equal bounds fix the damage at 10, with no random spread.
  shot->MinDamage = shot->MaxDamage = 10.f;
  CharacterStats* stats = Stats(100.f, 10.f);
  stats->Attack = shot;

  Monster m = Grunt("Blaster", {0.f, 0.f, 0.f});
  m.vitals->stats = stats;
  // Grunt set the vitals up with other stats, so they are reset after the swap to take over the
  // new ones.
  m.vitals->ResetFromStats();
  m.go->AddComponent<engine::AIPath>();
  auto* counting = m.go->AddComponent<CountingShots>();
  GameObject* muzzle = world.Spawn("Muzzle");
  // The muzzle hangs on the monster, so its offset of 1 up and 0.8 forward turns and moves with
  // it.
  muzzle->transform()->SetParent(m.go->transform());
  muzzle->transform()->set_localPosition({0.f, 1.f, 0.8f});
  auto* monster = m.go->AddComponent<RangedMonster>();
  monster->muzzlePoint = muzzle->transform();
  BehaviorTree* tree = AddTree(m.go, "RangedMonster");
  tree->SetVariableValue("Player", player);
  tree->SetVariableValue("Home", home);
  m.go->SetActive(true);
  world.Seconds(2.5f);
  // In 2.5 s a shot each second gives 2, or 3 if the first one comes at once.
  EXPECT_GE(counting->shots, 2);
  EXPECT_LE(counting->shots, 3);
  for (const auto& e : world.log().entries())
    if (e.type == engine::LogType::Error) ADD_FAILURE() << e.message;
}

}  // namespace
}  // namespace game::character_test
