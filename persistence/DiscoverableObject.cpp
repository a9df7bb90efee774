/*
 * Enters the object in its registry at start and reports its first find there; without a registry,
 * IsFound stays false.
 */
#include "persistence/DiscoverableObject.h"

namespace game {

void DiscoverableObject::Start() {
  if (DiscoverablesRegistry* registry = Registry.get()) registry->Register(this);
}

void DiscoverableObject::MarkFound() {
  DiscoverablesRegistry* registry = Registry.get();
  if (IsFound || !registry) return;
  registry->MarkFound(this);
  IsFound = true;
}

}  // namespace game
