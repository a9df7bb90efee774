// Frame-loop costs: updating components, handle tests, prefab instantiation.
// Goal of a frame: at most 25 ns per updating component with the types of a level mixed in random order
// (10,000 of them in a quarter of a millisecond, 1.5 % of a 60 fps frame), idle components free, and no
// allocation. The one-type case beside it shows the floor a branch predictor reaches when every call
// goes to the same Update; a level never looks like that.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <new>
#include <random>
#include <vector>

#include "engine/core/Archive.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"

#include "bench/AllocationCounter.h"

using namespace engine;

namespace {

struct Mover : MonoBehaviour {
  float phase = 0.f;
  void Update() override { phase += Time::deltaTime(); }
};

struct Idle : MonoBehaviour {};

// Script kinds of a level, each doing its own small piece of work.
struct Spinner : MonoBehaviour {
  float angle = 0.f;
  void Update() override {
    angle += 90.f * Time::deltaTime();
    if (angle > 360.f) angle -= 360.f;
  }
};
struct Bobber : MonoBehaviour {
  float t = 0.f, height = 0.f;
  void Update() override {
    t += Time::deltaTime();
    height = std::sin(t * 2.f) * 0.25f;
  }
};
struct Countdown : MonoBehaviour {
  float left = 3.f;
  int fired = 0;
  void Update() override {
    left -= Time::deltaTime();
    if (left <= 0.f) {
      ++fired;
      left += 3.f;
    }
  }
};
struct Follower : MonoBehaviour {
  Vector3 position, target{4.f, 0.f, 2.f};
  void Update() override { position = Vector3::Lerp(position, target, 5.f * Time::deltaTime()); }
};
struct Blinker : MonoBehaviour {
  int frames = 0;
  bool on = false;
  void Update() override {
    if (++frames % 30 == 0) on = !on;
  }
};

constexpr double kGoalNsPerComponent = 25.0;

// Runs frames and reports the cost per updating component and the allocations per frame, with the goals.
void MeasureFrames(benchmark::State& state, int updating) {
  long long allocs = 0;
  long long frames = 0;
  for (auto _ : state) {
    const long long before = g_allocations.load();
    World::Step();
    allocs += g_allocations.load() - before;
    ++frames;
  }
  state.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(updating) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["goal_ns"] = kGoalNsPerComponent;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  state.counters["goal_allocs"] = 0;
}

// 10,000 updating components of five kinds and 10,000 idle ones, created in random order.
void BM_FrameWith10kMixedComponents(benchmark::State& state) {
  test::TestWorld world;
  const int n = 10000;
  std::vector<std::function<void()>> add = {
      [&] { world.Add<Spinner>("spinner"); }, [&] { world.Add<Bobber>("bobber"); },
      [&] { world.Add<Countdown>("countdown"); }, [&] { world.Add<Follower>("follower"); },
      [&] { world.Add<Blinker>("blinker"); }};
  std::vector<int> order;
  for (int i = 0; i < n; ++i) order.push_back(i % static_cast<int>(add.size()));
  for (int i = 0; i < n; ++i) order.push_back(-1);
  std::mt19937 random(7);
  std::shuffle(order.begin(), order.end(), random);
  for (int kind : order) {
    if (kind < 0) world.Add<Idle>("idle");
    else add[static_cast<size_t>(kind)]();
  }
  world.Frames(3);
  MeasureFrames(state, n);
}
BENCHMARK(BM_FrameWith10kMixedComponents)->Unit(benchmark::kMicrosecond);

struct Part : MonoBehaviour {
  float weight = 1.f;
  Ref<Transform> anchor;
  void Serialize(Archive& a) override {
    a("weight", weight);
    a("anchor", anchor);
  }
};

// The floor: one kind only.
void BM_FrameWith10kComponentsOfOneType(benchmark::State& state) {
  test::TestWorld world;
  const int n = 10000;
  for (int i = 0; i < n; ++i) world.Add<Mover>("mover");
  for (int i = 0; i < n; ++i) world.Add<Idle>("idle");  // idle ones must cost nothing
  world.Frames(3);
  MeasureFrames(state, n);
}
BENCHMARK(BM_FrameWith10kComponentsOfOneType)->Unit(benchmark::kMicrosecond);

void BM_RefLiveness(benchmark::State& state) {
  test::TestWorld world;
  std::vector<Ref<GameObject>> refs;
  for (int i = 0; i < 1000; ++i) refs.emplace_back(world.Spawn("o"));
  for (int i = 0; i < 1000; i += 2) Object::DestroyImmediate(refs[i].get());
  for (auto _ : state) {
    int alive = 0;
    for (auto& r : refs) alive += static_cast<bool>(r);
    benchmark::DoNotOptimize(alive);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(refs.size()));
}
BENCHMARK(BM_RefLiveness);

void BM_Instantiate50ObjectPrefab(benchmark::State& state) {
  test::TestWorld world;
  GameObject* root = world.Spawn("Prefab");
  Transform* last = root->transform();
  for (int i = 1; i < 50; ++i) {
    GameObject* go = world.Spawn("Node");
    go->transform()->SetParent(i % 5 == 0 ? root->transform() : last, false);
    auto* p = go->AddComponent<Part>();
    p->anchor = root->transform();
    last = go->transform();
  }
  for (auto _ : state) {
    GameObject* clone = Object::Instantiate(root);
    benchmark::DoNotOptimize(clone);
    state.PauseTiming();
    Object::DestroyImmediate(clone);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Instantiate50ObjectPrefab)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
