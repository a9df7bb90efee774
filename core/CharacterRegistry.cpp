/*
 * Keeps one list of object and kind pairs, dropping entries of destroyed objects as it is used.
 */
#include "core/CharacterRegistry.h"

#include <algorithm>

namespace game {

void CharacterRegistry::Register(engine::Object* object, int kind) {
  if (!engine::IsAlive(object)) return;
  // The old entry goes first, so an object has at most one. Registering it again therefore also
  // moves it to the end of the order.
  std::erase_if(entries_, [object](const Entry& e) { return !e.object || e.object.get() == object; });
  entries_.push_back(Entry{engine::Ref<engine::Object>(object), kind});
}

void CharacterRegistry::Unregister(engine::Object* object) {
  std::erase_if(entries_, [object](const Entry& e) { return !e.object || e.object.get() == object; });
}

std::vector<engine::Object*> CharacterRegistry::OfKind(int kind) {
  std::erase_if(entries_, [](const Entry& e) { return !e.object; });
  std::vector<engine::Object*> out;
  for (const Entry& e : entries_)
    if (e.kind == kind) out.push_back(e.object.get());
  return out;
}

}  // namespace game
