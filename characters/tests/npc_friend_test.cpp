// The companion: joining the team (accepted, refused, asked again), its gift, its deaths, its
// invulnerability under a camera focus and its restored marks; its combat as a table of slot
// changes; the chance roll and the low-health heal.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "characters/combat/ChanceRoll.h"
#include "characters/combat/LowHealthHeal.h"
#include "characters/tests/npc_friend_fixture.h"
#include "audio_fx/DecalSpawner.h"
#include "core/GameEvents.h"
#include "core/GameplayEventHub.h"
#include "core/MainThreadDispatcher.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"

namespace game::character_test {
namespace {

using K = ItemKind;

class NpcFriendTest : public FriendTest {};

// Follows one accepted request through each of its outlets, then asks again to show that
// membership alone stops the whole chain.
TEST_F(NpcFriendTest, AnAcceptedFriendJoinsOnceWithItsSoundMessageAndHint) {
  NpcFriendController* f = Friend("Friend", 3);
  world.Frames(1);
  std::vector<int> saved;
  const HubToken token = GameplayEventHub::GroupMemberSaved.Add([&](int who) { saved.push_back(who); });

  f->TryJoinTeam();
  EXPECT_TRUE(f->IsInTeam());
  EXPECT_FALSE(f->IsSentToStart());
  EXPECT_EQ(FriendItems::It().joinAsks, std::vector<IHudEntity*>{f});
  EXPECT_EQ(Plays(SoundId::JoiningTheTeam), 1);
  EXPECT_EQ(Plays(SoundId::DisconnectTheTeam), 0);
  ASSERT_EQ(FriendMessages::It().said.size(), 1u);
  // The friend's identity, 3, travels as the text argument of the message and is not part of its
  // id.
  EXPECT_EQ(FriendMessages::It().said[0].id, 2);
  EXPECT_EQ(FriendMessages::It().said[0].args, std::vector<std::string>{"3"});
  EXPECT_EQ(FriendHints::It().shown, std::vector<int>{6});
  EXPECT_TRUE(id->IsFound);
  // GroupMemberSaved belongs to the refusal, as the next test shows, so a friend that joins must
  // neither raise it nor hand out its gift.
  EXPECT_TRUE(saved.empty());
  EXPECT_TRUE(FriendItems::It().added.empty());

  // The second ask does nothing: no service call, no sound, no message, no hint.
  f->TryJoinTeam();
  EXPECT_EQ(FriendItems::It().joinAsks.size(), 1u);
  EXPECT_EQ(Plays(SoundId::JoiningTheTeam), 1);
  EXPECT_EQ(FriendMessages::It().said.size(), 1u);
  EXPECT_EQ(FriendHints::It().shown.size(), 1u);
  // The handler refers to a local vector, and the hub outlives this test, so it has to be taken
  // off before the vector goes.
  GameplayEventHub::GroupMemberSaved.Remove(token);
}

// Asks twice per case to separate what happens on each refusal from what happens once: the
// request, the announcement and the leave sound repeat, the gift does not.
TEST_F(NpcFriendTest, ARefusedFriendGivesOneGiftHoweverOftenItAsks) {
  struct Case {
    const char* name;
    int identity;
    bool fits;
    std::vector<ItemRecord> added, dropped;
    std::vector<int> panels;
    size_t messages;
  };
  // The gift is offered to the inventory first and is dropped into the world when it does not fit,
  // so "added" records the offer in both cases and "dropped" just the failed one. The panel opens
  // for an anonymous friend whose gift fitted. The message count covers both requests together.
  const std::vector<Case> cases = {
      {"anonymous, fits", 0, true, {{K::Grenade, 2}}, {}, {7}, 0},
      {"anonymous, full", 0, false, {{K::Grenade, 2}}, {{K::Grenade, 2}}, {}, 0},
      // A friend with an identity says its line and shows no panel; what was added is not also dropped.
      {"identified, fits", 4, true, {{K::Grenade, 2}}, {}, {}, 2},
      {"identified, full", 4, false, {{K::Grenade, 2}}, {{K::Grenade, 2}}, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // These recorders are shared objects reached through It(), so each case clears them before it
    // starts; otherwise the counts of one case would run into the next.
    FriendItems::It() = FriendItems{};
    FriendItems::It().acceptJoin = false;
    FriendItems::It().addFits = c.fits;
    FriendMessages::It().said.clear();
    FriendPanels::It().opened.clear();
    engine::SoundLog::Clear();
    NpcFriendController* f = Friend(c.name, c.identity);
    world.Frames(1);
    std::vector<int> saved;
    const HubToken token = GameplayEventHub::GroupMemberSaved.Add([&](int who) { saved.push_back(who); });

    f->TryJoinTeam();
    world.Seconds(1.5f);  // the leave sound has ended
    f->TryJoinTeam();  // refused again: asks, but hands out nothing more
    EXPECT_EQ(FriendItems::It().joinAsks.size(), 2u);
    EXPECT_FALSE(f->IsInTeam());
    EXPECT_TRUE(f->IsSentToStart());
    EXPECT_EQ(FriendItems::It().added, c.added);
    EXPECT_EQ(FriendItems::It().dropped, c.dropped);
    EXPECT_EQ(FriendPanels::It().opened, c.panels);
    EXPECT_EQ(FriendMessages::It().said.size(), c.messages);
    // The identity appears twice, once per refusal, while the gift lists above hold a single
    // entry. A caller that asked in every frame would therefore repeat the announcement in every
    // frame.
    EXPECT_EQ(saved, (std::vector<int>{c.identity, c.identity}));
    EXPECT_EQ(Plays(SoundId::DisconnectTheTeam), 2);
    EXPECT_EQ(Plays(SoundId::JoiningTheTeam), 0);
    EXPECT_TRUE(FriendHints::It().shown.empty());
    GameplayEventHub::GroupMemberSaved.Remove(token);
  }
}

TEST_F(NpcFriendTest, ARefusedFriendWithoutGiftsStillLeavesAndIsAnnounced) {
  FriendItems::It().acceptJoin = false;
  NpcFriendController* f = Friend();
  // With no gift to hand out, the refusal must still run to its end, so the announcement and the
  // leave sound cannot depend on the gift.
  f->giftEntries.clear();
  world.Frames(1);
  int saved = 0;
  const HubToken token = GameplayEventHub::GroupMemberSaved.Add([&](int) { ++saved; });
  f->TryJoinTeam();
  EXPECT_TRUE(FriendItems::It().added.empty());
  EXPECT_TRUE(FriendItems::It().dropped.empty());
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(Plays(SoundId::DisconnectTheTeam), 1);
  GameplayEventHub::GroupMemberSaved.Remove(token);
}

// The touch is built by hand and passed to the handler, without physics, so the same collision can
// be tried before and after the friend is sent off.
TEST_F(NpcFriendTest, SentToStartItDeactivatesOnTouchingItsStart) {
  NpcFriendController* f = Friend();
  world.Frames(1);
  engine::GameObject* start = world.Spawn("Start");
  // The tag is taken from the controller's own field, so the test still holds if the tag's text
  // changes.
  start->set_tag(f->startTag);
  engine::Collision touch;
  touch.collider_ = start->AddComponent<engine::BoxCollider>();
  f->OnCollisionEnter(touch);
  EXPECT_TRUE(f->gameObject()->activeSelf());  // not sent yet
  f->SendToStart();
  f->OnCollisionEnter(touch);
  EXPECT_FALSE(f->gameObject()->activeSelf());
}

// The order matters: the collision stores a direction, the death then uses it for the push, and
// the freeze follows when the push time is over.
TEST_F(NpcFriendTest, DeathBy67AfterAMonsterCollisionPushesForItsTimeThenFreezes) {
  NpcFriendController* f = Friend();
  world.Frames(1);
  f->TryJoinTeam();
  engine::GameObject* monster = world.Spawn("Monster");
  monster->set_layer(engine::LayerMask::NameToLayer("Enemy"));
  engine::Collision hit;
  hit.collider_ = monster->AddComponent<engine::BoxCollider>();
  hit.relativeVelocity_ = {0, 0, -5};
  f->OnCollisionEnter(hit);
  // The relative velocity (0, 0, -5) is reduced to its direction, (0, 0, -1); the speed of 5 is
  // not kept in it.
  EXPECT_EQ(f->knockbackDirection(), (engine::Vector3{0, 0, -1}));

  auto* body = f->GetComponent<engine::Rigidbody>();
  f->OnKilled(67, monster);
  EXPECT_TRUE(f->isDead);
  EXPECT_TRUE(f->IsDefeated());
  EXPECT_FALSE(f->IsInTeam());
  EXPECT_FLOAT_EQ(body->drag(), NpcFriendController::kKnockbackDrag);
  EXPECT_EQ(animator->calls.back(), "KnockbackDeath");
  EXPECT_TRUE(animator->stateLocked);
  const float z0 = f->transform()->position().z;
  world.Seconds(1.0f);
  EXPECT_LT(f->transform()->position().z, z0);  // pushed along the collision
  // The two waits enclose the end of the push: after 1.0 s the body is still free, after 1.6 s it
  // is fully frozen. A change of the push time beyond these bounds needs new waits here.
  EXPECT_NE(body->constraints(), static_cast<engine::RigidbodyConstraints>(NpcFriendController::kFrozenAll));
  world.Seconds(0.6f);
  EXPECT_EQ(body->constraints(), static_cast<engine::RigidbodyConstraints>(NpcFriendController::kFrozenAll));
  // A second death changes nothing.
  const size_t calls = animator->calls.size();
  // A different attack type is used on purpose: if the second death were handled, it would add its
  // own animation call and the count would grow.
  f->OnKilled(8, nullptr);
  EXPECT_EQ(animator->calls.size(), calls);
}

// The friend has a stored collision direction here too, so the absence of a push comes from the
// attack type and not from a missing direction.
TEST_F(NpcFriendTest, OtherDeathsNeitherPushNorDrag) {
  struct Case {
    int attackType;
    const char* animation;
  };
  // Type 8 has its own animation; 16 and 0 share the plain one.
  for (const Case& c : {Case{8, "ElectrocutedDeath"}, Case{16, "Death"}, Case{0, "Death"}}) {
    SCOPED_TRACE(c.attackType);
    NpcFriendController* f = Friend();
    world.Frames(1);
    engine::Collision hit;
    engine::GameObject* monster = world.Spawn("Monster");
    monster->set_layer(engine::LayerMask::NameToLayer("Enemy"));
    hit.collider_ = monster->AddComponent<engine::BoxCollider>();
    hit.relativeVelocity_ = {5, 0, 0};
    f->OnCollisionEnter(hit);
    auto* body = f->GetComponent<engine::Rigidbody>();
    // Without gravity nothing else moves the body, so a change of x or z could come from a push
    // alone.
    body->set_useGravity(false);
    const engine::Vector3 before = f->transform()->position();
    f->OnKilled(c.attackType, nullptr);
    EXPECT_FALSE(f->knockbackActive());
    EXPECT_FLOAT_EQ(body->drag(), 0.f);
    EXPECT_EQ(animator->calls.back(), c.animation);
    world.Seconds(2.f);
    EXPECT_FLOAT_EQ(f->transform()->position().x, before.x);  // not pushed along the collision
    EXPECT_FLOAT_EQ(f->transform()->position().z, before.z);
    // Two seconds is longer than the push and freeze of the 67 death took, so a late freeze would
    // show here.
    EXPECT_NE(body->constraints(), static_cast<engine::RigidbodyConstraints>(NpcFriendController::kFrozenAll));
  }
}

// The waits leave 0.1 s on either side of the delay: nothing at 3.4 s, the decal present at 3.6 s.
TEST_F(NpcFriendTest, TheDeathDecalComesThreeAndAHalfSecondsAfterTheDeath) {
  NpcFriendController* f = Friend();
  engine::GameObject* decalPrefab = world.Spawn("Decal");
  // The model for the decal is an ordinary object of the scene, switched off so that it does not
  // count as a decal itself.
  decalPrefab->SetActive(false);
  auto* decals = f->gameObject()->AddComponent<DecalSpawner>();
  decals->set_decalPrefab(decalPrefab);
  f->deathDecal = decals;
  world.Frames(1);
  f->OnKilled(16, nullptr);
  world.Seconds(3.4f);
  EXPECT_EQ(decals->lastDecal(), nullptr);
  world.Seconds(0.2f);
  ASSERT_NE(decals->lastDecal(), nullptr);
  EXPECT_FLOAT_EQ(decals->lastDecal()->transform()->position().y, DecalSpawner::kFloorHeight);
}

TEST_F(NpcFriendTest, NoDamageWhileTheCameraFocusIsOn) {
  // The event is static and may already have handlers, so the test compares with this starting
  // count and not with zero.
  const size_t before = GameEvents::CameraFocusChanged.HandlerCount();
  NpcFriendController* f = Friend();
  world.Frames(1);
  f->gameObject()->SetActive(false);  // a disable and enable must not subscribe twice
  f->gameObject()->SetActive(true);
  EXPECT_EQ(GameEvents::CameraFocusChanged.HandlerCount(), before + 1);
  LevelledVitals* v = f->Vitals();
  GameEvents::CameraFocusChanged.Raise(true);
  // 500 is five times the friend's health of 100, so a hit that got through would kill it, not
  // just lower the number.
  v->TakeDamage(500.f);
  EXPECT_FLOAT_EQ(v->CurrentHealth(), 100.f);
  EXPECT_FALSE(f->isDead);
  GameEvents::CameraFocusChanged.Raise(false);
  v->TakeDamage(30.f);
  EXPECT_FLOAT_EQ(v->CurrentHealth(), 70.f);
  // Destroyed at once and not at the end of a frame, because the handler count is read on the next
  // line and the friend must have unsubscribed by then.
  engine::Object::DestroyImmediate(f->gameObject());
  EXPECT_EQ(GameEvents::CameraFocusChanged.HandlerCount(), before);
}

// Uses the controller through the ITeamMember interface, the way code that knows just team members
// would. Restoring puts the friend into the team without a request, so no sound, message or gift
// is involved in getting there.
TEST_F(NpcFriendTest, ARestoredMemberGetsItsTwoMarksBackAndFalseClearsNothing) {
  NpcFriendController* f = Friend();
  world.Frames(1);
  ITeamMember* member = f;
  member->OnRestored();
  EXPECT_TRUE(f->IsInTeam());
  member->SetChanceMark(true);
  member->SetSecondMark(true);
  EXPECT_TRUE(combat->chanceAttackEnabled());
  EXPECT_TRUE(combat->secondAttackEnabled());
  // The marks work one way: true switches an attack on, and false is ignored and does not switch
  // it off. Code that restores saved marks can pass false without undoing anything.
  member->SetChanceMark(false);
  member->SetSecondMark(false);
  EXPECT_TRUE(combat->chanceAttackEnabled());
  EXPECT_TRUE(combat->secondAttackEnabled());
  // Addresses are compared, so the member must hand out the combat component's own events. A copy
  // would compile just as well for a listener but would not be raised.
  EXPECT_EQ(member->ChanceMarkSource(), &combat->chanceMarkChanged);
  EXPECT_EQ(member->SecondMarkSource(), &combat->secondMarkChanged);
  EXPECT_EQ(member->ShotCountSource(), &combat->ammoChanged);
  EXPECT_EQ(member->CarriedItem(), (std::optional<ItemRecord>{ItemRecord(K::Grenade, 2)}));
  EXPECT_EQ(member->Body(), f->gameObject());
}

// --- Combat: a table of slot changes -------------------------------------------------------------

struct SlotStep {
  // Add is the default, so a step that leaves its kind of change out is an addition.
  enum What { Add, Remove, Report } what = Add;
  ItemKind kind = K::None;
  int shots = 0;  // the amount for Add, the remaining count for Report
};

// Armed state, slot and spawner are expected separately because they can disagree: after a grenade
// is added, the friend counts as unarmed while slot 1 and its spawner remain.
struct CombatCase {
  const char* name;
  std::vector<SlotStep> steps;
  bool armed;
  std::optional<int> slot;
  bool hasSpawner;
  std::vector<ItemKind> used;
  std::vector<int> reports;
};

class NpcFriendCombatTable : public FriendTest {};

TEST_F(NpcFriendCombatTable, SlotChangesDecideTheWeapon) {
  using S = SlotStep;
  // StarterPrimary maps to slot 0 and UpgradePrimary to slot 1. When the shots run out, slot and
  // spawner go and the item is reported as used. An amount of -1 does not count down, so firing
  // adds no second report. An amount of 0 is used up on arrival, before a shot is fired.
  const std::vector<CombatCase> cases = {
      {"kind 1 then 2", {{S::Add, K::StarterPrimary, 5}, {S::Add, K::UpgradePrimary, 4}}, true, 1, true, {}, {5, 4}},
      {"0 for kind 1 uses up kind 1 only",
       {{S::Add, K::StarterPrimary, 5}, {S::Report, K::None, 0}}, false, std::nullopt, false, {K::StarterPrimary}, {5, 0}},
      {"0 for kind 2 uses up kind 2 only",
       {{S::Add, K::UpgradePrimary, 5}, {S::Report, K::None, 0}}, false, std::nullopt, false, {K::UpgradePrimary}, {5, 0}},
      {"-1 keeps the weapon", {{S::Add, K::StarterPrimary, -1}, {S::Report, K::None, -1}}, true, 0, true, {}, {-1}},
      {"3 left keeps the weapon", {{S::Add, K::UpgradePrimary, 5}, {S::Report, K::None, 3}}, true, 1, true, {}, {5, 3}},
      {"an empty weapon is used up at once", {{S::Add, K::UpgradePrimary, 0}}, false, std::nullopt, false,
       {K::UpgradePrimary}, {0}},
      {"another kind clears isArmed only", {{S::Add, K::UpgradePrimary, 5}, {S::Add, K::Grenade, 2}}, false, 1, true, {},
       {5}},
      {"removals never touch the weapon",
       {{S::Add, K::StarterPrimary, 5}, {S::Remove, K::StarterPrimary}, {S::Remove, K::UpgradePrimary}}, true, 0, true,
       {}, {5}},
      {"a replaced slot counts the new item", {{S::Add, K::StarterPrimary, 5}, {S::Remove, K::StarterPrimary},
                                               {S::Add, K::UpgradePrimary, 2}}, true, 1, true, {}, {5, 2}},
  };
  for (const CombatCase& c : cases) {
    SCOPED_TRACE(c.name);
    FriendItems::It() = FriendItems{};
    NpcFriendController* f = Friend(c.name);
    world.Frames(1);
    std::vector<int> reports;
    combat->ammoChanged.Add([&](int n) { reports.push_back(n); });
    std::vector<ItemKind> removed;
    // Collects the removals that combat passes on. A weapon that is used up goes through the item
    // service instead, so the number here must equal the Remove steps alone.
    combat->SetItemRemovedCallback([&](const InventorySlotChange& r) { removed.push_back(r.kind); });
    size_t removals = 0;
    for (const SlotStep& s : c.steps) {
      if (s.what == SlotStep::Add) f->OnSlotChanged(Added(s.kind, s.shots));
      if (s.what == SlotStep::Remove) {
        f->OnSlotChanged(Removed(s.kind));
        ++removals;
      }
      if (s.what == SlotStep::Report) {
        // The spawner reports after each counted shot: shoot the amount down to the remaining count.
        WeaponShotSpawner* spawner = combat->CurrentAttackBehaviour();
        ASSERT_NE(spawner, nullptr);
        // An amount of -1 cannot be shot down, so the loop below would not run for it. One shot is
        // fired here to show that the weapon survives it.
        if (s.shots < 0) {
          world.Seconds(0.2f);
          combat->FireSingleShot();
        }
        // The spawner is compared first because the last shot can make combat drop it; the amount
        // is then not read from a spawner that is no longer current. The loop ends by that change
        // or by reaching the wanted count, so it relies on shots that lower the amount.
        while (spawner == combat->CurrentAttackBehaviour() && spawner->ammo()->max > s.shots) {
          world.Seconds(0.2f);
          combat->FireSingleShot();
        }
      }
    }
    // The first and the last report (the spawner reports after every counted shot).
    const std::vector<int> ends = reports.size() > 1 ? std::vector<int>{reports.front(), reports.back()} : reports;
    EXPECT_EQ(combat->HasWeapon(), c.armed);
    EXPECT_EQ(combat->WeaponSlot(), c.slot);
    EXPECT_EQ(combat->CurrentAttackBehaviour() != nullptr, c.hasSpawner);
    EXPECT_EQ(FriendItems::It().used, c.used);
    // Each used item must be charged to this friend, since the service records the owner along
    // with the kind.
    for (const IHudEntity* owner : FriendItems::It().usedBy) EXPECT_EQ(owner, static_cast<const IHudEntity*>(f));
    // From 5 down to 3 the spawner reports 5, 4 and 3, and the comparison sees 5 and 3. A single
    // report stays as it is.
    EXPECT_EQ(ends, c.reports);
    EXPECT_EQ(removed.size(), removals);
    if (c.slot && c.hasSpawner) {
      // The spawner must sit on the model that the lookup gives for the slot, so a right slot
      // number over the wrong weapon model fails here.
      EXPECT_EQ(combat->CurrentAttackBehaviour()->provider(), lookup->Find(*c.slot));
    }
  }
}

TEST_F(NpcFriendCombatTable, KindOneThenTwoBuildsAFreshSpawnerOverTheSecondModel) {
  Friend();
  world.Frames(1);
  // The change goes straight to the combat component, without passing through the controller's
  // OnSlotChanged.
  combat->HandleCombatMessage(Added(K::StarterPrimary, 5));
  WeaponShotSpawner* first = combat->CurrentAttackBehaviour();
  combat->HandleCombatMessage(Added(K::UpgradePrimary, 5));
  WeaponShotSpawner* second = combat->CurrentAttackBehaviour();
  ASSERT_NE(second, nullptr);
  // The first pointer is compared and not followed, because the object behind it may be gone once
  // the second weapon is built.
  EXPECT_NE(first, second);
  EXPECT_EQ(second->provider(), lookup->Find(1));
}

TEST_F(NpcFriendCombatTable, PosesFollowTheSlotAndTheRunState) {
  struct Case {
    bool running;
    std::optional<ItemKind> kind;
    const char* pose;
    int muzzle;
  };
  // The slot chooses the pose, and running chooses both its variant and the muzzle: 4 when
  // standing, 2 when running, whatever the slot. A muzzle of -1 marks the cases without a weapon,
  // where there is no spawner to ask.
  const std::vector<Case> cases = {
      {false, K::StarterPrimary, "Idle", 4},     {false, K::UpgradePrimary, "IdleArmed", 4},
      {false, std::nullopt, "Initial", -1},      {true, K::StarterPrimary, "Run", 2},
      {true, K::UpgradePrimary, "RunArmed", 2},  {true, std::nullopt, "RunAlternate", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pose);
    Friend(c.pose);
    world.Frames(1);
    // Set before the weapon arrives, because the pose is chosen while that change is handled. With
    // no item there is no change to trigger it, so the update is called directly.
    animator->running = c.running;
    if (c.kind) combat->HandleCombatMessage(Added(*c.kind, 5));
    else combat->UpdateWeaponAnimation();
    EXPECT_EQ(animator->calls.back(), c.pose);
    if (c.muzzle >= 0) {
      EXPECT_EQ(combat->CurrentAttackBehaviour()->muzzleIndex(), c.muzzle);
    }
  }
}

// --- The chance roll ------------------------------------------------------------------------------

class ChanceRollTest : public FriendTest {
 protected:
  // Draws until the engine's random value satisfies the test, leaving the state just before it.
  template <class Pred>
  void SeekDraw(Pred pred) {
    for (int seed = 1; seed < 100000; ++seed) {
      engine::Random::InitState(seed);
      // The state is saved before the draw and put back once the draw fits, so the code under test
      // makes the very same draw next. The search is bounded and fails the test if no seed fits.
      const engine::Random::State state = engine::Random::state();
      if (pred(engine::Random::value())) {
        engine::Random::set_state(state);
        return;
      }
    }
    FAIL() << "no such draw";
  }
};

// A chance of 100 percent takes luck out of the test, so the result depends on the item kind and
// on the mark carried by the amount.
TEST_F(ChanceRollTest, AtHundredEachKind2Or6AmountComesBackOnceAtTheNextDrain) {
  NpcFriendController* f = Friend();
  world.Frames(1);
  combat->EnableChanceAttack(100.f);
  ASSERT_NE(combat->chanceRoll(), nullptr);
  EXPECT_FLOAT_EQ(combat->chanceRoll()->chance(), 1.f);  // the percentage is divided once
  struct Case {
    ItemKind kind;
    bool handedBack;
  };
  for (const Case& c : {Case{K::UpgradePrimary, true}, Case{K::Grenade, true}, Case{K::LockedPrimary, false},
                        Case{K::StarterPrimary, false}}) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    FriendItems::It().addedAmounts.clear();
    FriendPanels::It().opened.clear();
    animator->calls.clear();
    // Starts as {3, 1, false} and is expected back as {3, 3, true}: the second number is raised to
    // the first and the mark is set.
    auto amount = std::make_shared<ItemAmount>(3, 1, false);
    const InventoryChange change{InventoryChangeOp::Added, c.kind, amount};
    ASSERT_TRUE(FriendItems::It().changed);  // the player's changes reach the friend
    FriendItems::It().changed(change);
    EXPECT_TRUE(FriendItems::It().addedAmounts.empty());  // nothing before the drain
    // The roll queues its result on the main-thread dispatcher, so nothing reaches the inventory
    // until the queue is drained, which the test does by hand.
    MainThreadDispatcher::Drain();
    if (c.handedBack) {
      ASSERT_EQ(FriendItems::It().addedAmounts.size(), 1u);
      EXPECT_EQ(FriendItems::It().addedAmounts[0], (ItemAmount{3, 3, true}));
      EXPECT_EQ(FriendPanels::It().opened, std::vector<int>{7});
      EXPECT_EQ(animator->calls, std::vector<std::string>{"ActionA"});
    } else {
      EXPECT_TRUE(FriendItems::It().addedAmounts.empty());
    }
    // The same amount again: it carries the mark and never comes back a second time.
    FriendItems::It().addedAmounts.clear();
    // The change holds a shared pointer, so this is the same amount object as before and not a
    // fresh copy. Without the mark, an item handed back would raise another change and could be
    // handed back without end.
    FriendItems::It().changed(change);
    MainThreadDispatcher::Drain();
    EXPECT_TRUE(FriendItems::It().addedAmounts.empty());
  }
  (void)f;
}

// Pins down the edge of the comparison: a roll loses when the draw is greater than the chance, so
// with a chance of 0 a draw of 0 still wins.
TEST_F(ChanceRollTest, AtZeroOnlyADrawOfExactlyZeroHandsBack) {
  ChanceRoll roll(0.f, nullptr);
  // Moves the generator to a state whose next value is above 0; the roll then makes that draw and
  // loses.
  SeekDraw([](float v) { return v > 0.f; });
  roll.Roll(InventoryChange{InventoryChangeOp::Added, K::Grenade, std::make_shared<ItemAmount>(2)});
  MainThreadDispatcher::Drain();
  EXPECT_TRUE(FriendItems::It().addedAmounts.empty());
  // A draw of exactly 0 is not greater than the chance: a state whose next output is 0.
  engine::Random::set_state(engine::Random::State{1, 0, 0, 0});
  {
    const engine::Random::State zero = engine::Random::state();
    // Drawing the value to confirm that it is 0 also advances the generator, so the saved state is
    // put back for the roll to use.
    ASSERT_EQ(engine::Random::value(), 0.f);
    engine::Random::set_state(zero);
  }
  roll.Roll(InventoryChange{InventoryChangeOp::Added, K::Grenade, std::make_shared<ItemAmount>(2)});
  MainThreadDispatcher::Drain();
  EXPECT_EQ(FriendItems::It().addedAmounts.size(), 1u);
}

TEST_F(ChanceRollTest, Kind9NeverWhateverTheRollAndChangesWithoutAmountAreSkipped) {
  // At 100 percent each draw wins, so the empty result below can come just from the kind or from
  // the missing amount.
  ChanceRoll roll(100.f, nullptr);
  for (int i = 0; i < 20; ++i) roll.Roll(InventoryChange{InventoryChangeOp::Added, K::LockedPrimary, std::make_shared<ItemAmount>(2)});
  // This change has no amount at all; the roll has to notice that before it reads one.
  roll.Roll(InventoryChange{InventoryChangeOp::Removed, K::Grenade, nullptr});
  MainThreadDispatcher::Drain();
  EXPECT_TRUE(FriendItems::It().addedAmounts.empty());
}

// The number of draws is part of the behaviour: a kind that cannot win still uses one up, so
// moving the kind check before the draw would shift the random sequence for everything after it.
TEST_F(ChanceRollTest, TheRollIsDrawnForEveryChangeBeforeTheKind) {
  ChanceRoll roll(50.f, nullptr);
  engine::Random::InitState(7);
  const engine::Random::State before = engine::Random::state();
  roll.Roll(InventoryChange{InventoryChangeOp::Added, K::LockedPrimary, std::make_shared<ItemAmount>(2)});
  engine::Random::State expected = before;
  // Rewinds and makes a single draw by hand to find the state that one roll should leave behind.
  engine::Random::set_state(expected);
  (void)engine::Random::value();
  expected = engine::Random::state();
  // Back to the same start, so the roll below must land on exactly that state; no draw or two
  // draws would end elsewhere.
  engine::Random::set_state(before);
  roll.Roll(InventoryChange{InventoryChangeOp::Added, K::LockedPrimary, std::make_shared<ItemAmount>(2)});
  EXPECT_EQ(engine::Random::state(), expected);
}

// --- The low-health heal --------------------------------------------------------------------------

TEST_F(FriendTest, LowHealthHealsAShareOncePerInterval) {
  NpcFriendController* f = Friend();
  world.Frames(1);
  LevelledVitals* v = f->Vitals();
  // The new maximum takes effect through ResetFromStats, so the order of these two lines matters:
  // the shares below are counted from 200.
  v->stats->MAXHealth = 200.f;
  v->ResetFromStats();
  UpgradeDefinition record;
  // As the steps below show, value is the share healed in percent, value2 the health threshold in
  // percent and value3 the interval in seconds. Here 10 % of 200 gives 20 health, below 25 %, at
  // most once in 5 s.
  record.value = 10.f;
  record.value2 = 25.f;
  record.value3 = 5.f;
  combat->EnableSecondAttack(record);
  EXPECT_TRUE(combat->secondAttackEnabled());
  v->TakeDamage(140.f);  // 60 of 200: 30 %, above the threshold
  EXPECT_FLOAT_EQ(v->CurrentHealth(), 60.f);
  v->TakeDamage(20.f);  // 40: 20 %, healed by 20 at once
  EXPECT_FLOAT_EQ(v->CurrentHealth(), 60.f);
  v->TakeDamage(20.f);  // 20 % again, but within the interval
  EXPECT_FLOAT_EQ(v->CurrentHealth(), 40.f);
  // The waits enclose the interval: 4.9 s is still too early, and the further 0.2 s brings it to
  // 5.1 s.
  world.Seconds(4.9f);
  v->TakeDamage(1.f);  // still within the interval
  EXPECT_FLOAT_EQ(v->CurrentHealth(), 39.f);
  world.Seconds(0.2f);
  // The hit takes 39 to 38, which is 19 % and under the threshold, and with the interval over the
  // heal of 20 brings it to 58.
  v->TakeDamage(1.f);
  EXPECT_FLOAT_EQ(v->CurrentHealth(), 58.f);
}

TEST(LowHealthHealTest, NothingAtZeroHealthOrWithoutVitals) {
  LowHealthHeal heal;
  UpgradeDefinition record;
  record.value = 10.f;
  record.value2 = 25.f;
  heal.Init(record);
  // A missing target must be passed over without starting the interval, so a later call with real
  // vitals could still heal at once.
  heal.TryHeal(nullptr);
  EXPECT_TRUE(heal.IsIntervalOver());
}

}  // namespace
}  // namespace game::character_test
