#pragma once
// The bar over a character in the world: SetValue queues the update on the main thread, shows the
// bar object filled to value / maximum and hides it again hideDelay seconds after the last value.
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "ui/IWorldValueBar.h"

namespace game {

class WorldValueBar : public engine::MonoBehaviour, public IWorldValueBar {
 public:
  static void Reflect(engine::TypeBuilder<WorldValueBar>& t) { t.Method("Hide", &WorldValueBar::Hide); }

  engine::Ref<engine::GameObject> bar;    // shown while a value is fresh; may be none
  engine::Ref<engine::Image> fillImage;   // its fill amount is the fraction; may be none
  float hideDelay = 2.f;                   // seconds

  void Serialize(engine::Archive& a) override;
  void Awake() override;

  void SetMaximum(float maximum) override { maximum_ = maximum; }
  void SetValue(float value) override;
  void Hide();

  float maximum() const { return maximum_; }
  // value / maximum, clamped to [0, 1]; 0 while the maximum is 0 or less.
  float fraction() const { return fraction_; }
  bool shown() const { return shown_; }

 private:
  void Apply(float value);
  float maximum_ = 0.f;
  float fraction_ = 1.f;
  bool shown_ = false;
};

}  // namespace game
