// Frame-loop costs: updating components, handle tests, prefab instantiation.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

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

struct Part : MonoBehaviour {
  float weight = 1.f;
  Ref<Transform> anchor;
  void Serialize(Archive& a) override {
    a("weight", weight);
    a("anchor", anchor);
  }
};

void BM_FrameWith10kUpdatingComponents(benchmark::State& state) {
  test::TestWorld world;
  const int n = 10000;
  for (int i = 0; i < n; ++i) world.Add<Mover>("mover");
  for (int i = 0; i < n; ++i) world.Add<Idle>("idle");  // idle ones must cost nothing
  world.Frames(3);
  long long allocs = 0;
  long long frames = 0;
  for (auto _ : state) {
    const long long before = g_allocations.load();
    World::Step();
    allocs += g_allocations.load() - before;
    ++frames;
  }
  state.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}
BENCHMARK(BM_FrameWith10kUpdatingComponents)->Unit(benchmark::kMicrosecond);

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
