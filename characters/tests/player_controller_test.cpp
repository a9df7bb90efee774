// The player under scripted calls: states and their animations, deaths, the knockback, the
// heartbeat, freezes, level-info notices, and the inventory hookup for the player's life.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "audio_fx/PlayerSounds.h"
#include "characters/PlayerController.h"
#include "characters/doubles/CombatantDouble.h"
#include "characters/player/HeroCharacterAnimator.h"
#include "characters/projectiles/IMarkable.h"
#include "characters/tests/characters_fixture.h"
#include "core/GameEvents.h"
#include "core/ServiceLocator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Application.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "world/doubles/PlayerServiceDouble.h"

namespace game::character_test {
namespace {

using engine::GameObject;
using S = CharacterAnimationState;

// Stands in for the player service by keeping whatever the player hands over. Tests then call the
// stored handlers themselves, and afterwards check that a departing player has withdrawn them.
class RecordingItems : public doubles::PlayerServiceDouble {
 public:
  // The container handler is kept so that a test can announce a row change by calling it directly;
  // no real inventory runs behind this double.
  void SetPlayer(IHudEntity* p, ContainerHandler h) override {
    player = p;
    containerHandler = std::move(h);
  }
  // Only the entity that is currently joined can clear the slot. A release by some other entity
  // leaves the present player in place.
  void ReleasePlayer(IHudEntity* p) override {
    if (p == player) player = nullptr;
  }
  void Initialize(const ServiceArgs&) override { ++initializes; }
  void Restore() override { ++restores; }
  // There is room for one handler, so a second registration would replace the first. The fixed id
  // 7 is what the removal below must be given; any other id leaves the handler alone.
  int AddInventoryChangedHandler(ChangeHandler h) override {
    handler = std::move(h);
    return 7;
  }
  void RemoveInventoryChangedHandler(int id) override {
    if (id == 7) handler = nullptr;
  }
  // Reads the pointer at the time of the call, so a test can point it at another double after
  // SetUp and a player created later joins that one.
  static PlayerService* Get() { return instance; }
  static inline RecordingItems* instance = nullptr;
  IHudEntity* player = nullptr;
  ChangeHandler handler;
  ContainerHandler containerHandler;
  int restores = 0;
  int initializes = 0;
};

// Supplies a player built from real components around the game's own animator asset, with the item
// service replaced by a recording double. Player() must come after SetUp, because it uses the
// loaded controller and the player joins whatever service the locator then returns.
class PlayerControllerTest : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    RecordingItems::instance = &items;
    ServiceLocator<PlayerService>::SetSource(&RecordingItems::Get);
    // The hero's authored controller, with its states, triggers and root motion.
    const std::filesystem::path authored = std::filesystem::path(engine::Application::assetsPath()) / "characters/Hero.asset";
    // Read in binary so that the temporary copy has the same bytes as the original, with no
    // newline translation.
    std::ifstream in(authored, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A fatal failure here ends SetUp and googletest skips the test body, so no test runs with a
    // missing controller. TearDown still runs.
    ASSERT_FALSE(text.empty()) << authored;
    // The asset's text has to be in memory by now, since from here on assets resolve in the
    // temporary folder, which has no Hero.asset until the next line writes it.
    world.UseTempAssets();
    world.WriteAsset("characters/Hero.asset", text);
    // The cast gives null when the asset loads as some other type, so the assertion below covers a
    // wrong type as well as a failed load.
    controller = dynamic_cast<engine::AnimatorController*>(engine::AssetDatabase::Load("characters/Hero.asset"));
    ASSERT_NE(controller, nullptr);
  }
  void TearDown() override {
    // The source is removed before the instance pointer is cleared, and both before the fixture's
    // own members are destroyed, so the locator is not left with a getter for a dead double.
    ServiceLocator<PlayerService>::SetSource(nullptr);
    RecordingItems::instance = nullptr;
    CharacterTest::TearDown();
  }

  // A started player with 100 health.
  PlayerController* Player() {
    // Each call spawns a new object and points hero and sounds at its components, so those two
    // members describe the player created last.
    GameObject* go = world.Spawn("Player");
    go->set_tag("Player");
    go->set_layer(engine::LayerMask::NameToLayer("Player"));
    auto* animator = go->AddComponent<engine::Animator>();
    animator->set_runtimeAnimatorController(controller);
    // With root motion on, the run animation itself moves the body, which is why the movement
    // tests can measure distance without setting a velocity.
    animator->set_applyRootMotion(true);
    go->AddComponent<engine::CapsuleCollider>();
    // No floor is spawned, so gravity would pull the body down during the timed tests.
    go->AddComponent<engine::Rigidbody>()->set_useGravity(false);
    Vitals(go, Stats(100.f));
    hero = go->AddComponent<HeroCharacterAnimator>();
    sounds = go->AddComponent<PlayerSounds>();
    // Components added to an inactive object do not wake until it is activated. The extra parts
    // can therefore find each other and the controller when they do, whatever the order they were
    // added in.
    if (addParts) go->SetActive(false);  // they wake together, as in a scene
    if (addParts) addParts(go);
    // Added after the animator, body, vitals and sounds, which are thus already on the object when
    // the controller wakes, also in the plain case where the object stays active throughout.
    auto* p = go->AddComponent<PlayerController>();
    go->SetActive(true);
    // One frame lets the start methods run, so callers receive a player that has already joined
    // its services.
    world.Frames(1);
    return p;
  }
  // Compares the hash of the trigger the animator was last given, not the state the animation
  // graph has reached, so it holds directly after a call without any frame running.
  bool Playing(S role) const { return hero->currentTrigger() == AnimationTriggerHash(role); }
  // The mask is read as a signed int, so a value with its high bits set appears negative, such as
  // the -15 expected after an unfreeze. The tests expect 126 for a full freeze.
  int Constraints(PlayerController* p) { return static_cast<int>(p->GetComponent<engine::Rigidbody>()->constraints()); }

  RecordingItems items;
  std::function<void(GameObject*)> addParts;  // more of the player, added before its controller
  engine::AnimatorController* controller = nullptr;
  HeroCharacterAnimator* hero = nullptr;
  PlayerSounds* sounds = nullptr;
};

// The list holds 2 for the run and 4 for the stop. The repeated StartRunning adds nothing because
// the state does not change, and the last one goes unheard because the handler was removed before
// it.
TEST_F(PlayerControllerTest, RunsAndStopsAndIgnoresTheSameStateTwice) {
  PlayerController* p = Player();
  std::vector<int> heard;
  const int id = p->AddStateChanged([&heard](int s) { heard.push_back(s); });
  p->StartRunning();
  EXPECT_TRUE(Playing(S::Run));
  p->StartRunning();
  p->StopRunning();
  EXPECT_TRUE(Playing(S::Idle));
  p->RemoveStateChanged(id);
  p->StartRunning();
  EXPECT_EQ(heard, (std::vector<int>{2, 4}));
}

TEST_F(PlayerControllerTest, TheRunAnimationCarriesThePlayerAtItsSpeedMultiplierUntilAWallStopsIt) {
  PlayerController* p = Player();
  GameObject* wall = world.Spawn("Wall");
  wall->set_layer(engine::LayerMask::NameToLayer("Wall"));
  // The box is 1 deep and centred at 12.5, so it reaches from 12 to 13.
  wall->transform()->set_position({0, 0, 12.5f});  // its near face at z = 12
  wall->AddComponent<engine::BoxCollider>()->set_size({6, 6, 1});
  auto z = [p] { return p->transform()->position().z; };

  world.Seconds(0.5f);
  EXPECT_NEAR(z(), 0.f, 1e-4f) << "standing still";
  p->StartRunning();
  // The transition into the run state takes a moment, so the start position is taken after it;
  // otherwise the measured half second would include part of the idle pose.
  world.Seconds(0.1f);  // the run state is entered
  float before = z();
  world.Seconds(0.5f);
  const float plain = z() - before;
  // Half a second at 3.5 units per second is 1.75 units; the tolerance absorbs frame rounding.
  EXPECT_NEAR(plain, 0.5f * 3.5f, 0.08f);

  p->Vitals()->IncreaseAnimationMultiplierPercent(100);
  // Raising the multiplier in the vitals is followed by this call, which passes it on to the
  // animator. An extra 100 percent takes the multiplier from 1 to 2, so the next half second
  // should cover about 3.5 units.
  p->ApplySpeedMultiplier();
  before = z();
  world.Seconds(0.5f);
  EXPECT_NEAR(z() - before, 2.f * plain, 0.08f) << "the hero's speed float doubles the run";

  p->StopRunning();
  world.Seconds(0.1f);
  before = z();
  world.Seconds(0.5f);
  EXPECT_NEAR(z() - before, 0.f, 1e-4f) << "the idle state holds the body";

  p->StartRunning();
  // The player has covered roughly 5.6 units by now and runs at about 7 units per second, so the
  // remaining 6 or so take under a second. Two seconds leave ample time for the contact.
  world.Seconds(2.f);
  EXPECT_EQ(p->State(), PlayerController::kStanding) << "the head-on contact with the wall stopped the run";
  // The body's centre stops half a unit short of the wall's near face at 12, which is the
  // capsule's radius.
  EXPECT_NEAR(z(), 11.5f, 0.05f) << "the capsule rests against the wall";
  // A second wait shows that the stopped player neither creeps into the wall nor is pushed back
  // from it.
  world.Seconds(0.5f);
  EXPECT_NEAR(z(), 11.5f, 0.05f);
}

// Changing the weapon type swaps the animation for the current state at once: type 2 during a run
// gives the heavy run without a new StartRunning, and type 1 while standing gives the armed idle.
TEST_F(PlayerControllerTest, HeavyWeaponVariants) {
  PlayerController* p = Player();
  p->StartRunning();
  p->SetWeaponType(2);
  EXPECT_TRUE(Playing(S::HeavyRun));
  p->StopRunning();
  EXPECT_TRUE(Playing(S::HeavyIdle));
  p->SetWeaponType(1);
  EXPECT_TRUE(Playing(S::IdleArmed));
}

TEST_F(PlayerControllerTest, DeathsByAttackType) {
  struct Case {
    int attack;
    int state;
    bool levelFailed;
  };
  // Each row pairs an attack type with the state it must end in. Type 68 is the exception: the
  // player dies but stays in state 4, the standing one, and no level failure is raised.
  for (const Case c : {Case{8, 7, true}, Case{67, 6, true}, Case{5, 5, true}, Case{68, 4, false}}) {
    SCOPED_TRACE(c.attack);
    PlayerController* p = Player();
    int failures = 0;
    const int id = GameEvents::LevelFailed.Add([&failures](const std::string&) { ++failures; });
    p->OnKilled(c.attack, nullptr);
    p->OnKilled(c.attack, nullptr);  // a later notice changes nothing
    // The handler refers to a counter local to this iteration, so it has to be removed before the
    // counter goes out of scope.
    GameEvents::LevelFailed.Remove(id);
    EXPECT_TRUE(p->isDead);
    EXPECT_EQ(p->State(), c.state);
    EXPECT_EQ(failures, c.levelFailed ? 1 : 0);
    EXPECT_EQ(p->gameObject()->layer(), engine::LayerMask::NameToLayer("Dead"));
    // A dead player must refuse to run, so the state set by the death has to survive this call.
    p->StartRunning();
    EXPECT_EQ(p->State(), c.state);
    engine::Object::Destroy(p->gameObject());
    // The frame lets the destruction finish before the next case spawns its own player, so two of
    // them do not compete for the single instance.
    world.Frames(1);
  }
}

// The knockback's duration is bracketed from both sides: the body is not yet fully frozen after
// 1.4 seconds, and is frozen after 1.6. The high drag is set at the moment of death, so the push
// slows down while the timer runs.
TEST_F(PlayerControllerTest, KnockbackRunsOnceThenFreezesEverything) {
  PlayerController* p = Player();
  p->OnKilled(67, nullptr);
  EXPECT_FLOAT_EQ(p->GetComponent<engine::Rigidbody>()->drag(), 15.f);
  EXPECT_TRUE(p->knockbackActive());
  world.Seconds(1.4f);
  EXPECT_NE(Constraints(p), 126);
  world.Seconds(0.2f);
  EXPECT_EQ(Constraints(p), 126);
  // The timer counts down and passes below zero, and the freeze comes with that crossing.
  EXPECT_LT(p->knockbackTime(), 0.f);
}

// From 100 health the rows leave 30, 24 and 19. The sound is off at 30 and on at the other two, so
// the switch lies somewhere between them; the steps after the loop pin it to 25 percent.
TEST_F(PlayerControllerTest, HeartbeatBelowTheThresholdOnly) {
  PlayerController* p = Player();
  auto* v = p->Vitals();
  struct Row {
    float damage;
    bool on;
  };
  for (const Row r : {Row{70, false}, Row{6, true}, Row{5, true}}) {
    v->TakeDamage(r.damage);
    EXPECT_EQ(sounds->heartbeatOn(), r.on) << v->HealthPercent();
  }
  // Healing from 19 to 25 turns the sound off, so the comparison is strict: 25 percent itself is
  // not low health. One point of damage, down to 24, turns it on again.
  v->AddHealth(6);  // exactly 25 %
  EXPECT_FALSE(sounds->heartbeatOn());
  v->TakeDamage(1);
  EXPECT_TRUE(sounds->heartbeatOn());
  p->OnKilled(68, nullptr);  // the silent death leaves the heartbeat alone
  EXPECT_TRUE(sounds->heartbeatOn());
}

TEST_F(PlayerControllerTest, FreezesForLevelObjects) {
  PlayerController* p = Player();
  const engine::Quaternion before = p->transform()->rotation();
  // A zero vector gives no direction to face, so the rotation must stay as it was. With false as
  // the second argument the freeze applies immediately.
  p->FaceAndFreeze(engine::Vector3{}, false);
  EXPECT_EQ(p->transform()->rotation(), before);
  EXPECT_EQ(Constraints(p), 126);
  p->FaceAndFreeze(engine::Vector3{5, 0, 0}, true);
  EXPECT_TRUE(p->freezePending());
  // Unfreezing releases the body now but does not cancel a delayed freeze that is already waiting,
  // as the check after 1.1 seconds shows. A caller who wants the player to stay free has to allow
  // for that.
  p->Unfreeze();
  EXPECT_EQ(Constraints(p), -15);
  world.Seconds(1.1f);  // the pending freeze still comes
  EXPECT_EQ(Constraints(p), 126);
  EXPECT_FALSE(p->freezePending());
}

TEST_F(PlayerControllerTest, JoinsTheInventoryAndLeavesNoHandlerBehind) {
  PlayerController* p = Player();
  EXPECT_EQ(items.player, p);
  EXPECT_EQ(items.restores, 1);
  std::vector<ItemKind> forwarded;
  p->inventoryChangeSink = [&forwarded](const InventoryChange& c) { forwarded.push_back(c.kind); };
  ASSERT_TRUE(items.handler);
  // Calling the stored handler plays the part of the inventory. The change must pass through the
  // player to its sink, which proves that the two are connected.
  items.handler(InventoryChange{InventoryChangeOp::Added, ItemKind::Key, nullptr});
  EXPECT_EQ(forwarded, (std::vector<ItemKind>{ItemKind::Key}));
  // Other objects may listen to the same event, so the test compares the count before and after
  // the player's destruction instead of expecting zero.
  const size_t finalHandlers = GameEvents::WeaponSequenceStarted.HandlerCount();
  engine::Object::Destroy(p->gameObject());
  world.Frames(1);
  EXPECT_EQ(items.player, nullptr);
  EXPECT_FALSE(items.handler);
  EXPECT_EQ(GameEvents::WeaponSequenceStarted.HandlerCount(), finalHandlers - 1);
  EXPECT_EQ(PlayerController::GetInstance(), nullptr);
}

}  // namespace
}  // namespace game::character_test

namespace game::character_test {
namespace {

// Contacts are reported to the tracker directly, with no physics step. A floor layer selects the
// footstep sound, and a contact with a non-floor layer must keep the previous surface, or brushing
// a wall would change the steps.
TEST_F(PlayerControllerTest, FootstepsFollowTheFloorLayerWhileRunning) {
  PlayerController* p = Player();
  GameObject* wood = world.Spawn("Wood");
  wood->set_layer(engine::LayerMask::NameToLayer("FloorWood"));
  GameObject* wall = world.Spawn("Wall");
  wall->set_layer(engine::LayerMask::NameToLayer("Wall"));
  p->StartRunning();
  p->surfaceTracker()->OnContact(wood);
  EXPECT_EQ(sounds->surfaceKind(), CharacterSoundSet::kWoodSurface);
  p->surfaceTracker()->OnContact(wall);  // not a floor: nothing changes
  EXPECT_EQ(sounds->surfaceKind(), CharacterSoundSet::kWoodSurface);
}

}  // namespace
}  // namespace game::character_test

#include "characters/vitals/CharacterStats.h"
#include "core/GameServices.h"
#include "core/OneTimeHintService.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "world/objects/IDoorLock.h"

namespace game::character_test {
namespace {

// A door whose lock the test sets by hand. It is added to every obstacle in the table, but the
// lock decides the outcome only on the Door layer: an unlocked wall still stops the run.
class TestDoor : public engine::MonoBehaviour, public IDoorLock {
 public:
  bool KeyRequired() const override { return locked; }
  bool locked = false;
};

// The player faces along +z, so a head-on contact has the normal (0, 0, -1). The glancing row has
// unit length too, but its cosine against the facing direction is only 0.9, about 26 degrees off,
// and that is not head-on enough to stop the run.
TEST_F(PlayerControllerTest, OnlyHeadOnContactsWithBlockersStopTheRun) {
  struct Case {
    const char* layer;
    bool locked;
    engine::Vector3 normal;
    int stateAfter;
  };
  const Case cases[] = {
      {"Wall", false, {0, 0, -1}, PlayerController::kStanding},
      {"Wall", false, {-0.43589f, 0, -0.9f}, PlayerController::kRunning},  // glancing
      {"Obstacle", false, {0, 0, -1}, PlayerController::kStanding},
      {"Door", true, {0, 0, -1}, PlayerController::kStanding},
      {"Door", false, {0, 0, -1}, PlayerController::kRunning},
      {"Default", false, {0, 0, -1}, PlayerController::kRunning},
  };
  PlayerController* p = Player();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layer) + (c.locked ? " locked" : ""));
    GameObject* other = world.Spawn("Other");
    other->set_layer(engine::LayerMask::NameToLayer(c.layer));
    auto* box = other->AddComponent<engine::BoxCollider>();
    other->AddComponent<TestDoor>()->locked = c.locked;
    // Rows that stopped the player need the run restarted. After a row that left it running, this
    // call changes nothing.
    p->StartRunning();
    // The contact is built by hand and passed straight to the callback. No frame runs inside the
    // loop, so the boxes spawned around the player never collide with it physically.
    engine::Collision hit;
    hit.collider_ = box;
    engine::ContactPoint contact;
    contact.normal_ = c.normal;
    hit.SetContact(contact);
    p->OnCollisionEnter(hit);
    EXPECT_EQ(p->State(), c.stateAfter);
  }
}

TEST_F(PlayerControllerTest, AKnockbackContactRecordsItsDirection) {
  PlayerController* p = Player();
  GameObject* monster = world.Spawn("Monster");
  monster->set_layer(engine::LayerMask::NameToLayer("Enemy"));
  engine::Collision hit;
  hit.collider_ = monster->AddComponent<engine::BoxCollider>();
  hit.relativeVelocity_ = {3, 0, 4};
  p->OnCollisionEnter(hit);
  // The direction is the relative velocity scaled to unit length: (3, 0, 4) has length 5 and gives
  // (0.6, 0, 0.8).
  EXPECT_NEAR(p->knockbackDirection().x, 0.6f, 1e-5f);
  EXPECT_NEAR(p->knockbackDirection().z, 0.8f, 1e-5f);
  // A velocity this small has no usable direction. The result must be the zero vector, which also
  // replaces the direction kept from the previous contact.
  hit.relativeVelocity_ = {0.000001f, 0, 0};
  p->OnCollisionEnter(hit);
  EXPECT_EQ(p->knockbackDirection(), engine::Vector3{});
}

// Notes the kind of each requested hint without showing anything, so a test can check both which
// hint was asked for and how often.
class RecordingHints : public OneTimeHintService {
 public:
  void Initialize(const ServiceArgs&) override {}
  void ShowOnce(const OneTimeHint& hint) override { shown.push_back(hint.Kind); }
  std::vector<int> shown;
  static inline RecordingHints* instance = nullptr;
  static IGameService* Get() { return instance; }
};

// The list is static and outlives a single test, which is why a test clears it before use.
std::vector<int>& OpenedPanels() {
  static std::vector<int> panels;
  return panels;
}

// The notice handler is static, so no player and no fixture are needed. Level 3 must request hint
// 7 and open no panel, while level 4 must open panel 6 and request no further hint.
TEST(PlayerLevelInfoTest, LevelThreeShowsTheHintOtherLevelsThePanel) {
  RecordingHints hints;
  RecordingHints::instance = &hints;
  GameServices::Install(GameServiceId::OneTimeHints, &RecordingHints::Get);
  GameServices::SetPanelOpener([](int id, std::any) { OpenedPanels().push_back(id); });
  OpenedPanels().clear();
  LevelInfo three;
  three.Level = 3;
  PlayerController::OnVitalsLevelInfo(three);
  EXPECT_EQ(hints.shown, std::vector<int>{7});
  EXPECT_TRUE(OpenedPanels().empty());
  LevelInfo four;
  four.Level = 4;
  PlayerController::OnVitalsLevelInfo(four);
  EXPECT_EQ(OpenedPanels(), std::vector<int>{6});
  EXPECT_EQ(hints.shown.size(), 1u);
  // The services are global and the hint double is a local object, so both hooks are withdrawn
  // before the double goes out of scope.
  GameServices::SetPanelOpener(nullptr);
  GameServices::Install(GameServiceId::OneTimeHints, nullptr);
  RecordingHints::instance = nullptr;
}

}  // namespace
}  // namespace game::character_test

namespace game::character_test {
namespace {

// Adds a countable stock of extinguishers to the recording double. Using one lowers the stock but
// never below zero, and any other item kind is reported as not held.
class ExtinguisherItems : public RecordingItems {
 public:
  bool HasItem(ItemKind kind, const IHudEntity*) override { return kind == ItemKind::FireExtinguisher && held > 0; }
  std::optional<InventorySlotModel> UseItem(ItemKind kind, const IHudEntity*) override {
    if (kind == ItemKind::FireExtinguisher && held > 0) --held;
    return std::nullopt;
  }
  int held = 0;
};

TEST_F(PlayerControllerTest, TheExtinguisherGoesOutOnlyWhenHeldAndComesBackToTheHand) {
  ExtinguisherItems tools;
  // Must come before Player(), because the player joins the service that the getter returns while
  // it starts.
  RecordingItems::instance = &tools;
  PlayerController* p = Player();
  GameObject* model = world.Spawn("Extinguisher");
  model->transform()->SetParent(p->transform(), false);
  model->transform()->set_localPosition({0.2f, 1, 0.3f});
  model->SetActive(false);
  p->extinguisher = model;
  GameObject* fire = world.Spawn("Fire");
  fire->transform()->set_position({0, 0, 10});

  // With nothing held the call must fail and leave the model hidden in the hand.
  EXPECT_FALSE(p->TryUseExtinguisher(fire->transform()));
  EXPECT_FALSE(model->activeSelf());
  tools.held = 1;
  p->StartRunning();
  // Success has several effects at once: the model appears, leaves the player's hierarchy so that
  // it no longer moves with the body, and the run stops.
  EXPECT_TRUE(p->TryUseExtinguisher(fire->transform()));
  EXPECT_TRUE(model->activeSelf());
  EXPECT_EQ(model->transform()->parent(), nullptr);
  EXPECT_EQ(p->State(), PlayerController::kStanding);
  // The item is spent here and not when the extinguisher was taken out: the stock drops from 1 to
  // 0, and the model is hidden and returned to its parent.
  p->FinishExtinguishing();
  EXPECT_EQ(tools.held, 0);
  EXPECT_FALSE(model->activeSelf());
  EXPECT_EQ(model->transform()->parent(), p->transform());
  p->DetachExtinguisher();  // already in the hand: nothing
  EXPECT_FALSE(model->activeSelf());
}

}  // namespace
}  // namespace game::character_test

#include "core/CharacterRegistry.h"
#include "core/UiSoundCues.h"
#include "persistence/AnalyticsService.h"
#include "persistence/AnalyticsSession.h"
#include "world/objects/IInteractable.h"

namespace game::character_test {
namespace {

// A friend that is also a combatant, with membership set by the test. It takes its vitals from its
// own object, so Friend() has to put them there.
class TestFriend : public doubles::CombatantDouble, public INpcFriend {
 public:
  bool IsDefeated() const override { return false; }
  bool IsInTeam() const override { return inTeam; }
  LevelledVitals* Vitals() override { return GetComponent<LevelledVitals>(); }
  bool inTeam = true;
};
// A friend component that is not itself the combatant: its object's combatant answers for it.
class BareFriend : public engine::MonoBehaviour, public INpcFriend {
 public:
  bool IsDefeated() const override { return false; }
  bool IsInTeam() const override { return true; }
};

// Adds a scene with a game manager and a group of friends to the player fixture. Tests that need
// members call Level() before Friend(), because Friend() looks up the group object that the scene
// contains.
class TeamTest : public PlayerControllerTest {
 protected:
  // A level manager whose spawn group holds the friends.
  void Level() {
    world.LoadScene(R"({"objects": [
      {"id": 1, "name": "Manager", "components": [{"id": 2, "type": "GameManager", "fields": {"spawnRoot": {"ref": 3}}}]},
      {"id": 3, "name": "Friends"}]})", "Level_1", 4);
  }
  // Returns the new friend's vitals, which the tests use as its identity when comparing team
  // lists. Level() must have run first, since the friend is parented to the loaded group.
  LevelledVitals* Friend(const char* name, bool inTeam, bool bare = false) {
    GameObject* go = world.Spawn(name);
    go->transform()->SetParent(engine::GameObject::Find("Friends")->transform(), false);
    LevelledVitals* v = Vitals(go, Stats(50.f));
    if (bare) {
      // The object carries two friend components that disagree: this one is in the team, while the
      // combatant beside it is not. The query must take membership from the first and reach the
      // combatant through the object.
      go->AddComponent<BareFriend>();
      go->AddComponent<TestFriend>()->inTeam = false;  // the object's combatant, not itself a member
    } else {
      go->AddComponent<TestFriend>()->inTeam = inTeam;
    }
    return v;
  }
  // Unwraps a finished query into raw pointers that can be compared with a plain list. It does not
  // wait: an unfinished task fails the test and yields an empty list, so the result is not read
  // too early.
  template <class T>
  static std::vector<T*> Done(engine::Task<std::vector<engine::Ref<T>>>& task) {
    EXPECT_TRUE(task.IsCompleted());
    std::vector<T*> out;
    if (task.IsCompleted())
      for (const auto& r : task.Result()) out.push_back(r.get());
    return out;
  }
};

// The vitals query includes the player and puts it first, while the members query leaves it out.
// Bob is in the group but not in the team, so he appears in neither.
TEST_F(TeamTest, TheTeamQueriesListThePlayerFirstThenTheMembersInTeamOrder) {
  Level();
  PlayerController* p = Player();
  LevelledVitals* ann = Friend("Ann", true);
  Friend("Bob", false);
  LevelledVitals* cid = Friend("Cid", true, true);

  auto vitals = p->GetTeamVitalsAsync();
  EXPECT_EQ(Done(vitals), (std::vector<LevelledVitals*>{p->Vitals(), ann, cid}));
  auto members = p->GetTeamMembersAsync();
  const std::vector<ICombatant*> combatants = Done(members);
  ASSERT_EQ(combatants.size(), 2u);
  EXPECT_EQ(combatants[0]->Vitals(), ann);
  EXPECT_EQ(combatants[1]->Vitals(), cid) << "a friend component reached through its object's combatant";
  auto components = p->GetTeamMemberComponentsAsync();
  EXPECT_EQ(Done(components).size(), 2u);
  auto withSelf = p->GetTeamAsync(true);
  // The player has several bases, so the cast gives the address of its combatant part, which is
  // the pointer type that the list holds.
  EXPECT_EQ(Done(withSelf).front(), static_cast<ICombatant*>(p));
}

// A member's candidate of the team pickers, on the friend's object.
class TestMarkable : public engine::MonoBehaviour, public IMarkable, public IPayloadMarkable {
 public:
  // Both change events share one object, since the tests only look at which candidates are found.
  // Implementing both interfaces lets the same component answer either picker query.
  engine::Event<bool>& MarkedChanged() override { return changed; }
  void ForwardToMark(const InventoryChange&) override {}
  void FillMarkRecord(MarkRecord&) override {}
  void SetPayload(float) override {}
  bool IsMarked() const override { return false; }
  bool IsPayloadMarked() const override { return false; }
  engine::Event<bool>& PayloadMarkChanged() override { return changed; }
  void FillMarkRecord(PayloadMarkRecord&) override {}
  void ForwardToMark(LevelledVitals*) override {}
  void SetPayload(const UpgradeDefinition&) override {}
  engine::Event<bool> changed;
};

// Bob belongs to the team but has no candidate, so he must be skipped and not leave a null entry.
// Cid shows that the lookup goes through the object and also works for a bare friend.
TEST_F(TeamTest, TheTeamQueriesMapMembersToThePickersCandidates) {
  Level();
  PlayerController* p = Player();
  LevelledVitals* ann = Friend("Ann", true);
  Friend("Bob", true);  // no candidate
  LevelledVitals* cid = Friend("Cid", true, true);
  auto* annMark = ann->gameObject()->AddComponent<TestMarkable>();
  auto* cidMark = cid->gameObject()->AddComponent<TestMarkable>();
  auto buff = p->GetTeamMarkablesAsync();
  EXPECT_EQ(Done(buff), (std::vector<IMarkable*>{annMark, cidMark}));
  auto record = p->GetTeamPayloadMarkablesAsync();
  EXPECT_EQ(Done(record), (std::vector<IPayloadMarkable*>{annMark, cidMark}));
}

TEST_F(TeamTest, WithoutAGameManagerTheTeamIsThePlayerAloneAndTheQueryIsLogged) {
  PlayerController* p = Player();
  // Cleared after the player has started, so the message found below must come from the query
  // itself.
  world.log().Clear();
  auto vitals = p->GetTeamVitalsAsync();
  EXPECT_EQ(Done(vitals), (std::vector<LevelledVitals*>{p->Vitals()}));
  EXPECT_TRUE(world.log().Contains("no game manager"));
}

TEST_F(TeamTest, ALevelUpRescalesThePlayerAndEveryMemberUntilThePlayerGoes) {
  Level();
  PlayerController* p = Player();
  LevelledVitals* ann = Friend("Ann", true);
  LevelledVitals* bob = Friend("Bob", false);
  std::vector<int> heard;  // levels, player as -level
  // The sign and offset tell the listeners apart in one list: at level 5 Ann adds 5, Bob would add
  // 105 and the player adds -5. One comparison thus checks both the order and that Bob was left
  // out.
  const int a = ann->LevelInfoChanged.Add([&heard](const LevelInfo& i) { heard.push_back(i.Level); });
  const int b = bob->LevelInfoChanged.Add([&heard](const LevelInfo& i) { heard.push_back(100 + i.Level); });
  const int s = p->Vitals()->LevelInfoChanged.Add([&heard](const LevelInfo& i) { heard.push_back(-i.Level); });
  // The level is set before the event is raised, because the event carries no level and the
  // rescale has to read the new one.
  TestPlayerLevel() = 5u;
  GameEvents::PlayerLevelledUp.Raise();
  world.Frames(1);
  EXPECT_EQ(heard, (std::vector<int>{-5, 5})) << "the player first, then the members in the team";

  // Counts are taken while the player lives, so each event must lose exactly one handler when it
  // goes.
  const size_t levelUps = GameEvents::PlayerLevelledUp.HandlerCount();
  const size_t focus = GameEvents::CameraFocusChanged.HandlerCount();
  const size_t tags = GameEvents::DialogTagValue.HandlerCount();
  engine::Object::Destroy(p->gameObject());
  world.Frames(1);
  EXPECT_EQ(GameEvents::PlayerLevelledUp.HandlerCount(), levelUps - 1);
  EXPECT_EQ(GameEvents::CameraFocusChanged.HandlerCount(), focus - 1);
  EXPECT_EQ(GameEvents::DialogTagValue.HandlerCount(), tags - 1);
  // Ann is still alive and listening, so an empty list after the second event shows that the
  // rescale was driven by the player that is now gone.
  heard.clear();
  GameEvents::PlayerLevelledUp.Raise();
  world.Frames(1);
  EXPECT_TRUE(heard.empty());
  // The player's own vitals were destroyed with it, so only the handlers on the two friends are
  // left to remove before the list they refer to goes out of scope.
  ann->LevelInfoChanged.Remove(a);
  bob->LevelInfoChanged.Remove(b);
  (void)s;
}

// Counts two of the cues and ignores the rest: cue 8, played when the player arrives at an
// interactable, and cue 14, played when a camera focus ends.
class CountingCues : public UiSoundCues {
 public:
  void Initialize(const ServiceArgs&) override {}
  void PlayCue0() override {}
  void PlayCue1() override {}
  void PlayCue2() override {}
  void PlayCue3() override {}
  void PlayCue4() override {}
  void PlayPurchase() override {}
  void SetHoldLoop(bool) override {}
  void PlayCue8() override { ++arrivals; }
  void PlayCue9() override {}
  void PanelOpened(int) override {}
  void PanelClosed(int) override {}
  void PlayCue14() override { ++healthCues; }
  void PlayCue16() override {}
  void PlayCue15() override {}
  int arrivals = 0, healthCues = 0;
  static inline CountingCues* instance = nullptr;
  static UiSoundCues* Get() { return instance; }
};

// Counts prompts and interactions and always reports itself available, so only the player's own
// list decides what gets used.
class TestInteractable : public engine::MonoBehaviour, public IInteractable {
 public:
  void SetRemovalCallback(RemovalCallback) override {}
  void ShowPrompt(int) override { ++shown; }
  void Interact() override { ++interactions; }
  void HidePrompt() override {}
  bool IsAvailable() const override { return true; }
  int shown = 0, interactions = 0;
};

// Puts the counting cues behind the locator before a player is created. The teardown undoes this
// first and then lets the base fixture finish.
class PlayerReactionsTest : public PlayerControllerTest {
 protected:
  void SetUp() override {
    PlayerControllerTest::SetUp();
    CountingCues::instance = &cues;
    ServiceLocator<UiSoundCues>::SetSource(&CountingCues::Get);
  }
  void TearDown() override {
    ServiceLocator<UiSoundCues>::SetSource(nullptr);
    CountingCues::instance = nullptr;
    PlayerControllerTest::TearDown();
  }
  CountingCues cues;
};

TEST_F(PlayerReactionsTest, AnEndedCameraFocusPlaysTheHealthCueAndADialogReplyIsKept) {
  PlayerController* p = Player();
  // The cue belongs to the end of a focus, so of the four notices only the two false ones count.
  for (const bool focused : {true, false, true, false}) GameEvents::CameraFocusChanged.Raise(focused);
  EXPECT_EQ(cues.healthCues, 2);
  EXPECT_EQ(p->lastDialogReply(), 0);
  GameEvents::DialogTagValue.Raise(2);
  EXPECT_EQ(p->lastDialogReply(), 2);
}

TEST_F(PlayerReactionsTest, InteractablesThePlayerStandsInArePromptedAndTheFirstInteracts) {
  PlayerController* p = Player();
  auto interactable = [this](const char* name) {
    GameObject* go = world.Spawn(name);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->set_isTrigger(true);
    return std::make_pair(box, go->AddComponent<TestInteractable>());
  };
  auto [doorBox, door] = interactable("Door");
  auto [fuseBox, fuse] = interactable("Fuse");
  // The trigger callbacks are called directly, so neither object has to overlap the player. The
  // third call repeats the door and must not play another arrival cue, which keeps the count at 2.
  p->OnTriggerEnter(doorBox);
  p->OnTriggerEnter(fuseBox);
  p->OnTriggerEnter(doorBox);  // listed once
  EXPECT_EQ(cues.arrivals, 2);
  p->OnTriggerExit(doorBox);
  // Leaving the door makes the fuse the first entry. The interaction removes it from the list, so
  // the second call finds nothing to use.
  p->Interact();
  EXPECT_EQ(door->interactions, 0) << "the door was left";
  EXPECT_EQ(fuse->interactions, 1);
  p->Interact();  // the fuse was unlisted by its interaction
  EXPECT_EQ(fuse->interactions, 1);
}

TEST_F(PlayerReactionsTest, ThePlayerIsRegisteredWhileItLivesAndItsDeathCountsOnce) {
  // The session has to exist before the death, because the count is read from that session's
  // counters.
  AnalyticsService::StartSession(1);
  PlayerController* p = Player();
  EXPECT_EQ(items.initializes, 1) << "the item service is initialised before the player joins it";
  CharacterRegistry* registry = CharacterRegistry::Instance();
  ASSERT_NE(registry, nullptr);
  EXPECT_EQ(registry->Objects(CharacterRegistry::kPlayer), (std::vector<engine::Object*>{p}));
  DamageInfo hit;
  hit.AttackType = 5;
  // The cast gives the null a type, so the call goes to the overload that takes a game object and
  // a damage record.
  p->OnKilled(static_cast<GameObject*>(nullptr), hit);
  p->OnKilled(static_cast<GameObject*>(nullptr), hit);  // a later notice: no second count
  ASSERT_NE(AnalyticsService::Session(), nullptr);
  EXPECT_EQ(AnalyticsService::Session()->Counters().GetCount(p->deathAnalyticsFlag), 1);
  engine::Object::Destroy(p->gameObject());
  world.Frames(1);
  EXPECT_TRUE(registry->Objects(CharacterRegistry::kPlayer).empty());
}

}  // namespace
}  // namespace game::character_test

#include "engine/input/InputActionAsset.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/input/PlayerInput.h"
#include "input_camera/InputActionsHolder.h"
#include "input_camera/SwipeGestureInput.h"

namespace game::character_test {
namespace {

// The player bound to the scene's input holder with the game's controls and handler sets.
class ScriptedInputTest : public PlayerControllerTest {
 protected:
  // Binds the game's own controls to a scene object, so that key events travel the whole way from
  // the keyboard to the player.
  void SetUp() override {
    // Taken before the base SetUp, which switches the assets path to the temporary folder. Read
    // afterwards, the path would point to a place without the controls.
    const std::filesystem::path project = engine::Application::assetsPath();
    PlayerControllerTest::SetUp();
    // The project's assets folder was replaced by the temporary one; take the game's controls along.
    std::ifstream in(project / "input/GameControls.inputactions", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    world.WriteAsset("input/GameControls.inputactions", text);
    engine::GameObject* go = world.Spawn("Input");
    auto* asset = dynamic_cast<engine::InputActionAsset*>(engine::AssetDatabase::Load("input/GameControls.inputactions"));
    ASSERT_NE(asset, nullptr);
    auto* playerInput = go->AddComponent<engine::PlayerInput>();
    playerInput->set_defaultActionMap("Player");
    playerInput->set_defaultControlScheme("Keyboard&Mouse");
    playerInput->set_actions(asset);
    go->AddComponent<SwipeGestureInput>();
    go->AddComponent<InputActionsHolder>();
  }
  // Queues a change of the W key alone: 1 presses it and 0 releases it. The input system handles
  // it in a later update, so frames must run before the player reacts.
  void Key(float value) { engine::InputSystem::QueueDeltaStateEvent(engine::Keyboard::current()->wKey(), value); }
};

TEST_F(ScriptedInputTest, TheMoveKeyRunsThePlayerForwardAndItsReleaseStopsIt) {
  PlayerController* p = Player();
  std::vector<int> states;
  const int id = p->AddStateChanged([&states](int s) { states.push_back(s); });
  auto z = [p] { return p->transform()->position().z; };
  Key(1);
  world.Seconds(1.f);
  EXPECT_EQ(p->State(), PlayerController::kRunning);
  // One second at 3.5 units per second; the tolerance covers the delay before the key is processed
  // and the run state entered.
  EXPECT_NEAR(z(), 3.5f, 0.15f) << "about a second of running";
  Key(0);
  world.Seconds(0.2f);
  EXPECT_EQ(p->State(), PlayerController::kStanding);
  const float stopped = z();
  world.Seconds(0.5f);
  EXPECT_NEAR(z(), stopped, 1e-4f);
  EXPECT_EQ(states, (std::vector<int>{2, 4})) << "a held key runs once, not again every frame";
  p->RemoveStateChanged(id);
}

}  // namespace
}  // namespace game::character_test

#include "characters/combat/Cooldown.h"
#include "characters/combat/PlayerCombat.h"
#include "characters/player/IdLookup.h"
#include "characters/player/ThrowTrajectory.h"
#include "core/Singleton.h"
#include "persistence/AppBootstrap.h"
#include "persistence/PlayerProgressService.h"

namespace game::character_test {
namespace {

// Builds an upgrade record as if it had been purchased. Values that a kind does not use stay at
// zero.
UpgradeDefinition Bought(UpgradeKind kind, float value, float value2 = 0.f, float value3 = 0.f) {
  UpgradeDefinition d;
  d.kind = kind;
  d.value = value;
  d.value2 = value2;
  d.value3 = value3;
  return d;
}

// A fighting player (its combat applies the bought upgrades at its start) with 10 damage.
class UpgradedPlayerTest : public TeamTest {
 protected:
  void SetUp() override {
    TeamTest::SetUp();
    // The catalog source yields null, so the upgrades in these tests are the ones they add
    // themselves.
    AppBootstrap::SetCatalogSource([]() -> const UpgradeCatalog* { return nullptr; });
    PlayerProgressService* hub = Singleton<AppBootstrap, PlayerProgressService>::Instance();
    ASSERT_NE(hub, nullptr);
    world.Frames(1);
    records = hub->Upgrades();
    ASSERT_NE(records, nullptr);
    // The hub is a singleton and may hold purchases from an earlier test, so the records start
    // empty here.
    records->Reset();
    // Stored now but run by Player(), while the object is inactive. Purchases must therefore be
    // recorded before Player() is called, since combat applies them when it starts.
    addParts = [](GameObject* go) {
      LevelledVitals* v = go->GetComponent<LevelledVitals>();
      v->stats->BaseDamage = 10.f;
      // The base damage was changed after the vitals were set up, so they are recomputed from the
      // stats to take the new value.
      v->ResetFromStats();
      go->AddComponent<IdLookup>();
      go->AddComponent<ThrowTrajectory>();
      for (int i = 0; i < 3; ++i) go->AddComponent<CooldownComponent>();
      go->AddComponent<PlayerCombat>();
    };
  }
  IUpgradeRecords* records = nullptr;
};

// From 10 damage and 100 health, 10 percent each gives 11 and 110. A level-up that lost the
// upgrades would show 10 and 100 again, while one that added the other two a second time would
// push the multipliers past 1.2 and 1.5.
TEST_F(UpgradedPlayerTest, ALevelUpKeepsTheBoughtHealthAndDamageUpgradesWithoutCompoundingTheOthers) {
  records->AddIfAbsent("damage", Bought(UpgradeKind::Damage, 10.f));
  records->AddIfAbsent("health", Bought(UpgradeKind::MaxHealth, 10.f));
  records->AddIfAbsent("speed", Bought(UpgradeKind::AnimationSpeed, 20.f));
  records->AddIfAbsent("bonus", Bought(UpgradeKind::LowHealthBonus, 50.f, 30.f));
  Level();
  PlayerController* p = Player();
  world.Frames(1);
  LevelledVitals* v = p->Vitals();
  EXPECT_FLOAT_EQ(v->Damage(), 11.f);
  EXPECT_FLOAT_EQ(v->MaxHealth(), 110.f);

  TestPlayerLevel() = 1u;
  GameEvents::PlayerLevelledUp.Raise();
  world.Frames(1);
  EXPECT_FLOAT_EQ(v->Damage(), 11.f);
  EXPECT_FLOAT_EQ(v->MaxHealth(), 110.f);
  // The level-up also leaves the player at full health, measured against the upgraded maximum.
  EXPECT_FLOAT_EQ(v->CurrentHealth(), 110.f);
  EXPECT_FLOAT_EQ(v->AnimationMultiplier(), 1.2f);
  EXPECT_FLOAT_EQ(v->BonusMultiplier(), 1.5f);
}

// A member's row owner, beside its candidate.
class TestOwner : public engine::MonoBehaviour, public IHudEntity {
 public:
  void OnSlotChanged(const InventorySlotChange&) override {}
  std::string NameKey() const override { return {}; }
  engine::Vector3 WorldPosition() const override { return {}; }
  bool MatchesTag() const override { return false; }
  LevelledVitals* Vitals() override { return nullptr; }
  float BarMaximum() const override { return 0.f; }
  engine::Sprite* Icon() const override { return nullptr; }
};

// Remembers the payload it is given and counts as marked once that is above zero, so the test can
// see the value arrive.
class MarkedMember : public TestMarkable {
 public:
  void SetPayload(float v) override { payload = v; }
  bool IsMarked() const override { return payload > 0.f; }
  float payload = 0.f;
};

TEST_F(UpgradedPlayerTest, AMemberWhoseRowGetsItsOwnerReachesTheBoughtBuffPicker) {
  records->AddIfAbsent("buff", Bought(UpgradeKind::FriendChanceAttack, 15.f));
  Level();
  PlayerController* p = Player();
  world.Frames(1);
  ASSERT_TRUE(items.containerHandler);
  // Rook is not in the friends group and has no friend component, so the team queries would not
  // list it. Only the row change with its owner leads the player to the candidate on the same
  // object.
  GameObject* rook = world.Spawn("Rook");
  auto* owner = rook->AddComponent<TestOwner>();
  auto* member = rook->AddComponent<MarkedMember>();
  // The player's own row arrives by the same handler and must be passed over, so that the player
  // is not treated as a member of its own team.
  items.containerHandler(ContainerChange{true, p});  // the player's own row: no member
  items.containerHandler(ContainerChange{true, owner});
  EXPECT_FLOAT_EQ(member->payload, 15.f);
}

TEST_F(UpgradedPlayerTest, TheBoughtDrainTakesFromTheTeamTheQueryReturns) {
  // Ann's floor comes from the second value: 20 percent of her 50 maximum is 10, so she can give
  // all 30 points by herself.
  records->AddIfAbsent("drain", Bought(UpgradeKind::LifeDrain, 30.f, 20.f, 1000.f));
  Level();
  LevelledVitals* ann = Friend("Ann", true);  // 50 maximum
  PlayerController* p = Player();
  world.Frames(1);
  // Leaves the player at 20 of 100, so the full 30 points fit under the maximum and the result is
  // 50.
  p->Vitals()->TakeDamage(80.f);
  p->Combat()->UseHealthDrain();
  // The drain is checked only after a frame has run, because it goes through the team query, which
  // delivers its result as a task.
  world.Frames(1);
  // The goal is 30 points; Ann gives them from 50 down to 20, above her floor of 10.
  EXPECT_FLOAT_EQ(ann->CurrentHealth(), 20.f);
  EXPECT_FLOAT_EQ(p->Vitals()->CurrentHealth(), 50.f);
}

}  // namespace
}  // namespace game::character_test
