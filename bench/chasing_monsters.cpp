// 200 chasing monsters on a walled grid level, each locked onto a player who runs a loop around the
// walls: every monster carries what a level's monster carries (agent with destination and patrol,
// mover, vitals and damage receiver, target detector, follow controller, monster animator with its
// Animator and sound set, chasing melee combat). The figure is the monsters' own cost per steady
// frame (scan, decisions, path searches, movement, animator): the level's frame with the monsters
// less the same level's frame without them. Every allocation is counted.
// Goals: the monsters' cost at most 100 us a frame, and no allocation in a steady frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>

#include "audio_fx/MonsterSounds.h"
#include "characters/CharacterTypes.h"
#include "characters/ai/ChasingMeleeMonster.h"
#include "characters/ai/CharacterHealthBinding.h"
#include "characters/ai/FollowController.h"
#include "characters/ai/MonsterAnimator.h"
#include "characters/ai/PathfindingMover.h"
#include "characters/combat/HealthDamageReceiver.h"
#include "characters/combat/TargetDetector.h"
#include "characters/vitals/CharacterStats.h"
#include "characters/vitals/LevelledVitals.h"
#include "core/CoreTypes.h"
#include "core/GameManager.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Assets.h"
#include "engine/core/Debug.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/pathfinding/AstarPath.h"
#include "engine/physics/Physics.h"
#include "engine/testing/TestWorld.h"

#include "bench/AllocationCounter.h"

using namespace engine;
using namespace game;

namespace {

constexpr double kGoalMicroseconds = 100.0;
constexpr int kMonsters = 200;

// The player runs a loop of radius 14 around the middle block.
struct LoopRunner : MonoBehaviour {
  float phase = 0.f;
  void Update() override {
    phase += Time::deltaTime() * 0.25f;
    transform()->set_position(Vector3(14.f * std::cos(phase), 0.f, 14.f * std::sin(phase)));
  }
};

struct Level {
  explicit Level(test::TestWorld& world, bool withMonsters) {
    world.UseProjectLayers();
    world.UseTempAssets();
    RegisterCoreTypes();
    RegisterCharacterTypes();
    LevelledVitals::SetPlayerLevelSource([] { return std::optional<uint32_t>(0u); });
    Random::InitState(7);
    manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
    manager->set_enabled(false);  // the engaged list only; no service bring-up

    auto* astar = GameObject::Create("A*")->AddComponent<AstarPath>();
    NavGraph* grid = astar->data().AddGraph("Grid Graph");
    grid->settings.width = grid->settings.depth = 80;
    const int wallLayer = LayerMask::NameToLayer("Wall");
    auto wall = [&](Vector3 at, Vector3 size) {
      GameObject* go = GameObject::Create("Wall");
      go->set_layer(wallLayer);
      go->transform()->set_position(at);
      go->AddComponent<BoxCollider>()->set_size(size);
    };
    wall({0.f, 1.f, 0.f}, {12.f, 2.f, 12.f});  // the middle block the player runs round
    for (int i = 0; i < 8; ++i) {
      const float a = i * 0.785398f;
      wall({24.f * std::cos(a), 1.f, 24.f * std::sin(a)}, {i % 2 ? 10.f : 1.f, 2.f, i % 2 ? 1.f : 10.f});
    }
    astar->Scan();

    player = GameObject::Create("Player");
    player->set_layer(LayerMask::NameToLayer("Player"));
    player->transform()->set_position({14.f, 0.f, 0.f});
    player->AddComponent<CapsuleCollider>();
    Vitals(player, Stats(1e9f, nullptr));
    player->AddComponent<CharacterHealthBinding>();
    player->AddComponent<LoopRunner>();

    world.WriteAsset("anim/Monster.asset", AnimatorAsset());
    controller = dynamic_cast<AnimatorController*>(AssetDatabase::Load("anim/Monster.asset"));
    weapon = ScriptableObject::CreateInstance<WeaponAttackDefinition>();
    weapon->AttackInterval = 1000.f;
    weapon->AttackRange = 1.5f;
    weapon->MinDamage = weapon->MaxDamage = 0.f;
    if (withMonsters)
      for (int i = 0; i < kMonsters; ++i) Monster(i);
  }

  static std::string AnimatorAsset() {
    std::string parameters;
    for (const auto& m : EnumMembers<MonsterAnimationState>())
      parameters += std::string(parameters.empty() ? "" : ", ") + R"({"name": ")" + std::string(m.name) +
                    R"(", "type": "Trigger"})";
    parameters += R"(, {"name": "Locomotion", "type": "Float"})";
    return R"({"type": "AnimatorController", "fields": {"parameters": [)" + parameters + R"(]}})";
  }
  CharacterStats* Stats(float health, AttackDefinition* attack) {
    auto* s = ScriptableObject::CreateInstance<CharacterStats>();
    s->MAXHealth = health;
    s->BaseDamage = 1.f;
    s->Attack = attack;
    return s;
  }
  static LevelledVitals* Vitals(GameObject* go, CharacterStats* stats) {
    auto* v = go->AddComponent<LevelledVitals>();
    v->stats = stats;
    v->ResetFromStats();
    return v;
  }

  void Monster(int i) {
    GameObject* go = GameObject::Create("Monster" + std::to_string(i));
    go->SetActive(false);
    go->set_layer(LayerMask::NameToLayer("Enemy"));
    const float a = i * 0.0314159f * 1.f, r = 30.f + (i % 7);
    go->transform()->set_position({r * std::cos(a * 10.f), 0.f, r * std::sin(a * 10.f)});
    auto* body = go->AddComponent<Rigidbody>();
    body->set_isKinematic(true);
    body->set_useGravity(false);
    go->AddComponent<CapsuleCollider>();
    auto* agent = go->AddComponent<AIPath>();
    agent->maxSpeed = 3.f;
    go->AddComponent<AIDestinationSetter>();
    go->AddComponent<Patrol>();
    Vitals(go, Stats(100.f, weapon));
    go->AddComponent<PathfindingMover>();
    go->AddComponent<HealthDamageReceiver>();
    auto* detector = go->AddComponent<TargetDetector>();
    detector->eyeHeight = 1.f;
    detector->ViewBlockerLayerMask = LayerMask::GetMask(std::vector<std::string>{"Wall"});
    go->AddComponent<Animator>()->set_runtimeAnimatorController(controller);
    go->AddComponent<MonsterSounds>();
    go->AddComponent<MonsterAnimator>();
    auto* follow = go->AddComponent<FollowController>();
    follow->followEnabled = true;
    auto* monster = go->AddComponent<ChasingMeleeMonster>();
    go->SetActive(true);
    // Locked onto the player, as the spawners set their monsters.
    monster->LockTarget(player->transform());
  }

  GameManager* manager = nullptr;
  GameObject* player = nullptr;
  AnimatorController* controller = nullptr;
  WeaponAttackDefinition* weapon = nullptr;
};

// Mean microseconds and allocations per frame over `frames` steady frames.
void Measure(int frames, double& us, double& allocs) {
  long long a = 0;
  double t = 0;
  for (int i = 0; i < frames; ++i) {
    const long long before = g_allocations.load();
    const auto t0 = std::chrono::steady_clock::now();
    World::Step();
    t += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    a += g_allocations.load() - before;
  }
  us = t / frames;
  allocs = static_cast<double>(a) / frames;
}

void BM_ChasingMonsters200(benchmark::State& state) {
  double withUs = 0, withAllocs = 0, baseUs = 0, baseAllocs = 0;
  int engaged = 0;
  bool errors = false;
  float farthest = 0.f;
  for (auto _ : state) {
    {
      test::TestWorld world;
      Level level(world, false);
      world.Frames(120);
      Measure(600, baseUs, baseAllocs);
    }
    {
      test::TestWorld world;
      Level level(world, true);
      world.Frames(1800);  // one whole loop of the player (25 s) and more: the ground is known
      Measure(600, withUs, withAllocs);
      engaged = level.manager->TeamSize();
      errors = world.log().Contains(LogType::Error, "");
      for (int i = 0; i < kMonsters; ++i)
        if (GameObject* m = GameObject::Find("Monster" + std::to_string(i)))
          farthest = std::max(farthest, Vector3::Distance(m->transform()->position(), level.player->transform()->position()));
    }
  }
  const double monstersUs = withUs - baseUs;
  const double steadyAllocs = withAllocs - baseAllocs;
  state.counters["monsters_us_per_frame"] = monstersUs;
  state.counters["frame_us_with"] = withUs;
  state.counters["frame_us_without"] = baseUs;
  state.counters["allocs_per_frame"] = withAllocs;
  state.counters["engaged"] = engaged;
  state.counters["farthest"] = farthest;
  if (errors) state.SkipWithError("errors were logged");
  state.SetLabel(std::string("goal: monsters <= 100 us a frame (") + (monstersUs <= kGoalMicroseconds ? "met" : "NOT MET") +
                 "), 0 allocations a steady frame (" + (steadyAllocs <= 0.0 && withAllocs == 0.0 ? "met" : "NOT MET") + ")");
}
BENCHMARK(BM_ChasingMonsters200)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
