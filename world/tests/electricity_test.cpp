// Electricity: who the hazard kills and how often, the fuse box that works once and cuts the power
// 1.5 s after its lever turned, and the toggle set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_fx/AudioTypes.h"
#include "audio_fx/ElectricBoxSounds.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/RuntimeInitialize.h"
#include "audio_fx/ElectricitySounds.h"
#include "audio_fx/FuseSounds.h"
#include "characters/ICombatant.h"
#include "characters/IDamageReceiver.h"
#include "characters/vitals/CharacterStats.h"
#include "characters/vitals/LevelledVitals.h"
#include "core/CharacterContracts.h"
#include "core/CoreTypes.h"
#include "core/GameplayEventHub.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/testing/TestWorld.h"
#include "world/WorldTypes.h"
#include "world/objects/Electricity.h"
#include "audio_fx/SoundId.h"
#include "world/tests/level_object_fakes.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

// Plays the character that the hazard may hit. It is alive on each query and stores damage instead
// of losing health, so a second lethal hit is still delivered and can be counted. Its vitals come
// from the LevelledVitals on the same object, which Walker adds before this component.
class Body : public engine::MonoBehaviour, public ICombatant, public IDamageReceiver {
 public:
  int SpareValue() const override { return 0; }
  bool IsAlive() const override { return true; }
  LevelledVitals* Vitals() override { return GetComponent<LevelledVitals>(); }
  engine::GameObject* CharacterObject() override { return gameObject(); }
  GroupMemberIdentity Identity() const override { return 0; }
  void OnDamaged(engine::GameObject*, const DamageInfo& hit) override { hits.push_back(hit); }
  std::vector<DamageInfo> hits;
};

// Carries the friend interface and nothing else. Two walkers can then share the tag "Friend" and
// differ just in this component, which shows that the tag alone does not make a victim.
class FriendMark : public engine::MonoBehaviour, public INpcFriend {
 public:
  bool IsDefeated() const override { return false; }
  bool IsInTeam() const override { return true; }
};

// Builds a hazard or fuse box and a walker, then moves the walker in and out of trigger boxes
// while simulated time runs. Results are read back from the walker's stored hits, from the ids
// collected off the event hub and from the service log.
class ElectricityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here leaves SetUp early and gtest skips the test body. TearDown still runs,
    // and then passes the token's initial 0 to Remove.
    ASSERT_TRUE(world.UseProjectLayers());
    RegisterCoreTypes();
    RegisterAudioTypes();
    RegisterWorldTypes();
    engine::TypeRegistry::Register<Body>("ElectricityTestBody");
    engine::TypeRegistry::Register<FriendMark>("ElectricityTestFriend");
    // The handler captures this fixture while the event belongs to the hub and outlives it.
    // TearDown must remove it, or a later event would write into a destroyed vector.
    interacted_ = GameplayEventHub::ObjectInteracted.Add([this](int id) { interactions.push_back(id); });
  }
  void TearDown() override { GameplayEventHub::ObjectInteracted.Remove(interacted_); }

  GameObject* Trigger(const std::string& name, Vector3 at) {
    GameObject* go = world.Spawn(name);
    go->transform()->set_position(at);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->set_isTrigger(true);
    // Two units per side means the box reaches 1 from its centre. With a walker's radius of 0.4,
    // contact ends about 1.4 away along an axis.
    box->set_size({2, 2, 2});
    return go;
  }
  ElectricHazard* Hazard(Vector3 at = {0, 0, 0}) {
    GameObject* go = Trigger("Wire", at);
    go->AddComponent<engine::MeshRenderer>();
    go->AddComponent<ElectricitySounds>();
    auto* h = go->AddComponent<ElectricHazard>();
    GameObject* sparks = world.Spawn("Sparks");
    sparks->transform()->SetParent(go->transform(), false);
    h->activeEffect = sparks;
    h->offMaterial = engine::ScriptableObject::CreateInstance<engine::Material>();
    // Lets the components start with the effect and the material already set, before a test brings
    // anyone near.
    world.Frames(1);
    return h;
  }
  // Makes a kinematic body without gravity, so it stays where MoveTo puts it. It starts 20 units
  // back, outside the triggers used here, so that the first move onto one counts as an entry.
  Body* Walker(const std::string& tag, bool npcFriend, Vector3 at = {0, 0, -20}) {
    GameObject* go = world.Spawn(tag);
    go->set_tag(tag);
    go->transform()->set_position(at);
    auto* rb = go->AddComponent<engine::Rigidbody>();
    rb->set_isKinematic(true);
    rb->set_useGravity(false);
    go->AddComponent<engine::SphereCollider>()->set_radius(0.4f);
    auto* vitals = go->AddComponent<LevelledVitals>();
    auto* stats = engine::ScriptableObject::CreateInstance<CharacterStats>();
    // This is the 80 that the kill test expects as the damage amount. The stats must be assigned
    // before ResetFromStats reads them.
    stats->MAXHealth = 80;
    vitals->stats = stats;
    vitals->ResetFromStats();
    if (npcFriend) go->AddComponent<FriendMark>();
    auto* b = go->AddComponent<Body>();
    world.Frames(1);
    return b;
  }
  // The frames give physics time to notice the new overlap. Tests that must act within the
  // hazard's short delay pass 1 to use up less of it.
  void MoveTo(GameObject* go, Vector3 p, int frames = 2) {
    go->transform()->set_position(p);
    world.Frames(frames);
  }
  // The next Random.value will be above one half: the delay is then at least 0.1 s.
  static void LongDelayNext() {
    // Tries seeds 1, 2, 3 and so on until the first draw exceeds 0.5. Drawing has advanced the
    // generator, so the same seed is set again and the next caller gets that same number. Call it
    // directly before the entry, because another draw in between would use the number up.
    for (int seed = 1;; ++seed) {
      engine::Random::InitState(seed);
      if (engine::Random::value() > 0.5f) {
        engine::Random::InitState(seed);
        return;
      }
    }
  }

  engine::test::TestWorld world;
  testing::LevelServices services;
  std::vector<int> interactions;
  HubToken interacted_ = 0;
};

// The fuse box tests put their box at the origin too, so there kOnWire means standing at the fuse
// box.
const Vector3 kOnWire{0, 0, 0}, kAway{0, 0, -20};

TEST_F(ElectricityTest, OnlyThePlayerAndNpcFriendsAreKilled) {
  struct Case {
    const char* tag;
    bool npcFriend;
    bool hit;
  };
  // The two "Friend" rows have the same tag and opposite results, so the interface is what decides
  // for them.
  const Case cases[] = {{"Player", false, true}, {"Monster", false, false}, {"Friend", true, true}, {"Friend", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + (c.npcFriend ? " with the friend controller" : ""));
    ElectricHazard* h = Hazard();
    Body* b = Walker(c.tag, c.npcFriend);
    MoveTo(b->gameObject(), kOnWire);
    world.Seconds(0.3f);
    // Fatal on purpose, since hits[0] is read below and must exist.
    ASSERT_EQ(b->hits.size(), c.hit ? 1u : 0u);
    if (c.hit) {
      EXPECT_EQ(b->hits[0].Amount, 80.0f) << "the whole maximum health";
      EXPECT_EQ(b->hits[0].AttackType, ElectricHazard::kElectricAttack);
      EXPECT_FALSE(b->hits[0].IsCritical);
    }
    // Each case builds its hazard at the origin. Without this clean-up the next walker would stand
    // in two hazards and be hit twice.
    engine::Object::Destroy(h->gameObject());
    engine::Object::Destroy(b->gameObject());
    world.Frames(1);
  }
}

TEST_F(ElectricityTest, TwoEntriesHitTwiceAndLeavingOrSwitchingOffDuringTheDelayStillHits) {
  ElectricHazard* h = Hazard();
  Body* b = Walker("Player", false);
  LongDelayNext();
  MoveTo(b->gameObject(), kOnWire, 1);
  MoveTo(b->gameObject(), kAway, 1);
  // By now the victim has left and the hazard is off, yet the hit below still arrives: the pending
  // hit is decided on entry and neither event cancels it.
  h->SwitchOff();
  EXPECT_TRUE(b->hits.empty()) << "still waiting";
  world.Seconds(0.3f);
  EXPECT_EQ(b->hits.size(), 1u);

  // Placed 10 units aside, away from the first hazard, which stays switched off at the origin.
  ElectricHazard* second = Hazard({10, 0, 0});
  MoveTo(b->gameObject(), {10, 0, 0});
  MoveTo(b->gameObject(), kAway);
  MoveTo(b->gameObject(), {10, 0, 0});
  world.Seconds(0.3f);
  // One hit from the first hazard plus two entries into the second make 3.
  EXPECT_EQ(b->hits.size(), 3u) << "each entry its own routine";
  EXPECT_FALSE(second->switchedOff());
}

TEST_F(ElectricityTest, AVictimDestroyedDuringTheDelayIsLeftAlone) {
  Hazard();
  Body* b = Walker("Player", false);
  LongDelayNext();
  MoveTo(b->gameObject(), kOnWire, 1);
  // The pointer must not be used after this, so nothing is checked through it. Getting through the
  // delay without a crash is the test.
  engine::Object::Destroy(b->gameObject());
  world.Seconds(0.3f);  // nothing to hit, nothing logged
  SUCCEED();
}

TEST_F(ElectricityTest, TheFuseBoxWorksOnceAndCutsThePowerAboutTwoAndAHalfSecondsAfterEntry) {
  // The wire's box spans z 9 to 11, so the player at the fuse box never touches it.
  ElectricHazard* h = Hazard({0, 0, 10});
  GameObject* box = Trigger("FuseBox", {0, 0, 0});
  box->AddComponent<FuseSounds>();
  auto* fuse = box->AddComponent<FuseBox>();
  GameObject* lever = world.Spawn("Lever");
  fuse->leverObject = lever;
  fuse->electricObject = h->gameObject();
  world.Frames(1);
  Body* p = Walker("Player", false);
  MoveTo(p->gameObject(), kOnWire);
  EXPECT_TRUE(fuse->fuseUsed());
  MoveTo(p->gameObject(), kAway);
  MoveTo(p->gameObject(), kOnWire);  // while the lever turns: nothing more
  // Stops inside the pause between the end of the lever's turn and the power cut. The lever
  // already stands near 140 degrees while the hazard is still on and no interaction has been
  // reported.
  world.Seconds(2.25f);
  EXPECT_TRUE(interactions.empty());
  EXPECT_FALSE(h->switchedOff());
  EXPECT_NEAR(lever->transform()->rotation().eulerAngles().y, 140.0f, 4.0f);
  EXPECT_TRUE(lever->isStatic);
  // Brings the total to about 2.65 s plus the frames of the moves, just past the cut at about 2.5
  // s.
  world.Seconds(0.4f);
  EXPECT_EQ(interactions, std::vector<int>{FuseBox::kInteraction});
  EXPECT_TRUE(h->switchedOff());
  EXPECT_FALSE(h->activeEffect->activeSelf());
  // The lookup answers null, so the collider is gone and no later entry can reach the hazard. The
  // renderer stays and shows the off material.
  EXPECT_EQ(h->GetComponent<engine::Collider>(), nullptr);
  EXPECT_EQ(h->GetComponent<engine::Renderer>()->sharedMaterial(), h->offMaterial.get());
  MoveTo(p->gameObject(), kAway);
  MoveTo(p->gameObject(), kOnWire);
  // Longer than one whole run of the box, so a second run would have reported itself by now.
  world.Seconds(3.0f);
  EXPECT_EQ(interactions.size(), 1u);
}

// The entry is refused at the start: the box is not marked as used, and no interaction follows
// even after more than a full run's time.
TEST_F(ElectricityTest, AFuseBoxWithoutItsElectricObjectIgnoresThePlayer) {
  GameObject* box = Trigger("FuseBox", {0, 0, 0});
  box->AddComponent<FuseSounds>();
  auto* fuse = box->AddComponent<FuseBox>();
  world.Frames(1);
  Body* p = Walker("Player", false);
  MoveTo(p->gameObject(), kOnWire);
  world.Seconds(3.0f);
  EXPECT_FALSE(fuse->fuseUsed());
  EXPECT_TRUE(interactions.empty());
}

TEST_F(ElectricityTest, TheToggleSetSetsEachObjectAsItsFlagSays) {
  GameObject* go = world.Spawn("Toggles");
  auto* set = go->AddComponent<ActivationToggleSet>();
  for (int i = 0; i < 4; ++i) {
    set->objects[static_cast<size_t>(i)] = world.Spawn("Item" + std::to_string(i));
    // Flags are true for 0 and 2 and false for 1 and 3, so both directions are covered.
    set->active[static_cast<size_t>(i)] = i % 2 == 0;
  }
  set->Apply();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(set->objects[static_cast<size_t>(i)]->activeSelf(), i % 2 == 0) << i;
}


// The message source below is a lambda without captures, so it reaches the fixture's messages
// through this pointer.
testing::FakeMessages* g_messages = nullptr;

TEST_F(ElectricityTest, LightsOutSaysMessage52WhenTheSoundHasEnded) {
  g_messages = &services.messages;
  ElectricBoxSounds::SetMessageSource([]() -> InGameMessageService* { return g_messages; });
  engine::RuntimeInitialize::RunBeforeFirstScene();  // the main-thread dispatcher that runs sound ends
  GameObject* go = world.Spawn("Box");
  // Kept inactive until the sound entries and the box reference are filled in, so that the
  // components wake with complete data.
  go->SetActive(false);
  auto* box = go->AddComponent<ElectricBoxSounds>();
  for (SoundId id : {SoundId::Electricity, SoundId::SwitchOffTheLights}) {
    SoundEntry e;
    e.Id = id;
    // 2 * 44100 samples at 44100 per second last 2 s. The message must therefore be absent at 1.5
    // s and present once at 2.5 s.
    e.Clip = engine::AudioClip::Create(std::string(SoundIdName(id)), 2 * 44100, 1, 44100);
    box->entries().push_back(e);
  }
  auto* lights = go->AddComponent<LightsOutSequence>();
  lights->boxSounds = box;
  go->SetActive(true);
  world.Frames(1);
  lights->Run();
  world.Seconds(1.5f);
  EXPECT_FALSE(services.log.Has("message 52")) << "the sound plays on";
  world.Seconds(1.0f);
  EXPECT_EQ(services.log.Count("message 52"), 1);
  // The source is set statically and would otherwise go on answering with the messages of a
  // fixture that is gone.
  ElectricBoxSounds::SetMessageSource(nullptr);
}

}  // namespace
}  // namespace game
