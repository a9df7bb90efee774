/*
 * Builds complete monsters for tests and records the cues, messages and sounds they cause. SetUp
 * installs the recording services, adds a switched-off level manager and writes an animator
 * controller that the monsters share; TearDown takes the services out again. A test calls Prepare
 * for an inactive monster whose fields it can still change, then activates it and runs a frame, or
 * calls Make to have that done. Services are reached through static getters, so the recorders are
 * published through static pointers that are valid only between SetUp and TearDown.
 */
#pragma once
// A monster built in code the way the prefabs carry it: body, agent with destination and patrol
// components, mover with its stun marker, vitals, follow controller, monster animator with its
// Animator and sound set; the level's manager (engaged list) and recording cue and message services.
#include <string>
#include <vector>

#include "audio_fx/MonsterSounds.h"
#include "characters/ai/FollowController.h"
#include "characters/ai/MonsterAnimator.h"
#include "characters/ai/PathfindingMover.h"
#include "characters/tests/characters_fixture.h"
#include "core/GameManager.h"
#include "core/GameServices.h"
#include "core/InGameMessageService.h"
#include "core/PositionalCueService.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundLog.h"
#include "engine/physics/Physics.h"

namespace game::character_test {

// Keeps each cue position in call order. The static pointer leads to the fixture's own member, so
// each test starts with an empty list.
class RecordingCues : public PositionalCueService {
 public:
  void Initialize(const ServiceArgs&) override {}
  void CueAt(float x, float y, float z) override { cues.push_back({x, y, z}); }
  void Dispose() override {}
  std::vector<engine::Vector3> cues;
  static inline RecordingCues* instance = nullptr;
  static IGameService* Get() { return instance; }
};

class RecordingMessages : public InGameMessageService {
 public:
  void Initialize(const ServiceArgs&) override {}
  // Only the message id is kept; the text arguments are dropped. The using declaration below keeps
  // the other Say overloads visible, which this override would hide.
  void Say(InGameMessageType id, const std::vector<std::string>&) override { said.push_back(id); }
  using InGameMessageService::Say;
  std::vector<int> said;
  static inline RecordingMessages* instance = nullptr;
  static IGameService* Get() { return instance; }
};

class MonsterTest : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    world.UseTempAssets();
    // Both pointers are set before the getters are installed, so a getter never answers null while
    // it is in place. TearDown keeps the same rule in reverse.
    RecordingCues::instance = &cues;
    RecordingMessages::instance = &messages;
    GameServices::Install(GameServiceId::PositionalCues, &RecordingCues::Get);
    GameServices::Install(GameServiceId::InGameMessages, &RecordingMessages::Get);
    // The level's manager for its engaged list; its service bring-up is not under test.
    manager = world.Spawn("GameManager")->AddComponent<GameManager>();
    manager->set_enabled(false);
    std::string parameters;
    // Each enum member becomes one parameter, so a new animation state is covered without a change
    // here. Hit, for example, becomes a Trigger named Hit, while Moving is a Bool because it is
    // switched on and off. The comma is left out before the first entry to keep the JSON valid.
    for (const auto& m : engine::EnumMembers<MonsterAnimationState>())
      parameters += std::string(parameters.empty() ? "" : ", ") + R"({"name": ")" + std::string(m.name) + R"(", "type": ")" +
                    (m.value == MonsterAnimationState::Moving ? "Bool" : "Trigger") + R"("})";
    parameters += R"(, {"name": "Locomotion", "type": "Float"})";
    world.WriteAsset("anim/Monster.asset",
                     R"({"type": "AnimatorController", "fields": {"parameters": [)" + parameters + R"(]}})");
    // The cast gives null when the asset fails to load or has another type, and the assertion then
    // reports it here instead of in each test.
    controller = dynamic_cast<engine::AnimatorController*>(engine::AssetDatabase::Load("anim/Monster.asset"));
    ASSERT_NE(controller, nullptr);
    engine::SoundLog::Clear();
  }
  void TearDown() override {
    GameServices::Install(GameServiceId::PositionalCues, nullptr);
    GameServices::Install(GameServiceId::InGameMessages, nullptr);
    RecordingCues::instance = nullptr;
    RecordingMessages::instance = nullptr;
    CharacterTest::TearDown();
  }

  // Plain pointers into the world, which owns the objects. The animator stays null when the
  // monster was prepared without one.
  struct Monster {
    engine::GameObject* go = nullptr;
    engine::AIPath* agent = nullptr;
    PathfindingMover* mover = nullptr;
    FollowController* follow = nullptr;
    MonsterAnimator* animator = nullptr;
    LevelledVitals* vitals = nullptr;
    engine::GameObject* marker = nullptr;
  };

  // Inactive until Wake: inspector fields can be set first. The animator part is optional.
  Monster Prepare(const std::string& name = "Monster", bool withAnimator = true) {
    Monster m;
    m.go = world.Spawn(name);
    // Switched off before the first component is added, so none of them wakes while its neighbours
    // or fields are still missing.
    m.go->SetActive(false);
    m.go->set_layer(engine::LayerMask::NameToLayer("Enemy"));
    auto* body = m.go->AddComponent<engine::Rigidbody>();
    body->set_useGravity(false);
    body->set_isKinematic(true);
    m.go->AddComponent<engine::CapsuleCollider>();
    m.agent = m.go->AddComponent<engine::AIPath>();
    m.go->AddComponent<engine::AIDestinationSetter>();
    m.go->AddComponent<engine::Patrol>();
    m.vitals = Vitals(m.go, Stats(100.f));
    m.mover = m.go->AddComponent<PathfindingMover>();
    m.marker = world.Spawn(name + "Stun");
    m.marker->transform()->SetParent(m.go->transform());
    // The marker starts hidden, and the mover is given it before it wakes.
    m.marker->SetActive(false);
    m.mover->stunMarker = m.marker->transform();
    if (withAnimator) {
      m.go->AddComponent<engine::Animator>()->set_runtimeAnimatorController(controller);
      auto* sounds = m.go->AddComponent<MonsterSounds>();
      for (SoundId id : {SoundId::MonsterPawSwipe, SoundId::MonsterGrowl, SoundId::MonsterDeath}) {
        SoundEntry e;
        e.Id = id;
        // 44100 samples, one channel at 44100 Hz: one second of sound. The clip is named after its
        // sound id, and Plays counts by that name, so the two must stay in step.
        e.Clip = engine::AudioClip::Create(std::string(SoundIdName(id)), 44100, 1, 44100);
        sounds->entries().push_back(e);
      }
      m.animator = m.go->AddComponent<MonsterAnimator>();
    }
    m.follow = m.go->AddComponent<FollowController>();
    return m;
  }
  Monster Make(const std::string& name = "Monster", bool withAnimator = true) {
    Monster m = Prepare(name, withAnimator);
    m.go->SetActive(true);
    // One frame lets the components start. The log is cleared afterwards, so sounds from start-up
    // do not count in the test.
    world.Frames(1);
    engine::SoundLog::Clear();
    return m;
  }
  static DamageInfo Hit(float amount, bool critical) {
    DamageInfo d;
    d.Amount = amount;
    d.IsCritical = critical;
    return d;
  }
  static int Plays(SoundId id) { return engine::SoundLog::Count(engine::SoundEvent::Play, {}, SoundIdName(id)); }

  RecordingCues cues;
  RecordingMessages messages;
  GameManager* manager = nullptr;
  engine::AnimatorController* controller = nullptr;
};

}  // namespace game::character_test
