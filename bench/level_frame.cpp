// A level's frame: 500 behaviours of four kinds among 2,000 static colliders. Patrols move
// kinematic bodies every frame, sensors cast rays and read the body they hit, zones count what
// enters and leaves them, blinkers run a repeating delayed call. Every allocation is counted.
// Goal: a frame under 1 ms (a sixteenth of a 60 fps frame), with no allocation in a steady frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/physics/Physics.h"
#include "engine/testing/TestWorld.h"

#include "bench/AllocationCounter.h"

using namespace engine;

namespace {

// Fills a test world with random walls and actors, lets it run in, then times World::Step one
// frame at a time. The behaviours are driven by the engine's callbacks during that step, so the
// benchmark loop never calls them itself. The allocation counter and a steady clock are read
// around each step, and their totals decide whether the label says the goal is met.
constexpr double kGoalMicroseconds = 1000.0;

struct Patrol : MonoBehaviour {
  Vector3 origin;
  float phase = 0.f;
  void Start() override { origin = transform()->position(); }
  void Update() override {
    phase += Time::deltaTime();
    // Computed from origin instead of the current position, so rounding errors don't build up and
    // the path stays a circle of radius 3. At phase 0 the offset is (0, 0, 3).
    transform()->set_position(origin + Vector3(3.f * std::sin(phase), 0.f, 3.f * std::cos(phase)));
  }
};

struct Sensor : MonoBehaviour {
  int seen = 0;
  int bodies = 0;
  void Update() override {
    RaycastHit hit;
    // Sensor actors get no collider of their own, so a ray starting at their position cannot hit
    // its own object.
    if (Physics::Raycast(transform()->position(), transform()->forward(), hit, 12.f)) {
      ++seen;
      if (hit.rigidbody()) ++bodies;
    }
  }
};

struct Zone : MonoBehaviour {
  int inside = 0;
  void OnTriggerEnter(Collider*) override { ++inside; }
  void OnTriggerExit(Collider*) override { --inside; }
};

struct Blinker : MonoBehaviour {
  bool on = false;
  // InvokeRepeating finds the method by this text, so the name here and the one in Start must
  // match.
  static void Reflect(TypeBuilder<Blinker>& b) { b.Method("Toggle", &Blinker::Toggle); }
  // The random first delay spreads the toggles over different frames instead of having all
  // blinkers fire together.
  void Start() override { InvokeRepeating("Toggle", Random::Range(0.f, 0.5f), 0.25f); }
  void Toggle() { on = !on; }
};

Vector3 Somewhere(float half) { return {Random::Range(-half, half), Random::Range(0.f, 2.f), Random::Range(-half, half)}; }

void BM_LevelFrame500Behaviours(benchmark::State& state) {
  test::TestWorld world;
  // A fixed seed, set before anything is placed, gives the same layout on each run and keeps
  // results comparable.
  Random::InitState(3);
  // Half the side of the square: 180 by 180 metres for 2,000 walls is about one per 16 square
  // metres.
  const float half = 90.f;
  for (int i = 0; i < 2000; ++i) {
    GameObject* go = GameObject::Create("Wall");
    go->transform()->set_position(Somewhere(half));
    go->AddComponent<BoxCollider>()->set_size(Vector3(Random::Range(0.5f, 3.f), 2.f, Random::Range(0.5f, 3.f)));
  }
  for (int i = 0; i < 500; ++i) {
    GameObject* go = GameObject::Create("Actor");
    go->transform()->set_position(Somewhere(half));
    go->transform()->set_rotation(Quaternion::Euler(0, Random::Range(0.f, 360.f), 0));
    // The remainder deals the kinds out evenly, 125 actors each.
    switch (i % 4) {
      case 0: {
        go->AddComponent<SphereCollider>()->set_radius(0.5f);
        go->AddComponent<Rigidbody>()->set_isKinematic(true);
        go->AddComponent<Patrol>();
        break;
      }
      case 1: go->AddComponent<Sensor>(); break;
      case 2: {
        auto* box = go->AddComponent<BoxCollider>();
        box->set_size(Vector3(4, 3, 4));
        box->set_isTrigger(true);
        go->AddComponent<Zone>();
        break;
      }
      default: go->AddComponent<Blinker>(); break;
    }
  }
  // Start calls and first-use allocations happen in these untimed frames, so the loop below sees
  // steady ones.
  world.Frames(10);
  long long allocs = 0;
  double us = 0;
  for (auto _ : state) {
    const long long before = g_allocations.load();
    const auto t0 = std::chrono::steady_clock::now();
    World::Step();
    us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    allocs += g_allocations.load() - before;
  }
  const double frames = static_cast<double>(state.iterations());
  const double frameUs = us / frames;
  state.counters["frame_us"] = frameUs;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;
  // allocs is the total over the whole run, so a single allocation in one frame is enough for NOT
  // MET, even where the average looks like zero.
  state.SetLabel(std::string("goal: under 1000 us a frame, no allocation: ") +
                 (frameUs < kGoalMicroseconds && allocs == 0 ? "meets it" : "NOT MET"));
}
BENCHMARK(BM_LevelFrame500Behaviours)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
