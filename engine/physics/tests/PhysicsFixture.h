/*
 * Gives physics tests a world to step and short helpers that spawn an object with one collider.
 * googletest builds a new fixture for each test, so the world member is new each time as well. The
 * helpers return the collider, from which a test reaches the object to add bodies or logs.
 */
#pragma once
// Shared set-up of the physics tests: a fresh world that runs exactly one fixed step per frame.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/physics/Physics.h"
#include "engine/testing/TestWorld.h"

namespace engine::physics_test {

class PhysicsTest : public ::testing::Test {
 protected:
  // The world member is constructed before this body runs, so the rate is set after its start-up.
  PhysicsTest() { Application::set_targetFrameRate(50); }  // 0.02 s frames: one fixed step each

  // At this rate 50 steps simulate one second.
  void Steps(int n) { world.Frames(n); }

  static GameObject* Spawn(const std::string& name, const Vector3& pos, int layer = 0) {
    GameObject* go = GameObject::Create(name);
    // Placed before a collider is added, so the collider never exists at the origin first.
    go->transform()->set_position(pos);
    go->set_layer(layer);
    return go;
  }
  static BoxCollider* MakeBox(const std::string& name, const Vector3& pos, const Vector3& size, int layer = 0) {
    auto* c = Spawn(name, pos, layer)->AddComponent<BoxCollider>();
    c->set_size(size);
    return c;
  }
  static SphereCollider* MakeSphere(const std::string& name, const Vector3& pos, float radius, int layer = 0) {
    auto* c = Spawn(name, pos, layer)->AddComponent<SphereCollider>();
    c->set_radius(radius);
    return c;
  }
  static CapsuleCollider* MakeCapsule(const std::string& name, const Vector3& pos, float radius, float height,
                                      int direction = 1, int layer = 0) {
    auto* c = Spawn(name, pos, layer)->AddComponent<CapsuleCollider>();
    c->set_radius(radius);
    c->set_height(height);
    c->set_direction(direction);
    return c;
  }

  test::TestWorld world;
};

}  // namespace engine::physics_test
