// The weapon finale: arming from the two events in either order, the entry that starts it, the shot
// callback's order and timing, the completion ten seconds after the last shot (event, commit, end
// panel), a single run, the sequence ending with its scene, the shot effects and the portal's sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_fx/ParticleEffectPlayer.h"
#include "audio_fx/PortalSounds.h"
#include "audio_fx/SoundId.h"
#include "characters/combat/WeaponFireEffects.h"
#include "characters/tests/characters_fixture.h"
#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "core/GameServices.h"
#include "core/GameplayEventHub.h"
#include "core/ServiceLocator.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundLog.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "input_camera/CameraShake.h"
#include "input_camera/InputCameraTypes.h"
#include "persistence/AppBootstrap.h"
#include "persistence/IProgressService.h"
#include "persistence/PersistenceTypes.h"
#include "persistence/PrefsStore.h"
#include "persistence/SaveGameStore.h"
#include "world/doubles/PlayerServiceDouble.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

// The panel opener is a lambda without captures, so it reaches the running test's list through
// this pointer. SetUp sets it and TearDown clears it after the opener is removed.
std::vector<int>* g_panels = nullptr;
doubles::PlayerServiceDouble g_items;

// The component the sequence enables; its object goes after the last shot.
class SequenceMarker : public engine::MonoBehaviour {};

// Builds a weapon with a trigger box at the origin and a player parked outside it. A test arms the
// weapon with two events, moves the player through the box and lets time pass; handlers gather the
// shots, events and panels in the fields, which the test compares at chosen moments.
class WeaponFinaleTest : public character_test::CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    // Comes before the controller asset is written, so that the file goes to the temporary assets.
    world.UseTempAssets();
    RegisterPersistenceTypes();
    RegisterCameraTypes();
    AppBootstrap::SetCatalogSource([]() -> const UpgradeCatalog* { return nullptr; });
    Singleton<AppBootstrap, PlayerProgressService>::Instance();  // starts in the set-up's frames
    world.LoadScene(R"({"objects": [
        {"id": 1, "name": "VCam", "components": [{"id": 2, "type": "CinemachineVirtualCamera"},
          {"id": 3, "type": "CinemachineBasicMultiChannelPerlin"}, {"id": 4, "type": "CameraShake"}]},
        {"id": 5, "name": "GameManager", "components": [{"id": 6, "type": "GameManager", "fields": {
          "virtualCamera": {"ref": 1}}}]}]})");
    shake = GameManager::Instance()->virtualCamera()->GetComponent<CameraShake>();
    ASSERT_NE(shake, nullptr);
    // The parameter names come from the component's own constants, so the asset and the code that
    // sets the triggers cannot drift apart.
    world.WriteAsset("anim/Weapon.asset", std::string(R"({"type": "AnimatorController", "fields": {"parameters": [
        {"name": ")") + WeaponFireEffects::kStartTriggerName + R"(", "type": "Trigger"},
        {"name": ")" + WeaponFireEffects::kFinalTriggerName + R"(", "type": "Trigger"}]}})");

    panels.clear();
    g_panels = &panels;
    ServiceLocator<PlayerService>::SetSource([]() -> PlayerService* { return &g_items; });
    GameServices::SetPanelOpener([](int id, std::any) { g_panels->push_back(id); });
    // TearDown removes the tokens by index, so their order here has to match the order there.
    tokens = {GameEvents::LevelCompleted.Add([this] { ++completed; }),
              GameEvents::WeaponSequenceStarted.Add([this] { ++started; }),
              GameplayEventHub::WeaponShotFired.Add([this] { ++shots; })};
    // Loads the controller asset written above, so it cannot move further up.
    BuildWeapon();
    player = world.Spawn("Player");
    player->set_layer(engine::LayerMask::NameToLayer("Player"));
    auto* body = player->AddComponent<engine::Rigidbody>();
    // Kinematic, so the body stays where the test puts it.
    body->set_isKinematic(true);
    body->set_useGravity(false);
    player->AddComponent<engine::SphereCollider>()->set_radius(0.4f);
    player->transform()->set_position({0, 0, 20});
    world.Frames(2);
  }
  void TearDown() override {
    // The events outlive the test while the handlers hold its address; a handler left behind would
    // write into a destroyed fixture.
    GameEvents::LevelCompleted.Remove(tokens[0]);
    GameEvents::WeaponSequenceStarted.Remove(tokens[1]);
    GameplayEventHub::WeaponShotFired.Remove(tokens[2]);
    GameServices::SetPanelOpener(nullptr);
    g_panels = nullptr;
    ServiceLocator<PlayerService>::SetSource(nullptr);
    CharacterTest::TearDown();
  }

  engine::ParticleSystem* System(GameObject* parent, const std::string& name, bool loop) {
    GameObject* go = world.Spawn(name);
    // The object stays inactive until the settings are made, so that play-on-awake is already off
    // when it wakes.
    go->SetActive(false);
    go->transform()->SetParent(parent->transform());
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->main().set_playOnAwake(false);
    ps->main().set_loop(loop);
    ps->main().set_duration(0.5f);
    go->SetActive(true);
    return ps;
  }
  ParticleEffectPlayer* Effect(const std::string& name) {
    GameObject* go = world.Spawn(name);
    auto* effect = go->AddComponent<ParticleEffectPlayer>();
    effect->set_particles({System(go, name + "Particles", false)});
    return effect;
  }
  void BuildWeapon() {
    weaponGo = world.Spawn("Weapon");
    auto* trigger = weaponGo->AddComponent<engine::BoxCollider>();
    // A box of 4 units reaches 2 units from the origin on each axis, so the player's sphere at z =
    // 20 is well outside.
    trigger->set_isTrigger(true);
    trigger->set_size({4, 4, 4});
    animator = weaponGo->AddComponent<engine::Animator>();
    animator->set_runtimeAnimatorController(
        dynamic_cast<engine::AnimatorController*>(engine::AssetDatabase::Load("anim/Weapon.asset")));
    weapon = weaponGo->AddComponent<WeaponFireEffects>();
    weapon->weaponAnimator = animator;
    idle = System(weaponGo, "Idle", true);
    // Looping and playing from the start, so it falls silent only if the sequence stops it.
    idle->Play();
    weapon->idleParticles = {idle};
    // On an object of its own, because the finale deactivates that object while the weapon has to
    // go on to the completion.
    GameObject* sequenceGo = world.Spawn("Sequence");
    sequence = sequenceGo->AddComponent<SequenceMarker>();
    sequence->set_enabled(false);
    weapon->sequenceComponent = sequence;
    intact = world.Spawn("Intact");
    destroyed = world.Spawn("Destroyed");
    destroyed->SetActive(false);
    weapon->hiddenAtEnd = intact;
    weapon->shownAtEnd = destroyed;
    // With a single variant each shot has to use the same effect, which makes the replay test
    // predictable.
    weapon->shotEffects = {Effect("Shot")};
    weapon->finalEffect = Effect("Final");
    weapon->AddFiredHandler([this](int v) { fired.push_back(v); });
  }
  // Goes in and out again, with frames for the physics to notice both moves. Without the way out a
  // second call would not be a new entry.
  void Enter() {
    player->transform()->set_position({0, 0, 0});
    world.Frames(2);
    player->transform()->set_position({0, 0, 20});
    world.Frames(2);
  }
  // The number matters: message 3 arms the weapon, while the first test shows that message 2 does
  // not.
  void Arm() {
    GameEvents::MonstersCleared.Raise();
    GameplayEventHub::MessageDecoded.Raise(3);
  }

  CameraShake* shake = nullptr;
  GameObject* weaponGo = nullptr;
  GameObject* player = nullptr;
  GameObject* intact = nullptr;
  GameObject* destroyed = nullptr;
  WeaponFireEffects* weapon = nullptr;
  engine::Animator* animator = nullptr;
  engine::ParticleSystem* idle = nullptr;
  SequenceMarker* sequence = nullptr;
  // The values in the order the weapon reported them: a 0 for each shot, then a closing 1.
  std::vector<int> fired;
  std::vector<int> panels;
  int completed = 0, started = 0, shots = 0;
  std::vector<HubToken> tokens;
};

// The player enters with no condition met, with the monsters cleared, and after the wrong message.
// None of these entries may be remembered, so the start needs a new one after arming.
TEST_F(WeaponFinaleTest, EntriesBeforeArmingDoNothingAndALaterEntryStarts) {
  Enter();
  GameEvents::MonstersCleared.Raise();
  Enter();
  GameplayEventHub::MessageDecoded.Raise(2);
  EXPECT_FALSE(weapon->IsArmed());
  Enter();
  EXPECT_EQ(started, 0);
  EXPECT_TRUE(fired.empty());
  EXPECT_FALSE(sequence->enabled());

  GameplayEventHub::MessageDecoded.Raise(3);
  ASSERT_TRUE(weapon->IsArmed());
  Enter();
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(sequence->enabled());
  // The controller has parameters but no transitions, so nothing uses up the trigger before it is
  // read.
  EXPECT_TRUE(animator->GetBool(engine::Animator::StringToHash(WeaponFireEffects::kStartTriggerName)));
  EXPECT_FALSE(idle->isEmitting());
  EXPECT_EQ(fired, std::vector<int>({0}));
}

TEST_F(WeaponFinaleTest, TheDecodedMessageFirstAlsoArms) {
  GameplayEventHub::MessageDecoded.Raise(3);
  EXPECT_FALSE(weapon->IsArmed());
  GameEvents::MonstersCleared.Raise();
  EXPECT_TRUE(weapon->IsArmed());
}

TEST_F(WeaponFinaleTest, ShotsThenTheSwapAndTenSecondsLaterTheCompletionOnce) {
  IProgressService* progress = Singleton<AppBootstrap, PlayerProgressService>::Instance()->Get<IProgressService>();
  ASSERT_NE(progress, nullptr);
  // Read before the finale, since the commit at the end may move the service on to another level.
  const int level = progress->Level();
  Arm();
  Enter();  // the sequence starts in the first of the entry's frames
  EXPECT_EQ(fired, std::vector<int>({0}));
  // The fourth shot and the closing 1 fall into the 0.3 s after this point, and the swap of the
  // objects comes with them.
  world.Seconds(4.3f);
  EXPECT_EQ(fired, std::vector<int>({0, 0, 0}));
  EXPECT_TRUE(intact->activeSelf());
  world.Seconds(0.3f);
  EXPECT_EQ(fired, std::vector<int>({0, 0, 0, 0, 1}));
  EXPECT_FALSE(intact->activeSelf());
  EXPECT_TRUE(destroyed->activeSelf());
  EXPECT_FALSE(sequence->gameObject()->activeSelf());
  EXPECT_TRUE(animator->GetBool(engine::Animator::StringToHash(WeaponFireEffects::kFinalTriggerName)));
  EXPECT_TRUE(weapon->finalEffect->IsAnyAlive());
  EXPECT_GT(shake->activeShakes(), 0);

  Enter();  // a second entry during the sequence
  // Narrows down the ten seconds: no completion by about 14.0 s from the start, one by about 14.4
  // s, after a last shot shortly past 4.3 s.
  world.Seconds(9.4f);
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(panels.empty());
  world.Seconds(0.4f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(panels, std::vector<int>({WeaponFireEffects::kEndPanel}));
  // A new store loads what was saved, which proves that the next level reached the save and not
  // just the memory of the service.
  SaveGameStore readBack(Singleton<PrefsStore, ISaveStore>::Instance());
  readBack.Load();
  EXPECT_NE(readBack.GetData()->FindByLevel(level + 1), nullptr);

  Enter();  // and after it
  // Longer than a complete run, so a second sequence would have shown itself in the counts.
  world.Seconds(16.f);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(fired.size(), 5u);
  EXPECT_EQ(panels.size(), 1u);
}

TEST_F(WeaponFinaleTest, LeavingTheSceneMidSequenceRaisesNothingAfterwards) {
  Arm();
  Enter();
  world.Seconds(2.f);
  ASSERT_EQ(fired, std::vector<int>({0, 0}));
  // Errors logged before the change of scene are not this test's concern, so the later count is
  // compared with this one.
  const int errors = world.log().Count(engine::LogType::Error);
  // The reference turns false once the component is destroyed; the raw weapon pointer must not be
  // used from then on.
  engine::Ref<WeaponFireEffects> gone(weapon);
  world.LoadScene(R"({"objects": [{"id": 1, "name": "Elsewhere"}]})", "Elsewhere");
  world.Frames(1);
  ASSERT_FALSE(gone);
  world.Seconds(16.f);
  EXPECT_EQ(fired, std::vector<int>({0, 0}));
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(panels.empty());
  EXPECT_EQ(world.log().Count(engine::LogType::Error), errors);
}

TEST_F(WeaponFinaleTest, AShotVariantStillAliveNeitherReplaysNorShakesButTheShotIsReported) {
  ParticleEffectPlayer* variant = weapon->shotEffects[0].get();
  weapon->PlayShotEffect();
  EXPECT_TRUE(variant->IsAnyAlive());
  EXPECT_EQ(shake->activeShakes(), 1);
  EXPECT_EQ(shots, 1);
  world.Seconds(0.1f);
  // The count is compared straight after the second call with no frame in between, so a difference
  // could only come from a replay.
  const int particlesBefore = variant->particles()[0]->particleCount();
  weapon->PlayShotEffect();
  EXPECT_EQ(shake->activeShakes(), 1);
  EXPECT_EQ(shots, 2);
  EXPECT_EQ(variant->particles()[0]->particleCount(), particlesBefore);

  // Enough for the 0.5 s system and its last particles to end; after that the same variant may
  // play again.
  world.Seconds(8.f);  // the variant has run out
  ASSERT_FALSE(variant->IsAnyAlive());
  weapon->PlayShotEffect();
  EXPECT_TRUE(variant->IsAnyAlive());
  EXPECT_EQ(shots, 3);
}

TEST_F(WeaponFinaleTest, ThePortalsSoundsFollowTheShots) {
  GameObject* go = world.Spawn("Portal");
  // Inactive until the entries and the weapon are set, so the component finds both when it wakes.
  go->SetActive(false);
  auto* sounds = go->AddComponent<PortalSounds>();
  for (SoundId id : {SoundId::PortalActive, SoundId::PortalDestroying, SoundId::PortalDestroyed}) {
    SoundEntry e;
    e.Id = id;
    // Thirty seconds of mono sound, longer than the test runs, so no clip ends on its own in the
    // middle.
    e.Clip = engine::AudioClip::Create(std::string(SoundIdName(id)), 44100 * 30, 1, 44100);
    sounds->entries().push_back(e);
  }
  sounds->weapon = weapon;
  go->SetActive(true);
  world.Frames(1);
  // Drops what was played on activation, so the counts start with the sequence.
  engine::SoundLog::Clear();
  auto plays = [](SoundId id) { return engine::SoundLog::Count(engine::SoundEvent::Play, {}, SoundIdName(id)); };
  Arm();
  Enter();
  world.Seconds(5.f);
  // One sound for each of the four shots reported as 0, and a single closing sound for the 1.
  EXPECT_EQ(plays(SoundId::PortalDestroying), 4);
  EXPECT_EQ(plays(SoundId::PortalDestroyed), 1);
}

}  // namespace
}  // namespace game
