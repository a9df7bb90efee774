#pragma once
// Picks whole numbers from a configured range and hands out a configured value.
#include "engine/core/Assets.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

// Data asset of a picker: a value and the range [minimum, maximum).
class RandomRangeSettings : public engine::ScriptableObject {
 public:
  void Serialize(engine::Archive& a) override;

  float value = 0.f;
  int minimum = 0;
  int maximum = 0;
};

class RandomRangePicker : public engine::MonoBehaviour {
 public:
  // Copies the settings' range.
  void Awake() override;
  void Serialize(engine::Archive& a) override;

  // From minimum (inclusive) to maximum (exclusive): every value of the range can come; equal ends
  // give that value.
  int Pick() const;
  // The settings' value; 0 (with an error) without settings.
  float Value() const;

  engine::Ref<RandomRangeSettings> settings;
  int minimum = 0;
  int maximum = 0;
};

}  // namespace game
