#pragma once
// The player's side of the team marks: which member each team picker marked last (none when the
// mark was taken away), logged as it changes. The interface shows the marks from here.
#include <string>

#include "characters/projectiles/IMarkable.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

class PlayerMarkObserver : public engine::MonoBehaviour, public IMarkObserver, public IPayloadMarkObserver {
 public:
  void OnMarkChanged(const MarkRecord* record) override { Note(buffMarked_, record ? record->owner : nullptr, "buff"); }
  void OnMarkChanged(const PayloadMarkRecord* record) override {
    Note(recordMarked_, record ? record->owner : nullptr, "record");
  }

  engine::GameObject* buffMarked() const { return buffMarked_.get(); }
  engine::GameObject* recordMarked() const { return recordMarked_.get(); }

 private:
  static void Note(engine::Ref<engine::GameObject>& slot, engine::GameObject* owner, const char* which);

  engine::Ref<engine::GameObject> buffMarked_;
  engine::Ref<engine::GameObject> recordMarked_;
};

}  // namespace game
