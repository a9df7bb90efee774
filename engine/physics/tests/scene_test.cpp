// Physics components in scene files: registered names, serialized fields, material assets.
#include <gtest/gtest.h>

#include "engine/physics/tests/PhysicsFixture.h"

using namespace engine;
using engine::physics_test::PhysicsTest;

namespace {

// Physics components arrive here by two routes, parsed from scene JSON or cloned from a live
// object. Each test first compares the fields with the source, then puts the result to use, by
// stepping the simulation or casting a ray, so a component that holds the right values but never
// reached the physics world still fails.
class PhysicsScenes : public PhysicsTest {};

TEST_F(PhysicsScenes, ComponentsLoadWithTheirFields) {
  world.UseTempAssets();
  // Written before the scene loads, because Floor's collider refers to this asset by its path.
  world.WriteAsset("materials/Bouncy.asset", R"({"type": "PhysicMaterial", "fields": {"bounciness": 0.8}})");
  world.LoadScene(R"({"objects": [
    {"id": 1, "name": "Floor", "layer": 9, "components": [
      {"type": "BoxCollider", "fields": {"center": {"x": 0, "y": -0.5, "z": 0}, "size": [20, 1, 20],
                                         "material": {"asset": "materials/Bouncy.asset"}}}]},
    {"id": 2, "name": "Ball", "transform": {"localPosition": [0, 5, 0]}, "components": [
      {"type": "SphereCollider", "fields": {"radius": 0.25, "isTrigger": false}},
      {"type": "Rigidbody", "fields": {"mass": 3, "drag": 0.5, "angularDrag": 0.1, "useGravity": true,
                                       "isKinematic": false, "constraints": 112}}]},
    {"id": 3, "name": "Hero", "components": [
      {"type": "CapsuleCollider", "fields": {"center": [0, 1, 0], "radius": 0.4, "height": 1.8, "direction": 1,
                                             "isTrigger": true}}]},
    {"id": 4, "name": "Broken", "components": [
      {"type": "SphereCollider", "fields": {"radius": -2}},
      {"type": "Rigidbody", "fields": {"mass": 0}}]}
  ]})");
  auto* floor = GameObject::Find("Floor")->GetComponent<BoxCollider>();
  // ASSERT rather than EXPECT: the lines below dereference the pointer, so a missing component
  // must end the test here.
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(floor->center(), Vector3(0, -0.5f, 0));
  EXPECT_EQ(floor->size(), Vector3(20, 1, 20));
  ASSERT_NE(floor->sharedMaterial(), nullptr);
  EXPECT_FLOAT_EQ(floor->sharedMaterial()->bounciness(), 0.8f);

  auto* rb = GameObject::Find("Ball")->GetComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->mass(), 3.f);
  EXPECT_EQ(rb->drag(), 0.5f);
  EXPECT_FLOAT_EQ(rb->angularDrag(), 0.1f);
  // The scene stores the plain number 112, which is 16 + 32 + 64, one bit for each rotation axis.
  EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezeRotation);
  EXPECT_EQ(GameObject::Find("Ball")->GetComponent<SphereCollider>()->radius(), 0.25f);

  auto* hero = GameObject::Find("Hero")->GetComponent<CapsuleCollider>();
  ASSERT_NE(hero, nullptr);
  EXPECT_TRUE(hero->isTrigger());
  EXPECT_FLOAT_EQ(hero->height(), 1.8f);
  // Direction 1 puts the height along y, and the height includes the round caps: 1.8 tall, and 2 *
  // 0.4 = 0.8 across in x and z.
  EXPECT_EQ(hero->bounds().size(), Vector3(0.8f, 1.8f, 0.8f));

  // Bad values are reported and replaced by safe ones.
  EXPECT_EQ(GameObject::Find("Broken")->GetComponent<SphereCollider>()->radius(), 2.f);
  // The scene gives a mass of 0. Only a positive result is required, not a particular replacement.
  EXPECT_GT(GameObject::Find("Broken")->GetComponent<Rigidbody>()->mass(), 0.f);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "Rigidbody.mass"));

  // The loaded scene simulates: the ball lands on the floor (top at y = 0).
  Steps(150);
  // The centre rests one radius, 0.25, above the floor. 150 steps of 0.02 s give 3 s, while the
  // first fall of about 4.75 takes roughly 1 s, which leaves time for the bounces to die down.
  EXPECT_NEAR(rb->position().y, 0.25f, 0.05f);
}

TEST_F(PhysicsScenes, InstantiatedCopiesKeepTheirShapeAndJoinTheWorld) {
  // Three different sizes, so that swapped axes in the copy would show.
  BoxCollider* box = MakeBox("Crate", {0, 0, 0}, Vector3(1, 2, 3));
  box->set_isTrigger(true);
  auto* copy = Object::Instantiate(box->gameObject(), Vector3(10, 0, 0), Quaternion::identity());
  auto* c = copy->GetComponent<BoxCollider>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->size(), Vector3(1, 2, 3));
  EXPECT_TRUE(c->isTrigger());
  RaycastHit hit;
  // No step runs after Instantiate, so the query itself must see the new collider, and must report
  // triggers. The original spans x from -0.5 to 0.5, well clear of this ray at x = 10.
  ASSERT_TRUE(Physics::Raycast(Vector3(10, 10, 0), Vector3::down(), hit));
  EXPECT_EQ(hit.collider(), c);
}

}  // namespace
