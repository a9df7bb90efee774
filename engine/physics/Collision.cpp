/*
 * Resolves the other side of a collision message to its object and transform, and hands out the
 * contact by index.
 */
#include "engine/physics/Collision.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

GameObject* Collision::gameObject() const {
  // The body comes first, so a collider on a child object reports the object that carries the
  // Rigidbody.
  if (Rigidbody* rb = rigidbody_.get()) return rb->gameObject();
  const Collider* c = collider_.get();
  return c ? c->gameObject() : nullptr;
}

Transform* Collision::transform() const {
  GameObject* go = gameObject();
  return go ? go->transform() : nullptr;
}

ContactPoint Collision::GetContact(int index) const {
  if (index < 0 || index >= contactCount()) {
    Debug::LogError("Collision.GetContact: index " + std::to_string(index) + " is out of range (" +
                    std::to_string(contactCount()) + " contacts).");
    return ContactPoint{};
  }
  // contactCount_ is 0 or 1, so an index that passed the check is 0.
  return contact_;
}

}  // namespace engine
