// The drop ring: the shared recipient picker's draw and bookkeeping, which spot wins, the ring layout,
// the orbit and the centre effect.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio_fx/AudioTypes.h"
#include "audio_fx/DropRingSpawner.h"
#include "engine/core/Assets.h"
#include "engine/math/Random.h"
#include "engine/testing/TestWorld.h"
#include "world/objects/RandomRecipientPicker.h"

using namespace game;
using engine::GameObject;
using engine::LogType;
using engine::Vector3;
using Entries = RandomRecipientPicker::EntryList;

namespace {

// Fills the payload with n copies of a key that the test's addressables file maps to the coin
// prefab, so the number of spawned items equals n.
Entries Coins(int n) {
  Entries out;
  for (int i = 0; i < n; ++i) out.emplace_back("coin");
  return out;
}

// Yaw of a point around a centre, in degrees 0..360, measured from world forward (+z) toward +x.
float YawAround(const Vector3& centre, const Vector3& p) {
  // Passing x before z measures the angle from +z toward +x: a point straight along +x gives 90,
  // and one along -x gives -90, which is then turned into 270.
  float yaw = std::atan2(p.x - centre.x, p.z - centre.z) * 57.29578f;
  if (yaw < 0.f) yaw += 360.f;
  return yaw;
}

// The shorter way round between two angles, from 0 to 180. For 350 and 10 the plain difference is
// 340, which becomes 20.
float AngleDiff(float a, float b) {
  float d = std::fmod(std::fabs(a - b), 360.f);
  return d > 180.f ? 360.f - d : d;
}

class DropRingTest : public ::testing::Test {
 protected:
  DropRingTest() {
    RegisterAudioTypes();
    world.UseTempAssets();
    world.WriteAsset("prefabs/Coin.prefab", R"({"objects": [{"id": 1, "name": "Coin"}]})");
    // The glow does not play on awake, so if it plays, the spot has started it. The plain prefab
    // has no particle system and serves the error case.
    world.WriteAsset("prefabs/Glow.prefab", R"({"objects": [{"id": 1, "name": "Glow",
      "components": [{"id": 2, "type": "ParticleSystem", "fields": {"main": {"loop": true, "playOnAwake": false}}}]}]})");
    world.WriteAsset("prefabs/Plain.prefab", R"({"objects": [{"id": 1, "name": "Plain"}]})");
    world.WriteAsset("addressables.json", R"({"entries": {"coin": "prefabs/Coin.prefab"}})");
  }

  // The object is active when the component is added, so the picker wakes at once and becomes the
  // instance. Make it before the spots, which look it up as they wake.
  RandomRecipientPicker* MakePicker(bool guaranteed, float chance, int items) {
    auto* p = world.Add<RandomRecipientPicker>("DropTable");
    p->guaranteeHandout = guaranteed;
    p->handoutChance = chance;
    p->handoutList = Coins(items);
    return p;
  }

  // The centre effect is given by asset path and set before activation. Activating the spot
  // already registers it with the picker; the roll and the spawning wait for later frames.
  DropRingSpawner* MakeSpot(const std::string& name, const Vector3& at = Vector3::zero(), const char* centre = nullptr) {
    GameObject* go = world.Spawn(name);
    go->transform()->set_position(at);
    go->SetActive(false);
    auto* spot = go->AddComponent<DropRingSpawner>();
    if (centre) spot->centreEffectPrefab = dynamic_cast<GameObject*>(engine::AssetDatabase::Load(centre));
    go->SetActive(true);
    return spot;
  }

  engine::test::TestWorld world;
};

// ---------------------------------------------------------------------------------------------
// The picker

TEST_F(DropRingTest, TheDrawComparesTheFormulaWithOneUniformValue) {
  struct Case {
    bool guaranteed;
    float chance;
    int participants;
    float p;  // expected chance of the draw
  };
  const Case cases[] = {
      {false, 1.f, 3, 1.f / 3.f}, {false, 1.f, 2, 0.5f},  {false, 1.f, 1, 1.f},   {false, 0.6f, 2, 0.3f},
      {true, 0.f, 3, 1.f / 3.f},  {true, 0.f, 1, 1.f},    {true, 0.4f, 2, 0.7f},  {false, 0.f, 4, 0.f},
      // A count below 1 draws as the last asker.
      {true, 0.f, 0, 1.f},        {true, 0.f, -1, 1.f},   {true, 0.4f, -3, 1.f},  {false, 0.6f, 0, 0.6f},
      {false, 0.6f, -1, 0.6f},
  };
  // One picker serves all the cases, so Pick must just draw and not record a hand-out, which would
  // leave the later draws empty.
  RandomRecipientPicker* picker = MakePicker(false, 0.f, 2);
  for (const Case& c : cases) {
    picker->guaranteeHandout = c.guaranteed;
    picker->handoutChance = c.chance;
    picker->participantCount = c.participants;
    for (int seed = 0; seed < 40; ++seed) {
      engine::Random::InitState(seed);
      // Looks at the value that the seed yields and then seeds again, so Pick sees the same one.
      // This holds as long as Pick compares with its first draw; a tie counts as a win.
      const float v = engine::Random::value();
      engine::Random::InitState(seed);
      EXPECT_EQ(picker->Pick().size(), c.p >= v ? 2u : 0u) << c.guaranteed << " " << c.chance << " " << c.participants;
    }
  }
}

TEST_F(DropRingTest, TakingBookkeepsTheCountAndTheHandOut) {
  RandomRecipientPicker* picker = MakePicker(false, 1.f, 2);
  picker->Register();
  picker->Register();
  picker->participantCount = 1;  // the last asker: p = 1
  EXPECT_EQ(picker->TryTake().size(), 2u);
  EXPECT_TRUE(picker->handedOut);
  EXPECT_EQ(picker->participantCount, 0);
  // After the hand-out: empty, and the count stays.
  picker->participantCount = 3;
  EXPECT_TRUE(picker->TryTake().empty());
  EXPECT_EQ(picker->participantCount, 3);
}

TEST_F(DropRingTest, AnAskerBeyondTheRegisteredOnesDrawsAsTheLast) {
  RandomRecipientPicker* picker = MakePicker(true, 0.f, 1);  // guaranteed, nobody registered
  EXPECT_EQ(picker->TryTake().size(), 1u);
  EXPECT_TRUE(picker->handedOut);
  // The count itself is not held at 0: it goes down with each draw, from 0 to -1 here. Just the
  // chance calculation treats it as one asker.
  EXPECT_EQ(picker->participantCount, -1);

  picker = MakePicker(true, 0.f, 1);
  picker->participantCount = -1;  // one more asker than registered
  EXPECT_EQ(picker->TryTake().size(), 1u);  // still certain

  picker = MakePicker(false, 0.f, 1);
  EXPECT_TRUE(picker->TryTake().empty());  // no chance stays no chance
  EXPECT_FALSE(picker->handedOut);
  // An asker that loses is counted off as well, since the chance of those still to come depends on
  // how many are left.
  EXPECT_EQ(picker->participantCount, -1);
}

// One asker and a chance of 1 would win for certain, so the empty list is the one thing that keeps
// the hand-out from being recorded.
TEST_F(DropRingTest, AnEmptyPayloadIsNeverHandedOut) {
  RandomRecipientPicker* picker = MakePicker(false, 1.f, 0);
  picker->Register();
  EXPECT_TRUE(picker->TryTake().empty());
  EXPECT_FALSE(picker->handedOut);
}

TEST_F(DropRingTest, TheLastPickerToWakeIsTheInstance) {
  MakePicker(false, 0.f, 1);
  RandomRecipientPicker* second = MakePicker(false, 0.f, 1);
  EXPECT_EQ(DropRingSpawner::DropTable(), second);
}

// ---------------------------------------------------------------------------------------------
// Spots

TEST_F(DropRingTest, ExactlyOneOfThreeGuaranteedSpotsSpawnsAndEachCanWin) {
  int wins[3] = {0, 0, 0};
  for (int seed = 0; seed < 30; ++seed) {
    engine::test::TestWorld trial;
    engine::Random::InitState(seed);
    RandomRecipientPicker* picker = MakePicker(true, 0.f, 2);
    DropRingSpawner* spots[3] = {MakeSpot("A"), MakeSpot("B"), MakeSpot("C")};
    EXPECT_EQ(picker->participantCount, 3);
    trial.Frames(3);
    int winners = 0;
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(spots[i]->rolled());
      if (!spots[i]->spawnedItems.empty()) {
        ++winners;
        ++wins[i];
        EXPECT_EQ(spots[i]->spawnedItems.size(), 2u);
      }
    }
    EXPECT_EQ(winners, 1) << "seed " << seed;
    EXPECT_TRUE(picker->handedOut);
  }
  // The seeds are fixed, so the outcome repeats from run to run. With even odds a given spot would
  // miss all 30 rounds with a chance of (2/3)^30, about 5 in a million.
  for (int i = 0; i < 3; ++i) EXPECT_GT(wins[i], 0) << "spot " << i;
}

TEST_F(DropRingTest, SpotsAfterTheWinnerDoNotRollTheCount) {
  RandomRecipientPicker* picker = MakePicker(false, 1.f, 1);
  MakeSpot("Winner");
  picker->participantCount = 1;  // the first spot to roll is the last expected: it wins
  world.Frames(1);
  ASSERT_TRUE(picker->handedOut);
  // The winner's draw took the count from 1 to 0, and registering the late spot brings it back to
  // 1. Its own roll finds the payload already handed out and leaves the count alone.
  MakeSpot("Late");
  EXPECT_EQ(picker->participantCount, 1);  // registered
  world.Frames(1);
  EXPECT_EQ(picker->participantCount, 1);  // asked without a draw
}

TEST_F(DropRingTest, ASpotDestroyedBeforeItsRollKeepsTheGuaranteedDrop) {
  for (int seed = 0; seed < 20; ++seed) {
    engine::test::TestWorld trial;
    engine::Random::InitState(seed);
    RandomRecipientPicker* picker = MakePicker(true, 0.f, 1);
    DropRingSpawner* gone = MakeSpot("Gone");
    DropRingSpawner* last = MakeSpot("Last");
    // Destroying the spot must take it off the count at once. If it stayed registered, the
    // remaining spot would draw at 1/2 instead of 1 and lose the guaranteed drop for some seeds.
    engine::Object::DestroyImmediate(gone->gameObject());
    EXPECT_EQ(picker->participantCount, 1);
    trial.Frames(3);
    EXPECT_TRUE(picker->handedOut) << "seed " << seed;
    EXPECT_EQ(last->spawnedItems.size(), 1u);
  }
}

TEST_F(DropRingTest, WithoutADropTableTheSpotLogsAndStaysIdle) {
  DropRingSpawner* spot = MakeSpot("Lonely");
  // Checked before any frame runs, so the missing picker is reported as the spot wakes. The frames
  // after it show that an unregistered spot never rolls.
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no RandomRecipientPicker"));
  world.Frames(3);
  EXPECT_FALSE(spot->registered());
  EXPECT_TRUE(spot->spawnedItems.empty());
}

// ---------------------------------------------------------------------------------------------
// Ring and orbit

TEST_F(DropRingTest, OneItemLandsAtTheRandomStartAngle) {
  // Rehearses the random sequence to learn the start angle, then seeds again so that the spot
  // repeats it. This relies on the roll taking one value and on nothing else drawing before the
  // angle.
  engine::Random::InitState(5);
  engine::Random::value();  // the roll's draw comes first
  const float start = engine::Random::Range(0.f, 90.f);
  engine::Random::InitState(5);
  MakePicker(true, 0.f, 1);
  DropRingSpawner* spot = MakeSpot("Spot", Vector3(10.f, 0.f, 4.f));
  spot->radius = 2.f;
  engine::Time::set_timeScale(0.f);  // the orbit stands still
  world.Frames(3);
  ASSERT_EQ(spot->spawnedItems.size(), 1u);
  const Vector3 p = spot->spawnedItems[0]->transform()->position();
  EXPECT_NEAR(Vector3::Distance(p, Vector3(10.f, 0.f, 4.f)), 2.f, 1e-4f);
  EXPECT_LT(AngleDiff(YawAround(spot->centre, p), start), 0.05f);  // start + 360
}

TEST_F(DropRingTest, ItemsAreEvenlySpacedAndOrbitAtFiftyDegreesPerSecond) {
  MakePicker(true, 0.f, 4);
  DropRingSpawner* spot = MakeSpot("Spot");
  world.Frames(2);
  ASSERT_EQ(spot->spawnedItems.size(), 4u);
  std::vector<float> before;
  for (auto& item : spot->spawnedItems) before.push_back(YawAround(spot->centre, item->transform()->position()));
  for (size_t i = 1; i < before.size(); ++i) EXPECT_NEAR(AngleDiff(before[i], before[i - 1]), 90.f, 0.05f);

  const int firstFrame = engine::Time::frameCount();
  world.Seconds(1.f);
  const int frames = engine::Time::frameCount() - firstFrame;
  // Uses the frames that really ran and not the requested second, so rounding in Seconds() cannot
  // disturb the result. Sixty frames of 1/60 s give 50 degrees.
  const float expected = static_cast<float>(frames) * engine::World::FrameStep() * 50.f;
  for (size_t i = 0; i < before.size(); ++i) {
    const Vector3 p = spot->spawnedItems[i]->transform()->position();
    EXPECT_NEAR(Vector3::Distance(p, spot->centre), spot->radius, 1e-3f);
    EXPECT_NEAR(AngleDiff(YawAround(spot->centre, p), before[i]), expected, 0.5f);
  }
  // Each frame starts the item's facing from the identity: it never turns more than one step.
  const float facing = engine::Quaternion::Angle(spot->spawnedItems[0]->transform()->rotation(), engine::Quaternion::identity());
  // One step at 50 degrees per second is about 50 / 60 = 0.83 degrees. A facing that added up over
  // the second would be near 50.
  EXPECT_LT(facing, 1.f);
}

TEST_F(DropRingTest, PickedUpItemsLeaveAndTheCentreStopsWithTheLast) {
  MakePicker(true, 0.f, 2);
  DropRingSpawner* spot = MakeSpot("Spot", Vector3::zero(), "prefabs/Glow.prefab");
  world.Frames(2);
  ASSERT_TRUE(spot->centreParticles);
  EXPECT_TRUE(spot->centreParticles->isPlaying());
  ASSERT_EQ(spot->spawnedItems.size(), 2u);

  engine::Object::Destroy(spot->spawnedItems[0].get());
  world.Frames(2);
  EXPECT_EQ(spot->spawnedItems.size(), 1u);
  EXPECT_TRUE(spot->centreParticles->isEmitting());

  // Index 0 again, because the picked-up item has left the list and the other one has moved up.
  engine::Object::Destroy(spot->spawnedItems[0].get());
  world.Frames(3);
  EXPECT_TRUE(spot->spawnedItems.empty());
  // The centre effect has to outlast the first pickup and stop emitting when the list runs empty.
  EXPECT_FALSE(spot->centreParticles->isEmitting());
}

// A centre prefab without particles costs the spot its effect and logs an error, but must not keep
// the items from being spawned.
TEST_F(DropRingTest, ACentreEffectWithoutParticlesIsAnError) {
  MakePicker(true, 0.f, 1);
  DropRingSpawner* spot = MakeSpot("Spot", Vector3::zero(), "prefabs/Plain.prefab");
  world.Frames(2);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "has no ParticleSystem"));
  EXPECT_EQ(spot->spawnedItems.size(), 1u);  // the items still come
}

}  // namespace
