// Sound player costs: 500 sounding objects, each playing a sound and fading its loop in or out once per
// second of simulated time (spread over the frames), with and without end callbacks.
// Goal: no allocation per frame (fade routines and end-of-clip waits reuse their coroutine frames).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "audio_fx/AudioTypes.h"
#include "audio_fx/SoundPlayer.h"
#include "core/CoreTypes.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"
#include "persistence/PersistenceTypes.h"

#include "bench/AllocationCounter.h"

using namespace game;

namespace {

constexpr int kObjects = 500;
constexpr int kFramesPerSecond = 60;

// Drives the players: each frame, the objects whose turn it is play a step and flip their loop's fade.
class SoundDriver : public engine::MonoBehaviour {
 public:
  std::vector<SoundPlayer*> players;
  std::vector<bool> loopOn;
  bool withCallbacks = false;
  long long callbacks = 0;

  void Update() override {
    const int slot = engine::Time::frameCount() % kFramesPerSecond;
    for (size_t i = static_cast<size_t>(slot); i < players.size(); i += kFramesPerSecond) {
      SoundPlayer* p = players[i];
      if (withCallbacks) p->Play(SoundId::PlayerNPCFootstepConcrete, step, [this] { ++callbacks; });
      else p->Play(SoundId::PlayerNPCFootstepConcrete, step);
      if (loopOn[i]) p->Stop(SoundId::Fire, true);
      else p->Play(SoundId::Fire, fadeIn);
      loopOn[i] = !loopOn[i];
    }
  }

 private:
  SoundPlayOptions step{.Volume = 0.7f, .DontCheckIfPlaying = true};
  SoundPlayOptions fadeIn{.Loop = true, .DontCheckIfPlaying = true, .Fade = true};
};

void BM_500SoundingObjectsPlayAndFade(benchmark::State& state) {
  engine::test::TestWorld world;
  RegisterCoreTypes();
  RegisterPersistenceTypes();
  RegisterAudioTypes();
  engine::RuntimeInitialize::RunBeforeFirstScene();
  engine::AudioClip* steps[2] = {engine::AudioClip::Create("Step A", 18000, 1, 44100),
                                 engine::AudioClip::Create("Step B", 22050, 1, 44100)};
  engine::AudioClip* fire = engine::AudioClip::Create("Fire", 88200, 1, 44100);

  auto* driver = world.Add<SoundDriver>("Driver");
  driver->withCallbacks = state.range(0) != 0;
  for (int i = 0; i < kObjects; ++i) {
    engine::GameObject* go = world.Spawn("Sounding " + std::to_string(i));
    go->SetActive(false);
    auto* p = go->AddComponent<SoundPlayer>();
    for (engine::AudioClip* clip : steps) {
      SoundEntry e;
      e.Id = SoundId::PlayerNPCFootstepConcrete;
      e.Clip = clip;
      p->entries().push_back(e);
    }
    SoundEntry loop;
    loop.Id = SoundId::Fire;
    loop.Clip = fire;
    p->entries().push_back(loop);
    go->SetActive(true);
    driver->players.push_back(p);
  }
  driver->loopOn.assign(driver->players.size(), false);
  world.Seconds(4.f);  // every object has played, faded in and out: buffers have their size

  long long allocs = 0;
  long long frames = 0;
  for (auto _ : state) {
    const long long before = g_allocations.load();
    engine::World::Step();
    allocs += g_allocations.load() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  state.counters["goal_allocs"] = 0;
  state.counters["sounding"] = static_cast<double>(engine::AudioSource::activeCount());
  state.counters["callbacks"] = static_cast<double>(driver->callbacks);
}
BENCHMARK(BM_500SoundingObjectsPlayAndFade)->Arg(0)->Arg(1)->ArgName("callbacks")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
