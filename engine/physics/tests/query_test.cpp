// Scene queries: rays, casts and overlaps against each shape, masks, triggers, ordering, and the
// grid agreeing with a test of every collider.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/tests/PhysicsFixture.h"

using namespace engine;
using engine::physics_test::PhysicsTest;

namespace {

// The shapes the ray and cast tables choose from. Build stands each one at the world origin, so
// the expected distances in the tables can be worked out by hand.
enum class Kind { Sphere, Box, Capsule, RotatedBox, ScaledSphere, SideCapsule };

// Makes one target at the origin and hands it back as a plain Collider. The final lookup by base
// type finds whichever collider the switch added, so a new kind needs just one more case here.
Collider* Build(Kind kind) {
  GameObject* go = GameObject::Create("Target");
  switch (kind) {
    case Kind::Sphere: {
      go->AddComponent<SphereCollider>()->set_radius(1.f);
      break;
    }
    case Kind::Box: go->AddComponent<BoxCollider>()->set_size(Vector3(2, 2, 2)); break;
    case Kind::Capsule: {
      // The height counts both caps: 3 less two radii of 0.5 leaves the 2 m segment. The tips
      // therefore stand at y = 1.5 and -1.5, and a ray coming down from y = 5 travels 3.5.
      auto* c = go->AddComponent<CapsuleCollider>();  // segment from y -1 to 1
      c->set_radius(0.5f);
      c->set_height(3.f);
      break;
    }
    case Kind::RotatedBox: {
      // The turn points two vertical edges of the box along x, so it reaches sqrt(2), about 1.414,
      // on that axis instead of 1. Both the ray and the cast tables rely on this.
      go->transform()->set_rotation(Quaternion::Euler(0, 45, 0));
      go->AddComponent<BoxCollider>()->set_size(Vector3(2, 2, 2));
      break;
    }
    case Kind::ScaledSphere: {
      go->transform()->set_localScale(Vector3(1, 3, 2));  // radius 1 * largest axis 3
      go->AddComponent<SphereCollider>()->set_radius(1.f);
      break;
    }
    case Kind::SideCapsule: {
      auto* c = go->AddComponent<CapsuleCollider>();  // along x, segment from x -1 to 1
      c->set_radius(0.5f);
      c->set_height(3.f);
      // Axis 0 is x. Tipped over, the capsule reaches x = 1.5, so the ray from x = 5 along -x
      // travels 3.5 instead of the 4.5 it needs to meet the upright one's side.
      c->set_direction(0);
      break;
    }
  }
  return go->GetComponent<Collider>();
}

// One ray and its answer. The distance and normal are read only when a hit is expected, so the
// rows that miss leave them at zero. The direction need not have unit length.
struct RayCase {
  const char* name;
  Kind kind;
  Vector3 origin;
  Vector3 direction;
  float maxDistance;
  bool hit;
  float distance;
  Vector3 normal;
};

class RayPerShape : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

// Runs one row through both forms of Raycast, with and without a hit record, and then checks the
// record field by field.
TEST_P(RayPerShape, HitsTheSurfaceOrNothing) {
  const RayCase& c = GetParam();
  Collider* target = Build(c.kind);
  RaycastHit hit;
  const bool got = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance);
  // A fatal check, because the lines below read the hit record, which has meaning only if the ray
  // hit as expected.
  ASSERT_EQ(got, c.hit);
  EXPECT_EQ(Physics::Raycast(c.origin, c.direction, c.maxDistance), c.hit);
  if (!c.hit) return;
  EXPECT_EQ(hit.collider(), target);
  EXPECT_NEAR(hit.distance(), c.distance, 1e-4f);
  EXPECT_NEAR(Vector3::Distance(hit.normal(), c.normal), 0.f, 1e-4f) << hit.normal().ToString();
  // Distance is in world units whatever the length of the direction. With direction (0, 0, -7) and
  // distance 4 the point is z = 5 - 4 = 1; without normalising it would come out at 5 - 28 = -23.
  EXPECT_NEAR(Vector3::Distance(hit.point(), c.origin + c.direction.normalized() * c.distance), 0.f, 1e-4f);
  // With no rigidbody above the collider, the hit names the collider's own transform.
  // ColliderHelpers covers the case with a body.
  EXPECT_EQ(hit.transform(), target->transform());
}

const float kInf = Mathf::Infinity;

// Reach is inclusive: the unit sphere seen from z = 5 is hit at a limit of 4 but not 3.99. A ray
// that starts inside a shape misses it, while one starting on the surface and going inwards hits
// at 0. For the turned box the struck face is x + z = 1.414, so at z = 0.3 the ray stops at x =
// 1.114 after 3.886.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RayPerShape,
    ::testing::Values(
        RayCase{"SphereFront", Kind::Sphere, {0, 0, 5}, {0, 0, -1}, kInf, true, 4.f, {0, 0, 1}},
        RayCase{"SphereUnnormalisedDirection", Kind::Sphere, {0, 0, 5}, {0, 0, -7}, kInf, true, 4.f, {0, 0, 1}},
        RayCase{"SpherePassesBy", Kind::Sphere, {0, 1.01f, 5}, {0, 0, -1}, kInf, false, 0, {}},
        RayCase{"SphereJustOutOfReach", Kind::Sphere, {0, 0, 5}, {0, 0, -1}, 3.99f, false, 0, {}},
        RayCase{"SphereReachExact", Kind::Sphere, {0, 0, 5}, {0, 0, -1}, 4.f, true, 4.f, {0, 0, 1}},
        RayCase{"SpherePointingAway", Kind::Sphere, {0, 0, 5}, {0, 0, 1}, kInf, false, 0, {}},
        RayCase{"SphereFromInside", Kind::Sphere, {0, 0, 0.5f}, {0, 0, 1}, kInf, false, 0, {}},
        RayCase{"SphereFromInsideFacingCentre", Kind::Sphere, {0, 0, 0.5f}, {0, 0, -1}, kInf, false, 0, {}},
        RayCase{"SphereFromItsSurfaceInwards", Kind::Sphere, {0, 0, 1}, {0, 0, -1}, kInf, true, 0.f, {0, 0, 1}},
        RayCase{"BoxFace", Kind::Box, {-5, 0.5f, 0}, {1, 0, 0}, kInf, true, 4.f, {-1, 0, 0}},
        RayCase{"BoxTop", Kind::Box, {0.3f, 9, -0.2f}, {0, -1, 0}, kInf, true, 8.f, {0, 1, 0}},
        RayCase{"BoxPassesBy", Kind::Box, {-5, 1.01f, 0}, {1, 0, 0}, kInf, false, 0, {}},
        RayCase{"BoxFromInside", Kind::Box, {0, 0, 0}, {1, 0, 0}, kInf, false, 0, {}},
        RayCase{"BoxFromInsideNearAFace", Kind::Box, {0.9f, 0, 0}, {-1, 0, 0}, kInf, false, 0, {}},
        RayCase{"RotatedBoxFace", Kind::RotatedBox, {5, 0, 0.3f}, {-1, 0, 0}, kInf, true,
                5.f - (std::sqrt(2.f) - 0.3f), {0.7071068f, 0, 0.7071068f}},
        RayCase{"CapsuleSide", Kind::Capsule, {5, 0, 0}, {-1, 0, 0}, kInf, true, 4.5f, {1, 0, 0}},
        RayCase{"CapsuleCap", Kind::Capsule, {0, 5, 0}, {0, -1, 0}, kInf, true, 3.5f, {0, 1, 0}},
        RayCase{"CapsulePastTheCap", Kind::Capsule, {5, 1.55f, 0}, {-1, 0, 0}, kInf, false, 0, {}},
        RayCase{"CapsuleFromInside", Kind::Capsule, {0, 1.2f, 0}, {0, 1, 0}, kInf, false, 0, {}},
        RayCase{"CapsuleFromInsideAcross", Kind::Capsule, {0.3f, 0, 0}, {-1, 0, 0}, kInf, false, 0, {}},
        RayCase{"CapsuleAlongX", Kind::SideCapsule, {5, 0, 0}, {-1, 0, 0}, kInf, true, 3.5f, {1, 0, 0}},
        RayCase{"ScaledSphereRadius", Kind::ScaledSphere, {0, 0, 10}, {0, 0, -1}, kInf, true, 7.f, {0, 0, 1}}),
    [](const ::testing::TestParamInfo<RayCase>& info) { return std::string(info.param.name); });

class Queries : public PhysicsTest {};

// Arguments that describe no usable query must give an empty answer. Each line spoils one thing: a
// zero direction, a negative or NaN reach, a NaN origin, a line of no length, a negative radius.
TEST_F(Queries, BadRayArgumentsHitNothing) {
  MakeBox("Wall", {0, 0, 5}, {10, 10, 1});
  // The control: the same ray with sound arguments does hit the wall, so the misses that follow
  // come from the arguments and not from the scene.
  EXPECT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward()));
  EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::zero()));
  EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), -1.f));
  EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), std::nanf("")));
  EXPECT_FALSE(Physics::Raycast(Vector3(std::nanf(""), 0, 0), Vector3::forward()));
  // Both ends lie inside the wall, which spans z 4.5 to 5.5, but equal ends give the line no
  // direction to travel in.
  EXPECT_FALSE(Physics::Linecast(Vector3(0, 0, 5), Vector3(0, 0, 5)));
  EXPECT_TRUE(Physics::OverlapSphere(Vector3(0, 0, 5), -1.f).empty());
}

// The mask is taken as given, with one bit for each layer. The layer 8 box is nearer, with its
// face at 4.5 against 9.5, so the layer 2 box is reported only where the mask drops bit 8.
TEST_F(Queries, LayerMasks) {
  MakeBox("OnLayer8", {0, 0, 5}, {2, 2, 1}, 8);
  MakeBox("IgnoreRaycast", {0, 0, 10}, {2, 2, 1}, 2);
  // The default raycast mask leaves out layer 2, so removing bit 8 from it leaves nothing to hit.
  // The complement ~(1 << 8) still holds bit 2, so the row that adds that bit again gets the same
  // answer.
  struct Case {
    int mask;
    const char* expected;  // nearest hit along +z, or null
  } cases[] = {
      {Physics::DefaultRaycastLayers(), "OnLayer8"},
      {1 << 8, "OnLayer8"},
      {Physics::DefaultRaycastLayers() & ~(1 << 8), nullptr},
      {~(1 << 8), "IgnoreRaycast"},
      {~(1 << 8) | (1 << 2), "IgnoreRaycast"},
      {1 << 2, "IgnoreRaycast"},
      {0, nullptr},
      {Physics::AllLayers(), "OnLayer8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    RaycastHit hit;
    const bool got = Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100.f, c.mask);
    ASSERT_EQ(got, c.expected != nullptr);
    if (got) {
      EXPECT_EQ(hit.collider()->name(), c.expected);
    }
  }
  // Overlaps default to every layer, checks to the raycast layers.
  EXPECT_EQ(Physics::OverlapSphere(Vector3(0, 0, 10), 1.f).size(), 1u);
  // The sphere spans z 9 to 11 and so meets just the layer 2 box; the other box ends at z = 5.5.
  EXPECT_FALSE(Physics::CheckSphere(Vector3(0, 0, 10), 1.f));
  EXPECT_TRUE(Physics::CheckSphere(Vector3(0, 0, 10), 1.f, Physics::AllLayers()));
}

// A collider whose object changes layer answers queries by its new layer at once, also when it
// shares its place with colliders of other layers.
TEST_F(Queries, ALayerChangeIsSeenByTheNextQuery) {
  // The neighbour lies wholly inside this box, so the two cover common ground and a layer change
  // on one must not disturb how the other is found.
  BoxCollider* box = MakeBox("Box", {0, 0, 5}, {2, 2, 1}, 8);
  MakeBox("Neighbour", {0.5f, 0, 5}, {0.5f, 0.5f, 0.5f}, 9);
  // Nothing is on layer 10 yet, so whatever the same query finds after the change is there because
  // of it.
  EXPECT_EQ(Physics::OverlapSphere(Vector3(0, 0, 5), 1.f, 1 << 10).size(), 0u);
  // No step or frame runs between this and the next query, so the query itself has to see the new
  // layer.
  box->gameObject()->set_layer(10);
  const auto found = Physics::OverlapSphere(Vector3(0, 0, 5), 1.f, 1 << 10);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], box);
  EXPECT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), 100.f, 1 << 10));
  EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), 100.f, 1 << 8));
  // Leaving the layer empties its bit: the old layer finds nothing.
  EXPECT_EQ(Physics::OverlapSphere(Vector3(0, 0, 5), 3.f, 1 << 8).size(), 0u);
  EXPECT_EQ(Physics::OverlapSphere(Vector3(0, 0, 5), 3.f, 1 << 9).size(), 1u);
}

// A query for one rare layer over a wide box finds that layer's colliders, large ones too, and
// nothing disabled or moved away.
TEST_F(Queries, AWideQueryForARareLayerFindsItsCollidersOnly) {
  // The floor's top is at y = -0.5 and it runs 200 m each way, so it is in reach of a 20 m sphere
  // at the origin although it is far larger than the query. Far, at x = 60, is out of reach at
  // first.
  BoxCollider* floor = MakeBox("Floor", {0, -1, 0}, {400, 1, 400}, 11);
  BoxCollider* near = MakeBox("Near", {3, 0, 0}, {1, 1, 1}, 11);
  BoxCollider* far = MakeBox("Far", {60, 0, 0}, {1, 1, 1}, 11);
  // The integer division lays the crowd out in rows of five: x from 0 to 4, z from 0 to 3. All of
  // it is in range but on another layer, so it must be filtered out.
  for (int i = 0; i < 20; ++i) MakeBox("Crowd" + std::to_string(i), {float(i % 5), 0, float(i / 5)}, {1, 1, 1}, 12);
  // Sorted by name, so that the comparisons check which colliders are found and not in what order.
  auto names = [](const std::vector<Collider*>& found) {
    std::vector<std::string> out;
    for (Collider* c : found) out.push_back(c->name());
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(names(Physics::OverlapSphere(Vector3::zero(), 20.f, 1 << 11)), (std::vector<std::string>{"Floor", "Near"}));
  near->set_enabled(false);
  // Now 5 m from the origin, so Far replaces Near, which was disabled on the line before. Both
  // changes must show in the next query without a step.
  far->transform()->set_position({5, 0, 0});
  EXPECT_EQ(names(Physics::OverlapSphere(Vector3::zero(), 20.f, 1 << 11)), (std::vector<std::string>{"Far", "Floor"}));
  floor->gameObject()->set_layer(12);
  EXPECT_EQ(names(Physics::OverlapSphere(Vector3::zero(), 20.f, 1 << 11)), (std::vector<std::string>{"Far"}));
  // The 20 of the crowd plus the floor, which has just joined their layer.
  EXPECT_EQ(Physics::OverlapSphere(Vector3::zero(), 20.f, 1 << 12).size(), 21u);
}

// UseGlobal defers to the world setting, while Collide and Ignore override it in either state. The
// trigger stands in front of the solid box, so the name of the nearest hit shows whether triggers
// counted.
TEST_F(Queries, TriggersFollowTheSettingUnlessTheCallSaysOtherwise) {
  BoxCollider* trigger = MakeBox("Trigger", {0, 0, 5}, {2, 2, 1});
  trigger->set_isTrigger(true);
  MakeBox("Solid", {0, 0, 10}, {2, 2, 1});
  struct Case {
    bool global;
    QueryTriggerInteraction q;
    const char* expected;
  } cases[] = {
      {true, QueryTriggerInteraction::UseGlobal, "Trigger"},
      {false, QueryTriggerInteraction::UseGlobal, "Solid"},
      {false, QueryTriggerInteraction::Collide, "Trigger"},
      {true, QueryTriggerInteraction::Ignore, "Solid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.expected) + (c.global ? " global on" : " global off"));
    Physics::set_queriesHitTriggers(c.global);
    RaycastHit hit;
    // A mask of -1 has every bit set, so layers play no part here.
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100.f, -1, c.q));
    EXPECT_EQ(hit.collider()->name(), c.expected);
    const auto found = Physics::OverlapSphere(Vector3(0, 0, 5), 0.5f, -1, c.q);
    // The sphere ends at z = 5.5 and the solid box begins at 9.5, so the trigger is the only thing
    // it can meet: one result when triggers count, none when they don't.
    EXPECT_EQ(found.size(), std::string(c.expected) == "Trigger" ? 1u : 0u);
  }
}

// The spheres are created out of order, so a list in creation order would fail. OutOfReach has its
// surface at 19.5, beyond the limit of 15, and the origin lies inside AroundOrigin.
TEST_F(Queries, RaycastAllIsSortedNearestFirstAndSkipsTheColliderAroundTheOrigin) {
  MakeSphere("Far", {9, 0, 0}, 0.5f);
  MakeSphere("Near", {3, 0, 0}, 0.5f);
  MakeSphere("Middle", {6, 0, 0}, 0.5f);
  MakeSphere("OutOfReach", {20, 0, 0}, 0.5f);
  MakeSphere("AroundOrigin", {0, 0, 0}, 1.f);
  const auto hits = Physics::RaycastAll(Vector3::zero(), Vector3::right(), 15.f);
  std::vector<std::string> names;
  for (const RaycastHit& h : hits) names.push_back(h.collider()->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Near", "Middle", "Far"}));
  EXPECT_NEAR(hits[0].distance(), 2.5f, 1e-4f);

  RaycastHit buffer[2];
  // Three spheres are hit but the buffer holds two. The return value is the number written, and
  // the nearest hits are the ones kept.
  EXPECT_EQ(Physics::RaycastNonAlloc(Ray(Vector3::zero(), Vector3::right()), buffer, 15.f), 2);
  EXPECT_EQ(buffer[0].collider()->name(), "Near");
  EXPECT_EQ(buffer[1].collider()->name(), "Middle");

  // The ray form without a hit reports the nearest too.
  RaycastHit nearest;
  ASSERT_TRUE(Physics::Raycast(Ray(Vector3::zero(), Vector3::right()), nearest, 15.f));
  EXPECT_EQ(nearest.collider()->name(), "Near");
}

// The cover reaches 1 m from the origin on each axis. A line that starts inside it passes out
// freely, while one that starts outside and ends inside still hits: from z = 10 to the face at z =
// 1 is 9.
TEST_F(Queries, LinecastFromInsideACoverDoesNotHitIt) {
  MakeBox("Cover", {0, 0, 0}, {2, 2, 2});
  EXPECT_FALSE(Physics::Linecast(Vector3::zero(), Vector3(0, 0, 10)));
  EXPECT_TRUE(Physics::Linecast(Vector3(0, 0, -10), Vector3(0, 0, 10)));
  EXPECT_FALSE(Physics::Linecast(Vector3(0, 0, -10), Vector3(0, 0, -1.5f)));  // stops short
  RaycastHit hit;
  ASSERT_TRUE(Physics::Linecast(Vector3(0, 0, 10), Vector3::zero(), hit));
  EXPECT_NEAR(hit.distance(), 9.f, 1e-4f);
}

// Overlaps include colliders that just touch the query shape.
TEST_F(Queries, OverlapsAtTheBoundary) {
  MakeSphere("Sphere", {3, 0, 0}, 1.f);          // nearest point x = 2
  MakeBox("Box", {0, 0, 3}, {2, 2, 2});           // nearest face z = 2
  MakeCapsule("Capsule", {-3, 0, 0}, 1.f, 4.f);  // nearest point x = -2
  // The three targets are all exactly 2 m from the origin, so the count jumps from none to three
  // as the radius passes 2, and equality counts as contact.
  struct Case {
    const char* name;
    float radius;
    size_t count;
  } cases[] = {{"just short", 1.999f, 0}, {"touching", 2.f, 3}, {"inside", 2.5f, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Physics::OverlapSphere(Vector3::zero(), c.radius).size(), c.count);
    // OverlapBox takes half extents, while MakeBox takes full sizes. All three query shapes thus
    // reach c.radius along x and z, and one expected count serves them all.
    EXPECT_EQ(Physics::OverlapBox(Vector3::zero(), Vector3(c.radius, 0.1f, c.radius)).size(), c.count);
    EXPECT_EQ(Physics::OverlapCapsule(Vector3(0, -1, 0), Vector3(0, 1, 0), c.radius).size(), c.count);
  }
  // A large blast: the nearest point counts, not the centre.
  MakeBox("Crate49", {0, 49.5f, 0}, {1, 1, 1});
  // Its nearest face is at y = -51, 1 m beyond the blast, whereas Crate49 has its nearest face at
  // y = 49.
  MakeBox("Crate51", {0, -51.5f, 0}, {1, 1, 1});
  const auto blast = Physics::OverlapSphere(Vector3::zero(), 50.f);
  // Counted by name because the sphere, box and capsule made earlier are inside the blast as well.
  EXPECT_EQ(std::count_if(blast.begin(), blast.end(), [](Collider* c) { return c->name() == "Crate49"; }), 1);
  EXPECT_EQ(std::count_if(blast.begin(), blast.end(), [](Collider* c) { return c->name() == "Crate51"; }), 0);
}

TEST_F(Queries, OverlapBoxFollowsItsOrientation) {
  // The sphere begins at x = 1.35. The box in its plain pose ends at x = 1 and misses it; turned
  // by 45 degrees, its corner at 1.414 goes in.
  MakeSphere("Beside", {1.45f, 0, 0}, 0.1f);  // the turned box's corner reaches x = 1.414
  EXPECT_TRUE(Physics::OverlapBox(Vector3::zero(), Vector3(1, 1, 1)).empty());
  EXPECT_EQ(Physics::OverlapBox(Vector3::zero(), Vector3(1, 1, 1), Quaternion::Euler(0, 45, 0)).size(), 1u);
}

// S0 and S1 are within 1.5 m of the origin, while S2 begins at x = 1.75. The order of the results
// is the order in which the colliders were made.
TEST_F(Queries, OverlapSphereNonAllocFillsInCreationOrderAndClearsTheRest) {
  for (int i = 0; i < 5; ++i) MakeSphere("S" + std::to_string(i), {static_cast<float>(i), 0, 0}, 0.25f);
  Collider* stale = MakeSphere("Elsewhere", {100, 0, 0}, 0.25f);
  // Filled with a valid pointer beforehand, so that slots the query has no result for must be seen
  // to be set to null.
  Collider* buffer[4] = {stale, stale, stale, stale};
  EXPECT_EQ(Physics::OverlapSphereNonAlloc(Vector3::zero(), 1.5f, buffer), 2);
  EXPECT_EQ(buffer[0]->name(), "S0");
  EXPECT_EQ(buffer[1]->name(), "S1");
  EXPECT_EQ(buffer[2], nullptr);
  EXPECT_EQ(buffer[3], nullptr);
  std::vector<Collider*> small(3);
  // All five are in range but there is room for three, and the first made win, not the nearest:
  // S2, at the very centre of the query, comes last.
  EXPECT_EQ(Physics::OverlapSphereNonAlloc(Vector3(2, 0, 0), 10.f, small), 3);
  EXPECT_EQ(small[2]->name(), "S2");
}

// One cast along +x. The distance is how far the moving shape travels, not how far the contact is:
// a 0.5 sphere from x = -5 stops with its centre at -1.5 against a unit sphere, after 3.5, though
// the contact is at x = -1.
struct CastCase {
  const char* name;
  Kind target;
  bool capsule;  // cast a capsule (y from -0.5 to 0.5, radius 0.5) instead of a sphere of 0.5
  Vector3 origin;
  float distance;
  float pointX;  // the contact may be a line (parallel sides): only its x is fixed
};

class CastPerShape : public PhysicsTest, public ::testing::WithParamInterface<CastCase> {};

// Casts the sphere or capsule at one target and checks how far it went, where it touched and which
// way the surface faces.
TEST_P(CastPerShape, StopsAtFirstContact) {
  const CastCase& c = GetParam();
  Collider* target = Build(c.target);
  RaycastHit hit;
  bool got;
  if (c.capsule) {
    // The origin in the table is the capsule's middle; the call takes the two ends of its segment.
    got = Physics::CapsuleCast(c.origin + Vector3(0, -0.5f, 0), c.origin + Vector3(0, 0.5f, 0), 0.5f,
                               Vector3::right(), hit, 20.f);
  } else {
    got = Physics::SphereCast(c.origin, 0.5f, Vector3::right(), hit, 20.f);
  }
  ASSERT_TRUE(got);
  EXPECT_EQ(hit.collider(), target);
  EXPECT_NEAR(hit.distance(), c.distance, 1e-3f);
  EXPECT_NEAR(hit.point().x, c.pointX, 1e-3f) << hit.point().ToString();
  // ClosestPoint returns the point itself when it is on or inside the target, so this shows that
  // the contact does not float off the surface where y and z are left open.
  EXPECT_NEAR(Vector3::Distance(target->ClosestPoint(hit.point()), hit.point()), 0.f, 1e-3f);
  // The normal faces back against the cast, so for a cast to the right it is left in all the rows.
  EXPECT_NEAR(Vector3::Distance(hit.normal(), Vector3::left()), 0.f, 1e-3f) << hit.normal().ToString();
}

// Each distance is 5 less the target's reach along x less the caster's 0.5; for the turned box, 5
// - 1.414 - 0.5 = 3.086. In the last row the moving segment starts at y = 1, just where the
// target's segment ends. The target is still at its full radius there, so the distance stays 4.
INSTANTIATE_TEST_SUITE_P(
    Shapes, CastPerShape,
    ::testing::Values(CastCase{"SphereOnSphere", Kind::Sphere, false, {-5, 0, 0}, 3.5f, -1.f},
                      CastCase{"SphereOnBox", Kind::Box, false, {-5, 0.3f, 0}, 3.5f, -1.f},
                      CastCase{"SphereOnCapsule", Kind::Capsule, false, {-5, 0, 0}, 4.f, -0.5f},
                      CastCase{"CapsuleOnSphere", Kind::Sphere, true, {-5, 0, 0}, 3.5f, -1.f},
                      CastCase{"CapsuleOnBox", Kind::Box, true, {-5, 0, 0}, 3.5f, -1.f},
                      CastCase{"CapsuleOnTurnedBox", Kind::RotatedBox, true, {-5, 0, 0}, 5.f - std::sqrt(2.f) - 0.5f,
                               -std::sqrt(2.f)},
                      CastCase{"CapsuleOnCapsule", Kind::Capsule, true, {-5, 0, 0}, 4.f, -0.5f},
                      CastCase{"CapsuleOverCapsuleTop", Kind::Capsule, true, {-5, 1.5f, 0}, 4.f, -0.5f}),
    [](const ::testing::TestParamInfo<CastCase>& info) { return std::string(info.param.name); });

// The single cast ignores the box it begins in and goes on to the next: the face at 4.5 less the
// radius of 0.25 gives 4.25. The listing form keeps the starting box, first and at distance 0.
TEST_F(Queries, CastsSkipWhatTheyStartInButCastAllListsIt) {
  MakeBox("Start", {0, 0, 0}, {1, 1, 1});
  MakeBox("Ahead", {5, 0, 0}, {1, 1, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast(Vector3::zero(), 0.25f, Vector3::right(), hit, 10.f));
  EXPECT_EQ(hit.collider()->name(), "Ahead");
  EXPECT_NEAR(hit.distance(), 4.25f, 1e-3f);
  const auto all = Physics::SphereCastAll(Vector3::zero(), 0.25f, Vector3::right(), 10.f);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].collider()->name(), "Start");
  EXPECT_EQ(all[0].distance(), 0.f);
  EXPECT_EQ(all[0].point(), Vector3::zero());
  EXPECT_EQ(all[1].collider()->name(), "Ahead");
  // A cast that grazes past misses.
  EXPECT_FALSE(Physics::SphereCast(Ray(Vector3(0, 0.8f, 0), Vector3::right()), 0.25f, 10.f));
  EXPECT_FALSE(Physics::CapsuleCast(Vector3(0, 0.75f, 0), Vector3(0, 2, 0), 0.24f, Vector3::right(), 10.f));
  EXPECT_TRUE(Physics::CapsuleCast(Vector3(0, 0.75f, 0), Vector3(0, 2, 0), 0.26f, Vector3::right(), 10.f));
}

// No step runs between the changes, so each query has to pick up the move, resize or switch made
// just before it.
TEST_F(Queries, SeesCollidersAddedMovedAndSwitchedThisFrame) {
  BoxCollider* box = MakeBox("Box", {0, 0, 5}, {1, 1, 1});
  EXPECT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), 10.f));
  box->transform()->set_position(Vector3(0, 0, 50));
  EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), 10.f));
  // Half of 90 is 45, so the box centred at z = 50 starts at z = 5, within the ray's 10 m.
  box->set_size(Vector3(1, 1, 90));  // now reaches z = 5
  EXPECT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), 10.f));
  box->set_enabled(false);
  EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), 10.f));
  // A disabled collider reports bounds of no size, so bounds cannot be used to learn where it
  // would stand.
  EXPECT_EQ(box->bounds().size(), Vector3::zero());
  box->set_enabled(true);
  EXPECT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), 10.f));
  // This also clears the way for the child test below, which first expects the ray to hit nothing.
  box->gameObject()->SetActive(false);
  EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), 10.f));

  // A child collider follows its parent.
  GameObject* parent = Spawn("Parent", {0, 0, 100});
  SphereCollider* child = MakeSphere("Child", {0, 0, 100}, 0.5f);
  // With no second argument, SetParent keeps the world pose. The child is left with no offset from
  // its parent, so moving the parent to z = 5 brings the sphere's surface to 4.5.
  child->transform()->SetParent(parent->transform());
  EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), 10.f));
  parent->transform()->set_position(Vector3(0, 0, 5));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 10.f));
  EXPECT_EQ(hit.collider(), child);
  EXPECT_NEAR(hit.distance(), 4.5f, 1e-4f);
}

TEST_F(Queries, ColliderHelpers) {
  BoxCollider* box = MakeBox("Box", {0, 2, 0}, {2, 2, 2});
  // The centre is an offset in the object's own space. With the object at y = 2 the box now spans
  // x 0 to 2 and y 1 to 3, and the closest points below follow from that.
  box->set_center(Vector3(1, 0, 0));
  const Bounds b = box->bounds();
  EXPECT_EQ(b.center(), Vector3(1, 2, 0));
  EXPECT_EQ(b.size(), Vector3(2, 2, 2));
  EXPECT_EQ(box->ClosestPoint(Vector3(5, 2, 0)), Vector3(2, 2, 0));
  EXPECT_EQ(box->ClosestPoint(Vector3(1, 2, 0.5f)), Vector3(1, 2, 0.5f));  // inside: itself
  EXPECT_EQ(box->ClosestPointOnBounds(Vector3(1, 10, 0)), Vector3(1, 3, 0));
  EXPECT_EQ(box->attachedRigidbody(), nullptr);

  GameObject* body = Spawn("Body", Vector3::zero());
  auto* rb = body->AddComponent<Rigidbody>();
  box->transform()->SetParent(body->transform());
  // The body is found on an ancestor, not just on the collider's own object.
  EXPECT_EQ(box->attachedRigidbody(), rb);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(1, 10, 0), Vector3::down(), hit));
  EXPECT_EQ(hit.rigidbody(), rb);
  // With a body above the collider, the hit gives the body's transform rather than the collider's.
  EXPECT_EQ(hit.transform(), body->transform());

  // A NaN is refused for its own axis only: x keeps its old 2, while y and z take the new 1.
  box->set_size(Vector3(std::nanf(""), 1, 1));
  EXPECT_TRUE(world.log().Contains(LogType::Error, "BoxCollider.size"));
  EXPECT_EQ(box->size(), Vector3(2, 1, 1));
  auto* capsule = body->AddComponent<CapsuleCollider>();
  // Axes run from 0 to 2. An index outside them logs an error and leaves the direction at 1, the y
  // axis.
  capsule->set_direction(3);
  EXPECT_EQ(capsule->direction(), 1);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "direction"));
}

// A big sphere met early along the ray but hit late must not hide a small one hit sooner.
// The layout repeats at several scales so that some copy straddles a grid cell boundary.
TEST_F(Queries, RayFindsTheNearerColliderBehindAnEarlierCandidate) {
  for (float s : {0.5f, 1.f, 2.f, 4.f}) {
    SCOPED_TRACE(s);
    // Each scale gets its own height, so that the copies from earlier rounds stay far from the
    // later rays.
    const Vector3 base(0, 1000.f * s, 0);
    // Its bounds begin at x = 2.8 s, ahead of the small sphere's surface at 4.1 s, so a search
    // along the ray can come to it first. Stopping at the first candidate with a hit would give
    // the wrong answer.
    MakeSphere("Big", base + Vector3(6, 3, 0) * s, 3.2f * s);  // ray meets it at x = 4.89 s
    MakeSphere("Small", base + Vector3(4.2f, 0, 0) * s, 0.1f * s);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(base, Vector3::right(), hit));
    EXPECT_EQ(hit.collider()->name(), "Small");
    EXPECT_NEAR(hit.distance(), 4.1f * s, 1e-3f);
  }
}

// The grid must answer exactly as a test of every collider would.
TEST_F(Queries, GridAgreesWithTestingEveryCollider) {
  // A fixed seed makes runs repeatable. The draws inside one call's arguments may be evaluated in
  // any order, so the layout can differ between compilers; the test holds for any layout.
  Random::InitState(7);
  // Kept in creation order, which the overlap comparison at the end depends on.
  std::vector<Collider*> all;
  auto rnd = [](float lo, float hi) { return Random::Range(lo, hi); };
  for (int i = 0; i < 300; ++i) {
    const Vector3 p(rnd(-60, 60), rnd(-5, 5), rnd(-60, 60));
    Collider* c;
    switch (i % 4) {
      case 0: c = MakeSphere("S", p, rnd(0.2f, 3)); break;
      case 1: c = MakeBox("B", p, Vector3(rnd(0.2f, 4), rnd(0.2f, 4), rnd(0.2f, 4))); break;
      // For these rounds i % 3 runs through 2, 0 and 1, so capsules lie along every axis. The
      // height may come out below twice the radius, which the shape has to cope with too.
      case 2: c = MakeCapsule("C", p, rnd(0.2f, 1), rnd(0.5f, 5), i % 3); break;
      default:
        c = MakeBox("Rot", p, Vector3(rnd(0.2f, 3), rnd(0.2f, 3), rnd(0.2f, 3)));
        c->transform()->set_rotation(Quaternion::Euler(rnd(0, 360), rnd(0, 360), rnd(0, 360)));
    }
    all.push_back(c);
  }
  all.push_back(MakeBox("Floor", {0, -6, 0}, {500, 1, 500}));  // spans many cells
  // Lets the grid settle first. The moves on the next line are followed directly by queries, so
  // those must find the moved colliders at their new places.
  world.Frames(1);
  for (int i = 0; i < 40; ++i) all[i]->transform()->Translate(Vector3(rnd(-20, 20), 0, rnd(-20, 20)));

  using physics_detail::Shape;
  for (int i = 0; i < 200; ++i) {
    SCOPED_TRACE(i);
    const Vector3 o(rnd(-70, 70), rnd(-8, 8), rnd(-70, 70));
    const Vector3 d = Random::onUnitSphere();
    // Every fifth ray is unlimited; the others stop somewhere between 1 and 80 m.
    const float reach = i % 5 == 0 ? Mathf::Infinity : rnd(1, 80);
    // Nearest ray hit.
    float best = reach;
    Collider* expected = nullptr;
    for (Collider* c : all) {
      float t;
      Vector3 n;
      // The best distance so far is passed as the limit, so farther hits drop out. Since the limit
      // is inclusive, an equal distance still gets through, and the lower instance id then wins,
      // which is how Raycast is expected to settle ties.
      if (physics_detail::RayShape(c->WorldShape(), o, d, best, t, n) &&
          (!expected || t < best || (t == best && c->GetInstanceID() < expected->GetInstanceID()))) {
        best = t;
        expected = c;
      }
    }
    RaycastHit hit;
    ASSERT_EQ(Physics::Raycast(o, d, hit, reach), expected != nullptr);
    if (expected) {
      EXPECT_NEAR(hit.distance(), best, 1e-4f);
      EXPECT_EQ(hit.collider(), expected);
    }
    // Every ray hit and every overlap.
    size_t rayCount = 0;
    std::vector<Collider*> overlapping;
    const float r = rnd(0.5f, 15);
    const Shape sphere = Shape::Sphere(o, r);
    for (Collider* c : all) {
      float t;
      Vector3 n;
      // Tested against the full reach and not the nearest distance, because RaycastAll must report
      // everything along the ray.
      if (physics_detail::RayShape(c->WorldShape(), o, d, reach, t, n)) ++rayCount;
      if (physics_detail::Overlap(sphere, c->WorldShape())) overlapping.push_back(c);
    }
    EXPECT_EQ(Physics::RaycastAll(o, d, reach).size(), rayCount);
    // Compares whole vectors, so the colliders must match in order as well as in number.
    EXPECT_EQ(Physics::OverlapSphere(o, r), overlapping);
  }
}

}  // namespace

// Colliders of two layers share a cell and leave it one by one: each layer is found there while
// one of its colliders is left, and no longer after its last one left.
TEST_F(Queries, ALayerIsFoundInASharedCellUntilItsLastColliderLeaves) {
  // All three spheres lie inside the query sphere used below, so a count falls only when one of
  // them has left.
  SphereCollider* a1 = MakeSphere("A1", {1, 1, 1}, 0.3f, 8);
  SphereCollider* a2 = MakeSphere("A2", {1.5f, 1, 1}, 0.3f, 8);
  SphereCollider* b = MakeSphere("B", {2, 1, 1}, 0.3f, 9);
  // A collider to move away, and how many each layer should still have near the start afterwards.
  struct Step {
    Collider* leaving;
    size_t layer8, layer9;
  };
  // Layer 8 has two members and layer 9 one. Taking b out between a1 and a2 shows that emptying
  // one layer leaves the other findable.
  const Step steps[] = {{a1, 1, 1}, {b, 1, 0}, {a2, 0, 0}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.leaving->name());
    s.leaving->transform()->set_position({41, 1, 41});  // far cells
    EXPECT_EQ(Physics::OverlapSphere(Vector3(1.5f, 1, 1), 1.5f, 1 << 8).size(), s.layer8);
    EXPECT_EQ(Physics::OverlapSphere(Vector3(1.5f, 1, 1), 1.5f, 1 << 9).size(), s.layer9);
    // The one that left can still be found where it went. The spheres pile up at that spot, so the
    // mask is its own layer.
    EXPECT_TRUE(Physics::Raycast(Vector3(41, 5, 41), Vector3::down(), 10.f, 1 << s.leaving->gameObject()->layer()));
  }
  // Back in the cell, each is found again.
  for (Collider* c : {static_cast<Collider*>(a1), static_cast<Collider*>(b)}) c->transform()->set_position({1, 1, 1});
  EXPECT_EQ(Physics::OverlapSphere(Vector3(1.5f, 1, 1), 1.5f, 1 << 8).size(), 1u);
  EXPECT_EQ(Physics::OverlapSphere(Vector3(1.5f, 1, 1), 1.5f, 1 << 9).size(), 1u);
}

// A collider off its object's centre on a turned, scaled object stands where the same collider
// stands under a parent at the origin: the shape of a root object is read from its own pose.
TEST_F(Queries, AnOffCentreShapeOfARootObjectMatchesTheSameUnderAParent) {
  // Each centre is off zero, so a mistake in applying position, turn or scale shifts the shape and
  // shows up in the comparison.
  struct Case {
    const char* kind;
    Vector3 position, euler, scale, center;
  };
  const Case cases[] = {
      {"sphere", {3, 1, -2}, {0, 90, 0}, {1, 1, 1}, {0, 0, 1}},
      {"capsule", {-5, 0, 4}, {30, 45, 10}, {2, 1, 2}, {0.5f, 1, 0}},
      {"box", {10, 2, 10}, {0, -60, 90}, {1, 3, 0.5f}, {1, -1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    GameObject* root = Spawn(std::string("Root ") + c.kind, c.position);
    GameObject* parent = Spawn(std::string("Parent ") + c.kind, Vector3::zero());
    GameObject* child = Spawn(std::string("Child ") + c.kind, Vector3::zero());
    // The parent stays at the origin, unturned and unscaled, so the child's local pose equals its
    // world pose and both objects can be given the same values.
    child->transform()->SetParent(parent->transform(), false);
    auto add = [&](GameObject* go) -> Collider* {
      // The first letter of the kind picks the collider, and anything but s or c gives a box.
      // Sizes are left at their defaults, as only the agreement between the two matters.
      if (c.kind[0] == 's') {
        auto* s = go->AddComponent<SphereCollider>();
        s->set_center(c.center);
        return s;
      }
      if (c.kind[0] == 'c') {
        auto* s = go->AddComponent<CapsuleCollider>();
        s->set_center(c.center);
        return s;
      }
      auto* s = go->AddComponent<BoxCollider>();
      s->set_center(c.center);
      return s;
    };
    for (GameObject* go : {root, child}) {
      go->transform()->set_position(c.position);
      go->transform()->set_rotation(Quaternion::Euler(c.euler));
      go->transform()->set_localScale(c.scale);
    }
    const Collider* a = add(root);
    const Collider* b = add(child);
    // Bounds are aligned to the world axes, so two shapes turned differently could share them. The
    // closest points compared below, seen from 9 m off along each axis, test the shapes
    // themselves.
    const Bounds ba = a->bounds(), bb = b->bounds();
    EXPECT_LT((ba.center() - bb.center()).magnitude(), 1e-4f) << ba.center() << " vs " << bb.center();
    EXPECT_LT((ba.size() - bb.size()).magnitude(), 1e-4f);
    const Vector3 inside = ba.center();
    EXPECT_LT((a->ClosestPoint(inside + Vector3(9, 9, 9)) - b->ClosestPoint(inside + Vector3(9, 9, 9))).magnitude(),
              1e-4f);
  }
}

// Sizes read from a scene file may exceed the grid in every direction; such a collider is placed
// once (not cell by cell) and still meets queries anywhere in its bounds.
TEST_F(Queries, CollidersWiderThanTheGridInEveryDirection) {
  // The makers are plain function pointers, so their lambdas can capture nothing, and the Make
  // helpers have to be callable without a fixture object.
  struct Case {
    const char* name;
    Collider* (*make)();
  } cases[] = {
      {"sphere of radius 2^31", []() -> Collider* { return MakeSphere("Wide", {-4, 16, 2}, 2147483648.f); }},
      {"box of side 1e12", []() -> Collider* { return MakeBox("Wide", {0, 0, 0}, {1e12f, 1e12f, 1e12f}); }},
      {"capsule of radius 1e10", []() -> Collider* { return MakeCapsule("Wide", {5, 5, 5}, 1e10f, 3e10f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Collider* wide = c.make();
    Steps(1);
    // One point near the middle and one about 1,700 km away, both well inside all three shapes.
    for (const Vector3& at : {Vector3(0, 0, 0), Vector3(1e6f, -1e6f, 1e6f)}) {
      const auto found = Physics::OverlapSphere(at, 1.f);
      // Exactly one: the collider must be found, and must not be listed twice however it is
      // stored.
      EXPECT_EQ(std::count(found.begin(), found.end(), wide), 1);
    }
    // Removed before the next round, so that just one oversized collider exists at a time; taking
    // one out of the world gets exercised as well.
    World::DestroyNow(wide->gameObject());
  }
}
