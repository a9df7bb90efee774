// Particle effect components: the timed flash on contact hits, the list player and its listeners, the
// pair toggle, and the discovery glow that follows the player's distance every tenth frame.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "audio_fx/AttachedParticleToggler.h"
#include "audio_fx/AudioTypes.h"
#include "audio_fx/DiscoveryItemSounds.h"
#include "audio_fx/ParticleEffectPlayer.h"
#include "audio_fx/ParticlePairToggle.h"
#include "audio_fx/TimedParticleEffect.h"
#include "characters/doubles/PlayerControllerDouble.h"
#include "core/CoreTypes.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/testing/TestWorld.h"
#include "persistence/PersistenceTypes.h"
#include "world/items/DiscoveryItemState.h"
#include "world/items/DiscoveryItemDisplay.h"

using namespace game;
using engine::GameObject;
using engine::LogType;
using engine::ParticleSystem;
using engine::Ref;
using engine::Vector3;

namespace {

class ParticlesTestPlayer : public doubles::PlayerControllerDouble {};

// Registers the component types for all tests below. The derived glow fixture calls this set-up
// first and then builds its item on the same world.
class ParticlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.UseTempAssets();
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    RegisterAudioTypes();
  }

  // A looping system that does not start by itself, on its own object.
  ParticleSystem* MakeParticles(const std::string& name, GameObject* parent = nullptr) {
    GameObject* go = world.Spawn(name);
    // A particle system plays on awake by default. Keeping the object inactive until the flag is
    // cleared stops it from starting before the test does so, which would make later isPlaying
    // checks meaningless.
    go->SetActive(false);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    auto* p = go->AddComponent<ParticleSystem>();
    p->main().set_playOnAwake(false);
    go->SetActive(true);
    return p;
  }

  engine::test::TestWorld world;
};

TEST_F(ParticlesTest, OnlyContactHitsShowTheTimedFlashAndANewOneRestartsTheShowTime) {
  GameObject* go = world.Spawn("Hazard");
  // Inactive until the particles are assigned, because the effect hides them when it wakes and
  // would otherwise have nothing to hide.
  go->SetActive(false);
  ParticleSystem* flash = MakeParticles("Flash", go);
  auto* effect = go->AddComponent<TimedParticleEffect>();
  effect->set_particles(flash);
  go->SetActive(true);
  EXPECT_FALSE(flash->gameObject()->activeSelf());  // hidden when it wakes

  // None of these attack types contains 4: the largest, 67, is 64 + 2 + 1. It is there to show
  // that a mix of other bits does not count as contact.
  for (const int type : {0, 8, 16, 32, 64, 67}) effect->OnDamaged(nullptr, DamageInfo{.AttackType = type});
  EXPECT_FALSE(flash->gameObject()->activeSelf());

  effect->OnDamaged(nullptr, DamageInfo{.AttackType = 4});
  EXPECT_TRUE(flash->gameObject()->activeSelf());
  EXPECT_TRUE(flash->isPlaying());
  world.Seconds(1.5f);
  effect->OnDamaged(nullptr, DamageInfo{.AttackType = 4});
  world.Seconds(1.f);  // 2.5 s after the first hit: still on
  EXPECT_TRUE(flash->gameObject()->activeSelf());
  // This ends 3.6 s after the first hit and 2.1 s after the second. The flash was still on at 2.5
  // s and is off now, so the second hit replaced the pending hide instead of adding one.
  world.Seconds(1.1f);
  EXPECT_FALSE(flash->gameObject()->activeSelf());
  EXPECT_FALSE(effect->IsInvoking(TimedParticleEffect::kHideMethod));
}

TEST_F(ParticlesTest, ATimedFlashWithoutParticlesReports) {
  auto* effect = world.Add<TimedParticleEffect>("Bare");
  effect->Show();
  EXPECT_TRUE(world.log().Contains(LogType::Error, "TimedParticleEffect.Show"));
  // The missing system has to be noticed before the hide is scheduled, or a later call would fail
  // on it again.
  EXPECT_FALSE(effect->IsInvoking(TimedParticleEffect::kHideMethod));
}

TEST_F(ParticlesTest, PlayAllTellsEveryListenerInOrderThenPlaysTheList) {
  auto* player = world.Add<ParticleEffectPlayer>("Muzzle");
  ParticleSystem* a = MakeParticles("A");
  ParticleSystem* b = MakeParticles("B");
  EXPECT_FALSE(player->IsAnyAlive());  // empty list
  // The null in the middle sits at index 1, the zero-based number that the error message below
  // carries. It must neither count as alive nor keep the system after it from playing.
  player->set_particles({a, nullptr, b});
  EXPECT_FALSE(player->IsAnyAlive());

  std::vector<std::string> calls;
  player->AddPlayedListener([&] {
    // The listener looks at the system itself, so the recorded text shows that listeners run
    // before anything on the list starts.
    calls.push_back(a->isPlaying() ? "first after play" : "first");
  });
  // The fault must be caught per listener: it is logged, and the third one still runs.
  player->AddPlayedListener([] { throw std::runtime_error("listener fault"); });
  player->AddPlayedListener([&] { calls.push_back("third"); });
  player->PlayAll();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
  EXPECT_TRUE(world.log().Contains(LogType::Error, "listener fault"));
  EXPECT_TRUE(world.log().Contains(LogType::Error, "particle system 1 of the list is missing"));
  EXPECT_TRUE(a->isPlaying());
  EXPECT_TRUE(b->isPlaying());
  EXPECT_TRUE(player->IsAnyAlive());

  calls.clear();
  // Clearing also removes particles already in the air. With emission merely stopped, IsAnyAlive
  // could stay true for a while and hide whether the next call played anything.
  a->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
  b->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
  player->InvokePlayedListeners();
  // Three listeners are registered, but the throwing one records nothing, so two entries mean that
  // all of them were called again.
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_FALSE(a->isPlaying());  // listeners only
  EXPECT_FALSE(player->IsAnyAlive());

  player->ClearPlayedListeners();
  calls.clear();
  player->PlayAll();
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(a->isPlaying());
}

TEST_F(ParticlesTest, ThePairToggleActivatesAnInactiveSystemAndPlaysAnActiveOne) {
  auto* toggle = world.Add<ParticlePairToggle>("Lamp");
  ParticleSystem* first = MakeParticles("Red");
  ParticleSystem* second = MakeParticles("Green");
  toggle->set_firstParticles(first);
  toggle->set_secondParticles(second);

  toggle->HideBoth();
  EXPECT_FALSE(first->gameObject()->activeSelf());
  EXPECT_FALSE(second->gameObject()->activeSelf());

  // One call does one thing: an inactive object is only switched on, and because these systems do
  // not play on awake, it takes a second call to start them.
  toggle->Show(true);
  EXPECT_TRUE(second->gameObject()->activeSelf());
  EXPECT_FALSE(second->isPlaying());  // only activated
  EXPECT_FALSE(first->gameObject()->activeSelf());
  toggle->Show(true);
  EXPECT_TRUE(second->isPlaying());

  toggle->set_secondParticles(nullptr);
  toggle->Show(true);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "second particle system is missing"));
}

// A discovery item with its model, the model's glow child, the sounds and the toggler.
class GlowTest : public ParticlesTest {
 protected:
  void SetUp() override {
    ParticlesTest::SetUp();
    GameObject* go = world.Spawn("Discovery");
    // The toggler and its companions must find each other when they wake, so the item stays
    // inactive until the model, the glow, the sounds and the state are all connected.
    go->SetActive(false);
    GameObject* model = world.Spawn("Model");
    model->transform()->SetParent(go->transform(), false);
    glow = model->AddComponent<ParticleSystem>();
    glow->main().set_playOnAwake(false);
    child = MakeParticles(AttachedParticleToggler::kChildParticlesPath, model);
    go->AddComponent<DiscoveryItemDisplay>()->model = model;
    sounds = go->AddComponent<DiscoveryItemSounds>();
    item = go->AddComponent<DiscoveryItemState>();
    toggler = go->AddComponent<AttachedParticleToggler>();
    toggler->set_state(item);
    go->SetActive(true);
  }

  void AddPlayer(Vector3 at) {
    player = world.Add<ParticlesTestPlayer>("Player");
    player->transform()->set_position(at);
  }
  // Steps to just past the next frame whose count is a multiple of ten.
  void NextCheck() {
    // The frame is stepped before the count is tested, so a call made on a multiple of ten goes on
    // to the next one and two calls in a row never look at the same check.
    do world.Frames(1);
    while (engine::Time::frameCount() % AttachedParticleToggler::kCheckEveryFrames != 0);
  }
  // Both halves are required, since the toggler has to switch the particles and the sound loop
  // together.
  bool GlowOn() const { return glow->isPlaying() && sounds->loopState() == 1; }

  ParticleSystem* glow = nullptr;
  ParticleSystem* child = nullptr;
  DiscoveryItemSounds* sounds = nullptr;
  DiscoveryItemState* item = nullptr;
  AttachedParticleToggler* toggler = nullptr;
  ParticlesTestPlayer* player = nullptr;
};

TEST_F(GlowTest, APlayerNearFromTheStartGetsNoGlowUntilHeHasLeftOnce) {
  AddPlayer({3.f, 0.f, 0.f});
  item->undiscovered = false;  // as the item does when the player comes near
  // The toggler starts in this frame, so the player has to be in place already. Added later, he
  // would count as arriving and not as near from the start.
  world.Frames(1);             // the toggler starts with the player in range
  for (int i = 0; i < 3; ++i) NextCheck();
  EXPECT_FALSE(GlowOn());
  EXPECT_FALSE(item->undiscovered);

  // 8.5 is just outside the radius of 8. Leaving only sets the item back to undiscovered; the glow
  // needs a further check with the player in range.
  player->transform()->set_position({8.5f, 0.f, 0.f});
  NextCheck();
  EXPECT_TRUE(item->undiscovered);
  EXPECT_FALSE(GlowOn());

  player->transform()->set_position({0.f, 0.f, 8.f});  // exactly on the radius counts as near
  NextCheck();
  EXPECT_TRUE(GlowOn());
  EXPECT_FALSE(child->isPlaying());  // stopped after each toggle

  player->transform()->set_position({20.f, 0.f, 0.f});
  NextCheck();
  // Emission is checked here because particles already released may live on after the stop and
  // keep the system playing for a while.
  EXPECT_FALSE(glow->isEmitting());
  EXPECT_EQ(sounds->loopState(), 0);
}

TEST_F(GlowTest, TheDistanceIsReadOnlyOnEveryTenthFrame) {
  AddPlayer({50.f, 0.f, 0.f});
  // A first check with the player far away marks the item as undiscovered. Without it, coming near
  // would give no glow on any frame.
  NextCheck();
  EXPECT_TRUE(item->undiscovered);
  player->transform()->set_position({1.f, 0.f, 0.f});
  world.Frames(1);
  // If the check was at frame 20, this loop runs from 21 and leaves at 29 with the glow still off.
  // The single frame after it reaches 30, where the new distance is read.
  while (engine::Time::frameCount() % AttachedParticleToggler::kCheckEveryFrames != 9) {
    EXPECT_FALSE(GlowOn()) << engine::Time::frameCount();
    world.Frames(1);
  }
  world.Frames(1);
  EXPECT_TRUE(GlowOn());
}

TEST_F(GlowTest, AFoundItemNeverGlowsAndFramesWithoutAPlayerAreSkipped) {
  item->undiscovered = false;
  world.Frames(1);
  for (int i = 0; i < 2; ++i) NextCheck();  // no player: nothing happens, nothing is reported
  EXPECT_FALSE(item->undiscovered);
  EXPECT_FALSE(world.log().Contains(LogType::Error, "AttachedParticleToggler"));

  // The player appears long after the toggler has started and is still picked up at the next
  // check, so the search for him cannot be limited to the start.
  AddPlayer({30.f, 0.f, 0.f});
  NextCheck();
  EXPECT_TRUE(item->undiscovered);
  // The item is still marked undiscovered at this point, so this flag alone has to hold back the
  // glow.
  item->playerInside = true;  // found
  player->transform()->set_position({1.f, 0.f, 0.f});
  NextCheck();
  EXPECT_FALSE(GlowOn());
}

TEST_F(GlowTest, MissingPartsAreReportedAtStart) {
  GameObject* go = world.Spawn("Broken");
  go->AddComponent<AttachedParticleToggler>();
  world.Frames(1);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no DiscoveryItemDisplay"));
  // Both errors are expected from one start, so the first missing part must not end the search for
  // the second.
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no DiscoveryItemSounds"));
}

}  // namespace
