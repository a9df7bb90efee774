#pragma once
// A data asset that tells whether the thing it refers to is available: an unset or destroyed
// reference counts as available; otherwise the referenced object answers.
#include "engine/core/Assets.h"
#include "engine/core/Ref.h"

namespace game {

// What a referenced object implements to answer.
class IAvailabilityQuery {
 public:
  virtual ~IAvailabilityQuery() = default;
  virtual bool IsAvailable() const = 0;
};

class ReferenceCheckAsset : public engine::ScriptableObject {
 public:
  void Serialize(engine::Archive& a) override;

  // An object that cannot answer is an error and counts as available.
  bool IsAvailable() const;

  engine::Ref<engine::Object> reference;
};

}  // namespace game
