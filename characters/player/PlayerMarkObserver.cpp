/*
 * Remembers the owner of the latest mark of each kind and logs only real changes, so a repeated
 * notice for the same owner is silent.
 */
#include "characters/player/PlayerMarkObserver.h"

#include "engine/core/Debug.h"

namespace game {

void PlayerMarkObserver::Note(engine::Ref<engine::GameObject>& slot, engine::GameObject* owner, const char* which) {
  if (slot.get() == owner) return;
  slot = owner;
  engine::Debug::Log(std::string("player: team ") + which + " mark " +
                     (owner ? "on '" + owner->name() + "'" : std::string("taken away")));
}

}  // namespace game
