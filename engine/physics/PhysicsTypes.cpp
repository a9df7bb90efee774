/*
 * Registers the three collider types, the rigidbody and the physic material with TypeRegistry,
 * each under a string equal to its class name.
 */
#include "engine/core/EngineTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"

namespace engine {

void RegisterPhysicsTypes() {
  TypeRegistry::Register<BoxCollider>("BoxCollider");
  TypeRegistry::Register<SphereCollider>("SphereCollider");
  TypeRegistry::Register<CapsuleCollider>("CapsuleCollider");
  TypeRegistry::Register<Rigidbody>("Rigidbody");
  TypeRegistry::Register<PhysicMaterial>("PhysicMaterial");
}

}  // namespace engine
