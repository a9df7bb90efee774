// The behaviour trees of a level's companions: 8 agents with path movers among 20 monsters, 40
// walls and 200 props, each running a tree file: a repeater over a selector whose first branch (the
// sight conditional over the Enemy layer, then evasion) is checked again every tick while the lower
// branch runs (a parallel of a follow of the player, a repeated sight check of the player with an
// inverter, and a wait). The player walks a circle, so the follow and sight answers change.
// Goal: a tree's tick allocates nothing once warm, and costs under 5 µs. BM_BehaviorTreeTick prints
// the allocations and microseconds per tree tick; BM_CompanionFrame the same level's whole frames.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "AllocationCounter.h"
#include "characters/CharacterTypes.h"
#include "core/CoreTypes.h"
#include "engine/behavior/BehaviorTree.h"
#include "engine/behavior/BehaviorTreeAsset.h"
#include "engine/behavior/movement/Evade.h"
#include "engine/behavior/movement/Follow.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/pathfinding/AIPath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

constexpr const char* kCompanionTree = R"({
  "variables": [{"name": "Player", "type": 2}, {"name": "Enemies", "type": 7, "layerMaskValue": ["Enemy"]},
                {"name": "Threat", "type": 2}, {"name": "FollowDistance", "type": 3, "floatValue": 3}],
  "root": {"type": "Repeater", "fields": {"repeatForever": true}, "children": [
    {"type": "Selector", "children": [
      {"type": "Sequence", "fields": {"abortType": 2}, "children": [
        {"type": "TargetInSightCondition", "fields": {"objectLayerMask": {"variable": "Enemies"}, "viewDistance": 6,
          "fieldOfViewAngle": 70, "maxCollisionCount": 16, "returnedObject": {"variable": "Threat"},
          "disableAgentColliderLayer": true}},
        {"type": "Evade", "fields": {"target": {"variable": "Threat"}, "evadeDistance": 7}}]},
      {"type": "ParallelSelector", "children": [
        {"type": "Follow", "fields": {"target": {"variable": "Player"}, "moveDistance": {"variable": "FollowDistance"}}},
        {"type": "UntilSuccess", "children": [
          {"type": "Sequence", "children": [
            {"type": "Wait", "fields": {"waitTime": 0.2}},
            {"type": "Inverter", "children": [
              {"type": "CanSeeObject", "fields": {"targetObject": {"variable": "Player"}, "viewDistance": 30}}]}]}]},
        {"type": "Wait", "fields": {"waitTime": 1}}]}]}]}})";

struct Level {
  test::TestWorld world;
  GameObject* player = nullptr;
  std::unique_ptr<BehaviorTreeAsset> asset;
  std::vector<BehaviorTree*> trees;
  float angle = 0.f;

  Level() {
    world.UseProjectLayers();
    game::RegisterCoreTypes();
    game::RegisterCharacterTypes();
    Random::InitState(11);
    const int enemy = LayerMask::NameToLayer("Enemy"), wall = LayerMask::NameToLayer("Wall");
    for (int i = 0; i < 20; ++i) {
      GameObject* go = GameObject::Create("Monster");
      go->set_layer(enemy);
      go->transform()->set_position(Vector3(Random::Range(-30.f, 30.f), 0.f, Random::Range(-30.f, 30.f)));
      go->AddComponent<CapsuleCollider>();
    }
    for (int i = 0; i < 40; ++i) {
      GameObject* go = GameObject::Create("Wall");
      go->set_layer(wall);
      go->transform()->set_position(Vector3(Random::Range(-30.f, 30.f), 1.f, Random::Range(-30.f, 30.f)));
      go->AddComponent<BoxCollider>()->set_size(Vector3(Random::Range(1.f, 6.f), 2.f, 0.3f));
    }
    for (int i = 0; i < 200; ++i) {
      GameObject* go = GameObject::Create("Prop");
      go->transform()->set_position(
          Vector3(Random::Range(-30.f, 30.f), Random::Range(0.f, 2.f), Random::Range(-30.f, 30.f)));
      if (i % 4 == 0) go->AddComponent<SphereCollider>()->set_isTrigger(true);
      else go->AddComponent<BoxCollider>();
    }
    player = GameObject::Create("Player");
    player->AddComponent<CapsuleCollider>();
    asset = BehaviorTreeAsset::Parse(kCompanionTree, "bench/companion.tree.json");
    for (int i = 0; i < 8; ++i) {
      GameObject* go = GameObject::Create("Companion");
      go->set_layer(LayerMask::NameToLayer("Friend"));
      go->transform()->set_position(Vector3(Random::Range(-20.f, 20.f), 0.f, Random::Range(-20.f, 20.f)));
      go->AddComponent<CapsuleCollider>();
      go->AddComponent<AIPath>();
      auto* tree = go->AddComponent<BehaviorTree>();
      tree->behaviorName = "Companion";
      tree->SetVariableValue("Player", player);
      tree->SetAsset(asset.get());
      trees.push_back(tree);
    }
    for (int i = 0; i < 1200; ++i) Frame();  // warm: every branch has run, caches and buffers are filled
  }
  void MovePlayer() {
    angle += 0.01f;
    player->transform()->set_position(Vector3(std::cos(angle) * 15.f, 0.f, std::sin(angle) * 15.f));
  }
  // A whole frame: the trees tick in their Update, the agents walk.
  void Frame() {
    MovePlayer();
    world.Frames(1);
  }
  // The trees alone, on a clock stepped by hand.
  void TreesOnly() {
    MovePlayer();
    Time::state().time += 1.0 / 60.0;
    for (BehaviorTree* t : trees) t->Tick();
  }
  // What the trees are doing, so a figure from idle trees cannot pass for one from working trees.
  void Report(benchmark::State& state, int evadingTicks) const {
    int following = 0;
    for (BehaviorTree* t : trees) following += t->FindTask<behavior::Follow>()->running();
    state.counters["following_now"] = following;
    state.counters["evading_tree_ticks"] = evadingTicks;
  }
  int Evading() const {
    int n = 0;
    for (BehaviorTree* t : trees) n += t->FindTask<behavior::Evade>()->running();
    return n;
  }
};

void BM_BehaviorTreeTick(benchmark::State& state) {
  Level level;
  const long long before = g_allocations.load();
  long long ticks = 0;
  int evading = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    level.TreesOnly();
    ticks += static_cast<long long>(level.trees.size());
    evading += level.Evading();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["allocations_per_tick"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(ticks);
  state.counters["us_per_tick"] = seconds * 1e6 / static_cast<double>(ticks);
  state.counters["goal_allocations"] = 0;
  state.counters["goal_us"] = 5;
  level.Report(state, evading);
}
BENCHMARK(BM_BehaviorTreeTick)->Unit(benchmark::kMicrosecond);

// The same level frame by frame: trees, path movers, physics and the rest of the frame loop.
void BM_CompanionFrame(benchmark::State& state) {
  Level level;
  const long long before = g_allocations.load();
  long long frames = 0;
  int evading = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    level.Frame();
    ++frames;
    evading += level.Evading();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["allocations_per_frame"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
  state.counters["us_per_frame"] = seconds * 1e6 / static_cast<double>(frames);
  state.counters["goal_allocations"] = 0;
  level.Report(state, evading);
}
BENCHMARK(BM_CompanionFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
