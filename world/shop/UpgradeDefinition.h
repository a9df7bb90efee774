#pragma once
// One upgrade of the catalog; stored by value in the bought-upgrade records.
#include <cstdint>

#include "engine/core/Archive.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneIO.h"
#include "world/shop/UpgradeKind.h"

namespace game {

struct UpgradeDefinition {
  UpgradeKind kind = UpgradeKind::None;
  int32_t cost = 0;  // upgrade points
  // Authored with the catalog. Left out of JSON text: an instance id names nothing in a later run.
  engine::Ref<engine::Object> asset;
  float value = 0.f;
  int32_t requiredLevel = 0;  // player level
  float value2 = 0.f;
  float value3 = 0.f;

  // The record's id is its first field.
  int32_t id() const { return static_cast<int32_t>(kind); }

  void Serialize(engine::Archive& a) {
    a("kind", kind);
    a("cost", cost);
    if (a.references() != &engine::SceneIO::InstanceIdReferences()) a("asset", asset);
    a("value", value);
    a("requiredLevel", requiredLevel);
    a("value2", value2);
    a("value3", value3);
  }
};

}  // namespace game
