#pragma once
// A zone that reports a narration line when the player walks in: once, or on every entry.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class NarrationEventTrigger : public engine::MonoBehaviour {
 public:
  void Serialize(engine::Archive& a) override;
  void OnTriggerEnter(engine::Collider* other) override;
  void Trigger();

  static void Reflect(engine::TypeBuilder<NarrationEventTrigger>& t) { t.Method("Trigger", &NarrationEventTrigger::Trigger); }

  int lineId = 0;
  bool onceOnly = true;
  bool fired() const { return fired_; }

 private:
  bool fired_ = false;
};

}  // namespace game
