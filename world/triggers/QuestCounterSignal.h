#pragma once
// Reports its record's id on the countable channel; bound to authored scene events.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class QuestCounterSignal : public engine::MonoBehaviour {
 public:
  void Serialize(engine::Archive& a) override;
  void Raise();
  static void Reflect(engine::TypeBuilder<QuestCounterSignal>& t) { t.Method("Raise", &QuestCounterSignal::Raise); }
  int recordId = 0;
};

}  // namespace game
