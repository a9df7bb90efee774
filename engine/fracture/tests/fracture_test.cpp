// The fracture kit: damage up to the maximum and one demolition into fragment bodies, the demolition
// event, and the dust burst.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/EngineTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/fracture/Dust.h"
#include "engine/fracture/Rigid.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "engine/testing/TestWorld.h"

namespace engine {
namespace {

// gtest builds a new fixture, and with it a new world, for every TEST_F; inside one test the world
// is shared, so what earlier cases of a table spawned is still there.
class FractureTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterEngineTypes(); }

  // Spawns a body 4 wide, 2 high and 1 deep at x 10 and listens to its demolition event. The
  // bounds and fragment sizes the tests expect follow from these numbers.
  Rigid* Body(float maxDamage, int pieces = 4) {
    GameObject* go = world.Spawn("Pillar");
    go->transform()->set_position({10, 1, 0});
    go->AddComponent<BoxCollider>()->set_size({4, 2, 1});
    auto* r = go->AddComponent<Rigid>();
    r->maxDamage = maxDamage;
    r->fragmentCount = pieces;
    // Zeroed here because the table tests call Body once per case on the same fixture.
    events = 0;
    r->demolitionEvent().Add([this](Rigid* demolished) {
      ++events;
      heard = demolished;
    });
    return r;
  }

  test::TestWorld world;
  int events = 0;
  Rigid* heard = nullptr;
};

TEST_F(FractureTest, DamageAddsUpToTheMaximumAndDemolishesOnce) {
  struct Case {
    const char* name;
    std::vector<float> hits;
    bool demolished;
    float damage;
  };
  // In the last case the hits of 90, -50 and 10 add up to 50, so full damage proves that the
  // negative one was ignored: 90 + 10 reaches 100.
  const std::vector<Case> cases = {
      {"below the maximum", {10, 20, 20}, false, 50},
      {"reaching it", {10, 20, 20, 20, 20, 10}, true, 100},
      {"one large hit stops at the maximum", {250}, true, 100},
      {"hits after the demolition change nothing", {100, 30, 30}, true, 100},
      {"a negative amount heals nothing", {90, -50, 10}, true, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rigid* r = Body(100);
    for (float h : c.hits) r->ApplyDamage(h, {0, 0, 0}, 0);
    EXPECT_EQ(r->demolished(), c.demolished);
    EXPECT_FLOAT_EQ(r->damage(), c.damage);
    EXPECT_EQ(events, c.demolished ? 1 : 0);
    EXPECT_EQ(r->fragments().size(), c.demolished ? 4u : 0u);
  }
}

TEST_F(FractureTest, TheBodyIsReplacedByFragmentBodiesCoveringItsBox) {
  Rigid* r = Body(100, 4);
  r->Initialize();
  EXPECT_TRUE(r->demolitionSoundReady());
  r->Demolish();
  // The second call must do nothing, or the event count below would be 2.
  r->Demolish();
  EXPECT_EQ(events, 1);
  EXPECT_EQ(heard, r);
  EXPECT_FALSE(r->gameObject()->activeSelf());
  ASSERT_EQ(r->fragments().size(), 4u);
  float minX = 1e9f, maxX = -1e9f;
  for (const Ref<Rigid>& f : r->fragments()) {
    Rigid* piece = f.get();
    ASSERT_TRUE(piece);
    EXPECT_TRUE(piece->gameObject()->activeInHierarchy());
    EXPECT_TRUE(piece->GetComponent<Rigidbody>());
    auto* box = piece->GetComponent<BoxCollider>();
    ASSERT_TRUE(box);
    // The width of 4 is split among 4 pieces while the height stays whole.
    EXPECT_FLOAT_EQ(box->size().x, 1.0f);
    EXPECT_FLOAT_EQ(box->size().y, 2.0f);
    const float x = piece->transform()->position().x;
    // 0.5 is half of a piece's width, so minX and maxX become the outer faces of the row.
    minX = std::min(minX, x - 0.5f);
    maxX = std::max(maxX, x + 0.5f);
    EXPECT_FALSE(piece->ApplyDamage(1000, {}, 0)) << "fragments do not split again";
  }
  // Centre 10 less and plus half the width of 4: the pieces reach both ends of the old box.
  EXPECT_FLOAT_EQ(minX, 8.0f);
  EXPECT_FLOAT_EQ(maxX, 12.0f);
  world.Seconds(0.5f);  // the fragments are live bodies
  // The body stood at y 1, so the piece must have fallen.
  EXPECT_LT(r->fragments()[0].get()->transform()->position().y, 1.0f);
}

TEST_F(FractureTest, FragmentsTakeTheFragmentLayerOrTheBodysOwn) {
  struct Case {
    const char* name;
    std::string fragmentLayer;
    int expected;
    bool error;
  };
  const int water = LayerMask::NameToLayer("Water");
  // A negative layer would mean the name is unknown, and the second case would then prove nothing.
  ASSERT_GE(water, 0);
  const std::vector<Case> cases = {
      {"none set: the body's layer", "", 2, false},
      {"a named layer", "Water", water, false},
      {"an unknown name: the body's layer, logged", "NoSuchLayer", 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rigid* r = Body(100, 2);
    r->gameObject()->set_layer(2);
    r->fragmentLayer = c.fragmentLayer;
    // The cases share one log, so only a rise during this demolition counts.
    const int before = world.log().Count(LogType::Error);
    r->Demolish();
    EXPECT_EQ(world.log().Count(LogType::Error) > before, c.error);
    ASSERT_EQ(r->fragments().size(), 2u);
    for (const Ref<Rigid>& f : r->fragments()) EXPECT_EQ(f.get()->gameObject()->layer(), c.expected);
  }
}

TEST_F(FractureTest, DustBurstsOnlyWithItsMaterialAndReadsTheEmittersRenderer) {
  GameObject* go = world.Spawn("Hammer");
  auto* renderer = go->AddComponent<MeshRenderer>();
  Material* a = Material::Create(Shader::Find("Standard"));
  Material* b = Material::Create(Shader::Find("Standard"));
  renderer->set_sharedMaterials({a, b});
  auto* dust = go->AddComponent<Dust>();
  dust->burstAmount = 12;
  dust->emissionMaterialIndex = 1;
  dust->Emit();
  // The first Emit sets the component up even though it has no material to burst with.
  EXPECT_TRUE(dust->initialized());
  EXPECT_EQ(dust->burstsEmitted(), 0) << "no dust material: nothing";
  dust->dustMaterial = a;
  dust->Emit();
  dust->Emit();
  EXPECT_EQ(dust->burstsEmitted(), 2);
  EXPECT_EQ(dust->materialIndexUsed(), 1);
  ASSERT_TRUE(dust->particles());
  // Two bursts of 12; the test lets no time pass between them, so both are still alive.
  EXPECT_EQ(dust->particles()->particleCount(), 24);
  dust->emissionMaterialIndex = 5;
  dust->Emit();
  // The renderer has two slots, 0 and 1, so index 5 falls back to the first.
  EXPECT_EQ(dust->materialIndexUsed(), 0) << "an index beyond the renderer's slots";
}

}  // namespace
}  // namespace engine
