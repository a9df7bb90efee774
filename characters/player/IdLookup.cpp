/*
 * Collects the muzzle providers found below the object and searches them in order, so of two with
 * the same id the earlier one is the answer.
 */
#include "characters/player/IdLookup.h"

#include "engine/core/GameObject.h"

namespace game {

void IdLookup::Awake() {
  entries_.clear();
  for (IMuzzleProvider* p : GetComponentsInChildren<IMuzzleProvider>()) entries_.emplace_back(p);
}

IMuzzleProvider* IdLookup::Find(int id) const {
  for (const engine::Ref<IMuzzleProvider>& e : entries_)
    if (IMuzzleProvider* p = e.get(); p && p->Id() == id) return p;
  return nullptr;
}

IMuzzleProvider* IdLookup::Select(int id) {
  current_ = Find(id);
  return current_.get();
}

}  // namespace game
