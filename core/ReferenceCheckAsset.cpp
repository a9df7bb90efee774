/*
 * Answers by asking the referenced object through an interface, with available as the answer
 * whenever there is nobody to ask.
 */
#include "core/ReferenceCheckAsset.h"

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"

namespace game {

void ReferenceCheckAsset::Serialize(engine::Archive& a) { a("reference", reference); }

bool ReferenceCheckAsset::IsAvailable() const {
  engine::Object* target = reference.get();
  if (!target) return true;
  // The interface is not a base of engine::Object, so a run-time cast has to find it.
  const auto* query = dynamic_cast<const IAvailabilityQuery*>(target);
  if (!query) {
    engine::Debug::LogError("ReferenceCheckAsset '" + name() + "': the referenced object '" + target->name() +
                            "' cannot answer; counted as available");
    return true;
  }
  return query->IsAvailable();
}

}  // namespace game
