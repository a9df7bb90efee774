// The looping, character and monster sound sets: loops that follow the mute setting, the interval
// sounds that end with the combatant's life, the damage throttle, delayed sounds, wounds by attack type,
// footsteps by surface, the heartbeat and the discovery item's reveal sound.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "audio_fx/CharacterSoundSet.h"
#include "audio_fx/DiscoveryItemSounds.h"
#include "audio_fx/DoorSounds.h"
#include "audio_fx/ElectricitySounds.h"
#include "audio_fx/FireSounds.h"
#include "audio_fx/MonsterBlasterSounds.h"
#include "audio_fx/MonsterSounds.h"
#include "audio_fx/NpcFriendSounds.h"
#include "audio_fx/PlayerSounds.h"
#include "audio_fx/ServerSounds.h"
#include "audio_fx/tests/soundset_fixture.h"
#include "characters/IDamageReceiver.h"
#include "characters/IHitReceiver.h"
#include "world/items/DiscoveryItemDisplay.h"

using namespace game;
using namespace game::soundset_test;
using engine::LogType;

namespace {

class LoopingSets : public SoundSetTest {
 protected:
  // on and off take the base type so that one test body can drive unrelated sets. Each lambda
  // casts back to the concrete type, so it may only be given the object that make of the same row
  // returned.
  struct Case {
    std::string name;
    SoundId id;
    std::function<LoopingSoundSet*()> make;
    std::function<void(LoopingSoundSet*)> on, off;
  };
  // The make lambdas capture the fixture, so the table must not outlive the test. Each row has its
  // own sound id because Plays counts by clip name across all objects, and the sets of earlier
  // rows are still in the world when later ones run.
  std::vector<Case> Cases() {
    return {
        {"FireSounds", SoundId::Fire, [&] { return Make<FireSounds>("Fire", {SoundId::Fire}, 5.f); },
         [](LoopingSoundSet* p) { static_cast<FireSounds*>(p)->TurnOn(); },
         [](LoopingSoundSet* p) { static_cast<FireSounds*>(p)->TurnOff(); }},
        {"ElectricitySounds", SoundId::Electricity,
         [&] { return Make<ElectricitySounds>("Hazard", {SoundId::Electricity}, 5.f); },
         [](LoopingSoundSet* p) { static_cast<ElectricitySounds*>(p)->TurnOn(); },
         [](LoopingSoundSet* p) { static_cast<ElectricitySounds*>(p)->TurnOff(); }},
        {"DoorSounds", SoundId::FireOnDoorsFloor,
         [&] { return Make<DoorSounds>("Door", {SoundId::FireOnDoorsFloor}, 5.f); },
         [](LoopingSoundSet* p) { static_cast<DoorSounds*>(p)->FireOn(); },
         [](LoopingSoundSet* p) { static_cast<DoorSounds*>(p)->FireOff(); }},
        {"PlayerSounds", SoundId::HeartBeat, [&] { return Make<PlayerSounds>("Player", {SoundId::HeartBeat}, 5.f); },
         [](LoopingSoundSet* p) { static_cast<PlayerSounds*>(p)->StartHeartbeat(); },
         [](LoopingSoundSet* p) { static_cast<PlayerSounds*>(p)->StopHeartbeat(); }},
        {"DiscoveryItemSounds", SoundId::DiscoveryItemLoop,
         [&] { return Make<DiscoveryItemSounds>("Item", {SoundId::DiscoveryItemLoop}, 5.f); },
         [](LoopingSoundSet* p) { static_cast<DiscoveryItemSounds*>(p)->StartLoop(); },
         [](LoopingSoundSet* p) { static_cast<DiscoveryItemSounds*>(p)->StopLoop(); }},
    };
  }
};

// Follows one loop through on, mute, unmute and off. loopState holds the intent to play, 1 or 0,
// apart from whether the source is sounding; it is what lets an unmute bring back a loop that a
// mute has stopped.
TEST_F(LoopingSets, LoopStopsOnMuteAndComesBackOnUnmuteUntilTurnedOff) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    LoopingSoundSet* set = c.make();
    c.on(set);
    world.Seconds(2.5f);  // past any fade-in
    ASSERT_TRUE(IsPlaying(set, c.id));
    EXPECT_EQ(set->loopState(), 1);

    SetMuted(true);
    EXPECT_FALSE(IsPlaying(set, c.id));
    // Drops the plays from turning the loop on, so the count of 1 below is the restart caused by
    // the unmute alone.
    engine::SoundLog::Clear();
    SetMuted(false);
    EXPECT_TRUE(IsPlaying(set, c.id));
    EXPECT_TRUE(SourceOf(set, c.id)->loop());
    EXPECT_EQ(Plays(c.id), 1);

    c.off(set);
    world.Seconds(2.5f);  // past any fade-out
    EXPECT_FALSE(IsPlaying(set, c.id));
    EXPECT_EQ(set->loopState(), 0);
    // A full mute cycle after the loop was turned off: with the intent back at 0, the unmute must
    // not revive it.
    SetMuted(true);
    SetMuted(false);
    EXPECT_FALSE(IsPlaying(set, c.id));
    engine::SoundLog::Clear();
  }
}

// Turning a loop on while muted makes no sound but must still record the intent, or the unmute
// would have nothing to start.
TEST_F(LoopingSets, LoopTurnedOnWhileMutedStartsOnUnmute) {
  auto* fire = Make<FireSounds>("Fire", {SoundId::Fire});
  SetMuted(true);
  fire->TurnOn();
  EXPECT_FALSE(IsPlaying(fire, SoundId::Fire));
  SetMuted(false);
  EXPECT_TRUE(IsPlaying(fire, SoundId::Fire));
}

// Both loops are already sounding when the hook runs. The fire leaves its source alone, while the
// discovery loop plays again from the beginning.
TEST_F(LoopingSets, AnUnmuteLeavesAPlayingLoopAloneButRestartsTheDiscoveryLoop) {
  auto* fire = Make<FireSounds>("Fire", {SoundId::Fire}, 5.f);
  auto* item = Make<DiscoveryItemSounds>("Item", {SoundId::DiscoveryItemLoop}, 5.f);
  fire->TurnOn();
  item->StartLoop();
  world.Seconds(2.5f);
  engine::SoundLog::Clear();
  SetMuted(false);  // no change of state, the hooks still run
  EXPECT_EQ(Plays(SoundId::Fire), 0);
  EXPECT_EQ(Plays(SoundId::DiscoveryItemLoop), 1);
  // The loop had been running for 2.5 s, so a position under 0.1 s can only come from a restart.
  EXPECT_LT(SourceOf(item, SoundId::DiscoveryItemLoop)->time(), 0.1f);
}

// The hum loops on its source but is not tied to the mute hook: a mute does not stop it, and after
// a plain Stop an unmute does not start it again.
TEST_F(LoopingSets, ServerHumIsNotFollowedByTheMuteHook) {
  auto* server = Make<ServerSounds>("Server", {SoundId::Server}, 5.f);
  server->PlayHum();
  EXPECT_TRUE(SourceOf(server, SoundId::Server)->loop());
  SetMuted(true);
  EXPECT_TRUE(IsPlaying(server, SoundId::Server));  // sounds already playing go on
  server->Stop(SoundId::Server);
  SetMuted(false);
  EXPECT_FALSE(IsPlaying(server, SoundId::Server));
}

// The callback belongs to the end of the fade, not to the call. After 1 s the fire still sounds
// and nothing has been called; after 2.2 s it is silent and the callback has run exactly once.
TEST_F(LoopingSets, FireTurnOffCallsBackWhenTheFadeEnds) {
  auto* fire = Make<FireSounds>("Fire", {SoundId::Fire}, 5.f);
  fire->TurnOn();
  int calls = 0;
  fire->TurnOff([&calls] { ++calls; });
  world.Seconds(1.f);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(IsPlaying(fire, SoundId::Fire));
  world.Seconds(1.2f);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(IsPlaying(fire, SoundId::Fire));
}

// The on flag guards both directions. Stopping a heartbeat that is not running must not even reach
// the source, hence no Stop event in the log.
TEST_F(LoopingSets, HeartbeatStartsOnceAndStopsOnlyWhenRunning) {
  auto* player = Make<PlayerSounds>("Player", {SoundId::HeartBeat}, 5.f);
  player->StopHeartbeat();
  EXPECT_EQ(Stops(SoundId::HeartBeat), 0);
  EXPECT_FALSE(player->heartbeatOn());
  player->StartHeartbeat();
  // Silences the source behind the heartbeat's back, leaving the flag on. The next StartHeartbeat
  // therefore does nothing, which proves that it looks at the flag and not at the source.
  player->Stop(SoundId::HeartBeat);
  player->StartHeartbeat();  // already on: not started again
  EXPECT_EQ(Plays(SoundId::HeartBeat), 1);
  player->StopHeartbeat();
  player->StartHeartbeat();
  // StopHeartbeat cleared the flag, so this start counts again and brings the total to 2.
  EXPECT_EQ(Plays(SoundId::HeartBeat), 2);
}

// Fields left out of a row keep the defaults of Expect: one shot, 3D, near reach, full volume, and
// no new play while the sound is still playing. PlayBlockedNow, for instance, overrides only the
// reach and the volume, which must be 0.25.
TEST_F(LoopingSets, EachOperationPlaysItsSoundWithItsSettings) {
  // The names double as object names and as the trace shown on failure. Rows marked fade are
  // checked for a volume under 0.1 right after the call, so their final volume is not covered
  // here.
  RunOperationTable({
      Op("DoorSounds.PlayOpen", SoundId::DoorsOpen, &DoorSounds::PlayOpen),
      Op("DoorSounds.PlayClose", SoundId::DoorsClose, &DoorSounds::PlayClose),
      Op("DoorSounds.PlayBlockedNow", SoundId::DoorsBlocked, &DoorSounds::PlayBlockedNow,
         {.far = true, .volume = 0.25f}),
      Op("ServerSounds.PlayHum", SoundId::Server, &ServerSounds::PlayHum, {.loop = true}),
      Op("MonsterSounds.PlayDeath", SoundId::MonsterDeath, &MonsterSounds::PlayDeath),
      Op("MonsterSounds.PlayPawSwipe", SoundId::MonsterPawSwipe, &MonsterSounds::PlayPawSwipe, {.dontCheck = true}),
      Op("MonsterSounds.PlayGrowl", SoundId::MonsterGrowl, &MonsterSounds::PlayGrowl, {.dontCheck = true}),
      Op("MonsterBlasterSounds.PlayShoot", SoundId::MonsterBlasterShoot, &MonsterBlasterSounds::PlayShoot,
         {.dontCheck = true}),
      Op("MonsterBlasterSounds.PlayFlying", SoundId::FlyingRobot, &MonsterBlasterSounds::PlayFlying,
         {.loop = true, .fade = true}),
      Op("NpcFriendSounds.PlayJoin", SoundId::JoiningTheTeam, &NpcFriendSounds::PlayJoin, {.volume = 0.8f}),
      Op("NpcFriendSounds.PlayReload", SoundId::WeaponReload, &NpcFriendSounds::PlayReload,
         {.twoD = true, .volume = 0.8f}),
      Op("NpcFriendSounds.PlayLeave", SoundId::DisconnectTheTeam, &NpcFriendSounds::PlayLeave),
      Op("NpcFriendSounds.PlayDeath", SoundId::DeathNPC, &NpcFriendSounds::PlayDeath),
      Op("PlayerSounds.PlayExtinguisher", SoundId::FireExtinguisher, &PlayerSounds::PlayExtinguisher,
         {.loop = true, .fade = true}),
      Op("PlayerSounds.PlayGrenadeArc", SoundId::ShowGrenadeParabole, &PlayerSounds::PlayGrenadeArc),
      Op("PlayerSounds.PlayPlantingMine", SoundId::PlantingMine, &PlayerSounds::PlayPlantingMine,
         {.loop = true, .twoD = true}),
      Op("PlayerSounds.PlayPush", SoundId::PushMonster, &PlayerSounds::PlayPush, {.dontCheck = true}),
      Op("PlayerSounds.PlayReload", SoundId::WeaponReload, &PlayerSounds::PlayReload, {.twoD = true, .volume = 0.8f}),
      Op("PlayerSounds.PlayDeath", SoundId::DeathPlayer, &PlayerSounds::PlayDeath),
      Op("DiscoveryItemSounds.StartLoop", SoundId::DiscoveryItemLoop, &DiscoveryItemSounds::StartLoop,
         {.loop = true, .dontCheck = true, .fade = true}),
  });
}

// Stopping starts a fade and does not cut the sound: both sources are still playing 1 s after the
// stop and silent at 2.2 s.
TEST_F(LoopingSets, ExtinguisherAndFlightStopWithAFade) {
  auto* player = Make<PlayerSounds>("Player", {SoundId::FireExtinguisher}, 5.f);
  auto* robot = Make<MonsterBlasterSounds>("Robot", {SoundId::FlyingRobot}, 5.f);
  player->PlayExtinguisher();
  robot->PlayFlying();
  // Lets the fade-in of both sounds finish first, so that the stop is measured from a settled
  // volume.
  world.Seconds(2.5f);
  player->StopExtinguisher();
  robot->StopFlying();
  world.Seconds(1.f);
  EXPECT_TRUE(IsPlaying(player, SoundId::FireExtinguisher));
  EXPECT_TRUE(IsPlaying(robot, SoundId::FlyingRobot));
  world.Seconds(1.2f);
  EXPECT_FALSE(IsPlaying(player, SoundId::FireExtinguisher));
  EXPECT_FALSE(IsPlaying(robot, SoundId::FlyingRobot));
}

// A delay of 0 plays within the call itself, with no frame in between. A positive delay is counted
// in scaled game time, which the later part shows by freezing the time scale.
TEST_F(LoopingSets, BlockedDoorSoundsNowOrAfterTheDelayOfGameTime) {
  auto* door = Make<DoorSounds>("Door", {SoundId::DoorsBlocked}, 0.2f);
  door->PlayBlocked(0.f);
  EXPECT_EQ(Plays(SoundId::DoorsBlocked), 1);
  // The clip lasts 0.2 s, so half a second ends it and the delayed call below does not meet a
  // sound that is still playing.
  world.Seconds(0.5f);
  engine::SoundLog::Clear();

  // Checked at 1.4 s and 1.6 s, on either side of the 1.5 s delay.
  door->PlayBlocked(1.5f);
  world.Seconds(1.4f);
  EXPECT_EQ(Plays(SoundId::DoorsBlocked), 0);
  world.Seconds(0.2f);
  EXPECT_EQ(Plays(SoundId::DoorsBlocked), 1);

  engine::SoundLog::Clear();
  engine::Time::set_timeScale(0.f);  // game time stands still
  door->PlayBlocked(0.5f);
  // Twice the requested delay passes in unscaled time, yet nothing may sound, because the scaled
  // clock has not moved.
  world.Seconds(1.f);
  EXPECT_EQ(Plays(SoundId::DoorsBlocked), 0);
  // The time scale is static engine state, so it is put back before the test goes on.
  engine::Time::set_timeScale(1.f);

  // NaN compares false with every number, so an ordinary range check on the delay does not catch
  // it. It has to be tested for explicitly, and it is reported as an error.
  door->PlayBlocked(std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(world.log().Contains(LogType::Error, "not a number"));
}

// Runs the same tests on the two monster sets, whose interval sounds differ in sound id, accessors
// and range of intervals.
class MonsterSets : public SoundSetTest {
 protected:
  // make receives the fixture as an argument instead of capturing it, which is what allows Cases
  // to be static. The interval bounds are whole seconds and both are inclusive.
  struct Case {
    std::string name;
    SoundId sound;
    std::function<SoundPlayer*(MonsterSets&, bool withCombatant)> make;
    std::function<float(SoundPlayer*)> interval;
    std::function<void(SoundPlayer*)> start, stop;
    int minInterval, maxInterval;
  };

 public:
  // Public because the lambdas in the test bodies call it through a MonsterSets reference; a
  // derived test class may not reach a protected member of its base that way.
  template <class T>
  T* MakeMonster(const std::string& name, std::initializer_list<SoundId> ids, bool withCombatant) {
    // Half a second per clip is far shorter than the smallest interval of 5 s, so one play is over
    // before the next is due.
    T* set = Prepare<T>(name, ids, 0.5f);
    // Added while the object is still inactive, so the combatant is there when the set wakes.
    // Without one the member keeps its previous value, so a test that passes false must not rely
    // on it.
    if (withCombatant) combatant = set->gameObject()->template AddComponent<FakeCombatant>();
    return Wake(set);
  }

 protected:
  static std::vector<Case> Cases() {
    return {{"MonsterSounds growl", SoundId::MonsterGrowl,
             [](MonsterSets& t, bool with) -> SoundPlayer* {
               return t.MakeMonster<MonsterSounds>("Monster", {SoundId::MonsterGrowl}, with);
             },
             [](SoundPlayer* p) { return static_cast<MonsterSounds*>(p)->growlInterval(); },
             [](SoundPlayer* p) { static_cast<MonsterSounds*>(p)->StartGrowling(); },
             [](SoundPlayer* p) { static_cast<MonsterSounds*>(p)->StopGrowling(); }, 5, 9},
            {"MonsterBlasterSounds communication", SoundId::MonsterBlasterCommunication,
             [](MonsterSets& t, bool with) -> SoundPlayer* {
               return t.MakeMonster<MonsterBlasterSounds>("Robot", {SoundId::MonsterBlasterCommunication}, with);
             },
             [](SoundPlayer* p) { return static_cast<MonsterBlasterSounds*>(p)->communicationInterval(); },
             [](SoundPlayer* p) { static_cast<MonsterBlasterSounds*>(p)->StartCommunication(); },
             [](SoundPlayer* p) { static_cast<MonsterBlasterSounds*>(p)->StopCommunication(); }, 5, 19}};
  }
  FakeCombatant* combatant = nullptr;
};

// With an interval of 5 s the checks fall at 4.9, 5.1 and 10.1 s, expecting 0, 1 and 2 plays. The
// interval is read from the set because it varies from one object to another; the test only fixes
// that it is a whole number within the row's bounds.
TEST_F(MonsterSets, IntervalSoundRepeatsWhileAliveAndEndsWhenTheCombatantDies) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    SoundPlayer* set = c.make(*this, true);
    const float interval = c.interval(set);
    EXPECT_EQ(interval, std::floor(interval));
    EXPECT_GE(interval, static_cast<float>(c.minInterval));
    EXPECT_LE(interval, static_cast<float>(c.maxInterval));

    c.start(set);
    world.Seconds(interval - 0.1f);
    EXPECT_EQ(Plays(c.sound), 0);  // the first comes one interval after the start
    world.Seconds(0.2f);
    EXPECT_EQ(Plays(c.sound), 1);
    world.Seconds(interval);
    EXPECT_EQ(Plays(c.sound), 2);

    combatant->alive = false;  // dies during the wait
    // Three further intervals would bring three more plays if the death were not noticed when the
    // wait ends.
    world.Seconds(interval * 3.f);
    EXPECT_EQ(Plays(c.sound), 2);
    // The coroutine itself must be finished, not just silent; otherwise dead monsters would keep
    // waiting loops alive.
    EXPECT_EQ(engine::World::coroutines().CountFor(set), 0);
  }
}

// Stopped in the same frame as it was started, before the first interval has run. Two intervals
// later there must still be no play.
TEST_F(MonsterSets, StopEndsTheIntervalSound) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    SoundPlayer* set = c.make(*this, true);
    c.start(set);
    c.stop(set);
    world.Seconds(c.interval(set) * 2.f);
    EXPECT_EQ(Plays(c.sound), 0);
  }
}

TEST_F(MonsterSets, IntervalSoundWithoutCombatantLogsAndEnds) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    // Both rows expect the same message, so an error left over from the first would let the second
    // pass without logging anything.
    world.log().Clear();
    SoundPlayer* set = c.make(*this, false);
    c.start(set);
    // The error is there right after the start call, before a frame has run, so the missing
    // combatant is found at the start and not after the first interval.
    EXPECT_TRUE(world.log().Contains(LogType::Error, "no combatant"));
    world.Seconds(c.interval(set) * 2.f);
    EXPECT_EQ(Plays(c.sound), 0);
  }
}

// From the construction at 0 s, hits at 0.5, 1.0, 1.6 and 2.0 s give 0, 1, 1 and 2 plays in total.
// Exactly one second is enough, and a refused hit does not restart the second: 2.0 s passes
// although 1.6 s was refused.
TEST_F(MonsterSets, DamageSoundsAtMostOncePerSecondOfWallClock) {
  struct Throttled {
    std::string name;
    SoundId sound;
    std::function<SoundPlayer*(MonsterSets&)> make;
    std::function<void(SoundPlayer*)> damage;
  };
  const std::vector<Throttled> cases = {
      {"MonsterSounds", SoundId::MonsterTakenDamage,
       [](MonsterSets& t) -> SoundPlayer* { return t.MakeMonster<MonsterSounds>("Monster", {SoundId::MonsterTakenDamage}, true); },
       [](SoundPlayer* p) { static_cast<MonsterSounds*>(p)->PlayTakenDamage(); }},
      {"MonsterBlasterSounds", SoundId::MonsterBlasterTakenDamage,
       [](MonsterSets& t) -> SoundPlayer* {
         return t.MakeMonster<MonsterBlasterSounds>("Robot", {SoundId::MonsterBlasterTakenDamage}, true);
       },
       [](SoundPlayer* p) { static_cast<MonsterBlasterSounds*>(p)->PlayTakenDamage(); }},
  };
  // Must come before make, because the throttle takes its first timestamp when the set is
  // constructed. TearDown removes this time source again.
  UseFakeClock();
  for (const Throttled& c : cases) {
    SCOPED_TRACE(c.name);
    SoundPlayer* set = c.make(*this);  // constructed now: the first second is quiet
    AdvanceClock(0.5);
    c.damage(set);
    EXPECT_EQ(Plays(c.sound), 0);
    AdvanceClock(0.5);
    c.damage(set);
    EXPECT_EQ(Plays(c.sound), 1);
    AdvanceClock(0.6);
    c.damage(set);
    EXPECT_EQ(Plays(c.sound), 1);
    AdvanceClock(0.4);
    c.damage(set);
    EXPECT_EQ(Plays(c.sound), 2);
    // The engine's clock does not count.
    world.Seconds(3.f);
    // Three seconds of engine time have passed while the fake wall clock stood still, so this hit
    // is still refused.
    c.damage(set);
    EXPECT_EQ(Plays(c.sound), 2);
  }
}

// ScheduleDelayed queues the death sound; it is absent at 0.9 s and has played once by 1.1 s.
TEST_F(MonsterSets, ScheduledDeathSoundsOneSecondLater) {
  auto* monster = MakeMonster<MonsterSounds>("Monster", {SoundId::MonsterDeath}, true);
  monster->ScheduleDelayed();
  world.Seconds(0.9f);
  EXPECT_EQ(Plays(SoundId::MonsterDeath), 0);
  world.Seconds(0.2f);
  EXPECT_EQ(Plays(SoundId::MonsterDeath), 1);
}

// A new robot has its loop intent set without any call to PlayFlying, so a mute cycle is enough to
// have it flying. Death must clear that for good, both for direct calls and for the mute hook.
TEST_F(MonsterSets, DeadRobotNoLongerFliesAndItsLoopIgnoresTheMuteSetting) {
  auto* robot = MakeMonster<MonsterBlasterSounds>(
      "Robot", {SoundId::FlyingRobot, SoundId::MonsterBlasterDeath}, true);
  EXPECT_EQ(robot->loopState(), 1);  // meant to fly from the start
  SetMuted(true);
  SetMuted(false);
  EXPECT_TRUE(IsPlaying(robot, SoundId::FlyingRobot));

  robot->PlayDeath();
  EXPECT_TRUE(robot->dead());
  // The flight sound is gone within the PlayDeath call, unlike StopFlying, which fades it out.
  EXPECT_FALSE(IsPlaying(robot, SoundId::FlyingRobot));
  EXPECT_EQ(Plays(SoundId::MonsterBlasterDeath), 1);
  // Tries both ways back into flight, the direct call and the unmute; a dead robot ignores them.
  robot->PlayFlying();
  SetMuted(true);
  SetMuted(false);
  EXPECT_FALSE(IsPlaying(robot, SoundId::FlyingRobot));
}

class CharacterSets : public SoundSetTest {};

// Sends the same hit through each interface in turn and expects the same decision from both. Type
// 67 equals 64 + 2 + 1 and wounds, while 64 and 2 alone do not, so checking for either of those
// bits would give wrong answers.
TEST_F(CharacterSets, WoundSoundOnlyForItsAttackTypesThroughBothReceivers) {
  struct Case {
    int attackType;
    bool wounds;
  };
  const std::vector<Case> cases = {{4, true}, {16, true}, {32, true}, {67, true},
                                   {8, false}, {0, false}, {2, false}, {64, false}};
  auto* npc = Make<NpcFriendSounds>("Friend", {SoundId::PlayerNPCTakingWounds}, 0.3f);
  IDamageReceiver* damage = npc->GetComponent<IDamageReceiver>();
  IHitReceiver* hit = npc->GetComponent<IHitReceiver>();
  ASSERT_NE(damage, nullptr);
  ASSERT_NE(hit, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attackType);
    DamageInfo info{.Amount = 10.f, .IsCritical = false, .AttackType = c.attackType};
    damage->OnDamaged(nullptr, info);
    EXPECT_EQ(Plays(SoundId::PlayerNPCTakingWounds), c.wounds ? 1 : 0);
    // Outlasts the 0.3 s clip. If it were still sounding, the second receiver's hit would be
    // swallowed as already under way and the count would be wrong.
    world.Seconds(0.5f);
    engine::SoundLog::Clear();
    hit->OnHit(nullptr, info, engine::Vector3(1.f, 2.f, 3.f));
    EXPECT_EQ(Plays(SoundId::PlayerNPCTakingWounds), c.wounds ? 1 : 0);
    world.Seconds(0.5f);
    engine::SoundLog::Clear();
  }
  // One hit reaches both receivers: the wound sounds once, being already under way.
  DamageInfo info{.Amount = 1.f, .IsCritical = true, .AttackType = 16};
  // No time passes between the two calls, so the second finds the wound sound playing and adds no
  // play.
  hit->OnHit(nullptr, info, engine::Vector3());
  damage->OnDamaged(nullptr, info);
  EXPECT_EQ(Plays(SoundId::PlayerNPCTakingWounds), 1);
}

// Only the exact value 64 selects the alien pistol. Type 67 contains that bit as well and still
// gets the ordinary shot, so the type must be compared as a whole and not as a mask.
TEST_F(CharacterSets, ShotSoundByAttackType) {
  auto* player = Make<PlayerSounds>("Player", {SoundId::CharacterSingleShoot, SoundId::AlienPistolShoot});
  player->PlayShot(64);
  EXPECT_EQ(Plays(SoundId::AlienPistolShoot), 1);
  EXPECT_EQ(Plays(SoundId::CharacterSingleShoot), 0);
  // The three shots come without any time between them, so the 1 s clip of one is still playing
  // when the next is fired, and each must be heard regardless.
  for (int type : {1, 2, 67}) {
    SCOPED_TRACE(type);
    engine::SoundLog::Clear();
    player->PlayShot(type);
    EXPECT_EQ(Plays(SoundId::CharacterSingleShoot), 1);  // no check: every shot sounds
    EXPECT_FLOAT_EQ(SourceOf(player, SoundId::CharacterSingleShoot)->spatialBlend(), 0.f);
  }
}

// Kinds 0, 1 and 2 have a meaning of their own; values outside that range, such as 7 and -1, fall
// back to concrete instead of leaving the character silent.
TEST_F(CharacterSets, FootstepLoopFollowsTheSurfaceKind) {
  struct Case {
    int surface;
    SoundId step;
  };
  const std::vector<Case> cases = {{0, SoundId::PlayerNPCFootstepConcrete},
                                   {1, SoundId::PlayerNPCFootstepWood},
                                   {2, SoundId::PlayerNPCFootstepSciFi},
                                   {7, SoundId::PlayerNPCFootstepConcrete},
                                   {-1, SoundId::PlayerNPCFootstepConcrete}};
  auto* npc = Make<NpcFriendSounds>(
      "Friend", {SoundId::PlayerNPCFootstepConcrete, SoundId::PlayerNPCFootstepWood, SoundId::PlayerNPCFootstepSciFi},
      0.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.surface);
    npc->SetSurface(c.surface);
    npc->PlayFootstep();
    EXPECT_TRUE(IsPlaying(npc, c.step));
    EXPECT_TRUE(SourceOf(npc, c.step)->loop());
    npc->StopFootstep();
    // Footsteps are cut within the StopFootstep call, with no fade to wait for.
    EXPECT_FALSE(IsPlaying(npc, c.step));
  }
}

// SetSurface only silences the old steps and stores the new kind. The caller has to call
// PlayFootstep again, and that call then picks the wood loop.
TEST_F(CharacterSets, ChangingSurfaceStopsTheOldStepsAndStartsNone) {
  auto* player = Make<PlayerSounds>("Player", {SoundId::PlayerNPCFootstepConcrete, SoundId::PlayerNPCFootstepWood});
  player->PlayFootstep();
  player->SetSurface(1);
  EXPECT_FALSE(IsPlaying(player, SoundId::PlayerNPCFootstepConcrete));
  EXPECT_FALSE(IsPlaying(player, SoundId::PlayerNPCFootstepWood));
  EXPECT_EQ(player->surfaceKind(), 1);
  player->PlayFootstep();
  EXPECT_TRUE(IsPlaying(player, SoundId::PlayerNPCFootstepWood));
  // Stops the loop of a given kind, here 1 for wood, whatever the current surface is.
  player->StopFootstepOf(1);
  EXPECT_FALSE(IsPlaying(player, SoundId::PlayerNPCFootstepWood));
}

class DiscoverySets : public SoundSetTest {
 protected:
  // A discoverable item whose display shows a model with that tag (or no display at all).
  DiscoveryItemSounds* MakeItem(const std::string& modelTag, bool withDisplay = true) {
    // The growl entry does not belong to an item; it is there as a trap, so that a tag wrongly
    // resolved to id 0 would be heard. Of the reveal sounds only the key has an entry, which is
    // enough for the tests that listen for one.
    DiscoveryItemSounds* set = Prepare<DiscoveryItemSounds>(
        "Item", {SoundId::DiscoveryItemLoop, SoundId::DiscoveryItemHideItem, SoundId::DiscoveryItemKey,
                 SoundId::MonsterGrowl},
        5.f);
    if (withDisplay) {
      // The display and its model are attached before Wake, because the set looks for the display
      // while waking and logs an error if there is none.
      auto* display = set->gameObject()->AddComponent<DiscoveryItemDisplay>();
      engine::GameObject* model = world.Spawn("Model");
      model->set_tag(modelTag);
      display->model = model;
    }
    return Wake(set);
  }
};

// The tag must match exactly: Keys is not taken for Key. Unknown and empty tags give no sound at
// all instead of some default.
TEST_F(DiscoverySets, RevealSoundIsChosenByTheModelsTag) {
  struct Case {
    std::string tag;
    std::optional<SoundId> sound;
  };
  const std::vector<Case> cases = {{"Shovel", SoundId::DiscoveryItemShovel},
                                   {"Key", SoundId::DiscoveryItemKey},
                                   {"Hammer", SoundId::DiscoveryItemHammer},
                                   {"Pistol", SoundId::DiscoveryItemPistol},
                                   {"MachineGun", SoundId::DiscoveryItemMachineGun},
                                   {"Grenade", SoundId::DiscoveryItemGrenade},
                                   {"Keys", std::nullopt},
                                   {"Untagged", std::nullopt},
                                   {"", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    world.log().Clear();
    DiscoveryItemSounds* item = MakeItem(c.tag);
    EXPECT_EQ(item->itemSound(), c.sound);
    // An unknown tag has already been warned about by this point. The same count after two reveals
    // and a hide shows that later calls do not repeat the warning.
    EXPECT_EQ(world.log().Count(LogType::Warning), c.sound ? 0 : 1);
    item->Reveal();
    item->Reveal();
    item->Hide();
    EXPECT_EQ(Plays(SoundId::MonsterGrowl), 0);  // an unknown tag never sounds the entry of id 0
    EXPECT_EQ(world.log().Count(LogType::Warning), c.sound ? 0 : 1);  // once per item
    engine::SoundLog::Clear();
  }
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

// Reveal and Hide each end the other's sound before playing their own. Reveal also gives up the
// loop, whereas the Hide that comes first here leaves the loop's intent alone.
TEST_F(DiscoverySets, RevealEndsTheLoopAndHideEndsTheRevealSound) {
  DiscoveryItemSounds* item = MakeItem("Key");
  item->StartLoop();
  world.Seconds(2.5f);
  item->Hide();
  EXPECT_TRUE(IsPlaying(item, SoundId::DiscoveryItemHideItem));

  item->Reveal();
  // The intent drops to 0 at once, while the loop itself needs the 2.2 s below to fade out.
  EXPECT_EQ(item->loopState(), 0);
  EXPECT_FALSE(IsPlaying(item, SoundId::DiscoveryItemHideItem));
  EXPECT_TRUE(IsPlaying(item, SoundId::DiscoveryItemKey));
  world.Seconds(2.2f);
  EXPECT_FALSE(IsPlaying(item, SoundId::DiscoveryItemLoop));  // faded out
  SetMuted(true);
  SetMuted(false);
  EXPECT_FALSE(IsPlaying(item, SoundId::DiscoveryItemLoop));  // not meant to play any more

  // The key clip lasts 5 s, so the wait of 2.2 s has not run it out, and Hide is what has to end
  // it.
  item->Hide();
  EXPECT_FALSE(IsPlaying(item, SoundId::DiscoveryItemKey));
  EXPECT_TRUE(IsPlaying(item, SoundId::DiscoveryItemHideItem));
}

// With no display there is no tag to read: the error is logged while the item wakes, the item
// sound stays empty, and Reveal must cope with that without falling back to the entry of id 0.
TEST_F(DiscoverySets, WithoutModelTheRevealPlaysNothing) {
  DiscoveryItemSounds* item = MakeItem("", false);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no item display"));
  EXPECT_EQ(item->itemSound(), std::nullopt);
  item->Reveal();
  EXPECT_EQ(Plays(SoundId::MonsterGrowl), 0);
}

}  // namespace
