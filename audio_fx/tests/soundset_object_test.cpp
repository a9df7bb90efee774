// The object sound sets: each operation's sound and settings, the sets that react to a level object's
// callback (exploding door, portal), the electric box's one-time contact and its message, pickups that
// destroy their sound object, the behaviour-tree set's shared options and replaced pillar entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_fx/CollapsingPillarSounds.h"
#include "audio_fx/CollectibleItemSounds.h"
#include "audio_fx/CorpseMineSounds.h"
#include "audio_fx/DoorExplosionSounds.h"
#include "audio_fx/ElectricBoxSounds.h"
#include "audio_fx/ElectricitySwitchSounds.h"
#include "audio_fx/ExtinguisherPickupSounds.h"
#include "audio_fx/FuseSounds.h"
#include "audio_fx/GrenadeSounds.h"
#include "audio_fx/HammerWallSounds.h"
#include "audio_fx/Match3MessageSounds.h"
#include "audio_fx/Match3SelectionSounds.h"
#include "audio_fx/MessageBoxSounds.h"
#include "audio_fx/ObjectSoundsA.h"
#include "audio_fx/PortalSounds.h"
#include "audio_fx/RubbleShovelSounds.h"
#include "audio_fx/tests/soundset_fixture.h"
#include "core/InGameMessageService.h"
#include "core/TagHelper.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Assets.h"
#include "engine/core/Event.h"
#include "engine/physics/BoxCollider.h"
#include "world/objects/ExplodingDoor.h"

using namespace game;
using namespace game::soundset_test;
using engine::LogType;

namespace {

// Adds no state of its own: the tests build a sound set with Make, or with Prepare and Wake when a
// field has to be assigned before the set wakes. They then call the set's operation or raise the
// level object's callback, and read the outcome from the play and stop counts, the audio source
// and the log.
class ObjectSoundSets : public SoundSetTest {};

TEST_F(ObjectSoundSets, EachOperationPlaysItsSoundWithItsSettings) {
  // A row lists only the options that differ from the default ones, so a row without braces
  // expects plain settings. The designated initialisers must follow the declaration order of the
  // fields.
  RunOperationTable({
      Op("FuseSounds.PlayOpen", SoundId::OpenFuse, &FuseSounds::PlayOpen),
      Op("RubbleShovelSounds.PlayDig", SoundId::RemoveRubbelWithAShovel, &RubbleShovelSounds::PlayDig),
      Op("CorpseMineSounds.PlayPlanted", SoundId::MinePlantedInsideCorpse, &CorpseMineSounds::PlayPlanted,
         {.loop = true}),
      Op("GrenadeSounds.PlayBounce", SoundId::GrenadeBouncing, &GrenadeSounds::PlayBounce, {.dontCheck = true}),
      Op("GrenadeSounds.PlayThrow", SoundId::ThrowGrenade, &GrenadeSounds::PlayThrow),
      Op("GrenadeSounds.PlayExplosion", SoundId::GrenadeExplosion, &GrenadeSounds::PlayExplosion),
      Op("GrenadeSounds.PlayCountdown", SoundId::GrenadeCountdown, &GrenadeSounds::PlayCountdown, {.loop = true}),
      Op("HammerWallSounds.PlayBreak", SoundId::HammerWallBreak, &HammerWallSounds::PlayBreak,
         {.far = true, .dontCheck = true}),
      Op("HammerWallSounds.PlayHit", SoundId::HammerWallHit, &HammerWallSounds::PlayHit,
         {.far = true, .dontCheck = true}),
      Op("Match3MessageSounds.PlayDecoding", SoundId::Match3DecodingMessage, &Match3MessageSounds::PlayDecoding,
         {.twoD = true, .dontCheck = true}),
      Op("Match3MessageSounds.PlayFailed3", SoundId::Match3SelectedFailed3Elements, &Match3MessageSounds::PlayFailed3,
         {.twoD = true, .dontCheck = true}),
      Op("Match3MessageSounds.PlaySuccess3", SoundId::Match3SelectedSuccess3Elements,
         &Match3MessageSounds::PlaySuccess3, {.twoD = true, .dontCheck = true}),
      Op("Match3SelectionSounds.PlaySuccess", SoundId::Match3SelectedSuccess, &Match3SelectionSounds::PlaySuccess,
         {.twoD = true, .dontCheck = true}),
      Op("Match3SelectionSounds.PlayFailed", SoundId::Match3SelectedFailed, &Match3SelectionSounds::PlayFailed,
         {.twoD = true, .dontCheck = true}),
      Op("Match3SelectionSounds.PlaySelected", SoundId::Match3Selected, &Match3SelectionSounds::PlaySelected,
         {.twoD = true, .dontCheck = true}),
      Op("MessageBoxSounds.PlayAppear", SoundId::MessageBox, &MessageBoxSounds::PlayAppear, {.twoD = true}),
      Op("MessageBoxSounds.PlayCountdown", SoundId::MessageBoxCountdown, &MessageBoxSounds::PlayCountdown,
         {.loop = true}),
      Op("MessageBoxSounds.PlayFlyAway", SoundId::MessageBoxFlyAway, &MessageBoxSounds::PlayFlyAway, {.twoD = true}),
      Op("ElectricitySwitchSounds.PlayHum", SoundId::Electricity, &ElectricitySwitchSounds::PlayHum, {.loop = true}),
      Op("CollapsingPillarSounds.PlaySmallImpact", SoundId::CollapsingPillarsSmall,
         &CollapsingPillarSounds::PlaySmallImpact, {.far = true}),
      Op("CollapsingPillarSounds.PlayLargeImpact", SoundId::CollapsingPillarsLarge,
         &CollapsingPillarSounds::PlayLargeImpact, {.far = true}),
  });
}

TEST_F(ObjectSoundSets, StopOperationsEndTheirLoop) {
  // start and stop take the base pointer so that unrelated sets fit in one list. Their static_cast
  // is valid only while make builds the same type that the two lambdas name.
  struct Case {
    std::string name;
    SoundId id;
    std::function<SoundPlayer*()> make;
    std::function<void(SoundPlayer*)> start, stop;
  };
  // The cases use four different sound ids. The stop count is kept by id and the world is shared,
  // so reusing an id here could make the expected count of 1 fail.
  const std::vector<Case> cases = {
      {"GrenadeSounds countdown", SoundId::GrenadeCountdown,
       [&] { return Make<GrenadeSounds>("Grenade", {SoundId::GrenadeCountdown}); },
       [](SoundPlayer* p) { static_cast<GrenadeSounds*>(p)->PlayCountdown(); },
       [](SoundPlayer* p) { static_cast<GrenadeSounds*>(p)->StopCountdown(); }},
      {"MessageBoxSounds countdown", SoundId::MessageBoxCountdown,
       [&] { return Make<MessageBoxSounds>("Box", {SoundId::MessageBoxCountdown}); },
       [](SoundPlayer* p) { static_cast<MessageBoxSounds*>(p)->PlayCountdown(); },
       [](SoundPlayer* p) { static_cast<MessageBoxSounds*>(p)->StopCountdown(); }},
      {"ElectricitySwitchSounds hum", SoundId::Electricity,
       [&] { return Make<ElectricitySwitchSounds>("Switch", {SoundId::Electricity}); },
       [](SoundPlayer* p) { static_cast<ElectricitySwitchSounds*>(p)->PlayHum(); },
       [](SoundPlayer* p) { static_cast<ElectricitySwitchSounds*>(p)->StopHum(); }},
      {"ObjectSoundsA", SoundId::Boss2Idle, [&] { return Make<ObjectSoundsA>("Task", {SoundId::Boss2Idle}); },
       [](SoundPlayer* p) { static_cast<ObjectSoundsA*>(p)->PlayWith(SoundId::Boss2Idle, 0.f, false, true, false, false); },
       [](SoundPlayer* p) { static_cast<ObjectSoundsA*>(p)->StopSound(SoundId::Boss2Idle); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundPlayer* p = c.make();
    c.start(p);
    // ASSERT leaves the whole test, not just this case: without a running sound the stop checks
    // below would prove nothing.
    ASSERT_TRUE(IsPlaying(p, c.id));
    world.Seconds(3.f);  // a loop keeps going
    ASSERT_TRUE(IsPlaying(p, c.id));
    c.stop(p);
    EXPECT_FALSE(IsPlaying(p, c.id));
    EXPECT_EQ(Stops(c.id), 1);
  }
}

TEST_F(ObjectSoundSets, BehaviourTreeSetTakesEachCallsValuesAndNeverFades) {
  auto* set = Make<ObjectSoundsA>("Task", {SoundId::Boss3Roar});
  // The arguments after the id are volume, far reach and loop, then the two switches for skipping
  // the playing check and for 2D. This call turns on far reach and loop, so the next one can show
  // that neither is carried over.
  set->PlayWith(SoundId::Boss3Roar, 0.4f, true, true, false, false);
  engine::AudioSource* s = SourceOf(set, SoundId::Boss3Roar);
  EXPECT_FLOAT_EQ(s->volume(), 0.4f);
  EXPECT_TRUE(s->loop());
  EXPECT_FLOAT_EQ(s->maxDistance(), SoundPlayer::kFarReach);

  set->PlayWith(SoundId::Boss3Roar, 0.f, false, false, true, true);
  // The set reuses one options object between calls, so PlayWith has to write its fields each
  // time, including the false ones. A field left out would keep the first call's value, for
  // example Loop still true.
  const SoundPlayOptions& o = set->sharedOptions();
  EXPECT_EQ(o.Volume, 0.f);
  EXPECT_FALSE(o.Maximize3D);
  EXPECT_FALSE(o.Loop);
  EXPECT_TRUE(o.DontCheckIfPlaying);
  EXPECT_TRUE(o.SwitchOff3D);
  EXPECT_FALSE(o.Fade);
  EXPECT_EQ(Plays(SoundId::Boss3Roar), 2);  // the second call did not check
  EXPECT_FALSE(s->loop());
  EXPECT_FLOAT_EQ(s->spatialBlend(), 0.f);
  // Checked after a call with volume 0 and one with 0.4: neither value may be taken as a request
  // to fade.
  EXPECT_EQ(set->activeFadeCount(), 0);
}

class PickupSounds : public SoundSetTest {
 protected:
  // make receives the fixture as an argument because Cases is static and its lambdas have no this
  // to call Prepare on.
  struct Case {
    std::string name;
    SoundId id;
    std::function<SoundPlayer*(PickupSounds&)> make;
    std::function<void(SoundPlayer*)> playAndDestroy;
  };
  // Both clips last 1.5 s. The waits in the lifetime test are chosen around that length, so change
  // them together.
  static std::vector<Case> Cases() {
    return {{"CollectibleItemSounds", SoundId::CollectingItem,
             [](PickupSounds& t) -> SoundPlayer* { return t.Prepare<CollectibleItemSounds>("Sound", {SoundId::CollectingItem}, 1.5f); },
             [](SoundPlayer* p) { static_cast<CollectibleItemSounds*>(p)->PlayAndDestroy(); }},
            {"ExtinguisherPickupSounds", SoundId::ExtinguisherCollect,
             [](PickupSounds& t) -> SoundPlayer* { return t.Prepare<ExtinguisherPickupSounds>("Sound", {SoundId::ExtinguisherCollect}, 1.5f); },
             [](SoundPlayer* p) { static_cast<ExtinguisherPickupSounds*>(p)->PlayAndDestroy(); }}};
  }
  // A pickup with the sound set on a child object.
  SoundPlayer* OnPickup(const Case& c, engine::GameObject*& pickup) {
    pickup = world.Spawn("Pickup");
    pickup->transform()->set_position({4.f, 0.f, 2.f});
    // The set is still inactive here, so it is already in its place under the pickup when Wake
    // starts it.
    SoundPlayer* set = c.make(*this);
    // With false the local values are kept instead of the world ones. The local offset set next
    // then gives the world position (4, 0, 2) + (0, 1, 0) = (4, 1, 2).
    set->transform()->SetParent(pickup->transform(), false);
    set->transform()->set_localPosition({0.f, 1.f, 0.f});
    return Wake(set);
  }
};

TEST_F(PickupSounds, SoundOutlivesThePickupThenItsObjectGoes) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    engine::GameObject* pickup = nullptr;
    SoundPlayer* set = OnPickup(c, pickup);
    // A Ref turns false once its object is destroyed, which lets the test ask about the object
    // after it is gone. A raw pointer could not be tested that way.
    engine::Ref<engine::GameObject> soundObject = set->gameObject();
    c.playAndDestroy(set);
    // Destroying a parent takes its children along, so the sound object must have left the pickup
    // before line-up with the pickup's own destruction. The world position has to survive the move
    // to the root.
    EXPECT_EQ(set->transform()->parent(), nullptr);
    EXPECT_EQ(set->transform()->position(), engine::Vector3(4.f, 1.f, 2.f));
    EXPECT_EQ(Plays(c.id), 1);
    EXPECT_FLOAT_EQ(SourceOf(set, c.id)->spatialBlend(), 0.f);
    engine::Object::Destroy(pickup);
    // 1 s is less than the 1.5 s clip, so the object must still exist and play although its former
    // parent is gone.
    world.Seconds(1.f);
    EXPECT_TRUE(soundObject);
    EXPECT_TRUE(IsPlaying(soundObject->GetComponent<SoundPlayer>(), c.id));
    // 1.6 s in total is just past the end of the clip, when the sound object should have removed
    // itself.
    world.Seconds(0.6f);
    EXPECT_FALSE(soundObject);
  }
}

TEST_F(PickupSounds, WhileMutedNothingPlaysAndTheObjectGoesAtOnce) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    engine::GameObject* pickup = nullptr;
    SoundPlayer* set = OnPickup(c, pickup);
    // Muting comes after the set has woken, so it is the play call itself that meets the muted
    // state.
    SetMuted(true);
    engine::Ref<engine::GameObject> soundObject = set->gameObject();
    c.playAndDestroy(set);
    EXPECT_EQ(Plays(c.id), 0);
    // With no sound started there is no clip length to wait for. One frame is enough for the
    // destruction to take effect.
    world.Frames(1);
    EXPECT_FALSE(soundObject);
    // Unmuted again so that the next case wakes its set under the same conditions as the first.
    SetMuted(false);
  }
}

TEST_F(ObjectSoundSets, DoorBlastSoundsWhenTheDoorExplodes) {
  auto* door = world.Add<ExplodingDoor>("Door");
  // Prepare rather than Make, because the set looks for its door when it wakes. With the field
  // still null it would log an error and never hear the explosion.
  auto* set = Prepare<DoorExplosionSounds>("Blast", {SoundId::DoorExplosion});
  set->door = door;
  Wake(set);
  door->Exploded();
  EXPECT_EQ(Plays(SoundId::DoorExplosion), 1);
  EXPECT_FLOAT_EQ(SourceOf(set, SoundId::DoorExplosion)->spatialBlend(), 0.f);
  door->Exploded();  // no check: it sounds again
  EXPECT_EQ(Plays(SoundId::DoorExplosion), 2);
}

TEST_F(ObjectSoundSets, DoorBlastWithoutDoorLogsAndAGoneSetIgnoresTheDoor) {
  // Make wakes the set at once, with door still null, which is the path that logs. This set stays
  // in the world but has no door to react to, so it cannot add to the count below.
  Make<DoorExplosionSounds>("Blast", {SoundId::DoorExplosion});
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no exploding door"));

  auto* door = world.Add<ExplodingDoor>("Door");
  auto* set = Prepare<DoorExplosionSounds>("Blast2", {SoundId::DoorExplosion});
  set->door = door;
  Wake(set);
  engine::Object::Destroy(set->gameObject());
  // Destroy takes effect by the end of a frame, so the frame has to pass before the door is
  // raised. Otherwise the set could still be alive and play.
  world.Frames(1);
  door->Exploded();  // the handler stays but finds its set gone
  EXPECT_EQ(Plays(SoundId::DoorExplosion), 0);
}

// The weapon finale as its listeners see it: the shots are raised by the test.
class ShotSource : public engine::MonoBehaviour, public IWeaponFireEffects {
 public:
  // Handlers are kept in the event, so a test calling fired(n) passes the shot number n to whoever
  // subscribed, with no real weapon involved.
  void AddFiredHandler(std::function<void(int)> handler) override { fired.Add(std::move(handler)); }
  engine::Event<int> fired;
};

class PortalSoundSet : public SoundSetTest {
 protected:
  // The 30 s clips outlast the few seconds a test runs. A sound found stopped was therefore ended
  // by the set, not by its clip running out.
  PortalSounds* MakePortal() {
    weapon = world.Add<ShotSource>("Weapon");
    auto* set = Prepare<PortalSounds>("PortalSounds",
                                      {SoundId::PortalActive, SoundId::PortalDestroying, SoundId::PortalDestroyed}, 30.f);
    // Must be set before Wake, since Start subscribes to the weapon and gives up with an error
    // when there is none.
    set->weapon = weapon;
    return Wake(set);  // Start runs in this frame
  }
  ShotSource* weapon = nullptr;
};

TEST_F(PortalSoundSet, ActiveLoopFadesInAtStart) {
  weapon = world.Add<ShotSource>("Weapon");
  // Built by hand instead of with MakePortal, whose Wake already runs the frame containing Start.
  // The moment between activation and Start could not be observed there.
  auto* set = Prepare<PortalSounds>("PortalSounds", {SoundId::PortalActive}, 30.f);
  set->weapon = weapon;
  set->gameObject()->SetActive(true);
  EXPECT_FALSE(IsPlaying(set, SoundId::PortalActive));  // not before Start
  world.Frames(1);
  engine::AudioSource* s = SourceOf(set, SoundId::PortalActive);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_TRUE(s->loop());
  // Only the first frame of the fade has passed, so the volume must still be near zero. A loop
  // started at full volume would fail here.
  EXPECT_LT(s->volume(), 0.1f);
  world.Seconds(2.2f);
  EXPECT_FLOAT_EQ(s->volume(), 1.f);
}

TEST_F(PortalSoundSet, ShotsPlayDestroyingTheLastDestroyedAndTheLoopFadesOut) {
  PortalSounds* set = MakePortal();
  // Lets the fade-in finish, so that the fade-out measured below starts from volume 1.
  world.Seconds(2.2f);
  weapon->fired(0);
  EXPECT_EQ(Plays(SoundId::PortalDestroying), 1);
  EXPECT_TRUE(IsPlaying(set, SoundId::PortalActive));

  weapon->fired(1);
  EXPECT_EQ(Plays(SoundId::PortalDestroyed), 1);
  world.Seconds(1.f);
  EXPECT_TRUE(IsPlaying(set, SoundId::PortalActive));
  // The fade-out is linear over two seconds: after 1 s of 2 s the volume is 1 - 0.5 = 0.5. The
  // tolerance covers the frame steps.
  EXPECT_NEAR(SourceOf(set, SoundId::PortalActive)->volume(), 0.5f, 0.05f);
  // 2.1 s after the second shot the fade is over, and the loop must be stopped rather than left
  // running silently.
  world.Seconds(1.1f);
  EXPECT_FALSE(IsPlaying(set, SoundId::PortalActive));

  // Emptied so that the size check covers only the two calls below. Shot numbers other than 0 and
  // 1, negative ones included, must leave no entry.
  engine::SoundLog::Clear();
  weapon->fired(2);
  weapon->fired(-1);
  EXPECT_EQ(engine::SoundLog::size(), 0u);
}

TEST_F(PortalSoundSet, WithoutWeaponTheStartLogsAndPlaysNothing) {
  // The weapon field stays null, so Start takes its error branch and the active loop is not
  // started either.
  auto* set = Make<PortalSounds>("PortalSounds", {SoundId::PortalActive});
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no weapon finale"));
  EXPECT_FALSE(IsPlaying(set, SoundId::PortalActive));
}

// Says what it is asked to, for the electric box.
class RecordingMessages : public InGameMessageService {
 public:
  void Initialize(const ServiceArgs&) override {}
  // said grows with each call, so a message sent twice shows up as two entries, while lastArgs
  // holds only the latest arguments.
  void Say(InGameMessageType id, const std::vector<std::string>& args) override {
    said.push_back(id);
    lastArgs = args;
  }
  std::vector<InGameMessageType> said;
  std::vector<std::string> lastArgs;
};

// The message source below is a lambda without captures, so it reaches the current fixture's
// recorder through this pointer.
RecordingMessages* g_messages = nullptr;

class ElectricBox : public SoundSetTest {
 protected:
  void SetUp() override {
    SoundSetTest::SetUp();
    g_messages = &messages;
    // The source is static and outlives a single test, which is why TearDown has to take it back.
    ElectricBoxSounds::SetMessageSource([]() -> InGameMessageService* { return g_messages; });
  }
  void TearDown() override {
    // Cleared before the fixture goes, because messages is a member of it: a source left in place
    // would lead later tests to a destroyed recorder.
    ElectricBoxSounds::SetMessageSource(nullptr);
    g_messages = nullptr;
    SoundSetTest::TearDown();
  }
  // Passing false leaves the box's animator null for the error test. The clips last 2 s, which the
  // message test's waits rely on.
  ElectricBoxSounds* MakeBox(bool withAnimator = true) {
    auto* box = Prepare<ElectricBoxSounds>("Box", {SoundId::Electricity, SoundId::SwitchOffTheLights}, 2.f);
    if (withAnimator) {
      // The parameter name has to match ElectricBoxSounds::kTriggerName. The controller has no
      // transitions, so nothing consumes the trigger and a test can still read it as set after the
      // contact.
      world.WriteAsset("anim/box.asset", R"({"type": "AnimatorController", "fields": {
        "parameters": [{"name": "SwitchOn", "type": "Trigger"}],
        "layers": [{"name": "Base Layer", "states": [{"name": "Idle"}]}]}})");
      animator = box->gameObject()->AddComponent<engine::Animator>();
      animator->set_runtimeAnimatorController(
          dynamic_cast<engine::AnimatorController*>(engine::AssetDatabase::Load("anim/box.asset")));
      box->animator = animator;
    }
    return Wake(box);
  }
  // The box tells visitors apart by tag, so the tag alone decides whether this collider counts as
  // the player.
  engine::Collider* Visitor(const std::string& tag) {
    engine::GameObject* go = world.Spawn(tag);
    go->set_tag(tag);
    return go->AddComponent<engine::BoxCollider>();
  }
  RecordingMessages messages;
  engine::Animator* animator = nullptr;
};

TEST_F(ElectricBox, OnlyThePlayersFirstContactSetsTheTriggerAndHums) {
  ElectricBoxSounds* box = MakeBox();
  // A visitor with another tag must not use up the one-time contact: the player's contact right
  // after it still has to work.
  box->OnTriggerEnter(Visitor("Monster"));
  EXPECT_FALSE(box->triggered());
  EXPECT_EQ(Plays(SoundId::Electricity), 0);

  engine::Collider* player = Visitor(std::string(TagHelper::kPlayerTag));
  box->OnTriggerEnter(player);
  EXPECT_TRUE(box->triggered());
  EXPECT_TRUE(animator->GetBool(std::string(ElectricBoxSounds::kTriggerName)));
  EXPECT_EQ(Plays(SoundId::Electricity), 1);
  EXPECT_FLOAT_EQ(SourceOf(box, SoundId::Electricity)->spatialBlend(), 0.f);

  // The traces of the first contact are wiped, trigger and hum alike. If the second contact did
  // anything, the trigger would be set again or the play count would rise to 2.
  animator->ResetTrigger(box->triggerHash());
  box->Stop(SoundId::Electricity);
  box->OnTriggerEnter(player);  // a second contact: nothing
  EXPECT_FALSE(animator->GetBool(std::string(ElectricBoxSounds::kTriggerName)));
  EXPECT_EQ(Plays(SoundId::Electricity), 1);
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

TEST_F(ElectricBox, LightsOffStopsTheHumAndTheMessageFollowsTheSound) {
  ElectricBoxSounds* box = MakeBox();
  box->OnTriggerEnter(Visitor(std::string(TagHelper::kPlayerTag)));
  box->SwitchOffLights();
  // The hum has to end when the lights go, before its own clip would.
  EXPECT_FALSE(IsPlaying(box, SoundId::Electricity));
  EXPECT_EQ(Plays(SoundId::SwitchOffTheLights), 1);
  EXPECT_FALSE(SourceOf(box, SoundId::SwitchOffTheLights)->loop());
  EXPECT_FLOAT_EQ(SourceOf(box, SoundId::SwitchOffTheLights)->spatialBlend(), 0.f);
  // At 1.5 s the 2 s switch-off sound is still running, so no message may have been sent. The next
  // wait brings the total to 2.5 s, past its end.
  world.Seconds(1.5f);
  EXPECT_TRUE(messages.said.empty());
  world.Seconds(1.f);
  // Comparing the whole list also proves that the message was sent exactly once. ASSERT guards the
  // check of lastArgs, which means nothing without a message.
  ASSERT_EQ(messages.said, std::vector<InGameMessageType>{52});
  EXPECT_TRUE(messages.lastArgs.empty());
}

TEST_F(ElectricBox, MissingAnimatorOrMessageServiceIsLoggedNotFatal) {
  ElectricBoxSounds* box = MakeBox(false);
  box->OnTriggerEnter(Visitor(std::string(TagHelper::kPlayerTag)));
  // The contact is used up even though the animator is missing, and the hum is skipped along with
  // the trigger.
  EXPECT_TRUE(box->triggered());
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no animator"));
  EXPECT_EQ(Plays(SoundId::Electricity), 0);

  ElectricBoxSounds::SetMessageSource(nullptr);
  // Called directly, so the test need not wait for the switch-off sound before reaching the
  // missing service.
  box->OnLightsOff();
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no in-game message service"));
}

TEST_F(ObjectSoundSets, ReplacedPillarEntriesPlayAndTheEarlierOnesStay) {
  auto* pillar = Make<CollapsingPillarSounds>("Pillar", {SoundId::CollapsingPillarsSmall});
  SoundEntry large;
  large.Id = SoundId::CollapsingPillarsLarge;
  large.Clip = Clip(SoundId::CollapsingPillarsLarge, 1.f);
  // Despite its name, SetEntries does not clear the set: the small impact given to Make must still
  // play afterwards.
  pillar->SetEntries({large});
  pillar->SetEntries({large});  // the same entry again is not a second variant

  pillar->PlayLargeImpact();
  pillar->PlaySmallImpact();
  EXPECT_EQ(Plays(SoundId::CollapsingPillarsLarge), 1);
  EXPECT_EQ(Plays(SoundId::CollapsingPillarsSmall), 1);
  // Both lists must hold exactly one entry: 2 for the large impact would mean the repeated call
  // was appended, 0 for the small one that the earlier entry was dropped.
  EXPECT_EQ(pillar->Variants(SoundId::CollapsingPillarsLarge).size(), 1u);
  EXPECT_EQ(pillar->Variants(SoundId::CollapsingPillarsSmall).size(), 1u);
}

}  // namespace
