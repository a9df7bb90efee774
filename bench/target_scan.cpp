// The periodic target scan of a level's fighters: 12 combatants with their detectors among 40
// registered characters, walls that block sight and a few hundred other colliders (props, floor
// tiles, triggers), each fighter scanning as its repeating call does (overlap, order, cone, rays,
// reach test and the reach hooks).
// Goal: a scan allocates nothing (the detector's ten-collider buffer and the lazy walk), and one
// scan costs under 10 µs. BM_TargetScan prints the allocations and microseconds per scan.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "characters/CharacterTypes.h"
#include "characters/ICombatant.h"
#include "characters/combat/AttackBehaviour.h"
#include "characters/combat/CharacterBase.h"
#include "characters/combat/Cooldown.h"
#include "characters/combat/TargetDetector.h"
#include "core/CoreTypes.h"
#include "core/GameServices.h"
#include "core/TargetRegistryService.h"
#include "engine/core/LayerMask.h"
#include "engine/math/Random.h"
#include "engine/physics/Physics.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

// Builds a crowded random scene, then times ScanTargets on a set of fighters and counts the heap
// allocations of those scans. The three small classes supply the least the scan needs: a living
// character for the registry, an attack that merely counts, and a fighter that builds this attack
// and counts reported sightings. Order matters: layers and types come first, then the objects,
// then two frames that start the components, then one unmeasured scan per fighter. Only after that
// are the counter and the clock read.
class Character : public MonoBehaviour, public game::ICombatant {
 public:
  int SpareValue() const override { return 0; }
  bool IsAlive() const override { return true; }
  game::LevelledVitals* Vitals() override { return nullptr; }
  GameObject* CharacterObject() override { return gameObject(); }
  game::GroupMemberIdentity Identity() const override { return 0; }
};

// Counts its calls and does no damage, so the scene stays the same however often the fighters
// scan.
class Strike : public game::AttackBehaviour {
 public:
  using AttackBehaviour::AttackBehaviour;
  void PerformAttack(GameObject*) override { ++attacks; }
  long long attacks = 0;
};

class Fighter : public game::CharacterBase {
 public:
  int GetCharacterLayer() const override { return 0; }
  // Reads settings, which the benchmark assigns right after AddComponent; it must be set before
  // the first frame starts the component. Each behaviour gets a cooldown of its own, so fighters
  // don't hold each other back.
  std::unique_ptr<game::AttackBehaviour> CreateAttackBehaviour(game::IAttackAnimator* a,
                                                               game::IAttackListener* l) override {
    return std::make_unique<Strike>(a, l, settings, std::make_shared<game::Cooldown>());
  }
  void OnStart() override { RebuildAttackBehaviour(); }
  // The comparison adds 1 for a real object and 0 for null.
  void OnTargetNotInReach(GameObject* seen) override { seenCount += seen != nullptr; }
  const game::AttackDefinition* settings = nullptr;
  long long seenCount = 0;
};

void BM_TargetScan(benchmark::State& state) {
  test::TestWorld world;
  // Sets up the layer names before NameToLayer and GetMask look up "Enemy" and "Wall" below.
  world.UseProjectLayers();
  game::RegisterCoreTypes();
  game::RegisterCharacterTypes();
  TypeRegistry::Register<Fighter>("BenchFighter");
  auto* registry = dynamic_cast<game::TargetRegistryService*>(game::GameServices::Get(game::GameServiceId::TargetRegistry));
  // A fixed seed gives the same scene on each run. A Range call added or removed in one loop
  // shifts the values drawn after it, so figures from before and after such a change are not
  // comparable.
  Random::InitState(7);
  const int enemy = LayerMask::NameToLayer("Enemy"), wall = LayerMask::NameToLayer("Wall");
  auto* attack = ScriptableObject::CreateInstance<game::AttackDefinitionVariant>();
  attack->AttackRange = 4.f;
  for (int i = 0; i < 40; ++i) {
    GameObject* go = GameObject::Create("Monster");
    go->set_layer(enemy);
    go->transform()->set_position(Vector3(Random::Range(-30.f, 30.f), 0.f, Random::Range(-30.f, 30.f)));
    go->AddComponent<CapsuleCollider>();
    // Kinematic bodies are not moved by gravity or contacts, so the monsters keep their places
    // while the world runs its frames.
    go->AddComponent<Rigidbody>()->set_isKinematic(true);
    registry->Register(go, go->AddComponent<Character>());
  }
  for (int i = 0; i < 60; ++i) {
    GameObject* go = GameObject::Create("Wall");
    go->set_layer(wall);
    go->transform()->set_position(Vector3(Random::Range(-30.f, 30.f), 1.f, Random::Range(-30.f, 30.f)));
    // Half a turn covers every orientation, since a box looks the same after 180 degrees.
    go->transform()->set_rotation(Quaternion::Euler(0, Random::Range(0.f, 180.f), 0));
    go->AddComponent<BoxCollider>()->set_size(Vector3(Random::Range(1.f, 6.f), Random::Range(0.4f, 3.f), 0.3f));
  }
  for (int i = 0; i < 300; ++i) {
    GameObject* go = GameObject::Create("Prop");
    go->transform()->set_position(Vector3(Random::Range(-30.f, 30.f), Random::Range(0.f, 2.f), Random::Range(-30.f, 30.f)));
    // Every fourth prop (0, 4, ... 296) is a trigger sphere: 75 triggers and 225 solid boxes.
    if (i % 4 == 0) go->AddComponent<SphereCollider>()->set_isTrigger(true);
    else go->AddComponent<BoxCollider>();
  }
  std::vector<Fighter*> fighters;
  for (int i = 0; i < 12; ++i) {
    GameObject* go = GameObject::Create("Fighter");
    // Placed within 25 units while the others spread over 30, so the attack range of 4 reaches at
    // most 29 and a fighter at the edge still has the field on all sides.
    go->transform()->set_position(Vector3(Random::Range(-25.f, 25.f), 0.f, Random::Range(-25.f, 25.f)));
    go->transform()->set_rotation(Quaternion::Euler(0, Random::Range(0.f, 360.f), 0));
    auto* d = go->AddComponent<game::TargetDetector>();
    d->ViewBlockerLayerMask = LayerMask::GetMask("Wall");
    auto* f = go->AddComponent<Fighter>();
    // All twelve fighters share one attack definition.
    f->settings = attack;
    f->targetLayerNames = {"Enemy"};
    fighters.push_back(f);
  }
  world.Frames(2);  // Start: the behaviours are built
  for (Fighter* f : fighters) f->ScanTargets();  // warm the physics scratch buffers

  const long long before = g_allocations.load();
  long long scans = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (Fighter* f : fighters) f->ScanTargets();
    // One iteration is a scan by each of the 12 fighters, so the library's own time per iteration
    // covers 12 scans, and us_per_scan divides that down.
    scans += static_cast<long long>(fighters.size());
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double perScan = static_cast<double>(g_allocations.load() - before) / static_cast<double>(scans);
  long long seen = 0;
  for (Fighter* f : fighters) seen += f->seenCount;
  state.counters["allocations_per_scan"] = perScan;
  state.counters["us_per_scan"] = seconds * 1e6 / static_cast<double>(scans);
  // The goals are printed beside the measured values for the reader; nothing here compares them.
  state.counters["goal_allocations"] = 0;
  state.counters["goal_us"] = 10;
  // A value above 0 shows that scans do find targets, and that the low cost does not come from an
  // empty search.
  state.counters["sightings_per_scan"] = static_cast<double>(seen) / static_cast<double>(scans);
}
// Without a fixed count the library may call the function several times while it looks for a
// suitable one, so the whole setup must bear being repeated in one process.
BENCHMARK(BM_TargetScan)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
