// Doors over a small scene: occupants and the close delay, key doors, blocked doors and their
// feedback, hits and the door's death listeners, monsters, fire doors, and the player's sensor.
#include <gtest/gtest.h>

#include <string>

#include "audio_fx/AudioTypes.h"
#include "audio_fx/DoorSounds.h"
#include "characters/PlayerController.h"
#include "core/CoreTypes.h"
#include "core/LocalizationAccess.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/testing/TestWorld.h"
#include "world/WorldTypes.h"
#include "world/objects/DoorController.h"
#include "world/objects/DoorProximitySensor.h"
#include "world/objects/ExplodingDoor.h"
#include "world/objects/FireDoorController.h"
#include "world/objects/QuestDoorController.h"
#include "world/tests/level_object_fakes.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

// The asynchronous lookup prefixes the key with "text of " while Translate returns it bare, so a
// logged message shows which of the two supplied it.
class FakeLocalization : public LocalizationService {
 public:
  void Initialize(const ServiceArgs&) override {}
  engine::Event<>& LanguageChanged() override { return changed; }
  engine::Task<std::string> GetStringAsync(std::string key) override { co_return "text of " + key; }
  std::string Translate(std::string_view key) override { return std::string(key); }
  GameLanguage CurrentLanguage() override { return GameLanguage::English; }
  engine::Event<> changed;
};

// The callbacks installed in SetUp capture nothing, so they reach the current fixture through
// these pointers, which each SetUp sets again.
testing::CallLog* g_panels = nullptr;
FakeLocalization* g_localization = nullptr;

class DoorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.UseProjectLayers());
    RegisterCoreTypes();
    RegisterAudioTypes();
    RegisterWorldTypes();
    g_panels = &services.log;
    g_localization = &localization;
    LocalizationAccess::SetSource([]() -> LocalizationService* { return g_localization; });
    GameServices::SetPanelOpener([](int id, std::any payload) {
      // The pointer form of any_cast gives null for another payload type instead of throwing. Such
      // a panel is logged by its number alone.
      const auto* args = std::any_cast<InGameMessageArgs>(&payload);
      g_panels->Add("panel " + std::to_string(id) + (args ? " " + args->text : ""));
    });
    // This flag is static and shared by all doors, so it is reset before and after each test to
    // keep one from unlocking door breaking for the next.
    DoorController::DoorBreakingUnlocked = false;
  }
  // Both callbacks lead to members of this fixture, so they are taken out before those are
  // destroyed.
  void TearDown() override {
    GameServices::SetPanelOpener(nullptr);
    LocalizationAccess::SetSource(nullptr);
    DoorController::DoorBreakingUnlocked = false;
  }

  // A door at z = 3: its panel (solid, 0.4 deep) and its trigger (6 x 14 x 6, tall enough to cover
  // the doorway while the door is down) on one object.
  template <class Door = DoorController>
  Door* MakeDoor(const std::string& name = "Door", float x = 0.0f) {
    GameObject* go = world.Spawn(name);
    go->set_layer(engine::LayerMask::NameToLayer("Door"));
    go->transform()->set_position({x, 0, 3});
    go->AddComponent<engine::BoxCollider>()->set_size({4, 4, 0.4f});
    auto* trigger = go->AddComponent<engine::BoxCollider>();
    trigger->set_isTrigger(true);
    trigger->set_size({6, 14, 6});
    go->AddComponent<DoorSounds>();
    go->AddComponent<ExplodingDoor>();
    // Added last, when colliders, sounds and blast are already on the object. No frame runs here,
    // so a test can still set the key, the delay or the block state before the door's first frame.
    auto* door = go->AddComponent<Door>();
    return door;
  }
  // The default position at z = 20 lies well outside the trigger, which spans z 0 to 6, so a new
  // body is no occupant until it is moved.
  GameObject* Body(const std::string& name, const std::string& tag, const std::string& layer, Vector3 at = {0, 0, 20}) {
    GameObject* go = world.Spawn(name);
    go->set_tag(tag);
    go->set_layer(engine::LayerMask::NameToLayer(layer));
    go->transform()->set_position(at);
    auto* rb = go->AddComponent<engine::Rigidbody>();
    // Kinematic, so a body moves only when a test places it.
    rb->set_isKinematic(true);
    rb->set_useGravity(false);
    go->AddComponent<engine::SphereCollider>()->set_radius(0.4f);
    return go;
  }
  // The player with its sensor, facing +z (the door) unless turned.
  GameObject* Player(Vector3 at = {0, 0, 20}) {
    GameObject* go = Body("Player", "Player", "Player", at);
    player = go->AddComponent<PlayerController>();
    sensor = go->AddComponent<DoorProximitySensor>();
    // Lets the controller and the sensor start before the test moves the player. A door made
    // earlier gets its first frame here too.
    world.Frames(1);
    return go;
  }
  // The position is set at once, without passing through the space between. The two frames give
  // physics time to notice the new overlap and deliver enter or exit.
  void MoveTo(GameObject* go, Vector3 p) {
    go->transform()->set_position(p);
    world.Frames(2);
  }
  // True while the delayed blocked sound is still waiting to be played.
  bool Blocking(DoorController* d) { return d->GetComponent<DoorSounds>()->IsInvoking(DoorSounds::kBlockedNowMethod); }

  engine::test::TestWorld world;
  testing::LevelServices services;
  FakeLocalization localization;
  PlayerController* player = nullptr;
  DoorProximitySensor* sensor = nullptr;
};

// With the door at z = 3, the inside point is within the trigger but behind the 0.4 deep panel, so
// the two do not touch.
const Vector3 kInside{0, 0, 5}, kOutside{0, 0, 20};

// A delay of 0 means the door never closes by itself. With a delay of 1 s it closes after the
// exit, unless someone enters again in the meantime.
TEST_F(DoorTest, TheCloseDelayRunsFromTheLastOccupantsExit) {
  struct Case {
    float delay;
    bool reenters;
    bool closed;
  };
  for (const Case c : {Case{0.0f, false, false}, Case{1.0f, false, true}, Case{1.0f, true, false}}) {
    SCOPED_TRACE(c.delay);
    DoorController* door = MakeDoor();
    door->closeDelay = c.delay;
    GameObject* friendGo = Body("Friend", "Friend", "Friend");
    world.Frames(1);
    MoveTo(friendGo, kInside);
    EXPECT_TRUE(door->isOpen());
    EXPECT_EQ(door->occupantCount(), 1);
    world.Seconds(0.6f);
    // The door opens by sinking 5 units. Its trigger, 14 tall, then spans y -12 to 2 and still
    // covers an occupant at y = 0, so opening does not itself cause an exit.
    EXPECT_NEAR(door->transform()->position().y, -5.0f, 0.2f);
    MoveTo(friendGo, kOutside);
    EXPECT_EQ(door->occupantCount(), 0);
    if (c.reenters) {
      world.Seconds(0.5f);
      MoveTo(friendGo, kInside);  // cancels the pending close
    }
    // In the third row the close was due 1 s after the exit and the friend returned at 0.5 s. This
    // wait runs well past that moment, so a close left pending would show.
    world.Seconds(1.5f);
    EXPECT_EQ(!door->isOpen(), c.closed);
    // The next row builds its door in the same place, so both objects must be gone first.
    engine::Object::Destroy(door->gameObject());
    engine::Object::Destroy(friendGo);
    world.Frames(1);
  }
}

// An exit has to be counted for whoever was counted in, even if the layer has changed or the
// object no longer exists. Otherwise the count would stay at 1 and the door would never close.
TEST_F(DoorTest, AnOccupantDyingInsideStillLetsTheDoorClose) {
  DoorController* door = MakeDoor();
  door->closeDelay = 1.0f;
  GameObject* friendGo = Body("Friend", "Friend", "Friend");
  world.Frames(1);
  MoveTo(friendGo, kInside);
  friendGo->set_layer(engine::LayerMask::NameToLayer("Dead"));  // no longer an occupant by layer
  MoveTo(friendGo, kOutside);
  EXPECT_EQ(door->occupantCount(), 0);
  world.Seconds(1.2f);
  EXPECT_FALSE(door->isOpen());

  MoveTo(Body("Friend2", "Friend", "Friend"), kInside);
  EXPECT_TRUE(door->isOpen());
  GameObject* second = GameObject::Find("Friend2");
  engine::Object::Destroy(second);  // destroyed inside: its exit still uncounts it
  world.Frames(2);
  EXPECT_EQ(door->occupantCount(), 0);
  world.Seconds(1.2f);
  EXPECT_FALSE(door->isOpen());
}

// A friend opens an ordinary door by walking in, but not one that needs a key. Its exit must not
// schedule a close either, although a delay is set.
TEST_F(DoorTest, AKeyDoorIgnoresTagGroupsAndNeverSchedulesAClose) {
  DoorController* door = MakeDoor();
  door->keyRequired = true;
  door->closeDelay = 0.5f;
  GameObject* friendGo = Body("Friend", "Friend", "Friend");
  world.Frames(1);
  MoveTo(friendGo, kInside);
  EXPECT_FALSE(door->isOpen());
  MoveTo(friendGo, kOutside);
  EXPECT_FALSE(door->IsInvoking("Close"));
}

TEST_F(DoorTest, WithoutAKeyTheDoorSaysSoOnceUntilSomethingLeaves) {
  DoorController* door = MakeDoor();
  door->keyRequired = true;
  GameObject* p = Player();
  // At z = 1 the player is inside the trigger and in front of the panel, facing it.
  MoveTo(p, {0, 0, 1});
  EXPECT_EQ(services.log.Count("message 0"), 1);
  EXPECT_TRUE(Blocking(door)) << "DoorsBlocked waits 0.5 s";
  world.Seconds(0.6f);
  // The sensor tries again each frame. If a retry started the sound anew, it would still be
  // pending after 0.6 s.
  EXPECT_FALSE(Blocking(door));
  EXPECT_EQ(services.log.Count("message 0"), 1) << "the retries stay silent";
  EXPECT_FALSE(door->feedbackArmed());
  EXPECT_TRUE(PlayerController::IsLockedDoor(door->gameObject()));
  MoveTo(p, kOutside);
  // Leaving the trigger arms the feedback again, which is why the second approach adds one more
  // message.
  EXPECT_TRUE(door->feedbackArmed());
  MoveTo(p, {0, 0, 1});
  EXPECT_EQ(services.log.Count("message 0"), 2);
}

TEST_F(DoorTest, AKeyIsConsumedAndTheDoorStaysUnlocked) {
  DoorController* door = MakeDoor();
  door->keyRequired = true;
  services.items.held = {ItemKind::Key};
  GameObject* p = Player();
  // Drops anything logged while setting up, since the full list is compared below.
  services.log.calls.clear();
  MoveTo(p, {0, 0, 1});
  const std::vector<std::string> expected = {"use Key", "line 9", "line 8", "message 3"};
  EXPECT_EQ(services.log.calls, expected);
  EXPECT_TRUE(door->isOpen());
  EXPECT_FALSE(door->keyRequired);
  // The door changes layer when unlocked, and IsLockedDoor no longer reports it as locked.
  EXPECT_EQ(door->gameObject()->layer(), engine::LayerMask::NameToLayer("OpenedDoor"));
  EXPECT_TRUE(services.items.held.empty());
  EXPECT_FALSE(PlayerController::IsLockedDoor(door->gameObject()));
}

// Holding a key is not enough: the door opens only if the inventory really gives it up. The player
// stays far away, so TryOpen is the only attempt.
TEST_F(DoorTest, ADoorWhoseKeyIsNotConsumedStaysLocked) {
  DoorController* door = MakeDoor();
  door->keyRequired = true;
  services.items.held = {ItemKind::Key};
  services.items.consumesNothing = true;
  Player();
  EXPECT_FALSE(door->TryOpen());
  EXPECT_TRUE(door->keyRequired);
  EXPECT_FALSE(door->isOpen());
  EXPECT_FALSE(services.log.Has("line 9"));
}

// With an extinguisher in hand, a fire door stays silent and keeps its feedback armed. The other
// rows speak once and disarm it. Fire and barred doors show a panel with localized text, pending
// quests a numbered message.
TEST_F(DoorTest, BlockedDoorsAnswerByTheirReason) {
  struct Case {
    DoorBlockState state;
    bool extinguisher;
    const char* said;  // null: nothing said or shown
    bool disarmed;
  };
  const Case cases[] = {
      {DoorBlockState::Fire, true, nullptr, false},
      {DoorBlockState::Fire, false, "panel 7 text of door_notice_fire", true},
      {DoorBlockState::Barred, false, "panel 7 text of door_notice_barred", true},
      {DoorBlockState::QuestsPending, false, "message 36", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::EnumToString(c.state) + (c.extinguisher ? " with an extinguisher" : ""));
    services.log.calls.clear();
    services.items.held.clear();
    if (c.extinguisher) services.items.held.push_back(ItemKind::FireExtinguisher);
    DoorController* door = MakeDoor();
    door->blockState = c.state;
    world.Frames(1);
    EXPECT_FALSE(door->Refresh());
    // The panel text comes from an asynchronous lookup, so the log is read only after two more
    // frames.
    world.Frames(2);
    EXPECT_FALSE(door->isOpen());
    if (c.said) {
      EXPECT_TRUE(services.log.Has(c.said));
    } else {
      EXPECT_TRUE(services.log.calls.empty());
    }
    EXPECT_EQ(!door->feedbackArmed(), c.disarmed);
    engine::Object::Destroy(door->gameObject());
    world.Frames(1);
  }
}

TEST_F(DoorTest, AQuestDoorSaysSoAtEachApproachUntilTheQuestsAreDone) {
  auto* door = MakeDoor<QuestDoorController>();
  GameObject* p = Player();
  // Three required quests are still open. Raised after Player has run a frame, so the door has
  // already started.
  GameplayEventHub::RequiredQuestsState.Raise(3);
  MoveTo(p, {0, 0, 1});
  MoveTo(p, kOutside);
  MoveTo(p, {0, 0, 1});
  // One message for each approach, because the exit between them arms the feedback again.
  EXPECT_EQ(services.log.Count("message 36"), 2);
  EXPECT_FALSE(door->isOpen());
  // The player is still standing in the trigger from the second approach, so no new entry is
  // needed for the door to open.
  GameplayEventHub::RequiredQuestsState.Raise(0);
  world.Frames(2);
  EXPECT_TRUE(door->isOpen()) << "the sensor's retry opens it";
}

// A door has 10 hit points. Type 2 takes one per hit, so 9 hits leave 1, 10 leave 0 and 12 leave
// -2. Type 16 brings it to 0 at once and further hits keep it there. Type 4 does nothing.
TEST_F(DoorTest, HitsBreakTheDoorOnlyAfterDoorBreakingAndTellTheListenersOnce) {
  struct Case {
    int type;
    int hits;
    int hitPointsLeft;
    bool told;
  };
  const Case cases[] = {{2, 9, 1, false}, {2, 10, 0, true}, {2, 12, -2, true}, {16, 1, 0, true},
                        {16, 3, 0, true}, {4, 20, 10, false}};
  for (bool unlocked : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.hits) + " hits of type " + std::to_string(c.type) + (unlocked ? "" : ", locked"));
      DoorController::DoorBreakingUnlocked = unlocked;
      DoorController* door = MakeDoor();
      world.Frames(1);
      for (int i = 0; i < c.hits; ++i) door->OnDamaged(nullptr, DamageInfo{.AttackType = c.type});
      auto* blast = door->GetComponent<ExplodingDoor>();
      EXPECT_EQ(door->hitPoints(), unlocked ? c.hitPointsLeft : 10);
      // Hits after the door's death must not set off the blast again, as the rows with 12 and 3
      // hits show.
      EXPECT_EQ(blast->explosions(), unlocked && c.told ? 1 : 0);
      engine::Object::Destroy(door->gameObject());
      world.Frames(1);
    }
  }
  // A barred door takes no damage even with door breaking unlocked and a hit that would otherwise
  // destroy it at once.
  DoorController::DoorBreakingUnlocked = true;
  DoorController* barred = MakeDoor();
  barred->blockState = DoorBlockState::Barred;
  world.Frames(1);
  barred->OnDamaged(nullptr, DamageInfo{.AttackType = 16});
  EXPECT_EQ(barred->hitPoints(), 10);
}

// The door has neither key nor block, so the flag alone decides whether the monster gets through.
TEST_F(DoorTest, AMonsterOpensAFreeDoorOnlyWithTheSpecialCondition) {
  for (bool special : {false, true}) {
    DoorController* door = MakeDoor();
    door->npcBadSpecialCondition = special;
    GameObject* monster = Body("Monster", "Monster", "Enemy");
    world.Frames(1);
    MoveTo(monster, kInside);
    EXPECT_EQ(door->isOpen(), special);
    engine::Object::Destroy(door->gameObject());
    engine::Object::Destroy(monster);
    world.Frames(1);
  }
}

// Destroying the current instance leaves none. The first door is still alive but does not take
// over again.
TEST_F(DoorTest, TheLastFireDoorToWakeIsTheInstance) {
  auto* first = MakeDoor<FireDoorController>("First");
  auto* second = MakeDoor<FireDoorController>("Second", 10.0f);
  EXPECT_EQ(FireDoorController::Instance(), second);
  engine::Object::Destroy(second->gameObject());
  world.Frames(1);
  EXPECT_EQ(FireDoorController::Instance(), nullptr);
  EXPECT_TRUE(engine::IsAlive(first));
}

TEST_F(DoorTest, TheSensorTriesAtEntryThenAtTheEndOfEveryFrame) {
  DoorController* door = MakeDoor();
  GameObject* p = Player();
  MoveTo(p, {0, 0, 1});  // facing the door: the ray at entry opens it
  EXPECT_TRUE(door->isOpen());
  EXPECT_FALSE(sensor->retrying());

  // The doors stand 20 apart with triggers 6 wide, so the sensor never has two of them at once.
  DoorController* locked = MakeDoor("Locked", 20.0f);
  locked->keyRequired = true;
  world.Frames(1);
  MoveTo(p, {20, 0, 1});
  EXPECT_TRUE(sensor->retrying());
  // The key appears while the player stands still, so no new entry can open the door, only the
  // retry.
  services.items.held = {ItemKind::Key};
  world.Frames(1);
  EXPECT_TRUE(locked->isOpen()) << "the retry at the end of a frame";
  EXPECT_FALSE(sensor->retrying());

  DoorController* third = MakeDoor("Third", 40.0f);
  // The key was used up on the previous door, so this one keeps the retry going until the player
  // leaves.
  third->keyRequired = true;
  world.Frames(1);
  MoveTo(p, {40, 0, 1});
  EXPECT_TRUE(sensor->retrying());
  MoveTo(p, kOutside);
  EXPECT_FALSE(sensor->retrying()) << "the last door left ends the retry";
  EXPECT_TRUE(sensor->doors().empty());
}

TEST_F(DoorTest, AStandingPlayerNeedsNoRayForOneDoorButDoesForTwo) {
  DoorController* door = MakeDoor();
  door->keyRequired = true;
  GameObject* p = Player();
  // Turned away, a ray along the player's view cannot reach the panel. With a single door in range
  // it opens all the same.
  p->transform()->set_localEulerAngles({0, 180, 0});  // its back to the door
  MoveTo(p, {0, 0, 1});
  services.items.held = {ItemKind::Key};
  world.Frames(2);
  EXPECT_TRUE(door->isOpen());

  DoorController* a = MakeDoor("A", 20.0f);
  // Trigger A spans x 17 to 23 and trigger B 20 to 26, so x = 20.5 is inside both.
  DoorController* b = MakeDoor("B", 23.0f);
  a->keyRequired = b->keyRequired = true;
  services.items.held.clear();
  world.Frames(1);
  MoveTo(p, {20.5f, 0, 1});  // in both triggers, its back to both doors
  EXPECT_EQ(sensor->doors().size(), 2u);
  // Two keys, so neither door stays shut for lack of one. Only the direction the player faces can
  // hold them back.
  services.items.held = {ItemKind::Key, ItemKind::Key};
  world.Frames(3);
  EXPECT_FALSE(a->isOpen());
  EXPECT_FALSE(b->isOpen());
  // From x = 20.5 a ray along +z meets panel A, which spans 18 to 22, and misses panel B, which
  // begins at 21. So only A opens, although a key for B remains.
  p->transform()->set_localEulerAngles({0, 0, 0});  // facing door A's panel
  world.Frames(2);
  EXPECT_TRUE(a->isOpen());
  EXPECT_FALSE(b->isOpen());
}

}  // namespace
}  // namespace game
