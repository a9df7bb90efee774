// Fires and the extinguisher: the shrinking step by step, growing back, the fire that can always be
// put out, a door fire burning what stands in it, pausing while it is put out and freeing its door.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_fx/AudioTypes.h"
#include "audio_fx/SoundId.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/RuntimeInitialize.h"
#include "audio_fx/DoorSounds.h"
#include "audio_fx/FireSounds.h"
#include "characters/ICombatant.h"
#include "characters/IDamageReceiver.h"
#include "characters/PlayerController.h"
#include "characters/combat/TargetDetector.h"
#include "core/CoreTypes.h"
#include "core/GameServices.h"
#include "core/TargetRegistryService.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/testing/TestWorld.h"
#include "world/WorldTypes.h"
#include "world/objects/DoorController.h"
#include "world/objects/Fires.h"
#include "world/tests/level_object_fakes.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

// Records every height written to the flames' scale.
class ScaleProbe : public engine::MonoBehaviour {
 public:
  // Takes the starting height as the reference, so that the unshrunk size is not recorded as a
  // change.
  void Start() override { last_ = transform()->localScale().y; }
  void LateUpdate() override {
    const float y = transform()->localScale().y;
    // Unchanged frames are skipped, so the list holds one entry per visible step however many
    // frames lie between steps.
    if (y != last_) heights.push_back(y);
    last_ = y;
  }
  std::vector<float> heights;

 private:
  float last_ = 1.0f;
};

// A burn victim: alive for the detector, and counting its damage.
class Victim : public engine::MonoBehaviour, public ICombatant, public IDamageReceiver {
 public:
  int SpareValue() const override { return 0; }
  // Stays alive whatever it takes, so burns go on and their number depends on the fire's timing
  // alone.
  bool IsAlive() const override { return true; }
  // No vitals, so whoever asks for them must cope with null.
  LevelledVitals* Vitals() override { return nullptr; }
  engine::GameObject* CharacterObject() override { return gameObject(); }
  GroupMemberIdentity Identity() const override { return {}; }
  void OnDamaged(engine::GameObject*, const DamageInfo& hit) override { hits.push_back(hit); }
  std::vector<DamageInfo> hits;
};

// Sets up a fire, a player holding an extinguisher and a replaceable target registry. A test walks
// the player into the fire's trigger, steps the world and watches the flames' scale, the service
// log and whether the fire object still exists.
class FireTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.UseProjectLayers());
    RegisterCoreTypes();
    RegisterAudioTypes();
    RegisterWorldTypes();
    engine::TypeRegistry::Register<ScaleProbe>("FireTestScaleProbe");
    engine::TypeRegistry::Register<Victim>("FireTestVictim");
    // Must be set before the service is installed, because the factory below has no captures and
    // finds the registry through this static pointer.
    registry_ = this;
    GameServices::Install(GameServiceId::TargetRegistry, [] { return static_cast<IGameService*>(&registry_->targets); });
    services.items.held = {ItemKind::FireExtinguisher};
  }
  // Takes the factory away again, since it would hand out a registry living inside a destroyed
  // fixture.
  void TearDown() override { GameServices::Install(GameServiceId::TargetRegistry, nullptr); }

  // Each call creates its own settings object, so changing the time of one fire does not affect
  // another.
  FireStats* Stats(GameObject* go, float time) {
    auto* stats = go->AddComponent<FireStats>();
    auto* settings = engine::ScriptableObject::CreateInstance<FireSettings>();
    settings->extinguishTime = time;
    stats->settings = settings;
    return stats;
  }
  GameObject* Trigger(const std::string& name) {
    GameObject* go = world.Spawn(name);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->set_isTrigger(true);
    // The box reaches 2 from its centre: a player at z = -1 is inside and one at z = -20 is far
    // outside.
    box->set_size({4, 4, 4});
    return go;
  }
  GameObject* Child(GameObject* parent, const std::string& name) {
    GameObject* go = world.Spawn(name);
    go->transform()->SetParent(parent->transform(), false);
    return go;
  }
  // A free fire at the origin; its flames carry the probe.
  FireHazard* MakeFire(float time, Vector3 axis = {0, 1, 0}) {
    GameObject* go = Trigger("Fire");
    Stats(go, time);
    go->AddComponent<FireSounds>();
    auto* fire = go->AddComponent<FireHazard>();
    fire->shrinkAxis = axis;
    GameObject* flames = Child(go, "Flames");
    probe = flames->AddComponent<ScaleProbe>();
    fire->scaledPart = flames;
    // Runs the probe's Start while the flames still have their full height, so the first recorded
    // change is the first shrink step.
    world.Frames(1);
    return fire;
  }
  // The player facing +z, outside every trigger until moved.
  GameObject* Player(Vector3 at = {0, 0, -20}) {
    GameObject* go = world.Spawn("Player");
    go->set_tag("Player");
    go->set_layer(engine::LayerMask::NameToLayer("Player"));
    go->transform()->set_position(at);
    auto* rb = go->AddComponent<engine::Rigidbody>();
    rb->set_isKinematic(true);
    rb->set_useGravity(false);
    go->AddComponent<engine::SphereCollider>()->set_radius(0.4f);
    player = go->AddComponent<PlayerController>();
    GameObject* model = Child(go, "Extinguisher");
    // Hidden at first, so a test can read the model's active flag as "the extinguisher is in use".
    model->SetActive(false);
    player->extinguisher = model;
    world.Frames(1);
    return go;
  }
  void MoveTo(GameObject* go, Vector3 p) {
    go->transform()->set_position(p);
    world.Frames(2);
  }
  // Steps until the object is gone; answers the seconds it took (limit + 1 when it stayed).
  // The object is held by reference from before the steps that may destroy it.
  float SecondsUntilGone(const engine::Ref<GameObject>& ref, float limit) {
    // Time is counted in steps of 0.05 s, so the answer can be up to one step late. With a limit
    // of 4, a fire that stays gives 5, far from the expected times. A fire already gone on the
    // call gives 0.
    float t = 0.0f;
    while (ref && t <= limit) {
      world.Seconds(0.05f);
      t += 0.05f;
    }
    return ref ? limit + 1.0f : t;
  }

  // A plain list in place of the real registry. Find answers the first match, or null for an
  // unknown object. Unregister leaves the entry in place, so entries last until Clear or the end
  // of the fixture.
  struct Registry : TargetRegistryService {
    void Initialize(const ServiceArgs&) override {}
    void Register(GameObject* c, ICombatant* who) override { entries.emplace_back(c, who); }
    void Unregister(GameObject*) override {}
    ICombatant* Find(GameObject* c) override {
      for (auto& [go, who] : entries)
        if (go == c) return who;
      return nullptr;
    }
    void Clear() override { entries.clear(); }
    std::vector<std::pair<GameObject*, ICombatant*>> entries;
  };

  engine::test::TestWorld world;
  testing::LevelServices services;
  Registry targets;
  static inline FireTest* registry_ = nullptr;
  PlayerController* player = nullptr;
  ScaleProbe* probe = nullptr;
};

// One unit behind the fire on the z axis, so a player facing +z is inside the trigger and looks
// straight at the fire.
const Vector3 kInFire{0, 0, -1}, kAway{0, 0, -20};

TEST_F(FireTest, EveryFireGoesOutUnderTheExtinguisher) {
  struct Case {
    const char* name;
    float time;
    Vector3 axis;
    float outAfter;  // seconds of extinguishing, about
  };
  // With a time of 2 s the height drops 0.5 per second. From 1 down to 0.15 is 0.85, which takes
  // 1.7 s. An axis of 0.1 takes away just 0.1 in all and leaves 0.9, so the height limit is never
  // met and the full 2 s must pass.
  const Case cases[] = {
      {"two seconds, the default axis: out at 0.15 of the height", 2.0f, {0, 1, 0}, 1.7f},
      {"a zero time: out at once", 0.0f, {0, 1, 0}, 0.0f},
      {"a small axis: out when the time is up", 2.0f, {0, 0.1f, 0}, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log and the held items are shared by the cases. Without a reset, the count of one use
    // per case would add up.
    services.log.calls.clear();
    services.items.held = {ItemKind::FireExtinguisher};
    FireHazard* fire = MakeFire(c.time, c.axis);
    // Taken before the player enters, because the fire with zero time may be gone within the two
    // frames of MoveTo.
    engine::Ref<GameObject> fireGo(fire->gameObject());
    GameObject* p = Player();
    MoveTo(p, kInFire);
    const float took = SecondsUntilGone(fireGo, 4.0f);
    // The tolerance covers the 0.05 s counting step and the frames of MoveTo, which are not part
    // of the measured time.
    EXPECT_NEAR(took, c.outAfter, 0.15f);
    EXPECT_EQ(services.log.Count("use FireExtinguisher"), 1) << "the player's use is reported once";
    EXPECT_FALSE(player->extinguisher->activeSelf()) << "back in the hand";
    // The next fire is built at the same place, and a player left behind would start putting it
    // out too early.
    engine::Object::Destroy(p);
    world.Frames(1);
  }
}

TEST_F(FireTest, TheFlamesShrinkByAStepOfTheAxisAndAreNeverWrittenAtOrBelowTheOutHeight) {
  FireHazard* fire = MakeFire(2.0f);
  ScaleProbe* flames = probe;
  engine::Ref<GameObject> fireGo(fire->gameObject());
  std::vector<float> heights;
  GameObject* p = Player();
  MoveTo(p, kInFire);
  while (fireGo) {
    // The probe is destroyed along with the fire, so its list is copied before each step, while
    // the reference still holds. The copy can miss what was written during the very last step.
    heights = flames->heights;
    world.Seconds(0.05f);
  }
  // Steps of 0.05 from 0.95 down to 0.20 make 16 values. The next would be 0.15, the out height
  // itself, where the fire ends instead of being written.
  ASSERT_GE(heights.size(), 16u);
  EXPECT_NEAR(heights.front(), 0.95f, 1e-4f);
  for (size_t i = 1; i < heights.size(); ++i) EXPECT_NEAR(heights[i - 1] - heights[i], 0.05f, 1e-4f);
  for (float h : heights) EXPECT_GT(h, ExtinguishableFire::kOutHeight);
  EXPECT_LT(heights.back(), 0.2f + 1e-3f);
}

TEST_F(FireTest, LeavingLetsTheFireGrowBackAndAReturnContinuesFromThere) {
  FireHazard* fire = MakeFire(2.0f);
  engine::Ref<GameObject> fireGo(fire->gameObject());
  GameObject* flames = fire->scaledPart.get();
  GameObject* p = Player();
  MoveTo(p, kInFire);
  world.Seconds(1.0f);
  const float shrunk = flames->transform()->localScale().y;
  const float progress = fire->extinguishProgress();
  // One second of two gives half the height. The margin of 0.08 allows for one step of 0.05 more
  // or less.
  EXPECT_NEAR(shrunk, 0.5f, 0.08f);
  MoveTo(p, kAway);
  EXPECT_FALSE(player->extinguisher->activeSelf()) << "detached on leaving";
  world.Seconds(0.5f);
  // Growing at 0.5 per second for 0.5 s gives about 0.25. Asking for 0.15 leaves room for the step
  // in progress.
  EXPECT_GT(flames->transform()->localScale().y, shrunk + 0.15f) << "growing back at the same rate";
  // Progress is counted in seconds and runs backwards while nobody extinguishes, so half a second
  // away costs 0.5.
  EXPECT_NEAR(fire->extinguishProgress(), progress - 0.5f, 0.12f);
  EXPECT_TRUE(fire->shrinkRunning());
  MoveTo(p, kInFire);  // back before the progress fell below 0
  EXPECT_EQ(fire->extinguishDirection(), 1);
  const float rest = SecondsUntilGone(fireGo, 3.0f);
  // With a progress of 1.0 on leaving, 0.5 is left on return, so about 1.7 - 0.5 = 1.2 s remain.
  EXPECT_NEAR(rest, 1.7f - (progress - 0.5f), 0.2f);
}


TEST_F(FireTest, AFireStartedWithoutAPlayerGoesOutWithoutCallingOne) {
  FireHazard* fire = MakeFire(1.0f);
  engine::Ref<GameObject> fireGo(fire->gameObject());
  Player();
  // Started by a direct call, not through the trigger, so the fire has no player to report to. The
  // one spawned above stands 20 units away and must not be called.
  fire->StartExtinguishing();
  EXPECT_LT(SecondsUntilGone(fireGo, 2.0f), 1.2f);
  EXPECT_FALSE(services.log.Has("use FireExtinguisher"));
}

TEST_F(FireTest, APlayerWithoutAnExtinguisherChangesNothing) {
  services.items.held.clear();
  FireHazard* fire = MakeFire(1.0f);
  GameObject* p = Player();
  MoveTo(p, kInFire);
  // Longer than the fire's time of 1 s, so a shrink that had started would have shown.
  world.Seconds(1.5f);
  EXPECT_FALSE(fire->shrinkRunning());
  EXPECT_EQ(fire->scaledPart->transform()->localScale().y, 1.0f);
}

TEST_F(FireTest, AFireThatIsOutStaysUntilItsSoundHasFadedAndThenGoes) {
  engine::RuntimeInitialize::RunBeforeFirstScene();  // the main-thread dispatcher that runs sound ends
  GameObject* go = Trigger("Fire");
  // Inactive until the sound entry is added, so the sound component wakes with its clip.
  go->SetActive(false);
  Stats(go, 1.0f);
  auto* sounds = go->AddComponent<FireSounds>();
  SoundEntry e;
  e.Id = SoundId::Fire;
  // The clip lasts 5 s. The fire is gone less than 4 s after the start, so its removal cannot have
  // waited for the clip to end.
  e.Clip = engine::AudioClip::Create(std::string(SoundIdName(SoundId::Fire)), 5 * 44100, 1, 44100);
  sounds->entries().push_back(e);
  auto* fire = go->AddComponent<FireHazard>();
  fire->scaledPart = Child(go, "Flames");
  go->SetActive(true);
  world.Frames(1);
  engine::Ref<GameObject> ref(go);
  fire->StartExtinguishing();
  world.Seconds(1.0f);
  // At a time of 1 s the flames reach the out height after about 0.85 s, so the fire is out here
  // although its object remains.
  ASSERT_TRUE(fire->isOut());
  EXPECT_TRUE(ref) << "the loop fades out first";
  EXPECT_LT(SecondsUntilGone(ref, 4.0f), 3.0f);
}

TEST(BurnDamage, IsTheDrawLessTheResistanceTowardZeroAndNeverNegative) {
  struct Case {
    int draw;
    float resistance;
    float amount;
  };
  // Fractions are cut off: 5 - 2.5 = 2.5 gives 2. A result below zero becomes 0, as in 3 - 7.5. A
  // negative resistance adds damage: 10 + 1.5 = 11.5 gives 11.
  for (const Case c : {Case{5, 0.0f, 5.0f}, Case{5, 2.5f, 2.0f}, Case{5, 5.0f, 0.0f}, Case{3, 7.5f, 0.0f},
                       Case{0, 0.4f, 0.0f}, Case{10, -1.5f, 11.0f}}) {
    SCOPED_TRACE(std::to_string(c.draw) + " less " + std::to_string(c.resistance));
    EXPECT_EQ(DoorFire::BurnAmount(c.draw, c.resistance), c.amount);
  }
  FireStats stats;
  // The upper bound is not drawn, so the range 4 to 5 leaves 4 as the sole outcome and the random
  // draw becomes predictable. The null victim has no resistance to subtract.
  stats.minDamage = 4;
  stats.maxDamage = 5;
  const DamageInfo hit = DoorFire::ComputeBurnDamage(&stats, nullptr);
  EXPECT_EQ(hit.Amount, 4.0f);
  EXPECT_FALSE(hit.IsCritical);
  EXPECT_EQ(hit.AttackType, DoorFire::kBurnAttack);
}

// Adds a blocked door, the fire in front of it and a detector that finds burn victims. Build must
// come before Friend or Player, since the tests count burn times from the fire's start.
class DoorFireTest : public FireTest {
 protected:
  // The door at z = 6 and its fire in front of it at the origin; the fire's detector sees 6 around.
  void Build(float time = 2.0f) {
    GameObject* doorGo = world.Spawn("Door");
    doorGo->set_layer(engine::LayerMask::NameToLayer("Door"));
    // Beyond the fire as seen from kInFire, so a player facing +z looks towards both the fire and
    // the door.
    doorGo->transform()->set_position({0, 0, 6});
    doorGo->AddComponent<engine::BoxCollider>()->set_size({4, 4, 0.4f});
    doorGo->AddComponent<DoorSounds>();
    door = doorGo->AddComponent<DoorController>();
    door->blockState = DoorBlockState::Fire;
    GameObject* go = Trigger("DoorFire");
    auto* stats = Stats(go, time);
    // A wide range on purpose: the tests check the bounds, from 1 up to but not including 100, and
    // not one exact amount.
    stats->minDamage = 1;
    stats->maxDamage = 100;
    GameObject* eyes = Child(go, "Eyes");
    detector = eyes->AddComponent<TargetDetector>();
    // The burns follow this interval, which is why the tests expect one every 0.5 s.
    detector->ScanIntervalTime = 0.5f;
    // All round and 6 far, so a victim at (1, 0, 1), about 1.4 away, is seen without being turned
    // to.
    detector->DetectionRadius = 6.0f;
    detector->DetectionAngle = 360.0f;
    flames = Child(go, "Flames");
    fire = go->AddComponent<DoorFire>();
    fire->blockedDoor = door;
    fire->fireObject = flames;
    world.Frames(1);
  }
  Victim* Friend(Vector3 at) {
    GameObject* go = world.Spawn("Friend");
    go->set_tag("Friend");
    go->set_layer(engine::LayerMask::NameToLayer("Friend"));
    go->transform()->set_position(at);
    auto* rb = go->AddComponent<engine::Rigidbody>();
    rb->set_isKinematic(true);
    rb->set_useGravity(false);
    go->AddComponent<engine::SphereCollider>()->set_radius(0.4f);
    auto* v = go->AddComponent<Victim>();
    // The victim does not register itself. Without this entry, Find answers null for its object.
    targets.Register(go, v);
    world.Frames(1);
    return v;
  }

  DoorController* door = nullptr;
  TargetDetector* detector = nullptr;
  GameObject* flames = nullptr;
  DoorFire* fire = nullptr;
};

TEST_F(DoorFireTest, BurnsEveryScanIntervalFromOneSecondAndPausesWhileExtinguished) {
  // Four seconds keep the fire alive through the test: it would need about 3.4 s of extinguishing
  // and gets about 1.5.
  Build(4.0f);
  Victim* v = Friend({1, 0, 1});
  world.Seconds(0.9f);
  EXPECT_TRUE(v->hits.empty()) << "the first burn comes at 1.0 s";
  world.Seconds(1.2f);  // 1.0, 1.5, 2.0
  ASSERT_EQ(v->hits.size(), 3u);
  for (const DamageInfo& h : v->hits) {
    EXPECT_EQ(h.AttackType, DoorFire::kBurnAttack);
    EXPECT_GE(h.Amount, 1.0f);
    EXPECT_LT(h.Amount, 100.0f);
  }
  GameObject* p = Player();
  MoveTo(p, kInFire);
  EXPECT_TRUE(fire->extinguishing());
  world.Seconds(1.5f);
  EXPECT_EQ(v->hits.size(), 3u) << "no burn while the player puts it out";
  MoveTo(p, kAway);
  EXPECT_FALSE(fire->extinguishing());
  // Holds two intervals of 0.5 s, so at least two new burns join the earlier three.
  world.Seconds(1.1f);
  EXPECT_GE(v->hits.size(), 5u) << "burning again once the player left";
}

TEST_F(DoorFireTest, OutItClearsTheDoorSaysItsLinesAndTheFlamesGoLater) {
  Build();
  // The flames are destroyed later in the test, and this reference can then be asked safely where
  // the raw pointer could not.
  engine::Ref<GameObject> flamesRef(flames);
  Victim* v = Friend({1, 0, 1});
  GameObject* p = Player();
  // Cleared last, so that the exact list below starts with the player's entry.
  services.log.calls.clear();
  MoveTo(p, kInFire);
  world.Seconds(1.8f);
  // The component switches itself off when out, while its object stays for the flames' delayed
  // end.
  ASSERT_FALSE(fire->enabled()) << "out after about 1.7 s";
  EXPECT_EQ(door->blockState, DoorBlockState::None);
  EXPECT_TRUE(door->isOpen()) << "the door is retried";
  const std::vector<std::string> expected = {"use FireExtinguisher", "line 15", "line 14"};
  EXPECT_EQ(services.log.calls, expected);
  // Out at about 1.7 s, the flames should go at about 4.7 s. This check falls at 4.3 s and the
  // next one at 5.0 s.
  world.Seconds(2.5f);
  EXPECT_TRUE(flamesRef) << "the flames linger";
  const size_t burns = v->hits.size();
  world.Seconds(0.7f);
  EXPECT_FALSE(flamesRef) << "gone 3.0 s after";
  // Together with the 0.7 s before, this covers three scan intervals without a burn.
  world.Seconds(1.0f);
  EXPECT_EQ(v->hits.size(), burns) << "no more burning";
}

TEST_F(DoorFireTest, StartedWithoutAPlayerItStillGoesOutAndStopsBurning) {
  Build(1.0f);
  Victim* v = Friend({1, 0, 1});
  fire->StartExtinguishing();
  // The fire is out after about 0.85 s, before the first burn would be due at 1.0 s, so the victim
  // must stay unhurt to the end.
  world.Seconds(1.5f);
  EXPECT_FALSE(fire->enabled());
  EXPECT_EQ(door->blockState, DoorBlockState::None);
  EXPECT_FALSE(services.log.Has("use FireExtinguisher"));
  world.Seconds(2.0f);
  EXPECT_TRUE(v->hits.empty());
}

TEST(DoorFireFacing, AcceptsAboutEighteenDegrees) {
  engine::test::TestWorld world;
  GameObject* viewer = world.Spawn("Viewer");
  GameObject* target = world.Spawn("Target");
  struct Case {
    Vector3 at;
    bool facing;
  };
  // The offsets 3 and 4 at distance 10 lie about 16.7 and 21.8 degrees off the forward axis, one
  // on each side of the limit. The last target is directly behind.
  for (const Case c : {Case{{0, 0, 10}, true}, Case{{3, 0, 10}, true}, Case{{4, 0, 10}, false}, Case{{0, 0, -10}, false}}) {
    target->transform()->set_position(c.at);
    EXPECT_EQ(DoorFire::IsFacing(viewer->transform(), target->transform()), c.facing) << c.at.x << " " << c.at.z;
  }
}

}  // namespace
}  // namespace game
