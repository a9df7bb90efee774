#include "characters/tasks/TargetInSightCondition.h"

#include "engine/core/Archive.h"
#include "engine/core/LayerMask.h"

namespace game {

namespace {
// The configured layer's index; the built-in "Ignore Raycast" layer when the table lacks the name.
int ConfiguredLayer() {
  const int layer = engine::LayerMask::NameToLayer(TargetInSightCondition::kAgentLayerName);
  return layer >= 0 ? layer : 2;
}
}  // namespace

TargetInSightCondition::TargetInSightCondition() { ignoreLayerMask = engine::LayerMask(1 << ConfiguredLayer()); }

int TargetInSightCondition::AgentLayer() const { return ConfiguredLayer(); }

void TargetInSightCondition::Serialize(engine::Archive& a) {
  SerializeSight(a);
  a("objectLayerMask", searchedLayerMask);
}

}  // namespace game
