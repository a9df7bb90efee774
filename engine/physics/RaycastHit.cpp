/*
 * Resolves a hit's body and transform on demand through the collider reference, so both lookups
 * give null once that collider has been destroyed.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Rigidbody* RaycastHit::rigidbody() const {
  const Collider* c = collider_.get();
  return c ? c->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
  if (Rigidbody* rb = rigidbody()) return rb->transform();
  const Collider* c = collider_.get();
  return c ? c->transform() : nullptr;
}

}  // namespace engine
