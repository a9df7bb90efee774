// The electricity effect: the delayed start, seven pulses half a second apart delivered one frame later,
// the stop at 3.5 s, the layer filter, listeners dropped at the end, and the missing parts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio_fx/AudioTypes.h"
#include "audio_fx/ElectricitySounds.h"
#include "audio_fx/ElectricityEffect.h"
#include "audio_fx/SoundPlayer.h"
#include "core/CoreTypes.h"
#include "core/GameManager.h"
#include "core/tests/level_service_fakes.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundLog.h"
#include "engine/core/LayerMask.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/testing/TestWorld.h"
#include "persistence/PersistenceTypes.h"

using namespace game;
using engine::GameObject;
using engine::LayerMask;
using engine::LogType;
using engine::Ref;
using engine::Time;
using engine::Vector3;

namespace {

// Stands in for the camera layer's shake: records the kinds asked for.
class ElectricityTestShake : public engine::MonoBehaviour {
 public:
  // Static, so tests can read it without finding the component; SetUp clears it because it
  // outlives each test.
  static inline std::vector<int> kinds;
  void Shake(int kind) { kinds.push_back(kind); }
  // Publishes Shake under its name, which is how the default shaker finds it.
  static void Reflect(engine::TypeBuilder<ElectricityTestShake>& t) { t.Method("Shake", &ElectricityTestShake::Shake); }
};

constexpr int kPlayerLayer = 8, kFriendLayer = 9, kEnemyLayer = 10, kWallLayer = 11;
constexpr float kFrame = 1.f / 60.f;

struct Touch {
  std::string name;
  Vector3 position;
  // The moment the listener was called, which is a frame later than the pulse that found the
  // object.
  float time;
};

// A test usually calls LoadLevel, MakeEffect, Target and Listen, then starts the effect and steps
// the world. The level must be there before the start, because the effect reaches the camera
// through the level manager and gives up with an error without it. Listeners are dropped when the
// last running activation ends, so a later activation needs a new Listen.
class ElectricityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.UseTempAssets();
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    RegisterAudioTypes();
    services.Install();  // the level manager's services
    // Registered under the type name that the scene text in LoadLevel uses, so loading that scene
    // creates this fake.
    engine::TypeRegistry::Register<ElectricityTestShake>("CameraShake");
    engine::RuntimeInitialize::RunBeforeFirstScene();
    LayerMask::SetLayerName(kPlayerLayer, "Player");
    LayerMask::SetLayerName(kFriendLayer, "Friend");
    LayerMask::SetLayerName(kEnemyLayer, "Enemy");
    LayerMask::SetLayerName(kWallLayer, "Wall");
    ElectricityTestShake::kinds.clear();
    ElectricityEffect::SetCameraShaker(nullptr);  // the default, by method name
  }
  // Layer names are static state and would otherwise carry over into other tests.
  void TearDown() override { LayerMask::ResetLayerNames(); }

  // Object 1 holds the manager, whose virtualCamera field refers to object 3. Without the shake,
  // that camera is still present but has an empty component list, which is a different failure
  // from having no level at all.
  void LoadLevel(bool withShake = true) {
    world.LoadScene(std::string(R"({"objects": [
      {"id": 1, "name": "Level", "components": [{"id": 2, "type": "GameManager", "fields": {"virtualCamera": {"ref": 3}}}]},
      {"id": 3, "name": "VirtualCamera", "components": [)") +
                    (withShake ? R"({"id": 4, "type": "CameraShake"})" : "") + "]}]}");
  }

  // The hazard: a looping electricity set with one clip, particles and the effect, started.
  ElectricityEffect* MakeEffect(bool withSound = true, bool withParticles = true) {
    GameObject* go = world.Spawn("Hazard");
    go->SetActive(false);
    if (withSound) {
      auto* sounds = go->AddComponent<ElectricitySounds>();
      SoundEntry e;
      e.Id = SoundId::Electricity;
      e.Clip = engine::AudioClip::Create("Electricity", 44100 * 5, 1, 44100);
      sounds->entries().push_back(e);
    }
    engine::ParticleSystem* particles = nullptr;
    if (withParticles) {
      particles = go->AddComponent<engine::ParticleSystem>();
      // Otherwise the particles could start with the object, and the checks that they are not yet
      // playing would mean nothing.
      particles->main().set_playOnAwake(false);
    }
    auto* effect = go->AddComponent<ElectricityEffect>();
    effect->set_particles(particles);
    go->SetActive(true);
    world.Frames(1);
    // Cleared last, so that the play and stop counts start from zero for each effect built here.
    engine::SoundLog::Clear();
    return effect;
  }

  GameObject* Target(const std::string& name, int layer, Vector3 position) {
    GameObject* go = world.Spawn(name);
    go->set_layer(layer);
    go->transform()->set_position(position);
    // Pulses look for colliders, so a target needs one to be found at all.
    go->AddComponent<engine::SphereCollider>()->set_radius(0.5f);
    return go;
  }

  void Listen(ElectricityEffect* effect) {
    // Each call adds one more subscription writing to the same list, so with two listeners a
    // single touch is recorded twice.
    effect->Touched += [this](GameObject* go, Vector3 position) {
      touches.push_back({go ? go->name() : "<null>", position, Time::time()});
    };
  }

  bool SoundPlaying(ElectricityEffect* effect) {
    std::vector<SoundEntry*> v = effect->soundPlayer()->Variants(SoundId::Electricity);
    // An empty variant list or an entry without a source counts as not playing. The effect must
    // have a sound player, since it is used unchecked.
    return !v.empty() && v.front()->Source && v.front()->Source->isPlaying();
  }
  static int SoundPlays() { return engine::SoundLog::Count(engine::SoundEvent::Play, {}, "Electricity"); }
  static int SoundStops() { return engine::SoundLog::Count(engine::SoundEvent::Stop, {}, "Electricity"); }

  int TouchesOf(const std::string& name) const {
    int n = 0;
    for (const Touch& t : touches) n += t.name == name;
    return n;
  }

  engine::test::TestWorld world;
  LevelServiceFakes services;
  std::vector<Touch> touches;
};

TEST_F(ElectricityTest, SevenPulsesHalfASecondApartThenParticlesAndSoundStopAtThreeAndAHalfSeconds) {
  LoadLevel();
  ElectricityEffect* effect = MakeEffect();
  Target("Enemy", kEnemyLayer, {3, 0, 0});
  effect->StartAfter(3.f);
  Listen(effect);

  // Stops two frames short of the delay to show that nothing starts early. The three frames
  // stepped next cover both the start and the delivery of the first pulse.
  world.Seconds(3.f - 2 * kFrame);
  EXPECT_TRUE(ElectricityTestShake::kinds.empty());
  EXPECT_FALSE(effect->particles()->isPlaying());
  const float start = Time::time();
  world.Seconds(3 * kFrame);  // the delayed start runs
  EXPECT_EQ(ElectricityTestShake::kinds, std::vector<int>{ElectricityEffect::kShakeKind});
  EXPECT_TRUE(SoundPlaying(effect));
  EXPECT_EQ(SoundPlays(), 1);
  EXPECT_TRUE(effect->soundPlayer()->Variants(SoundId::Electricity).front()->Source->loop());  // the set's loop record
  EXPECT_TRUE(effect->particles()->isPlaying());
  ASSERT_EQ(touches.size(), 1u);  // the first pulse, delivered the frame after

  world.Seconds(3.f);  // up to ~3.0 s after the start: every pulse is out
  // Pulses at 0, 0.5, 1, 1.5, 2, 2.5 and 3 s make seven.
  ASSERT_EQ(touches.size(), 7u);
  for (size_t i = 1; i < touches.size(); ++i)
    EXPECT_NEAR(touches[i].time - touches[i - 1].time, 0.5f, 2 * kFrame) << "pulse " << i;
  // Accepts a first delivery from zero to six frames after the mark, which was taken about two
  // frames before the start.
  EXPECT_NEAR(touches.front().time - start, 3 * kFrame, 3 * kFrame);
  EXPECT_EQ(touches.front().position, Vector3(3, 0, 0));
  EXPECT_TRUE(effect->particles()->isPlaying());
  EXPECT_TRUE(SoundPlaying(effect));
  EXPECT_EQ(effect->Touched.count(), 1u);

  world.Seconds(0.5f + 2 * kFrame);  // the routine ends at 3.5 s
  EXPECT_FALSE(effect->particles()->isPlaying());
  EXPECT_FALSE(SoundPlaying(effect));
  EXPECT_EQ(SoundStops(), 1);
  EXPECT_EQ(effect->Touched.count(), 0u);
  EXPECT_EQ(touches.size(), 7u);
  // Waits well past the end to show that no pulse is left over.
  world.Seconds(2.f);
  EXPECT_EQ(touches.size(), 7u);
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

TEST_F(ElectricityTest, OnlyObjectsOnTheThreeLayersAreReportedOncePerPulse) {
  LoadLevel();
  ElectricityEffect* effect = MakeEffect();
  Target("Player", kPlayerLayer, {1, 0, 0});
  Target("Friend", kFriendLayer, {0, 1, 0});
  GameObject* enemy = Target("Enemy", kEnemyLayer, {0, 0, 1});
  Target("Wall", kWallLayer, {-1, 0, 0});
  Target("Default", 0, {0, -1, 0});
  Target("FarEnemy", kEnemyLayer, {30, 0, 0});  // outside the 25 m sphere
  Listen(effect);
  effect->StartAsync();
  EXPECT_TRUE(touches.empty());  // the first pulse ran, but touches wait for the dispatcher
  world.Frames(1);
  ASSERT_EQ(touches.size(), 3u);
  EXPECT_EQ(touches[0].name, "Player");  // in the overlap's order
  EXPECT_EQ(touches[2].name, "Enemy");
  // One frame has already passed, so this reaches 1.0 s with the enemy still in place for three
  // pulses. The move to 40 m then takes it out of the 25 m reach for the other four, which gives 3
  // against 7 for the player.
  world.Seconds(1.f - kFrame);  // pulses at 0, 0.5, 1.0 (the last is delivered later)
  enemy->transform()->set_position({40, 0, 0});  // later pulses measure anew
  world.Seconds(3.f);
  EXPECT_EQ(TouchesOf("Player"), 7);
  EXPECT_EQ(TouchesOf("Friend"), 7);
  EXPECT_EQ(TouchesOf("Enemy"), 3);
  EXPECT_EQ(TouchesOf("Wall"), 0);
  EXPECT_EQ(TouchesOf("Default"), 0);
  EXPECT_EQ(TouchesOf("FarEnemy"), 0);
}

TEST_F(ElectricityTest, TheLayerTestUsesTheNamedLayersAndIgnoresUnknownNames) {
  LoadLevel();
  ElectricityEffect* effect = MakeEffect();
  struct Case {
    const char* object;
    int layer;
    bool expected;
  };
  // Friend is left out and an undefined name is put in. The friend must now be refused, and the
  // undefined name must not let in the default layer 0.
  effect->set_layerNames({"Player", "NoSuchLayer", "Enemy"});
  const Case cases[] = {{"p", kPlayerLayer, true}, {"f", kFriendLayer, false}, {"e", kEnemyLayer, true},
                        {"w", kWallLayer, false},  {"d", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    GameObject* go = Target(c.object, c.layer, {100, 0, 0});
    EXPECT_EQ(effect->IsOnEffectLayer(go->GetComponent<engine::Collider>()), c.expected);
  }
  EXPECT_FALSE(effect->IsOnEffectLayer(nullptr));
}

TEST_F(ElectricityTest, ALateListenerGetsNothingAndIsDroppedAndNoListenerStillPlaysAndStops) {
  LoadLevel();
  ElectricityEffect* effect = MakeEffect();
  Target("Enemy", kEnemyLayer, {2, 0, 0});
  effect->StartAsync();
  // The seventh pulse comes at 3.0 s and is delivered a frame later, so five frames of slack put
  // the listener after it but before the end at 3.5 s.
  world.Seconds(3.f + 5 * kFrame);  // the seventh pulse was delivered to nobody
  EXPECT_TRUE(effect->particles()->isPlaying());
  Listen(effect);
  world.Seconds(0.5f);
  EXPECT_TRUE(touches.empty());
  EXPECT_EQ(effect->Touched.count(), 0u);
  EXPECT_FALSE(effect->particles()->isPlaying());
  EXPECT_EQ(SoundPlays(), 1);
  EXPECT_EQ(SoundStops(), 1);
}

// The first activation runs from 0 to 3.5 s and the second from 2 to 5.5 s. The end of the first
// must not stop the shared sound and particles or drop the listeners, because the second still
// needs them.
TEST_F(ElectricityTest, OverlappingActivationsKeepListenersSoundAndParticlesUntilTheLastEnds) {
  LoadLevel();
  ElectricityEffect* effect = MakeEffect();
  Target("Enemy", kEnemyLayer, {2, 0, 0});
  Listen(effect);
  effect->StartAsync();
  world.Seconds(2.f);
  effect->StartAsync();  // the second listener subscribes for its own activation
  Listen(effect);
  world.Seconds(1.5f + 5 * kFrame);  // the first activation has ended
  EXPECT_EQ(effect->Touched.count(), 2u);
  EXPECT_TRUE(SoundPlaying(effect));
  EXPECT_TRUE(effect->particles()->isPlaying());
  EXPECT_EQ(SoundStops(), 0);
  // Taken at about 3.58 s, after the second activation's pulse at 3.5 s was delivered. The next
  // second therefore holds just its pulses at 4.0 and 4.5 s, and two listeners turn them into four
  // touches.
  const size_t before = touches.size();
  world.Seconds(1.f);
  EXPECT_EQ(touches.size(), before + 4);  // two pulses of the second, each to both listeners

  world.Seconds(1.1f);  // past 5.5 s: the second has ended too
  EXPECT_EQ(effect->Touched.count(), 0u);
  EXPECT_FALSE(SoundPlaying(effect));
  EXPECT_FALSE(effect->particles()->isPlaying());
  EXPECT_EQ(SoundStops(), 1);
  EXPECT_EQ(world.log().Count(LogType::Error), 0);

  // Alone again, an activation ends at its own 3.5 s.
  Listen(effect);
  effect->StartAsync();
  world.Seconds(3.5f + 3 * kFrame);
  EXPECT_EQ(effect->Touched.count(), 0u);
  EXPECT_FALSE(SoundPlaying(effect));
}

TEST_F(ElectricityTest, StopEffectMidwayStopsAtOnceWhileThePulsesGoOnAndTheEndStopsAgain) {
  LoadLevel();
  ElectricityEffect* effect = MakeEffect();
  Target("Enemy", kEnemyLayer, {2, 0, 0});
  Listen(effect);
  effect->StartAsync();
  // By 1.2 s the pulses at 0, 0.5 and 1 s are out. The other four still come after StopEffect,
  // which is why seven touches are expected at the end.
  world.Seconds(1.2f);
  effect->StopEffect();
  EXPECT_FALSE(effect->particles()->isPlaying());
  EXPECT_FALSE(SoundPlaying(effect));
  EXPECT_EQ(SoundStops(), 1);
  world.Seconds(2.5f);
  EXPECT_EQ(touches.size(), 7u);
  EXPECT_EQ(SoundStops(), 1);  // the second stop finds nothing playing, so nothing more is logged
  EXPECT_EQ(effect->Touched.count(), 0u);
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

TEST_F(ElectricityTest, PlayEffectShakesSoundsAndEmitsWithoutPulses) {
  LoadLevel();
  ElectricityEffect* effect = MakeEffect();
  Target("Enemy", kEnemyLayer, {2, 0, 0});
  Listen(effect);
  effect->PlayEffect();
  EXPECT_EQ(ElectricityTestShake::kinds.size(), 1u);
  EXPECT_TRUE(SoundPlaying(effect));
  EXPECT_TRUE(effect->particles()->isPlaying());
  world.Seconds(1.f);
  EXPECT_TRUE(touches.empty());
  effect->StopEffect();
  // Starts the particles alone, so the sound stopped just before must stay silent.
  effect->PlayParticles();
  EXPECT_TRUE(effect->particles()->isPlaying());
  EXPECT_FALSE(SoundPlaying(effect));
}

// The steps run in the order level manager, camera shake, sound, particles. A missing part leaves
// the earlier steps done and skips the later ones: without a sound player the camera has already
// shaken, but nothing is played and no pulse follows.
TEST_F(ElectricityTest, AMissingPartEndsTheActivationAtItsStepWithAnError) {
  struct Case {
    const char* name;
    bool level, shake, sound, particles;
    const char* error;
    bool shaken, sounded;
  };
  const Case cases[] = {
      {"no level manager", false, false, true, true, "no level manager", false, false},
      {"no camera shake", true, false, true, true, "no camera shake", false, false},
      {"no sound player", true, true, false, true, "no sound player", true, false},
      {"no particles", true, true, true, false, "no particle system", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows share one fixture, so what an earlier row recorded must be cleared by hand.
    ElectricityTestShake::kinds.clear();
    touches.clear();
    if (c.level) LoadLevel(c.shake);
    else world.LoadScene(R"({"objects": []})");
    ElectricityEffect* effect = MakeEffect(c.sound, c.particles);
    Target("Enemy", kEnemyLayer, {2, 0, 0});
    Listen(effect);
    // Cleared after the setup, so the error found below can only come from the activation.
    world.log().Clear();
    effect->StartAsync();
    EXPECT_TRUE(world.log().Contains(LogType::Error, c.error));
    EXPECT_EQ(ElectricityTestShake::kinds.size(), c.shaken ? 1u : 0u);
    EXPECT_EQ(SoundPlays(), c.sounded ? 1 : 0);
    // Longer than a full 3.5 s activation, so a late pulse would show up too.
    world.Seconds(4.f);
    EXPECT_TRUE(touches.empty());  // no pulses
  }
}

TEST_F(ElectricityTest, AnInstalledShakerReplacesTheLookupByName) {
  // The camera gets no shake component, so the lookup by name would end in an error and only the
  // installed function can succeed.
  LoadLevel(false);
  static int calls = 0;
  // A static is set to its initial value only once, so it is reset here in case the test is
  // repeated in one process.
  calls = 0;
  ElectricityEffect::SetCameraShaker([](GameObject* camera, int kind) {
    // Adds one only when the camera and the kind are both right, so a call with wrong arguments
    // leaves the count at 0.
    calls += camera && camera->name() == "VirtualCamera" && kind == 4;
    return true;
  });
  ElectricityEffect* effect = MakeEffect();
  effect->StartAsync();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(effect->particles()->isPlaying());
  // The shaker is shared by all effects, so the default is put back.
  ElectricityEffect::SetCameraShaker(nullptr);
}

TEST_F(ElectricityTest, DestroyedCollidersAndADestroyedEffectNeverFailADelivery) {
  LoadLevel();
  ElectricityEffect* effect = MakeEffect();
  GameObject* doomed = Target("Doomed", kEnemyLayer, {2, 0, 0});
  Target("Enemy", kEnemyLayer, {0, 2, 0});
  Listen(effect);
  effect->StartAsync();  // the first pulse queues both; the doomed one goes before delivery
  // Goes between the queueing and the delivery. The pulse must skip this collider and still
  // deliver the other one.
  engine::Object::DestroyImmediate(doomed);
  world.Frames(2);
  EXPECT_EQ(TouchesOf("Doomed"), 0);
  EXPECT_EQ(TouchesOf("Enemy"), 1);

  world.Seconds(0.5f);  // the second pulse is queued in this stretch or the next frame
  const size_t before = touches.size();
  // The reference reads as empty once the effect is destroyed, which a plain pointer could not
  // show.
  Ref<ElectricityEffect> gone = effect;
  engine::Object::Destroy(effect->gameObject());
  world.Seconds(4.f);
  EXPECT_FALSE(gone);
  EXPECT_LE(touches.size(), before + 1);  // at most a pulse queued before the destruction
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

}  // namespace
