// Collapsing pillars: contact damage into the fracture kit (the kit decides the demolition), the
// fragments' own sounds, and their impact sound by landing speed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_fx/AudioTypes.h"
#include "audio_fx/CollapsingPillarSounds.h"
#include "core/CoreTypes.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fracture/Rigid.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/testing/TestWorld.h"
#include "world/WorldTypes.h"
#include "world/objects/CollapsingPillar.h"

namespace game {
namespace {

using engine::GameObject;

// Clip names double as keys: MakePillar gives each clip the name of its sound id, so the sound log
// can be counted by these two strings.
const std::string kSmall(SoundIdName(SoundId::CollapsingPillarsSmall));
const std::string kLarge(SoundIdName(SoundId::CollapsingPillarsLarge));

class CollapsingPillarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreTypes();
    RegisterAudioTypes();
    RegisterWorldTypes();
    toucher = world.Spawn("Crate");
    toucherCollider = toucher->AddComponent<engine::BoxCollider>();
  }

  // The object stays inactive while parts are added and fields set, so the pillar comes to life
  // fully configured, and the frame at the end lets it start. The fixture's rigid is overwritten
  // on each call and refers to the newest pillar only.
  CollapsingPillar* MakePillar(float maxDamage, bool damageEnabled = true, int largeSpeed = 7) {
    GameObject* go = world.Spawn("Pillar");
    go->SetActive(false);
    go->AddComponent<engine::BoxCollider>()->set_size({1, 4, 1});
    rigid = go->AddComponent<engine::Rigid>();
    rigid->maxDamage = maxDamage;
    auto* p = go->AddComponent<CollapsingPillar>();
    p->damageEnabled = damageEnabled;
    p->largeImpactSpeed = largeSpeed;
    // One clip per size, so a fragment that received the entries reports exactly one variant for
    // the large sound.
    for (SoundId id : {SoundId::CollapsingPillarsSmall, SoundId::CollapsingPillarsLarge}) {
      SoundEntry e;
      e.Id = id;
      e.Clip = engine::AudioClip::Create(std::string(SoundIdName(id)), 2205, 1, 44100);
      p->fragmentSoundEntries.push_back(e);
    }
    go->SetActive(true);
    world.Frames(1);
    return p;
  }
  // Only the collider is filled in. A landing speed has to be put on the fragment's own Rigidbody.
  engine::Collision Contact() {
    engine::Collision c;
    c.collider_ = toucherCollider;
    return c;
  }

  engine::test::TestWorld world;
  GameObject* toucher = nullptr;
  engine::BoxCollider* toucherCollider = nullptr;
  engine::Rigid* rigid = nullptr;
};

// Row one gives 10 + 20 = 30, under the maximum of 50. Row two gives 10 + 2 * 20 = 50, and
// reaching the maximum exactly is enough to demolish.
TEST_F(CollapsingPillarTest, ContactsAddTenPerTriggerEntryAndTwentyPerCollisionUntilTheKitDemolishes) {
  struct Case {
    const char* name;
    bool damageEnabled;
    int triggers, collisions;
    float damage;
    bool demolished;
  };
  const std::vector<Case> cases = {
      {"one entry and one collision", true, 1, 1, 30, false},
      {"one entry and two collisions reach 50", true, 1, 2, 50, true},
      {"damage off", false, 3, 5, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CollapsingPillar* p = MakePillar(50, c.damageEnabled);
    for (int i = 0; i < c.triggers; ++i) p->OnTriggerEnter(toucherCollider);
    for (int i = 0; i < c.collisions; ++i) p->OnCollisionEnter(Contact());
    EXPECT_FLOAT_EQ(rigid->damage(), c.damage);
    EXPECT_EQ(rigid->demolished(), c.demolished);
    EXPECT_EQ(rigid->initialized(), c.damageEnabled) << "the pillar initialises its Rigid at start";
    // A pillar without fragments skips this loop. For the demolished row, each fragment must point
    // at the sounds on its own object, not at those of the pillar.
    for (const engine::Ref<engine::Rigid>& f : rigid->fragments()) {
      auto* impact = f.get()->GetComponent<FragmentImpactSound>();
      ASSERT_TRUE(impact);
      EXPECT_EQ(impact->sounds(), f.get()->GetComponent<CollapsingPillarSounds>());
      EXPECT_EQ(impact->sounds()->Variants(SoundId::CollapsingPillarsLarge).size(), 1u);
    }
  }
}

// Both limits are exclusive: 0.5 is still silent and 0.6 is small, while 7.0 is small and 7.1 is
// large. The last two rows move the upper limit to 3.
TEST_F(CollapsingPillarTest, AFragmentSoundsByItsLandingSpeed) {
  struct Case {
    int largeSpeed;
    float speed;
    int small, large;
  };
  const std::vector<Case> cases = {
      {7, 0.5f, 0, 0}, {7, 0.6f, 1, 0}, {7, 7.0f, 1, 0}, {7, 7.1f, 0, 1}, {3, 3.5f, 0, 1}, {3, 2.9f, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.largeSpeed) + " at " + std::to_string(c.speed));
    MakePillar(10, true, c.largeSpeed);
    // Demolished directly, so the maximum damage of 10 plays no part here.
    rigid->Demolish();
    world.Frames(1);
    engine::Rigid* fragment = rigid->fragments().at(0).get();
    auto* body = fragment->GetComponent<engine::Rigidbody>();
    // Without gravity the velocity set next is the one the impact reads.
    body->set_useGravity(false);
    body->set_velocity({0, -c.speed, 0});
    // Cleared after the demolition, so that only the impact below is counted and nothing from
    // earlier rows.
    engine::SoundLog::Clear();
    fragment->GetComponent<FragmentImpactSound>()->OnCollisionEnter(Contact());
    EXPECT_EQ(engine::SoundLog::Count(engine::SoundEvent::Play, {}, kSmall), c.small);
    EXPECT_EQ(engine::SoundLog::Count(engine::SoundEvent::Play, {}, kLarge), c.large);
  }
}

}  // namespace
}  // namespace game
