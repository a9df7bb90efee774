// Scene query costs: OverlapSphere and Raycast among 100, 1,000 and 10,000 colliders spread at the
// same density (one per 16 square metres, as a level grows), so a query meets about as many colliders
// at every size; the three sizes show how a query's time grows with the count.
// Goal: a query after one collider moved costs about what a query costs (at most 1.5 times), at every
// size. BM_RaycastAfterAMove prints that ratio beside the goal.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "engine/core/Application.h"
#include "engine/math/Random.h"
#include "engine/physics/Physics.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

struct Level {
  std::vector<Vector3> points;
  std::vector<Vector3> directions;
  std::vector<Transform*> movers;
};

// n colliders (spheres, boxes, capsules, some turned) on a square of side 4 * sqrt(n).
Level Build(int n) {
  Random::InitState(42);
  const float half = 2.f * std::sqrt(static_cast<float>(n));
  Level level;
  for (int i = 0; i < n; ++i) {
    GameObject* go = GameObject::Create("C");
    go->transform()->set_position(Vector3(Random::Range(-half, half), Random::Range(0.f, 3.f), Random::Range(-half, half)));
    switch (i % 3) {
      case 0: go->AddComponent<SphereCollider>()->set_radius(Random::Range(0.3f, 1.f)); break;
      case 1:
        go->transform()->set_rotation(Quaternion::Euler(0, Random::Range(0.f, 360.f), 0));
        go->AddComponent<BoxCollider>()->set_size(Vector3(Random::Range(0.5f, 2.f), 1, Random::Range(0.5f, 2.f)));
        break;
      default: go->AddComponent<CapsuleCollider>(); break;
    }
    if (i % 10 == 0) level.movers.push_back(go->transform());
  }
  GameObject::Create("Ground")->AddComponent<BoxCollider>()->set_size(Vector3(4 * half, 0.1f, 4 * half));
  for (int i = 0; i < 1024; ++i) {
    level.points.emplace_back(Random::Range(-half, half), 1.f, Random::Range(-half, half));
    const float a = Random::Range(0.f, 2.f * Mathf::PI);
    level.directions.emplace_back(std::cos(a), Random::Range(-0.1f, 0.1f), std::sin(a));
  }
  return level;
}

void BM_OverlapSphere(benchmark::State& state) {
  test::TestWorld world;
  const Level level = Build(static_cast<int>(state.range(0)));
  Collider* buffer[32];
  size_t i = 0;
  long long found = 0;
  for (auto _ : state) {
    found += Physics::OverlapSphereNonAlloc(level.points[i++ & 1023], 5.f, buffer);
    benchmark::DoNotOptimize(buffer);
  }
  state.counters["found_per_query"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OverlapSphere)->Arg(100)->Arg(1000)->Arg(10000);

void BM_OverlapSphereList(benchmark::State& state) {
  test::TestWorld world;
  const Level level = Build(static_cast<int>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    auto found = Physics::OverlapSphere(level.points[i++ & 1023], 5.f);
    benchmark::DoNotOptimize(found.data());
  }
}
BENCHMARK(BM_OverlapSphereList)->Arg(100)->Arg(1000)->Arg(10000);

void BM_Raycast20m(benchmark::State& state) {
  test::TestWorld world;
  const Level level = Build(static_cast<int>(state.range(0)));
  size_t i = 0;
  long long hits = 0;
  for (auto _ : state) {
    RaycastHit hit;
    hits += Physics::Raycast(level.points[i & 1023], level.directions[i & 1023], hit, 20.f);
    ++i;
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast20m)->Arg(100)->Arg(1000)->Arg(10000);

// No length limit: the ray crosses the level until it hits (the ground catches downward rays).
void BM_RaycastUnlimited(benchmark::State& state) {
  test::TestWorld world;
  const Level level = Build(static_cast<int>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    RaycastHit hit;
    benchmark::DoNotOptimize(Physics::Raycast(level.points[i & 1023], level.directions[i & 1023], hit));
    ++i;
  }
}
BENCHMARK(BM_RaycastUnlimited)->Arg(100)->Arg(1000)->Arg(10000);

constexpr double kGoalAfterMoveRatio = 1.5;

// Nanoseconds per 20 m raycast over `rounds` passes of the level's 1,024 rays, nothing moving.
double PlainRaycastNs(const Level& level, int rounds) {
  RaycastHit hit;
  RaycastHit warm;
  Physics::Raycast(level.points[0], level.directions[0], warm, 20.f);  // brings the scene up to date
  const auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; ++r)
    for (size_t i = 0; i < 1024; ++i) benchmark::DoNotOptimize(Physics::Raycast(level.points[i], level.directions[i], hit, 20.f));
  const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
  return took.count() / (1024.0 * rounds);
}

// Something moved since the last query: the query first re-reads the moved collider, and only it,
// so the time should stay near a plain query's at every count.
void BM_RaycastAfterAMove(benchmark::State& state) {
  test::TestWorld world;
  Level level = Build(static_cast<int>(state.range(0)));
  const double plainNs = PlainRaycastNs(level, 16);
  size_t i = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    Transform* t = level.movers[i % level.movers.size()];
    t->set_position(t->position() + Vector3(0.01f, 0, 0));
    RaycastHit hit;
    benchmark::DoNotOptimize(Physics::Raycast(level.points[i & 1023], level.directions[i & 1023], hit, 20.f));
    ++i;
  }
  const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
  const double afterMoveNs = took.count() / static_cast<double>(state.iterations());
  state.counters["plain_query_ns"] = plainNs;
  state.counters["after_move_ratio"] = afterMoveNs / plainNs;
  state.counters["goal_ratio"] = kGoalAfterMoveRatio;
}
BENCHMARK(BM_RaycastAfterAMove)->Arg(100)->Arg(1000)->Arg(10000);

// One fixed step with 100 falling bodies among the static colliders.
void BM_FixedStepWith100Bodies(benchmark::State& state) {
  test::TestWorld world;
  Application::set_targetFrameRate(50);
  Build(static_cast<int>(state.range(0)));
  for (int i = 0; i < 100; ++i) {
    GameObject* go = GameObject::Create("Body");
    go->transform()->set_position(Vector3(Random::Range(-10.f, 10.f), Random::Range(2.f, 30.f), Random::Range(-10.f, 10.f)));
    go->AddComponent<SphereCollider>()->set_radius(0.3f);
    go->AddComponent<Rigidbody>();
  }
  for (auto _ : state) World::Step();
}
BENCHMARK(BM_FixedStepWith100Bodies)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
