// The character animators: trigger switching, held-item visibility, run states, the hero's and the
// companion's own roles.
#include <functional>
#include <string>
#include <vector>

#include "characters/player/CharacterAnimatorBase.h"
#include "characters/player/CompanionCharacterAnimator.h"
#include "characters/player/HeroCharacterAnimator.h"
#include "characters/tests/characters_fixture.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Debug.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"

namespace game::character_test {
namespace {

using engine::Animator;
using engine::GameObject;
using engine::LogType;
using S = CharacterAnimationState;

// Gives each test a controller with a trigger for every animation role, and builds characters on
// it. The tests call the animators directly and read back triggers, model visibility and the
// logged errors.
class AnimatorTest : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    // Must come before WriteAsset, so the controller is written to and loaded from the temporary
    // assets.
    world.UseTempAssets();
    // A controller with one trigger per role, and the hero's speed.
    std::string parameters;
    // A comma goes before each entry but the first. Speed is then added with its own leading
    // comma, which relies on the enum having at least one member.
    for (const auto& m : engine::EnumMembers<S>())
      parameters += std::string(parameters.empty() ? "" : ", ") + R"({"name": ")" + std::string(m.name) +
                    R"(", "type": "Trigger"})";
    parameters += R"(, {"name": "Speed", "type": "Float"})";
    world.WriteAsset("anim/Character.asset", R"({"type": "AnimatorController", "fields": {"parameters": [)" +
                                                 parameters + R"(]}})");
    // The cast gives null if the asset loads as another type, and the assertion then stops the
    // setup before a test uses it.
    controller = dynamic_cast<engine::AnimatorController*>(engine::AssetDatabase::Load("anim/Character.asset"));
    ASSERT_NE(controller, nullptr);
  }

  // Animator, capsule and body are added before T, so they are already on the object when T looks
  // for its components.
  template <class T>
  T* Make(const char* name = "Character") {
    GameObject* go = world.Spawn(name);
    go->AddComponent<Animator>()->set_runtimeAnimatorController(controller);
    go->AddComponent<engine::CapsuleCollider>();
    go->AddComponent<engine::Rigidbody>();
    return go->AddComponent<T>();
  }
  // Reads the trigger parameter as a bool: true after it has been set, false once it is reset.
  static bool TriggerSet(CharacterAnimatorBase* a, S role) {
    return a->animatorComponent->GetBool(AnimationTriggerHash(role));
  }
  GameObject* Model(const char* name) { return world.Spawn(name); }

  engine::AnimatorController* controller = nullptr;
};

// Each case gets a new animator, so triggers set by one row cannot satisfy the checks of the next.
TEST_F(AnimatorTest, EachPlayOperationResetsThePreviousTriggerAndSetsItsRolesTrigger) {
  struct Case {
    const char* what;
    std::function<void(CharacterAnimatorBase*)> play;
    S role;
  };
  // The knockback death shares the role Death with the plain one, and the custom state carries
  // Initial because that is its role when nothing else is assigned.
  const Case cases[] = {
      {"idle", [](auto* a) { a->PlayIdle(); }, S::Idle},
      {"idle armed", [](auto* a) { a->PlayIdleArmed(); }, S::IdleArmed},
      {"run alternate", [](auto* a) { a->PlayRunAlternate(); }, S::RunAlternate},
      {"run", [](auto* a) { a->PlayRun(); }, S::Run},
      {"run armed", [](auto* a) { a->PlayRunArmed(); }, S::RunArmed},
      {"electrocuted", [](auto* a) { a->PlayElectrocutedDeath(); }, S::Electrocuted},
      {"hammering", [](auto* a) { a->PlayHammering(); }, S::Hammering},
      {"digging", [](auto* a) { a->PlayDigging(); }, S::Digging},
      {"death", [](auto* a) { a->PlayDeath(); }, S::Death},
      {"knockback death", [](auto* a) { a->PlayKnockbackDeath(); }, S::Death},
      {"action A", [](auto* a) { a->PlayActionA(); }, S::ActionA},
      {"action B", [](auto* a) { a->PlayActionB(); }, S::ActionB},
      {"custom (the default role)", [](auto* a) { a->PlayCustomState(); }, S::Initial},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* a = Make<CharacterAnimatorBase>();
    // Initial is already current on a new animator, so playing it at once would do nothing.
    // PlayIdle moves away first, which makes the return to Initial visible.
    if (c.role == S::Initial) {
      a->PlayIdle();
      a->PlayCustomState();
      EXPECT_TRUE(TriggerSet(a, S::Initial));
      EXPECT_FALSE(TriggerSet(a, S::Idle));
      continue;
    }
    a->PlayInitialState();  // already the current trigger: nothing
    EXPECT_FALSE(TriggerSet(a, S::Initial));
    // The state played first has to differ from the one under test, or the second call would be
    // skipped as a repeat. The idle row therefore starts from Run and the others from Idle.
    const S before = c.role == S::Idle ? S::Run : S::Idle;
    (before == S::Run ? std::function<void()>([a] { a->PlayRun(); }) : [a] { a->PlayIdle(); })();
    c.play(a);
    EXPECT_TRUE(TriggerSet(a, c.role));
    EXPECT_FALSE(TriggerSet(a, before));
    // Current and previous move together: for the run row, current becomes Run and previous
    // becomes Idle.
    EXPECT_EQ(a->currentTrigger(), AnimationTriggerHash(c.role));
    EXPECT_EQ(a->previousTrigger(), AnimationTriggerHash(before));
  }
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

TEST_F(AnimatorTest, TheSameTriggerTwiceAndALockedStateDoNothing) {
  auto* a = Make<CharacterAnimatorBase>();
  a->PlayRun();
  // The trigger is cleared by hand so that a second PlayRun would show if it set it again.
  a->animatorComponent->ResetTrigger(AnimationTriggerHash(S::Run));
  a->PlayRun();
  EXPECT_FALSE(TriggerSet(a, S::Run));  // not set again
  // Previous is still Initial; had the repeat been handled as a change, it would now be Run.
  EXPECT_EQ(a->previousTrigger(), AnimationTriggerHash(S::Initial));

  // A locked state refuses a different role as well: no trigger is set and the current one stays
  // Run.
  a->stateLocked = true;
  a->PlayIdle();
  EXPECT_FALSE(TriggerSet(a, S::Idle));
  EXPECT_EQ(a->currentTrigger(), AnimationTriggerHash(S::Run));
}

// With a run model present, an overlay fires its own trigger but the current trigger goes back to
// Run, so the character still counts as running and keeps the run model in view.
TEST_F(AnimatorTest, AnOverlayFromRunningKeepsTheRunModelAndTheRunState) {
  for (S overlay : {S::OverlayA, S::OverlayB, S::ActionA}) {
    auto* a = Make<CharacterAnimatorBase>();
    a->runItem = Model("RunGun");
    a->idleItem = Model("IdleGun");
    a->PlayRun();
    a->SetAnimationState(AnimationTriggerHash(overlay));
    EXPECT_TRUE(TriggerSet(a, overlay));
    EXPECT_TRUE(a->runItem->activeSelf());
    EXPECT_FALSE(a->idleItem->activeSelf());
    EXPECT_EQ(a->currentTrigger(), AnimationTriggerHash(S::Run));
    EXPECT_TRUE(a->IsInRunState());
  }
  // Without the run model the overlay is not folded back.
  auto* bare = Make<CharacterAnimatorBase>();
  bare->PlayRun();
  // With runItem null the overlay stays the current trigger, and it is not a run state.
  bare->SetAnimationState(AnimationTriggerHash(S::OverlayA));
  EXPECT_FALSE(bare->IsInRunState());
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

// Walks one hero through idle, hammering, digging and the heavy states, so each step also proves
// that the models of the step before were switched back.
TEST_F(AnimatorTest, HammeringHidesTheWeaponsAndTheHerosHandItem) {
  auto* hero = Make<HeroCharacterAnimator>("Hero");
  hero->runItem = Model("RunGun");
  hero->idleItem = Model("IdleGun");
  hero->runArmedItem = Model("RunRifle");
  hero->idleArmedItem = Model("IdleRifle");
  hero->heavyRunItem = Model("RunHeavy");
  hero->heavyIdleItem = Model("IdleHeavy");
  hero->hammerItem = Model("Hammer");
  hero->shovelItem = Model("Shovel");
  hero->handItem = Model("Hand");
  hero->PlayIdle();
  EXPECT_TRUE(hero->idleItem->activeSelf());
  EXPECT_TRUE(hero->handItem->activeSelf());
  hero->PlayHammering();
  for (auto* model : {hero->runItem.get(), hero->idleItem.get(), hero->runArmedItem.get(), hero->idleArmedItem.get(),
                      hero->heavyRunItem.get(), hero->heavyIdleItem.get(), hero->shovelItem.get(), hero->handItem.get()})
    EXPECT_FALSE(model->activeSelf()) << model->name();
  EXPECT_TRUE(hero->hammerItem->activeSelf());
  // Going straight from one tool to the other swaps hammer for shovel, while the hand item stays
  // hidden.
  hero->PlayDigging();
  EXPECT_TRUE(hero->shovelItem->activeSelf());
  EXPECT_FALSE(hero->hammerItem->activeSelf());
  EXPECT_FALSE(hero->handItem->activeSelf());
  // Leaving the tool states brings the hand item back without a separate call.
  hero->PlayRunHeavy();
  EXPECT_TRUE(hero->heavyRunItem->activeSelf());
  EXPECT_TRUE(hero->handItem->activeSelf());
  EXPECT_TRUE(hero->IsInRunState());
  hero->PlayIdleHeavy();
  EXPECT_TRUE(hero->heavyIdleItem->activeSelf());
  EXPECT_FALSE(hero->IsInRunState());
  hero->SetSpeed(0.75f);
  EXPECT_FLOAT_EQ(hero->animatorComponent->GetFloat(HeroCharacterAnimator::SpeedParameter()), 0.75f);
  EXPECT_EQ(world.log().Count(LogType::Error), 0);

  // The hero needs its hand item.
  auto* handless = Make<HeroCharacterAnimator>("Handless");
  // No hand item is assigned here. The count was 0 just before, so the single error comes from
  // this PlayIdle.
  handless->PlayIdle();
  EXPECT_EQ(world.log().Count(LogType::Error), 1);
}

// The same call can lead to different roles: PlayElectrocutedDeath gives the hero role 6 and the
// companion role 13.
TEST_F(AnimatorTest, ElectrocutionAndTheRunStatesFollowTheCharactersOwnRoles) {
  auto* hero = Make<HeroCharacterAnimator>("Hero");
  hero->handItem = Model("Hand");
  auto* companion = Make<CompanionCharacterAnimator>("Friend");
  hero->PlayElectrocutedDeath();
  companion->PlayElectrocutedDeath();
  EXPECT_EQ(hero->currentTrigger(), AnimationTriggerHash(S::Electrocuted));       // 6
  EXPECT_EQ(companion->currentTrigger(), AnimationTriggerHash(S::CompanionElectrocuted));  // 13
  EXPECT_EQ(companion->spareTrigger, AnimationTriggerHash(S::CompanionSpare));

  companion->PlayRunAlternate();
  EXPECT_EQ(companion->currentTrigger(), AnimationTriggerHash(S::CompanionRunAlternate));  // 10
  EXPECT_FALSE(companion->IsInRunState());  // the companion's run states are its own four
  // Pairs each call with the role it must reach. The last pair passes the hash stored in
  // companionRunA to SetAnimationState, so that field is checked along with the play methods.
  for (const auto& [play, role] : std::vector<std::pair<std::function<void()>, S>>{
           {[&] { companion->PlayCompanionRunB(); }, S::CompanionRunB},
           {[&] { companion->PlayCompanionRunC(); }, S::CompanionRunC},
           {[&] { companion->PlayCompanionGreet(); }, S::CompanionGreet},
           {[&] { companion->SetAnimationState(companion->companionRunA); }, S::CompanionRunA}}) {
    play();
    EXPECT_EQ(companion->currentTrigger(), AnimationTriggerHash(role));
    EXPECT_TRUE(companion->IsInRunState()) << engine::EnumName(role);
  }
  // The ordinary Run role, a run state for the base animator, is not one for the companion.
  companion->PlayRun();
  EXPECT_FALSE(companion->IsInRunState());
}

// The two waits enclose the one-second mark: at 0.9 s the capsule still has direction 1, and at
// 0.9 + 0.2 = 1.1 s it has 2.
TEST_F(AnimatorTest, ADeathLaysTheCapsuleDownAfterASecond) {
  auto* a = Make<CharacterAnimatorBase>();
  a->PlayDeath();
  world.Seconds(0.9f);
  EXPECT_EQ(a->capsule->direction(), 1);
  world.Seconds(0.2f);
  EXPECT_EQ(a->capsule->direction(), 2);
}

TEST_F(AnimatorTest, TheCompanionGreetsThePlayerAndFreezesItsBody) {
  auto* companion = Make<CompanionCharacterAnimator>("Friend");
  companion->gameObject()->AddComponent<engine::AIPath>();
  // Awake is called again by hand because Make had already added the companion when the path agent
  // was attached.
  companion->Awake();  // takes the agent added after it
  EXPECT_NE(companion->agent.get(), nullptr);
  GameObject* stranger = world.Spawn("Stranger");
  // An object without the Player tag leaves the companion in Initial, so the later greeting can be
  // put down to the tag.
  companion->OnTriggerEnter(stranger->AddComponent<engine::BoxCollider>());
  EXPECT_EQ(companion->currentTrigger(), AnimationTriggerHash(S::Initial));
  GameObject* player = world.Spawn("Player");
  // The tag is set before the trigger call, which reads it from the collider's object.
  player->set_tag("Player");
  companion->OnTriggerEnter(player->AddComponent<engine::BoxCollider>());
  EXPECT_EQ(companion->currentTrigger(), AnimationTriggerHash(S::CompanionGreet));
  // The greeting ends by itself: within 1.1 s the current trigger is Idle, with no further call
  // from the test.
  world.Seconds(1.1f);
  EXPECT_EQ(companion->currentTrigger(), AnimationTriggerHash(S::Idle));

  companion->FreezeRotation();
  EXPECT_EQ(static_cast<int>(companion->companionBody->constraints()), 112);
  companion->FreezeTilt();
  // 112 - 80 = 32, so one bit is gone after FreezeTilt. The second call replaces the constraints;
  // merging them would have left 112.
  EXPECT_EQ(static_cast<int>(companion->companionBody->constraints()), 80);
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

}  // namespace
}  // namespace game::character_test
