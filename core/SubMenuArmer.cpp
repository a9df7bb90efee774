/*
 * Turns a call to Arm into the shared SubMenuArmed event.
 */
#include "core/SubMenuArmer.h"

#include "core/GameEvents.h"

namespace game {

void SubMenuArmer::Arm() { GameEvents::SubMenuArmed.Raise(); }

}  // namespace game
