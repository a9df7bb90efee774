// The player's skill objects: the push (reach, cooldown, never a lift), the team pickers (a marked
// candidate keeps its mark, everyone hears of it, removal takes it away) and the life drain over
// the team (the healthiest first, levels of mixed maxima, the floor, the refusal).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/combat/Cooldown.h"
#include "characters/combat/HealthThresholdReaction.h"
#include "characters/doubles/PlayerControllerDouble.h"
#include "characters/player/PlayerMarkObserver.h"
#include "characters/projectiles/DrainParticipant.h"
#include "characters/projectiles/PushProbe.h"
#include "characters/projectiles/TargetPicker.h"
#include "characters_fixture.h"
#include "core/GameEvents.h"
#include "engine/core/LayerMask.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "world/shop/UpgradeDefinition.h"

namespace game::character_test {
namespace {

using engine::GameObject;
using engine::Vector3;

// Exercises three skills of the player: pushing a monster away, marking a team member and draining
// the team's health. SkillTest records the feedback cues sent while a test runs, and the fixtures
// derived from it each set up one skill. A refused skill shows as a cue and an accepted one as its
// effect on bodies, candidates or health. The cue event is global, so the subscription made in
// SetUp must be removed in TearDown.
class SkillTest : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    cueToken = GameEvents::FeedbackCue.Add([this](int c) { cues.push_back(c); });
  }
  // The listener captures this fixture. Left subscribed, it would be called after the fixture is
  // gone, at the next cue of a later test.
  void TearDown() override {
    GameEvents::FeedbackCue.Remove(cueToken);
    CharacterTest::TearDown();
  }
  std::vector<int> cues;
  HubToken cueToken = 0;
};

// The pusher faces +z; a monster body stands ahead on the push layer.
class PushTest : public SkillTest {
 protected:
  void SetUp() override {
    SkillTest::SetUp();
    GameObject* player = world.Spawn("Player");
    player->set_layer(engine::LayerMask::NameToLayer("Player"));
    capsule = player->AddComponent<engine::CapsuleCollider>();
    // With radius 0.5 the capsule's front is at z = 0.5. The distances in the push tests are
    // measured from there.
    capsule->set_height(2.f);
    capsule->set_radius(0.5f);
    capsule->set_center({0.f, 1.f, 0.f});
    cooldown = player->AddComponent<CooldownComponent>();
    push.Init(cooldown);
    push.Enable();
  }
  // A box one unit deep, so its near face is at z - 0.5. Gravity is off so that vertical speed
  // could only come from the push, and a mass of 100 makes the expected speed kForce / 100. The
  // frame lets physics take in the new body before a push looks for it.
  engine::Rigidbody* Monster(float z, float y = 0.f) {
    GameObject* go = world.Spawn("Monster");
    go->set_layer(engine::LayerMask::NameToLayer("Enemy"));
    go->transform()->set_position({0.f, y + 1.f, z});
    go->AddComponent<engine::BoxCollider>()->set_size({1.f, 2.f, 1.f});
    auto* body = go->AddComponent<engine::Rigidbody>();
    body->set_useGravity(false);
    body->set_mass(100.f);
    world.Frames(1);
    return body;
  }
  // Returns whether the callback ran during the call. The flag is cleared first, so an earlier
  // success can't pass for this one.
  bool Push() {
    pushed = false;
    push.Push(capsule, [this] { pushed = true; });
    return pushed;
  }

  engine::CapsuleCollider* capsule = nullptr;
  CooldownComponent* cooldown = nullptr;
  PushProbe push;
  bool pushed = false;
};

TEST_F(PushTest, ABodyWithinReachIsShovedLevelAndASecondPushWithin3SecondsIsRefused) {
  EXPECT_FLOAT_EQ(cooldown->c.durationMs(), 3000.f);
  // Its front face 2.2 beyond the capsule's, and higher than the pusher: pushed straight ahead.
  engine::Rigidbody* body = Monster(3.2f, 0.5f);
  ASSERT_TRUE(Push());
  EXPECT_TRUE(cues.empty());
  world.Frames(1);  // the impulse reaches the body at the next physics step
  EXPECT_FLOAT_EQ(body->velocity().z, PushProbe::kForce / 100.f);
  EXPECT_FLOAT_EQ(body->velocity().y, 0.f);
  EXPECT_FLOAT_EQ(body->velocity().x, 0.f);

  // The body is stopped and put back within reach, so the cooldown is the only reason left for the
  // refusal that follows.
  body->set_velocity({});
  body->transform()->set_position({0.f, 1.5f, 3.2f});
  world.Seconds(2.9f);
  EXPECT_FALSE(Push());
  EXPECT_EQ(cues, std::vector<int>{PushProbe::kRefusedCue});
  world.Frames(1);
  EXPECT_FLOAT_EQ(body->velocity().z, 0.f);
  // Brings the wait to 3.1 s, just past the cooldown. The body is put back once more so that the
  // push has something to hit.
  world.Seconds(0.2f);
  body->set_velocity({});
  body->transform()->set_position({0.f, 1.5f, 3.2f});
  world.Frames(1);
  EXPECT_TRUE(Push());
}

TEST_F(PushTest, ABodyBeyondTheReachOrAPushBeforeTheSkillIsOnIsRefused) {
  // Together with the test above, this places the reach between 2.2 and 3.2 units.
  Monster(4.2f);  // its front face 3.2 beyond the capsule's
  EXPECT_FALSE(Push());
  EXPECT_EQ(cues, std::vector<int>{PushProbe::kRefusedCue});
  // A second probe on the same cooldown that was never enabled. It refuses with the same cue,
  // which is why two are expected.
  PushProbe off;
  off.Init(cooldown);
  pushed = false;
  off.Push(capsule, [this] { pushed = true; });
  EXPECT_FALSE(pushed);
  EXPECT_EQ(cues, (std::vector<int>{PushProbe::kRefusedCue, PushProbe::kRefusedCue}));
}

TEST_F(PushTest, AHitWithoutABodyIsIgnoredSilently) {
  GameObject* post = world.Spawn("Post");
  post->set_layer(engine::LayerMask::NameToLayer("Enemy"));
  post->transform()->set_position({0.f, 1.f, 2.f});
  // On the push layer and close enough, but with no Rigidbody to shove. Unlike a refusal this
  // sends no cue, and the cooldown isn't spent.
  post->AddComponent<engine::BoxCollider>();
  world.Frames(1);
  EXPECT_FALSE(Push());
  EXPECT_TRUE(cues.empty());
  EXPECT_TRUE(cooldown->IsReady());
}

// Takes both roles at once: it can be marked, and it hears of marks. SetPayload() sets the flag
// without raising `changed`, so the "+" and "-" entries in the tests come from the picker. Nothing
// in this class clears `marked` again.
class Candidate : public engine::MonoBehaviour, public IMarkable, public IMarkObserver {
 public:
  engine::Event<bool>& MarkedChanged() override { return changed; }
  void ForwardToMark(const InventoryChange&) override {}
  void FillMarkRecord(MarkRecord& r) override { r.owner = gameObject(); }
  void SetPayload(float v) override {
    marked = true;
    payload = v;
  }
  bool IsMarked() const override { return marked; }
  // A null record means that nothing is marked any more, and is kept as a null entry so tests can
  // tell it from not being told.
  void OnMarkChanged(const MarkRecord* r) override { heard.push_back(r ? r->owner.get() : nullptr); }
  engine::Event<bool> changed;
  bool marked = false;
  float payload = 0.f;
  std::vector<GameObject*> heard;
};

class PickerTest : public SkillTest {
 protected:
  void SetUp() override {
    SkillTest::SetUp();
    GameObject* player = world.Spawn("Player");
    player->AddComponent<doubles::PlayerControllerDouble>();
    observer = player->AddComponent<PlayerMarkObserver>();
    for (const char* name : {"Ann", "Bob", "Cid"}) {
      Candidate* c = world.Spawn(name)->AddComponent<Candidate>();
      // Writes the candidate's name with + or -, so one list shows both who changed and in which
      // direction.
      c->changed.Add([this, c](bool m) { calls.push_back(c->gameObject()->name() + (m ? "+" : "-")); });
      members.push_back(c);
      picker.AddCandidate(c);
    }
    // Adding the same candidate twice must leave three in the list; a duplicate would also weigh
    // the draw towards it.
    picker.AddCandidate(members[0]);  // listed once
    picker.Enable();
  }
  std::vector<Candidate*> members;
  std::vector<std::string> calls;
  PlayerMarkObserver* observer = nullptr;
  TargetPicker picker;
};

TEST_F(PickerTest, AMarkedCandidateIsMarkedAgainWhateverTheDrawAndEveryoneHearsOfIt) {
  EXPECT_EQ(picker.candidates().size(), 3u);
  // Set directly rather than through a pick, so Bob is marked before the picker has drawn at all.
  members[1]->marked = true;
  // Eight seeds give a random draw many chances to land on Ann or Cid. Eight times "Bob+" shows
  // that an existing mark decides, not chance.
  for (int seed = 1; seed <= 8; ++seed) {
    engine::Random::InitState(seed);
    picker.SetPayloadAndPick(12.5f);
  }
  EXPECT_EQ(calls, std::vector<std::string>(8, "Bob+"));
  EXPECT_FLOAT_EQ(members[1]->payload, 12.5f);
  EXPECT_FALSE(members[0]->marked || members[2]->marked);
  for (Candidate* c : members) EXPECT_EQ(c->heard.back(), members[1]->gameObject()) << c->gameObject()->name();
  EXPECT_EQ(observer->buffMarked(), members[1]->gameObject());

  // The marked one leaves: its mark goes and everyone hears that nothing is marked.
  calls.clear();
  // Bob's own flag stays true, yet HasMarked() turns false, because the picker looks only at those
  // still in its list.
  picker.Remove(members[1]);
  EXPECT_EQ(calls, std::vector<std::string>{"Bob-"});
  EXPECT_EQ(picker.candidates().size(), 2u);
  EXPECT_EQ(members[0]->heard.back(), nullptr);
  EXPECT_EQ(observer->buffMarked(), nullptr);
  EXPECT_FALSE(picker.HasMarked());
  // Ann and Cid are both unmarked, so this takes the random path and marks one of them.
  picker.Pick();
  EXPECT_TRUE(picker.HasMarked());
}

TEST_F(PickerTest, AnUnmarkedListDrawsOneAndAPickerThatIsOffPicksNothing) {
  TargetPicker off;
  off.AddCandidate(members[0]);
  // This picker has a candidate but was never enabled, so no mark is set and nobody is told.
  off.SetPayloadAndPick(3.f);
  EXPECT_TRUE(calls.empty());
  picker.SetPayloadAndPick(3.f);
  ASSERT_EQ(calls.size(), 1u);
  // Which of the three is drawn doesn't matter, so only the sign is checked and no seed is needed.
  EXPECT_EQ(calls[0].back(), '+');
  EXPECT_TRUE(picker.HasMarked());
}

// Threshold 30, floor 20, cooldown 1000 ms; the player has 100 maximum health.
class DrainTest : public SkillTest {
 protected:
  void SetUp() override {
    SkillTest::SetUp();
    cooldown = world.Spawn("Player")->AddComponent<CooldownComponent>();
    drain.SetCooldown(cooldown);
    UpgradeDefinition record;
    record.value = 30.f;
    record.value2 = 20.f;
    record.value3 = 1000.f;
    drain.Init(record);
  }
  // Health starts at the maximum and is brought down by damage, so `health` must not be above
  // `maximum`.
  LevelledVitals* At(float health, float maximum) {
    LevelledVitals* v = Vitals(Stats(maximum));
    v->TakeDamage(maximum - health);
    return v;
  }
  CooldownComponent* cooldown = nullptr;
  HealthThresholdReaction drain;
};

TEST_F(DrainTest, TheHealthiestGiveFirstLevelByLevelNeverFromTheFloor) {
  struct Member {
    // `taken` is what the member should lose. In each case the losses of the team add up to
    // `healed`, since what is drained goes to the player.
    float health, maximum, taken;
  };
  struct Case {
    const char* name;
    float playerHealth;
    std::vector<Member> team;
    float healed;
    std::vector<int> cues;
  };
  // Levels are compared as health divided by maximum. For 100 of 200 beside 45 of 100, the first
  // gives 10 to fall from 0.5 to 0.45, then both give 10 of the remaining 20. For 80 of 100 beside
  // 159 of 200, one point takes the first to 0.79, below 0.795; it waits while the second gives
  // one, then each gives 14 more.
  const std::vector<Case> cases = {
      {"80 and 50: the first alone comes down to 50", 30.f, {{80, 100, 30}, {50, 100, 0}}, 30, {}},
      {"40 and 40: both in turn down to 25", 30.f, {{40, 100, 15}, {40, 100, 15}}, 30, {}},
      {"members at or below the floor give nothing", 30.f, {{20, 100, 0}, {15, 100, 0}}, 0, {}},
      {"the player above the threshold: cue 3", 31.f, {{80, 100, 0}}, 0, {HealthThresholdReaction::kRefusedCue}},
      {"equal ratios over mixed maxima are one level", 30.f, {{80, 200, 15}, {40, 100, 15}}, 30, {}},
      {"a member of a larger maximum comes down to the other's level first", 30.f, {{100, 200, 20}, {45, 100, 10}}, 30, {}},
      {"a point that steps past the next level waits for it", 30.f, {{80, 100, 15}, {159, 200, 15}}, 30, {}},
      {"an empty team gives nothing", 30.f, {}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cues.clear();
    // Each case needs a cooldown that is ready. The new object no longer has the duration from
    // Init(), so it is set again.
    cooldown->c = Cooldown{};
    cooldown->SetDuration(1000.f);
    LevelledVitals* player = At(c.playerHealth, 100.f);
    std::vector<LevelledVitals*> members;
    std::vector<DrainParticipant> team;
    for (const Member& m : c.team) {
      members.push_back(At(m.health, m.maximum));
      team.emplace_back(members.back());
    }
    DrainParticipant owner(player);
    drain.React(owner, team);
    for (size_t i = 0; i < members.size(); ++i)
      EXPECT_FLOAT_EQ(members[i]->CurrentHealth(), c.team[i].health - c.team[i].taken) << "member " << i;
    EXPECT_FLOAT_EQ(player->CurrentHealth(), c.playerHealth + c.healed);
    // Having nobody to drain is silent, while a player above the threshold gets the refusal cue.
    // At exactly 30 the drain is allowed.
    EXPECT_EQ(cues, c.cues);
    EXPECT_EQ(cooldown->IsReady(), c.healed == 0.f) << "the cooldown restarts only after a drain";
  }
}

TEST_F(DrainTest, ADrainWaitsForItsCooldownAndIsOffUntilInit) {
  LevelledVitals* player = At(30.f, 100.f);
  LevelledVitals* member = At(90.f, 100.f);
  std::vector<DrainParticipant> team{DrainParticipant(member)};
  DrainParticipant owner(player);
  drain.React(owner, team);
  EXPECT_FLOAT_EQ(player->CurrentHealth(), 60.f);
  // Takes the player from 60 to 20, below the threshold again, so only the running cooldown can
  // refuse the next drain.
  player->TakeDamage(40.f);
  std::vector<DrainParticipant> again{DrainParticipant(member)};
  DrainParticipant owner2(player);
  drain.React(owner2, again);
  EXPECT_EQ(cues, std::vector<int>{HealthThresholdReaction::kRefusedCue});
  // Still the 60 left by the first drain (90 less 30): a refused attempt takes nothing from the
  // team.
  EXPECT_FLOAT_EQ(member->CurrentHealth(), 60.f);

  HealthThresholdReaction off;
  off.SetCooldown(cooldown);
  EXPECT_FALSE(off.CanReact());
  // The share is of the maximum, 33 percent of 150, and the current health of 10 plays no part.
  EXPECT_DOUBLE_EQ(HealthThresholdReaction::PercentOfMax(*At(10.f, 150.f), 33.f), 49.5);
}

}  // namespace
}  // namespace game::character_test
