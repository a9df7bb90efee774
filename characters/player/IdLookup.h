#pragma once
// A character's weapon models by id: every IMuzzleProvider on the object and its active children,
// taken when it wakes, and the one chosen last.
#include <vector>

#include "characters/projectiles/IMuzzleProvider.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

class IdLookup : public engine::MonoBehaviour {
 public:
  void Awake() override;

  // The first model with the id becomes current (none when no model has it); answers it.
  IMuzzleProvider* Select(int id);
  // Null until the first Select, and after a Select of an id no model has.
  IMuzzleProvider* Current() const { return current_.get(); }
  // The first model with the id, Current unchanged.
  IMuzzleProvider* Find(int id) const;
  size_t size() const { return entries_.size(); }

 private:
  std::vector<engine::Ref<IMuzzleProvider>> entries_;
  engine::Ref<IMuzzleProvider> current_;
};

}  // namespace game
