// The monster animators: the stunned hit, walk and idle per kind, attack sounds, the dead monster.
#include <string>
#include <vector>

#include "characters/ai/StateTriggerAnimator.h"
#include "characters/tests/monster_fixture.h"
#include "engine/core/Debug.h"

namespace game::character_test {
namespace {

using engine::LogType;
using S = MonsterAnimationState;

class MonsterAnimatorTest : public MonsterTest {
 protected:
  // Triggers are read like bools. The fixture's controller is written with parameters and no
  // transitions, so nothing consumes a trigger and it stays readable until it is reset.
  static bool TriggerSet(engine::Animator* a, S role) { return a->GetBool(MonsterTriggerHash(role)); }
  static float Locomotion(engine::Animator* a) { return a->GetFloat(MonsterAnimator::locomotionParameter()); }
};

TEST_F(MonsterAnimatorTest, AStunnedHitStopsTheLocomotionAndLeavesIdleAsTheCurrentState) {
  Monster m = Make();
  engine::Animator* a = m.animator->animatorComponent.get();
  m.follow->followEnabled = true;
  // The locomotion value is damped and climbs a little with each call, so it takes a run of frames
  // to pass 0.5. One call would not show the later drop clearly.
  for (int i = 0; i < 30; ++i) {
    m.animator->BlendForward();
    world.Frames(1);
  }
  const float moving = Locomotion(a);
  EXPECT_GT(moving, 0.5f);
  m.mover->StartStun();
  ASSERT_TRUE(m.mover->IsStunned());
  // No frame follows, so the drop checked next comes from this call alone. That is why the test
  // asks for less than before and not for 0.
  m.animator->PlayHit();
  EXPECT_LT(Locomotion(a), moving);  // damped toward 0
  EXPECT_TRUE(TriggerSet(a, S::Hit));
  // The hit trigger is fired although idle is the state remembered as current; without the stun,
  // the same call below remembers the hit instead.
  EXPECT_EQ(m.animator->currentTrigger, m.animator->idleTrigger);
  EXPECT_TRUE(m.animator->inHitState);

  // Unstunned, the hit is the current state.
  m.mover->ClearStun();
  m.animator->PlayHit();
  EXPECT_EQ(m.animator->currentTrigger, m.animator->hitTrigger);
}

TEST_F(MonsterAnimatorTest, WalkIsALocomotionValueOnTheFullAnimatorAndABoolOnTheStateAnimator) {
  Monster full = Make("Full");
  engine::Animator* fa = full.animator->animatorComponent.get();
  // Compared after walk and idle: on this animator neither may touch the current trigger or the
  // Moving bool.
  const int before = full.animator->currentTrigger;
  full.animator->PlayWalk();
  full.animator->PlayIdle();
  EXPECT_EQ(full.animator->currentTrigger, before);
  EXPECT_FALSE(TriggerSet(fa, S::Moving));
  EXPECT_EQ(Locomotion(fa), 0.f);

  // Prepared without the full animator, so that StateTriggerAnimator is the one component driving
  // the Animator. The controller has to be set before the object wakes.
  Monster plain = Prepare("Plain", false);
  auto* pa = plain.go->AddComponent<engine::Animator>();
  pa->set_runtimeAnimatorController(controller);
  auto* states = plain.go->AddComponent<StateTriggerAnimator>();
  plain.go->SetActive(true);
  world.Frames(1);
  states->PlayWalk();
  EXPECT_TRUE(pa->GetBool(MonsterTriggerHash(S::Moving)));
  states->PlayIdle();
  EXPECT_FALSE(pa->GetBool(MonsterTriggerHash(S::Moving)));
  states->PlayHit();
  EXPECT_TRUE(TriggerSet(pa, S::Hit));
  EXPECT_TRUE(states->inHitState);
}

TEST_F(MonsterAnimatorTest, AttacksPlayTheirSoundsAndTheOtherStatesNone) {
  struct Case {
    // The state to set, followed by how many paw swipes and growls it must play. The last three
    // rows expect silence, so a sound added to one of them fails here.
    S state;
    int swipes, growls;
  };
  const std::vector<Case> cases = {
      {S::Attack0, 0, 1}, {S::Attack1, 1, 0}, {S::Attack2, 1, 0}, {S::Attack3, 0, 1},
      {S::Attack4, 1, 0}, {S::AttackHeavy, 0, 0}, {S::AttackSpecial, 0, 0}, {S::Hit, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(engine::EnumName(c.state)));
    // A new monster for each row, because a trigger set by an earlier row would still be set on a
    // shared one. The log is cleared at the end of the row so that counts do not add up.
    Monster m = Make("Monster" + std::string(engine::EnumName(c.state)));
    m.animator->SetAnimationState(MonsterTriggerHash(c.state));
    EXPECT_TRUE(TriggerSet(m.animator->animatorComponent.get(), c.state));
    EXPECT_EQ(Plays(SoundId::MonsterPawSwipe), c.swipes);
    EXPECT_EQ(Plays(SoundId::MonsterGrowl), c.growls);
    engine::SoundLog::Clear();
  }
}

TEST_F(MonsterAnimatorTest, ARandomAttackComesFromTheEnabledSetAndNoneEnabledIsAnErrorNotARead) {
  Monster one = Prepare("One");
  // Only attack 2 is left enabled, so the random choice has one possible result and the test is
  // repeatable. Attack 2 plays a swipe, hence 5 swipes for 5 calls.
  one.animator->attackEnabled0 = one.animator->attackEnabled1 = one.animator->attackEnabled3 =
      one.animator->attackEnabled4 = false;
  one.go->SetActive(true);
  world.Frames(1);
  for (int i = 0; i < 5; ++i) {
    one.animator->PlayAttack();
    EXPECT_TRUE(TriggerSet(one.animator->animatorComponent.get(), S::Attack2));
    EXPECT_EQ(one.animator->currentTrigger, one.animator->idleTrigger);  // the attack is not the current state
  }
  EXPECT_EQ(Plays(SoundId::MonsterPawSwipe), 5);

  Monster none = Prepare("None");
  none.animator->attackEnabled0 = none.animator->attackEnabled1 = none.animator->attackEnabled2 =
      none.animator->attackEnabled3 = none.animator->attackEnabled4 = false;
  none.go->SetActive(true);
  world.Frames(1);
  // With an empty set there is nothing to pick from: the call must log the error and return
  // without setting one of the five attack triggers.
  none.animator->PlayAttack();
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no attack is enabled"));
  for (S s : {S::Attack0, S::Attack1, S::Attack2, S::Attack3, S::Attack4})
    EXPECT_FALSE(TriggerSet(none.animator->animatorComponent.get(), s));

  // A stunned monster does not attack.
  Monster stunned = Make("Stunned");
  stunned.mover->StartStun();
  engine::SoundLog::Clear();
  stunned.animator->PlayAttack();
  EXPECT_EQ(Plays(SoundId::MonsterPawSwipe) + Plays(SoundId::MonsterGrowl), 0);
}

TEST_F(MonsterAnimatorTest, TheDeadPlayOnlyTheirDeathAndTheAnimatorThenSwitchesOff) {
  Monster m = Make();
  engine::Animator* a = m.animator->animatorComponent.get();
  // The flag is set on the follow controller and the animator has to respect it there: the hit is
  // dropped, while the death still plays.
  m.follow->isDead = true;
  m.animator->PlayHit();
  EXPECT_FALSE(TriggerSet(a, S::Hit));
  m.animator->PlayDeath();
  EXPECT_TRUE(TriggerSet(a, S::Death));
  EXPECT_FALSE(m.animator->enabled());
  // The death trigger is cleared and the dead flag lifted, so the only thing left to stop the next
  // hit is the animator having switched itself off.
  a->ResetTrigger(MonsterTriggerHash(S::Death));
  m.follow->isDead = false;
  m.animator->PlayHit();  // switched off: nothing more
  EXPECT_FALSE(TriggerSet(a, S::Hit));
}

TEST_F(MonsterAnimatorTest, TheLocomotionModeIsTheAgentsCloseToDestinationMode) {
  Monster m = Make();
  m.animator->SetLocomotionMode(1);
  EXPECT_EQ(m.agent->whenCloseToDestination, engine::AIPath::CloseToDestinationMode::ContinueToExactDestination);
  // Going back to 0 after 1 makes Stop an actual change, so the check cannot pass merely on a
  // value the agent started with.
  m.animator->SetLocomotionMode(0);
  EXPECT_EQ(m.agent->whenCloseToDestination, engine::AIPath::CloseToDestinationMode::Stop);
}

}  // namespace
}  // namespace game::character_test
