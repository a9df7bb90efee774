/*
 * Ticks two sets of items on alternate updates, swapping sets after each run. Add and Remove edit
 * the sets by item pointer, while Run drops destroyed engine objects and ticks from a copy.
 */
#include "core/AlternatingTickScheduler.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/World.h"

namespace game {

bool AlternatingTickScheduler::Contains(const Set& set, const IAlternatingTickable* item) {
  return std::any_of(set.begin(), set.end(), [item](const Entry& e) { return e.item == item; });
}

void AlternatingTickScheduler::Insert(Set& set, IAlternatingTickable* item) {
  if (Contains(set, item)) return;
  Entry e;
  e.item = item;
  // Engine objects also get a Ref, which shows when they are destroyed. Other items count as alive
  // for as long as they are listed, so they must be removed before they are deleted.
  if (auto* object = dynamic_cast<engine::Object*>(item)) {
    e.object = object;
    e.isObject = true;
  }
  set.push_back(std::move(e));
}

void AlternatingTickScheduler::Erase(Set& set, const IAlternatingTickable* item) {
  set.erase(std::remove_if(set.begin(), set.end(), [item](const Entry& e) { return e.item == item; }), set.end());
}

void AlternatingTickScheduler::Add(IAlternatingTickable* item, int mode) {
  if (!item) {
    engine::Debug::LogError("AlternatingTickScheduler.Add: no item");
    return;
  }
  // Mode 0 fills only set A, 2 fills both, and any other value, such as 1 or 7, fills only set B.
  if (mode == kSetA || mode == kBoth) Insert(setA_, item);
  if (mode != kSetA) Insert(setB_, item);
}

void AlternatingTickScheduler::Remove(IAlternatingTickable* item) {
  Erase(setA_, item);
  Erase(setB_, item);
}

bool AlternatingTickScheduler::InSetA(const IAlternatingTickable* item) const { return Contains(setA_, item); }
bool AlternatingTickScheduler::InSetB(const IAlternatingTickable* item) const { return Contains(setB_, item); }

void AlternatingTickScheduler::Run(Set& set) {
  // Destroyed objects leave the set; the run walks a copy so ticks may add and remove items.
  set.erase(std::remove_if(set.begin(), set.end(), [](const Entry& e) { return !e.Alive(); }), set.end());
  const Set snapshot = set;
  for (const Entry& e : snapshot) {
    // Contains compares pointers without following them, so an item removed and deleted by an
    // earlier tick is skipped without being touched.
    if (!Contains(set, e.item) || !e.Alive()) continue;  // removed or destroyed by an earlier tick
    engine::World::Guard([&] { e.item->Tick(); });   // a failing item is logged; the others still tick
  }
}

void AlternatingTickScheduler::Update() {
  Run(useSetA_ ? setA_ : setB_);
  // Flipped after the run, so useSetA() names the running set during ticks; from false the order
  // is B, A, B.
  useSetA_ = !useSetA_;
}

}  // namespace game
